#pragma once

#include <QtGlobal>

// One command of the earlier link: the value of a parameter in the entry that
// applies to its kind; -1 marks an entry that does not apply.
struct CommandValue
{
    qint64 type = -1;
    qint64 boolValue = -1;
    qint64 intValue = -1;
    double realValue = -1;

    bool operator==(const CommandValue &) const = default;
};
