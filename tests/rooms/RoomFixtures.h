#pragma once

#include "model/KivoDevice.h"

#include <QString>

#include <memory>

// A room as the engine makes it from a device list and a status report: on,
// cooling at 22 °C with fan speed 3, reached through a controller.
inline KivoDevicePtr makeRoom(const QString &mac, const QString &name = QStringLiteral("客厅"))
{
    auto room = std::make_shared<KivoDevice>();
    room->MAC = mac;
    room->name = name;
    room->type = QStringLiteral("1");
    room->state = 170;
    room->curMode = 1;
    room->curTemp = 22;
    room->curWind = 3;
    room->wifiHost = std::make_shared<KivoWiFiHost>();
    room->wifiHost->MAC = QStringLiteral("B53715C01E0000");
    return room;
}
