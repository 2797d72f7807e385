#pragma once

#include "model/CommandDictionary.h"
#include "model/KivoDevice.h"
#include "model/ScheduleMold.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>

#include <optional>

// The schedule frames: 0x78 adds or deletes a record, 0x79 lists them. Pure
// functions over bytes.
namespace ScheduleFrames {

constexpr int NameFieldSize = 20;  // FF FE, then at most 9 UTF-16 units

// 0x78 of a manage type (ScheduleManage): for Delete and DeleteShortForm the
// short form with the record number; otherwise an add of one record: name,
// weekdays, on_off, time and exception dates from the schedule, targets and
// pairs from the arguments.
// Empty (nothing is sent) when the manage type does not fit its byte or the
// weekday mask its seven bits, a count would wrap, the frame would pass 1024
// bytes, an address is not 14 hexadecimal digits, the time is not a time of
// day or a date falls outside the years 2000 to 2255.
QByteArray get78CommandFrame(const QString &controllerMac, int manageType, const CommandDictionary &postCommand,
                             const QList<KivoDevicePtr> &object, const ScheduleMold &scheduleInfo, int scheduleID);
QByteArray get79CommandFrame(const QString &controllerMac);

// The 20-byte name field: FF FE, the name in UTF-16 little-endian cut to 9
// units without splitting a surrogate pair, zero bytes up to 20.
QByteArray nameField(const QString &name);
// Reads a name field: pairs 00 00 are left out, the rest is UTF-16 whose
// leading FF FE gives little-endian order.
QString nameFromField(const QByteArray &field);

// One record of a 0x79 answer. nullopt when the frame is to be ignored: its
// first data byte is 0, it is too short, a count runs past it, or its block
// holds no pair. A time that is not a time of day is read as no time (a null
// QTime): the record is kept.
struct Record
{
    int ID = 0;
    QString macAddress;
    QString name;
    int type = 0;
    QStringList roomMacs;
    int week = 0;
    int on_off = 0;
    QTime time; // null when the record's time is not a time of day
    QList<QDate> dates; // up to the first that is not a calendar date
    QByteArray pairs;
};
std::optional<Record> read79CommandFrame(QByteArrayView frame);

// 0x78 answer: the manage type it answers (byte 19) and its result (byte 21,
// 0 when done). nullopt when the frame is too short.
struct WriteResult
{
    int manageType = 0;
    int result = 0;
    bool confirmsAdd() const { return manageType == ScheduleManage::Add && result == 0; }
};
std::optional<WriteResult> read78CommandFrame(QByteArrayView frame);

} // namespace ScheduleFrames
