/*
 * Checks the schedule frames byte for byte in both directions. The builders get a schedule, its
 * rooms and its command pairs, and the result is compared with a whole hex frame, or with an empty
 * array where the input must be refused. For reading, a built add is turned into the controller's
 * answer and read back, while the hand-made records are assembled from pieces so that one piece at
 * a time can be broken. The tests share only the controller address and the small helpers above
 * the class, so they can run in any order.
 */
#include "frames/Frame.h"
#include "frames/ScheduleFrames.h"
#include "peers/PeerFrames.h"
#include "support/TestSupport.h"

#include <QTest>

namespace {
const QString kController = QStringLiteral("B53715C01E0000");

// Only the MAC is filled in: it is the one part of a room that shows in the frames compared below.
KivoDevicePtr room(const QString &mac)
{
    auto device = std::make_shared<KivoDevice>();
    device->MAC = mac;
    return device;
}

ScheduleMold wakeUp()
{
    ScheduleMold schedule;
    schedule.name = QStringLiteral("起床");
    schedule.week = 0x3E; // Monday to Friday
    schedule.on_off = 1;
    // Hour, minute and second all differ, as do the year, month and day bytes of the date, so two
    // bytes that change places show up in the comparison.
    schedule.time = QTime(7, 30, 5);
    schedule.date_arr = {QDate(2015, 5, 1)};
    return schedule;
}

// The 0x79 answer a controller gives for a stored add: the add's data moved
// one byte on, after a nonzero first byte, with the record number.
QByteArray answerFor(const QByteArray &add, int id)
{
    // Cuts out the add's data without header and checksum. Its second byte, FF for a new record,
    // gives way to the id, and the prepended byte moves the id to index 2: with id 7, 00 FF
    // becomes 01 00 07.
    QByteArray data = add.mid(Frame::kDataOffset, add.size() - Frame::kOverhead - 1);
    data[1] = char(id);
    data.prepend('\x01');
    return PeerFrames::build(0x79, kController, data);
}
} // namespace

class ScheduleFramesTest : public QObject
{
    Q_OBJECT

private slots:
    void addFrame()
    {
        // The pairs are given out of order; the frame must carry them by ascending offset, 16, 18,
        // 19, as 10AA 1204 1301.
        const CommandDictionary command{{18, 0x04}, {19, 0x01}, {16, 0xAA}};
        const QByteArray frame = ScheduleFrames::get78CommandFrame(
            kController, ScheduleManage::Add, command, {room("0A0B0C0D0E0F10"), room("0A0B0C0D0E0F11")}, wakeUp(),
            ScheduleManage::NewRecord);
        // The length 0038 is 56: the command byte 78 and 55 data bytes. The name is FFFE and
        // UTF-16 with the low byte first, filled up with zeros to 20 bytes. Two rooms follow their
        // count 02. BE is the week 3E with on_off in the top bit, 0F is the year 2015 less 2000,
        // and 08 counts 52 01 and the six pair bytes.
        const QByteArray expected = hexBytes("7E7E B53715C01E0000 01020304050600 0038 78"
                                             "00 FF"
                                             "FFFE 778D 8A5E 0000000000000000000000000000"
                                             "01 02 0A0B0C0D0E0F10 0A0B0C0D0E0F11"
                                             "BE 071E05"
                                             "01 0F0501"
                                             "08 5201 10AA 1204 1301");
        // The last byte, the checksum, is left out here and checked by checkPacketData instead.
        QCOMPARE(frame.chopped(1).toHex(' '), expected.toHex(' '));
        QVERIFY(Frame::checkPacketData(frame));
    }

    // A delete needs only its type and the record number, so its length is 3: 78 02 05. The type
    // must fit one byte: 256 + Delete, cut to its low byte, would be 02 again and delete record 5,
    // which is why it has to be refused.
    void shortFrames_data()
    {
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("delete") << ScheduleFrames::get78CommandFrame(kController, ScheduleManage::Delete, {}, {}, {}, 5)
                                << hexBytes("7E7E B53715C01E0000 01020304050600 0003 78 0205 D5");
        QTest::newRow("list") << ScheduleFrames::get79CommandFrame(kController)
                              << hexBytes("7E7E B53715C01E0000 01020304050600 0002 79 FF 2D");
        // Refusals: nothing is built, so nothing is sent.
        QTest::newRow("manage type past its byte")
            << ScheduleFrames::get78CommandFrame(kController, 256 + ScheduleManage::Delete, {}, {}, {}, 5) << QByteArray();
        ScheduleMold everyDayAndMore = wakeUp();
        // The weekdays have bits 0 to 6 of their byte and on_off has bit 7. A week of FF would
        // spill into the on_off bit.
        everyDayAndMore.week = 0xFF;
        QTest::newRow("weekdays past seven bits")
            << ScheduleFrames::get78CommandFrame(kController, ScheduleManage::Add, {{16, 0xAA}}, {room("0A0B0C0D0E0F10")},
                                                 everyDayAndMore, ScheduleManage::NewRecord)
            << QByteArray();
    }

