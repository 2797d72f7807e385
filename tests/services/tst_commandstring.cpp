/*
 * Pins down the text form of schedule operations in both directions, the text shown to users, and
 * the parsing helpers beneath them. Encoding and decoding share one grammar: id:value pairs joined
 * by commas, a dash, room addresses joined by commas, and a semicolon between operations. The data
 * tables build operations from two fixed rooms or parse text back against those rooms, and
 * describe() flattens each parsed result into a string so that a row can state it in one literal.
 */
#include "services/CommandString.h"
#include "support/TestSupport.h"

#include <QTest>

namespace {
const QString kMac1 = QStringLiteral("0A0B0C0D0E0F10");
const QString kMac2 = QStringLiteral("0A0B0C0D0E0F11");

KivoDevicePtr room(const QString &mac)
{
    auto device = std::make_shared<KivoDevice>();
    device->MAC = mac;
    return device;
}

// An absent part and an empty part are different inputs: std::nullopt makes encoding drop the
// operation, while an empty dictionary or list keeps it.
Operation operation(std::optional<CommandDictionary> command, std::optional<QList<KivoDevicePtr>> rooms)
{
    Operation op;
    op.schedule_command = std::move(command);
    op.schedule_macAdrs = std::move(rooms);
    return op;
}

// An operation as text for comparison: its pairs, then its rooms' addresses
// ("null" for the null object).
QString describe(const Operation &op)
{
    // "|null" means an empty command with no room list, and "|" an empty command with an empty
    // list. Every room in the list must be non-null, since its MAC is read unchecked.
    QStringList pairs;
    if (op.schedule_command)
        pairs = CommandString::getDictionaryToArray(*op.schedule_command);
    QStringList macs;
    if (op.schedule_macAdrs)
        for (const auto &r : *op.schedule_macAdrs)
            macs.append(r->MAC);
    return (op.schedule_command ? pairs.join(',') : "null") + '|' + (op.schedule_macAdrs ? macs.join(',') : "null");
}
} // namespace

class CommandStringTest : public QObject
{
    Q_OBJECT

private slots:
    // Ids 18 and 19 travel as one number, low byte first: 18:4 and 19:1 become 18:260, as 1 * 256
    // + 4 = 260. Ids 23 and 24 do the same: 44 + 256 = 300.
    void encode_data()
    {
        const auto r1 = room(kMac1);
        const auto r2 = room(kMac2);
        QTest::addColumn<QList<Operation>>("operations");
        QTest::addColumn<QString>("text");
        QTest::newRow("nothing") << QList<Operation>{} << QString();
        QTest::newRow("no target list only") << QList<Operation>{operation(CommandDictionary{{16, 170}}, std::nullopt)}
                                             << QString();
        QTest::newRow("no command") << QList<Operation>{operation(std::nullopt, QList<KivoDevicePtr>{r1})} << QString();
        // The dash stays even with no room after it; decoding relies on it to tell an empty list
        // from none.
        QTest::newRow("empty target list") << QList<Operation>{operation(CommandDictionary{{18, 4}, {19, 1}}, QList<KivoDevicePtr>{})}
                                           << QString("18:260-");
        QTest::newRow("two rooms") << QList<Operation>{operation(CommandDictionary{{16, 170}, {18, 4}, {19, 1}}, QList<KivoDevicePtr>{r1, r2})}
                                   << QString("16:170,18:260-%1,%2").arg(kMac1, kMac2);
        // The null room leaves neither an address nor a stray comma.
        QTest::newRow("empty command, null room skipped")
            << QList<Operation>{operation(CommandDictionary{}, QList<KivoDevicePtr>{nullptr, r1})} << QString("-%1").arg(kMac1);
        // The dropped middle operation must not leave a second semicolon behind.
        QTest::newRow("two operations, incomplete left out")
            << QList<Operation>{operation(CommandDictionary{{16, 85}}, QList<KivoDevicePtr>{r1}),
                                operation(std::nullopt, std::nullopt),
                                operation(CommandDictionary{{17, 1}, {23, 44}, {24, 1}}, QList<KivoDevicePtr>{r2})}
            << QString("16:85-%1;17:1,23:300-%2").arg(kMac1, kMac2);
    }

    void encode()
    {
        QFETCH(QList<Operation>, operations);
        QTEST(CommandString::getCommandToStr(operations), "text");
    }

