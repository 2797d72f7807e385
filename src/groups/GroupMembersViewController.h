#pragma once

#include "model/KivoGroup.h"
#include "rooms/RoomGridViewController.h"

#include <optional>

class LinkEngine;

namespace ui {
class Storyboard;
} // namespace ui

// The member rooms of one group, as a grid of room tiles
// (RoomGridViewController), kept by the group's number (groupList is rebuilt
// with new records): the group pager's "查看" opens it. Every tile's close
// button takes its room out of the group (one 0x51 frame that frees the
// room's slot of the group, awaited behind the touch-blocking overlay; the
// room leaves the grid with the answer, also a late one). "编辑" opens the
// group editor for the group; back leaves with "FromGroup" NO.
class GroupMembersViewController : public RoomGridViewController
{
    Q_OBJECT
public:
    explicit GroupMembersViewController(LinkEngine &engine, QObject *parent = nullptr);

    // The screen "GroupMembersViewController" and the segues it performs.
    static void registerScreens(ui::Storyboard &board, LinkEngine &engine);

    // The group's number, handed over in the pager's prepareForSegue of
    // "ScanRoomSegue" before the screen loads.
    void setGroupNumber(int groupID) { m_groupNumber = groupID; }
    std::optional<int> groupNumber() const { return m_groupNumber; }

    // The group's members (none when the group no longer exists).
    QList<KivoDevicePtr> shownRooms() const override;

    void backToPreviousView();
    void editGroup();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void prepareForSegue(ui::Segue &segue) override;
    // The members are read again once per turn: groupList may have been
    // rebuilt meanwhile.
    void roomReported(const KivoDevice &room) override;
    void deleteTile(TiloItem *item) override;
    QList<KivoDevicePtr> *orderedList() override;

private:
    KivoGroupPtr group() const;
    void leftGroup(const KivoDevicePtr &room, TiloItem *item);

    std::optional<int> m_groupNumber;
};
