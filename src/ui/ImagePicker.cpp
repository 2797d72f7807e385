/*
 * Supplies the picker in use and the desktop version of it, which opens a file dialog without
 * blocking and answers when the dialog finishes. The chosen file is decoded first and cropped
 * afterwards.
 */
#include "ui/ImagePicker.h"

#include "ui/AppWindow.h"

#include <QFileDialog>
#include <QImageReader>

namespace ui {

namespace {
ImagePicker *g_installed = nullptr;
}

ImagePicker &ImagePicker::instance()
{
    static DesktopImagePicker desktop;
    return g_installed ? *g_installed : desktop;
}

void ImagePicker::setInstance(ImagePicker *picker)
{
    // The picker is not owned: it must outlive its use here, and nullptr brings the desktop one
    // back.
    g_installed = picker;
}

QImage ImagePicker::squareCrop(const QImage &image)
{
    const int side = std::min(image.width(), image.height());
    // A 300x200 picture gives side 200, cut from x = 50, y = 0.
    return image.copy((image.width() - side) / 2, (image.height() - side) / 2, side, side);
}

QImage ImagePicker::readPicture(const QString &path)
{
    QImageReader reader(path);
    reader.setAllocationLimit(kAllocationLimitMb);
    // Applies the orientation stored in the file, so the crop works on the upright picture.
    reader.setAutoTransform(true);
    return reader.read();
}

bool DesktopImagePicker::isSourceTypeAvailable(Source source) const
{
    return source == Source::PhotoLibrary;
}

void DesktopImagePicker::pick(Source source, bool allowsEditing, Done done)
{
    // Here the answer, a null image, comes before pick() returns.
    if (!isSourceTypeAvailable(source)) {
        if (done)
            done({});
        return;
    }
    auto *dialog = new QFileDialog(AppWindow::current(), QString(), QString(), "Pictures (*.png *.jpg *.jpeg *.bmp)");
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    // finished also fires on cancel, so done gets its answer either way.
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, allowsEditing, done](int result) {
        QImage image;
        if (result == QDialog::Accepted && !dialog->selectedFiles().isEmpty())
            image = readPicture(dialog->selectedFiles().first());
        if (allowsEditing && !image.isNull())
            image = squareCrop(image);
        if (done)
            done(image);
    });
    dialog->open();
}

} // namespace ui
