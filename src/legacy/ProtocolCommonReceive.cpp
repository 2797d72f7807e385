// Cutting, checking and dispatching received blocks, and the answer handlers
// of the earlier engine. Every length and position read from the wire is
// checked against the frame before use.
#include "legacy/ProtocolCommon.h"

#include "frames/Frame.h"
#include "legacy/DatabaseHelper.h"
#include "legacy/LegacyState.h"
#include "platform/LogCategories.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/SettingsStore.h"

namespace {

// Positions count from the first start byte: destination at 2, source at 9, length field at 16,
// function code at 18, data from 19 on.
constexpr qsizetype kHeaderSize = 18;  // start bytes, addresses, length
constexpr qsizetype kMinFrameSize = 20; // header, function code, check byte
// In a 20-byte frame this position holds the check byte, so the handlers ask for more than 20
// bytes before they read a result here.
constexpr qsizetype kResultPos = 19;
constexpr qsizetype kModuleHeaderSize = 10;
constexpr qsizetype kUnitEntrySize = 12;

// The length field counts function code and data, high byte first; start bytes, addresses, the
// field itself and the check byte add 19. Length bytes 00 04 thus give 4 + 19 = 23. The casts keep
// bytes from 0x80 up from turning negative. The caller must make sure that 18 bytes follow pos.
qsizetype declaredSize(const QByteArray &bytes, qsizetype pos)
{
    return qsizetype((quint8(bytes.at(pos + 16)) << 8) | quint8(bytes.at(pos + 17))) + Frame::kOverhead;
}

bool startsFrame(const QByteArray &bytes, qsizetype pos)
{
    return bytes.size() - pos >= 2 && bytes.at(pos) == '\x7E' && bytes.at(pos + 1) == '\x7E';
}

quint8 byteAt(const QByteArray &frame, qsizetype pos)
{
    return quint8(frame.at(pos));
}

void logResponse(const QString &prefix, const QByteArray &frame, long tag)
{
    qCDebug(lcLegacyLink).noquote() << QStringLiteral("%1Response:%2 [TAG: %3]")
                                          .arg(prefix,
                                               ProtocolCommon::convertBytesToNSStringWithSpaces(frame, 0, frame.size()))
                                          .arg(tag);
}

void logLine(const QString &text)
{
    qCDebug(lcLegacyLink).noquote() << text;
}

} // namespace

// Nothing is kept between calls: a block shorter than its first frame's declared size is dropped
// whole, and the next block must begin with start bytes again. A block that holds exactly one
// frame gives back the code from shouldParseFrame. A block with several frames returns -1 even
// when its pieces were handled, so callers can't take -1 as proof that nothing happened.
int ProtocolCommon::beginParseFrame(const QByteArray &bytes, long frameTag)
{
    const qsizetype n = bytes.size();
    if (!startsFrame(bytes, 0) || n < kHeaderSize)
        return -1;
    const qsizetype size = declaredSize(bytes, 0);
    if (size > n)
        return -1;
    if (size == n)
        return size > kMaxFrameSize ? -1 : shouldParseFrame(bytes, frameTag);

    // Several frames in one block: each piece by its own declared size.
    qsizetype pos = 0;
    // The declared size is at least 19, even for a zero length field, so each round moves forward
    // and the loop ends. A block of 43 bytes with declared sizes 20 and 23 is cut at 0 and at 20.
    while (n - pos >= kHeaderSize) {
        const qsizetype pieceSize = declaredSize(bytes, pos);
        const qsizetype copied = std::min(pieceSize, n - pos);
        // A last piece shorter than its declared size, and pieces too short or
        // too long to be a frame, are dropped.
        if (copied == pieceSize && pieceSize >= kMinFrameSize && pieceSize <= kMaxFrameSize && startsFrame(bytes, pos))
            shouldParseFrame(bytes.mid(pos, pieceSize), frameTag);
        pos += copied;
    }
    return -1;
}

// Checks size and check byte, then hands the frame to its handler. The returned code means that
// the frame was valid and its code known; the handler may still have ignored it, for example
// because it was addressed to another phone.
int ProtocolCommon::shouldParseFrame(const QByteArray &frame, long frameTag)
{
    const qsizetype n = frame.size();
    if (n < kMinFrameSize || n > kMaxFrameSize)
        return -1;
    // The check covers neither the two start bytes nor itself, hence n - 3 bytes from position 2.
    if (Frame::crc8(frame.constData() + 2, n - 3) != byteAt(frame, n - 1))
        return -1;
    const int code = byteAt(frame, 18);
    switch (code) {
    case 0x01: parse01CommandFrame(frame, frameTag); break;
    case 0x02: parse02CommandFrame(frame, frameTag); break;
    case 0x41: parse41CommandFrame(frame, frameTag); break;
    case 0x51: parse51CommandFrame(frame, frameTag); break;
    case 0x52: parse52CommandFrame(frame, frameTag); break;
    case 0x55:
    case 0x56:
    case 0x70: parse55CommandFrame(frame, frameTag); break;
    case 0x78: parse78CommandFrame(frame, frameTag); break;
    case 0x7B: parse7BCommandFrame(frame, frameTag); break;
    case 0xF3: parseF3CommandFrame(frame, frameTag); break;
    case 0x0E:
    case 0x47:
    case 0x79: break; // known, nothing to do
    default: return -1;
    }
    return code;
}

