#include "rooms/RoomTiles.h"

#include "model/RoomParameters.h"
#include "ui/ImageButton.h"
#include "ui/ImageView.h"
#include "ui/TileFace.h"

#include <QSet>

#include <utility>

namespace {

using RoomParameters::Off;
using RoomParameters::On;

// A room that has not reported yet shows neither state.
std::optional<bool> shownState(const KivoDevice &room)
{
    if (room.state == On || room.state == Off)
        return room.state == On;
    return std::nullopt;
}

// A room tile shows its picture, and its temperature and mode while on.
ui::TileFace::Look lookOf(const KivoDevice &room)
{
    return {.picture = room.pic, .pictureUrl = room.image_url, .on = shownState(room), .temperature = room.curTemp,
            .modeImage = RoomTiles::imageForMode(room.curMode)};
}

QWidget *makeFaultView()
{
    auto *faultView = new ui::ImageView(QStringLiteral("room_icon_fault"));
    faultView->resize(25, 25);
    return faultView;
}

} // namespace

QString RoomTiles::imageForMode(int mode)
{
    switch (mode) {
    case 1: return QStringLiteral("room_mode_zl");
    case 2: return QStringLiteral("room_mode_cs");
    case 3: return QStringLiteral("room_mode_sf");
    case 4: return QStringLiteral("room_mode_zr");
    case 5: return QStringLiteral("room_mode_zd");
    default: return {};
    }
}

TiloItem *RoomTiles::make(const KivoDevice &room, int index) const
{
    auto *face = new ui::TileFace;
    face->showLook(lookOf(room));
    const Status status = statusOf(room);
    return new TiloItem(room.name, face, index, 0, TiloItem::MakeCloseButton(&ui::TileFace::makeCloseButton),
                        status.deletable, status.faultMark ? makeFaultView() : nullptr);
}

void RoomTiles::apply(TiloItem &item, ui::TileFace &face, const KivoDevice &room) const
{
    face.showLook(lookOf(room));
    item.setTitle(room.name);
    const Status status = statusOf(room);
    item.setDeletable(status.deletable);
    if (status.faultMark != (item.viewForFault() != nullptr))
        item.setViewForFault(status.faultMark ? makeFaultView() : nullptr);
    // A tile left shrunk by a close whose deletion failed shows again with its room's next redraw.
    item.reopen();
}

void RoomTiles::applyStatus(TiloItem &item, ui::TileFace &face, const KivoDevice &room, const Status &was,
                            const Status &now)
{
    if (now.state != was.state || now.mode != was.mode)
        face.showState(shownState(room), room.curTemp, imageForMode(room.curMode));
    else if (now.temperature != was.temperature)
        face.showTemperature(room.curTemp);
    if (now.deletable != was.deletable || now.faultMark != was.faultMark) {
        item.setDeletable(now.deletable);
        if (now.faultMark != (item.viewForFault() != nullptr))
            item.setViewForFault(now.faultMark ? makeFaultView() : nullptr);
    }
}

QList<int> RoomTiles::pageSizes(int roomCount, int capacity)
{
    QList<int> sizes;
    if (capacity <= 0)
        return sizes;
    // For 20 rooms and a capacity of 9 this gives 9 and 9, and the remainder adds 2; 18 rooms give
    // just 9 and 9. A capacity of 0 has returned above, before the division.
    for (int i = 0; i < roomCount / capacity; ++i)
        sizes << capacity;
    if (roomCount % capacity != 0)
        sizes << roomCount % capacity;
    return sizes;
}

RoomTiles::Shown &RoomTiles::Table::entry(const KivoDevicePtr &room, bool &made)
{
    made = false;
    if (Shown *known = find(*room))
        return *known;
    made = true;
    positions.insert(quint64(quintptr(room.get())), qsizetype(shown.size()));
    shown.push_back({});
    return shown.back();
}

bool RoomTiles::areFor(const QList<KivoDevicePtr> &rooms) const
{
    return std::equal(rooms.cbegin(), rooms.cend(), m_rooms.cbegin(), m_rooms.cend(),
                      [](const KivoDevicePtr &room, const KivoDevice *shown) { return room.get() == shown; });
}

QList<TiloView::Page> RoomTiles::pagesFor(const QList<KivoDevicePtr> &rooms, int capacity, const TiloView &grid)
{
    return pages(rooms, capacity, grid, true);
}

QList<TiloView::Page> RoomTiles::pagesKeeping(const QList<KivoDevicePtr> &rooms, int capacity, const TiloView &grid)
{
    if (onlyAppended(rooms, capacity, grid))
        return appended(rooms);
    return pages(rooms, capacity, grid, false);
}

