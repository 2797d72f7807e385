/*
 * Makes folders and files with the owner's mode passed in the creating call itself, instead of
 * narrowing a wider mode afterwards.
 */
#include "platform/OwnerOnly.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace OwnerOnly {

namespace {
constexpr QFile::Permissions kOwnerFile = QFile::ReadOwner | QFile::WriteOwner;
constexpr QFile::Permissions kOwnerFolder = kOwnerFile | QFile::ExeOwner;
constexpr QFile::Permissions kOthers = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                       | QFile::WriteOther | QFile::ExeOther;
} // namespace

bool makePath(const QString &dir)
{
    if (dir.isEmpty())
        return false;
    QStringList missing;
    QString path = QDir::cleanPath(QFileInfo(dir).absoluteFilePath());
    // Climbs to the nearest existing ancestor. Prepending puts outer folders first: for /a/b/c
    // with only /a present the list is /a/b, /a/b/c, the order mkdir needs.
    while (!QFileInfo::exists(path)) {
        missing.prepend(path);
        const QString parent = QFileInfo(path).path();
        // The root is its own parent; without this test the climb would not end.
        if (parent == path)
            break;
        path = parent;
    }
    for (const QString &folder : std::as_const(missing)) {
        // Another thread may have made it meanwhile.
        if (!QDir().mkdir(folder, kOwnerFolder) && !QFileInfo(folder).isDir())
            return false;
    }
    return QFileInfo(dir).isDir();
}

void protectFile(const QString &path)
{
    QFile file(path);
    if (!file.exists()) {
        // NewOnly: whoever creates it first, the mode is the owner's.
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly, kOwnerFile))
            file.close();
        return;
    }
    // Owner bits stay as they are: rw-r--r-- becomes rw-------.
    if (file.permissions() & kOthers)
        file.setPermissions(file.permissions() & ~kOthers);
}

} // namespace OwnerOnly
