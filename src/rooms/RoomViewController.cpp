#include "rooms/RoomViewController.h"

#include "link/LinkAnswers.h"
#include "link/LinkEngine.h"
#include "model/RoomParameters.h"
#include "model/SharedState.h"
#include "platform/Alerts.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "services/GroupList.h"
#include "services/SessionCredentials.h"
#include "services/Settings.h"
#include "services/SettingsKeys.h"
#include "services/UserDatabase.h"
#include "shell/CustomTabBar.h"
#include "ui/AnswerWait.h"
#include "ui/ImageButton.h"
#include "ui/StatusOverlay.h"
#include "ui/Storyboard.h"
#include "ui/SwitchAllButtons.h"

#include <QPointer>
#include <QThreadPool>

namespace {

using RoomParameters::Off;
using RoomParameters::On;

// Rooms that cannot be reached (the demo rooms) are never addressed.
bool isReachable(const KivoDevice &room) { return room.wifiHost && !room.MAC.isEmpty(); }

} // namespace

RoomViewController::RoomViewController(LinkEngine &engine, QObject *parent)
    : RoomGridViewController(engine, false, parent), m_groupListRebuild([this] {
          if (m_groupList)
              m_groupList->update();
      })
{
}

RoomViewController::~RoomViewController() = default;

void RoomViewController::registerScreens(ui::Storyboard &board, LinkEngine &engine)
{
    board.registerScreen(QStringLiteral("RoomViewController"), [&engine] { return new RoomViewController(engine); });
    board.registerSegue(QStringLiteral("loginNavSegue"), QStringLiteral("LoginViewController"),
                        ui::Storyboard::ModalInNavigation);
    RoomGridViewController::registerSegues(board);
}

QList<KivoDevicePtr> RoomViewController::shownRooms() const
{
    return SharedState::shared().roomList;
}

QList<KivoDevicePtr> *RoomViewController::orderedList()
{
    return &SharedState::shared().roomList;
}

// ---- Lifecycle --------------------------------------------------------------------------------

void RoomViewController::viewDidLoad()
{
    auto &center = NotificationCenter::defaultCenter();
    m_groupList = std::make_unique<GroupListUpkeep>();
    center.observe(this, Notification::kLoginSucceed, [this](const QVariantMap &) { didLoginSucceed(); });
    center.observe<LinkAnswers::RoomStatusView>(this, Notification::k55Command,
                                                [this](const LinkAnswers::RoomStatusView *status) {
                                                    didParsed55Command(status ? status->room.get() : nullptr);
                                                });
    center.observe(this, Notification::k7BCommand, [this](const QVariantMap &) { didParsed7BCommand(); });
    initWithOpenButton();
    performSegue(QStringLiteral("loginNavSegue"));
}

void RoomViewController::viewWillAppear(bool animated)
{
    RoomGridViewController::viewWillAppear(animated);
    CustomTabBar::showTabBarFor(this);
    setTitle(QStringLiteral("房间"));
    navigationItem().setLeftView(nullptr);
    navigationItem().setHidesBackButton(true);
}

void RoomViewController::initWithOpenButton()
{
    const auto buttons = ui::SwitchAllButtons::make(launcherView(), [this] { openAllRoom(); }, [this] { closeAllRoom(); });
    buttons.setEnabled(false);
    m_openAllBtn = buttons.openAll;
    m_closeAllBtn = buttons.closeAll;
}

// ---- Tiles ------------------------------------------------------------------------------------

void RoomViewController::tilesShown()
{
    if (m_openAllBtn) {
        m_openAllBtn->setEnabled(true);
        m_closeAllBtn->setEnabled(true);
    }
}

// ---- Loading after a login ------------------------------------------------------------------

void RoomViewController::didLoginSucceed()
{
    // The text goes up once here; the steps that follow begin the wait again with showsBusy false,
    // which leaves it standing.
    m_wait.begin({.busyText = QStringLiteral("房间信息加载中..."), .mask = ui::StatusOverlay::Mask::Black, .guardMs = 0});
    // A remote login first needs the user's controllers from the relay; a local one asks for the
    // rooms directly.
    if (SharedState::shared().isRemoteLogin)
        getUserWiFiHost();
    else
        getAllRoomInfo();
}

void RoomViewController::getUserWiFiHost()
{
    // Asked again until the relay answers; the loading text stays meanwhile.
    m_timerFor0E.singleShot(this, k0ERepeatMs, [this] { didNotGet0E(); });
    // Every request is answered alike: the first answer, to this one or an
    // earlier one, ends the asking.
    m_engine
        .send0ECommandFrame(Settings::getObjectForKey(SettingsKeys::UserEmail).toString(),
                            SessionCredentials::passwordDigest())
        ->onFinished(this, [this](const LinkReply &answer) {
            if (answer.isAnswered())
                didParsed0ECommand();
        });
}

void RoomViewController::didNotGet0E()
{
    getUserWiFiHost();
}

void RoomViewController::didParsed0ECommand()
{
    // The engine has bound the account's controllers; a later answer to an
    // earlier request changes nothing more.
    if (!m_timerFor0E.isActive())
        return;
    m_timerFor0E.stop();
    getAllRoomInfo();
    saveAccountRecord();
}

void RoomViewController::saveAccountRecord()
{
    // Everything the record needs is taken here, on the main thread.
    QStringList macs;
    for (const KivoWiFiHostPtr &host : std::as_const(SharedState::shared().userHostList))
        macs << host->MAC;
    const std::optional<QString> password = SessionCredentials::storedPassword();
    if (!password)
        return; // no record without its password: the store cannot keep one
    const AccountRecord record{Settings::getObjectForKey(SettingsKeys::UserEmail).toString(), *password,
                               Settings::getSessionID(), macs.join(QLatin1Char(','))};
    QThreadPool::globalInstance()->start([record] {
        UserDatabase::createUserInfoTable();
        UserDatabase::replaceUserInfo(record);
    });
}

