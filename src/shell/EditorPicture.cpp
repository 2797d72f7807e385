/*
 * Manages the picture of an editor screen: it shows the current one and replaces it from the
 * camera, the album or the built-in set. The sheet's answer goes through sourceChosen to pickPhoto
 * or to the caller's openBuiltIn, whose result returns as a notification to takeBuiltIn. Both ways
 * end in show, then record the detail image and the kind of change.
 */
#include "shell/EditorPicture.h"

#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "shell/CustomActionSheet.h"
#include "ui/ImageLoader.h"
#include "ui/ImagePicker.h"
#include "ui/ImageView.h"
#include "ui/Images.h"

EditorPicture::EditorPicture(ui::ImageView *view, const QString &builtInAnswer, std::function<void()> openBuiltIn,
                             QObject *owner)
    : QObject(owner), m_view(view), m_openBuiltIn(std::move(openBuiltIn))
{
    NotificationCenter::defaultCenter().observe(this, builtInAnswer,
                                                [this](const QVariantMap &info) { takeBuiltIn(info); });
}

// Updates only the shown image; m_detail and m_change stay untouched, so displaying a picture does
// not by itself count as a change.
void EditorPicture::show(const QImage &image, const QString &url)
{
    if (!m_view)
        return;
    QPointer<EditorPicture> self(this);
    ui::ImageLoader::shared().load(m_view, url, image, [self](const QPixmap &shown) {
        // Helper and view are checked again here, because either may be gone by the time the
        // loader answers.
        if (!self || !self->m_view)
            return;
        self->m_image = shown.toImage();
        self->m_view->setPixmap(shown);
    });
}

void EditorPicture::showSheet(bool titled)
{
    QPointer<EditorPicture> self(this);
    auto delegate = [self](CustomActionSheet *, int index) {
        if (self)
            self->sourceChosen(index);
    };
    (titled ? CustomActionSheet::initWithDelegate(delegate) : CustomActionSheet::initWithThreeDelegate(delegate))
        ->showInView();
}

// Takes the sheet's button numbers; cancel, 0, falls to the default and changes nothing.
void EditorPicture::sourceChosen(int index)
{
    switch (index) {
    case 1:
        if (ui::ImagePicker::instance().isSourceTypeAvailable(ui::ImagePicker::Source::Camera))
            pickPhoto(true);
        break;
    case 2:
        if (m_openBuiltIn)
            m_openBuiltIn();
        break;
    case 3: pickPhoto(false); break;
    default: break;
    }
}

void EditorPicture::pickPhoto(bool camera)
{
    QPointer<EditorPicture> self(this);
    ui::ImagePicker::instance().pick(camera ? ui::ImagePicker::Source::Camera : ui::ImagePicker::Source::PhotoLibrary,
                                     true, [self](const QImage &image) {
                                         if (!self || image.isNull())
                                             return; // cancelled
                                         // A photo serves as both the shown picture and the detail
                                         // image, unlike a built-in picture, which has a separate
                                         // image for each.
                                         self->show(image);
                                         self->m_detail = image;
                                         self->m_change = kPhoto;
                                     });
}

void EditorPicture::takeBuiltIn(const QVariantMap &userInfo)
{
    const QImage tile = ui::Images::named(userInfo.value(Notification::kImageName).toString()).toImage();
    const QImage detail = ui::Images::named(userInfo.value(Notification::kDetailName).toString()).toImage();
    // Both images must load before anything is changed, so a tile is never paired with the detail
    // of an earlier choice.
    if (tile.isNull() || detail.isNull())
        return;
    show(tile);
    m_detail = detail;
    m_change = kBuiltIn;
}
