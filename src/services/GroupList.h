#pragma once

#include "link/LinkReply.h"
#include "model/KivoGroup.h"

#include <memory>

class LinkEngine;

// Groups are not stored as such: each room carries up to five group numbers
// in its slots, and the controllers keep them.
namespace GroupList {

// Replaces the contents of groupList with the groups of the rooms of roomList
// that have reported (response set): one per group number in use, ascending,
// members in roomList order, with the values all members share (or a fixed
// value where they differ). The list object stays the same.
// Main thread only: the rooms change there, so the groups are built there
// too, never from a half-changed room list, and no older build can replace a
// newer one.
void getGroupFromRooms();

// A room leaves a group: its controller is told to free the first of its
// slots that holds the number (one 0x51 to the slot's parameter), and the
// room's record frees it once the controller has accepted, whoever waits.
// Null, and no frame, when no slot holds the number.
LinkReplyPtr leaveGroup(LinkEngine &engine, const KivoDevicePtr &room, int groupNumber);
// A room joins a group: its controller is told to put the number in the
// room's first free slot, and the record takes it once the controller has
// accepted. Null, and no frame, when the room holds the number already (it
// is never listed twice) or has no free slot.
LinkReplyPtr joinGroup(LinkEngine &engine, const KivoDevicePtr &room, int groupNumber);
// One change of a group's members, frame after frame: the rooms leaving, then
// the rooms joining, each as above. One reply for them all, answered by the
// first write a controller accepts, refused or lost only when every write has
// been; null when nothing is to be written.
ReplyPtr changeMembers(LinkEngine &engine, int groupNumber, const QList<KivoDevicePtr> &leaving,
                       const QList<KivoDevicePtr> &joining);

} // namespace GroupList

// groupList as GroupList::getGroupFromRooms() builds it, kept up to date from the
// rooms whose records answers changed (SharedState::roomChanges, which the
// engine notes): update() counts only those rooms, into the groups they
// left, joined or changed in, so that a turn of answers costs what they
// changed, not what the installation holds. The group records stay (screens
// keep groups by number); every record's fields are then set again as a
// build sets them, from the counts, undoing what a screen may have changed
// in them. The whole list is built instead when this cannot vouch for the
// one it made: another build or a screen replaced or changed groupList,
// roomList changed, or every room may have changed. Names and pictures are
// resolved again when what they rest on changed (a write through Settings or PictureFiles, the
// web group records). Main thread only.
class GroupListUpkeep
{
public:
    GroupListUpkeep();
    ~GroupListUpkeep();
    GroupListUpkeep(const GroupListUpkeep &) = delete;
    GroupListUpkeep &operator=(const GroupListUpkeep &) = delete;

    void update();

private:
    struct State;
    std::unique_ptr<State> d;
};
