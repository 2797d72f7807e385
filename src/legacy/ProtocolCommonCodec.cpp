// The parameter table lookups and the conversion between parameter values and
// the bytes of the 0x51, 0x52, 0x55, 0x70 and 0x78 frames.
#include "legacy/ProtocolCommon.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The number after the last ")/" of a value expression, or -1.
int divisorOf(const QString &expression)
{
    // The search gives the position of the bracket, and one more is the slash, after which the
    // reading starts. In "(P)/10" the bracket is at 2 and the slash at 3, so the digits from 4 on
    // give 10.
    const qsizetype slash = expression.lastIndexOf(QStringLiteral(")/"));
    if (slash < 0)
        return -1;
    return ProtocolCommon::getTheWholeNumber(expression, int(expression.size()), int(slash + 1));
}

// Truncation toward zero, or nullopt where the result would not be an int.
std::optional<int> truncated(double value)
{
    // The range must be tested before the cast, because converting a double that does not fit an
    // int is undefined. The limits lie one beyond the int range and are excluded, so 2147483647.9
    // still truncates to the largest int. NaN and infinities are refused.
    if (!std::isfinite(value) || value <= double(std::numeric_limits<int>::min()) - 1.0
        || value >= double(std::numeric_limits<int>::max()) + 1.0)
        return std::nullopt;
    return int(value);
}

bool isMinusOne(qint64 value)
{
    return value == -1;
}

bool isMinusOne(double value)
{
    // Compares after truncation, so -1.5 counts as -1 and -0.5 does not. A value outside the int
    // range is not -1 either.
    return truncated(value) == -1;
}

} // namespace

int ProtocolCommon::getPlistIndexByKey(const QString &key, const QString &keyString) const
{
    const QList<QVariantMap> &entries = m_dataArray.list();
    // The first match wins. An entry that lacks the key reads as an empty text, so it matches an
    // empty keyString.
    for (qsizetype i = 0; i < entries.size(); ++i)
        if (entries.at(i).value(key).toString() == keyString)
            return int(i);
    return -1;
}

int ProtocolCommon::getPlistIndexByParamID(int paramId) const
{
    return getPlistIndexByKey(QStringLiteral("id"), QString::number(paramId));
}

int ProtocolCommon::getTheWholeNumber(const QString &text, int length, int curPos)
{
    const qsizetype end = std::min<qsizetype>(length, text.size());
    qsizetype i = qsizetype(curPos) + 1;
    // A curPos of -1 is allowed and starts at the first character; anything lower is refused
    // before it can index the text.
    if (i < 0)
        return -1;
    int number = 0;
    bool found = false;
    for (; i < end; ++i) {
        const QChar ch = text.at(i);
        if (ch < '0' || ch > '9')
            break;
        const int digit = ch.unicode() - '0';
        // Tests before multiplying, so the int never overflows. "99999999999" stops after nine
        // digits and gives 999999999.
        if (number > (std::numeric_limits<int>::max() - digit) / 10)
            break;
        number = number * 10 + digit;
        found = true;
    }
    return found ? number : -1;
}

int ProtocolCommon::countOfValidDataBytes(const QString &expression)
{
    // Each P in the expression stands for one value byte. Apart from this count, only the divisor
    // of the expression is used.
    return int(expression.count('P'));
}

QVariant ProtocolCommon::getActualValueByTransBytesAndExp(const QByteArray &bytes, const QString &expression,
                                                          const QString &valueType)
{
    const int count = countOfValidDataBytes(expression);
    // A two-byte value is never made from one byte.
    if (bytes.isEmpty() || (count >= 2 && bytes.size() < 2))
        return {};
    // The low byte comes first and both are unsigned: 2C 01 gives 44 + 256 = 300.
    const int raw = quint8(bytes.at(0)) + (count >= 2 ? 256 * quint8(bytes.at(1)) : 0);
    if (valueType == QLatin1String("int"))
        return raw;
    if (valueType == QLatin1String("float")) {
        const int divisor = divisorOf(expression);
        if (divisor <= 0)
            return {};
        // A raw value of 235 with the divisor 10 gives 23.5.
        return float(double(raw) / double(divisor));
    }
    return {};
}

