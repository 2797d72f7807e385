/*
 * Checks the account frames exchanged with the relay and the Wi-Fi setup frames exchanged with the
 * controller. Outgoing frames are built and compared with bytes written by hand, a refusal being
 * an empty frame. Incoming frames are made by PeerFrames::build and handed to the readers, which
 * return an optional that is empty when the data does not hold what its counts promise. Rows from
 * the _data slots drive most checks, with utf16 and data below preparing expected text and cutting
 * out the data part.
 */
#include "frames/Frame.h"
#include "frames/RelayFrames.h"
#include "frames/SetupFrames.h"
#include "peers/PeerFrames.h"
#include "support/TestSupport.h"

#include <QTest>

namespace {
const QString kController = QStringLiteral("B53715C01E0000");
const QString kRelay = QStringLiteral("00000000000000");
// 32 characters, so 64 bytes as UTF-16, which is why the expected frames have the count 40 (hex)
// before it.
const QString kDigest = QStringLiteral("E10ADC3949BA59ABBE56E057F20F883E");

// Writes each 16-bit unit high byte first and without a byte order mark, the form the account
// frames carry; a character outside the basic plane becomes two units.
QByteArray utf16(const QString &text)
{
    QByteArray out;
    for (QChar c : text)
        out.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
    return out;
}

// Cuts away the header with the function code in front and the check byte behind: 70 bytes remain
// of the 90-byte login frame. The frame must not be a refused, empty one.
QByteArray data(const QByteArray &frame)
{
    return frame.mid(Frame::kDataOffset, frame.size() - Frame::kOverhead - 1);
}
} // namespace

class RelayFramesTest : public QObject
{
    Q_OBJECT

private slots:
    void loginFrame()
    {
        const QByteArray frame = RelayFrames::get01CommandFrame("ab", kDigest);
        // 20 bytes of framing, then 1 + 4 for the name and 1 + 64 for the digest.
        QCOMPARE(frame.size(), 90);
        QCOMPARE(frame.mid(2, 7), QByteArray(7, '\0'));
        // The length 0047 is 71: the 70 data bytes and the code.
        QCOMPARE(frame.mid(16, 3).toHex(' '), hexBytes("0047 01").toHex(' '));
        // The counts are in bytes, not characters: "ab" has the count 4.
        QCOMPARE(data(frame).toHex(' '), (hexBytes("04 0061 0062 40") + utf16(kDigest)).toHex(' '));
        QVERIFY(Frame::checkPacketData(frame));
    }

    void accountFrames_data()
    {
        const QByteArray name = hexBytes("04 0061 0062");
        const QByteArray digest = hexBytes("40") + utf16(kDigest);
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<int>("code");
        QTest::addColumn<QByteArray>("data");
        // Two zero bytes and the number of controllers follow the digest; the number is sent even
        // when it is 0.
        QTest::newRow("register, no controller") << RelayFrames::get02CommandFrame("ab", kDigest, {})
                                                 << 0x02 << name + digest + hexBytes("0000 00");
        // The second address is given in lower case and must come out as the same seven bytes.
        QTest::newRow("register, two controllers")
            << RelayFrames::get02CommandFrame("ab", kDigest, {kController, "0a0b0c0d0e0f10"}) << 0x02
            << name + digest + hexBytes("0000 02 B53715C01E0000 0A0B0C0D0E0F10");
        QTest::newRow("controllers") << RelayFrames::get0ECommandFrame("ab", kDigest) << 0x0E << name + digest;
        QTest::newRow("set password") << RelayFrames::get09CommandFrame("ab", kDigest) << 0x09 << name + digest;
        // The arguments run old name, new name, digest, but the frame puts the digest between the
        // two names.
        QTest::newRow("rename: old, digest, new") << RelayFrames::get0FCommandFrame("ab", "c", kDigest) << 0x0F
                                                  << name + digest + hexBytes("02 0063");
        QTest::newRow("bind") << RelayFrames::get0BCommandFrame("ab", kDigest, kController) << 0x0B
                              << name + digest + hexBytes("B53715C01E0000");
        QTest::newRow("unbind") << RelayFrames::get0DCommandFrame("ab", kDigest, kController) << 0x0D
                                << name + digest + hexBytes("B53715C01E0000");
        // Carries the controller's address alone, with neither name nor digest.
        QTest::newRow("bound user") << RelayFrames::get0CCommandFrame(kController) << 0x0C << hexBytes("B53715C01E0000");
    }

