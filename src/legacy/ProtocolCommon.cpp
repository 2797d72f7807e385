// Identity, addresses, frame builders and requests of the earlier engine.
#include "legacy/ProtocolCommon.h"

#include "frames/Frame.h"
#include "legacy/LegacyState.h"
#include "platform/Config.h"
#include "platform/LocalMacSource.h"
#include "platform/LogCategories.h"

#include <algorithm>
#include <numeric>

namespace {

constexpr int kNoTimeout = -1;
constexpr int kAddressBytes = 6;

// A 6-byte address as the frame carries it: last byte first, then a zero byte.
QByteArray frameAddress(const QByteArray &address)
{
    // left() keeps the first six bytes, so an address given as 14 digits loses its seventh here.
    // The bytes 01 02 03 04 05 06 leave as 06 05 04 03 02 01 00. Callers pass at least six bytes,
    // which keeps the field at its fixed width of seven.
    QByteArray out(address.left(kAddressBytes));
    std::reverse(out.begin(), out.end());
    out.append('\0');
    return out;
}

// Writes two bytes per UTF-16 unit, with no byte-order mark and no terminator; a caller that needs
// either adds it. The letter A gives 00 41 in big-endian order and 41 00 otherwise.
QByteArray utf16(const QString &text, bool bigEndian)
{
    QByteArray out;
    out.reserve(text.size() * 2);
    for (QChar ch : text) {
        const char high = char(ch.unicode() >> 8);
        const char low = char(ch.unicode() & 0xFF);
        out.append(bigEndian ? high : low).append(bigEndian ? low : high);
    }
    return out;
}

// Decimal digit k of the weekday text (counted from the units digit) set to 1
// selects weekday bit k, Sunday being bit 0.
quint8 weekdayMask(qint64 repeatWeekdays)
{
    // The value 1000001 has a 1 at digits 0 and 6, so the mask is 0x41. A negative value selects
    // no day, a digit other than 1 counts as unset, and digits past the seventh are ignored.
    quint8 mask = 0;
    qint64 digits = std::max<qint64>(repeatWeekdays, 0);
    for (int k = 0; k < 7; ++k, digits /= 10)
        if (digits % 10 == 1)
            mask |= quint8(1 << k);
    return mask;
}

// Logs the reason and returns the empty array that stands for a refused frame, so a builder can
// log and give up in one return statement. writeFrame() then turns the empty array into false.
QByteArray refused(const char *what)
{
    qCWarning(lcLegacyLink).noquote() << QStringLiteral("Frame not built: %1.").arg(QLatin1String(what));
    return {};
}

} // namespace

ProtocolCommon::ProtocolCommon()
    : m_dataArray(ParameterTable::common())
{
    SystemLocalMacSource system;
    m_localMACAddr = getLocalMACAddress(system);
}

// The address is read before the table is copied, in the order the members are declared.
// getLocalMACAddress() is static, so calling it while the object is still being built touches no
// member.
ProtocolCommon::ProtocolCommon(LocalMacSource &macSource)
    : m_localMACAddr(getLocalMACAddress(macSource))
    , m_dataArray(ParameterTable::common())
{
}

QString ProtocolCommon::getLocalMACAddress(LocalMacSource &source)
{
    const auto address = source.hardwareAddress();
    // Failure is not fatal: the empty text makes buildFrame() send a source of seven zero bytes.
    if (!address) {
        qCWarning(lcLegacyLink).noquote()
            << QStringLiteral("Error: cannot read the hardware address of interface %1.").arg(Config::wifiInterface());
        return {};
    }
    return convertBytesToNSString(*address, 0, kAddressBytes);
}

// ---- Addresses as text ----

