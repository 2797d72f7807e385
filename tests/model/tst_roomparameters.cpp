/*
 * Tests two conversions: (offset, value) reports applied to a KivoDevice through RoomParameters,
 * and command dictionaries turned into pair bytes or a user-info map and back through
 * CommandPairs. A slot ending in _data supplies the rows for the slot named without that ending,
 * which runs once per row. Each run builds its own room or dictionary, so no result depends on an
 * earlier one.
 */
#include "model/CommandDictionary.h"
#include "model/RoomParameters.h"
#include "support/TestSupport.h"

#include <QTest>

using Items = QList<QPair<int, int>>;

class RoomParametersTest : public QObject
{
    Q_OBJECT

private slots:
    // Two-byte values keep their raw 16 bits; a report replaces the byte it carries.
    void reportedTemperatures_data()
    {
        QTest::addColumn<int>("startRaw");
        QTest::addColumn<Items>("items");
        QTest::addColumn<int>("curTemp");
        QTest::addColumn<int>("minTempForZL");
        QTest::newRow("250 tenths") << 0 << Items{{18, 250}} << 25 << 0;
        // Offset 18 carries the low byte and 19 the high one: 1 * 256 + 4 = 260 tenths, so 26.
        QTest::newRow("low then high") << 0 << Items{{18, 4}, {19, 1}} << 26 << 0;
        // Raw 100 gives 8 as the set temperature but 10 as the limit in the next row, so the
        // substitution must not reach the limit.
        QTest::newRow("10 reads as 8") << 0 << Items{{18, 100}} << 8 << 0;
        QTest::newRow("limit 10 stays 10") << 0 << Items{{23, 100}} << 0 << 10;
        // Tenths are cut off, not rounded: 255 gives 25.
        QTest::newRow("25.5 is 25") << 0 << Items{{18, 255}, {19, 0}} << 25 << 0;
        // 260 is 0x0104; replacing its low byte with 14 gives 0x010E = 270. Clearing the high byte
        // would leave 14 tenths instead.
        QTest::newRow("low byte only after 26") << 260 << Items{{18, 14}} << 27 << 0;
        QTest::newRow("high byte first") << 0 << Items{{19, 1}, {18, 4}} << 26 << 0;
        QTest::newRow("limit from two bytes") << 0 << Items{{23, 0x2C}, {24, 0x01}} << 0 << 30;
    }

    void reportedTemperatures()
    {
        QFETCH(int, startRaw);
        QFETCH(Items, items);
        KivoDevice room;
        // The start value has to be in place before the reports, so that a row reporting one byte
        // has another byte to keep.
        RoomParameters::setRawTemperature(room, RoomParameters::SetTemperature, startRaw);
        for (const auto &[offset, value] : items)
            RoomParameters::updateDeviceInfo(room, offset, value);
        QTEST(room.curTemp, "curTemp");
        QTEST(room.minTempForZL, "minTempForZL");
    }

    void reportedFlags()
    {
        KivoDevice room;
        // Both presets differ from the values reported below, so an unwanted overwrite would show.
        room.groupNO1 = 3;
        room.number = 12;
        for (const auto &[offset, value] :
             Items{{16, 170}, {17, 4}, {20, 7}, {49, 1}, {53, 10}, {67, 0xFF}, {68, 0x02}, {70, 0x40}, {6, 9}, {66, 1}})
            RoomParameters::updateDeviceInfo(room, offset, value);
        QCOMPARE(room.state, 170);
        QCOMPARE(room.curMode, 4);
        QCOMPARE(room.curWind, 7);
        QCOMPARE(room.fureForCS, 1);
        QCOMPARE(room.hqLevel, 10);
        QCOMPARE(room.jiankang, 4);
        QCOMPARE(room.fault68, 2);
        QCOMPARE(room.fault, 1);
        // 0x40 is bit 6 alone, and the field holds it as 1, not 64.
        QCOMPARE(room.fault70_6, 1);
        // Group slots and the unit number come from reads only.
        QCOMPARE(room.groupNO1, 3);
        QCOMPARE(room.number, 12);
    }

    void pairsFromDictionary_data()
    {
        QTest::addColumn<CommandDictionary>("command");
        QTest::addColumn<QByteArray>("pairs");
        // Pairs come out by ascending offset, whatever order the dictionary was written in.
        QTest::newRow("two-byte and one-byte") << CommandDictionary{{18, 0x04}, {19, 0x01}, {16, 0xAA}}
                                               << hexBytes("10AA 1204 1301");
        QTest::newRow("high byte missing is 0") << CommandDictionary{{23, 0x64}} << hexBytes("1764 1800");
        QTest::newRow("high byte alone") << CommandDictionary{{19, 0x01}} << QByteArray();
        // Neither 300 nor -1 fits a one-byte offset, so both are dropped without spoiling the
        // result.
        QTest::newRow("key outside the block") << CommandDictionary{{300, 1}, {-1, 1}} << QByteArray();
    }

    void pairsFromDictionary()
    {
        QFETCH(CommandDictionary, command);
        QTEST(CommandPairs::fromDictionary(command), "pairs");
    }

    void dictionaryFromPairs()
    {
        // Of two pairs for 0x10 the later one wins, and the final 13 has no value byte, so it is
        // ignored.
        QCOMPARE(CommandPairs::toDictionary(hexBytes("10AA 1204 1055 13")),
                 (CommandDictionary{{16, 0x55}, {18, 0x04}}));
    }

    // The hand-back notifications carry the dictionary itself; what is not
    // an offset and a byte is left out when it is read.
    void dictionaryAsUserInfo()
    {
        const CommandDictionary command{{21, 13}, {23, 0xAA}, {24, 0x00}};
        const QVariantMap userInfo = CommandPairs::toUserInfo(command);
        QCOMPARE(userInfo.value("21").toInt(), 13);
        QCOMPARE(CommandPairs::fromUserInfo(userInfo), command);
        // Only "44" passes: "x" and "no" are not numbers, 300 and -1 are no offsets, and 256 does
        // not fit a byte.
        const QVariantMap odd{{"44", 1}, {"x", 1}, {"300", 1}, {"45", 256}, {"46", "no"}, {"-1", 0}};
        QCOMPARE(CommandPairs::fromUserInfo(odd), (CommandDictionary{{44, 1}}));
    }
};

QTEST_GUILESS_MAIN(RoomParametersTest)
#include "tst_roomparameters.moc"
