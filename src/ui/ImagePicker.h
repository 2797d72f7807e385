#pragma once

#include <QImage>

#include <functional>

// Where the user picks a picture: the camera or the photo album. The desktop
// has no camera (its source is unavailable) and picks album pictures from
// files; tests install a fake. The answer comes later through the callback,
// with a null image when the user cancelled.
namespace ui {

class ImagePicker
{
public:
    enum class Source { Camera, PhotoLibrary };
    using Done = std::function<void(const QImage &image)>;

    virtual ~ImagePicker() = default;
    virtual bool isSourceTypeAvailable(Source source) const = 0;
    // With allowsEditing the picture is cut to the largest centred square, as the phone's editor does.
    virtual void pick(Source source, bool allowsEditing, Done done) = 0;

    static ImagePicker &instance(); // the installed picker, else the desktop one
    static void setInstance(ImagePicker *picker);
    static QImage squareCrop(const QImage &image);
    // A picture file the user chose, decoded only when it needs at most
    // kAllocationLimitMb of memory (a null image otherwise, or when it is none).
    static constexpr int kAllocationLimitMb = 128;
    static QImage readPicture(const QString &path);
};

class DesktopImagePicker : public ImagePicker
{
public:
    bool isSourceTypeAvailable(Source source) const override;
    void pick(Source source, bool allowsEditing, Done done) override;
};

} // namespace ui