bool ProtocolCommon::convertASCIIStringToBytes(const QString &text, QByteArray &output)
{
    QByteArray bytes;
    // The output is written only on success, so a caller's preset value survives a bad text.
    // buildFrame() relies on this for its zero-filled source.
    if (text.size() > 14 || !Frame::convertASCIIStringToBytes(text, bytes))
        return false;
    // The zeros go behind the given bytes: "0102" becomes 01 02 00 00 00 00. A 14-digit text keeps
    // all seven bytes.
    if (bytes.size() < kAddressBytes)
        bytes.append(QByteArray(kAddressBytes - bytes.size(), '\0'));
    output = bytes;
    return true;
}

QString ProtocolCommon::convertBytesToMACString(const QByteArray &bytes, qsizetype bytesBeginPos,
                                                qsizetype bytesCount)
{
    // A start outside the array or a count below one gives an empty text. A count that runs past
    // the end is cut there by mid().
    if (bytesBeginPos < 0 || bytesCount < 1 || bytesBeginPos >= bytes.size())
        return {};
    QByteArray slice = bytes.mid(bytesBeginPos, bytesCount);
    // Undoes the order of frameAddress(): the field bytes 06 05 04 03 02 01 read "010203040506".
    std::reverse(slice.begin(), slice.end());
    return QString::fromLatin1(slice.toHex().toUpper());
}

QString ProtocolCommon::convertBytesToNSString(const QByteArray &bytes, qsizetype bytesBeginPos, qsizetype bytesCount)
{
    return Frame::convertBytesToNSString(bytes, bytesBeginPos, bytesCount);
}

QString ProtocolCommon::convertBytesToNSStringWithSpaces(const QByteArray &bytes, qsizetype bytesBeginPos,
                                                         qsizetype bytesCount)
{
    const QString plain = convertBytesToNSString(bytes, bytesBeginPos, bytesCount);
    QString out;
    out.reserve(plain.size() * 3 / 2);
    // Each pair gets its space in front, so the result also begins with one: "0AFF" becomes " 0A
    // FF". That makes three characters out of two, which is the size reserved above.
    for (qsizetype i = 0; i < plain.size(); i += 2)
        out += ' ' + plain.mid(i, 2);
    return out;
}

// ---- Writing ----

void ProtocolCommon::sendCommand(LegacyStreamSocket &socket, const QByteArray &commandData, double timeout, long tag)
{
    // The read carries the same tag as the write, so the bytes that come back can be matched to
    // the request that caused them.
    socket.writeData(commandData, timeout, tag);
    socket.readData(timeout, tag);
}

void ProtocolCommon::sendUdpCommand(LegacyDatagramSocket &socket, const QByteArray &commandData, long tag)
{
    socket.sendData(commandData, Config::discoveryAddress(), quint16(Config::discoveryPort()), 3.0, tag);
}

bool ProtocolCommon::writeFrame(LegacyStreamSocket &socket, const QByteArray &frame, double timeout, long tag)
{
    // An empty frame is a builder's refusal. Nothing is written and no read is asked for, so no
    // read is left waiting for an answer to a request that never went out.
    if (frame.isEmpty())
        return false;
    sendCommand(socket, frame, timeout, tag);
    return true;
}

// ---- Frame builders ----

QByteArray ProtocolCommon::buildFrame(quint8 code, const QString &destination, const QByteArray &data) const
{
    // An empty destination keeps these zeros, which is how the relay and discovery frames are
    // addressed. A text that is present but does not parse refuses the frame instead.
    QByteArray address(kAddressBytes, '\0');
    if (!destination.isEmpty() && !convertASCIIStringToBytes(destination, address))
        return refused("bad destination address");
    QByteArray source(kAddressBytes, '\0');
    if (!m_localMACAddr.isEmpty())
        convertASCIIStringToBytes(m_localMACAddr, source);
    // The length counts the function code and the data, not the addresses or the check byte. A
    // 0x41 frame without data has the length 00 01 and is 20 bytes in all: 2 start, 14 address, 2
    // length, 1 code and 1 check.
    const int length = int(data.size()) + 1;
    if (length + Frame::kOverhead > kMaxFrameSize)
        return refused("over 1024 bytes");

    QByteArray frame;
    frame.reserve(length + Frame::kOverhead);
    frame.append("\x7E\x7E", 2);
    frame.append(frameAddress(address));
    frame.append(frameAddress(source));
    frame.append(char(length >> 8)).append(char(length & 0xFF));
    frame.append(char(code));
    frame.append(data);
    // The check byte covers everything after the two start bytes, so it must be computed last,
    // once addresses, length, code and data are in place. For a 0x41 frame without data that is 17
    // bytes.
    frame.append(char(Frame::crc8(frame.constData() + 2, frame.size() - 2)));
    return frame;
}

