#include "link/ProtocolCommonV2.h"

#include "link/Frame.h"
#include "link/LinkAnswers.h"
#include "link/RoomFrames.h"
#include "link/WriteTag.h"
#include "model/ParameterTable.h"
#include "model/RoomParameters.h"
#include "platform/NotificationNames.h"
#include "platform/Pictures.h"

#include <algorithm>

// The room and group frames: sets, reads and reports of the room parameter
// block, group commands, device lists, names and deletions.

namespace {

KivoDevicePtr findRoom(const QList<KivoDevicePtr> &rooms, const QString &mac)
{
    const auto it = std::find_if(rooms.cbegin(), rooms.cend(), [&](const KivoDevicePtr &r) { return r->MAC == mac; });
    return it == rooms.cend() ? nullptr : *it;
}

KivoWiFiHostPtr findHost(const QList<KivoWiFiHostPtr> &hosts, const QString &mac)
{
    const auto it = std::find_if(hosts.cbegin(), hosts.cend(), [&](const KivoWiFiHostPtr &h) { return h->MAC == mac; });
    return it == hosts.cend() ? nullptr : *it;
}

QVariantMap receivedData(const QByteArray &frame)
{
    return {{Notification::kReceivedData, frame}};
}

} // namespace

// ---- Requests ---------------------------------------------------------------

void ProtocolCommonV2::send7BCommandFrame()
{
    for (const KivoWiFiHostPtr &host : std::as_const(m_state.hostList))
        sendToController(*host, get7BCommandFrame(host->MAC), Tag7B);
}

QByteArray ProtocolCommonV2::get7BCommandFrame(const QString &mac)
{
    return RoomFrames::get7BCommandFrame(mac);
}

void ProtocolCommonV2::send7ECommandFrame(const KivoDevice &room)
{
    if (room.wifiHost)
        sendToController(*room.wifiHost, get7ECommandFrame(room), Tag7E);
}

QByteArray ProtocolCommonV2::get7ECommandFrame(const KivoDevice &room)
{
    return room.wifiHost ? RoomFrames::get7ECommandFrame(room.wifiHost->MAC, room.MAC) : QByteArray();
}

void ProtocolCommonV2::send77CommandFrame(const QByteArray &payload, int forGroup)
{
    for (const KivoWiFiHostPtr &host : std::as_const(m_state.hostList))
        sendToController(*host, get77CommandFrame(host->MAC, payload, forGroup), Tag77);
}

QByteArray ProtocolCommonV2::get77CommandFrame(const QString &mac, const QByteArray &append, int forGroup)
{
    return RoomFrames::get77CommandFrame(mac, append, forGroup);
}

void ProtocolCommonV2::send51CommandFrame(const KivoDevice &room, int offset, const QByteArray &data)
{
    sendToRoom(room, get51CommandFrame(room, offset, data), Tag51);
}

QByteArray ProtocolCommonV2::get51CommandFrame(const KivoDevice &room, int offset, const QByteArray &data)
{
    return RoomFrames::get51CommandFrame(room.MAC, offset, data);
}

void ProtocolCommonV2::send52CommandFrame(const KivoDevice &room, const QByteArray &data)
{
    sendToRoom(room, get52CommandFrame(room, data), Tag52);
}

QByteArray ProtocolCommonV2::get52CommandFrame(const KivoDevice &room, const QByteArray &data)
{
    return RoomFrames::get52CommandFrame(room.MAC, data);
}

void ProtocolCommonV2::send55CommandFrame(const KivoDevice &room, int offset, int length)
{
    sendToRoom(room, get55CommandFrame(room, offset, length), Tag55);
}

QByteArray ProtocolCommonV2::get55CommandFrame(const KivoDevice &room, int offset, int length)
{
    return RoomFrames::get55CommandFrame(room.MAC, offset, length);
}

void ProtocolCommonV2::updateDeviceInfo(KivoDevice &room, int offset, int data)
{
    RoomParameters::updateDeviceInfo(room, offset, data);
}

// ---- Answers and reports ------------------------------------------------------

void ProtocolCommonV2::parse51CommandFrame(const QByteArray &frame)
{
    m_notifications.post(Notification::k51Command, LinkAnswers::with(LinkAnswers::ParameterSet{Frame::sourceAddress(frame)}));
}

