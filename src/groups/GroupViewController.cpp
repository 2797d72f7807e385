#include "groups/GroupViewController.h"

#include "groups/GroupMembersViewController.h"
#include "groups/GroupTarget.h"
#include "link/LinkEngine.h"
#include "model/RoomParameters.h"
#include "model/SharedState.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "rooms/RoomScrollViewController.h"
#include "services/GroupList.h"
#include "services/PictureFiles.h"
#include "services/Settings.h"
#include "services/SettingsKeys.h"
#include "services/WebLists.h"
#include "services/WebService.h"
#include "shell/CustomTabBar.h"
#include "ui/AnswerWait.h"
#include "ui/BarButton.h"
#include "ui/StatusOverlay.h"
#include "ui/Storyboard.h"
#include "ui/Widgets.h"

namespace {

const QString kFailed = QStringLiteral("操作失败");

// The group's record on the web service goes; then, whatever the answer,
// the group records are fetched again: the list the service holds after the
// deletion, never one from before it.
void deleteWebServeGroup(int groupNumber)
{
    WebService::post(QStringLiteral("Delete_Group?"),
                     {{QStringLiteral("session_id"), Settings::getSessionID()},
                      {QStringLiteral("device_id"), QString::number(groupNumber)}},
                     nullptr, [](const WebAnswer &) { WebLists::getAllGroupInformation(); });
}

} // namespace

GroupViewController::GroupViewController(LinkEngine &engine, QObject *parent)
    : ui::ViewController(parent), m_engine(engine), m_refresh([this] { refreshGroupList(); })
{
    setTitle(QStringLiteral("分组"));
}

GroupViewController::~GroupViewController() = default;

void GroupViewController::registerScreens(ui::Storyboard &board, LinkEngine &engine)
{
    board.registerScreen(QStringLiteral("GroupViewController"), [&engine] { return new GroupViewController(engine); });
    board.registerSegue(QStringLiteral("AddGroupSegue"), QStringLiteral("GroupEditViewController"),
                        ui::Storyboard::Push);
    board.registerSegue(QStringLiteral("GroupScrollSegue"), QStringLiteral("GroupScrollViewController"),
                        ui::Storyboard::Push);
    // The group pager: the pager of control pages with a page per group. Its
    // "查看" opens the shown group's members.
    board.registerScreen(QStringLiteral("GroupScrollViewController"), [] { return new RoomScrollViewController; });
    board.registerSegue(QStringLiteral("ScanRoomSegue"), QStringLiteral("GroupMembersViewController"),
                        ui::Storyboard::Push);
    GroupMembersViewController::registerScreens(board, engine);
}

// ---- Lifecycle --------------------------------------------------------------------------------

void GroupViewController::loadView()
{
    // The grid's layout (and the switch-all buttons' place) counts from the
    // bottom of the navigation bar.
    auto *root = new QWidget;
    m_launcherView = TiloView::belowNavigationBar(root);
    m_launcherView->setDelegate(this);
    setView(root);
}

void GroupViewController::viewDidLoad()
{
    // Needs the grid that loadView created; both callbacks go through switchAll.
    m_switchAll = ui::SwitchAllButtons::make(m_launcherView, [this] { openAllGroup(); }, [this] { closeAllGroup(); });
    auto *add = ui::BarButton::barItemWithTitle(QStringLiteral("添加分组"), QStringLiteral("nav_longBtn"),
                                                {0, 0, 70, 44}, this, [this] { addGroup(); });
    add->setObjectName(QStringLiteral("addGroupBtn"));
    navigationItem().setRightView(add);
    navigationItem().setHidesBackButton(true);
    // Observed from loading on, not just while the tab is shown. Tiles of other grids may arrive
    // here too; groupOf sorts them out by finding no number for them.
    NotificationCenter::defaultCenter().observe(this, Notification::kDeleteGroup,
                                                [this](const QVariantMap &info) { shouldDeleteGroup(info); });
}

void GroupViewController::viewWillAppear(bool)
{
    CustomTabBar::showTabBarFor(this);
    refreshGroupList();
    // Status answers change the groups while the tab is shown.
    auto &center = NotificationCenter::defaultCenter();
    for (const QString &name : {Notification::k55Command, Notification::k70Command})
        center.observe(this, name, [this](const QVariantMap &) {
            // A redraw during editing would put the tiles back into groupList's order under the
            // user's finger, so the request is dropped, not postponed.
            if (!m_launcherView->editing())
                m_refresh.request();
        });
}

void GroupViewController::viewWillDisappear(bool)
{
    // If the grid stayed in editing mode, the check in viewWillAppear would go on dropping status
    // redraws when the tab is shown again.
    m_launcherView->endEditing();
    auto &center = NotificationCenter::defaultCenter();
    center.removeObserver(this, Notification::k55Command);
    center.removeObserver(this, Notification::k70Command);
}

// ---- Tiles ------------------------------------------------------------------------------------

void GroupViewController::refreshGroupList()
{
    GroupList::getGroupFromRooms();
    refreshView(SharedState::shared().groupList);
}

void GroupViewController::refreshView(const QList<KivoGroupPtr> &groups)
{
    // This method is public and may run before the screen was ever shown, while m_launcherView is
    // still null; loading the view creates it.
    loadViewIfNeeded();
    m_switchAll.setVisible(!groups.isEmpty());
    // pagesFor is given the grid as it is before setPages, because it reuses only the tiles the
    // grid still holds.
    m_launcherView->setPages(m_tiles.pagesFor(groups, TiloView::capacity(), *m_launcherView));
}

