#include "rooms/RoomEditViewController.h"

#include "link/LinkEngine.h"
#include "model/SharedState.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/SettingsStore.h"
#include "rooms/RoomImageViewController.h"
#include "services/PhotoUpload.h"
#include "services/SettingsKeys.h"
#include "services/Tool.h"
#include "services/WebService.h"
#include "shell/CustomActionSheet.h"
#include "ui/Appearance.h"
#include "ui/BarButton.h"
#include "ui/ImageButton.h"
#include "ui/ImageLoader.h"
#include "ui/ImagePicker.h"
#include "ui/ImageView.h"
#include "ui/Images.h"
#include "ui/Metrics.h"
#include "ui/NavigationController.h"
#include "ui/StatusOverlay.h"
#include "ui/Storyboard.h"
#include "ui/ToolViews.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>

namespace {

constexpr int kNameMin = 2;
constexpr int kNameMax = 10;
constexpr int kDuplicateShownMs = 2000;

void showError(const QString &text, int ms = ui::AnswerWait::kTextShownMs)
{
    ui::StatusOverlay::shared().showError(text, ms);
}

} // namespace

RoomEditViewController::RoomEditViewController(LinkEngine &engine, QObject *parent)
    : ui::ViewController(parent)
    , m_engine(engine)
    , m_wait(this)
{
}

void RoomEditViewController::registerScreens(ui::Storyboard &board, LinkEngine &engine)
{
    board.registerScreen(QStringLiteral("RoomEditViewController"),
                         [&engine] { return new RoomEditViewController(engine); });
    RoomImageViewController::registerScreens(board);
    board.registerSegue(QStringLiteral("RoomImageSegue"), QStringLiteral("RoomImageViewController"),
                        ui::Storyboard::ModalInNavigation);
}

void RoomEditViewController::viewDidLoad()
{
    setTitle(m_device ? m_device->name : QString());
    ui::NavigationItem &item = navigationItem();
    item.setLeftView(ui::BarButton::back(this, [this] {
        if (ui::NavigationController *navigation = navigationController())
            navigation->pop(true);
    }));
    auto *done = ui::BarButton::barItemWithTitle(QStringLiteral("完成"), QStringLiteral("nav_btn"), {0, 0, 50, 44},
                                                 this, [this] { completeEdit(); });
    done->setObjectName(QStringLiteral("btn_done"));
    done->setTitleFont(ui::Appearance::systemFont(15));
    item.setRightView(done);

    QWidget *root = view();
    const int w = ui::Metrics::width();
    const int top = ui::Metrics::navigationBarHeight;
    Tool::getBackgroundImg(root)->lower();
    // A tap on the background ends editing.
    auto *background = ui::ImageButton::make(ui::Metrics::screenSize(), [this] { closedKeyBoard(); }, root);
    background->setAdjustsImageWhenHighlighted(false);

    m_ivRoom = new ui::ImageView(root);
    m_ivRoom->setObjectName(QStringLiteral("iv_room"));
    m_ivRoom->setContentMode(ui::ImageView::ContentMode::AspectFill);
    m_ivRoom->setCornerRadius(5);
    m_ivRoom->setGeometry((w - 120) / 2, top + 30, 120, 120);
    auto *pictureButton = ui::ImageButton::make(m_ivRoom->size(), [this] { editRoomImageAction(); }, root);
    pictureButton->setObjectName(QStringLiteral("btn_roomImage"));
    pictureButton->move(m_ivRoom->pos());
    pictureButton->setAdjustsImageWhenHighlighted(false);
    auto *hint = new QLabel(QStringLiteral("点击图片更换"), root);
    hint->setGeometry(0, top + 156, w, 20);
    hint->setAlignment(Qt::AlignCenter);
    hint->setFont(ui::Appearance::systemFont(13));
    ui::Appearance::setTextColor(hint, ui::Appearance::kGrey);

    auto *caption = new QLabel(QStringLiteral("房间名称"), root);
    caption->setGeometry(30, top + 196, w - 60, 22);
    caption->setFont(ui::Appearance::systemFont(14));
    ui::Appearance::setTextColor(caption, ui::Appearance::kInputText);
    auto *fieldBackground = new ui::ImageView(QStringLiteral("login_input_bg"), root);
    fieldBackground->setGeometry(30, top + 222, w - 60, 40);
    m_tfRoomName = new QLineEdit(root);
    m_tfRoomName->setObjectName(QStringLiteral("tf_roomName"));
    m_tfRoomName->setGeometry(30, top + 222, w - 60, 40);
    m_tfRoomName->setFrame(false);
    m_tfRoomName->setPlaceholderText(QStringLiteral("请输入房间名称"));
    m_tfRoomName->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; color: %1; padding-left: 12px; }")
                                    .arg(ui::Appearance::kInputText.name()));
    connect(m_tfRoomName, &QLineEdit::returnPressed, this, &RoomEditViewController::closedKeyBoard);

    if (m_device) {
        m_tfRoomName->setText(m_device->name);
        m_detailImage = m_device->detail_pic;
        QImage placeholder = m_device->pic;
        if (placeholder.isNull())
            placeholder = ui::Images::named(QStringLiteral("room_icon_default")).toImage();
        showRoomImage(placeholder, m_device->image_url);
    }
    m_changeRoomImage = kNoChange;

    NotificationCenter::defaultCenter().observe(this, Notification::kChangeRoomImage,
                                                [this](const QVariantMap &info) { changeRoomImageNotification(info); });
}

