#include "LegacyFixtures.h"
#include "frames/Frame.h"
#include "legacy/ProtocolCommon.h"
#include "platform/Config.h"
#include "platform/NotificationCenter.h"
#include "platform/SettingsStore.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>

#include <functional>

namespace {

// Has to match the address bytes set in init, because answers use it as their default destination
// and are otherwise treated as meant for another phone. In frames it appears reversed, as 66 55 44
// 33 22 11.
constexpr const char *kPhone = "112233445566";
constexpr const char *kUnit = "0A0B0C0D0E0F";
// Sent as text, not as 16 raw bytes: its 32 characters take two bytes each, 64 in all. The log
// tests also search for it, since it must not show up there.
constexpr const char *kDigest = "0123456789ABCDEF0123456789ABCDEF";

// The check byte covers everything after the two start bytes, so it has to be appended last, once
// length, code and data are final.
QByteArray withCheckByte(QByteArray frame)
{
    frame.append(char(Frame::crc8(frame.constData() + 2, frame.size() - 2)));
    return frame;
}

QByteArray hexWithCheckByte(const char *text)
{
    return withCheckByte(hexBytes(text));
}

// An answer in the older addressing, as a controller or the relay sends it.
QByteArray answer(quint8 code, const QByteArray &data, const QString &destination = kPhone,
                  const QString &source = kUnit)
{
    // Turns the readable address around and adds a zero byte, so 0A0B0C0D0E0F becomes 0F 0E 0D 0C
    // 0B 0A 00, seven bytes in total.
    const auto address = [](const QString &text) {
        QByteArray bytes = QByteArray::fromHex(text.toLatin1());
        std::reverse(bytes.begin(), bytes.end());
        return bytes + '\0';
    };
    // The length counts the function code and the data but not the check byte. It goes out high
    // byte first, unlike the addresses and two-byte values, and a whole frame is 19 bytes longer
    // than it.
    const int length = int(data.size()) + 1;
    QByteArray frame("\x7E\x7E", 2);
    frame += address(destination) + address(source);
    frame.append(char(length >> 8)).append(char(length & 0xFF)).append(char(code)).append(data);
    return withCheckByte(frame);
}

// A unit-list module header announcing `units` entries, and one unit entry.
QByteArray moduleHeader(int units)
{
    return hexBytes("01 02 03 04 05 06 07 08 09") + char(units);
}

// Builds twelve bytes: the reversed address, a zero, the model as 12 AB, the version 07, another
// zero and the taken flag. The table test expects these as modelID "12AB" and version "7".
QByteArray unitEntry(const QString &mac, bool taken)
{
    QByteArray address = QByteArray::fromHex(mac.toLatin1());
    std::reverse(address.begin(), address.end());
    return address + hexBytes("00 12 AB 07 00") + char(taken ? 1 : 0);
}

// A field of -1 counts as not set, so one kind of value applies in the result.
CommandValue integerCommand(qint64 value) { return {0, -1, value, -1}; }
CommandValue realCommand(double value) { return {0, -1, -1, value}; }

using Push = std::function<bool(ProtocolCommon &, RecordingSocket &)>;

} // namespace

// Lets a data row hold a callable, so one test body can run many different requests. It follows
// the namespace because the macro must be used at global scope.
Q_DECLARE_METATYPE(Push)

class ProtocolCommonTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<LegacyEnvironment> legacy;
    // The engine is built on this source, so a test that changes the address makes a new engine
    // afterwards.
    FakeMacSource mac;
    RecordingOverlay overlay;
    std::unique_ptr<ProtocolCommon> engine;

    // Also called by tests that need a second engine. The overlay has to be attached again each
    // time, since a new engine does not know it.
    void makeEngine()
    {
        engine = std::make_unique<ProtocolCommon>(mac);
        engine->setStatusOverlay(&overlay);
    }

