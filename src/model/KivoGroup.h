#pragma once

#include "model/KivoDevice.h"
#include "model/UnitFunctions.h"

#include <QImage>
#include <QList>
#include <QString>

#include <memory>

// One group of rooms, identified by its number (1 to 254), which the member
// rooms carry in one of their group slots. Its state and function fields are
// the members' common values (see GroupList::getGroupFromRooms).
struct KivoGroup : UnitFunctions
{
    QString groupName;
    QImage groupImage;
    QImage detailImage;
    QString img_url;
    QString ID;
    int groupID = 0;
    int groupTemp = 0;
    int groupMode = 0;
    int groupWind = 0;
    int groupState = 0;
    QList<KivoDevicePtr> deviceArray;
};

using KivoGroupPtr = std::shared_ptr<KivoGroup>;
