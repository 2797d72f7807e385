// The schedule tab's rows built from records, and the weekday toggles.
#include "schedules/ScheduleRows.h"
#include "schedules/Weekdays.h"

#include <QTest>

namespace {

// The address ends in the code of the capital letter: "a" gives 0A0B0C0D0E0F41. Different letters
// so get different addresses. The name must not be empty, as its first character is read.
KivoDevicePtr room(const QString &name)
{
    auto r = std::make_shared<KivoDevice>();
    r->MAC = QStringLiteral("0A0B0C0D0E0F%1").arg(name.toUpper().at(0).unicode(), 2, 16, QLatin1Char('0')).toUpper();
    r->name = name;
    return r;
}

// A record as the link reads it: "name command rooms", the command as
// "16=170,17=1", the rooms as letters ("ab").
ScheduleMold record(const QString &text)
{
    // Kept between calls so that the same letter is the same room object in each record, as rooms
    // from one shared list would be.
    static QHash<QChar, KivoDevicePtr> rooms;
    const QStringList parts = text.split(QLatin1Char(' '));
    ScheduleMold r;
    r.name = parts.at(0);
    // The pairs land in a dictionary, so the order in which the text lists them does not matter to
    // the comparison of commands.
    for (const QString &pair : parts.at(1).split(QLatin1Char(','))) {
        const QStringList kv = pair.split(QLatin1Char('='));
        r.command_dic.insert(kv.at(0).toInt(), quint8(kv.at(1).toInt()));
    }
    for (QChar letter : parts.at(2)) {
        if (!rooms.contains(letter))
            rooms.insert(letter, room(letter));
        r.room_arr << rooms.value(letter);
    }
    // The record's command and rooms are repeated as its single operation, the form in which
    // shown() reads the rows.
    Operation operation;
    operation.schedule_command = r.command_dic;
    operation.schedule_macAdrs = r.room_arr;
    r.control_arr = {operation};
    return r;
}

// "A: 16=170 ab | 17=1 a" per row.
QStringList shown(const QList<ScheduleMoldPtr> &rows)
{
    // Rows become text so that a failed comparison can be read. Operations and rooms keep their
    // order, so the order is tested along with the content.
    QStringList texts;
    for (const ScheduleMoldPtr &row : rows) {
        QStringList operations;
        for (const Operation &op : row->control_arr) {
            QStringList pairs;
            for (auto it = op.schedule_command->cbegin(); it != op.schedule_command->cend(); ++it)
                pairs << QStringLiteral("%1=%2").arg(it.key()).arg(it.value());
            QString letters;
            for (const KivoDevicePtr &r : *op.schedule_macAdrs)
                letters += r->name;
            operations << pairs.join(QLatin1Char(',')) + QLatin1Char(' ') + letters;
        }
        texts << row->name + QStringLiteral(": ") + operations.join(QStringLiteral(" | "));
    }
    return texts;
}

} // namespace

class ScheduleRowsTest : public QObject
{
    Q_OBJECT

private slots:
    void merge_data()
    {
        QTest::addColumn<QStringList>("records");
        QTest::addColumn<QStringList>("rows");
        // One value per record: what merge() returned for it, true if the rows changed.
        QTest::addColumn<QList<bool>>("changed");
        QTest::newRow("one command on two controllers")
            << QStringList{"A 16=170 a", "A 16=170 b"} << QStringList{"A: 16=170 ab"} << QList<bool>{true, true};
        QTest::newRow("other commands in arrival order")
            << QStringList{"A 16=170 a", "A 17=1 a", "A 16=85 a"}
            << QStringList{"A: 16=170 a | 17=1 a | 16=85 a"} << QList<bool>{true, true, true};
        // Room b is already under 16=170, so the second record adds nothing and merge() returns
        // false.
        QTest::newRow("rooms already there change nothing")
            << QStringList{"A 16=170 ab", "A 16=170 b"} << QStringList{"A: 16=170 ab"} << QList<bool>{true, false};
        // The third record adds c to 16=170, which then leaves the first place and goes behind
        // 17=1.
        QTest::newRow("an operation that gains a room moves to the end")
            << QStringList{"A 16=170 a", "A 17=1 a", "A 16=170 c"} << QStringList{"A: 17=1 a | 16=170 ac"}
            << QList<bool>{true, true, true};
        // 18=4 is part of the first command but not equal to it, so it starts an operation. The
        // third record equals the first despite its order, gains c and moves to the end.
        QTest::newRow("a command is equal only with the same pairs")
            << QStringList{"A 18=4,19=1 a", "A 18=4 b", "A 19=1,18=4 c"}
            << QStringList{"A: 18=4 b | 18=4,19=1 ac"} << QList<bool>{true, true, true};
        // The third record joins the first row although B came between; the rows keep the order in
        // which their names first appeared.
        QTest::newRow("names A, B, A make two rows, A first")
            << QStringList{"A 16=170 a", "B 16=170 a", "A 17=1 b"} << QStringList{"A: 16=170 a | 17=1 b", "B: 16=170 a"}
            << QList<bool>{true, true, true};
    }

