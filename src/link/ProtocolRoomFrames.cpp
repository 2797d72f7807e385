#include "link/ProtocolCommonV2.h"

#include "frames/Frame.h"
#include "frames/RoomFrames.h"
#include "link/LinkAnswers.h"
#include "link/LinkLimits.h"
#include "link/WriteTag.h"
#include "model/ParameterTable.h"
#include "model/RoomParameters.h"
#include "platform/LogCategories.h"
#include "platform/NotificationNames.h"
#include "platform/Pictures.h"

#include <algorithm>

// The room and group frames: sets, reads and reports of the room parameter
// block, group commands, device lists, names and deletions.

namespace {

// A unit's type has the integer value 1: the device list's "1" at a glance,
// any other text as the peers read numbers.
bool isRoomType(const QString &type)
{
    return type.size() == 1 ? type.front() == u'1' : leadingInteger(type) == 1;
}

// The frame whole, as the answers that pass it on carry it.
QVariantMap receivedData(QByteArrayView frame)
{
    // A deep copy, because the frame is only a view of the bytes where they arrived and an
    // observer may keep the payload longer than that.
    return {{Notification::kReceivedData, frame.toByteArray()}};
}

} // namespace

// ---- Requests ---------------------------------------------------------------

LinkReplyPtr ProtocolCommonV2::send7BCommandFrame()
{
    const LinkReplyPtr reply = newReply(0x7B);
    for (const KivoWiFiHostPtr &host : std::as_const(m_state.hostList))
        requestOfController(reply, *host, get7BCommandFrame(host->MAC), Tag7B);
    return sealed(reply);
}

QByteArray ProtocolCommonV2::get7BCommandFrame(const QString &mac)
{
    return RoomFrames::get7BCommandFrame(mac);
}

LinkReplyPtr ProtocolCommonV2::send7ECommandFrame(const KivoDevice &room)
{
    const LinkReplyPtr reply = newReply(0x7E);
    if (room.wifiHost)
        requestOfController(reply, *room.wifiHost, get7ECommandFrame(room), Tag7E);
    return sealed(reply);
}

// This frame is built from the controller's MAC as well as the room's, so a room without a
// controller gives an empty frame. The 51, 52 and 55 builders need the room's MAC alone.
QByteArray ProtocolCommonV2::get7ECommandFrame(const KivoDevice &room)
{
    return room.wifiHost ? RoomFrames::get7ECommandFrame(room.wifiHost->MAC, room.MAC) : QByteArray();
}

LinkReplyPtr ProtocolCommonV2::send77CommandFrame(const QByteArray &payload, int forGroup)
{
    const LinkReplyPtr reply = newReply(0x77);
    for (const KivoWiFiHostPtr &host : std::as_const(m_state.hostList))
        requestOfController(reply, *host, get77CommandFrame(host->MAC, payload, forGroup), Tag77);
    return sealed(reply);
}

QByteArray ProtocolCommonV2::get77CommandFrame(const QString &mac, const QByteArray &append, int forGroup)
{
    return RoomFrames::get77CommandFrame(mac, append, forGroup);
}

