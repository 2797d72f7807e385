#include "link/ProtocolCommonV2.h"

#include "frames/Frame.h"
#include "frames/ScheduleFrames.h"
#include "link/ScheduleAdd.h"
#include "link/WriteTag.h"
#include "platform/NotificationNames.h"

#include <algorithm>

// The schedule frames: adding and deleting records (0x78), listing them (0x79).

LinkReplyPtr ProtocolCommonV2::send78CommandFrame(int manageType, const ScheduleMold &andScheduleInfo)
{
    const LinkReplyPtr reply = newReply(0x78);
    if (manageType == ScheduleManage::Add) {
        // Sealed once the last operation has gone out. A reply held only by
        // the add and the book lives as long as either needs it.
        const auto write = [this, reply](const KivoWiFiHostPtr &controller, const QByteArray &frame) {
            requestOfController(reply, *controller, frame, Tag78, ScheduleManage::Add);
        };
        if (ScheduleAdd::start(this, andScheduleInfo, write, [reply] { reply->seal(); }))
            return reply;
        return sealed(reply);
    }
    if (manageType != ScheduleManage::Delete)
        return sealed(reply);
    // A record left in place would be stored twice by the add that follows.
    reply->answerWhenEveryPartIs();
    // Every record of the name as last read; and where the controller of one
    // the schedule was read from has reported nothing since the records were
    // read again, that record too: a reading that has not reached a
    // controller yet does not keep its records from being deleted.
    const QList<ScheduleMoldPtr> records = m_state.scheduleRecordList;
    QList<ScheduleRecordPlace> places;
    for (const ScheduleMoldPtr &record : records) {
        if (record->name == andScheduleInfo.name)
            places.append({record->macAddress, record->ID});
    }
    for (const ScheduleRecordPlace &place : andScheduleInfo.records) {
        const bool reported = std::any_of(records.cbegin(), records.cend(), [&](const ScheduleMoldPtr &record) {
            return record->macAddress == place.macAddress;
        });
        if (!reported && !places.contains(place))
            places.append(place);
    }
    const QList<KivoWiFiHostPtr> hosts = m_state.hostList;
    for (const ScheduleRecordPlace &place : std::as_const(places)) {
        for (const KivoWiFiHostPtr &host : hosts) {
            if (host->MAC == place.macAddress)
                requestOfController(reply, *host,
                                    get78CommandFrame(host->MAC, ScheduleManage::Delete, {}, {}, andScheduleInfo,
                                                      place.ID),
                                    Tag78, ScheduleManage::Delete);
        }
    }
    return sealed(reply);
}

QByteArray ProtocolCommonV2::get78CommandFrame(const QString &mac, int manageType, const CommandDictionary &postCommand,
                                               const QList<KivoDevicePtr> &object, const ScheduleMold &scheduleInfo,
                                               int scheduleID)
{
    return ScheduleFrames::get78CommandFrame(mac, manageType, postCommand, object, scheduleInfo, scheduleID);
}

void ProtocolCommonV2::send79CommandFrame()
{
    for (const KivoWiFiHostPtr &host : std::as_const(m_state.hostList))
        sendToController(*host, get79CommandFrame(host->MAC), Tag79);
}

QByteArray ProtocolCommonV2::get79CommandFrame(const QString &mac)
{
    return ScheduleFrames::get79CommandFrame(mac);
}

void ProtocolCommonV2::parse0x78CommandFrame(const LinkSocket *from, QByteArrayView frame)
{
    const auto written = ScheduleFrames::read78CommandFrame(frame);
    if (!written)
        return;
    // A delete and an add answer alike but for the type they name.
    const int kind = written->manageType == ScheduleManage::Add ? ScheduleManage::Add : ScheduleManage::Delete;
    const LinkReplyPtr reply = owedReply(from, 0x78, Frame::sourceAddress(frame), kind);
    if (!reply)
        return;
    answer(reply, from, {}, written->result);
    if (written->confirmsAdd())
        m_notifications.post(Notification::k78Command);
}

void ProtocolCommonV2::parse0x79CommandFrame(const LinkSocket *, QByteArrayView frame)
{
    const auto record = ScheduleFrames::read79CommandFrame(frame);
    if (!record)
        return;
    auto schedule = std::make_shared<ScheduleMold>();
    schedule->ID = record->ID;
    schedule->macAddress = record->macAddress;
    schedule->name = record->name;
    schedule->type = record->type;
    schedule->records = {{schedule->macAddress, schedule->ID}};
    // Every target as read, so that writing the record again keeps it: a room
    // the room list does not hold (not read yet, or known to another phone)
    // stands as a record of its address alone, reached through the controller
    // that holds the record and named by the end of its address ("…0E0F99",
    // what tells the units of a controller apart, short enough for a row).
    const KivoWiFiHostPtr holder = findHost(m_state.hostList, schedule->macAddress);
    for (const QString &mac : record->roomMacs) {
        KivoDevicePtr room = m_state.roomWithMac(mac);
        if (!room) {
            room = std::make_shared<KivoDevice>();
            room->MAC = mac;
            room->name = QStringLiteral("…") + mac.right(6);
            room->wifiHost = holder;
        }
        schedule->room_arr.append(room);
    }
    schedule->week = record->week;
    schedule->on_off = record->on_off;
    schedule->time = record->time;
    schedule->date_arr = record->dates;
    schedule->command_string = QString::fromLatin1(record->pairs.toHex().toUpper());
    schedule->command_dic = CommandPairs::toDictionary(record->pairs);
    Operation operation;
    operation.schedule_macAdrs = schedule->room_arr;
    operation.schedule_command = schedule->command_dic;
    operation.command_string = schedule->command_string;
    schedule->control_arr = {operation};
    m_notifications.post(Notification::k79Command, {{Notification::kSchedule, QVariant::fromValue(schedule)}});
}
