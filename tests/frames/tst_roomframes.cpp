/*
 * Checks the frames that control rooms and groups and the reports that come back: status, device
 * list and names. Builders are compared with whole frames or excerpts written by hand, and give an
 * empty array for arguments that do not fit their fields. Readers get frames from
 * PeerFrames::build and return an optional, empty when a count runs past the data. Group commands
 * take two steps: groupPayload makes the inner bytes, get77CommandFrame wraps them with a group
 * number.
 */
#include "frames/Frame.h"
#include "frames/RoomFrames.h"
#include "model/RoomIndex.h"
#include "peers/PeerFrames.h"
#include "support/TestSupport.h"

#include <QTest>

namespace {
const QString kController = QStringLiteral("B53715C01E0000");
const QString kRoom = QStringLiteral("0A0B0C0D0E0F10");
} // namespace

class RoomFramesTest : public QObject
{
    Q_OBJECT

private slots:
    void builders_data()
    {
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("delete room") << RoomFrames::get7ECommandFrame(kController, kRoom)
                                     << hexBytes("7E7E B53715C01E0000 01020304050600 0008 7E 0A0B0C0D0E0F10 98");
        // Group number 0 addresses all groups. In the payload, parameter 16 appears as 00 and the
        // value 170 as AA.
        QTest::newRow("switch all on") << RoomFrames::get77CommandFrame(kController, RoomFrames::groupPayload(16, 170), 0)
                                       << hexBytes("7E7E B53715C01E0000 01020304050600 0006 77 00 510100AA EE");
        QTest::newRow("group 3 on") << RoomFrames::get77CommandFrame(kController, RoomFrames::groupPayload(16, 170), 3).mid(18, 6)
                                    << hexBytes("77 03 510100AA");
        // Parameter 18 takes two bytes where 16 takes one: 260 is 0104 in hex and goes out as 04
        // 01.
        QTest::newRow("group temperature, low byte first") << RoomFrames::groupPayload(18, 260) << hexBytes("51 01 02 0401");
        // The start offset 0 and the count 71 (47 hex) each take one byte after the leading 01.
        QTest::newRow("poll a room") << RoomFrames::get55CommandFrame(kRoom, 0, 71)
                                     << hexBytes("7E7E 0A0B0C0D0E0F10 01020304050600 0004 55 010047 B0");
        // The value is in tenths of a degree: 04 01, low byte first, is 260. Offset 18 is sent as
        // 12 hex.
        QTest::newRow("26 degrees") << RoomFrames::get51CommandFrame(kRoom, 18, hexBytes("0401"))
                                    << hexBytes("7E7E 0A0B0C0D0E0F10 01020304050600 0005 51 01120401 8F");
        QTest::newRow("device list") << RoomFrames::get7BCommandFrame(kController)
                                     << hexBytes("7E7E B53715C01E0000 01020304050600 0001 7B A8");
        QTest::newRow("pairs") << RoomFrames::get52CommandFrame(kRoom, hexBytes("10AA 1204 1301")).mid(16, 10)
                               << hexBytes("0008 52 01 10AA12041301");
        // Refusals: nothing is built, so nothing is sent.
        QTest::newRow("set without a value") << RoomFrames::get51CommandFrame(kRoom, 18, {}) << QByteArray();
        // Seven bytes from offset 250 would end at 256, which no longer fits the one-byte offset.
        QTest::newRow("run past offset 255") << RoomFrames::get51CommandFrame(kRoom, 250, QByteArray(7, '\0')) << QByteArray();
        QTest::newRow("read count wraps") << RoomFrames::get55CommandFrame(kRoom, 0, 256) << QByteArray();
        // Cut to a byte, 256 would become 0 and the command meant for one group would reach all of
        // them.
        QTest::newRow("group number wraps") << RoomFrames::get77CommandFrame(kController, hexBytes("510100AA"), 256) << QByteArray();
        // 1004 pair bytes, the leading 01 and 20 bytes of framing make 1025, one too many.
        QTest::newRow("pairs past 1024 bytes") << RoomFrames::get52CommandFrame(kRoom, QByteArray(1004, '\x10')) << QByteArray();
        QTest::newRow("bad room address") << RoomFrames::get7ECommandFrame(kController, "0A0B0C") << QByteArray();
        QTest::newRow("no group parameter") << RoomFrames::groupPayload(10, 1) << QByteArray();
        // 426 is 01AA in hex; its low byte alone would be 170, the value that switches on.
        QTest::newRow("value past its byte") << RoomFrames::groupPayload(16, 426) << QByteArray();
        QTest::newRow("negative value") << RoomFrames::groupPayload(16, -1) << QByteArray();
        QTest::newRow("temperature past two bytes") << RoomFrames::groupPayload(18, 0x10000) << QByteArray();
        // The upper limit itself is still accepted, which pins the refusal above to exactly one
        // past it.
        QTest::newRow("largest temperature") << RoomFrames::groupPayload(18, 0xFFFF) << hexBytes("51 01 02 FFFF");
        QTest::newRow("group command without payload") << RoomFrames::get77CommandFrame(kController, {}, 3) << QByteArray();
    }

    void builders()
    {
        QFETCH(QByteArray, frame);
        QFETCH(QByteArray, expected);
        QCOMPARE(frame.toHex(' '), expected.toHex(' '));
    }

