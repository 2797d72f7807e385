#pragma once

#include "frames/Frame.h"

// What the link keeps of what the network sends is bounded: a real
// installation stays far below these limits, a hostile network meets them.
namespace LinkLimits {

// Controllers in hostList, userHostList and lanHostList each.
constexpr int kControllers = 64;
// Rooms per controller: as many units as one device list (0x7B) can carry
// behind a single module entry.
constexpr int kRoomsPerController = (Frame::kMaxDataSize - 1 - 10) / 12;
// Rooms in roomList.
constexpr int kRooms = kControllers * kRoomsPerController;
// Discovery answers are taken for one heartbeat period after the discovery frame.
constexpr int kDiscoveryWindowMs = 60000;

} // namespace LinkLimits
