/*
 * Sends the schedule requests to controllers and turns their answers into notifications. An add is
 * handed to ScheduleAdd, which paces it and calls back into sendToController; a delete goes out at
 * once, matched against the records and hosts in m_state. The byte layouts belong to
 * ScheduleFrames, to which the get methods forward. A readable 0x79 answer is rebuilt as one
 * ScheduleMold and posted, without being stored here.
 */
#include "link/ProtocolCommonV2.h"

#include "link/ScheduleAdd.h"
#include "link/ScheduleFrames.h"
#include "link/WriteTag.h"
#include "platform/NotificationNames.h"

// The schedule frames: adding and deleting records (0x78), listing them (0x79).

void ProtocolCommonV2::send78CommandFrame(int manageType, const ScheduleMold &andScheduleInfo)
{
    if (manageType == ScheduleFrames::Add) {
        // The callback may capture this because the add is a QObject child of this object and
        // cannot outlive it.
        ScheduleAdd::start(this, andScheduleInfo, [this](const KivoWiFiHostPtr &controller, const QByteArray &frame) {
            sendToController(*controller, frame, Tag78);
        });
        return;
    }
    if (manageType != ScheduleFrames::Delete)
        return;
    // Local copies keep the loops valid if sending changes the lists. An add makes one record per
    // operation and controller, so every record with the name is deleted, each by its own ID at
    // its own controller.
    const QList<ScheduleMoldPtr> records = m_state.scheduleRecordList;
    const QList<KivoWiFiHostPtr> hosts = m_state.hostList;
    for (const ScheduleMoldPtr &record : records) {
        if (record->name != andScheduleInfo.name)
            continue;
        for (const KivoWiFiHostPtr &host : hosts) {
            if (host->MAC == record->macAddress)
                sendToController(*host, get78CommandFrame(host->MAC, ScheduleFrames::Delete, {}, {}, *record, record->ID), Tag78);
        }
    }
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

void ProtocolCommonV2::parse0x78CommandFrame(QByteArrayView frame)
{
    if (ScheduleFrames::read78CommandFrame(frame))
        m_notifications.post(Notification::k78Command);
}

void ProtocolCommonV2::parse0x79CommandFrame(QByteArrayView frame)
{
    const auto record = ScheduleFrames::read79CommandFrame(frame);
    if (!record)
        return;
    auto schedule = std::make_shared<ScheduleMold>();
    schedule->ID = record->ID;
    schedule->macAddress = record->macAddress;
    schedule->name = record->name;
    schedule->type = record->type;
    // An address for which the state has no room is left out, so room_arr can be shorter than the
    // record's list.
    for (const QString &mac : record->roomMacs) {
        if (const KivoDevicePtr room = m_state.roomWithMac(mac))
            schedule->room_arr.append(room);
    }
    schedule->week = record->week;
    schedule->on_off = record->on_off;
    schedule->time = record->time;
    schedule->date_arr = record->dates;
    schedule->command_string = QString::fromLatin1(record->pairs.toHex().toUpper());
    schedule->command_dic = CommandPairs::toDictionary(record->pairs);
    // Rooms and command are wrapped as one operation, the form ScheduleAdd::start reads from
    // control_arr; room_arr and command_dic must be filled by now.
    Operation operation;
    operation.schedule_macAdrs = schedule->room_arr;
    operation.schedule_command = schedule->command_dic;
    operation.command_string = schedule->command_string;
    schedule->control_arr = {operation};
    m_notifications.post(Notification::k79Command, {{Notification::kSchedule, QVariant::fromValue(schedule)}});
}
