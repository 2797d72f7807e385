#include "rooms/RoomViewController.h"

#include "link/LinkAnswers.h"
#include "link/LinkEngine.h"
#include "model/RoomParameters.h"
#include "model/SharedState.h"
#include "platform/Alerts.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/SettingsStore.h"
#include "rooms/GroupScreen.h"
#include "rooms/RoomScrollViewController.h"
#include "services/GroupList.h"
#include "services/SessionCredentials.h"
#include "services/SettingsKeys.h"
#include "services/Tool.h"
#include "services/UserDatabase.h"
#include "services/WebLists.h"
#include "shell/CustomTabBar.h"
#include "ui/AnswerWait.h"
#include "ui/BarButton.h"
#include "ui/ImageButton.h"
#include "ui/NavigationController.h"
#include "ui/StatusOverlay.h"
#include "ui/Storyboard.h"
#include "ui/SwitchAllButtons.h"

#include <QPointer>
#include <QThreadPool>

namespace {

using RoomParameters::Off;
using RoomParameters::On;

// Observed only while the screen is shown.
const QStringList kShownNotifications{Notification::k70Command, Notification::kDeleteFaultDevice};

// Rooms that cannot be reached (the demo rooms) are never addressed.
bool isReachable(const KivoDevice &room) { return room.wifiHost && !room.MAC.isEmpty(); }

} // namespace

RoomViewController::RoomViewController(LinkEngine &engine, QObject *parent)
    : ui::ViewController(parent), m_engine(engine), m_refresh([this] { refreshView(shownRooms()); }),
      m_listRefresh([this] { showRooms(shownRooms()); }), m_groupListRebuild([this] {
          if (m_groupList)
              m_groupList->update();
      }), m_wait(this)
{
}

RoomViewController::~RoomViewController() = default;

void RoomViewController::registerScreens(ui::Storyboard &board, LinkEngine &engine)
{
    board.registerScreen(QStringLiteral("RoomViewController"), [&engine] { return new RoomViewController(engine); });
    board.registerSegue(QStringLiteral("loginNavSegue"), QStringLiteral("LoginViewController"),
                        ui::Storyboard::ModalInNavigation);
    board.registerSegue(QStringLiteral("RoomScrollSegue"), QStringLiteral("RoomScrollViewController"),
                        ui::Storyboard::Push);
    board.registerSegue(QStringLiteral("GroupEditSegue"), QStringLiteral("GroupEditViewController"),
                        ui::Storyboard::Push);
    // The group pager opens the member grid of its group (it may call setGroupNumber).
    board.registerSegue(QStringLiteral("ScanRoomSegue"), QStringLiteral("RoomViewController"), ui::Storyboard::Push);
}

void RoomViewController::setGroupNumber(int groupID) { m_groupNumber = groupID; }

KivoGroupPtr RoomViewController::group() const
{
    return m_groupNumber ? SharedState::shared().groupNumbered(*m_groupNumber) : nullptr;
}

QList<KivoDevicePtr> RoomViewController::shownRooms() const
{
    if (!isGroupMode())
        return SharedState::shared().roomList;
    const KivoGroupPtr g = group();
    return g ? g->deviceArray : QList<KivoDevicePtr>();
}

// ---- Lifecycle --------------------------------------------------------------------------------

void RoomViewController::loadView()
{
    // The grid's layout (and the switch-all buttons' place) counts from the
    // bottom of the navigation bar.
    auto *root = new QWidget;
    m_launcherView = TiloView::belowNavigationBar(root);
    m_launcherView->setDelegate(this);
    setView(root);
}

