#include "frames/ScheduleFrames.h"

#include "frames/Frame.h"
#include "frames/WireText.h"

namespace ScheduleFrames {

namespace {

constexpr int kMaxNameUnits = (NameFieldSize - 2) / 2;
constexpr std::uint8_t kBlockCode = 0x52;
constexpr std::uint8_t kBlockSubCommand = 0x01;
constexpr int kDisabledBit = 0x80;

bool appendCount(QByteArray &data, qsizetype count)
{
    if (count > 255)
        return false;
    data.append(char(count));
    return true;
}

} // namespace

QByteArray nameField(const QString &name)
{
    QString cut = name.left(kMaxNameUnits);
    if (!cut.isEmpty() && cut.back().isHighSurrogate())
        cut.chop(1);
    QByteArray field("\xFF\xFE", 2);
    for (QChar ch : cut)
        field.append(char(ch.unicode() & 0xFF)).append(char(ch.unicode() >> 8));
    field.append(QByteArray(NameFieldSize - field.size(), '\0'));
    return field;
}

QString nameFromField(const QByteArray &field)
{
    QByteArray kept;
    for (qsizetype i = 0; i + 1 < field.size(); i += 2) {
        if (field.at(i) != '\0' || field.at(i + 1) != '\0')
            kept.append(field.mid(i, 2));
    }
    return WireText::fromUtf16(kept);
}

QByteArray get78CommandFrame(const QString &controllerMac, int manageType, const CommandDictionary &postCommand,
                             const QList<KivoDevicePtr> &object, const ScheduleMold &scheduleInfo, int scheduleID)
{
    if (!Frame::fitsByte(manageType) || !Frame::fitsByte(scheduleID))
        return {};
    QByteArray data;
    data.append(char(manageType)).append(char(scheduleID));
    if (manageType == ScheduleManage::Delete || manageType == ScheduleManage::DeleteShortForm)
        return Frame::build(0x78, controllerMac, data);

    data.append(nameField(scheduleInfo.name));
    data.append(char(1)); // record type
    if (!appendCount(data, object.size()))
        return {};
    for (const KivoDevicePtr &room : object) {
        const auto address = room ? Frame::macBytes(room->MAC) : std::nullopt;
        if (!address)
            return {};
        data.append(*address);
    }
    if (scheduleInfo.week < 0 || scheduleInfo.week > 0x7F)
        return {};
    data.append(char(scheduleInfo.week | (scheduleInfo.on_off ? kDisabledBit : 0)));
    const QTime &time = scheduleInfo.time;
    if (!time.isValid())
        return {};
    data.append(char(time.hour())).append(char(time.minute())).append(char(time.second()));
    if (!appendCount(data, scheduleInfo.date_arr.size()))
        return {};
    for (const QDate &date : scheduleInfo.date_arr) {
        if (!date.isValid() || date.year() < 2000 || date.year() > 2255)
            return {};
        data.append(char(date.year() - 2000)).append(char(date.month())).append(char(date.day()));
    }
    const QByteArray pairs = CommandPairs::fromDictionary(postCommand);
    if (!appendCount(data, pairs.size() + 2))
        return {};
    data.append(char(kBlockCode)).append(char(kBlockSubCommand)).append(pairs);
    return Frame::build(0x78, controllerMac, data);
}

QByteArray get79CommandFrame(const QString &controllerMac)
{
    return Frame::build(0x79, controllerMac, QByteArray(1, '\xFF'));
}

std::optional<Record> read79CommandFrame(QByteArrayView frame)
{
    constexpr qsizetype kMinLength = 40;
    Frame::Reader reader(frame);
    if (frame.size() - Frame::kOverhead < kMinLength || reader.byte(19) == 0)
        return std::nullopt;
    Record record;
    record.ID = reader.byte(21);
    record.macAddress = reader.mac(9);
    record.name = nameFromField(reader.bytes(22, NameFieldSize));
    record.type = reader.byte(42);
    const int rooms = reader.byte(43);
    for (int g = 0; g < rooms; ++g)
        record.roomMacs.append(reader.mac(44 + Frame::kAddressSize * g));
    qsizetype at = 44 + Frame::kAddressSize * qsizetype(rooms);
    const int weekByte = reader.byte(at);
    record.on_off = weekByte >> 7;
    record.week = weekByte & 0x7F;
    const int hour = reader.byte(at + 1);
    const int minute = reader.byte(at + 2);
    const int second = reader.byte(at + 3);
    record.time = QTime::isValid(hour, minute, second) ? QTime(hour, minute, second) : QTime();
    const int dates = reader.byte(at + 4);
    at += 5;
    bool datesEnded = false;
    for (int d = 0; d < dates; ++d, at += 3) {
        const QDate date(2000 + reader.byte(at), reader.byte(at + 1), reader.byte(at + 2));
        datesEnded = datesEnded || !date.isValid();
        if (!datesEnded)
            record.dates.append(date);
    }
    const int block = reader.byte(at);
    if (!reader.ok() || block <= 3)
        return std::nullopt;
    record.pairs = reader.bytes(at + 3, block - 2);
    if (!reader.ok())
        return std::nullopt;
    return record;
}

std::optional<WriteResult> read78CommandFrame(QByteArrayView frame)
{
    Frame::Reader reader(frame);
    const WriteResult written{reader.byte(19), reader.byte(21)};
    if (!reader.ok())
        return std::nullopt;
    return written;
}

} // namespace ScheduleFrames
