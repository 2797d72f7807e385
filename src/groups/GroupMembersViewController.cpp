/*
 * Shows the members of one group as a grid and turns a closed tile into a request to leave that
 * group. The group's number is kept rather than its record; group() looks the record up on each
 * call, and the member list, the title and the removal of a room go through it. A deletion runs
 * from deleteTile through GroupList::leaveGroup to leftGroup, at once or when the reply is
 * answered. Without a number the grid is empty and the title blank.
 */
#include "groups/GroupMembersViewController.h"

#include "groups/GroupEditViewController.h"
#include "model/SharedState.h"
#include "services/GroupList.h"
#include "services/Settings.h"
#include "services/SettingsKeys.h"
#include "shell/CustomTabBar.h"
#include "ui/Appearance.h"
#include "ui/BarButton.h"
#include "ui/NavigationController.h"
#include "ui/Storyboard.h"
#include "ui/Widgets.h"

#include <QPointer>

GroupMembersViewController::GroupMembersViewController(LinkEngine &engine, QObject *parent)
    : RoomGridViewController(engine, true, parent)
{
}

void GroupMembersViewController::registerScreens(ui::Storyboard &board, LinkEngine &engine)
{
    board.registerScreen(QStringLiteral("GroupMembersViewController"),
                         [&engine] { return new GroupMembersViewController(engine); });
    // The editor opened here also serves for adding a group; the stored AddGroup flag tells the
    // two uses apart, see editGroup.
    board.registerSegue(QStringLiteral("GroupEditSegue"), QStringLiteral("GroupEditViewController"),
                        ui::Storyboard::Push);
    RoomGridViewController::registerSegues(board);
}

KivoGroupPtr GroupMembersViewController::group() const
{
    return m_groupNumber ? SharedState::shared().groupNumbered(*m_groupNumber) : nullptr;
}

QList<KivoDevicePtr> GroupMembersViewController::shownRooms() const
{
    const KivoGroupPtr g = group();
    return g ? g->deviceArray : QList<KivoDevicePtr>();
}

QList<KivoDevicePtr> *GroupMembersViewController::orderedList()
{
    // The result points into the group record itself, so reordering through it changes the group's
    // members. Fetch it anew instead of keeping it: a rebuilt groupList holds other records.
    const KivoGroupPtr g = group();
    return g ? &g->deviceArray : nullptr;
}

void GroupMembersViewController::viewDidLoad()
{
    navigationItem().setLeftView(ui::BarButton::back(this, [this] { backToPreviousView(); }));
    navigationItem().setRightView(ui::Widgets::titleButton(
        nullptr, QStringLiteral("editButton"), QStringLiteral("编辑"), {0, 0, 50, 44}, ui::Appearance::systemFont(15),
        ui::Appearance::kWhite, [this] { editGroup(); },
        {.background = QStringLiteral("nav_btn_normal"), .highlighted = QStringLiteral("nav_btn_selected")}));
}

void GroupMembersViewController::viewWillAppear(bool animated)
{
    RoomGridViewController::viewWillAppear(animated);
    CustomTabBar::hideTabBarFor(this);
    const KivoGroupPtr g = group();
    // Set on each appearance, so a name changed while another screen was on top shows on return.
    setTitle(g ? g->name : QString());
}

void GroupMembersViewController::roomReported(const KivoDevice &room)
{
    // A member's tile shows its report; a change of members redraws the grid.
    m_tiles.updateStatus(room);
    scheduleListRefresh();
}

void GroupMembersViewController::deleteTile(TiloItem *item)
{
    const KivoGroupPtr g = group();
    if (!g)
        return;
    const int index = item->itemIndex();
    // The tile's place doubles as the place in deviceArray, which may have shrunk since the tiles
    // were drawn: with 3 members, index 3 is refused.
    if (index < 0 || index >= g->deviceArray.size())
        return;
    const KivoDevicePtr room = g->deviceArray.at(index);
    const LinkReplyPtr reply = GroupList::leaveGroup(m_engine, room, g->groupID);
    if (!reply) {
        // No slot holds the number: nothing for the controller to do.
        leftGroup(room, item);
        m_wait.succeed();
        return;
    }
    // The room leaves the grid when its controller has freed the slot, also after the guard.
    reply->onFinished(this, [this, room, tile = QPointer<TiloItem>(item)](const LinkReply &answer) {
        // A reply that ends unanswered leaves the room and its tile in place.
        if (answer.isAnswered())
            leftGroup(room, tile);
    });
    m_wait.begin(reply);
}

void GroupMembersViewController::leftGroup(const KivoDevicePtr &room, TiloItem *item)
{
    // The tile may have been destroyed while the answer was awaited; the QPointer then yields null
    // and only the list is updated.
    if (item && item->delegate())
        item->delegate()->didDeleteItem(item);
    // Looked up again because groupList may have been rebuilt during the wait. removeOne takes out
    // the first match and does nothing if the room is already gone.
    if (const KivoGroupPtr g = group()) {
        g->deviceArray.removeOne(room);
        refreshView(g->deviceArray);
    }
}

void GroupMembersViewController::prepareForSegue(ui::Segue &segue)
{
    RoomGridViewController::prepareForSegue(segue);
    // The group editor edits the group whose members this grid shows.
    if (auto *editor = qobject_cast<GroupEditViewController *>(segue.destination); editor && m_groupNumber)
        editor->setGroupNumber(*m_groupNumber);
}

void GroupMembersViewController::backToPreviousView()
{
    // Stored before the pop, so the screen that appears next already finds the new value.
    Settings::saveBool(false, SettingsKeys::FromGroup);
    if (navigationController())
        navigationController()->pop(true);
}

void GroupMembersViewController::editGroup()
{
    // False here, where GroupViewController::addGroup stores true for the same editor. The
    // settings are written before the segue starts, so the editor can read them as it loads.
    Settings::saveBool(false, SettingsKeys::AddGroup);
    Settings::saveObject(title(), SettingsKeys::GroupTitle);
    // "GroupIndex": the group's place in groupList now.
    if (const int index = m_groupNumber ? SharedState::shared().groupIndexOf(*m_groupNumber) : -1; index >= 0)
        Settings::saveObject(index, SettingsKeys::GroupIndex);
    performSegue(QStringLiteral("GroupEditSegue"));
}