    void accountFrames()
    {
        QFETCH(QByteArray, frame);
        QFETCH(QByteArray, data);
        QVERIFY(Frame::checkPacketData(frame));
        QCOMPARE(frame.mid(2, 7), QByteArray(7, '\0'));
        QTEST(int(Frame::functionCode(frame)), "code");
        // The fetched variable hides the helper of the same name, hence the leading colons.
        QCOMPARE(::data(frame).toHex(' '), data.toHex(' '));
    }

    void refusedAccountFrames_data()
    {
        QTest::addColumn<QByteArray>("frame");
        // 128 characters take 256 bytes, one more than the count byte can state.
        QTest::newRow("name past the count byte") << RelayFrames::get01CommandFrame(QString(128, 'a'), kDigest);
        QTest::newRow("bad controller address") << RelayFrames::get0BCommandFrame("ab", kDigest, "B53715C01E00");
        QTest::newRow("bad address to register") << RelayFrames::get02CommandFrame("ab", kDigest, {"XYZ"});
        QTest::newRow("256 controllers") << RelayFrames::get02CommandFrame("ab", kDigest, QStringList(256, kController));
        // The count 140 fits its byte, so only the size can refuse this: 70 + 3 + 980 data bytes
        // and 20 of framing make 1073.
        QTest::newRow("register past 1024 bytes") << RelayFrames::get02CommandFrame("ab", kDigest, QStringList(140, kController));
        // An empty address is refused here, although Frame::build accepts an empty destination.
        QTest::newRow("bad address for bound user") << RelayFrames::get0CCommandFrame("");
    }

    void refusedAccountFrames()
    {
        QFETCH(QByteArray, frame);
        QVERIFY(frame.isEmpty());
    }

    void controllersAnswer()
    {
        const auto two = RelayFrames::read0ECommandFrame(PeerFrames::build(0x0E, kRelay, hexBytes("02 B53715C01E0000 0A0B0C0D0E0F10")));
        QCOMPARE(two, (QStringList{kController, "0A0B0C0D0E0F10"}));
        // A count of 0 is a valid answer, an empty list, and must stay distinct from an answer
        // that could not be read.
        const auto none = RelayFrames::read0ECommandFrame(PeerFrames::build(0x0E, kRelay, hexBytes("00")));
        QVERIFY(none && none->isEmpty());
        // The count promises two addresses but the second stops after two bytes; the complete
        // first one is not returned either.
        QVERIFY(!RelayFrames::read0ECommandFrame(PeerFrames::build(0x0E, kRelay, hexBytes("02 B53715C01E0000 0A0B"))));
    }