void ProtocolCommonV2::parse52CommandFrame(const QByteArray &)
{
}

void ProtocolCommonV2::parse55CommandFrame(const QByteArray &frame)
{
    LinkAnswers::RoomStatus status{Frame::sourceAddress(frame), nullptr};
    if (const auto block = RoomFrames::read55CommandFrame(frame)) {
        // Only units of type 1 are rooms; the address must match exactly.
        const auto &rooms = m_state.roomList;
        const auto it = std::find_if(rooms.cbegin(), rooms.cend(), [&](const KivoDevicePtr &r) {
            return r->MAC == block->roomMac && leadingInteger(r->type) == 1;
        });
        if (it != rooms.cend()) {
            status.room = *it;
            RoomParameters::applyBlock(*status.room, block->values);
        }
    }
    m_notifications.post(Notification::k55Command, LinkAnswers::with(status, receivedData(frame)));
}

void ProtocolCommonV2::parse56CommandFrame(const QByteArray &frame)
{
    m_notifications.post(Notification::k56Command, receivedData(frame));
}

void ProtocolCommonV2::parse70CommandFrame(const QByteArray &frame)
{
    const auto report = RoomFrames::read70CommandFrame(frame);
    if (!report)
        return;
    const KivoDevicePtr room = findRoom(m_state.roomList, report->roomMac);
    if (!room)
        return;
    for (const auto &item : report->items)
        updateDeviceInfo(*room, item.offset, item.value);
    m_notifications.post(Notification::k70Command,
                         LinkAnswers::with(LinkAnswers::RoomStatus{room->MAC, room}, {{Notification::kDeviceMAC, room->MAC}}));
}

void ProtocolCommonV2::parse77CommandFrame(const QByteArray &frame)
{
    m_notifications.post(Notification::k77Command, LinkAnswers::with(LinkAnswers::GroupCommand{Frame::sourceAddress(frame)}));
}

void ProtocolCommonV2::parse7BCommandFrame(const QByteArray &frame)
{
    const auto list = RoomFrames::read7BCommandFrame(frame);
    if (!list)
        return;
    const KivoWiFiHostPtr controller = findHost(m_state.hostList, list->controllerMac);
    if (controller)
        controller->response = true;
    for (const RoomFrames::DeviceList::Unit &unit : list->units) {
        if (unit.type != QLatin1String("1"))
            continue;
        if (const KivoDevicePtr known = findRoom(m_state.roomList, unit.MAC)) {
            // A room seen again keeps its record but follows the controller
            // that lists it now (controllers are made anew by discovery).
            if (controller)
                known->wifiHost = controller;
            continue;
        }
        auto room = std::make_shared<KivoDevice>();
        room->MAC = unit.MAC;
        room->deviceID = unit.deviceID;
        room->version = unit.version;
        room->type = unit.type;
        room->pic = Pictures::named(QStringLiteral("room_icon_default"));
        room->detail_pic = Pictures::named(QStringLiteral("room_detail_icon_mr"));
        room->wifiHost = controller;
        m_state.roomList.append(room);
    }
    m_notifications.post(Notification::k7BCommand);
}

void ProtocolCommonV2::parse7DCommandFrame(const QByteArray &frame)
{
    const auto names = RoomFrames::read7DCommandFrame(frame);
    if (!names)
        return;
    if (const KivoWiFiHostPtr controller = findHost(m_state.hostList, names->controllerMac))
        controller->response = true;
    for (const RoomFrames::UnitNames::Entry &entry : names->entries) {
        const KivoDevicePtr room = findRoom(m_state.roomList, entry.MAC);
        if (room && !entry.name.isEmpty())
            room->name = entry.name;
    }
    postNotification(Notification::k7DCommand);
}

void ProtocolCommonV2::parse7ECommandFrame(const QByteArray &frame)
{
    const auto result = RoomFrames::read7ECommandFrame(frame);
    if (!result)
        return;
    m_notifications.post(Notification::k7ECommand,
                         LinkAnswers::with(LinkAnswers::Deletion{result->controllerMac, result->deleted}, receivedData(frame)));
}
