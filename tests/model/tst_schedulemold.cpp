/*
 * Sends a filled schedule through Archive::encode and Archive::decode, checking which fields
 * survive and which return to their initial values. Damaged bytes, an impossible offset or a
 * request for another type must decode to nothing. Both tests start from sample(), which builds
 * new objects on each call, so one test can alter its schedule without affecting the other.
 */
#include "model/Archive.h"
#include "model/ScheduleMold.h"

#include <QTest>

class ScheduleMoldTest : public QObject
{
    Q_OBJECT

    static ScheduleMoldPtr sample()
    {
        auto room = std::make_shared<KivoDevice>();
        room->MAC = "0A0B0C0D0E0F10";
        room->name = "客厅";
        // The host hangs off the room, which hangs off the schedule, so the round trip also covers
        // nested objects.
        room->wifiHost = std::make_shared<KivoWiFiHost>();
        room->wifiHost->MAC = "B53715C01E0000";
        auto schedule = std::make_shared<ScheduleMold>();
        // These four are set to values other than 0, so that reading 0 after decoding proves they
        // were left out of the archive.
        schedule->ID = 4;
        schedule->type = 1;
        schedule->week = 0x3E;
        schedule->on_off = 1;
        schedule->macAddress = "B53715C01E0000";
        schedule->name = "起床";
        schedule->room_arr = {room};
        schedule->time = QTime(7, 30, 5);
        // The second date is a leap day, valid only if year, month and day all come back together.
        schedule->date_arr = {QDate(2015, 5, 1), QDate(2016, 2, 29)};
        schedule->command_dic = {{16, 0xAA}, {18, 4}, {19, 1}};
        // The same command as hex pairs: 16 and 0xAA give 10AA, 18 and 4 give 1204, 19 and 1 give
        // 1301.
        schedule->command_string = "10AA12041301";
        Operation complete;
        complete.schedule_command = schedule->command_dic;
        complete.schedule_macAdrs = schedule->room_arr;
        complete.command_string = schedule->command_string;
        // The default Operation has neither a command nor rooms, which lets the test tell an
        // absent part from an empty one.
        schedule->control_arr = {complete, Operation{}};
        return schedule;
    }

private slots:
    void archivedFields()
    {
        const ScheduleMoldPtr original = sample();
        const auto back = Archive::decode<ScheduleMoldPtr>(Archive::encode(original));
        // Checks both the decode result and the pointer inside it; QVERIFY leaves the test on
        // failure, so the double dereference below is not reached.
        QVERIFY(back && *back);
        const ScheduleMold &s = **back;
        QCOMPARE(s.name, original->name);
        QCOMPARE(s.macAddress, original->macAddress);
        QCOMPARE(s.time, original->time);
        QCOMPARE(s.date_arr, original->date_arr);
        QCOMPARE(s.command_dic, original->command_dic);
        QCOMPARE(s.command_string, original->command_string);
        QCOMPARE(s.room_arr.size(), 1);
        QCOMPARE(s.room_arr.at(0)->name, QString("客厅"));
        QCOMPARE(s.room_arr.at(0)->wifiHost->MAC, QString("B53715C01E0000"));
        QCOMPARE(s.control_arr.size(), 2);
        QCOMPARE(s.control_arr.at(0).schedule_command, original->command_dic);
        QCOMPARE(s.control_arr.at(0).schedule_macAdrs->at(0)->MAC, QString("0A0B0C0D0E0F10"));
        QCOMPARE(s.control_arr.at(0).command_string, original->command_string);
        // A row an editor had not filled yet keeps both parts absent.
        QVERIFY(!s.control_arr.at(1).schedule_command && !s.control_arr.at(1).schedule_macAdrs);
        // Not archived: they come back with their initial values.
        QCOMPARE(s.ID, 0);
        QCOMPARE(s.type, 0);
        QCOMPARE(s.week, 0);
        QCOMPARE(s.on_off, 0);
    }

    void corruptArchives()
    {
        ScheduleMoldPtr schedule = sample();
        // Encoding accepts the entry; the refusal is expected from decode, and for the whole
        // schedule rather than this one entry.
        schedule->command_dic.insert(300, 1); // not a parameter offset
        QVERIFY(!Archive::decode<ScheduleMoldPtr>(Archive::encode(schedule)));
        const QByteArray good = Archive::encode(sample());
        QVERIFY(!Archive::decode<ScheduleMoldPtr>(good.chopped(3)));
        // These bytes are complete, so it is the requested type alone that makes decoding fail.
        QVERIFY(!Archive::decode<KivoDevicePtr>(good));
    }
};

QTEST_GUILESS_MAIN(ScheduleMoldTest)
#include "tst_schedulemold.moc"