    void shortFrames()
    {
        QFETCH(QByteArray, frame);
        QFETCH(QByteArray, expected);
        QCOMPARE(frame.toHex(' '), expected.toHex(' '));
    }

    void refusedAdds_data()
    {
        QTest::addColumn<QList<KivoDevicePtr>>("rooms");
        QTest::addColumn<CommandDictionary>("command");
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QList<QDate>>("dates");
        const QList<KivoDevicePtr> one{room("0A0B0C0D0E0F10")};
        CommandDictionary tooManyPairs;
        // The block's length byte also counts 52 01, so 127 pairs make 254 + 2 = 256, which one
        // byte would hold as 0.
        for (int offset = 100; offset < 227; ++offset) // 254 pair bytes: B would wrap
            tooManyPairs.insert(offset, 1);
        const CommandDictionary on{{16, 0xAA}};
        const QTime t(7, 0);
        QTest::newRow("256 rooms") << QList<KivoDevicePtr>(256, one.at(0)) << on << t << QList<QDate>{};
        // 140 addresses take 980 bytes and bring the whole frame to 1034, although the room count
        // still fits its byte. This row therefore reaches the size limit and not the count limit.
        QTest::newRow("past 1024 bytes") << QList<KivoDevicePtr>(140, one.at(0)) << on << t << QList<QDate>{};
        QTest::newRow("pair count wraps") << one << tooManyPairs << t << QList<QDate>{};
        QTest::newRow("bad room address") << QList<KivoDevicePtr>{room("0A0B")} << on << t << QList<QDate>{};
        QTest::newRow("no room record") << QList<KivoDevicePtr>{nullptr} << on << t << QList<QDate>{};
        QTest::newRow("no time") << one << on << QTime() << QList<QDate>{};
        // The year goes out as one byte counted from 2000, which leaves 2000 to 2255: 1999 would
        // be -1 and 2256 would be 256.
        QTest::newRow("year before 2000") << one << on << t << QList<QDate>{QDate(1999, 12, 31)};
        QTest::newRow("year after 2255") << one << on << t << QList<QDate>{QDate(2256, 1, 1)};
        // 256 dates take 768 bytes and the frame stays at 829, below 1024, so it is the one-byte
        // date count that must refuse them.
        QTest::newRow("256 dates") << one << on << t << QList<QDate>(256, QDate(2020, 1, 1));
    }

    void refusedAdds()
    {
        QFETCH(QList<KivoDevicePtr>, rooms);
        QFETCH(CommandDictionary, command);
        ScheduleMold schedule = wakeUp();
        QFETCH(QTime, time);
        QFETCH(QList<QDate>, dates);
        schedule.time = time;
        schedule.date_arr = dates;
        // An empty array is the only sign of a refusal, so a caller has to check for it before
        // sending.
        QVERIFY(ScheduleFrames::get78CommandFrame(kController, ScheduleManage::Add, command, rooms, schedule, 255).isEmpty());
    }

