/*
 * Pages sideways through one RoomDetailViewController per group and keeps the title and the stored
 * group settings in step with the page on view. setGroups has to run before viewDidLoad, which
 * builds the pages from m_groups; a page and its entry in m_groups share one index, and that is
 * how a page leads back to a group number. Records are looked up by that number when needed, since
 * a group can vanish while the pager is open.
 */
#include "groups/GroupScrollViewController.h"

#include "model/SharedState.h"
#include "rooms/RoomDetailViewController.h"
#include "rooms/RoomViewController.h"
#include "services/Settings.h"
#include "services/SettingsKeys.h"
#include "shell/CustomTabBar.h"
#include "ui/Appearance.h"
#include "ui/BarButton.h"
#include "ui/NavigationController.h"
#include "ui/Storyboard.h"

namespace {

// A group exists while a room holds its number.
bool exists(int number)
{
    // Both tests are needed: a record can remain with an empty deviceArray after its last member
    // was taken out in the member grid.
    const KivoGroupPtr group = SharedState::shared().groupNumbered(number);
    return group && !group->deviceArray.isEmpty();
}

} // namespace

GroupScrollViewController::GroupScrollViewController(LinkEngine &engine, QObject *parent)
    : ui::PagedContainer(parent), m_engine(engine)
{
}

void GroupScrollViewController::registerScreens(ui::Storyboard &board, LinkEngine &engine)
{
    // The factory captures the engine by reference and each pager keeps that reference, so the
    // engine must outlive both.
    board.registerScreen(QStringLiteral("GroupScrollViewController"),
                         [&engine] { return new GroupScrollViewController(engine); });
}

void GroupScrollViewController::setGroups(const QList<KivoGroupPtr> &groups, int opened)
{
    m_groups.clear();
    m_opened = 0;
    for (const KivoGroupPtr &group : groups) {
        // The size before the append is the index this entry is about to get: for groups 3, 7, 9
        // with 7 opened, one entry is stored when 7 comes up, so m_opened becomes 1. A number that
        // isn't in the list leaves the first page opened.
        if (group->groupID == opened)
            m_opened = int(m_groups.size());
        m_groups.append({group->groupID, group->groupName});
    }
}

QList<RoomDetailViewController *> GroupScrollViewController::viewControllerArray() const
{
    QList<RoomDetailViewController *> list;
    // This unchecked cast, like the one in currentRoomDetailVC, relies on viewDidLoad handing
    // setPages nothing but RoomDetailViewController objects.
    for (ui::ViewController *page : pages())
        list << static_cast<RoomDetailViewController *>(page);
    return list;
}

RoomDetailViewController *GroupScrollViewController::currentRoomDetailVC() const
{
    return static_cast<RoomDetailViewController *>(currentPage());
}

int GroupScrollViewController::currentGroupNumber() const
{
    const int index = currentIndex();
    return index >= 0 && index < m_groups.size() ? m_groups.at(index).number : 0;
}

QRect GroupScrollViewController::pagingFrame()
{
    return RoomDetailViewController::pageFrame();
}

void GroupScrollViewController::viewDidLoad()
{
    ui::PagedContainer::viewDidLoad();
    ui::NavigationItem &item = navigationItem();
    item.setLeftView(ui::BarButton::back(this, [this] { backToPreviousView(); }));
    auto *scan = ui::BarButton::barItemWithTitle(QStringLiteral("查看"), QStringLiteral("nav_btn"), {0, 0, 50, 44},
                                                 this, [this] { scanRoom(); });
    scan->setObjectName(QStringLiteral("btn_scan"));
    scan->setTitleFont(ui::Appearance::systemFont(15));
    item.setRightView(scan);

    // One page per group; a page's controls are made when it first comes near.
    QList<ui::ViewController *> list;
    for (const Shown &group : std::as_const(m_groups)) {
        auto *page = new RoomDetailViewController(m_engine);
        // The number goes in before setPages, so a page knows its group before the container can
        // show it.
        page->setGroupNumber(group.number);
        list << page;
    }
    setPages(list, m_opened);
}

void GroupScrollViewController::viewWillAppear(bool animated)
{
    ui::PagedContainer::viewWillAppear(animated);
    CustomTabBar::hideTabBarFor(this);
    // The pages drive their group with group commands while they are shown.
    Settings::saveBool(true, SettingsKeys::GroupControl);
    // Repeated on each appearance, because a group can be renamed without any change of page.
    showTitle(currentIndex());
}

void GroupScrollViewController::viewDidAppear(bool)
{
    // Back from the member grid with no member left, say.
    if (!exists(currentGroupNumber()))
        if (ui::NavigationController *navigation = navigationController())
            navigation->popToRoot(true);
}

void GroupScrollViewController::viewWillDisappear(bool)
{
    Settings::saveBool(false, SettingsKeys::GroupControl);
}

void GroupScrollViewController::currentPageChanged(int index)
{
    showTitle(index);
    // The page index won't do here, as groupList can change after the pages are made: with pages
    // for 3, 7, 9 and group 3 deleted, group 7 is still page 1 but now has position 0. A group no
    // longer listed leaves the stored value as it was.
    if (const int position = SharedState::shared().groupIndexOf(currentGroupNumber()); position >= 0)
        Settings::saveObject(position, SettingsKeys::GroupIndex);
}

void GroupScrollViewController::showTitle(int index)
{
    if (index < 0 || index >= m_groups.size())
        return;
    const KivoGroupPtr group = SharedState::shared().groupNumbered(m_groups.at(index).number);
    // The current name wins; the one saved by setGroups serves once the record is gone.
    setTitle(group ? group->groupName : m_groups.at(index).name);
}

void GroupScrollViewController::scanRoom()
{
    Settings::saveObject(title(), SettingsKeys::GroupTitle);
    // Stays set until the member grid's backToPreviousView clears it.
    Settings::saveBool(true, SettingsKeys::FromGroup);
    performSegue(QStringLiteral("ScanRoomSegue"));
}

void GroupScrollViewController::prepareForSegue(ui::Segue &segue)
{
    if (auto *members = qobject_cast<RoomViewController *>(segue.destination))
        members->setGroupNumber(currentGroupNumber());
}

void GroupScrollViewController::backToPreviousView()
{
    if (ui::NavigationController *navigation = navigationController())
        navigation->pop(true);
}
