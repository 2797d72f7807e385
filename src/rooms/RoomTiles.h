#pragma once

#include "model/KeyPositions.h"
#include "model/KivoDevice.h"
#include "ui/TiloView.h"

#include <QList>
#include <QPointer>
#include <QSet>
#include <QVarLengthArray>

#include <vector>

namespace ui {
class TileFace;
}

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

    // The pages of the rooms for the grid, reusing the tiles the grid still
    // holds, each brought up to date.
    QList<TiloView::Page> pagesFor(const QList<KivoDevicePtr> &rooms, int capacity, const TiloView &grid);
    // The same for a list whose rooms' tiles are up to date already (every
    // change of a room was shown by update() or updateStatus()): only the
    // rooms new to the list get their tiles made.
    QList<TiloView::Page> pagesKeeping(const QList<KivoDevicePtr> &rooms, int capacity, const TiloView &grid);
    // Whether the tiles were last made for exactly these rooms, in this order.
    bool areFor(const QList<KivoDevicePtr> &rooms) const;

    // The room's tiles show its record as it is now.
    void update(const KivoDevice &room);
    // The same for what a status report can change (the state, set
    // temperature, mode and faults): a comparison, and nothing more when
    // the tiles show that already; the whole tile when the record was
    // resolved again (its name or pictures) since it was drawn.
    void updateStatus(const KivoDevice &room);
    // The tile was closed (shrunk to nothing): it shows again with its
    // room's next update, as with every redraw.
    void noteClosed(const TiloItem *tile);

    static QString imageForMode(int mode); // empty for no picture
    // Tiles per page: full pages of the capacity first, then the rest.
    static QList<int> pageSizes(int roomCount, int capacity);
    static bool hasFault(const KivoDevice &room)
    {
        return room.bug != 0 || room.fault68 != 0 || room.fault69 != 0 || room.fault70 != 0;
    }

private:
    // What a room's tiles show of its status.
    struct Status
    {
        int state = 0;
        int temperature = 0;
        int mode = 0;
        bool deletable = false;
        bool faultMark = false;
        bool operator==(const Status &) const = default;
    };
    struct Tile
    {
        TiloItem *item = nullptr;
        ui::TileFace *face = nullptr; // the tile's own picture view: there while the tile is
        QPointer<TiloItem> guard;     // whether the tile is there, once the grid has deleted one
    };
    // What a status report reads first, first.
    struct Shown
    {
        Status status;
        KivoDevice::Resolution resolution; // what the name and pictures drawn were resolved from
        bool closed = false; // one of the tiles was closed since they were last redrawn
        QVarLengthArray<Tile, 1> tiles;
        std::weak_ptr<KivoDevice> room; // a record made later at the same address is another room
    };
    // The tiles of each room shown, found by the record's address.
    struct Table
    {
        std::vector<Shown> shown;
        KeyPositions positions;
        Shown *find(const KivoDevice &room)
        {
            const qsizetype at = positions.find(quint64(quintptr(&room)));
            return at < 0 ? nullptr : &shown[std::size_t(at)];
        }
        // The room's entry, made when it has none.
        Shown &entry(const KivoDevicePtr &room, bool &made);
    };
    // The tile, or null when the grid has deleted it. While the grid has
    // deleted none since the pages were made, every tile of them is there,
    // and no guard is looked at.
    TiloItem *live(const Tile &tile) const
    {
        return m_grid && m_grid->deletedTiles() == m_deletedTiles ? tile.item : tile.guard.data();
    }

    QList<TiloView::Page> pages(const QList<KivoDevicePtr> &rooms, int capacity, const TiloView &grid, bool redraw);
    // Whether rooms is the list the tiles were made for with more rooms after
    // it, and every tile made is in the grid as handed and up to date.
    bool onlyAppended(const QList<KivoDevicePtr> &rooms, int capacity, const TiloView &grid) const;
    // The pages as last made, with tiles for the rooms after them.
    QList<TiloView::Page> appended(const QList<KivoDevicePtr> &rooms);
    // The room's next tile the grid still holds, or a new one.
    TiloItem *tileFor(const KivoDevicePtr &room, int index, const QSet<const TiloItem *> &held, Table &kept,
                      bool redraw);
    TiloItem *make(const KivoDevice &room, int index) const;
    Tile newTile(const KivoDevice &room, int index) const;
    Status statusOf(const KivoDevice &room) const
    {
        return {.state = room.state, .temperature = room.curTemp, .mode = room.curMode,
                .deletable = m_allDeletable || room.fault != 0, .faultMark = hasFault(room)};
    }
    void apply(TiloItem &item, ui::TileFace &face, const KivoDevice &room) const;
    static void applyStatus(TiloItem &item, ui::TileFace &face, const KivoDevice &room, const Status &was,
                            const Status &now);

    bool m_allDeletable;
    Table m_table;
    std::vector<const KivoDevice *> m_rooms; // as the tiles were last made
    QList<TiloView::Page> m_pages;           // likewise
    const TiloView *m_grid = nullptr;        // the grid they were made for
    int m_capacity = 0;
    quint64 m_deletedTiles = 0; // the grid's count when the pages were made
    bool m_anyClosed = false;
};