// The wire carries the address last byte first and convertBytesToMACString turns it round: 66 55
// 44 33 22 11 compares as "112233445566". Without a local address nothing counts as addressed to
// this phone, so the handlers that insist on it drop their frames.
bool ProtocolCommon::addressedToMe(const QByteArray &frame) const
{
    return !m_localMACAddr.isEmpty() && convertBytesToMACString(frame, 2, 6) == m_localMACAddr;
}

void ProtocolCommon::showError(const QString &status, double seconds)
{
    if (m_overlay)
        m_overlay->showError(status, seconds);
    else
        logLine(status);
}

void ProtocolCommon::parse01CommandFrame(const QByteArray &frame, long frameTag)
{
    // Comes before the address check, so any valid login answer ends the overlay's current
    // display, whoever it is for.
    if (m_overlay)
        m_overlay->dismiss();
    logResponse({}, frame, frameTag);
    if (!addressedToMe(frame))
        return logLine("0x01 Not my addr...");
    if (frame.size() <= 20)
        return logLine("Frame length too short...");
    switch (byteAt(frame, kResultPos)) {
    case 0:
        logLine("Login succeeded.");
        NotificationCenter::defaultCenter().post(Notification::kIsLoginPassed);
        break;
    case 1:
        logLine("Login failed.");
        showError(QStringLiteral("登陆失败，帐号或密码错误!"), 1.0);
        break;
    default:
        showError(QStringLiteral("登陆失败!"), 1.0);
        logLine("Login result unknown.");
        break;
    }
}

// Result 0 is success and is followed by the unit list; 1 to 5 pick a failure text. The list goes
// into the shared status table first, because reconcileDevices takes its addresses from there.
void ProtocolCommon::parse02CommandFrame(const QByteArray &frame, long frameTag)
{
    logResponse(QStringLiteral("注册"), frame, frameTag);
    if (!addressedToMe(frame))
        return logLine("0x02 Not my addr...");
    if (frame.size() <= 20)
        return logLine("Frame length too short...");
    static const char *const failures[] = {
        "register failed. account already exist",
        "register failed. bad request.",
        "register failed. db error.",
        "register failed. the wifi doesn't register on server",
        "register failed. the wifi already register",
    };
    const quint8 result = byteAt(frame, kResultPos);
    // The texts start at result 1, so result 3 reads failures[2], the database error.
    if (result >= 1 && result <= 5)
        return logLine(QLatin1String(failures[result - 1]));
    if (result > 5)
        return logLine("register result unknown.");
    logLine("register succeeded.");
    // The module count is at 20, behind the result byte; in a 21-byte frame that position is the
    // check byte.
    if (frame.size() <= 21)
        return logLine("Frame length too short...");
    walkUnits(frame, 20, 21);
    reconcileDevices();
}

void ProtocolCommon::parse41CommandFrame(const QByteArray &frame, long frameTag)
{
    logResponse({}, frame, frameTag);
    // The last address byte is at 35 and the check byte follows it, so a usable answer has at
    // least 37 bytes.
    if (frame.size() <= 36)
        return;
    LegacyState::DiscoveredController &found = LegacyState::shared().discoveredController;
    found.ip = QStringLiteral("%1.%2.%3.%4")
                   .arg(byteAt(frame, 24))
                   .arg(byteAt(frame, 25))
                   .arg(byteAt(frame, 26))
                   .arg(byteAt(frame, 27));
    // Unlike the frame's length field, the port has its low byte first: 90 1F is 144 + 256 * 31 =
    // 8080.
    found.port = byteAt(frame, 28) + 256 * byteAt(frame, 29);
    found.mac = convertBytesToMACString(frame, 30, 6);
    logLine(QStringLiteral("ip   -> %1").arg(found.ip));
    logLine(QStringLiteral("port -> %1").arg(found.port));
    logLine(QStringLiteral("mac - > %1").arg(found.mac));
    if (m_overlay)
        m_overlay->showSuccess(QStringLiteral("连接Wi-Fi主机成功"));
    NotificationCenter::defaultCenter().post(Notification::kGetServer);
}

