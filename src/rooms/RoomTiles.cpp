#include "rooms/RoomTiles.h"

#include "model/RoomParameters.h"
#include "ui/ImageButton.h"
#include "ui/ImageView.h"
#include "ui/TileFace.h"

#include <QSet>

namespace {

using RoomParameters::Off;
using RoomParameters::On;

// A room tile shows its picture, and its temperature and mode while on; a
// room that has not reported yet shows neither state.
ui::TileFace::Look lookOf(const KivoDevice &room)
{
    ui::TileFace::Look look{.picture = room.pic, .pictureUrl = room.image_url, .temperature = room.curTemp,
                            .modeImage = RoomTiles::imageForMode(room.curMode)};
    if (room.state == On || room.state == Off)
        look.on = room.state == On;
    return look;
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

bool RoomTiles::hasFault(const KivoDevice &room)
{
    return room.bug != 0 || room.fault68 != 0 || room.fault69 != 0 || room.fault70 != 0;
}

TiloItem *RoomTiles::make(const KivoDevice &room, int index) const
{
    auto *face = new ui::TileFace;
    face->showLook(lookOf(room));
    const bool deletable = m_allDeletable || room.fault != 0;
    return new TiloItem(room.name, face, index, 0, TiloItem::MakeCloseButton(&ui::TileFace::makeCloseButton), deletable,
                        hasFault(room) ? makeFaultView() : nullptr);
}

void RoomTiles::apply(TiloItem &tile, const KivoDevice &room) const
{
    static_cast<ui::TileFace *>(tile.viewForItem())->showLook(lookOf(room));
    tile.setTitle(room.name);
    tile.setDeletable(m_allDeletable || room.fault != 0);
    if (hasFault(room) != (tile.viewForFault() != nullptr))
        tile.setViewForFault(hasFault(room) ? makeFaultView() : nullptr);
    // A tile left shrunk by a close whose deletion failed shows again with its room's next redraw.
    tile.reopen();
}

QList<int> RoomTiles::pageSizes(int roomCount, int capacity)
{
    QList<int> sizes;
    if (capacity <= 0)
        return sizes;
    for (int i = 0; i < roomCount / capacity; ++i)
        sizes << capacity;
    if (roomCount % capacity != 0)
        sizes << roomCount % capacity;
    return sizes;
}

QList<TiloView::Page> RoomTiles::pagesFor(const QList<KivoDevicePtr> &rooms, int capacity, const TiloView &grid)
{
    const QSet<const TiloItem *> held = grid.heldTiles();
    Tiles kept;
    kept.reserve(rooms.size());
    QList<TiloView::Page> pages;
    int index = 0;
    for (int size : pageSizes(int(rooms.size()), capacity)) {
        pages.append(TiloView::Page());
        for (int end = index + size; index < end; ++index)
            pages.last() << tileFor(*rooms.at(index), index, held, kept);
    }
    // Tiles of rooms no longer shown are left out; the grid lets them go.
    m_tiles = std::move(kept);
    return pages;
}

TiloItem *RoomTiles::tileFor(const KivoDevice &room, int index, const QSet<const TiloItem *> &held, Tiles &kept)
{
    TiloItem *tile = nullptr;
    // A tile the grid let go (a deleted entry) is never handed again.
    auto found = m_tiles.find(&room);
    while (!tile && found != m_tiles.end() && !found->isEmpty()) {
        TiloItem *candidate = found->takeFirst();
        if (candidate && held.contains(candidate))
            tile = candidate;
    }
    if (tile) {
        tile->setItemIndex(index);
        apply(*tile, room);
    } else {
        tile = make(room, index);
    }
    kept[&room].append(tile);
    return tile;
}

void RoomTiles::update(const KivoDevice &room)
{
    const auto it = m_tiles.constFind(&room);
    if (it == m_tiles.constEnd())
        return;
    for (const QPointer<TiloItem> &tile : *it)
        if (tile)
            apply(*tile, room);
}
