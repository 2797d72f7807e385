#pragma once

#include "model/KivoGroup.h"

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

} // namespace Tool
