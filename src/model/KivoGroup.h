#pragma once

#include "model/KivoDevice.h"

#include <QImage>
#include <QList>
#include <QString>

#include <memory>

// One group of rooms, identified by its number (1 to 254), which the member
// rooms carry in one of their group slots.
struct KivoGroup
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
    int minTempForZL = 0;
    int maxTempForZR = 0;
    int minTempForCS = 0;
    int sleep = 0;
    int outing = 0;
    int windTB = 0;
    int windLR = 0;
    int jingyin = 0;
    int fure = 0;
    int jiankang = 0;
    int ganzao = 0;
    int dwcs = 0;
    int jieneng = 0;
    int huanqi = 0;
    int hqLevel = 0;
    int fureForCS = 0;
    int fureForZR = 0;
    QList<KivoDevicePtr> deviceArray;
};

using KivoGroupPtr = std::shared_ptr<KivoGroup>;