void RoomViewController::viewDidLoad()
{
    // The mode is fixed here, by setGroupNumber() before the screen loads.
    m_tiles = RoomTiles(isGroupMode());
    if (isGroupMode()) {
        makeGroupBarButtons();
        return;
    }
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

void RoomViewController::viewWillAppear(bool)
{
    auto &center = NotificationCenter::defaultCenter();
    center.observe<LinkAnswers::RoomStatusView>(this, Notification::k70Command,
                                                [this](const LinkAnswers::RoomStatusView *status) {
                                                    didParsed70Command(status ? status->room.get() : nullptr);
                                                });
    center.observe(this, Notification::kDeleteFaultDevice,
                   [this](const QVariantMap &info) { shouldDeleteFaultDevice(info); });
    if (isGroupMode()) {
        CustomTabBar::hideTabBarFor(this);
        const KivoGroupPtr g = group();
        setTitle(g ? g->groupName : QString());
    } else {
        CustomTabBar::showTabBarFor(this);
        setTitle(QStringLiteral("房间"));
        navigationItem().setLeftView(nullptr);
        navigationItem().setHidesBackButton(true);
    }
    refreshView(shownRooms());
}

void RoomViewController::viewDidDisappear(bool)
{
    m_launcherView->endEditing();
    auto &center = NotificationCenter::defaultCenter();
    for (const QString &name : kShownNotifications)
        center.removeObserver(this, name);
}

void RoomViewController::initWithOpenButton()
{
    const auto buttons = ui::SwitchAllButtons::make(m_launcherView, [this] { openAllRoom(); }, [this] { closeAllRoom(); });
    buttons.setEnabled(false);
    m_openAllBtn = buttons.openAll;
    m_closeAllBtn = buttons.closeAll;
}

void RoomViewController::makeGroupBarButtons()
{
    navigationItem().setLeftView(ui::BarButton::back(this, [this] { backToPreviousView(); }));
    auto *edit = ui::ImageButton::make(QSize(50, 44), [this] { editGroup(); });
    edit->setObjectName(QStringLiteral("editButton"));
    edit->setTitle(QStringLiteral("编辑"));
    QFont font;
    font.setPixelSize(15);
    edit->setTitleFont(font);
    edit->setTitleColor(Qt::white);
    edit->setBackgroundImage(QStringLiteral("nav_btn_normal"));
    edit->setBackgroundImage(QStringLiteral("nav_btn_selected"), ui::ImageButton::Highlighted);
    navigationItem().setRightView(edit);
}

// ---- Tiles ------------------------------------------------------------------------------------

void RoomViewController::refreshView(const QList<KivoDevicePtr> &rooms)
{
    loadViewIfNeeded();
    m_launcherView->setPages(m_tiles.pagesFor(rooms, TiloView::capacity(), *m_launcherView));
    enableSwitchAll();
}

void RoomViewController::showRooms(const QList<KivoDevicePtr> &rooms)
{
    loadViewIfNeeded();
    if (!m_tiles.areFor(rooms))
        m_launcherView->setPages(m_tiles.pagesKeeping(rooms, TiloView::capacity(), *m_launcherView));
    enableSwitchAll();
}

void RoomViewController::enableSwitchAll()
{
    if (m_openAllBtn) {
        m_openAllBtn->setEnabled(true);
        m_closeAllBtn->setEnabled(true);
    }
}

bool RoomViewController::isOwnTile(const TiloItem *item) const
{
    return m_launcherView->heldTiles().contains(item);
}

// ---- Loading after a login ------------------------------------------------------------------

void RoomViewController::didLoginSucceed()
{
    m_wait.begin({.busyText = QStringLiteral("房间信息加载中..."), .mask = ui::StatusOverlay::Mask::Black, .guardMs = 0});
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
        .send0ECommandFrame(Tool::getObjectForKey(SettingsKeys::UserEmail).toString(),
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
    const AccountRecord record{Tool::getObjectForKey(SettingsKeys::UserEmail).toString(), *password,
                               Tool::getSessionID(), macs.join(QLatin1Char(','))};
    QThreadPool::globalInstance()->start([record] {
        Tool::createUserInfoTable();
        Tool::replaceUserInfo(record);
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
    auto awaited = [](const KivoDevice &room) {
        return !room.response && room.type == QLatin1String("1") && isReachable(room);
    };
    bool sent = false;
    for (const KivoDevicePtr &room : rooms) {
        if (awaited(*room) && !room->isSend) {
            m_engine.send55CommandFrame(*room, 0, RoomParameters::BlockSize);
            room->isSend = true;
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
    // The answer changes its room alone: its tile now (its name and picture
    // only when the room was resolved again), the group list once this turn.
    if (room) {
        if (Tool::resolveAnsweredRoom(*room))
            m_tiles.update(*room);
        else
            m_tiles.updateStatus(*room);
    }
    m_groupListRebuild.request();
}

void RoomViewController::initializeScene()
{
    Tool::createNewTable();
    if (Tool::selectScene().isEmpty())
        Tool::initDefaultScene();
}

// ---- Answers while shown ----------------------------------------------------------------------

void RoomViewController::didParsed70Command(const KivoDevice *room)
{
    // The user is rearranging the tiles.
    if (m_editing)
        return;
    // A room's report redraws its tile. A group's members are read again
    // (groupList may have been rebuilt meanwhile), and so is the whole list
    // when the report names no room (the demo login asks for a redraw so).
    if (!isGroupMode() && room)
        m_tiles.updateStatus(*room);
    else
        scheduleRefresh();
}

void RoomViewController::shouldDeleteFaultDevice(const QVariantMap &userInfo)
{
    TiloItem *item = TiloItem::fromUserInfo(userInfo);
    if (!item || !isOwnTile(item))
        return;
    m_tiles.noteClosed(item);
    if (isGroupMode()) {
        removeFromGroup(item);
        return;
    }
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

void RoomViewController::removeFromGroup(TiloItem *item)
{
    const KivoGroupPtr g = group();
    if (!g)
        return;
    const int index = item->itemIndex();
    if (index < 0 || index >= g->deviceArray.size())
        return;
    const KivoDevicePtr room = g->deviceArray.at(index);
    const LinkReplyPtr reply = Tool::leaveGroup(m_engine, room, g->groupID);
    if (!reply) {
        // No slot holds the number: nothing for the controller to do.
        leftGroup(room, item);
        m_wait.succeed();
        return;
    }
    // The room leaves the grid when its controller has freed the slot, also after the guard.
    reply->onFinished(this, [this, room, tile = QPointer<TiloItem>(item)](const LinkReply &answer) {
        if (answer.isAnswered())
            leftGroup(room, tile);
    });
    m_wait.begin(reply);
}

void RoomViewController::leftGroup(const KivoDevicePtr &room, TiloItem *item)
{
    if (item && item->delegate())
        item->delegate()->didDeleteItem(item);
    if (const KivoGroupPtr g = group()) {
        g->deviceArray.removeOne(room);
        refreshView(g->deviceArray);
    }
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

// ---- Navigation -------------------------------------------------------------------------------

void RoomViewController::launcherViewItemSelected(TiloItem *item)
{
    const QList<KivoDevicePtr> rooms = shownRooms();
    const int index = item->itemIndex();
    if (index < 0 || index >= rooms.size())
        return;
    m_openedRoom = rooms.at(index);
    SettingsStore::settings().setValue(SettingsKeys::RoomIndex, index);
    performSegue(QStringLiteral("RoomScrollSegue"));
}

void RoomViewController::prepareForSegue(ui::Segue &segue)
{
    // The pager pages through the rooms this grid shows, from the one tapped.
    if (auto *pager = qobject_cast<RoomScrollViewController *>(segue.destination))
        pager->setRooms(shownRooms(), m_openedRoom);
    // The group editor edits the group whose members this grid shows.
    if (auto *editor = dynamic_cast<GroupScreen *>(segue.destination); editor && m_groupNumber)
        editor->setGroupNumber(*m_groupNumber);
}

void RoomViewController::launcherViewDidBeginEditing(TiloView *view)
{
    m_editing = true;
    view->btnEndEdit()->setUserInteractionEnabled(true);
}

void RoomViewController::launcherViewDidEndEditing(TiloView *view)
{
    m_editing = false;
    view->btnEndEdit()->setUserInteractionEnabled(false);
}

void RoomViewController::launcherViewDidReorderItems(TiloView *, const QList<int> &order)
{
    QList<KivoDevicePtr> *list = &SharedState::shared().roomList;
    if (isGroupMode()) {
        const KivoGroupPtr g = group();
        list = g ? &g->deviceArray : nullptr;
    }
    // The order names the list as the tiles were built; a list that changed since is redrawn as it is.
    if (list && !TiloViewDelegate::reorder(*list, order))
        refreshView(*list);
}

void RoomViewController::backToPreviousView()
{
    SettingsStore::settings().setValue(SettingsKeys::FromGroup, false);
    if (navigationController())
        navigationController()->pop(true);
}

void RoomViewController::editGroup()
{
    auto &settings = SettingsStore::settings();
    settings.setValue(SettingsKeys::AddGroup, false);
    settings.setValue(SettingsKeys::GroupTitle, title());
    // "GroupIndex": the group's place in groupList now.
    if (const int index = m_groupNumber ? SharedState::shared().groupIndexOf(*m_groupNumber) : -1; index >= 0)
        settings.setValue(SettingsKeys::GroupIndex, index);
    performSegue(QStringLiteral("GroupEditSegue"));
}
