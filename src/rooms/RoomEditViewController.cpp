/*
 * Shows a room's name and picture for editing and saves them in one chain of steps. completeEdit
 * takes a snapshot of the form, checks the name and passes the snapshot on, so later typing cannot
 * change what is sent or kept. With the relay up, the chain runs through updateRoomInfo, after
 * uploadPhoto when there is a new photo, under one wait that ends in whichever callback stops the
 * chain. backToRootView is the last step on both routes, and it is where the name and pictures
 * enter the room record.
 */
#include "rooms/RoomEditViewController.h"

#include "link/LinkEngine.h"
#include "model/RecordTime.h"
#include "model/SharedState.h"
#include "services/PhotoUpload.h"
#include "services/PictureFiles.h"
#include "services/Settings.h"
#include "services/SettingsKeys.h"
#include "services/WebService.h"
#include "ui/Appearance.h"
#include "ui/BarButton.h"
#include "ui/FormWidgets.h"
#include "ui/ImageView.h"
#include "ui/Images.h"
#include "ui/Metrics.h"
#include "ui/NavigationController.h"
#include "ui/Storyboard.h"
#include "ui/Widgets.h"

#include <QLineEdit>

namespace {

// Both bounds are inclusive and count UTF-16 units: "客厅" has size 2 and passes, while a character
// outside the basic plane counts as two.
constexpr int kNameMin = 2;
constexpr int kNameMax = 10;
constexpr int kDuplicateShownMs = 2000;

} // namespace

RoomEditViewController::RoomEditViewController(LinkEngine &engine, QObject *parent)
    : ui::ViewController(parent)
    , m_engine(engine)
    , m_wait(this)
{
}

void RoomEditViewController::registerScreens(ui::Storyboard &board, LinkEngine &engine)
{
    // The factory keeps a reference to the engine, not a copy, so the engine must outlive the
    // board.
    board.registerScreen(QStringLiteral("RoomEditViewController"),
                         [&engine] { return new RoomEditViewController(engine); });
    EditorPicture::registerScreens(board);
}

void RoomEditViewController::viewDidLoad()
{
    setTitle(m_device ? m_device->name : QString());
    // Going back pops without touching the record, so edits that were not completed are simply
    // dropped.
    ui::BarButton::setBackAndEditorDone(
        navigationItem(), this,
        [this] {
            if (ui::NavigationController *navigation = navigationController())
                navigation->pop(true);
        },
        [this] { completeEdit(); });

    QWidget *root = view();
    const int w = ui::Metrics::width();
    const int top = ui::Metrics::navigationBarHeight;
    m_ivRoom = EditorPicture::makeForm(root, QStringLiteral("iv_room"), QStringLiteral("btn_roomImage"),
                                       {(w - 120) / 2, top + 30, 120, 120}, [this] { closedKeyBoard(); },
                                       [this] { editRoomImageAction(); });
    ui::Widgets::label(root, {}, QStringLiteral("点击图片更换"), {0, top + 156, w, 20}, ui::Appearance::systemFont(13),
                       ui::Appearance::kGrey, Qt::AlignCenter);

    ui::Widgets::label(root, {}, QStringLiteral("房间名称"), {30, top + 196, w - 60, 22}, ui::Appearance::systemFont(14),
                       ui::Appearance::kInputText);
    m_tfRoomName = ui::FormWidgets::inputField(QStringLiteral("请输入房间名称"), {30, top + 222, w - 60, 40}, root);
    m_tfRoomName->setObjectName(QStringLiteral("tf_roomName"));
    connect(m_tfRoomName, &QLineEdit::returnPressed, this, &RoomEditViewController::closedKeyBoard);

    // Built here rather than in the constructor because it needs m_ivRoom. The accessors that read
    // m_picture are therefore usable only once the view has loaded.
    m_picture = new EditorPicture(m_ivRoom, EditorPicture::Room, this);
    if (m_device) {
        m_tfRoomName->setText(m_device->name);
        m_picture->setDetail(m_device->detail_pic);
        QImage placeholder = m_device->pic;
        // A room without a tile picture of its own starts from the default icon.
        if (placeholder.isNull())
            placeholder = ui::Images::named(QStringLiteral("room_icon_default")).toImage();
        m_picture->show(placeholder, m_device->image_url);
    }
}

void RoomEditViewController::viewWillDisappear(bool)
{
    closedKeyBoard();
}

void RoomEditViewController::closedKeyBoard()
{
    m_tfRoomName->clearFocus();
}

// ---- Picture choice -----------------------------------------------------------------------------

void RoomEditViewController::editRoomImageAction()
{
    closedKeyBoard();
    m_picture->showSheet();
}

void RoomEditViewController::prepareForSegue(ui::Segue &segue)
{
    m_picture->prepareChooser(segue);
}

// ---- Saving -------------------------------------------------------------------------------------

