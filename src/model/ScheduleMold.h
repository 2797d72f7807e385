#pragma once

#include "model/CommandDictionary.h"
#include "model/KivoDevice.h"
#include "model/Operation.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QTime>

#include <memory>

// How a write of schedule records (0x78) manages them, its manage type: Add
// stores one new record, numbered NewRecord until its controller numbers it;
// Delete removes the record of a number (DeleteShortForm is the same short form).
namespace ScheduleManage {

enum Type : int {
    Add = 0,
    Delete = 2,
    DeleteShortForm = 3,
};

constexpr int NewRecord = 255;

} // namespace ScheduleManage

// Where a record is kept: its controller and its number there.
struct ScheduleRecordPlace
{
    QString macAddress;
    int ID = 0;
    bool operator==(const ScheduleRecordPlace &) const = default;
};

// One schedule record as a controller stores it. The schedule the user sees
// is the set of records with the same name, on one or more controllers.
struct ScheduleMold
{
    int ID = 0;           // record number in its controller; NewRecord while being added
    int type = 0;         // record type; every add carries 1
    int week = 0;         // weekday mask: bit 0 Sunday ... bit 6 Saturday
    int on_off = 0;       // 0 enabled, 1 disabled
    QString macAddress;   // the controller that holds the record
    QString name;
    QList<KivoDevicePtr> room_arr;
    QTime time;           // time of day it runs
    QList<QDate> date_arr; // exception dates
    CommandDictionary command_dic;
    QList<Operation> control_arr; // a record read from a controller has exactly one
    QString command_string;       // the record's parameter pairs as upper-case hex
    // The records it was read from: its own, and for a schedule made of
    // several, every one of them. Deleting the schedule reaches them on a
    // controller that a later reading has not reported yet.
    QList<ScheduleRecordPlace> records;
};

using ScheduleMoldPtr = std::shared_ptr<ScheduleMold>;
