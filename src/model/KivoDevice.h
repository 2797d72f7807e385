#pragma once

#include "model/KivoWiFiHost.h"
#include "model/UnitRecord.h"

#include <QString>

#include <memory>

// One indoor unit, shown as a room. The parameter fields mirror bytes of the
// room parameter block; two-byte parameters also keep their raw value in
// tenths of a degree so that a report of one byte can be merged.
struct KivoDevice : UnitRecord
{
    QString MAC;
    QString deviceID;
    QString version;
    QString type;

    int bug = 0;
    int fault = 0;
    int number = 0;
    int groupNO1 = 0;
    int groupNO2 = 0;
    int groupNO3 = 0;
    int groupNO4 = 0;
    int groupNO5 = 0;
    int fault68 = 0;
    int fault69 = 0;
    int fault70 = 0;
    int fault70_6 = 0;

    // Raw 16-bit values (tenths of °C) of parameters 18/19, 23/24, 25/26, 27/28.
    int rawTemp = 0;
    int rawMinTempForZL = 0;
    int rawMaxTempForZR = 0;
    int rawMinTempForCS = 0;

    bool response = false; // a status answer (0x55) has been applied: the room has reported

    KivoWiFiHostPtr wifiHost;

    // What the name and pictures were last resolved from (services/WebLists):
    // the count of writes to the store, the web room records, the unit
    // number. Nothing yet on a new record.
    struct Resolution
    {
        quint64 storeChanges = 0;
        qsizetype webRecords = -1;
        int number = -1;
        bool operator==(const Resolution &) const = default;
    };
    Resolution resolvedFrom;

    static constexpr int kGroupSlots = 5;
    int groupSlot(int index) const; // 1..kGroupSlots
    void setGroupSlot(int index, int groupNumber);
    // The first slot (1..5) holding the number (0: the first free one), else 0.
    int slotHolding(int groupNumber) const;
};

using KivoDevicePtr = std::shared_ptr<KivoDevice>;