private slots:
    // Qt Test calls this before each test function and again for each data row. The environment
    // comes first, so that the settings below and the engine are made inside it.
    void init()
    {
        legacy = std::make_unique<LegacyEnvironment>();
        // The discovery test expects its datagram to go to exactly this host and port.
        Config::setValue("DiscoveryAddress", "127.0.0.1");
        Config::setValue("DiscoveryPort", "40988");
        mac.address = hexBytes("11 22 33 44 55 66");
        // The overlay is a member that outlives the engine, and tests compare its whole list, so
        // entries from an earlier row would make them fail.
        overlay.shown.clear();
        makeEngine();
    }

    void cleanup()
    {
        // Takes things down in the reverse order of init, so the engine is gone before the
        // environment it was made in.
        engine.reset();
        legacy.reset();
    }

    void localAddress()
    {
        QCOMPARE(engine->localMACAddr(), QString(kPhone));
        // Capture starts before the engine is rebuilt, so the line naming en0 is caught whether
        // construction or localMACAddr writes it.
        mac.address.reset();
        LogCapture log;
        makeEngine();
        QVERIFY(engine->localMACAddr().isEmpty());
        QVERIFY(log.anyContains("en0"));
        // Without an address the frames carry six zero bytes as source.
        RecordingSocket socket;
        QVERIFY(engine->pushF3Command(socket, kUnit));
        QCOMPARE(socket.writes.at(0).data, hexWithCheckByte("7E7E 0F0E0D0C0B0A 00 000000000000 00 0001 F3"));
    }

    void addressTexts()
    {
        QByteArray bytes;
        // Short text is filled up with zeros to six bytes, and lower-case digits are accepted.
        // Seven bytes also pass, but an odd number of digits, a character that is not hex or eight
        // bytes are refused.
        QVERIFY(ProtocolCommon::convertASCIIStringToBytes("0a0B", bytes));
        QCOMPARE(bytes, hexBytes("0A 0B 00 00 00 00"));
        QVERIFY(ProtocolCommon::convertASCIIStringToBytes("0A0B0C0D0E0F10", bytes));
        QCOMPARE(bytes, hexBytes("0A 0B 0C 0D 0E 0F 10"));
        QVERIFY(!ProtocolCommon::convertASCIIStringToBytes("0A0", bytes));
        QVERIFY(!ProtocolCommon::convertASCIIStringToBytes("0A0X", bytes));
        QVERIFY(!ProtocolCommon::convertASCIIStringToBytes("0A0B0C0D0E0F1011", bytes));
        const QByteArray frame = hexBytes("7E 7E 0F 0E 0D 0C 0B 0A");
        // Reads the six bytes from offset 2 backwards, undoing the order used in frames. A count
        // of 0 gives an empty string. The other two converters below keep the byte order, and the
        // spaced one puts a space before each byte, the first included.
        QCOMPARE(ProtocolCommon::convertBytesToMACString(frame, 2, 6), QString(kUnit));
        QCOMPARE(ProtocolCommon::convertBytesToMACString(frame, 2, 0), QString());
        QCOMPARE(ProtocolCommon::convertBytesToNSString(frame, 0, 3), QString("7E7E0F"));
        QCOMPARE(ProtocolCommon::convertBytesToNSStringWithSpaces(frame, 0, 3), QString(" 7E 7E 0F"));
    }

    void requests_data()
    {
        QTest::addColumn<Push>("push");
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<double>("timeout");
        QTest::addColumn<int>("tag");

        // The leading 40 is the text length in bytes, 32 characters * 2 = 64. Each character is
        // sent as two bytes with the high one first.
        const QByteArray digest = hexBytes("40") + [] {
            QByteArray out;
            for (char c : QByteArray(kDigest))
                out.append('\0').append(c);
            return out;
        }();
        // The length 0047 is 71: one code byte, 04 with four name bytes, and 40 with 64 digest
        // bytes, so 1 + 1 + 4 + 1 + 64.
        const QByteArray login = hexBytes("7E7E 000000000000 00 665544332211 00 0047 01 04 0061 0062") + digest;
        QTest::newRow("0x01 login") << Push([](ProtocolCommon &e, RecordingSocket &s) {
            return e.push01Command(s, "ab", kDigest);
        }) << withCheckByte(login) << 5.0 << 100;
        // Registration is the login frame with another code and eleven more bytes at the end, so
        // the low length byte grows from 0x47 to 0x52. The check byte is added to each copy only
        // afterwards, as it differs between them.
        QByteArray registration = login;
        registration[17] = 0x52;
        registration[18] = 0x02;
        registration += hexBytes("00 02 00 00 FF EE DD CC BB AA 00");
        QTest::newRow("0x02 registration") << Push([](ProtocolCommon &e, RecordingSocket &s) {
            return e.push02Command(s, "ab", kDigest, "AABBCCDDEEFF");
        }) << withCheckByte(registration) << 5.0 << 105;
        // 0x12 is offset 18 for parameter 5018, and 26.5 is sent as 265, low byte first: 09 01.
        QTest::newRow("0x51 set temperature") << Push([](ProtocolCommon &e, RecordingSocket &s) {
            return e.push51Command(s, kUnit, 5018, 26.5);
        }) << hexWithCheckByte("7E7E 0F0E0D0C0B0A 00 665544332211 00 0005 51 01 12 09 01") << -1.0 << 500;
        // Each parameter is its offset followed by its value, one byte for 5016 (10 AA) and two
        // for 5018 (12 F0 00), with nothing in between to mark the width.
        QTest::newRow("0x52 two parameters") << Push([](ProtocolCommon &e, RecordingSocket &s) {
            return e.push52Command(s, kUnit, {5016, 5018}, {integerCommand(170), realCommand(24)});
        }) << hexWithCheckByte("7E7E 0F0E0D0C0B0A 00 665544332211 00 0007 52 01 10 AA 12 F0 00") << -1.0 << 500;
        QTest::newRow("0x55 read status") << Push([](ProtocolCommon &e, RecordingSocket &s) {
            return e.push55Command(s, kUnit);
        }) << hexWithCheckByte("7E7E 0F0E0D0C0B0A 00 665544332211 00 0004 55 01 10 24") << -1.0 << 200;
        // Action 2 needs only the schedule number, so the frame ends after 02 05. The tag 20007 is
        // 20000 plus the pending schedule id that the test body sets to 7.
        QTest::newRow("0x78 delete") << Push([](ProtocolCommon &e, RecordingSocket &s) {
            ScheduleRequest request;
            request.scheduleID = 5;
            return e.push78Command(s, "AABBCCDDEEFF", 2, request);
        }) << hexWithCheckByte("7E7E FFEEDDCCBBAA 00 665544332211 00 0003 78 02 05") << -1.0 << 20007;
        // The name is little-endian UTF-16 behind FF FE, filled with zeros to 20 bytes. The
        // decimal digits 1000001 are read as bits and give 0x41, and 07 1E 0F is 7:30:15. One
        // excepted date follows as 01 0E 05 01, its time of day left out. The last part is a
        // length of 04 and a complete 0x52 command, 52 01 10 AA.
        QTest::newRow("0x78 add") << Push([](ProtocolCommon &e, RecordingSocket &s) {
            ScheduleRequest request;
            request.scheduleID = 5;
            request.name = "起床";
            request.macAddrs = {kUnit};
            request.repeatWeekdays = 1000001;
            request.executeTime = QDateTime(QDate(2014, 4, 30), QTime(7, 30, 15));
            request.exceptDates = {QDateTime(QDate(2014, 5, 1), QTime(12, 0))};
            request.paramIDs = {5016};
            request.actualValues = {integerCommand(170)};
            return e.push78Command(s, "AABBCCDDEEFF", 1, request);
        }) << hexWithCheckByte("7E7E FFEEDDCCBBAA 00 665544332211 00 002D 78 01 05"
                               " FFFE 778D 8A5E 0000000000000000000000000000"
                               " 01 01 0F0E0D0C0B0A00 41 07 1E 0F 01 0E 05 01 04 52 01 10 AA")
           << -1.0 << 20007;
        QTest::newRow("0x78 03") << Push([](ProtocolCommon &e, RecordingSocket &s) {
            return e.push78_03Command(s, "AABBCCDDEEFF");
        }) << hexWithCheckByte("7E7E FFEEDDCCBBAA 00 665544332211 00 0002 78 03") << -1.0 << 102400;
        QTest::newRow("0x79 schedule list") << Push([](ProtocolCommon &e, RecordingSocket &s) {
            return e.push79Command(s, "AABBCCDDEEFF");
        }) << hexWithCheckByte("7E7E FFEEDDCCBBAA 00 665544332211 00 0004 79 FF 00 00") << -1.0 << 1025;
        QTest::newRow("0x7B unit list") << Push([](ProtocolCommon &e, RecordingSocket &s) {
            return e.push7BCommand(s, "AABBCCDDEEFF");
        }) << hexWithCheckByte("7E7E FFEEDDCCBBAA 00 665544332211 00 0001 7B") << -1.0 << 120;
        QTest::newRow("0xF3 heartbeat") << Push([](ProtocolCommon &e, RecordingSocket &s) {
            return e.pushF3Command(s, "AABBCCDDEEFF");
        }) << hexWithCheckByte("7E7E FFEEDDCCBBAA 00 665544332211 00 0001 F3") << -1.0 << 110;
        // Qt numbers Sunday 7, but the frame carries 00 for it. The rest is 0E 05 04 for 2014-5-4
        // and 0D 05 09 for 13:5:9. The clock requests take no socket argument and use the one
        // given to setServerSocket.
        QTest::newRow("set clock on a Sunday") << Push([](ProtocolCommon &e, RecordingSocket &s) {
            e.setServerSocket(&s);
            return e.setWifiHostTime("AABBCCDDEEFF", QDateTime(QDate(2014, 5, 4), QTime(13, 5, 9)));
        }) << hexWithCheckByte("7E7E FFEEDDCCBBAA 00 665544332211 00 000A 51 01 C3 00 0E 05 04 0D 05 09")
           << -1.0 << 1023;
        // An address of seven bytes goes out in the order it is written, neither reversed nor
        // followed by an extra zero.
        QTest::newRow("read clock, live addressing") << Push([](ProtocolCommon &e, RecordingSocket &s) {
            e.setServerSocket(&s);
            return e.getWifiHostTime("0A0B0C0D0E0F10");
        }) << hexWithCheckByte("7E7E 0A0B0C0D0E0F10 01020304050600 0004 55 01 C3 07") << -1.0 << 1024;
    }

    void requests()
    {
        QFETCH(Push, push);
        QFETCH(QByteArray, frame);
        QFETCH(double, timeout);
        QFETCH(int, tag);
        // Only the 0x78 add and delete rows depend on this: their expected tag is 20000 + 7.
        LegacyState::shared().pendingScheduleID = 7;
        RecordingSocket socket;
        LogCapture log;
        QVERIFY(push(*engine, socket));
        QCOMPARE(socket.writes.size(), 1);
        // Comparing as spaced hex makes a failed row show readable bytes.
        QCOMPARE(socket.writes.at(0).data.toHex(' '), frame.toHex(' '));
        QCOMPARE(socket.writes.at(0).timeout, timeout);
        QCOMPARE(socket.writes.at(0).tag, long(tag));
        // A read is queued with the same tag as the write, which is how the later answer can be
        // matched to its request.
        QCOMPARE(socket.readTags, QList<long>{tag});
        QVERIFY(!log.anyContains(kDigest));
        // Looks for the first eight characters too, so a shortened digest in the log would also be
        // caught.
        QVERIFY(!log.anyContains(QString(kDigest).left(8)));
    }

    void requestLogLines()
    {
        RecordingSocket socket;
        LogCapture log;
        engine->push55Command(socket, kUnit);
        engine->push7BCommand(socket, kUnit);
        engine->push78_03Command(socket, kUnit);
        engine->push02Command(socket, "ab", kDigest, "AABBCCDDEEFF");
        engine->setServerSocket(&socket);
        engine->setWifiHostTime("AABBCCDDEEFF", QDateTime(QDate(2014, 5, 4), QTime(13, 5, 9)));
        QVERIFY(log.contains("Func code: 0x55. Read status of device 0A0B0C0D0E0F."));
        QVERIFY(log.contains("Func code: 0x7B. Read all the devices' info under the Wi-Fi module or the server."));
        QVERIFY(log.contains("Func code: 0x78. Setting a schedule."));
        // Registration may log the address and the user name, but the check at the end makes sure
        // the digest stays out.
        QVERIFY(log.anyContains("AABBCCDDEEFF") && log.anyContains("ab"));
        QVERIFY(log.contains("星期日 0 2014-5-4 13:5:9"));
        QVERIFY(log.anyContains("51 Receive : 7E 7E FF EE"));
        QVERIFY(!log.anyContains(kDigest));
    }

    void discoveryRequestGoesToTheConfiguredAddress()
    {
        RecordingDatagramSocket socket;
        LogCapture log;
        QVERIFY(engine->push41Command(socket));
        QCOMPARE(socket.sent.size(), 1);
        // The destination is six zero bytes because no controller address is known before
        // discovery.
        QCOMPARE(socket.sent.at(0).data, hexWithCheckByte("7E7E 000000000000 00 665544332211 00 0001 41"));
        QCOMPARE(socket.sent.at(0).host, QString("127.0.0.1"));
        QCOMPARE(socket.sent.at(0).port, quint16(40988));
        QCOMPARE(socket.sent.at(0).timeout, 3.0);
        QCOMPARE(socket.sent.at(0).tag, 988L);
        QCOMPARE(overlay.shown, QStringList{"busy:正在检测Wi-Fi主机..."});
        QVERIFY(log.contains("Func code: 0x41. Broadcast and retrieve the IP addr, port number and MAC addr, etc. "
                             "of Wi-Fi module."));
    }

    void refusedRequestsSendNothing_data()
    {
        QTest::addColumn<Push>("push");
        QTest::addColumn<QString>("logged");
        const auto schedule = [](int nameLength, int units) {
            ScheduleRequest request;
            request.name = QString(nameLength, QChar('a'));
            for (int i = 0; i < units; ++i)
                request.macAddrs.append(kUnit);
            return request;
        };
        // 126 * 3 bytes for 5018 and 2 for 5016 make 380, and the code with the byte after it
        // brings that to 382, one more than the longest request accepted in limitsThatStillFit.
        QTest::newRow("0x52 of 382") << Push([](ProtocolCommon &e, RecordingSocket &s) {
            QList<int> ids(126, 5018);
            QList<CommandValue> values(126, realCommand(24));
            ids.append(5016);
            values.append(integerCommand(170));
            return e.push52Command(s, kUnit, ids, values);
        }) << "Length of data array exceeds.";
        // Ten characters take 20 bytes, and the two-byte mark in front makes 22.
        QTest::newRow("name over 20 bytes") << Push([schedule](ProtocolCommon &e, RecordingSocket &s) {
            return e.push78Command(s, kUnit, 1, schedule(10, 1));
        }) << "Frame not built: schedule name over 20 bytes.";
        // Has to be refused before the overall size is considered, as 256 units would also break
        // the 1024-byte limit, and the row expects this message.
        QTest::newRow("over 255 units") << Push([schedule](ProtocolCommon &e, RecordingSocket &s) {
            return e.push78Command(s, kUnit, 1, schedule(2, 256));
        }) << "Frame not built: more than 255 units.";
        // 150 unit addresses of seven bytes are 1050 bytes by themselves, while the unit count is
        // still within 255.
        QTest::newRow("over 1024 bytes") << Push([schedule](ProtocolCommon &e, RecordingSocket &s) {
            return e.push78Command(s, kUnit, 1, schedule(2, 150));
        }) << "Frame not built: over 1024 bytes.";
        // 128 characters take 256 bytes, one more than the single length byte can state.
        QTest::newRow("user name over 255 bytes") << Push([](ProtocolCommon &e, RecordingSocket &s) {
            return e.push01Command(s, QString(128, QChar('a')), kDigest);
        }) << "Frame not built: account text over 255 bytes.";
        QTest::newRow("bad destination") << Push([](ProtocolCommon &e, RecordingSocket &s) {
            return e.push55Command(s, "0A0B0X");
        }) << "Frame not built: bad destination address.";
        QTest::newRow("parameter not in the table") << Push([](ProtocolCommon &e, RecordingSocket &s) {
            return e.push51Command(s, kUnit, 5999, 1);
        }) << "Frame not built: parameter not in the table.";
        // A group request only writes its log line and returns false, so nothing is sent.
        QTest::newRow("group request") << Push([](ProtocolCommon &e, RecordingSocket &s) {
            return e.push73Command(s, kUnit);
        }) << "Func code: 0x73. Setting a group.";
        // setServerSocket is not called in this row, so the request has no connection to use. The
        // empty text makes the test body skip the log check.
        QTest::newRow("clock without relay connection") << Push([](ProtocolCommon &e, RecordingSocket &) {
            return e.getWifiHostTime("0A0B0C0D0E0F10");
        }) << "";
    }

    void refusedRequestsSendNothing()
    {
        QFETCH(Push, push);
        QFETCH(QString, logged);
        RecordingSocket socket;
        LogCapture log;
        // A refused request must return false and leave neither a write nor a queued read, because
        // a read without a request would wait for an answer nobody was asked for.
        QVERIFY(!push(*engine, socket));
        QVERIFY(socket.writes.isEmpty());
        QVERIFY(socket.readTags.isEmpty());
        if (!logged.isEmpty())
            QVERIFY2(log.contains(logged), qPrintable(log.lines().join('\n')));
    }

    void limitsThatStillFit()
    {
        RecordingSocket socket;
        // 125 * 3 + 2 * 2 = 379 bytes of parameters and two more in front make 381, and the 19
        // bytes around them give a frame of 400.
        QList<int> ids(125, 5018);
        QList<CommandValue> values(125, realCommand(24));
        ids += {5016, 5016};
        values += {integerCommand(170), integerCommand(170)};
        QVERIFY(engine->push52Command(socket, kUnit, ids, values));
        QCOMPARE(socket.writes.at(0).data.size(), 400);
        ScheduleRequest request;
        request.name = "12345678"; // 18 bytes and two zero bytes
        QVERIFY(engine->push78Command(socket, kUnit, 1, request));
        // The name starts at byte 21, after 18 bytes of header, the code, the action and the
        // schedule number.
        QCOMPARE(socket.writes.at(1).data.mid(21, 20),
                 hexBytes("FFFE 3100 3200 3300 3400 3500 3600 3700 3800 0000"));
    }

    void blocksAreCutIntoFrames()
    {
        const QByteArray heartbeat = answer(0xF3, {});
        const QByteArray setAnswer = answer(0x51, hexBytes("00"));
        LogCapture log;
        // A block holding one frame returns that frame's code. With two frames in it the result is
        // -1, although both are handled, so -1 alone does not mean that nothing was done.
        QCOMPARE(engine->beginParseFrame(heartbeat, 7), 0xF3);
        log.clear();
        QCOMPARE(engine->beginParseFrame(heartbeat + setAnswer, 7), -1);
        QCOMPARE(log.lines().size(), 3);
        QVERIFY(log.lines().at(0).startsWith("Response: 7E 7E"));
        QCOMPARE(log.lines().at(1), QString("接收到心跳包."));
        QCOMPARE(log.lines().at(2), "Response:" + ProtocolCommon::convertBytesToNSStringWithSpaces(setAnswer, 0, 21)
                                        + " [TAG: 7]");

        log.clear();
        QByteArray tooShort = heartbeat;
        tooShort[17] = 0x00; // declares 19 bytes: no room for a code
        QByteArray tooLong = heartbeat;
        tooLong[16] = 0x07; // declares 1811 bytes
        const QList<QByteArray> dropped{
            heartbeat.left(heartbeat.size() - 1),              // declared size beyond the block
            heartbeat.left(10),                                // no length field
            QByteArray("\x00\x7E", 2) + heartbeat,             // no start bytes
            heartbeat.left(19) + char(heartbeat.at(19) ^ 0x01),       // wrong check byte
            answer(0x53, {}),                                  // unknown function code
        };
        // Unlike the pair of frames above, these blocks return -1 and also leave no log line.
        for (const QByteArray &block : dropped)
            QCOMPARE(engine->beginParseFrame(block, 1), -1);
        QVERIFY(log.lines().isEmpty());

        // Truncated, too short and too long pieces are dropped; the rest is handled.
        QCOMPARE(engine->beginParseFrame(heartbeat + setAnswer.left(12), 1), -1);
        QCOMPARE(engine->beginParseFrame(tooShort.left(19) + heartbeat, 1), -1);
        QCOMPARE(engine->beginParseFrame(heartbeat + tooLong + heartbeat, 1), -1);
        // Four good heartbeats go in over the three calls but only three are logged: the length
        // declared by the too long piece reaches past the heartbeat behind it, so that one is lost
        // with it.
        QCOMPARE(log.lines().filter("接收到心跳包").size(), 3);
        QCOMPARE(engine->beginParseFrame(answer(0x79, hexBytes("01 02")), 1), 0x79);
        QCOMPARE(engine->beginParseFrame(answer(0x0E, {}), 1), 0x0E);
    }

    void unitListFillsTheTableAndTheDatabase()
    {
        LogCapture log;
        // The first byte is the number of modules. The first module has one taken and one free
        // unit, and the second has none, which produces the log line about RF.
        const QByteArray data = hexBytes("02") + moduleHeader(2) + unitEntry(kUnit, true)
                              + unitEntry("AAAAAAAAAAAA", false) + moduleHeader(0);
        QCOMPARE(engine->beginParseFrame(answer(0x7B, data), 120), 0x7B);
        // A reference to the shared table, so the size check at the end sees what the second
        // answer did.
        const auto &table = LegacyState::shared().unitStatusTable;
        // The free unit is left out, so only the taken one reaches the table and, further down,
        // the database.
        QCOMPARE(table.keys(), QStringList{kUnit});
        QCOMPARE(table.value(kUnit), (QVariantMap{{"modelID", "12AB"},
                                                  {"version", "7"},
                                                  {"statusInitialized", "0"},
                                                  {"isRefreshNeeded", "0"},
                                                  {"isMainPageRefreshNeeded", "0"}}));
        QVERIFY(log.contains("No objects under RF?"));
        RecordMap devices;
        QVERIFY(DatabaseHelper().getAllDevices(devices));
        QCOMPARE(devices.size(), 1);
        QCOMPARE(devices.first().value("mac").toString(), QString(kUnit));

        // A unit entry that does not fit before the check byte is not read.
        QCOMPARE(engine->beginParseFrame(answer(0x7B, hexBytes("01") + moduleHeader(1) + unitEntry("BBBBBBBBBBBB", true)
                                                          .left(11)),
                                         120),
                 0x7B);
        QCOMPARE(table.size(), 1);
    }

    void onlyAnAnswerToThisPhoneChangesTheDatabase()
    {
        DatabaseHelper helper;
        QVERIFY(helper.insertDeviceByMACAddr("CCCCCCCCCCCC", "Kitchen", "") > 0);
        const QByteArray empty = hexBytes("00");
        // The answer lists no modules, which would clear the stored devices, but its destination
        // is another phone, so the record has to stay.
        QCOMPARE(engine->beginParseFrame(answer(0x7B, empty, "999999999999"), 120), 0x7B);
        RecordMap devices;
        QVERIFY(helper.getAllDevices(devices));
        QCOMPARE(devices.size(), 1);

        // Addressed, no modules and no unit known: every stored device vanished.
        QCOMPARE(engine->beginParseFrame(answer(0x7B, empty), 120), 0x7B);
        // Emptied first so that the record read earlier cannot be mistaken for the result of this
        // query.
        devices.clear();
        QVERIFY(helper.getAllDevices(devices));
        QVERIFY(devices.isEmpty());
    }

    void parameterReports()
    {
        QObject owner;
        QList<QVariantMap> posted;
        // Status notifications are named after the unit's address, so this observer hears about
        // one unit only.
        NotificationCenter::defaultCenter().observe(&owner, kUnit, [&](const QVariantMap &status) {
            posted.append(status);
        });
        // Each group is a zero, an offset and one byte. 0x10 is 5016 with 170, and 0x12 with 0x13
        // hold the low and high byte of 5018: (9 + 256) / 10 = 26.5. 0x05 has no table entry, and
        // 0x29 is the bool 5041.
        const QByteArray triples = hexBytes("00 10 AA  00 12 09  00 13 01  00 05 33  00 29 01");
        QCOMPARE(engine->beginParseFrame(answer(0x70, triples), 200), 0x70);
        QVERIFY(posted.isEmpty()); // an unknown unit changes nothing
        QVERIFY(!SettingsStore::settings().contains("currentSetTemp"));

        // The unit must already be in the table for a report to count. The old 5041 value is there
        // to show that a report which cannot be decoded removes it.
        LegacyState::shared().unitStatusTable.insert(kUnit, {{"5041", 1}, {"statusInitialized", "0"}});
        LogCapture log;
        QCOMPARE(engine->beginParseFrame(answer(0x70, triples), 200), 0x70);
        QCOMPARE(posted.size(), 1);
        const QVariantMap status = LegacyState::shared().unitStatusTable.value(kUnit);
        // The whole status is compared, so the refresh marks and decoded values must be in place
        // before the notification goes out.
        QCOMPARE(posted.first(), status);
        QCOMPARE(status.value("5016"), QVariant(170));
        QCOMPARE(status.value("5018").toDouble(), 26.5);
        QVERIFY(!status.contains("5041")); // a bool parameter has no value
        QVERIFY(!status.contains("5005")); // not in the table
        QCOMPARE(status.value("statusInitialized"), QVariant("1"));
        QCOMPARE(status.value("isRefreshNeeded"), QVariant("1"));
        QCOMPARE(status.value("isMainPageRefreshNeeded"), QVariant("1"));
        QCOMPARE(SettingsStore::settings().value("currentSetTemp").toDouble(), 26.5);
        QVERIFY(log.contains("currentSetTemp = 26.500000"));
        QCOMPARE(ProtocolCommon::queryLatestDataByMACAndParamID(kUnit, "5016"), QVariant(170));
        // An unknown parameter and an unknown unit both give a null QVariant.
        QVERIFY(ProtocolCommon::queryLatestDataByMACAndParamID(kUnit, "5099").isNull());
        QVERIFY(ProtocolCommon::queryLatestDataByMACAndParamID("FFFFFFFFFFFF", "5016").isNull());

        // A 0x55 answer addressed elsewhere is still taken, without a notification;
        // a two-byte value whose second byte is missing is not decoded.
        QCOMPARE(engine->beginParseFrame(answer(0x55, hexBytes("00 11 04  00 12 0A"), "999999999999"), 200), 0x55);
        QCOMPARE(posted.size(), 1);
        QVERIFY(log.contains("0x55 Not my addr..."));
        const QVariantMap updated = LegacyState::shared().unitStatusTable.value(kUnit);
        QCOMPARE(updated.value("5017"), QVariant(4));
        // The incomplete value leaves the earlier 26.5 in place, unlike the bool above, whose old
        // entry was removed.
        QCOMPARE(updated.value("5018").toDouble(), 26.5);
        QCOMPARE(SettingsStore::settings().value("currentSetTemp").toDouble(), 26.5);
    }

    void loginAnswers_data()
    {
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<QString>("logged");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<bool>("passed");
        QTest::newRow("accepted") << answer(0x01, hexBytes("00"), kPhone, "000000000000") << "Login succeeded."
                                  << QStringList{"dismiss"} << true;
        QTest::newRow("refused") << answer(0x01, hexBytes("01"), kPhone, "000000000000") << "Login failed."
                                 << QStringList{"dismiss", "error:登陆失败，帐号或密码错误! 1"} << false;
        QTest::newRow("unknown result") << answer(0x01, hexBytes("02"), kPhone, "000000000000")
                                        << "Login result unknown." << QStringList{"dismiss", "error:登陆失败! 1"}
                                        << false;
        // The result byte says success, but the destination is checked first, so no login is
        // announced.
        QTest::newRow("another phone") << answer(0x01, hexBytes("00"), "999999999999") << "0x01 Not my addr..."
                                       << QStringList{"dismiss"} << false;
        // The frame has no result byte. The overlay is still dismissed, as in the other rows, so
        // the busy display ends even without a usable result.
        QTest::newRow("too short") << answer(0x01, {}) << "Frame length too short..." << QStringList{"dismiss"}
                                   << false;
    }

    void loginAnswers()
    {
        QFETCH(QByteArray, frame);
        QFETCH(QString, logged);
        QFETCH(QStringList, shown);
        QFETCH(bool, passed);
        QObject owner;
        bool loginPassed = false;
        NotificationCenter::defaultCenter().observe(&owner, "isLoginPassed", [&](const QVariantMap &) {
            loginPassed = true;
        });
        LogCapture log;
        // The return value only tells which function code was handled, so it is 0x01 for refused
        // and misaddressed answers as well.
        QCOMPARE(engine->beginParseFrame(frame, 100), 0x01);
        QVERIFY2(log.contains(logged), qPrintable(log.lines().join('\n')));
        QCOMPARE(overlay.shown, shown);
        QCOMPARE(loginPassed, passed);
    }

    void registrationAnswers()
    {
        LogCapture log;
        QCOMPARE(engine->beginParseFrame(answer(0x02, hexBytes("03")), 105), 0x02);
        QVERIFY(log.contains("register failed. db error."));
        QVERIFY(log.anyContains("注册Response: 7E 7E"));
        QVERIFY(LegacyState::shared().unitStatusTable.isEmpty());

        // After the result byte 00 comes the same unit list as in a 0x7B answer: 01 module, its
        // header and one unit.
        const QByteArray units = hexBytes("00 01") + moduleHeader(1) + unitEntry(kUnit, true);
        QCOMPARE(engine->beginParseFrame(answer(0x02, units), 105), 0x02);
        QVERIFY(log.contains("register succeeded."));
        QCOMPARE(LegacyState::shared().unitStatusTable.keys(), QStringList{kUnit});
        QCOMPARE(DatabaseHelper::deviceRecords().size(), 1);
    }

    void discoveryAnswer()
    {
        QObject owner;
        int found = 0;
        NotificationCenter::defaultCenter().observe(&owner, "getServer", [&](const QVariantMap &) { ++found; });
        // Four data bytes cannot hold the address and port. The code is still returned, but
        // nothing is announced, and the exact overlay list at the end shows that nothing was
        // displayed either.
        QCOMPARE(engine->beginParseFrame(answer(0x41, hexBytes("00 00 00 00")), 988), 0x41); // too short
        QCOMPARE(found, 0);
        LogCapture log;
        // After five bytes come the IP address in reading order, the port low byte first, 0x1F2A =
        // 7978, and the controller address reversed.
        const QByteArray data = hexBytes("00 00 00 00 00  7F 00 00 01  2A 1F  FF EE DD CC BB AA");
        // The destination is all zeros and not this phone, yet the answer is taken, unlike a login
        // answer for another address.
        QCOMPARE(engine->beginParseFrame(answer(0x41, data, "000000000000"), 988), 0x41);
        QCOMPARE(found, 1);
        const auto &controller = LegacyState::shared().discoveredController;
        QCOMPARE(controller.ip, QString("127.0.0.1"));
        QCOMPARE(controller.port, 7978);
        QCOMPARE(controller.mac, QString("AABBCCDDEEFF"));
        QVERIFY(log.contains("ip   -> 127.0.0.1") && log.contains("port -> 7978")
                && log.contains("mac - > AABBCCDDEEFF"));
        QCOMPARE(overlay.shown, QStringList{"success:连接Wi-Fi主机成功"});
    }

    void scheduleConfirmation()
    {
        DatabaseHelper helper;
        const qint64 schedule = helper.insertSchedule("wake", "", true, 0);
        LogCapture log;
        // The answer carries only the controller's number, 9. The row it belongs to is found from
        // the tag, 20000 plus the row id, so with tag 0 nothing is stored and the number stays -1.
        QCOMPARE(engine->beginParseFrame(answer(0x78, hexBytes("09")), 0), 0x78);
        QCOMPARE(helper.getScheduleNumberByID(schedule), -1);
        QCOMPARE(engine->beginParseFrame(answer(0x78, hexBytes("09")), 20000 + long(schedule)), 0x78);
        QCOMPARE(helper.getScheduleNumberByID(schedule), 9);
        QVERIFY(log.contains("Response schedule ID: 9."));
        QCOMPARE(engine->beginParseFrame(answer(0x78, hexBytes("0A"), "999999999999"), 20000 + long(schedule)),
                 0x78);
        QVERIFY(log.contains("0x78 Not my addr..."));
        // The answer for another phone carried 0A with a matching tag, and the stored 9 must
        // survive it.
        QCOMPARE(helper.getScheduleNumberByID(schedule), 9);
    }

    void seedingFromTheDatabase()
    {
        // With no stored devices there is nothing to seed from, and the call reports false.
        QVERIFY(!ProtocolCommon::initialDataOfUnitsFromDatabase());
        DatabaseHelper helper;
        helper.insertDeviceByMACAddr("AAAAAAAAAAAA", "", "");
        helper.insertDeviceByMACAddr("BBBBBBBBBBBB", "", "");
        LegacyState::shared().deviceRecordsLoaded = false; // a new run
        // One of the two devices is already in the table, to check that seeding adds the missing
        // one without overwriting what is known about the other.
        LegacyState::shared().unitStatusTable.insert("BBBBBBBBBBBB", {{"modelID", "0001"}});
        QVERIFY(ProtocolCommon::initialDataOfUnitsFromDatabase());
        const auto &table = LegacyState::shared().unitStatusTable;
        QCOMPARE(table.keys(), (QStringList{"AAAAAAAAAAAA", "BBBBBBBBBBBB"}));
        QCOMPARE(table.value("AAAAAAAAAAAA").value("isRefreshNeeded"), QVariant("0"));
        QCOMPARE(table.value("BBBBBBBBBBBB").value("modelID"), QVariant("0001"));
    }

    // Arbitrary and mangled blocks never read outside their bytes (run under
    // the sanitizers too).
    void arbitraryBlocks()
    {
        LogCapture quiet;
        DatabaseHelper::setDatabasePath({});
        // The seeds cover the answers with the most offsets to compute: parameter groups, unit
        // lists, discovery, registration and login.
        const QList<QByteArray> seeds{answer(0x70, hexBytes("00 10 AA 00 12 09 00 13 01")),
                                      answer(0x7B, hexBytes("02") + moduleHeader(2) + unitEntry(kUnit, true)),
                                      answer(0x41, hexBytes("00 00 00 00 00 7F 00 00 01 2A 1F FF EE DD CC BB AA")),
                                      answer(0x02, hexBytes("00 01") + moduleHeader(1) + unitEntry(kUnit, true)),
                                      answer(0x01, hexBytes("00"))};
        LegacyState::shared().unitStatusTable.insert(kUnit, {});
        // A fixed seed repeats the same blocks on each run, so a failing round can be reproduced.
        QRandomGenerator random(20140501);
        for (int round = 0; round < 4000; ++round) {
            QByteArray block = seeds.at(random.bounded(int(seeds.size())));
            // A second frame in about a quarter of the rounds exercises the cutting of blocks as
            // well as the handling of single frames.
            if (random.bounded(4) == 0)
                block += seeds.at(random.bounded(int(seeds.size())));
            const int edits = random.bounded(4);
            for (int i = 0; i < edits && !block.isEmpty(); ++i)
                block[random.bounded(int(block.size()))] = char(random.bounded(256));
            // The bound is one past the size, so the cut can leave anything from an empty block to
            // the full one.
            if (random.bounded(3) == 0)
                block.truncate(random.bounded(int(block.size()) + 1));
            // A changed block would mostly stop at the check byte. Computing it anew in one round
            // out of five lets damaged lengths and data get further into the handlers.
            if (random.bounded(5) == 0)
                block = withCheckByte(block.left(std::max<qsizetype>(block.size() - 1, 2)));
            engine->beginParseFrame(block, round);
        }
        // Besides surviving the blocks, the engine must not have dropped the unit that was known
        // at the start.
        QVERIFY(LegacyState::shared().unitStatusTable.contains(kUnit));
    }
};

// Runs the slots without a GUI. The moc include after it supplies the meta-object code for the
// class defined above.
QTEST_GUILESS_MAIN(ProtocolCommonTest)
#include "tst_protocolcommon.moc"
