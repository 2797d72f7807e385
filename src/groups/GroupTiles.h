#pragma once

#include "model/KivoGroup.h"
#include "ui/TiloView.h"

#include <QHash>
#include <QList>
#include <QPointer>

#include <optional>

// The tiles of the group grid, one per group number. A tile is made once for
// its number and kept while a group of that number is shown: a redraw hands
// the grid the same tiles, each brought up to date in place (groupList is
// rebuilt with new records, so the number is what a tile stands for). A tile
// shows the group's picture, its on/off state and, while on, the members'
// common set temperature and mode; it can always be closed.
class GroupTiles
{
public:
    // The pages of the groups for the grid, reusing the tiles the grid still holds.
    QList<TiloView::Page> pagesFor(const QList<KivoGroupPtr> &groups, int capacity, const TiloView &grid);
    // The number of the group a tile of these shows, whatever its place in the grid.
    std::optional<int> numberOf(const TiloItem *tile) const;

private:
    TiloItem *make(const KivoGroup &group, int index) const;
    static void apply(TiloItem &tile, const KivoGroup &group);

    QHash<int, QPointer<TiloItem>> m_tiles;
    QHash<const TiloItem *, int> m_numbers;
};
