#pragma once

#include <QString>

#include <optional>

// The password of the account logged in during this run. Every relay frame
// of the session that names the account carries the password's digest: the
// digest is kept in memory for the rest of the run, so that those frames go
// out right whether or not a credential store is reachable. The password
// itself goes to the credential store only ("UserPassword"), never to a file;
// where the store cannot keep it, the user is told, once per run, that
// remembering the password, the automatic login and the offline login need it.
namespace SessionCredentials {

// A login of user with password succeeded: the user name goes under
// "UserEmail", the password is kept, and the account record of the session is
// the one stored under that user name (accountRecordName()).
void logIn(const QString &user, const QString &password);

// A login succeeded, or the password was changed, with this password.
void keep(const QString &password);

// The user name the session's account record is stored under: the name of
// the login, trimmed as the record's, also after a rename. Empty before a login.
QString accountRecordName();

// The MD5 text of the kept password; empty before the first login of the run.
QString passwordDigest();

// The password under "UserPassword" when it is the kept one; none when the
// store cannot give it back (or gives back another).
std::optional<QString> storedPassword();

// The text of that one notice.
QString notKeptNotice();

} // namespace SessionCredentials
