#pragma once

#include "model/KivoDevice.h"

// One room under one of its group numbers, while the group list is built.
struct RoomOfGroup
{
    int groupNO = 0;
    KivoDevicePtr device;
};