void RoomEditViewController::viewWillDisappear(bool)
{
    closedKeyBoard();
}

void RoomEditViewController::closedKeyBoard()
{
    m_tfRoomName->clearFocus();
}

// The picture at once, then the one at the address when it arrives; a
// picture shown later replaces a load still under way.
void RoomEditViewController::showRoomImage(const QImage &image, const QString &url)
{
    QPointer<RoomEditViewController> self(this);
    ui::ImageLoader::shared().load(m_ivRoom, url, image, [self](const QPixmap &shown) {
        if (!self)
            return;
        self->m_roomImage = shown.toImage();
        self->m_ivRoom->setPixmap(shown);
    });
}

// ---- Picture choice -----------------------------------------------------------------------------

void RoomEditViewController::editRoomImageAction()
{
    closedKeyBoard();
    QPointer<RoomEditViewController> self(this);
    CustomActionSheet::initWithDelegate([self](CustomActionSheet *, int index) {
        if (self)
            self->actionSheetClickedButtonAtIndex(index);
    })->showInView();
}

void RoomEditViewController::actionSheetClickedButtonAtIndex(int index)
{
    switch (index) {
    case 1:
        if (ui::ImagePicker::instance().isSourceTypeAvailable(ui::ImagePicker::Source::Camera))
            pickPhoto(true);
        break;
    case 2:
        SettingsStore::settings().setValue(QLatin1String(SettingsKeys::EditGroup), false);
        performSegue(QStringLiteral("RoomImageSegue"));
        break;
    case 3: pickPhoto(false); break;
    default: break;
    }
}

void RoomEditViewController::pickPhoto(bool camera)
{
    QPointer<RoomEditViewController> self(this);
    ui::ImagePicker::instance().pick(camera ? ui::ImagePicker::Source::Camera : ui::ImagePicker::Source::PhotoLibrary,
                                     true, [self](const QImage &image) {
                                         if (!self || image.isNull())
                                             return; // cancelled
                                         self->showRoomImage(image);
                                         self->m_detailImage = image;
                                         self->m_changeRoomImage = kPhoto;
                                     });
}

void RoomEditViewController::changeRoomImageNotification(const QVariantMap &userInfo)
{
    const QImage tile = ui::Images::named(userInfo.value(Notification::kImageName).toString()).toImage();
    const QImage detail = ui::Images::named(userInfo.value(Notification::kDetailName).toString()).toImage();
    if (tile.isNull() || detail.isNull())
        return;
    showRoomImage(tile);
    m_detailImage = detail;
    m_changeRoomImage = kBuiltIn;
}

