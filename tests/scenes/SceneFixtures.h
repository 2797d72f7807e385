#pragma once

#include "model/SceneMold.h"
#include "model/SharedState.h"
#include "services/UserDatabase.h"

#include <QString>

// Rooms and scenes of the scene screens' tests.
namespace SceneFixtures {

inline const QString kRoomA = QStringLiteral("0A0B0C0D0E0F10");
inline const QString kRoomB = QStringLiteral("0A0B0C0D0E0F11");

// A room of roomList behind the controller (none: a room nothing reaches).
inline KivoDevicePtr addRoom(const QString &mac, const QString &name, const KivoWiFiHostPtr &controller = nullptr,
                             QList<int> groups = {})
{
    auto room = std::make_shared<KivoDevice>();
    room->MAC = mac;
    room->type = QStringLiteral("1");
    room->name = name;
    room->wifiHost = controller;
    for (int slot = 0; slot < groups.size() && slot < 5; ++slot)
        room->setGroupSlot(slot + 1, groups.at(slot));
    SharedState::shared().roomList.append(room);
    return room;
}

// A scene of the session in the local table.
inline SceneMold storeScene(const QString &id, const QString &title, const QString &command,
                            const QString &type = QStringLiteral("1"))
{
    UserDatabase::createNewTable();
    SceneMold scene;
    scene.ID = id;
    scene.title = title;
    scene.type = type;
    scene.handle_type = command;
    scene.time = QStringLiteral("2015/03/08 09:05:07");
    UserDatabase::insertScene(scene);
    return scene;
}

} // namespace SceneFixtures