void ProtocolCommon::parse51CommandFrame(const QByteArray &frame, long frameTag)
{
    logResponse({}, frame, frameTag);
}

void ProtocolCommon::parse52CommandFrame(const QByteArray &frame, long frameTag)
{
    logResponse({}, frame, frameTag);
}

// Merges the reported values into the unit's entry of the shared status table. It works on a copy
// and stores it at the end, so parameters that this frame doesn't mention keep their earlier
// values.
void ProtocolCommon::parse55CommandFrame(const QByteArray &frame, long frameTag)
{
    const qsizetype n = frame.size();
    if (n < kMinFrameSize)
        return;
    logResponse(QStringLiteral("0x55 "), frame, frameTag);
    // Reports addressed to another phone are still taken.
    if (!addressedToMe(frame))
        logLine("0x55 Not my addr...");
    if (declaredSize(frame, 0) < n)
        logLine("Frame sticky...");

    // The sender is the unit, so its address is read from the source field at 9, not from the
    // destination.
    const QString unit = convertBytesToMACString(frame, 9, 6);
    auto &table = LegacyState::shared().unitStatusTable;
    // Reports don't create units: only walkUnits and initialDataOfUnitsFromDatabase add entries,
    // and a report from any other address is ignored.
    if (!table.contains(unit))
        return;
    QVariantMap status = table.value(unit);

    // Triples (unused byte, parameter offset, value byte); a two-byte value
    // takes the value byte of the next triple too.
    const qsizetype checkPos = n - 1;
    qsizetype pos = kResultPos;
    // The whole triple must lie before the check byte. In a 23-byte frame, data 00 12 1A fills 19
    // to 21: 21 < 22 holds, and offset 0x12 gives parameter 5000 + 18 = 5018.
    while (pos + 2 < checkPos) {
        const int offset = byteAt(frame, pos + 1);
        const int id = 5000 + offset;
        const QVariantMap *entry = m_dataArray.entry(id);
        const QString expression = entry ? entry->value("addr").toString() : QString();
        const int count = countOfValidDataBytes(expression);
        // An offset that the table lacks, or one whose value isn't one or two bytes long, costs
        // one triple only; the parameters after it are still read.
        if (!entry || count < 1 || count > 2) {
            pos += 3;
            continue;
        }
        QByteArray valueBytes;
        // Value bytes are three apart, at pos + 2 and pos + 5, which is why a two-byte value moves
        // pos on by 6.
        for (int k = 0; k < count && pos + 2 + 3 * k < checkPos; ++k)
            valueBytes.append(frame.at(pos + 2 + 3 * k));
        // Only the loop ends here; values decoded before this point are still stored below.
        if (valueBytes.size() < count)
            break; // the second byte of the value is missing
        const QVariant value =
            getActualValueByTransBytesAndExp(valueBytes, expression, entry->value("value_type").toString());
        const QString key = QString::number(id);
        // A value that can't be decoded removes the old one, so that
        // queryLatestDataByMACAndParamID gives null rather than an outdated reading.
        if (value.isNull())
            status.remove(key);
        else
            status.insert(key, value);
        status.insert("statusInitialized", "1");
        if (offset >= 16 && offset <= 72)
            status.insert("isRefreshNeeded", "1");
        if (offset == 16 || offset == 17)
            status.insert("isMainPageRefreshNeeded", "1");
        pos += 3 * count;
    }

    qCDebug(lcLegacyLink).noquote() << "pairsOfParamIDAndValue =" << status;
    // Taken from the merged status, so a frame without parameter 5018 writes the last known value
    // again, or 0 if there is none. The setting has one key for all units and holds the value of
    // the unit that reported last.
    const double setTemp = status.value("5018").toDouble();
    QSettings &settings = SettingsStore::settings();
    settings.remove("currentSetTemp");
    settings.setValue("currentSetTemp", setTemp);
    settings.sync();
    logLine(QString::asprintf("currentSetTemp = %f", setTemp));

    // Stored before the notification goes out, so that an observer who queries the table finds the
    // new values. Of the three codes handled here, only 0x70 notifies, under the unit's address as
    // the notification name.
    table.insert(unit, status);
    if (byteAt(frame, 18) == 0x70 && !unit.isEmpty())
        NotificationCenter::defaultCenter().post(unit, status);
}

void ProtocolCommon::parse78CommandFrame(const QByteArray &frame, long frameTag)
{
    logResponse({}, frame, frameTag);
    if (!addressedToMe(frame))
        return logLine("0x78 Not my addr...");
    if (frame.size() <= 20)
        return logLine("Frame length too short...");
    const int number = byteAt(frame, kResultPos);
    // The tag carries the schedule's database ID plus 20000: an answer tagged 20007 stores the
    // controller's number for schedule 7.
    DatabaseHelper().updateScheduleNumberByID(frameTag - 20000, number);
    logLine(QStringLiteral("Response schedule ID: %1.").arg(number));
}

