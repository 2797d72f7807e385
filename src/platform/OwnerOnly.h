#pragma once

#include <QString>

// The settings file, the user database and the data folder hold the session
// and the account records: they are the owner's alone. Folders this process
// creates are rwx------; these files are created rw------- and an existing
// one loses any access for group and others.
namespace OwnerOnly {

// Creates the folder and its missing parents owner-only; folders that exist
// are left as they are. True when the folder exists afterwards.
bool makePath(const QString &dir);

// Creates the file, empty, when it is absent; takes group and other access
// away when it has any. Its folder must exist.
void protectFile(const QString &path);

} // namespace OwnerOnly