bool RoomTiles::onlyAppended(const QList<KivoDevicePtr> &rooms, int capacity, const TiloView &grid) const
{
    if (capacity != m_capacity || capacity <= 0 || m_anyClosed || grid.deletedTiles() != m_deletedTiles
        || std::size_t(rooms.size()) <= m_rooms.size())
        return false;
    return std::equal(m_rooms.cbegin(), m_rooms.cend(), rooms.cbegin(),
                      [](const KivoDevice *shown, const KivoDevicePtr &room) { return shown == room.get(); });
}

QList<TiloView::Page> RoomTiles::appended(const QList<KivoDevicePtr> &rooms)
{
    for (qsizetype index = qsizetype(m_rooms.size()); index < rooms.size(); ++index) {
        const KivoDevicePtr &room = rooms.at(index);
        if (m_pages.isEmpty() || m_pages.last().size() >= m_capacity)
            m_pages.append(TiloView::Page());
        const Tile tile = newTile(*room, int(index));
        bool made = false;
        Shown &shown = m_table.entry(room, made);
        if (made) {
            shown.room = room;
            shown.status = statusOf(*room);
        }
        shown.tiles.append(tile);
        m_pages.last() << tile.item;
        m_rooms.push_back(room.get());
    }
    return m_pages;
}

QList<TiloView::Page> RoomTiles::pages(const QList<KivoDevicePtr> &rooms, int capacity, const TiloView &grid,
                                       bool redraw)
{
    const QSet<const TiloItem *> held = grid.heldTiles();
    Table kept;
    kept.positions.clear(std::size_t(rooms.size()));
    kept.shown.reserve(std::size_t(rooms.size()));
    QList<TiloView::Page> pages;
    int index = 0;
    for (int size : pageSizes(int(rooms.size()), capacity)) {
        pages.append(TiloView::Page());
        for (int end = index + size; index < end; ++index)
            pages.last() << tileFor(rooms.at(index), index, held, kept, redraw);
    }
    // Tiles of rooms no longer shown are left out; the grid lets them go.
    m_table = std::move(kept);
    m_rooms.clear();
    for (const KivoDevicePtr &room : rooms)
        m_rooms.push_back(room.get());
    m_pages = pages;
    m_capacity = capacity;
    m_grid = &grid;
    m_deletedTiles = grid.deletedTiles();
    m_anyClosed = false;
    return pages;
}

TiloItem *RoomTiles::tileFor(const KivoDevicePtr &room, int index, const QSet<const TiloItem *> &held, Table &kept,
                             bool redraw)
{
    Shown *known = m_table.find(*room);
    if (known && (known->room.owner_before(room) || room.owner_before(known->room)))
        known = nullptr;
    bool made = false;
    Shown &shown = kept.entry(room, made);
    if (made) {
        shown.room = room;
        shown.status = known && !redraw ? known->status : statusOf(*room);
    }
    // A tile the grid let go (a deleted entry) is never handed again.
    Tile tile;
    while (!tile.item && known && !known->tiles.isEmpty()) {
        const Tile candidate = known->tiles.front();
        known->tiles.remove(0);
        if (candidate.guard && held.contains(candidate.guard))
            tile = candidate;
    }
    if (tile.item) {
        tile.item->setItemIndex(index);
        if (redraw || known->closed)
            apply(*tile.item, *tile.face, *room);
    } else {
        tile = newTile(*room, index);
    }
    shown.tiles.append(tile);
    return tile.item;
}

RoomTiles::Tile RoomTiles::newTile(const KivoDevice &room, int index) const
{
    TiloItem *item = make(room, index);
    return {item, static_cast<ui::TileFace *>(item->viewForItem()), item};
}

void RoomTiles::update(const KivoDevice &room)
{
    Shown *shown = m_table.find(room);
    if (!shown)
        return;
    for (const Tile &tile : std::as_const(shown->tiles))
        if (TiloItem *item = live(tile))
            apply(*item, *tile.face, room);
    shown->status = statusOf(room);
    shown->resolution = room.resolvedFrom;
    shown->closed = false;
}

void RoomTiles::updateStatus(const KivoDevice &room)
{
    Shown *shown = m_table.find(room);
    if (!shown)
        return;
    // A closed tile, or a record resolved again since: the whole tile.
    if (shown->closed || !(shown->resolution == room.resolvedFrom)) {
        update(room);
        return;
    }
    const Status status = statusOf(room);
    if (status == shown->status)
        return;
    for (const Tile &tile : std::as_const(shown->tiles))
        if (TiloItem *item = live(tile))
            applyStatus(*item, *tile.face, room, shown->status, status);
    shown->status = status;
}

void RoomTiles::noteClosed(const TiloItem *tile)
{
    // A tap on a close button: the tiles are looked through once.
    for (Shown &shown : m_table.shown)
        for (const Tile &t : std::as_const(shown.tiles))
            if (t.guard == tile) {
                shown.closed = true;
                m_anyClosed = true;
            }
}
