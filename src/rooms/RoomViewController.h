#pragma once

#include "model/KivoDevice.h"
#include "model/KivoGroup.h"
#include "platform/OncePerTurn.h"
#include "platform/TimerService.h"
#include "rooms/RoomTiles.h"
#include "ui/AnswerWait.h"
#include "ui/TiloView.h"
#include "ui/ViewController.h"

#include <QList>
#include <QVariantMap>

#include <memory>
#include <optional>

class GroupListUpkeep;
class LinkEngine;

namespace ui {
class ImageButton;
class Storyboard;
} // namespace ui

// The room grid, in one of two modes fixed when the screen loads:
//
// Tab mode, the root of the rooms tab: presents the login screen, and after a
// login loads the installation (the account's controllers by 0x0E when the
// login went through the relay, the device lists by 0x7B, then the status of
// every room by 0x55 every 5.0 s until each has answered). It shows every room
// of roomList, switches all rooms on or off with one group command and
// deletes a room with a communication fault from its controller (0x7E). Every
// status answer is written into the rooms here, also while another tab shows.
//
// Group mode, pushed by the group pager: the member rooms of one group, kept
// by the group's number (groupList is rebuilt with new records). A tile's
// close button takes the room out of the group.
//
// 0x0E is asked again every 3.0 s until the relay answers; the device lists,
// a deletion (0x7E), a member's removal (0x51) and switch-all (0x77) are
// awaited one at a time on their replies, behind a touch-blocking overlay
// with an 8.0 s guard. A late answer is still applied, to its own request.
class RoomViewController : public ui::ViewController, public TiloViewDelegate
{
    Q_OBJECT
public:
    static constexpr int k0ERepeatMs = 3000;
    static constexpr int kAnswerGuardMs = ui::AnswerWait::kGuardMs;
    static constexpr int kStatusPollMs = 5000;
    static constexpr int kSceneCheckDelayMs = 3000;

    explicit RoomViewController(LinkEngine &engine, QObject *parent = nullptr);
    ~RoomViewController() override;

    // The screen "RoomViewController", the segues it performs and the one that opens a group's members.
    static void registerScreens(ui::Storyboard &board, LinkEngine &engine);

    // Group mode for the group with this number: the group pager hands it
    // over in prepareForSegue of "ScanRoomSegue", before the screen loads.
    void setGroupNumber(int groupID);
    bool isGroupMode() const { return m_groupNumber.has_value(); }
    std::optional<int> groupNumber() const { return m_groupNumber; }

    // The tiles of one room list, in pages of TiloView::capacity(): each
    // room keeps its tile, brought up to date in place. Answers ask for it
    // once per turn of the event loop (scheduleRefresh) however many arrive.
    void refreshView(const QList<KivoDevicePtr> &rooms);
    void scheduleRefresh() { m_refresh.request(); }
    // The grid's pages set again only when the list of rooms shown changed
    // (rooms added by a device list): the tiles of the rooms shown already
    // are up to date, each answer brought its own. Once per turn.
    void scheduleListRefresh() { m_listRefresh.request(); }
    // The rooms the grid shows: roomList, or the group's members (none when
    // the group no longer exists).
    QList<KivoDevicePtr> shownRooms() const;

    // Loading after a login.
    void didLoginSucceed();
    void getUserWiFiHost();
    void didNotGet0E();
    void didParsed0ECommand();
    void getAllRoomInfo();
    void didParsed7BCommand();
    void didNotGetRoomInfo();
    void getAllRoomState();
    // The room the answer was written into; null when it names none.
    void didParsed55Command(KivoDevice *room);
    void initializeScene();

    void didParsed70Command(const KivoDevice *room);
    void shouldDeleteFaultDevice(const QVariantMap &userInfo);
    void openAllRoom();
    void closeAllRoom();
    void backToPreviousView();
    void editGroup();

    // TiloViewDelegate
    void launcherViewItemSelected(TiloItem *item) override;
    void launcherViewDidBeginEditing(TiloView *view) override;
    void launcherViewDidEndEditing(TiloView *view) override;
    void launcherViewDidReorderItems(TiloView *view, const QList<int> &order) override;

    // What the screen holds now (tests and tools).
    TiloView *launcherView() const { return m_launcherView; }
    ui::ImageButton *openAllBtn() const { return m_openAllBtn; }
    ui::ImageButton *closeAllBtn() const { return m_closeAllBtn; }
    bool editing() const { return m_editing; }
    bool isPolling() const { return m_timerFor55Command.isActive(); }
    bool isAwaitingAnswer() const { return m_wait.isWaiting(); }

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void prepareForSegue(ui::Segue &segue) override;

private:
    KivoGroupPtr group() const;
    void initWithOpenButton();
    void enableSwitchAll();
    void showRooms(const QList<KivoDevicePtr> &rooms);
    void makeGroupBarButtons();
    void sendSwitchAll(bool on);
    // What an accepted answer changes, whenever it comes.
    void didParsed77Command(bool on);
    void didParsed7ECommand(const KivoDevicePtr &room, TiloItem *item);
    void removeFromGroup(TiloItem *item);
    void leftGroup(const KivoDevicePtr &room, TiloItem *item);
    // On the global thread pool, with the values taken on the main thread.
    void saveAccountRecord();
    bool isOwnTile(const TiloItem *item) const;

    LinkEngine &m_engine;
    std::optional<int> m_groupNumber;
    TiloView *m_launcherView = nullptr;
    RoomTiles m_tiles;
    OncePerTurn m_refresh;
    OncePerTurn m_listRefresh;
    std::unique_ptr<GroupListUpkeep> m_groupList; // tab mode: groupList follows the rooms' group slots
    OncePerTurn m_groupListRebuild;
    ui::ImageButton *m_openAllBtn = nullptr;
    ui::ImageButton *m_closeAllBtn = nullptr;
    bool m_editing = false;
    ui::AnswerWait m_wait; // the loading overlay, or the wait of 0x7B, 0x7E, 0x51 or 0x77
    Timer m_timerFor0E;    // the 3.0 s repeat of 0x0E
    Timer m_timerFor55Command;
    Timer m_timerForScene;
    KivoDevicePtr m_openedRoom; // the room handed to the pager
};
