#include "frames/RoomFrames.h"

#include "frames/Frame.h"
#include "model/RoomParameters.h"

#include <QStringDecoder>

#include <algorithm>

namespace RoomFrames {

namespace {

constexpr std::uint8_t kSubCommand = 0x01; // first data byte of 0x51, 0x52 and 0x55 requests

// A run of parameters must stay inside the block's one-byte offsets.
bool isRun(int offset, qsizetype count)
{
    return Frame::fitsByte(offset) && count >= 0 && offset + count <= 256;
}

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

QString decodeName(const QByteArray &field)
{
    const qsizetype end = field.indexOf('\0');
    QStringDecoder utf8(QStringDecoder::Utf8);
    // A stateful decoder keeps an incomplete last sequence back instead of
    // emitting it, which drops it.
    return utf8.decode(end < 0 ? field : field.left(end));
}

} // namespace

QByteArray get51CommandFrame(const QString &mac, int offset, const QByteArray &data)
{
    if (data.isEmpty() || !isRun(offset, data.size()))
        return {};
    return Frame::build(0x51, mac, bytes({kSubCommand, offset}) + data);
}

QByteArray get52CommandFrame(const QString &roomMac, const QByteArray &pairs)
{
    return Frame::build(0x52, roomMac, bytes({kSubCommand}) + pairs);
}

QByteArray get55CommandFrame(const QString &roomMac, int offset, int length)
{
    if (!Frame::fitsByte(length) || !isRun(offset, length))
        return {};
    return Frame::build(0x55, roomMac, bytes({kSubCommand, offset, length}));
}

QByteArray get77CommandFrame(const QString &controllerMac, const QByteArray &payload, int group)
{
    if (!Frame::fitsByte(group) || payload.isEmpty())
        return {};
    return Frame::build(0x77, controllerMac, bytes({group}) + payload);
}

QByteArray get7BCommandFrame(const QString &controllerMac)
{
    return Frame::build(0x7B, controllerMac);
}

QByteArray get7ECommandFrame(const QString &controllerMac, const QString &roomMac)
{
    const auto room = Frame::macBytes(roomMac);
    if (!room)
        return {};
    return Frame::build(0x7E, controllerMac, *room);
}

QByteArray groupPayload(int offset, int value)
{
    const int number = RoomParameters::groupParameterNumber(offset);
    const QByteArray valueBytes = RoomParameters::valueBytes(offset, value);
    if (!Frame::fitsByte(number) || valueBytes.isEmpty())
        return {};
    return bytes({0x51, kSubCommand, number}) + valueBytes;
}

StatusReport::Item StatusReport::item(qsizetype j) const
{
    const qsizetype at = Frame::kDataOffset + 3 * j;
    return {std::uint8_t(frame.at(at + 1)), std::uint8_t(frame.at(at + 2))};
}

std::optional<StatusReport> read70CommandFrame(QByteArrayView frame)
{
    Frame::Reader reader(frame);
    StatusReport report;
    report.room = reader.address(Frame::kSourceOffset);
    // The groups lie between the code and the check byte, so item() stays inside.
    report.count = std::max<qsizetype>(0, (reader.dataEnd() - Frame::kDataOffset) / 3);
    report.frame = frame;
    if (!reader.ok())
        return std::nullopt;
    return report;
}

std::optional<ParameterBlock> read55CommandFrame(QByteArrayView frame)
{
    constexpr qsizetype kFirstValue = 21;
    constexpr qsizetype kLastValue = kFirstValue + 3 * (RoomParameters::BlockSize - 1);
    Frame::Reader reader(frame);
    ParameterBlock block;
    block.room = reader.address(Frame::kSourceOffset);
    // The last value must come before the check byte; then every value lies in the frame.
    reader.byte(kLastValue);
    if (!reader.ok())
        return std::nullopt;
    block.values = {frame.data() + kFirstValue, 3};
    return block;
}

std::optional<DeletionResult> read7ECommandFrame(QByteArrayView frame)
{
    Frame::Reader reader(frame);
    DeletionResult result;
    result.controllerMac = reader.mac(9);
    if (!reader.ok())
        return std::nullopt;
    // The result byte is data only when the frame holds one more byte before its check byte.
    result.deleted = frame.size() >= Frame::kOverhead + 2 && reader.byte(Frame::kDataOffset) == 0;
    return result;
}

std::optional<DeviceList> read7BCommandFrame(QByteArrayView frame)
{
    constexpr qsizetype kModuleSize = 10; // address, version, unit count
    constexpr qsizetype kUnitSize = 12;   // address, identifier, version, type
    Frame::Reader reader(frame);
    DeviceList list;
    list.controllerMac = reader.mac(9);
    const int modules = reader.byte(Frame::kDataOffset);
    qsizetype at = Frame::kDataOffset + 1;
    for (int m = 0; m < modules && reader.ok(); ++m) {
        KivoRFModule module;
        module.MAC = reader.mac(at);
        module.version = Frame::convertBytesToNSString(reader.bytes(at + 7, 2), 0, 2);
        const int units = reader.byte(at + 9);
        list.modules.append(module);
        at += kModuleSize;
        for (int u = 0; u < units && reader.ok(); ++u) {
            DeviceList::Unit unit;
            unit.MAC = reader.mac(at);
            unit.deviceID = Frame::convertBytesToNSString(reader.bytes(at + 7, 2), 0, 2);
            unit.version = Frame::convertBytesToNSString(reader.bytes(at + 9, 2), 0, 2);
            unit.type = QString::number(reader.byte(at + 11));
            list.units.append(unit);
            at += kUnitSize;
        }
    }
    if (!reader.ok())
        return std::nullopt;
    return list;
}

std::optional<UnitNames> read7DCommandFrame(QByteArrayView frame)
{
    constexpr qsizetype kEntrySize = 27; // address, 20 name bytes
    Frame::Reader reader(frame);
    UnitNames names;
    names.controllerMac = reader.mac(9);
    const int count = reader.byte(Frame::kDataOffset);
    for (int k = 0; k < count && reader.ok(); ++k) {
        const qsizetype at = Frame::kDataOffset + 2 + kEntrySize * k;
        names.entries.append({reader.mac(at), decodeName(reader.bytes(at + 7, 20))});
    }
    if (!reader.ok())
        return std::nullopt;
    return names;
}

} // namespace RoomFrames
