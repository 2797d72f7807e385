/*
 * Shows a list of rooms as side-by-side pages and keeps the title, the stored room index and the
 * status reports in step with the page in view. The caller passes the rooms with setRooms before
 * the view loads, because viewDidLoad builds the pages from that list once. Pages are made in list
 * order, so a page index is also an index into m_rooms; the title, the editor's room and the saved
 * index all rely on this.
 */
#include "rooms/RoomScrollViewController.h"

#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "rooms/RoomDetailViewController.h"
#include "rooms/RoomEditViewController.h"
#include "services/Settings.h"
#include "services/SettingsKeys.h"
#include "shell/CustomTabBar.h"
#include "ui/Appearance.h"
#include "ui/BarButton.h"
#include "ui/NavigationController.h"
#include "ui/Storyboard.h"

#include <algorithm>

RoomScrollViewController::RoomScrollViewController(LinkEngine &engine, QObject *parent)
    : ui::PagedContainer(parent)
    , m_engine(engine)
{
}

void RoomScrollViewController::registerScreens(ui::Storyboard &board, LinkEngine &engine)
{
    // Both factories capture the engine by reference, so it must outlive the storyboard's use of
    // them.
    board.registerScreen(QStringLiteral("RoomDetailViewController"),
                         [&engine] { return new RoomDetailViewController(engine); });
    board.registerScreen(QStringLiteral("RoomScrollViewController"),
                         [&engine] { return new RoomScrollViewController(engine); });
    board.registerSegue(QStringLiteral("RoomEditSegue"), QStringLiteral("RoomEditViewController"),
                        ui::Storyboard::Push);
}

void RoomScrollViewController::setRooms(const QList<KivoDevicePtr> &rooms, const KivoDevicePtr &opened)
{
    m_rooms = rooms;
    // indexOf gives -1 for a room that is not in the list, and max turns that into 0, the first
    // page. With three rooms, opening the last one gives 2.
    m_opened = std::max(0, int(rooms.indexOf(opened)));
}

QList<RoomDetailViewController *> RoomScrollViewController::viewControllerArray() const
{
    QList<RoomDetailViewController *> pages;
    // The static_cast holds because viewDidLoad passes only RoomDetailViewController pages to
    // setPages.
    for (ui::ViewController *page : this->pages())
        pages << static_cast<RoomDetailViewController *>(page);
    return pages;
}

RoomDetailViewController *RoomScrollViewController::currentRoomDetailVC() const
{
    return static_cast<RoomDetailViewController *>(currentPage());
}

QRect RoomScrollViewController::pagingFrame()
{
    return RoomDetailViewController::pageFrame();
}

void RoomScrollViewController::viewDidLoad()
{
    ui::PagedContainer::viewDidLoad();
    ui::NavigationItem &item = navigationItem();
    item.setLeftView(ui::BarButton::back(this, [this] { backToPreviousView(); }));
    auto *edit = ui::BarButton::barItemWithTitle(QStringLiteral("编辑"), QStringLiteral("nav_btn"), {0, 0, 50, 44},
                                                 this, [this] { editRoom(); });
    edit->setObjectName(QStringLiteral("btn_edit"));
    edit->setTitleFont(ui::Appearance::systemFont(15));
    item.setRightView(edit);

    // One page per room; a page's controls are made when it first comes near.
    QList<ui::ViewController *> pages;
    for (const KivoDevicePtr &room : std::as_const(m_rooms)) {
        auto *page = new RoomDetailViewController(m_engine);
        // Each page gets its room before setPages hands it to the container, which may then show
        // it.
        page->setRoom(room);
        pages << page;
    }
    setPages(pages, m_opened);

    // Status reports keep reaching the shown page while another screen covers the pager.
    NotificationCenter::defaultCenter().observe(this, Notification::k70Command,
                                                [this](const QVariantMap &info) { didParsed70Command(info); });
}

void RoomScrollViewController::viewWillAppear(bool animated)
{
    ui::PagedContainer::viewWillAppear(animated);
    CustomTabBar::hideTabBarFor(this);
    // Reads the name again on each appearance, so a room renamed while the pager was covered shows
    // its new name.
    setTitle(roomTitle(currentIndex()));
}

void RoomScrollViewController::currentPageChanged(int index)
{
    setTitle(roomTitle(index));
    Settings::saveObject(index, QLatin1String(SettingsKeys::RoomIndex));
}

QString RoomScrollViewController::roomTitle(int index) const
{
    // An index outside the list or a null entry gives an empty title.
    return index >= 0 && index < m_rooms.size() && m_rooms.at(index) ? m_rooms.at(index)->name : QString();
}

void RoomScrollViewController::didParsed70Command(const QVariantMap &userInfo)
{
    // Only the page in view receives the device's MAC; without a current page the report is
    // dropped.
    if (RoomDetailViewController *page = currentRoomDetailVC())
        page->didParsed70Command(userInfo.value(Notification::kDeviceMAC).toString());
}

void RoomScrollViewController::prepareForSegue(ui::Segue &segue)
{
    // The editor edits the room shown.
    const int index = currentIndex();
    // Other destinations fail the cast and are left alone. An index outside the list hands the
    // editor a null room.
    if (auto *editor = qobject_cast<RoomEditViewController *>(segue.destination))
        editor->setRoom(index >= 0 && index < m_rooms.size() ? m_rooms.at(index) : nullptr);
}

void RoomScrollViewController::editRoom()
{
    Settings::saveObject(roomTitle(currentIndex()), SettingsKeys::RoomTitle);
    performSegue(QStringLiteral("RoomEditSegue"));
}

void RoomScrollViewController::backToPreviousView()
{
    // Stops observing before the pop, so no report is forwarded while the pager is being removed.
    NotificationCenter::defaultCenter().removeObserver(this);
    if (ui::NavigationController *navigation = navigationController())
        navigation->pop(true);
}
