#pragma once

#include "model/KivoDevice.h"
#include "model/UnitRecord.h"

#include <QList>

#include <memory>

// One group of rooms, identified by its number (1 to 254), which the member
// rooms carry in one of their group slots. Its state and function fields are
// the members' common values (see GroupList::getGroupFromRooms).
struct KivoGroup : UnitRecord
{
    int groupID = 0;
    QList<KivoDevicePtr> deviceArray;
};

using KivoGroupPtr = std::shared_ptr<KivoGroup>;
