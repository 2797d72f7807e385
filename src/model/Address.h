#pragma once

#include <QStringView>

// Unit and controller addresses (14 hexadecimal characters) name the same
// device when they differ at most in letter case: controllers send them in
// upper case, the web service and stored texts may write them in either.
// Every comparison of addresses goes through here.
inline bool sameAddress(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}