// Byte count and UTF-16 big-endian text of the user name, then of the password digest.
QByteArray ProtocolCommon::relayAccountData(const QString &email, const QString &password) const
{
    const QByteArray name = utf16(email, true);
    const QByteArray secret = utf16(password, true);
    // Each count is a single byte and counts bytes, not characters, so a text may have at most 127
    // UTF-16 units. The name "ab" is stored as 04 00 61 00 62.
    if (name.size() > 255 || secret.size() > 255)
        return refused("account text over 255 bytes");
    QByteArray data;
    data.append(char(name.size())).append(name);
    // Two empty texts still give two zero count bytes. An empty result therefore means refusal and
    // nothing else, and both callers test for it.
    data.append(char(secret.size())).append(secret);
    return data;
}

QByteArray ProtocolCommon::get01CommandFrame(const QString &email, const QString &password) const
{
    const QByteArray data = relayAccountData(email, password);
    return data.isEmpty() ? QByteArray() : buildFrame(0x01, {}, data);
}

QByteArray ProtocolCommon::get02CommandFrame(const QString &email, const QString &password,
                                             const QString &wiFiMac) const
{
    QByteArray data = relayAccountData(email, password);
    QByteArray controller;
    if (data.isEmpty())
        return {};
    if (!convertASCIIStringToBytes(wiFiMac, controller))
        return refused("bad controller address");
    // The explicit size is needed because the literal starts with a zero byte; without it nothing
    // would be appended. The controller address follows as seven bytes, last byte first.
    data.append("\x00\x02\x00\x00", 4).append(frameAddress(controller));
    return buildFrame(0x02, {}, data);
}

QByteArray ProtocolCommon::get41CommandFrame() const
{
    return buildFrame(0x41, {}, {});
}

QByteArray ProtocolCommon::get51CommandFrame(const QByteArray &validData, int commandAddrOffset,
                                             const QString &destination) const
{
    // The offset travels in one byte, so a value outside 0 to 255 would silently become another
    // parameter's offset.
    if (commandAddrOffset < 0 || commandAddrOffset > 255)
        return refused("parameter offset over 255");
    QByteArray data;
    data.append('\x01').append(char(commandAddrOffset)).append(validData);
    return buildFrame(0x51, destination, data);
}

QByteArray ProtocolCommon::get52CommandFrame(const QList<QByteArray> &validDatas, const QList<int> &commandAddrOffsets,
                                             const QString &destination) const
{
    // The two lists run in parallel: entry i of one belongs to entry i of the other.
    if (validDatas.size() != commandAddrOffsets.size())
        return refused("values and offsets differ in number");
    QByteArray data("\x01", 1);
    for (qsizetype i = 0; i < validDatas.size(); ++i) {
        if (commandAddrOffsets.at(i) < 0 || commandAddrOffsets.at(i) > 255)
            return refused("parameter offset over 255");
        // The pairs follow each other with no separator or width. Offsets 16 and 18 with the
        // values 05 and FB 00 give the data 01 10 05 12 FB 00.
        data.append(char(commandAddrOffsets.at(i))).append(validDatas.at(i));
    }
    return buildFrame(0x52, destination, data);
}

