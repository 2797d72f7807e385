#pragma once

#include "model/KivoRFModule.h"
#include "model/RoomParameters.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <array>
#include <optional>

// The room and group frames: building requests and reading answers, pure
// functions over bytes. Every builder returns an empty array, and so sends
// nothing, when an address is not 14 hexadecimal digits, a one-byte field
// would wrap or the frame would pass 1024 bytes.
namespace RoomFrames {

// 0x51: a run of values for the parameters offset, offset + 1, ... of one
// room (addressed to a controller at offset 195: its clock); refused without
// a value.
QByteArray get51CommandFrame(const QString &mac, int offset, const QByteArray &data);
// 0x52: (offset, value) pairs for one room.
QByteArray get52CommandFrame(const QString &roomMac, const QByteArray &pairs);
// 0x55: read count parameters of one room from offset on.
QByteArray get55CommandFrame(const QString &roomMac, int offset, int length);
// 0x77: the payload for every room of a group of the controller (0: all of
// them); refused for an empty payload.
QByteArray get77CommandFrame(const QString &controllerMac, const QByteArray &payload, int group);
// 0x7B: the controller's device list.
QByteArray get7BCommandFrame(const QString &controllerMac);
// 0x7E: delete a room from its controller.
QByteArray get7ECommandFrame(const QString &controllerMac, const QString &roomMac);

// The payload of a group command: 0x51 0x01, the parameter number, then the
// value (two bytes, low first, for the two-byte parameters). Empty for an
// offset that has no parameter number and for a value that does not fit its
// one or two bytes.
QByteArray groupPayload(int offset, int value);

// 0x70: a room's status report, read where the frame lies (the receive path
// takes one per report): the reporting room and its (offset, value) groups,
// in frame order. It refers to the frame, so it is valid only as long as that is.
struct StatusReport
{
    struct Item
    {
        int offset = 0;
        int value = 0;
    };
    quint64 room = 0;    // the source address as RoomIndex::Key
    qsizetype count = 0; // (L - 1) / 3 groups
    Item item(qsizetype j) const;

    QByteArrayView frame;
};
std::optional<StatusReport> read70CommandFrame(QByteArrayView frame);

// 0x55 answer to a read of the whole block: the value of offset k stands at
// frame byte 21 + 3k, read where it lies (valid as long as the frame is).
// nullopt when the frame is too short for offset 70.
struct ParameterBlock
{
    quint64 room = 0; // the source address as RoomIndex::Key
    RoomParameters::Block values;
};
std::optional<ParameterBlock> read55CommandFrame(QByteArrayView frame);

// 0x7E answer: the controller deleted the room only when the frame holds a
// result byte and it is 0.
struct DeletionResult
{
    QString controllerMac;
    bool deleted = false;
};
std::optional<DeletionResult> read7ECommandFrame(QByteArrayView frame);

// 0x7B: the modules and units of a controller's device list. nullopt when
// any entry runs past the frame: the whole list is ignored.
struct DeviceList
{
    struct Unit
    {
        QString MAC;
        QString deviceID;
        QString version;
        QString type; // decimal text
    };
    QString controllerMac;
    QList<KivoRFModule> modules;
    QList<Unit> units;
};
std::optional<DeviceList> read7BCommandFrame(QByteArrayView frame);

// 0x7D: names of units. A name is cut at its first zero byte and read as
// UTF-8, an incomplete last sequence dropped.
struct UnitNames
{
    struct Entry
    {
        QString MAC;
        QString name;
    };
    QString controllerMac;
    QList<Entry> entries;
};
std::optional<UnitNames> read7DCommandFrame(QByteArrayView frame);

} // namespace RoomFrames
