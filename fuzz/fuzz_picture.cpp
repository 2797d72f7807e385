// Pictures from outside: bytes downloaded from a record's picture address
// (decoded as the picture loader decodes them, within its 8 MB and 32 MB
// limits) or found in a picture file of the documents folder (read back when
// a group takes its pictures). A picture that decodes is then kept as the
// application keeps pictures: saved as the group's picture file and archived
// with its record, and both must give it back.
//
// Input: a selector byte (bit 0: the bytes are a picture file, else a
// download), then the picture's bytes.

#include "FuzzSupport.h"

#include "model/Archive.h"
#include "model/KivoGroup.h"
#include "platform/Pictures.h"
#include "services/PictureFiles.h"
#include "services/WebLists.h"

#include <QFile>
#include <QImage>

#include <memory>

namespace {

constexpr int kGroup = 7;

QImage fromPictureFile(const QByteArray &bytes)
{
    QFile file(PictureFiles::getImageUrl(PictureFiles::GroupTilePicture + kGroup));
    Fuzz::require(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size());
    file.close();
    auto group = std::make_shared<KivoGroup>();
    group->groupID = kGroup;
    return WebLists::getKivoGroupNameAndImg(group)->pic;
}

void keep(const QImage &image)
{
    auto group = std::make_shared<KivoGroup>();
    group->groupID = kGroup;
    group->pic = image;
    const auto archived = Archive::decode<KivoGroupPtr>(Archive::encode(group));
    Fuzz::require(archived && *archived && !(*archived)->pic.isNull());

    PictureFiles::saveImageDocument(image, PictureFiles::GroupTilePicture + kGroup);
    auto reread = std::make_shared<KivoGroup>();
    reread->groupID = kGroup;
    Fuzz::require(WebLists::getKivoGroupNameAndImg(reread)->pic.size() == image.size());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::initialize("fuzz_picture", Fuzz::Application::Gui);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    Fuzz::Input in(data, size);
    const bool pictureFile = in.byte() & 0x01;
    const QByteArray bytes = in.rest();
    const QImage image = pictureFile ? fromPictureFile(bytes) : Pictures::fromDownload(bytes);
    if (!image.isNull())
        keep(image);
    PictureFiles::deleteImageIndex(PictureFiles::GroupTilePicture + kGroup);
    return 0;
}
