/*
 * Holds one editor's tile picture, its control-page picture and a mark of where a new choice came
 * from. A choice starts in the sheet and runs through sourceChosen to the picture picker or to the
 * preset chooser. The picker answers through a callback, the chooser through a notification that
 * ends in takeBuiltIn. Both paths show the tile through show() and then set the detail and the
 * change mark themselves, since show() touches neither.
 */
#include "shell/EditorPicture.h"

#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "services/Settings.h"
#include "services/SettingsKeys.h"
#include "shell/CustomActionSheet.h"
#include "shell/RoomImageViewController.h"
#include "ui/ImageLoader.h"
#include "ui/ImagePicker.h"
#include "ui/ImageView.h"
#include "ui/ImageButton.h"
#include "ui/Images.h"
#include "ui/Metrics.h"
#include "ui/ScreenBackground.h"
#include "ui/Storyboard.h"
#include "ui/ViewController.h"
#include "ui/Widgets.h"

namespace {

const QString kRoomSegue = QStringLiteral("RoomImageSegue");
const QString kGroupSegue = QStringLiteral("GroupImageSegue");

} // namespace

// The owner is also the QObject parent, so this object goes with it and m_owner can stay a plain
// pointer; the view may go earlier and is held weakly.
EditorPicture::EditorPicture(ui::ImageView *view, Editor editor, ui::ViewController *owner)
    : QObject(owner), m_view(view), m_editor(editor), m_owner(owner)
{
    // Listens to the one name that fits its editor, so a choice made for a group leaves a room
    // editor's picture alone.
    NotificationCenter::defaultCenter().observe(
        this, editor == Group ? Notification::kChangeGroupImage : Notification::kChangeRoomImage,
        [this](const QVariantMap &info) { takeBuiltIn(info); });
}

ui::ImageView *EditorPicture::makeForm(QWidget *root, const QString &viewName, const QString &buttonName,
                                       const QRect &frame, const std::function<void()> &endEditing,
                                       const std::function<void()> &choose)
{
    ui::ScreenBackground::getBackgroundImg(root)->lower();
    // Siblings created later lie on top, so the order here matters: background, full-screen
    // button, picture view, picture button. Created last, this full-screen button would swallow
    // the taps meant for the picture.
    ui::Widgets::button(root, {}, ui::Metrics::screenBounds(), endEditing)->setAdjustsImageWhenHighlighted(false);
    auto *view = new ui::ImageView(root);
    view->setObjectName(viewName);
    view->setContentMode(ui::ImageView::ContentMode::AspectFill);
    view->setCornerRadius(5);
    view->setGeometry(frame);
    ui::Widgets::button(root, buttonName, frame, choose)->setAdjustsImageWhenHighlighted(false);
    return view;
}

void EditorPicture::registerScreens(ui::Storyboard &board)
{
    RoomImageViewController::registerScreens(board);
    for (const QString &segue : {kRoomSegue, kGroupSegue})
        board.registerSegue(segue, QStringLiteral("RoomImageViewController"), ui::Storyboard::ModalInNavigation);
}

// The flag set here decides which notification the chooser posts; left at its default, a group's
// choice would be announced as a room's. Segues to other screens pass through unchanged.
void EditorPicture::prepareChooser(ui::Segue &segue) const
{
    if (auto *chooser = qobject_cast<RoomImageViewController *>(segue.destination))
        chooser->setEditGroup(m_editor == Group);
}

void EditorPicture::show(const QImage &image, const QString &url)
{
    if (!m_view)
        return;
    // The load may finish after the editor has closed, so the callback checks both this object and
    // the view before it writes.
    QPointer<EditorPicture> self(this);
    ui::ImageLoader::shared().load(m_view, url, image, [self](const QPixmap &shown) {
        if (!self || !self->m_view)
            return;
        // image() follows what is on screen: first the given picture, later the one from the
        // address.
        self->m_image = shown.toImage();
        self->m_view->setPixmap(shown);
    });
}

void EditorPicture::showSheet()
{
    const bool titled = m_editor == Room;
    QPointer<EditorPicture> self(this);
    auto delegate = [self](CustomActionSheet *, int index) {
        if (self)
            self->sourceChosen(index);
    };
    (titled ? CustomActionSheet::initWithDelegate(delegate) : CustomActionSheet::initWithThreeDelegate(delegate))
        ->showInView();
}

void EditorPicture::sourceChosen(int index)
{
    switch (index) {
    case 1:
        if (ui::ImagePicker::instance().isSourceTypeAvailable(ui::ImagePicker::Source::Camera))
            pickPhoto(true);
        break;
    case 2:
        // Written before the segue, so the setting already names the right editor when the chooser
        // opens.
        Settings::saveBool(m_editor == Group, SettingsKeys::EditGroup);
        m_owner->performSegue(m_editor == Group ? kGroupSegue : kRoomSegue);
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
                                         // Leaving here keeps the earlier picture, detail and
                                         // change mark together.
                                         if (!self || image.isNull())
                                             return; // cancelled
                                         self->show(image);
                                         // A photo has no separate control-page version, so the
                                         // same image serves as tile and detail.
                                         self->m_detail = image;
                                         self->m_change = kPhoto;
                                     });
}

void EditorPicture::takeBuiltIn(const QVariantMap &userInfo)
{
    const QImage tile = ui::Images::named(userInfo.value(Notification::kImageName).toString()).toImage();
    const QImage detail = ui::Images::named(userInfo.value(Notification::kDetailName).toString()).toImage();
    // The pair is taken whole or not at all: if either name yields no picture, nothing changes.
    if (tile.isNull() || detail.isNull())
        return;
    show(tile);
    m_detail = detail;
    m_change = kBuiltIn;
}
