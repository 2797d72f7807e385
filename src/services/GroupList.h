#pragma once

#include "model/KivoGroup.h"

class LinkEngine;

// Groups are not stored as such: each room carries up to five group numbers
// in its slots, and the controllers keep them.
namespace Tool {

// Replaces the contents of groupList with the groups of the rooms of roomList
// that have reported (response set): one per group number in use, ascending,
// members in roomList order, with the values all members share (or a fixed
// value where they differ). The list object stays the same.
// Main thread only: the rooms change there, so the groups are built there
// too, never from a half-changed room list, and no older build can replace a
// newer one.
void getGroupFromRooms();

// A room leaves a group: the first of its slots that holds the number is
// freed, and its controller is told (one 0x51 to the slot's parameter). False,
// and no frame, when no slot holds the number.
bool leaveGroup(LinkEngine &engine, KivoDevice &room, int groupNumber);
// A room joins a group: its first free slot takes the number, and its
// controller is told. False, and no frame, when the room holds the number
// already (it is never listed twice) or has no free slot.
bool joinGroup(LinkEngine &engine, KivoDevice &room, int groupNumber);

} // namespace Tool