    void boundUser_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("hasUser");
        QTest::addColumn<QString>("name");
        QTest::newRow("none") << hexBytes("00") << false << QString();
        QTest::newRow("big-endian") << hexBytes("04 0061 0062") << true << QString("ab");
        // U+2006 is padding around the name, and the count includes it: three units make 6 bytes.
        QTest::newRow("six-per-em spaces removed") << hexBytes("06 2006 0061 2006") << true << QString("a");
        // FF FE is the little-endian byte order mark. It switches the byte order for the rest and
        // is not part of the name.
        QTest::newRow("little-endian mark") << hexBytes("06 FFFE 6100 6200") << true << QString("ab");
        // The third byte is half a character and is dropped, without refusing the frame.
        QTest::newRow("odd count") << hexBytes("03 0061 00") << true << QString("a");
    }

    void boundUser()
    {
        QFETCH(QByteArray, data);
        const auto user = RelayFrames::read0CCommandFrame(PeerFrames::build(0x0C, kRelay, data));
        QVERIFY(user);
        QTEST(user->hasUser, "hasUser");
        QTEST(user->name, "name");
        // The count promises 8 bytes and 2 follow, so there is no result at all, as opposed to a
        // result with hasUser false.
        QVERIFY(!RelayFrames::read0CCommandFrame(PeerFrames::build(0x0C, kRelay, hexBytes("08 0061"))));
    }

    void result()
    {
        QCOMPARE(RelayFrames::readResult(PeerFrames::build(0x0B, kRelay, hexBytes("05"))), std::optional<int>(5));
        // An answer without data has no result; returning 0 would make it look like a real code.
        QCOMPARE(RelayFrames::readResult(PeerFrames::build(0x0B, kRelay, {})), std::nullopt);
    }

    void setupFrames_data()
    {
        // The two setups differ in WifiIP: with 0 the five address texts are not sent, with 1 they
        // are required and follow as four bytes each.
        WifiSetup dhcp{"net", "pw", 8, 0, {}, {}, {}, {}, {}};
        WifiSetup fixed{"ab", "", 0, 1, "192.168.1.20", "255.255.255.0", "192.168.1.1", "8.8.8.8", "0.0.0.0"};
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("Wi-Fi list") << SetupFrames::get47CommandFrame(kController)
                                    << hexBytes("7E7E B53715C01E0000 01020304050600 0001 47 B5");
        // The excerpt runs from the length to the last data byte. 000A is 10: the code, 1 + 3 for
        // the name, 1 + 2 for the password and one byte each for type and addressing.
        QTest::newRow("network settings") << SetupFrames::get48CommandFrame(dhcp, kController).mid(16, 12)
                                          << hexBytes("000A 48 03 6E6574 02 7077 08 00");
        QTest::newRow("static address, last number first")
            << SetupFrames::get48CommandFrame(fixed, kController).mid(16, 29)
            << hexBytes("001B 48 02 6162 00 00 01 1401A8C0 00FFFFFF 0101A8C0 08080808 00000000");
        // The year is sent as 15, counted from 2000. The byte before it is 0 on this Sunday, where
        // QDate::dayOfWeek() gives 7.
        QTest::newRow("clock, Sunday") << SetupFrames::getWifiCommandFrame(kController, QDateTime(QDate(2015, 3, 8), QTime(9, 5, 7))).mid(16, 12)
                                       << hexBytes("000A 51 01C3 000F0308 090507");
        // Changes a copy of the valid static setup, so a refusal can come only from the field that
        // the row alters.
        const auto refused = [&](auto change) {
            WifiSetup setup = fixed;
            change(setup);
            return SetupFrames::get48CommandFrame(setup, kController);
        };
        // FF can never occur in UTF-8, so these bytes survive only if the name is copied as it is
        // and not converted through text.
        QTest::newRow("a scanned name's bytes, whatever they are")
            << refused([](auto &s) { s.WifiIP = 0; s.WifiName = QByteArray("\xE5\xAE\xB6\xFF"); }).mid(16, 11)
            << hexBytes("0009 48 04 E5AEB6FF 00 00 00");
        QTest::newRow("name past the count byte") << refused([](auto &s) { s.WifiName = QByteArray(256, 'n'); }) << QByteArray();
        QTest::newRow("non-ASCII password") << refused([](auto &s) { s.WifiPwd = "密码"; }) << QByteArray();
        QTest::newRow("password past the count byte") << refused([](auto &s) { s.WifiPwd = QString(256, 'x'); }) << QByteArray();
        QTest::newRow("missing address") << refused([](auto &s) { s.SecondDNS.clear(); }) << QByteArray();
        QTest::newRow("three numbers") << refused([](auto &s) { s.Gateway = "192.168.1"; }) << QByteArray();
        QTest::newRow("number above 255") << refused([](auto &s) { s.IPAddress = "192.168.1.256"; }) << QByteArray();
        QTest::newRow("not a number") << refused([](auto &s) { s.SubnetMask = "255.255.x.0"; }) << QByteArray();
        // Common integer parsers accept "+8" as 8, so a check of the range alone would let this
        // through.
        QTest::newRow("sign") << refused([](auto &s) { s.FirstDNS = "+8.8.8.8"; }) << QByteArray();
        // Cut to one byte, 256 would become 0 and pass for another, valid type; -1 below would
        // become 255.
        QTest::newRow("security type past its byte") << refused([](auto &s) { s.WifiType = 256; }) << QByteArray();
        QTest::newRow("addressing choice past its byte") << refused([](auto &s) { s.WifiIP = 256; }) << QByteArray();
        QTest::newRow("negative security type") << refused([](auto &s) { s.WifiType = -1; }) << QByteArray();
        // The missing address does not matter once WifiIP is 0, and the frame ends after that
        // byte.
        QTest::newRow("addresses unused without the flag")
            << refused([](auto &s) { s.WifiIP = 0; s.IPAddress.clear(); }).mid(16, 9) << hexBytes("0007 48 02 6162 00 00 00");
    }

    void setupFrames()
    {
        QFETCH(QByteArray, frame);
        QFETCH(QByteArray, expected);
        QCOMPARE(frame.toHex(' '), expected.toHex(' '));
    }

    void wifiNetwork_data()
    {
        QTest::addColumn<int>("security");
        QTest::addColumn<int>("type");
        // Two security values, 00 and 20, both mean open and give type 1.
        QTest::newRow("open") << 0x00 << 1;
        QTest::newRow("open, 0x20") << 0x20 << 1;
        QTest::newRow("WEP") << 0x10 << 2;
        QTest::newRow("WPA") << 0x30 << 3;
    }

    void wifiNetwork()
    {
        QFETCH(int, security);
        // Two bytes precede the name's count; after the name come the security byte and the signal
        // value.
        const QByteArray data = hexBytes("00 00 04") + QByteArray("home") + QByteArray(1, char(security)) + hexBytes("00 4B");
        const auto network = SetupFrames::read47CommandFrame(PeerFrames::build(0x47, kController, data));
        QVERIFY(network);
        QCOMPARE(network->WifiName, QString("home"));
        QTEST(network->WifiType, "type");
        QCOMPARE(network->WifiSign, 0x4B);
        // A name count running past the frame: ignored.
        QVERIFY(!SetupFrames::read47CommandFrame(PeerFrames::build(0x47, kController, hexBytes("00 00 09") + QByteArray("home"))));
    }

    // A name is kept as the bytes the controller sent, and shown as UTF-8
    // where it is valid, else one character per byte.
    void wifiNetworkNames_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QString>("shown");
        QTest::newRow("ASCII") << QByteArray("home") << "home";
        QTest::newRow("UTF-8") << QByteArray("\xE5\xAE\xB6\xE9\x87\x8C-5G") << "家里-5G";
        // E9 opens a three-byte sequence that never follows, so the whole name falls back to one
        // character per byte.
        QTest::newRow("not UTF-8") << QByteArray("caf\xE9") << "caf\u00E9";
        QTest::newRow("UTF-8 cut off at the end") << QByteArray("\xE5\xAE") << "\u00E5\u00AE";
    }
    void wifiNetworkNames()
    {
        QFETCH(QByteArray, name);
        // The count is the number of bytes: 9 for the UTF-8 row, although it shows five
        // characters.
        const QByteArray data = hexBytes("00 00") + char(name.size()) + name + hexBytes("30 00 4B");
        const auto network = SetupFrames::read47CommandFrame(PeerFrames::build(0x47, kController, data));
        QVERIFY(network);
        QTEST(network->WifiName, "shown");
        QCOMPARE(network->nameBytes, name);
        QCOMPARE(network->WifiType, 3);
    }
};

QTEST_GUILESS_MAIN(RelayFramesTest)
#include "tst_relayframes.moc"
