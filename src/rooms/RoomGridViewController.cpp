#include "rooms/RoomGridViewController.h"

#include "link/LinkAnswers.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "rooms/RoomScrollViewController.h"
#include "services/Settings.h"
#include "services/SettingsKeys.h"
#include "ui/Storyboard.h"

namespace {

// Observed only while the screen is shown.
const QStringList kShownNotifications{Notification::k70Command, Notification::kDeleteFaultDevice,
                                      Notification::kRoomRecordsChanged};

} // namespace

RoomGridViewController::RoomGridViewController(LinkEngine &engine, bool allTilesDeletable, QObject *parent)
    : ui::ViewController(parent), m_engine(engine), m_tiles(allTilesDeletable), m_wait(this),
      m_refresh([this] { refreshView(shownRooms()); }), m_listRefresh([this] { showRooms(shownRooms()); })
{
}

RoomGridViewController::~RoomGridViewController() = default;

void RoomGridViewController::registerSegues(ui::Storyboard &board)
{
    board.registerSegue(QStringLiteral("RoomScrollSegue"), QStringLiteral("RoomScrollViewController"),
                        ui::Storyboard::Push);
}

void RoomGridViewController::loadView()
{
    // The grid's layout (and the switch-all buttons' place) counts from the
    // bottom of the navigation bar.
    auto *root = new QWidget;
    m_launcherView = TiloView::belowNavigationBar(root);
    m_launcherView->setDelegate(this);
    setView(root);
}

void RoomGridViewController::viewWillAppear(bool)
{
    auto &center = NotificationCenter::defaultCenter();
    center.observe<LinkAnswers::RoomStatusView>(this, Notification::k70Command,
                                                [this](const LinkAnswers::RoomStatusView *status) {
                                                    didParsed70Command(status ? status->room.get() : nullptr);
                                                });
    center.observe(this, Notification::kDeleteFaultDevice,
                   [this](const QVariantMap &info) { shouldDeleteFaultDevice(info); });
    center.observe(this, Notification::kRoomRecordsChanged, [this](const QVariantMap &) { scheduleRefresh(); });
    refreshView(shownRooms());
}

void RoomGridViewController::viewDidDisappear(bool)
{
    m_launcherView->endEditing();
    auto &center = NotificationCenter::defaultCenter();
    for (const QString &name : kShownNotifications)
        center.removeObserver(this, name);
}

void RoomGridViewController::refreshView(const QList<KivoDevicePtr> &rooms)
{
    loadViewIfNeeded();
    m_launcherView->setPages(m_tiles.pagesFor(rooms, TiloView::capacity(), *m_launcherView));
    tilesShown();
}

void RoomGridViewController::showRooms(const QList<KivoDevicePtr> &rooms)
{
    loadViewIfNeeded();
    if (!m_tiles.areFor(rooms))
        m_launcherView->setPages(m_tiles.pagesKeeping(rooms, TiloView::capacity(), *m_launcherView));
    tilesShown();
}

bool RoomGridViewController::isOwnTile(const TiloItem *item) const
{
    return m_launcherView->heldTiles().contains(item);
}

void RoomGridViewController::didParsed70Command(const KivoDevice *room)
{
    // The user is rearranging the tiles.
    if (m_editing)
        return;
    // A report that names no room asks for the whole grid (the demo login does so).
    if (room)
        roomReported(*room);
    else
        scheduleRefresh();
}

void RoomGridViewController::shouldDeleteFaultDevice(const QVariantMap &userInfo)
{
    TiloItem *item = TiloItem::fromUserInfo(userInfo);
    if (!item || !isOwnTile(item))
        return;
    // Shrunk to nothing: whatever ends the deletion, the tile is drawn whole again.
    m_tiles.noteClosed(item);
    deleteTile(item);
}

void RoomGridViewController::launcherViewItemSelected(TiloItem *item)
{
    const QList<KivoDevicePtr> rooms = shownRooms();
    const int index = item->itemIndex();
    if (index < 0 || index >= rooms.size())
        return;
    m_openedRoom = rooms.at(index);
    Settings::saveObject(index, SettingsKeys::RoomIndex);
    performSegue(QStringLiteral("RoomScrollSegue"));
}

void RoomGridViewController::prepareForSegue(ui::Segue &segue)
{
    // The pager pages through the rooms this grid shows, from the one tapped.
    if (auto *pager = qobject_cast<RoomScrollViewController *>(segue.destination)) {
        const QList<KivoDevicePtr> rooms = shownRooms();
        pager->setTargets(RoomScrollViewController::roomTargets(m_engine, rooms), int(rooms.indexOf(m_openedRoom)));
    }
}

void RoomGridViewController::launcherViewDidBeginEditing(TiloView *view)
{
    m_editing = true;
    view->btnEndEdit()->setUserInteractionEnabled(true);
}

void RoomGridViewController::launcherViewDidEndEditing(TiloView *view)
{
    m_editing = false;
    view->btnEndEdit()->setUserInteractionEnabled(false);
}

void RoomGridViewController::launcherViewDidReorderItems(TiloView *, const QList<int> &order)
{
    // The order names the list as the tiles were built; a list that changed since is redrawn as it is.
    QList<KivoDevicePtr> *list = orderedList();
    if (list && !TiloViewDelegate::reorder(*list, order))
        refreshView(*list);
}
