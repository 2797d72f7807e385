#pragma once

#include "model/KivoDevice.h"
#include "platform/OncePerTurn.h"
#include "rooms/RoomTiles.h"
#include "ui/AnswerWait.h"
#include "ui/TiloView.h"
#include "ui/ViewController.h"

#include <QList>
#include <QVariantMap>

class LinkEngine;

namespace ui {
class Storyboard;
} // namespace ui

// A grid of room tiles: the room tab (RoomViewController) and a group's
// members (GroupMembersViewController). One tile per room the grid shows,
// kept and brought up to date in place; the grid is redrawn at most once
// per turn of the event loop (scheduleRefresh) however many answers ask for
// it. While the grid is shown, the rooms' status reports and the web
// records that finish them later redraw their tiles, and a tile's close
// button ("DeleteFaultDevice") is taken by the screen (deleteTile). A tap on
// a tile opens the pager of control pages at that room ("RoomScrollSegue",
// "RoomIndex" the room's place in the grid); reordering the tiles reorders
// the list the grid shows.
class RoomGridViewController : public ui::ViewController, public TiloViewDelegate
{
    Q_OBJECT
public:
    static constexpr int kAnswerGuardMs = ui::AnswerWait::kGuardMs;

    // Every tile deletable (a group's members), or only those of rooms with a communication fault.
    RoomGridViewController(LinkEngine &engine, bool allTilesDeletable, QObject *parent = nullptr);
    ~RoomGridViewController() override;

    // The segue a tile's tap performs.
    static void registerSegues(ui::Storyboard &board);

    // The rooms the grid shows.
    virtual QList<KivoDevicePtr> shownRooms() const = 0;
    // The tiles of one room list, in pages of TiloView::capacity().
    void refreshView(const QList<KivoDevicePtr> &rooms);
    void scheduleRefresh() { m_refresh.request(); }
    // The grid's pages set again only when the list of rooms shown changed
    // (rooms added by a device list): the tiles shown already are up to
    // date, each answer brought its own. Once per turn.
    void scheduleListRefresh() { m_listRefresh.request(); }

    // A room's status report (null: one that names no room). The record is
    // taken by address, without a copy of its shared pointer: reports are the
    // most frequent answer, and a reference count costs atomics on each.
    void didParsed70Command(const KivoDevice *room);
    void shouldDeleteFaultDevice(const QVariantMap &userInfo);

    // TiloViewDelegate
    void launcherViewItemSelected(TiloItem *item) override;
    void launcherViewDidBeginEditing(TiloView *view) override;
    void launcherViewDidEndEditing(TiloView *view) override;
    void launcherViewDidReorderItems(TiloView *view, const QList<int> &order) override;

    // What the screen holds now (tests and tools).
    TiloView *launcherView() const { return m_launcherView; }
    bool editing() const { return m_editing; }
    bool isAwaitingAnswer() const { return m_wait.isWaiting(); }

protected:
    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void prepareForSegue(ui::Segue &segue) override;

    // A report of one room, not during editing: the screen redraws what it shows of it.
    virtual void roomReported(const KivoDevice &room) = 0;
    // The tiles were set (the room tab's switch-all buttons follow).
    virtual void tilesShown() {}
    // The close button of one of the grid's tiles was tapped (the tile has shrunk to nothing).
    virtual void deleteTile(TiloItem *item) = 0;
    // The list the tiles' order is written into; none when it has gone.
    virtual QList<KivoDevicePtr> *orderedList() = 0;

    LinkEngine &m_engine;
    RoomTiles m_tiles;
    ui::AnswerWait m_wait;

private:
    bool isOwnTile(const TiloItem *item) const;
    void showRooms(const QList<KivoDevicePtr> &rooms);

    TiloView *m_launcherView = nullptr;
    OncePerTurn m_refresh;
    OncePerTurn m_listRefresh;
    bool m_editing = false;
    KivoDevicePtr m_openedRoom; // the room handed to the pager
};