// ---- Switching every group --------------------------------------------------------------------

void GroupViewController::openAllGroup() { switchAll(true); }

void GroupViewController::closeAllGroup() { switchAll(false); }

void GroupViewController::switchAll(bool on)
{
    const int state = on ? RoomParameters::On : RoomParameters::Off;
    const QList<KivoGroupPtr> groups = SharedState::shared().groupList;
    for (const KivoGroupPtr &group : groups)
        group->state = state;
    refreshView(groups);
    // Not awaited: the tiles show the new state at once.
    for (const KivoGroupPtr &group : groups)
        m_engine.send77CommandFrame(RoomParameters::OnOff, state, group->groupID);
}

// ---- Adding and deleting ----------------------------------------------------------------------

void GroupViewController::addGroup()
{
    Settings::saveObject(QStringLiteral("添加分组"), SettingsKeys::GroupTitle);
    Settings::saveBool(true, SettingsKeys::AddGroup);
    performSegue(QStringLiteral("AddGroupSegue"));
}

KivoGroupPtr GroupViewController::groupOf(TiloItem *item)
{
    const std::optional<int> number = m_tiles.numberOf(item);
    if (!number)
        return nullptr; // not a tile of this grid
    const KivoGroupPtr group = SharedState::shared().groupNumbered(*number);
    if (!group) {
        ui::Widgets::showError(kFailed);
        // The grid shows the groups as they are now (a closed tile opens again).
        refreshView(SharedState::shared().groupList);
    }
    return group;
}

void GroupViewController::shouldDeleteGroup(const QVariantMap &userInfo)
{
    TiloItem *item = TiloItem::fromUserInfo(userInfo);
    const KivoGroupPtr group = item ? groupOf(item) : nullptr;
    if (!group)
        return;
    const int number = group->groupID;
    // Frames one after another, none awaited (each room's record frees its
    // slot when its controller has); a member listed twice leaves both slots.
    for (const KivoDevicePtr &member : std::as_const(group->deviceArray))
        GroupList::leaveGroup(m_engine, member, number);
    if (item->delegate())
        item->delegate()->didDeleteItem(item);
    deleteWebServeGroup(number);
    PictureFiles::deleteImageIndex(number + PictureFiles::GroupTilePicture);
    PictureFiles::deleteImageIndex(number + PictureFiles::GroupDetailPicture);
    Settings::removeObjectForKey(SettingsKeys::groupName(number));
    WebLists::forgetWebGroup(number);
    ui::StatusOverlay::shared().showSuccess(ui::AnswerWait::kSuccessText, ui::AnswerWait::kTextShownMs);
    auto &groups = SharedState::shared().groupList;
    groups.removeOne(group);
    refreshView(groups);
}

// ---- Navigation -------------------------------------------------------------------------------

void GroupViewController::launcherViewItemSelected(TiloItem *item)
{
    const KivoGroupPtr group = groupOf(item);
    if (!group)
        return;
    m_openedGroup = group->groupID;
    Settings::saveObject(SharedState::shared().groupIndexOf(m_openedGroup), SettingsKeys::GroupIndex);
    performSegue(QStringLiteral("GroupScrollSegue"));
}

void GroupViewController::prepareForSegue(ui::Segue &segue)
{
    // The pager pages through the groups this grid shows, from the one tapped.
    if (auto *pager = qobject_cast<RoomScrollViewController *>(segue.destination)) {
        QList<std::shared_ptr<UnitTarget>> targets;
        int opened = 0;
        for (const KivoGroupPtr &group : std::as_const(SharedState::shared().groupList)) {
            if (group->groupID == m_openedGroup)
                opened = int(targets.size());
            targets << GroupTarget::make(m_engine, group->groupID, group->name);
        }
        pager->setTargets(targets, opened);
    }
}

void GroupViewController::launcherViewDidBeginEditing(TiloView *view)
{
    // The button that ends editing takes touches only while there is editing to end.
    view->btnEndEdit()->setUserInteractionEnabled(true);
}

void GroupViewController::launcherViewDidEndEditing(TiloView *view)
{
    view->btnEndEdit()->setUserInteractionEnabled(false);
}

void GroupViewController::launcherViewDidReorderItems(TiloView *, const QList<int> &)
{
    // groupList takes the order the tiles show, found by the groups' numbers:
    // the list may have been rebuilt since the tiles were.
    auto &groups = SharedState::shared().groupList;
    // Built aside and assigned at the end, since the lookups still read groupList. With groups 1,
    // 2, 3, 4 in the list and tiles showing 3, 1, 2, the result is 3, 1, 2, 4.
    QList<KivoGroupPtr> shown;
    for (const TiloView::Page &page : m_launcherView->pages())
        for (const TiloItem *tile : page)
            if (const std::optional<int> number = m_tiles.numberOf(tile))
                if (KivoGroupPtr group = SharedState::shared().groupNumbered(*number))
                    shown << group;
    // Groups without a tile follow in their old order, so reordering never drops a group from the
    // list.
    for (const KivoGroupPtr &group : std::as_const(groups))
        if (!shown.contains(group))
            shown << group;
    groups = shown;
}