ProtocolCommon::TransBytes ProtocolCommon::getTransBytesByActualValueAndExp(const QString &expression,
                                                                            const QString &valueType,
                                                                            double actualValue)
{
    TransBytes record;
    record.count = countOfValidDataBytes(expression);
    // Stays empty for an unknown kind, a real without a positive divisor or a result outside the
    // int range. The bytes then keep their FF defaults, while the count still follows the
    // expression.
    std::optional<int> v;
    if (valueType == QLatin1String("int")) {
        v = truncated(actualValue);
    } else if (valueType == QLatin1String("float")) {
        const int divisor = divisorOf(expression);
        if (divisor > 0)
            v = truncated(double(float(actualValue) * float(divisor)));
    }
    if (v) {
        // Truncated toward zero and kept as bytes: -5 gives FB 00.
        record.low = quint8(*v % 256);
        // 300 splits into 2C and 01. For a one-byte expression getValidDataAndCommandOffset()
        // leaves this byte out.
        record.high = quint8(*v / 256);
    }
    return record;
}

std::optional<ProtocolCommon::ValidData> ProtocolCommon::getValidDataAndCommandOffset(int paramId,
                                                                                      double actualValue) const
{
    const QVariantMap *entry = m_dataArray.entry(paramId);
    if (!entry)
        return std::nullopt;
    const TransBytes record = getTransBytesByActualValueAndExp(entry->value("addr").toString(),
                                                               entry->value("value_type").toString(), actualValue);
    if (record.count < 1)
        return std::nullopt;
    ValidData out;
    out.validData.append(char(record.low));
    if (record.count >= 2) // at most two value bytes
        out.validData.append(char(record.high));
    // Parameter 5016 has the offset 16. The range of one byte is checked by the 0x51 and 0x52
    // builders, not here.
    out.commandAddrOffset = paramId - 5000;
    return out;
}

void ProtocolCommon::getMultipleValidDatasAndCommandOffsets(const QList<int> &paramIds,
                                                            const QList<CommandValue> &actualValues,
                                                            QList<QByteArray> &validDatas,
                                                            QList<int> &commandAddrOffsets) const
{
    // Lists of different length leave the outputs untouched. Results are appended without
    // clearing, so callers start with empty lists.
    if (paramIds.isEmpty() || paramIds.size() != actualValues.size())
        return;
    for (qsizetype i = 0; i < paramIds.size(); ++i) {
        const CommandValue &command = actualValues.at(i);
        double value = 0;
        // A field holding -1 counts as unset, and the first field that is set wins. A bool value
        // of 0 is set, so it goes before an int value of 25.
        if (!isMinusOne(command.boolValue))
            value = double(command.boolValue);
        else if (!isMinusOne(command.intValue))
            value = double(command.intValue);
        else if (!isMinusOne(command.realValue))
            value = command.realValue;
        else
            return; // no entry applies: this parameter and the rest are left out
        const auto encoded = getValidDataAndCommandOffset(paramIds.at(i), value);
        if (!encoded)
            continue; // not in the table
        // Both lists grow together, so a skipped parameter cannot shift values against their
        // offsets.
        validDatas.append(encoded->validData);
        commandAddrOffsets.append(encoded->commandAddrOffset);
    }
}

QString ProtocolCommon::getParsedTextForDisplay(int paramId, const CommandValue &actualValue) const
{
    const QVariantMap *entry = m_dataArray.entry(paramId);
    if (!entry)
        return {};
    const QString name = entry->value("name_zh-cn").toString();
    const QString kind = entry->value("value_type").toString();
    if (kind == QLatin1String("int")) {
        // The stored integer may be wider than an int; clamping keeps a huge value at the limit
        // instead of letting it wrap.
        const int value = int(std::clamp<qint64>(actualValue.intValue, std::numeric_limits<int>::min(),
                                                 std::numeric_limits<int>::max()));
        return name + '(' + getStringWithinRange(value, entry->value("range").toString()) + ')';
    }
    // The value is rounded to a whole number for display, so 23.6 shows as 24, with the unit
    // inside the brackets.
    if (kind == QLatin1String("float"))
        return name + QString::asprintf("(%.0f", actualValue.realValue) + entry->value("unit_zh-cn").toString() + ')';
    return name;
}