void RoomEditViewController::completeEdit()
{
    if (!m_device)
        return;
    // The texts and images are copied once. The same values are then checked, sent and finally
    // stored, however long the web service takes.
    const RoomEdit edit{m_tfRoomName->text(), m_picture->image(), m_picture->detail(), m_picture->change()};
    const QString &name = edit.name; // as typed
    if (name.isEmpty()) {
        ui::Widgets::showError(QStringLiteral("请输入房间名称"));
        return;
    }
    if (name.size() < kNameMin || name.size() > kNameMax) {
        ui::Widgets::showError(QStringLiteral("房间名请输入2～10个字符"));
        return;
    }
    for (const KivoDevicePtr &room : std::as_const(SharedState::shared().roomList)) {
        // The room itself is skipped by pointer, so saving with an unchanged name does not count
        // as a duplicate.
        if (room && room != m_device && room->name == name) {
            ui::Widgets::showError(QStringLiteral("房间名称已存在"), kDuplicateShownMs);
            return;
        }
    }
    if (!m_engine.isServerConnected()) {
        backToRootView(QString(), edit);
        return;
    }
    // One wait covers both requests of a photo save: an uploaded photo goes on to updateRoomInfo
    // without ending it, and each failure branch ends it with its own text.
    m_wait.begin({.guardMs = 0});
    switch (edit.change) {
    // A new photo has no web address until it is uploaded, a built-in picture is sent with an
    // empty one, and an unchanged picture keeps the address in the record.
    case EditorPicture::kPhoto: uploadPhoto(edit); break;
    case EditorPicture::kBuiltIn: updateRoomInfo(QString(), edit); break;
    default: updateRoomInfo(m_device->image_url, edit); break;
    }
}

void RoomEditViewController::uploadPhoto(const RoomEdit &edit)
{
    PhotoUpload::upload(edit.picture, this, [this, edit](const PhotoUpload::Result &result) {
        switch (result.outcome) {
        case PhotoUpload::Result::Outcome::Uploaded: updateRoomInfo(result.url, edit); break;
        case PhotoUpload::Result::Outcome::Refused: m_wait.fail(QStringLiteral("图片上传失败!")); break;
        case PhotoUpload::Result::Outcome::Failed: m_wait.fail(QStringLiteral("网络错误，请检查网络!")); break;
        }
    });
}

void RoomEditViewController::updateRoomInfo(const QString &pictureUrl, const RoomEdit &edit)
{
    const KivoDevice &room = *m_device;
    // A room that has no web id yet is sent as "-1".
    const WebForm form{
        {QStringLiteral("session_id"), Settings::getSessionID()},
        {QStringLiteral("room_id"), room.web_id.isEmpty() ? QStringLiteral("-1") : room.web_id},
        {QStringLiteral("room_name"), edit.name},
        {QStringLiteral("pic_url"), pictureUrl},
        {QStringLiteral("pic_updatetime"), RecordTime::getNowDate()},
        {QStringLiteral("room_mac"), room.MAC},
    };
    WebService::post(QStringLiteral("Update_Room?"), form, this, [this, pictureUrl, edit](const WebAnswer &answer) {
        // The two error texts differ only in the closing full stop, which tells a request that
        // failed from an answer that was not accepted.
        if (answer.failed) {
            m_wait.fail(QStringLiteral("房间信息更新失败"));
            return;
        }
        if (!answer.accepted()) {
            m_wait.fail(QStringLiteral("房间信息更新失败."));
            return;
        }
        const QString roomId = QStringLiteral("roomid");
        // The id is taken over when the answer carries one, so the next save of a room first sent
        // as "-1" names it by that id. Otherwise the old id stays.
        if (answer.object.contains(roomId))
            m_device->web_id = WebJson::text(answer.object.value(roomId));
        m_wait.succeed();
        backToRootView(pictureUrl, edit);
    });
}

// Only a save the web service took (or one made with the relay down)
// reaches the record, the picture files and the stored name.
void RoomEditViewController::backToRootView(const QString &pictureUrl, const RoomEdit &edit)
{
    // completeEdit has already returned for a missing room, so the pointer is set on both routes
    // here.
    KivoDevice &room = *m_device;
    room.name = edit.name;
    room.pic = edit.picture;
    room.detail_pic = edit.detail;
    room.image_url = pictureUrl;
    setTitle(edit.name);
    PictureFiles::saveImageDocument(room.pic, room.number + PictureFiles::RoomTilePicture);
    PictureFiles::saveImageDocument(room.detail_pic, room.number + PictureFiles::RoomDetailPicture);
    // The stored name is keyed by the MAC. A room without one keeps its new name in the record
    // alone.
    if (!room.MAC.isEmpty())
        Settings::saveObject(edit.name, SettingsKeys::roomName(room.MAC));
    if (ui::NavigationController *navigation = navigationController())
        navigation->pop(true);
}