void RoomEditViewController::prepareForSegue(ui::Segue &segue)
{
    if (auto *chooser = qobject_cast<RoomImageViewController *>(segue.destination))
        chooser->setEditGroup(false);
}

// ---- Saving -------------------------------------------------------------------------------------

void RoomEditViewController::completeEdit()
{
    if (!m_device)
        return;
    const QString name = m_tfRoomName->text(); // as typed
    if (name.isEmpty()) {
        showError(QStringLiteral("请输入房间名称"));
        return;
    }
    if (name.size() < kNameMin || name.size() > kNameMax) {
        showError(QStringLiteral("房间名请输入2～10个字符"));
        return;
    }
    for (const KivoDevicePtr &room : std::as_const(SharedState::shared().roomList)) {
        if (room && room != m_device && room->name == name) {
            showError(QStringLiteral("房间名称已存在"), kDuplicateShownMs);
            return;
        }
    }
    if (!m_engine.isServerConnected()) {
        backToRootView(QString(), name);
        return;
    }
    m_wait.begin({.guardMs = 0});
    switch (m_changeRoomImage) {
    case kPhoto: uploadPhoto(name); break;
    case kBuiltIn: updateRoomInfo(QString(), name); break;
    default: updateRoomInfo(m_device->image_url, name); break;
    }
}

void RoomEditViewController::uploadPhoto(const QString &name)
{
    PhotoUpload::upload(m_roomImage, this, [this, name](const PhotoUpload::Result &result) {
        switch (result.outcome) {
        case PhotoUpload::Result::Outcome::Uploaded: updateRoomInfo(result.url, name); break;
        case PhotoUpload::Result::Outcome::Refused: m_wait.fail(QStringLiteral("图片上传失败!")); break;
        case PhotoUpload::Result::Outcome::Failed: m_wait.fail(QStringLiteral("网络错误，请检查网络!")); break;
        }
    });
}

void RoomEditViewController::updateRoomInfo(const QString &pictureUrl, const QString &name)
{
    const KivoDevice &room = *m_device;
    const WebForm form{
        {QStringLiteral("session_id"), Tool::getSessionID()},
        {QStringLiteral("room_id"), room.room_id.isEmpty() ? QStringLiteral("-1") : room.room_id},
        {QStringLiteral("room_name"), name},
        {QStringLiteral("pic_url"), pictureUrl},
        {QStringLiteral("pic_updatetime"), Tool::getNowDate()},
        {QStringLiteral("room_mac"), room.MAC},
    };
    WebService::post(QStringLiteral("Update_Room?"), form, this, [this, pictureUrl, name](const WebAnswer &answer) {
        if (answer.failed) {
            m_wait.fail(QStringLiteral("房间信息更新失败"));
            return;
        }
        if (!answer.accepted()) {
            m_wait.fail(QStringLiteral("房间信息更新失败."));
            return;
        }
        const QString roomId = QStringLiteral("roomid");
        if (answer.object.contains(roomId))
            m_device->room_id = WebJson::text(answer.object.value(roomId));
        m_wait.succeed();
        backToRootView(pictureUrl, name);
    });
}

// Only a save the web service took (or one made with the relay down)
// reaches the record, the picture files and the stored name.
void RoomEditViewController::backToRootView(const QString &pictureUrl, const QString &name)
{
    KivoDevice &room = *m_device;
    room.name = name;
    room.pic = m_roomImage;
    room.detail_pic = m_detailImage;
    room.image_url = pictureUrl;
    setTitle(name);
    Tool::saveImageDocument(room.pic, room.number + Tool::RoomTilePicture);
    Tool::saveImageDocument(room.detail_pic, room.number + Tool::RoomDetailPicture);
    if (!room.MAC.isEmpty())
        Tool::saveObject(name, SettingsKeys::roomName(room.MAC));
    if (ui::NavigationController *navigation = navigationController())
        navigation->pop(true);
}
