#pragma once

#include "model/KivoDevice.h"
#include "ui/TiloView.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>

// The tiles of the room grid, one per room shown (a room listed twice in a
// group has two). A tile is made once for its room and kept while the room
// is shown: a redraw hands the grid the same tiles, each brought up to date
// in place, and a status answer changes only the tiles of its room. A tile
// shows the room's picture, its on/off state, set temperature and mode, and a
// fault mark; it can be closed when the room has a communication fault (or
// always, in a group's member grid).
class RoomTiles
{
public:
    // Every tile deletable (a group's member grid) or only those of rooms with a communication fault.
    explicit RoomTiles(bool allDeletable = false) : m_allDeletable(allDeletable) {}

    // The pages of the rooms for the grid, reusing the tiles the grid still holds.
    QList<TiloView::Page> pagesFor(const QList<KivoDevicePtr> &rooms, int capacity, const TiloView &grid);
    // The room's tiles show its record as it is now.
    void update(const KivoDevice &room);

    static QString imageForMode(int mode); // empty for no picture
    // Tiles per page: full pages of the capacity first, then the rest.
    static QList<int> pageSizes(int roomCount, int capacity);
    static bool hasFault(const KivoDevice &room);

private:
    using Tiles = QHash<const KivoDevice *, QList<QPointer<TiloItem>>>;
    // The room's next tile the grid still holds, brought up to date, or a new one.
    TiloItem *tileFor(const KivoDevice &room, int index, const QSet<const TiloItem *> &held, Tiles &kept);
    TiloItem *make(const KivoDevice &room, int index) const;
    void apply(TiloItem &tile, const KivoDevice &room) const;

    bool m_allDeletable;
    Tiles m_tiles;
};