    void nameField_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("readBack");
        QTest::newRow("short") << QString("起床") << QString("起床");
        QTest::newRow("cut to nine units") << QString("abcdefghijkl") << QString("abcdefghi");
        const QString pair = QString::fromUcs4(U"\U0001F600");
        // Eight letters and the pair make ten UTF-16 units. A plain cut at nine would leave half
        // of the pair, so the pair goes as a whole and eight units remain.
        QTest::newRow("pair not split") << QString("abcdefgh") + pair << QString("abcdefgh");
        QTest::newRow("pair kept whole") << QString("abcdefg") + pair << QString("abcdefg") + pair;
    }

    void nameField()
    {
        QFETCH(QString, name);
        const QByteArray field = ScheduleFrames::nameField(name);
        QCOMPARE(field.size(), ScheduleFrames::NameFieldSize);
        QTEST(ScheduleFrames::nameFromField(field), "readBack");
    }

    // Runs a built add through the reader, so builder and reader must agree on each offset. Two
    // rooms and two dates, one of them a leap day, make the lists longer than one entry.
    void recordRoundTrip()
    {
        const CommandDictionary command{{18, 0x04}, {19, 0x01}, {16, 0xAA}};
        ScheduleMold schedule = wakeUp();
        schedule.date_arr = {QDate(2015, 5, 1), QDate(2016, 2, 29)};
        const QByteArray add = ScheduleFrames::get78CommandFrame(
            kController, ScheduleManage::Add, command, {room("0A0B0C0D0E0F10"), room("0A0B0C0D0E0F11")}, schedule, 255);
        const auto record = ScheduleFrames::read79CommandFrame(answerFor(add, 7));
        QVERIFY(record);
        QCOMPARE(record->ID, 7);
        QCOMPARE(record->macAddress, kController);
        QCOMPARE(record->name, QString("起床"));
        QCOMPARE(record->type, 1);
        QCOMPARE(record->roomMacs, (QStringList{"0A0B0C0D0E0F10", "0A0B0C0D0E0F11"}));
        QCOMPARE(record->week, 0x3E);
        QCOMPARE(record->on_off, 1);
        QCOMPARE(record->time, QTime(7, 30, 5)); // read after the two addresses
        QCOMPARE(record->dates, schedule.date_arr);
        // The reader hands over the pairs alone, without the length byte and the 52 01 before
        // them.
        QCOMPARE(record->pairs, hexBytes("10AA 1204 1301"));
    }

    // Records as a controller sends them: N rooms, dates, block.
    void records_data()
    {
        const QByteArray head = hexBytes("01 00 03") + ScheduleFrames::nameField("ab") + hexBytes("01");
        const QByteArray oneRoom = hexBytes("01 0A0B0C0D0E0F10");
        // 7F has the top bit clear, so these records are switched off on all seven weekdays; the
        // time is 06:30:00.
        const QByteArray when = hexBytes("7F 061E00");
        const QByteArray block = hexBytes("04 5201 10AA");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<int>("dateCount");
        QTest::addColumn<QTime>("time");
        QTest::newRow("plain") << head + oneRoom + when + hexBytes("00") + block << true << 0 << QTime(6, 30);
        QTest::newRow("month and day 0: no date, block after it")
            << head + oneRoom + when + hexBytes("01 0F0000") + block << true << 0 << QTime(6, 30);
        // Day 0x30 is 48. Dates are kept up to the first invalid one, so the two valid dates
        // behind it are lost too, but their bytes must still be skipped to find the block.
        QTest::newRow("first of three invalid: none kept")
            << head + oneRoom + when + hexBytes("03 0F0230 0F0101 0F0102") + block << true << 0 << QTime(6, 30);
        QTest::newRow("second of two invalid: first kept")
            << head + oneRoom + when + hexBytes("02 0F0101 0F0D01") + block << true << 1 << QTime(6, 30);
        QTest::newRow("block without pairs") << head + oneRoom + when + hexBytes("00 03 5201 10") << false << 0 << QTime();
        QTest::newRow("first byte 0") << QByteArray(1, '\0') + head.mid(1) + oneRoom + when + hexBytes("00") + block
                                      << false << 0 << QTime();
        // L counts the command byte and 38 data bytes. Two whole pairs are present, so this row
        // differs from the one without pairs.
        QTest::newRow("L of 39") << head + hexBytes("00") + when + hexBytes("00 07 5201 10AA120413") << false << 0 << QTime();
        QTest::newRow("hour 24: kept without a time") << head + oneRoom + hexBytes("7F 180000 00") + block << true << 0
                                                      << QTime();
        QTest::newRow("minute 60: kept without a time") << head + oneRoom + hexBytes("7F 063C00 00") + block << true << 0
                                                        << QTime();
        // A count of 9 asks for 63 address bytes where 17 bytes are left in the data.
        QTest::newRow("rooms past the frame") << head + hexBytes("09 0A0B0C0D0E0F10") + when + hexBytes("00") + block
                                              << false << 0 << QTime();
        QTest::newRow("pairs past the frame") << head + oneRoom + when + hexBytes("00 10 5201 10AA") << false << 0 << QTime();
    }

    void records()
    {
        QFETCH(QByteArray, data);
        QFETCH(bool, taken);
        const auto record = ScheduleFrames::read79CommandFrame(PeerFrames::build(0x79, kController, data));
        QCOMPARE(bool(record), taken);
        // A refused record has nothing to compare; the count and time in its row are fillers.
        if (!record)
            return;
        QTEST(int(record->dates.size()), "dateCount");
        // Each record that is taken ends in the same block, so finding 10AA shows that the reader
        // stepped over the rooms and dates by the right number of bytes.
        QCOMPARE(record->pairs, hexBytes("10AA"));
        QCOMPARE(record->week, 0x7F);
        QCOMPARE(record->on_off, 0);
        QTEST(record->time, "time");
    }

    void writeResult_data()
    {
        // The three bytes are the manage type, the record number and the result, where 0 means
        // done. Only an add with result 0 confirms an add; a delete that succeeded must not pass
        // for one.
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("add done") << hexBytes("00 FF 00") << true;
        QTest::newRow("delete done") << hexBytes("02 05 00") << false;
        QTest::newRow("short-form delete done") << hexBytes("03 05 00") << false;
        QTest::newRow("add refused") << hexBytes("00 FF 01") << false;
        QTest::newRow("too short") << hexBytes("00 FF") << false;
    }

    void writeResult()
    {
        QFETCH(QByteArray, data);
        const auto written = ScheduleFrames::read78CommandFrame(PeerFrames::build(0x78, kController, data));
        // An answer that could not be read stops at the first operand and counts as not confirmed.
        QTEST(written && written->confirmsAdd(), "confirmed");
    }
};

QTEST_GUILESS_MAIN(ScheduleFramesTest)
#include "tst_scheduleframes.moc"