void RoomViewController::getAllRoomInfo()
{
    // The first device list ends the wait; each list draws the tiles ("7BCommand").
    m_wait.begin(m_engine.send7BCommandFrame(),
                 {.showsBusy = false, .expiry = ui::AnswerWait::Expiry::Dismiss,
                  .onExpiry = [this] { didNotGetRoomInfo(); }, .onReply = [this](const Reply &) { m_wait.end(); }});
}

void RoomViewController::didParsed7BCommand()
{
    scheduleListRefresh();
    m_timerFor55Command.start(this, kStatusPollMs, true, [this] { getAllRoomState(); });
    getAllRoomState();
    // 3.0 s after the first rooms, however many controllers answer after them.
    if (!m_timerForScene.isActive())
        m_timerForScene.singleShot(this, kSceneCheckDelayMs, [this] { initializeScene(); });
}

void RoomViewController::didNotGetRoomInfo()
{
    // The alert can be answered after this screen is gone; the guarded pointer is null then and
    // the choice is ignored. Index 1 is the second button, the retry.
    QPointer<RoomViewController> self(this);
    Alerts::show({QStringLiteral("温馨提示"), QStringLiteral("未获取到房间信息，请重试."),
                  {QStringLiteral("取消"), QStringLiteral("重试")}, [self](int index) {
                      if (self && index == 1)
                          self->getAllRoomInfo();
                  }});
}

void RoomViewController::getAllRoomState()
{
    // Rooms not asked yet go first; once none is left, the unanswered are asked again.
    const QList<KivoDevicePtr> rooms = SharedState::shared().roomList;
    std::erase_if(m_asked, [](const std::weak_ptr<const KivoDevice> &room) { return room.expired(); });
    auto awaited = [](const KivoDevice &room) {
        return !room.response && room.type == QLatin1String("1") && isReachable(room);
    };
    bool sent = false;
    for (const KivoDevicePtr &room : rooms) {
        if (awaited(*room) && !m_asked.contains(room)) {
            m_engine.send55CommandFrame(*room, 0, RoomParameters::BlockSize);
            m_asked.insert(room);
            sent = true;
        }
    }
    if (!sent) {
        for (const KivoDevicePtr &room : rooms) {
            if (awaited(*room)) {
                m_engine.send55CommandFrame(*room, 0, RoomParameters::BlockSize);
                sent = true;
            }
        }
    }
    if (!sent)
        m_timerFor55Command.stop();
}

void RoomViewController::didParsed55Command(KivoDevice *room)
{
    // The answer changes its room alone (the services have finished its
    // record): its tile now, the group list once this turn.
    if (room)
        m_tiles.updateStatus(*room);
    m_groupListRebuild.request();
}

void RoomViewController::initializeScene()
{
    UserDatabase::createNewTable();
    if (UserDatabase::selectScene().isEmpty())
        UserDatabase::initDefaultScene();
}

// ---- Answers while shown ----------------------------------------------------------------------

void RoomViewController::roomReported(const KivoDevice &room)
{
    m_tiles.updateStatus(room);
}

void RoomViewController::deleteTile(TiloItem *item)
{
    const auto &rooms = SharedState::shared().roomList;
    const int index = item->itemIndex();
    if (index < 0 || index >= rooms.size())
        return;
    const KivoDevicePtr room = rooms.at(index);
    const LinkReplyPtr reply = m_engine.send7ECommandFrame(*room);
    // Applied when the controller has deleted it, also after the guard.
    reply->onFinished(this, [this, room, tile = QPointer<TiloItem>(item)](const LinkReply &answer) {
        if (answer.isAnswered())
            didParsed7ECommand(room, tile);
    });
    m_wait.begin(reply, {.onReply = [this](const Reply &answer) {
                     if (answer.isAnswered())
                         m_wait.succeed();
                     else
                         m_wait.fail(QStringLiteral("删除失败"));
                 }});
}

void RoomViewController::didParsed7ECommand(const KivoDevicePtr &room, TiloItem *item)
{
    if (item && item->delegate())
        item->delegate()->didDeleteItem(item);
    SharedState::shared().roomList.removeOne(room);
    refreshView(SharedState::shared().roomList);
}

void RoomViewController::openAllRoom() { sendSwitchAll(true); }

void RoomViewController::closeAllRoom() { sendSwitchAll(false); }

void RoomViewController::sendSwitchAll(bool on)
{
    // Simulated rooms (the demo) have no controller: the group command would
    // reach only controllers that merely happen to be on the local network.
    const auto &rooms = SharedState::shared().roomList;
    if (std::none_of(rooms.cbegin(), rooms.cend(), [](const KivoDevicePtr &r) { return isReachable(*r); })) {
        didParsed77Command(on);
        m_wait.succeed();
        return;
    }
    // Group 0 addresses every room; the rooms take the value when a
    // controller has acknowledged it, also after the guard.
    const LinkReplyPtr reply = m_engine.send77CommandFrame(RoomParameters::OnOff, on ? On : Off, 0);
    reply->onFinished(this, [this, on](const LinkReply &answer) {
        if (answer.isAnswered())
            didParsed77Command(on);
    });
    m_wait.begin(reply, {.expiry = ui::AnswerWait::Expiry::Dismiss});
}

void RoomViewController::didParsed77Command(bool on)
{
    for (const KivoDevicePtr &room : std::as_const(SharedState::shared().roomList))
        room->state = on ? On : Off;
    SharedState::shared().noteEveryRoomChanged();
    refreshView(SharedState::shared().roomList);
}
