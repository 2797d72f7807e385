#pragma once

#include "model/KivoDevice.h"
#include "platform/OncePerTurn.h"
#include "platform/TimerService.h"
#include "rooms/RoomGridViewController.h"

#include <QList>

#include <memory>
#include <set>

class GroupListUpkeep;

namespace ui {
class ImageButton;
class Storyboard;
} // namespace ui

// The root of the rooms tab, a grid of every room of roomList
// (RoomGridViewController): presents the login screen, and after a login
// loads the installation (the account's controllers by 0x0E when the login
// went through the relay, the device lists by 0x7B, then the status of every
// room by 0x55 every 5.0 s until each has answered). It switches all rooms on
// or off with one group command and deletes a room with a communication
// fault from its controller (0x7E). Every status answer redraws its room's
// tile, also while another tab shows, and the group list follows the rooms'
// group slots.
//
// 0x0E is asked again every 3.0 s until the relay answers; the device lists,
// a deletion (0x7E) and switch-all (0x77) are awaited one at a time on their
// replies, behind a touch-blocking overlay with an 8.0 s guard. A late
// answer is still applied, to its own request.
class RoomViewController : public RoomGridViewController
{
    Q_OBJECT
public:
    static constexpr int k0ERepeatMs = 3000;
    static constexpr int kStatusPollMs = 5000;
    static constexpr int kSceneCheckDelayMs = 3000;

    explicit RoomViewController(LinkEngine &engine, QObject *parent = nullptr);
    ~RoomViewController() override;

    // The screen "RoomViewController" and the segues it performs.
    static void registerScreens(ui::Storyboard &board, LinkEngine &engine);

    // Every room of roomList.
    QList<KivoDevicePtr> shownRooms() const override;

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

    void openAllRoom();
    void closeAllRoom();

    // What the screen holds now (tests and tools).
    ui::ImageButton *openAllBtn() const { return m_openAllBtn; }
    ui::ImageButton *closeAllBtn() const { return m_closeAllBtn; }
    bool isPolling() const { return m_timerFor55Command.isActive(); }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    // A report redraws what it changed of its room's tile in place.
    void roomReported(const KivoDevice &room) override;
    // The tiles shown enable the switch-all buttons.
    void tilesShown() override;
    // A room with a communication fault is deleted from its controller.
    void deleteTile(TiloItem *item) override;
    QList<KivoDevicePtr> *orderedList() override;

private:
    void initWithOpenButton();
    void sendSwitchAll(bool on);
    // What an accepted answer changes, whenever it comes.
    void didParsed77Command(bool on);
    void didParsed7ECommand(const KivoDevicePtr &room, TiloItem *item);
    // On the global thread pool, with the values taken on the main thread.
    void saveAccountRecord();

    std::unique_ptr<GroupListUpkeep> m_groupList; // groupList follows the rooms' group slots and values
    OncePerTurn m_groupListRebuild;
    ui::ImageButton *m_openAllBtn = nullptr;
    ui::ImageButton *m_closeAllBtn = nullptr;
    // m_wait: the loading overlay, or the wait of 0x7B, 0x7E or 0x77
    Timer m_timerFor0E; // the 3.0 s repeat of 0x0E
    Timer m_timerFor55Command;
    Timer m_timerForScene;
    // The rooms the status poll has asked; a record that is gone
    // is never taken for a new one.
    std::set<std::weak_ptr<const KivoDevice>, std::owner_less<>> m_asked;
};
