#pragma once

#include <QImage>
#include <QString>

#include <optional>

// Picture files "img<number>.png" in the documents folder, numbered by the
// room's unit number or the group number plus the base of the picture's kind.
namespace PictureFiles {

enum PictureBase { RoomTilePicture = 10000, RoomDetailPicture = 20000, GroupTilePicture = 30000, GroupDetailPicture = 40000 };
void saveImageDocument(const QImage &image, int num); // atomic replace; a null image writes nothing
QString getImageUrl(int num);                           // the file's path, whether it exists or not
void deleteImageIndex(int num);
// The picture of file number num, decoded once and shared by every record
// that shows it until the file is written or deleted through here; none
// when there is no such file. Any thread.
std::optional<QImage> storedPicture(int num);

} // namespace PictureFiles