    void decode_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("operations");
        // Empty text still yields one operation, not an empty list.
        QTest::newRow("empty text") << QString("") << QStringList{"|null"};
        // Reading stops at the gap, so 18:260 is lost; without a dash the room list is null.
        QTest::newRow("empty item ends the pairs") << QString("16:170,,18:260") << QStringList{"16:170|null"};
        // The reverse of the joining above: 300 = 1 * 256 + 44, so 18 gets 44 and 19 gets 1.
        QTest::newRow("high byte split off") << QString("18:300-") << QStringList{"18:44,19:1|"};
        // The result shows the room's own upper-case MAC, because decoding hands back the matching
        // record.
        QTest::newRow("lower-case address") << QString("16:170-%1").arg(kMac1.toLower()) << QStringList{"16:170|" + kMac1};
        QTest::newRow("unknown address dropped") << QString("16:170-%1,FFFFFFFFFFFFFF").arg(kMac2) << QStringList{"16:170|" + kMac2};
        // The last byte is written 010 instead of 10. A comparison that read digits as numbers
        // would match the first room; the text differs, so none is found.
        QTest::newRow("digit runs are not numbers") << QString("-0A0B0C0D0E0F010") << QStringList{"|"};
        // Cut down to a byte, 256 would turn into id 0 and appear as 0:1.
        QTest::newRow("id outside the block dropped") << QString("273:4,17:3,256:1-") << QStringList{"17:3|"};
        // Leading digits still count: 1a reads as 1, and only x, which has none, becomes 0.
        QTest::newRow("non-numeric counts as 0") << QString("x:5,16:1a-") << QStringList{"0:5,16:1|"};
        QTest::newRow("after a second dash ignored") << QString("16:170-%1-%2").arg(kMac1, kMac2) << QStringList{"16:170|" + kMac1};
        QTest::newRow("two operations") << QString("16:85-%1;17:1,23:300-%2").arg(kMac1, kMac2)
                                        << QStringList{"16:85|" + kMac1, "17:1,23:44,24:1|" + kMac2};
    }

    void decode()
    {
        QFETCH(QString, text);
        const QList<KivoDevicePtr> rooms{room(kMac1), room(kMac2)};
        QStringList got;
        for (const Operation &op : CommandString::getStrToCommand(text, rooms))
            got.append(describe(op));
        QTEST(got, "operations");
    }

    void display_data()
    {
        QTest::addColumn<CommandDictionary>("command");
        QTest::addColumn<QString>("text");
        // The temperature is in tenths: 4 + 256 = 260 shows as 26℃. Two tabs follow the switch and
        // the temperature, but not the sleep entry.
        QTest::newRow("int, float, bool") << CommandDictionary{{16, 170}, {18, 4}, {19, 1}, {43, 1}}
                                          << QString("开关:开\t\t设定温度:26℃\t\t睡眠");
        QTest::newRow("turbo fan") << CommandDictionary{{20, 7}} << QString("风速:强劲风\t\t");
        // A known id with an unlabelled value keeps its heading and tabs, whereas an unknown id
        // adds nothing at all.
        QTest::newRow("value without label") << CommandDictionary{{17, 9}} << QString("模式:\t\t");
        QTest::newRow("unknown parameter") << CommandDictionary{{99, 1}} << QString();
    }

    void display()
    {
        QFETCH(CommandDictionary, command);
        QTEST(CommandString::converTextForDisplay(command), "text");
    }

    void helpers()
    {
        QCOMPARE(CommandString::getStringWithinRange(2, " 1:a , 2:b "), QString("b"));
        QCOMPARE(CommandString::getStringWithinRange(3, "1:a,2:b"), QString());
        // QString::split would return one empty item here.
        QCOMPARE(CommandString::getStrToArray(QString(), ","), QStringList());
        QCOMPARE(CommandString::getStrToArray("a", ","), QStringList{"a"});
        QCOMPARE(CommandString::getStrToArray("a,,b", ","), (QStringList{"a", "", "b"}));
        QCOMPARE(CommandString::valueFor({{16, 170}}, 16), 170);
        // An absent id reads as 0, so callers cannot tell it from a stored 0.
        QCOMPARE(CommandString::valueFor({{16, 170}}, 17), 0);
        // Bytes pair up as id and value: 10 AA gives 16:170, and the trailing 12 has no value and
        // is dropped.
        QCOMPARE(CommandString::getByteToDictionary(QByteArray::fromHex("10AA12")), (CommandDictionary{{16, 170}}));
        QCOMPARE(CommandString::getDictionaryToArray({{18, 4}, {19, 1}}), (QStringList{"18:4", "19:1"}));
    }

    void weekdayDigits()
    {
        // Highest digit first, padded to seven: 5 = 4 + 1 gives 0000101.
        const QStringList five{"0", "0", "0", "0", "1", "0", "1"};
        QCOMPARE(CommandString::toBinarySystemWithDecimalSystem(5), five);
        QCOMPARE(CommandString::toDecimalSystemWithBinarySystem(five.join("")), QString("5"));
        QCOMPARE(CommandString::toBinarySystemWithDecimalSystem(0), QStringList(7, "0"));
        QCOMPARE(CommandString::toBinarySystemWithDecimalSystem(127), QStringList(7, "1"));
        // Seven is a minimum width, not a limit: 128 needs eight digits and is not cut.
        QCOMPARE(CommandString::toBinarySystemWithDecimalSystem(128).size(), 8);
    }
};

QTEST_GUILESS_MAIN(CommandStringTest)
#include "tst_commandstring.moc"