QByteArray ProtocolCommon::get55CommandFrame(const QString &destination) const
{
    // 36 parameter bytes from offset 16.
    return buildFrame(0x55, destination, QByteArray("\x01\x10\x24", 3));
}

QByteArray ProtocolCommon::get78CommandFrame(const QString &destination, int manageType,
                                             const ScheduleRequest &scheduleInfo) const
{
    QByteArray data;
    data.append(char(manageType)).append(char(scheduleInfo.scheduleID));
    // For these two types the data ends after the type and the record number. The other fields of
    // the request are not looked at and may stay unset.
    if (manageType == 2 || manageType == 3)
        return buildFrame(0x78, destination, data);

    // The byte-order mark takes two of the 20 bytes, which leaves room for nine UTF-16 units. The
    // text is little-endian here, unlike the account texts of the relay frames.
    const QByteArray name = QByteArray("\xFF\xFE", 2) + utf16(scheduleInfo.name, false);
    if (name.size() > kMaxNameBytes)
        return refused("schedule name over 20 bytes");
    // Zero filling keeps the name field at 20 bytes, so the unit list starts at the same place
    // whatever the name's length.
    data.append(name).append(QByteArray(kMaxNameBytes - name.size(), '\0'));

    if (scheduleInfo.macAddrs.size() > 255)
        return refused("more than 255 units");
    data.append('\x01').append(char(scheduleInfo.macAddrs.size()));
    for (const QString &mac : scheduleInfo.macAddrs) {
        QByteArray unit;
        // One bad unit address refuses the whole schedule, so a schedule is never sent with a unit
        // silently left out.
        if (!convertASCIIStringToBytes(mac, unit))
            return refused("bad unit address");
        data.append(frameAddress(unit));
    }

    // The schedule is written in the phone's local time, whatever time zone the request's date
    // carries. The weekday byte goes before hour, minute and second.
    const QTime time = scheduleInfo.executeTime.toLocalTime().time();
    data.append(char(weekdayMask(scheduleInfo.repeatWeekdays)));
    data.append(char(time.hour())).append(char(time.minute())).append(char(time.second()));

    if (scheduleInfo.exceptDates.size() > 255)
        return refused("more than 255 exception dates");
    data.append(char(scheduleInfo.exceptDates.size()));
    for (const QDateTime &when : scheduleInfo.exceptDates) {
        const QDate date = when.toLocalTime().date();
        // The year is stored as its distance from 2000: 5 March 2024 becomes 18 03 05.
        data.append(char(date.year() - 2000)).append(char(date.month())).append(char(date.day()));
    }

    QList<QByteArray> values;
    QList<int> offsets;
    getMultipleValidDatasAndCommandOffsets(scheduleInfo.paramIDs, scheduleInfo.actualValues, values, offsets);
    // The block opens like the code and data of a 0x52 frame, followed by offset and value pairs.
    // Its length byte counts these two bytes as well: one parameter at offset 16 with the value 05
    // gives 04 52 01 10 05.
    QByteArray pairs("\x52\x01", 2);
    for (qsizetype i = 0; i < values.size(); ++i)
        pairs.append(char(offsets.at(i))).append(values.at(i));
    if (pairs.size() > 255)
        return refused("more than 255 parameter bytes");
    data.append(char(pairs.size())).append(pairs);
    return buildFrame(0x78, destination, data);
}

QByteArray ProtocolCommon::get78_03CommandFrame(const QString &destination) const
{
    // The data is the type byte alone. get78CommandFrame() with type 3 adds a record number after
    // it.
    return buildFrame(0x78, destination, QByteArray("\x03", 1));
}

QByteArray ProtocolCommon::get7BCommandFrame(const QString &destination) const
{
    return buildFrame(0x7B, destination, {});
}

QByteArray ProtocolCommon::getF3CommandFrame(const QString &destination) const
{
    return buildFrame(0xF3, destination, {});
}