    void statusReport_data()
    {
        QTest::addColumn<QByteArray>("data");
        // Flat pairs, because the comparison below then shows the whole report at once when it
        // fails.
        QTest::addColumn<QList<int>>("flat"); // offset, value, offset, value ...
        // The data is read in groups of three bytes, with the offset second and the value third;
        // 12 hex is offset 18.
        QTest::newRow("two groups") << hexBytes("00 12 04 00 13 01") << QList<int>{18, 4, 19, 1};
        // L is the frame's length field, which includes the code, so L = 3 leaves two data bytes
        // and no whole group.
        QTest::newRow("L = 3 applies nothing") << hexBytes("00 12") << QList<int>{};
        QTest::newRow("L = 4 applies one") << hexBytes("00 12 FA") << QList<int>{18, 250};
        // Two bytes after the last whole group are ignored without refusing the report.
        QTest::newRow("trailing bytes") << hexBytes("00 10 AA 00 11") << QList<int>{16, 170};
    }

    void statusReport()
    {
        QFETCH(QByteArray, data);
        QFETCH(QList<int>, flat);
        const QByteArray frame = PeerFrames::build(0x70, kRoom, data);
        const auto report = RoomFrames::read70CommandFrame(frame);
        QVERIFY(report);
        QCOMPARE(report->room, RoomIndex::keyOf(kRoom));
        QList<int> got;
        // The count holds whole groups only, so item(j) is asked for nothing beyond them.
        for (qsizetype j = 0; j < report->count; ++j)
            got << report->item(j).offset << report->item(j).value;
        QCOMPARE(got, flat);
    }

    void deviceList()
    {
        // Two modules: the first with two units, the second with one.
        const QByteArray data = hexBytes("02"
                                         "11111111111111 0102 02"
                                         "0A0B0C0D0E0F10 1234 0001 01"
                                         "0A0B0C0D0E0F11 1235 0002 02"
                                         "22222222222222 0103 01"
                                         "0A0B0C0D0E0F12 1236 0003 01");
        const auto list = RoomFrames::read7BCommandFrame(PeerFrames::build(0x7B, kController, data));
        QVERIFY(list);
        // The data does not contain this address; it comes from the frame's header.
        QCOMPARE(list->controllerMac, kController);
        QCOMPARE(list->modules.size(), 2);
        QCOMPARE(list->modules.at(1).MAC, QString("22222222222222"));
        QCOMPARE(list->modules.at(1).version, QString("0103"));
        // Units of all modules go into one list in frame order, so index 2 is the unit of the
        // second module.
        QCOMPARE(list->units.size(), 3);
        QCOMPARE(list->units.at(1).MAC, QString("0A0B0C0D0E0F11"));
        QCOMPARE(list->units.at(1).deviceID, QString("1235"));
        QCOMPARE(list->units.at(1).version, QString("0002"));
        // The type is text without a leading zero, unlike the version, which keeps its four
        // digits.
        QCOMPARE(list->units.at(1).type, QString("2"));
        QCOMPARE(list->units.at(2).MAC, QString("0A0B0C0D0E0F12"));

        const auto empty = RoomFrames::read7BCommandFrame(PeerFrames::build(0x7B, kController, hexBytes("00")));
        QVERIFY(empty && empty->units.isEmpty());
        // A unit count running past the frame: the whole list is ignored.
        QVERIFY(!RoomFrames::read7BCommandFrame(PeerFrames::build(0x7B, kController, data.left(data.size() - 1))));
        // Claims 255 units and holds none, so the module read before them is not returned either.
        QVERIFY(!RoomFrames::read7BCommandFrame(PeerFrames::build(0x7B, kController, hexBytes("01 11111111111111 0102 FF"))));
    }

    void names_data()
    {
        QTest::addColumn<QByteArray>("field"); // the 20 name bytes
        QTest::addColumn<QString>("name");
        QTest::newRow("ASCII padded") << QByteArray("Room1").leftJustified(20, '\0') << QString("Room1");
        // An empty name is a valid result; the entry itself is still returned.
        QTest::newRow("all zero") << QByteArray(20, '\0') << QString();
        QTest::newRow("UTF-8") << QString("客厅").toUtf8().leftJustified(20, '\0') << QString("客厅");
        // Six 3-byte characters and two bytes of a seventh: the tail is dropped.
        QTest::newRow("incomplete last sequence") << QString("客厅客厅客厅客").toUtf8().left(20) << QString("客厅客厅客厅");
        // The explicit size 5 keeps the zero inside the literal; without it the array would end at
        // "AB" and CD would never be tested.
        QTest::newRow("stops at the first zero") << QByteArray("AB\0CD", 5).leftJustified(20, '\0') << QString("AB");
    }

    void names()
    {
        QFETCH(QByteArray, field);
        // One entry is the seven-byte address and a name field of fixed width, 27 bytes, after the
        // count and one more byte.
        const QByteArray data = hexBytes("01 00 0A0B0C0D0E0F10") + field;
        const auto names = RoomFrames::read7DCommandFrame(PeerFrames::build(0x7D, kController, data));
        QVERIFY(names);
        QCOMPARE(names->controllerMac, kController);
        QCOMPARE(names->entries.size(), 1);
        QCOMPARE(names->entries.at(0).MAC, kRoom);
        QTEST(names->entries.at(0).name, "name");
    }

    void namesOverrun()
    {
        // The count says two entries but only one follows; that complete entry must not be
        // returned on its own.
        const QByteArray data = hexBytes("02 00 0A0B0C0D0E0F10") + QByteArray(20, 'A');
        QVERIFY(!RoomFrames::read7DCommandFrame(PeerFrames::build(0x7D, kController, data)));
    }
};

QTEST_GUILESS_MAIN(RoomFramesTest)
#include "tst_roomframes.moc"