    void merge()
    {
        QFETCH(QStringList, records);
        QFETCH(QStringList, rows);
        QFETCH(QList<bool>, changed);
        QList<ScheduleMoldPtr> list;
        QList<ScheduleMold> read;
        QList<bool> changes;
        for (const QString &text : records) {
            // The records are kept beside the rows so that they can be looked at once all merging
            // is done.
            read << record(text);
            changes << ScheduleRows::merge(list, read.last());
        }
        QCOMPARE(shown(list), rows);
        QCOMPARE(changes, changed);
        // A row is a copy: the records stay as read.
        list.first()->on_off = 1;
        // The first row was just changed and may have gained operations, up to three in one case;
        // the record it came from must still have its single one and its old state.
        QCOMPARE(read.first().on_off, 0);
        QCOMPARE(read.first().control_arr.size(), 1);
    }

    void weekdays_data()
    {
        QTest::addColumn<QString>("toggles"); // Saturday first
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("mask");
        // Read from the right, the toggles are the bits: 1 for Sunday, 2 for Monday and 8 for
        // Wednesday make 11. The text starts with Sunday, the reverse of the toggles.
        QTest::newRow("Wednesday, Monday, Sunday") << "0001011" << "日、一、三" << 11;
        QTest::newRow("Monday and Sunday") << "0000011" << "日、一" << 3;
        QTest::newRow("Saturday") << "1000000" << "六" << 64;
        // The first and last toggles are Saturday and Sunday; the five between them give 62, or
        // 0x3E.
        QTest::newRow("Monday to Friday") << "0111110" << "一、二、三、四、五" << 0x3E;
        QTest::newRow("none") << "0000000" << "" << 0;
    }

    void weekdays()
    {
        QFETCH(QString, toggles);
        QFETCH(QString, text);
        QFETCH(int, mask);
        // Splitting at an empty separator yields single characters with an empty part at each end;
        // skipping those leaves exactly seven toggles.
        const QStringList week = toggles.split(QString(), Qt::SkipEmptyParts);
        QCOMPARE(Weekdays::text(week), text);
        QCOMPARE(Weekdays::toMask(week), mask);
        QCOMPARE(Weekdays::fromMask(mask), week);
    }

    void everyMaskRoundTrips()
    {
        // Seven days make 128 masks, so 0 to 127 covers each combination, the empty one included.
        for (int mask = 0; mask < 128; ++mask)
            QCOMPARE(Weekdays::toMask(Weekdays::fromMask(mask)), mask);
        // The disabled flag above the seven days is not a day.
        QCOMPARE(Weekdays::fromMask(0x80 | 3), Weekdays::fromMask(3));
    }

    void timeAndDateTexts()
    {
        // The hour is in twelve-hour form, padded to two digits, with the half of the day behind
        // it: 19:05 becomes 07:05 PM.
        QCOMPARE(ScheduleTexts::timeText(QTime(7, 30)), QStringLiteral("07:30 AM"));
        QCOMPARE(ScheduleTexts::timeText(QTime(19, 5)), QStringLiteral("07:05 PM"));
        QCOMPARE(ScheduleTexts::dateText(QDate(2025, 5, 1)), QStringLiteral("2025-05-01"));
    }
};

QTEST_MAIN(ScheduleRowsTest)
#include "tst_schedulerows.moc"