// ---- Requests ----

bool ProtocolCommon::push01Command(LegacyStreamSocket &socket, const QString &emailAddr, const QString &password)
{
    // Carries the password digest: never logged.
    return writeFrame(socket, get01CommandFrame(emailAddr, password), 5, 100);
}

bool ProtocolCommon::push02Command(LegacyStreamSocket &socket, const QString &emailAddr, const QString &password,
                                   const QString &wiFiMac)
{
    // The log names the account and the module but leaves out the password argument.
    qCDebug(lcLegacyLink).noquote()
        << QStringLiteral("Func code: 0x02. Register %1 with Wi-Fi module %2.").arg(emailAddr, wiFiMac);
    return writeFrame(socket, get02CommandFrame(emailAddr, password, wiFiMac), 5, 105);
}

bool ProtocolCommon::push41Command(LegacyDatagramSocket &socket)
{
    if (m_overlay)
        m_overlay->showBusy(QStringLiteral("正在检测Wi-Fi主机..."));
    qCDebug(lcLegacyLink).noquote() << "Func code: 0x41. Broadcast and retrieve the IP addr, port number and MAC addr, "
                                      "etc. of Wi-Fi module.";
    const QByteArray frame = get41CommandFrame();
    if (frame.isEmpty())
        return false;
    // From here true only means that the datagram was handed to the socket, not that a controller
    // answered.
    sendUdpCommand(socket, frame, 988);
    return true;
}

bool ProtocolCommon::push51Command(LegacyStreamSocket &socket, const QString &destMAC, int paramID,
                                   double actualValue)
{
    const auto encoded = getValidDataAndCommandOffset(paramID, actualValue);
    if (!encoded) {
        // Called for its log line only; the empty frame it returns is not needed. An entry whose
        // expression has no value byte ends here too.
        refused("parameter not in the table");
        return false;
    }
    return writeFrame(socket, get51CommandFrame(encoded->validData, encoded->commandAddrOffset, destMAC), kNoTimeout,
                      500);
}

bool ProtocolCommon::push52Command(LegacyStreamSocket &socket, const QString &destMAC, const QList<int> &paramIDs,
                                   const QList<CommandValue> &actualValue)
{
    QList<QByteArray> values;
    QList<int> offsets;
    // Parameters that cannot be encoded are left out, so the frame may carry fewer values than
    // were asked for.
    getMultipleValidDatasAndCommandOffsets(paramIDs, actualValue, values, offsets);
    // The sum starts at 2 for the function code and the leading 01, and each value adds its bytes
    // and one offset byte. Three one-byte values give 8. With two-byte values, 126 parameters
    // reach 380 and still fit.
    const qsizetype length = std::accumulate(values.cbegin(), values.cend(), qsizetype(2),
                                             [](qsizetype sum, const QByteArray &v) { return sum + 1 + v.size(); });
    if (length > kMax52Length) {
        qCWarning(lcLegacyLink).noquote() << "Length of data array exceeds.";
        return false;
    }
    return writeFrame(socket, get52CommandFrame(values, offsets, destMAC), kNoTimeout, 500);
}

bool ProtocolCommon::push55Command(LegacyStreamSocket &socket, const QString &destMAC)
{
    qCDebug(lcLegacyLink).noquote() << QStringLiteral("Func code: 0x55. Read status of device %1.").arg(destMAC);
    return writeFrame(socket, get55CommandFrame(destMAC), kNoTimeout, 200);
}

bool ProtocolCommon::push73Command(LegacyStreamSocket &, const QString &)
{
    qCDebug(lcLegacyLink).noquote() << "Func code: 0x73. Setting a group.";
    return false;
}

