#include "services/CommandString.h"

#include "model/Address.h"
#include "model/RoomParameters.h"
#include "model/SharedState.h"

#include <limits>

namespace CommandString {

namespace {

int parameterValue(const CommandDictionary &command, int offset)
{
    // Joins the two bytes of a wide parameter: low 4 and high 1 give 4 + 256 * 1 = 260.
    const int low = valueFor(command, offset);
    return RoomParameters::isTwoByte(offset) ? low + 256 * valueFor(command, offset + 1) : low;
}

} // namespace

QString getCommandToStr(const QList<Operation> &operations)
{
    QStringList encoded;
    for (const Operation &operation : operations) {
        if (!operation.isComplete())
            continue;
        QStringList pairs;
        const CommandDictionary &command = *operation.schedule_command;
        for (auto it = command.cbegin(); it != command.cend(); ++it) {
            // A high byte is already part of the value written under its low offset; written
            // again, it would come back as a parameter of its own.
            if (!RoomParameters::isHighByte(it.key()))
                pairs.append(QStringLiteral("%1:%2").arg(it.key()).arg(parameterValue(command, it.key())));
        }
        QStringList macs;
        for (const KivoDevicePtr &room : *operation.schedule_macAdrs) {
            if (room)
                macs.append(room->MAC);
        }
        encoded.append(pairs.join(',') + '-' + macs.join(','));
    }
    return encoded.join(';');
}

QList<Operation> getStrToCommand(const QString &commandString)
{
    return getStrToCommand(commandString, SharedState::shared().roomList);
}

QList<Operation> getStrToCommand(const QString &commandString, const QList<KivoDevicePtr> &rooms)
{
    QList<Operation> operations;
    // A null string gives no operations, but an empty one gives a single operation with an empty
    // command, since splitting keeps empty pieces. A trailing ";" adds such an operation too.
    for (const QString &piece : getStrToArray(commandString, QStringLiteral(";"))) {
        Operation operation;
        if (!piece.contains('-')) {
            // The target list stays unset here, which is not the same as an empty one:
            // getCommandToStr leaves this operation out.
            operation.schedule_command = getStrToDictionary(piece);
            operations.append(operation);
            continue;
        }
        // The piece contains a "-", so there are at least two parts; anything after a second "-"
        // is ignored.
        const QStringList parts = getStrToArray(piece, QStringLiteral("-"));
        operation.schedule_command = getStrToDictionary(parts.at(0));
        QList<KivoDevicePtr> targets;
        // Targets follow the order of the addresses in the string. An address that matches no
        // known room is dropped, so encoding the result again no longer contains it.
        for (const QString &mac : getStrToArray(parts.at(1), QStringLiteral(","))) {
            for (const KivoDevicePtr &room : rooms) {
                if (room && sameAddress(room->MAC, mac))
                    targets.append(room);
            }
        }
        operation.schedule_macAdrs = targets;
        operations.append(operation);
    }
    return operations;
}

QStringList getStrToArray(const QString &text, const QString &str)
{
    // Without this check the split would return one empty piece for a null text.
    if (text.isNull())
        return {};
    return text.split(str, Qt::KeepEmptyParts);
}

CommandDictionary getStrToDictionary(const QString &pairs)
{
    CommandDictionary command;
    for (const QString &item : getStrToArray(pairs, QStringLiteral(","))) {
        const QStringList parts = getStrToArray(item, QStringLiteral(":"));
        if (parts.size() < 2)
            break;
        const int id = leadingInteger(parts.at(0));
        const int value = leadingInteger(parts.at(1));
        // Command strings also come from the web service: an id outside the
        // block would alias another parameter once cut to a byte.
        if (id < 0 || id > 255)
            continue;
        // The cast keeps the low byte and the next key takes the rest: 260 is stored as 4 here and
        // 1 under id + 1.
        command.insert(id, quint8(value));
        if (RoomParameters::isTwoByte(id))
            command.insert(id + 1, quint8(value / 256));
    }
    return command;
}

int valueFor(const CommandDictionary &command, int andKey)
{
    return command.value(andKey, 0);
}

QString converTextForDisplay(const CommandDictionary &command)
{
    QString text;
    for (auto it = command.cbegin(); it != command.cend(); ++it) {
        if (!RoomParameters::isHighByte(it.key()))
            text += getValue(it.key(), parameterValue(command, it.key()));
    }
    return text;
}

QString getValue(int offset, int value)
{
    const QVariantMap *entry = ParameterTable::common().entry(5000 + offset); // ids are 5000 + offset
    if (!entry)
        return {};
    const QString name = entry->value("name_zh-cn").toString();
    const QString type = entry->value("value_type").toString();
    if (type == QLatin1String("int"))
        return name + QStringLiteral(":%1\t\t").arg(getStringWithinRange(value, entry->value("range").toString()));
    // Integer division drops the last digit, so 265 is shown as 26 and the unit.
    if (type == QLatin1String("float"))
        return name + QStringLiteral(":%1%2\t\t").arg(value / 10).arg(entry->value("unit_zh-cn").toString());
    return name; // "bool" and any other type: the name alone
}

QStringList getDictionaryToArray(const CommandDictionary &command)
{
    QStringList items;
    for (auto it = command.cbegin(); it != command.cend(); ++it)
        items.append(QStringLiteral("%1:%2").arg(it.key()).arg(it.value()));
    return items;
}

CommandDictionary getByteToDictionary(const QByteArray &data)
{
    return CommandPairs::toDictionary(data);
}

QStringList toBinarySystemWithDecimalSystem(int number)
{
    QStringList digits;
    // A negative number is treated as 0 and gives seven zeros. 5 gives 101, padded below to
    // 0000101; numbers above 127 give more than seven digits.
    for (unsigned n = unsigned(std::max(number, 0)); n != 0; n >>= 1)
        digits.prepend(QString::number(n & 1));
    while (digits.size() < 7)
        digits.prepend(QStringLiteral("0"));
    return digits;
}

QString toDecimalSystemWithBinarySystem(const QString &digits)
{
    constexpr qint64 kMax = std::numeric_limits<int>::max();
    qint64 sum = 0;
    // Each step doubles the sum and adds the digit, so "101" runs 1, 2, 5. Characters that are not
    // digits count as 0. Capping at every step keeps long input from overflowing and the result
    // within an int.
    for (QChar ch : digits)
        sum = std::min(sum * 2 + std::max(ch.digitValue(), 0), kMax);
    return QString::number(sum);
}

} // namespace CommandString
