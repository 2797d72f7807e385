#include "groups/GroupTiles.h"

#include "model/RoomParameters.h"
#include "rooms/RoomTiles.h"
#include "ui/ImageButton.h"
#include "ui/TileFace.h"

namespace {

// A group is on when any member is; −1 stands for members that differ (the
// temperature is always one value: see the group list).
ui::TileFace::Look lookOf(const KivoGroup &group)
{
    ui::TileFace::Look look{.picture = group.pic, .pictureUrl = group.image_url,
                            .on = group.state == RoomParameters::On,
                            .modeImage = RoomTiles::imageForMode(group.curMode)};
    if (group.curTemp != -1)
        look.temperature = group.curTemp;
    return look;
}

} // namespace

TiloItem *GroupTiles::make(const KivoGroup &group, int index) const
{
    auto *face = new ui::TileFace;
    face->showLook(lookOf(group));
    return new TiloItem(group.name, face, index, 1, ui::TileFace::makeCloseButton(), true, nullptr);
}

void GroupTiles::apply(TiloItem &tile, const KivoGroup &group)
{
    static_cast<ui::TileFace *>(tile.viewForItem())->showLook(lookOf(group));
    tile.setTitle(group.name);
    // A tile left shrunk by a close that deleted nothing shows again.
    tile.reopen();
}

QList<TiloView::Page> GroupTiles::pagesFor(const QList<KivoGroupPtr> &groups, int capacity, const TiloView &grid)
{
    const QSet<const TiloItem *> held = grid.heldTiles();
    QHash<int, QPointer<TiloItem>> kept;
    m_numbers.clear();
    QList<TiloView::Page> pages;
    int index = 0;
    for (int size : RoomTiles::pageSizes(int(groups.size()), capacity)) {
        pages.append(TiloView::Page());
        for (int end = index + size; index < end; ++index) {
            const KivoGroup &group = *groups.at(index);
            // A tile the grid let go (a deleted group) is never handed again.
            TiloItem *tile = m_tiles.value(group.groupID);
            if (tile && held.contains(tile)) {
                tile->setItemIndex(index);
                apply(*tile, group);
            } else {
                tile = make(group, index);
            }
            kept.insert(group.groupID, tile);
            m_numbers.insert(tile, group.groupID);
            pages.last() << tile;
        }
    }
    // Tiles of groups no longer shown are left out; the grid lets them go.
    m_tiles = std::move(kept);
    return pages;
}

std::optional<int> GroupTiles::numberOf(const TiloItem *tile) const
{
    const auto it = m_numbers.constFind(tile);
    if (it == m_numbers.constEnd() || !m_tiles.value(*it))
        return std::nullopt;
    return *it;
}