bool ProtocolCommon::push78Command(LegacyStreamSocket &socket, const QString &destMAC, int manageType,
                                   const ScheduleRequest &scheduleInfo)
{
    qCDebug(lcLegacyLink).noquote() << "Func code: 0x78. Setting a schedule.";
    // The tag carries the database id, while the frame carries the controller's record number.
    // pendingScheduleID must therefore be set before this call; with 7 the tag is 20007.
    return writeFrame(socket, get78CommandFrame(destMAC, manageType, scheduleInfo), kNoTimeout,
                      20000 + LegacyState::shared().pendingScheduleID);
}

bool ProtocolCommon::push78_03Command(LegacyStreamSocket &socket, const QString &destMAC)
{
    qCDebug(lcLegacyLink).noquote() << "Func code: 0x78. Setting a schedule.";
    return writeFrame(socket, get78_03CommandFrame(destMAC), kNoTimeout, 102400);
}

bool ProtocolCommon::push79Command(LegacyStreamSocket &socket, const QString &destMAC)
{
    // Function code, 0xFF and two zero bytes: L = 4.
    return writeFrame(socket, buildFrame(0x79, destMAC, QByteArray("\xFF\x00\x00", 3)), kNoTimeout, 1025);
}

bool ProtocolCommon::push7BCommand(LegacyStreamSocket &socket, const QString &destMAC)
{
    qCDebug(lcLegacyLink).noquote()
        << "Func code: 0x7B. Read all the devices' info under the Wi-Fi module or the server.";
    return writeFrame(socket, get7BCommandFrame(destMAC), kNoTimeout, 120);
}

bool ProtocolCommon::pushF3Command(LegacyStreamSocket &socket, const QString &destMAC)
{
    return writeFrame(socket, getF3CommandFrame(destMAC), kNoTimeout, 110);
}

bool ProtocolCommon::setWifiHostTime(const QString &mac, const QDateTime &now)
{
    static const char *const weekdayNames[] = {"星期日", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"};
    const QDateTime local = now.toLocalTime();
    const QDate date = local.date();
    const QTime time = local.time();
    // Qt counts Monday as 1 and Sunday as 7, so the remainder moves only Sunday. The result is
    // both the index into the names above and the weekday byte of the frame.
    const int weekday = date.dayOfWeek() % 7; // Sunday 0
    qCDebug(lcLegacyLink).noquote() << QStringLiteral("%1 %2 %3-%4-%5 %6:%7:%8")
                                          .arg(QString::fromUtf8(weekdayNames[weekday]))
                                          .arg(weekday)
                                          .arg(date.year())
                                          .arg(date.month())
                                          .arg(date.day())
                                          .arg(time.hour())
                                          .arg(time.minute())
                                          .arg(time.second());
    // The layout is that of get51CommandFrame(): 01, the offset C3, then the value, here seven
    // bytes. Tuesday 5 March 2024, 14:30:00 is sent as 02 18 03 05 0E 1E 00.
    QByteArray data("\x01\xC3", 2);
    data.append(char(weekday)).append(char(date.year() % 100)).append(char(date.month())).append(char(date.day()));
    data.append(char(time.hour())).append(char(time.minute())).append(char(time.second()));
    const QByteArray frame = buildFrame(0x51, mac, data);
    qCDebug(lcLegacyLink).noquote() << "51 Receive :" + convertBytesToNSStringWithSpaces(frame, 0, frame.size());
    // Without a relay connection from setServerSocket() the result is false, although the time and
    // the frame have been logged by then.
    return m_serverSocket && writeFrame(*m_serverSocket, frame, kNoTimeout, 1023);
}

bool ProtocolCommon::getWifiHostTime(const QString &mac)
{
    // The live addressing: seven address bytes in text order, the fixed source.
    const QByteArray frame = Frame::build(0x55, mac, QByteArray("\x01\xC3\x07", 3));
    // The tag differs from the 1023 of setWifiHostTime(), which keeps the answers to reading and
    // setting the clock apart.
    return m_serverSocket && writeFrame(*m_serverSocket, frame, kNoTimeout, 1024);
}