LinkReplyPtr ProtocolCommonV2::send51CommandFrame(const KivoDevice &room, int offset, const QByteArray &data)
{
    // The room answers for itself.
    const LinkReplyPtr reply = newReply(0x51);
    if (room.wifiHost)
        request(reply, connectionFor(*room.wifiHost), get51CommandFrame(room, offset, data), Tag51, room.MAC);
    return sealed(reply);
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

// The payloads of the answers below are made only when someone observes them:
// most answers on the receive path are observed by no one.

void ProtocolCommonV2::parse51CommandFrame(const LinkSocket *from, QByteArrayView frame)
{
    const LinkAnswers::ParameterSet set{Frame::sourceAddress(frame)};
    const LinkReplyPtr reply = owedReply(from, 0x51, set.source);
    if (!reply)
        return;
    // Whoever asked applies the set to the room when the reply finishes.
    if (const KivoDevicePtr room = m_state.roomWithMac(set.source))
        m_state.noteRoomChanged(room.get());
    answer(reply, from, QVariant::fromValue(set));
    m_notifications.post(Notification::k51Command, [&] { return LinkAnswers::with(set); });
}

void ProtocolCommonV2::parse52CommandFrame(const LinkSocket *, QByteArrayView)
{
}

void ProtocolCommonV2::parse55CommandFrame(const LinkSocket *, QByteArrayView frame)
{
    KivoDevicePtr room;
    if (const auto block = RoomFrames::read55CommandFrame(frame)) {
        // Only units of type 1 are rooms.
        const qsizetype position = m_state.roomIndex.indexOf(m_state.roomList, block->room);
        if (position >= 0 && isRoomType(m_state.roomList.at(position)->type)) {
            room = m_state.roomList.at(position);
            RoomParameters::applyBlock(*room, block->values);
            m_state.noteRoomChanged(room.get());
        }
    }
    // The address as text only for an answer of no room (the room's record holds it).
    const QString unknownSource = room ? QString() : Frame::sourceAddress(frame);
    m_notifications.postPayload(
        Notification::k55Command,
        [&] { return LinkAnswers::RoomStatusView{room ? room->MAC : unknownSource, room}; },
        [&](const LinkAnswers::RoomStatusView &status) {
            return LinkAnswers::with(status.toStatus(), receivedData(frame));
        });
}

void ProtocolCommonV2::parse56CommandFrame(const LinkSocket *, QByteArrayView frame)
{
    m_notifications.post(Notification::k56Command, [&] { return receivedData(frame); });
}

void ProtocolCommonV2::parse70CommandFrame(const LinkSocket *, QByteArrayView frame)
{
    const auto report = RoomFrames::read70CommandFrame(frame);
    if (!report)
        return;
    const qsizetype position = m_state.roomIndex.indexOf(m_state.roomList, report->room);
    if (position < 0)
        return;
    // Held here: an observer may change roomList while the report is posted.
    const KivoDevicePtr room = m_state.roomList.at(position);
    for (qsizetype j = 0; j < report->count; ++j) {
        const RoomFrames::StatusReport::Item item = report->item(j);
        updateDeviceInfo(*room, item.offset, item.value);
    }
    m_state.noteRoomChanged(room.get());
    m_notifications.postPayload(
        Notification::k70Command, [&] { return LinkAnswers::RoomStatusView{room->MAC, room}; },
        [&](const LinkAnswers::RoomStatusView &status) {
            return LinkAnswers::with(status.toStatus(), {{Notification::kDeviceMAC, status.mac}});
        });
}

void ProtocolCommonV2::parse77CommandFrame(const LinkSocket *from, QByteArrayView frame)
{
    const LinkAnswers::GroupCommand acknowledged{Frame::sourceAddress(frame)};
    const LinkReplyPtr reply = owedReply(from, 0x77, acknowledged.controllerMac);
    if (!reply)
        return;
    // A group command reaches every room of a group, or all of them.
    m_state.noteEveryRoomChanged();
    answer(reply, from, QVariant::fromValue(acknowledged));
    m_notifications.post(Notification::k77Command, [&] { return LinkAnswers::with(acknowledged); });
}

void ProtocolCommonV2::parse7BCommandFrame(const LinkSocket *from, QByteArrayView frame)
{
    const auto list = RoomFrames::read7BCommandFrame(frame);
    if (!list)
        return;
    const LinkReplyPtr reply = owedReply(from, 0x7B, list->controllerMac);
    if (!reply)
        return;
    const KivoWiFiHostPtr controller = findHost(m_state.hostList, list->controllerMac);
    if (controller)
        controller->response = true;
    takeUnits(*list, controller);
    answer(reply, from);
    m_notifications.post(Notification::k7BCommand);
}

// The rooms of a device list: units of type 1 not yet in roomList, as far as
// the limits allow (per controller, counting the rooms that already follow it,
// and in all).
void ProtocolCommonV2::takeUnits(const RoomFrames::DeviceList &list, const KivoWiFiHostPtr &controller)
{
    QList<KivoDevicePtr> &rooms = m_state.roomList;
    // Counted once here and then raised with each room added, so the list is not walked again for
    // every unit.
    qsizetype behindController = std::count_if(rooms.cbegin(), rooms.cend(), [&](const KivoDevicePtr &r) {
        return r && r->wifiHost == controller;
    });
    int ignored = 0;
    for (const RoomFrames::DeviceList::Unit &unit : list.units) {
        if (unit.type != QLatin1String("1"))
            continue;
        // Looked up before the limits are checked, so a known room can change controller even when
        // the lists are full. It also catches a MAC listed twice in one answer.
        const qsizetype known = m_state.roomIndex.indexOf(rooms, unit.MAC);
        if (known >= 0) {
            // A room seen again keeps its record but follows the controller
            // that lists it now (controllers are made anew by discovery).
            if (controller)
                rooms.at(known)->wifiHost = controller;
            continue;
        }
        // With two places left behind this controller, enough room in all and five new units, the
        // first two are added and ignored ends at 3. The loop goes on after that because later
        // units may be known rooms.
        if (behindController >= LinkLimits::kRoomsPerController || rooms.size() >= LinkLimits::kRooms) {
            ++ignored;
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
        // Added through roomIndex so that index and list stay in step; an append to rooms alone
        // would bypass the index. The pointer is moved, so room must not be used after this line.
        m_state.roomIndex.append(rooms, std::move(room));
        ++behindController;
    }
    // The subject contains the MAC, so each controller has its own warning and one that is past
    // the limit does not silence another.
    const QString subject = QStringLiteral("rooms of ") + list.controllerMac;
    if (ignored == 0)
        m_failures.recovered(subject);
    else if (m_failures.failed(subject))
        qCWarning(lcLink).noquote() << "device list of" << list.controllerMac << "past the room limit ("
                                    << LinkLimits::kRoomsPerController << "per controller," << LinkLimits::kRooms
                                    << "in all):" << ignored << "units ignored";
}

void ProtocolCommonV2::parse7DCommandFrame(const LinkSocket *, QByteArrayView frame)
{
    const auto names = RoomFrames::read7DCommandFrame(frame);
    if (!names)
        return;
    if (const KivoWiFiHostPtr controller = findHost(m_state.hostList, names->controllerMac))
        controller->response = true;
    for (const RoomFrames::UnitNames::Entry &entry : names->entries) {
        const KivoDevicePtr room = m_state.roomWithMac(entry.MAC);
        if (room && !entry.name.isEmpty())
            room->name = entry.name;
    }
    postNotification(Notification::k7DCommand);
}

void ProtocolCommonV2::parse7ECommandFrame(const LinkSocket *from, QByteArrayView frame)
{
    const auto result = RoomFrames::read7ECommandFrame(frame);
    if (!result)
        return;
    const LinkReplyPtr reply = owedReply(from, 0x7E, result->controllerMac);
    if (!reply)
        return;
    const LinkAnswers::Deletion deletion{result->controllerMac, result->deleted};
    answer(reply, from, QVariant::fromValue(deletion), deletion.deleted ? 0 : 1);
    m_notifications.post(Notification::k7ECommand, LinkAnswers::with(deletion, receivedData(frame)));
}