void ProtocolCommon::parse78_03CommandFrame(const QByteArray &frame, long frameTag)
{
    logResponse({}, frame, frameTag);
    if (!addressedToMe(frame))
        return logLine("0x78 Not my addr...");
    if (frame.size() <= 20)
        return logLine("Frame length too short...");
}

void ProtocolCommon::parse7BCommandFrame(const QByteArray &frame, long frameTag)
{
    logResponse({}, frame, frameTag);
    // Only an answer to this phone may change the device database: a foreign
    // one would make every stored device look vanished.
    if (!addressedToMe(frame))
        return;
    // This answer has no result byte: the module count itself is at 19 and the first header at 20.
    // The size test keeps the check byte of an empty answer from being read as a count.
    if (frame.size() > 20 && byteAt(frame, kResultPos) != 0)
        walkUnits(frame, kResultPos, 20);
    // Runs for an empty answer too, then with the addresses already in the table.
    reconcileDevices();
}

void ProtocolCommon::parseF3CommandFrame(const QByteArray &frame, long frameTag)
{
    logResponse({}, frame, frameTag);
    logLine(addressedToMe(frame) ? QStringLiteral("接收到心跳包.") : QStringLiteral("0xF3 Not my addr..."));
}

// Module headers of 10 bytes (the last one the number of unit entries), unit
// entries of 12 bytes: address (last byte first), unused, model id (2), version,
// unused, mark (1: taken). Only parts that lie before the check byte are read.
void ProtocolCommon::walkUnits(const QByteArray &frame, qsizetype countPos, qsizetype firstHeaderPos)
{
    const qsizetype checkPos = frame.size() - 1;
    const int modules = byteAt(frame, countPos);
    auto &table = LegacyState::shared().unitStatusTable;
    qsizetype pos = firstHeaderPos;
    for (int m = 0; m < modules; ++m) {
        // Ending exactly at the check byte is allowed. In a 0x7B answer with one module of two
        // units, the header fills 20 to 29 and the entries 30 to 53, with the check byte at 54. A
        // list that is cut short keeps the units added so far.
        if (pos + kModuleHeaderSize > checkPos)
            return;
        const int units = byteAt(frame, pos + kModuleHeaderSize - 1);
        pos += kModuleHeaderSize;
        if (units == 0) {
            logLine("No objects under RF?");
            continue;
        }
        for (int u = 0; u < units; ++u) {
            if (pos + kUnitEntrySize > checkPos)
                return;
            const QString address = convertBytesToMACString(frame, pos, 6);
            // A unit already in the table is left alone; inserting it again would wipe its
            // reported values and reset its flags.
            if (byteAt(frame, pos + 11) == 1 && !table.contains(address)) {
                table.insert(address, QVariantMap{{"modelID", convertBytesToNSString(frame, pos + 7, 2)},
                                                  {"version", QString::number(byteAt(frame, pos + 9))},
                                                  {"statusInitialized", "0"},
                                                  {"isRefreshNeeded", "0"},
                                                  {"isMainPageRefreshNeeded", "0"}});
            }
            pos += kUnitEntrySize;
        }
    }
}

// Passes on every address in the table, both those found by walkUnits and those seeded from the
// database, not just the ones in the latest answer.
void ProtocolCommon::reconcileDevices()
{
    DatabaseHelper().updateDeviceListAfterAutoDetect(LegacyState::shared().unitStatusTable.keys());
}

QVariant ProtocolCommon::queryLatestDataByMACAndParamID(const QString &mac, const QString &paramID)
{
    const auto &table = LegacyState::shared().unitStatusTable;
    // The lookup adds no entry for an unknown unit, which matters because the table's keys feed
    // reconcileDevices.
    const auto it = table.constFind(mac);
    return it == table.cend() ? QVariant() : it->value(paramID);
}

bool ProtocolCommon::initialDataOfUnitsFromDatabase()
{
    auto &table = LegacyState::shared().unitStatusTable;
    const RecordMap &records = DatabaseHelper::deviceRecords();
    for (const QString &id : DatabaseHelper::deviceRecordIDs()) {
        const QString mac = records.value(id).value("mac").toString();
        // Units that already have an entry keep their status, so this can run again at any time.
        // Seeded entries have no modelID or version, unlike those from walkUnits.
        if (!table.contains(mac))
            table.insert(mac, QVariantMap{{"statusInitialized", "0"},
                                          {"isRefreshNeeded", "0"},
                                          {"isMainPageRefreshNeeded", "0"}});
    }
    return !table.isEmpty();
}
