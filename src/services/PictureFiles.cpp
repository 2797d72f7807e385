/*
 * Keeps numbered PNG files behind a mutex-guarded cache of decoded images. Reads fill the cache,
 * misses included; a save or delete changes the disk first, then drops the path's entry and notes
 * a store change, on which the group upkeep resolves its pictures again.
 */
#include "services/PictureFiles.h"

#include "platform/SettingsStore.h"
#include "services/StoreChanges.h"

#include <QFile>
#include <QHash>
#include <QMutex>
#include <QSaveFile>

namespace PictureFiles {
namespace {

// Stored pictures by path, as decoded (none: no such file).
struct StoredPictures
{
    QMutex lock;
    QHash<QString, std::optional<QImage>> byPath;
};

StoredPictures &storedPictures()
{
    static StoredPictures files;
    return files;
}

void forgetPicture(const QString &path)
{
    StoredPictures &files = storedPictures();
    QMutexLocker locker(&files.lock);
    files.byPath.remove(path);
    StoreChanges::note();
}

} // namespace

void saveImageDocument(const QImage &image, int num)
{
    if (image.isNull())
        return;
    const QString path = getImageUrl(num);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG")) {
        file.cancelWriting();
        return;
    }
    file.commit();
    // Comes after the commit: dropped earlier, the entry could be refilled with the old picture by
    // a concurrent read.
    forgetPicture(path);
}

QString getImageUrl(int num)
{
    return SettingsStore::documentsDirectory() + QStringLiteral("/img%1.png").arg(num);
}

void deleteImageIndex(int num)
{
    const QString path = getImageUrl(num);
    QFile::remove(path);
    forgetPicture(path);
}

std::optional<QImage> storedPicture(int num)
{
    const QString path = getImageUrl(num);
    StoredPictures &files = storedPictures();
    // Held through the decode too, so threads asking for the same picture at once decode it a
    // single time.
    QMutexLocker locker(&files.lock);
    if (const auto known = files.byPath.constFind(path); known != files.byPath.cend())
        return *known;
    std::optional<QImage> picture;
    if (QFile::exists(path))
        picture = QImage(path);
    files.byPath.insert(path, picture);
    return picture;
}

} // namespace PictureFiles
