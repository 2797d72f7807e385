/*
 * Checks how parameter values become frame bytes and come back again, and how they are worded for
 * display, following the entry a parameter table holds for an id. Small factories build command
 * values with one kind of value set, and paired data slots feed rows of them to static converters
 * or to an engine made afresh for the row. Two-byte values are written low byte first in the
 * expected data, so a row can be followed by hand from its expression. No slot writes to the
 * shared address fixture, so the order of the tests does not matter.
 */
#include "LegacyFixtures.h"
#include "legacy/ProtocolCommon.h"

#include <QTest>

// Lets QVariant carry the type, which the value columns need for addColumn and QFETCH. The macro
// has to stand outside any namespace.
Q_DECLARE_METATYPE(CommandValue)

namespace {
// After the leading 0 come the bool, integer and real fields, and -1 marks a kind that is not set.
// An integer of -1 therefore looks the same as no value at all.
CommandValue integerCommand(qint64 value) { return {0, -1, value, -1}; }
CommandValue realCommand(double value) { return {0, -1, -1, value}; }
CommandValue boolCommand(qint64 value) { return {0, value, -1, -1}; }
} // namespace

class ParameterCodecTest : public QObject
{
    Q_OBJECT

    FakeMacSource mac;

public:
    ParameterCodecTest() { mac.address = hexBytes("AA BB CC DD EE FF"); }

private slots:
    void tableLookups()
    {
        ProtocolCommon engine(mac);
        QCOMPARE(engine.getPlistIndexByParamID(5000), 0);
        const int index = engine.getPlistIndexByKey("name_zh-cn", "设定温度");
        // Index 0 belongs to id 5000, so a result above 0 shows that the name search found a
        // different entry.
        QVERIFY(index > 0);
        QCOMPARE(engine.getPlistIndexByParamID(5018), index);
        QCOMPARE(engine.getPlistIndexByParamID(5999), -1);
        QCOMPARE(engine.getPlistIndexByKey("id", " 5018"), -1); // exact text only

        // A table read from a file that does not exist has nothing to find, so the id found above
        // now gives -1.
        engine.setDataArray(ParameterTable::fromFile("/nonexistent.json"));
        QCOMPARE(engine.getPlistIndexByParamID(5018), -1);
    }

    void wholeNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("number");
        // The position names the character before the number: the slash is at index 13, so reading
        // starts at 14 and yields 10.
        QTest::newRow("divisor") << "(P18+P19*256)/10" << 16 << 13 << 10;
        QTest::newRow("stops at a non-digit") << "/25x" << 4 << 0 << 25;
        QTest::newRow("stops at the length") << "/12345" << 3 << 0 << 12;
        QTest::newRow("no digit follows") << "(P18)/x" << 7 << 5 << -1;
        QTest::newRow("at the end") << "P18" << 3 << 2 << -1;
        // Nine nines fit in an int, but a tenth would pass 2147483647, so the digits read so far
        // are returned.
        QTest::newRow("stops before overflow") << "/99999999999" << 12 << 0 << 999999999;
        QTest::newRow("length beyond the text") << "/7" << 50 << 0 << 7;
    }

    void wholeNumber()
    {
        QFETCH(QString, text);
        QFETCH(int, length);
        QFETCH(int, position);
        QFETCH(int, number);
        QCOMPARE(ProtocolCommon::getTheWholeNumber(text, length, position), number);
    }

    void valueBytes_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<double>("value");
        QTest::addColumn<QByteArray>("encoded"); // low, high, count
        QTest::addColumn<QByteArray>("bytes");   // decoded from these
        QTest::addColumn<QVariant>("decoded");
        // Encoding multiplies by the divisor: 26.5 * 10 = 265 = 0x0109, sent as 09 01. Decoding
        // reverses it: (9 + 1 * 256) / 10 = 26.5.
        QTest::newRow("two-byte real") << "(P18+P19*256)/10" << "float" << 26.5 << hexBytes("09 01 02")
                                       << hexBytes("09 01") << QVariant(26.5f);
        QTest::newRow("one-byte integer") << "P17" << "int" << 3.0 << hexBytes("03 00 01") << hexBytes("03")
                                          << QVariant(3);
        // The low eight bits of -5 are FB, and decoding reads that byte as unsigned, so the sign
        // is lost and 251 comes back.
        QTest::newRow("negative integer") << "P17" << "int" << -5.0 << hexBytes("FB 00 01") << hexBytes("FB")
                                          << QVariant(251);
        // A kind without a numeric encoding leaves both bytes at FF and decodes to a null
        // QVariant, yet the count still tells how many bytes the expression covers.
        QTest::newRow("bool") << "P41" << "bool" << 1.0 << hexBytes("FF FF 01") << hexBytes("01") << QVariant();
        QTest::newRow("unknown kind") << "P41" << "text" << 1.0 << hexBytes("FF FF 01") << hexBytes("01")
                                      << QVariant();
        QTest::newRow("real without divisor") << "P30" << "float" << 2.0 << hexBytes("FF FF 01") << hexBytes("14")
                                              << QVariant();
        QTest::newRow("real over zero") << "(P30)/0" << "float" << 2.0 << hexBytes("FF FF 01") << hexBytes("14")
                                        << QVariant();
        QTest::newRow("real out of range") << "(P18+P19*256)/10" << "float" << 1e30 << hexBytes("FF FF 02")
                                           << hexBytes("09") << QVariant();
        // 300 is 0x012C and needs both bytes. Given only 2C, decoding returns null and not the
        // partial value 44.
        QTest::newRow("two bytes from one") << "(P18+P19*256)" << "int" << 300.0 << hexBytes("2C 01 02")
                                            << hexBytes("2C") << QVariant();
    }

    void valueBytes()
    {
        QFETCH(QString, expression);
        QFETCH(QString, kind);
        QFETCH(double, value);
        QFETCH(QByteArray, encoded);
        QFETCH(QByteArray, bytes);
        QFETCH(QVariant, decoded);
        const auto record = ProtocolCommon::getTransBytesByActualValueAndExp(expression, kind, value);
        // The casts keep eight bits of each field, so -1 and 255 would both compare as FF here.
        const char raw[] = {char(record.low), char(record.high), char(record.count)};
        QCOMPARE(QByteArray(raw, 3), encoded);
        QCOMPARE(ProtocolCommon::getActualValueByTransBytesAndExp(bytes, expression, kind), decoded);
    }

    void oneParameter()
    {
        ProtocolCommon engine(mac);
        const auto temperature = engine.getValidDataAndCommandOffset(5018, 26.5);
        QVERIFY(temperature);
        QCOMPARE(temperature->validData, hexBytes("09 01"));
        QCOMPARE(temperature->commandAddrOffset, 18);
        const auto mode = engine.getValidDataAndCommandOffset(5017, 4);
        QVERIFY(mode);
        QCOMPARE(mode->validData, hexBytes("04"));
        QVERIFY(!engine.getValidDataAndCommandOffset(5999, 1));
    }

    void severalParameters_data()
    {
        QTest::addColumn<QList<int>>("ids");
        QTest::addColumn<QList<CommandValue>>("values");
        QTest::addColumn<QList<QByteArray>>("datas");
        QTest::addColumn<QList<int>>("offsets");
        // In these rows the offset is the id less 5000. The real 24 goes out as 240, F0 00, and a
        // bool of 1 as FF.
        QTest::newRow("first applying entry")
            << QList<int>{5016, 5018, 5041} << QList<CommandValue>{integerCommand(170), realCommand(24), boolCommand(1)}
            << QList<QByteArray>{hexBytes("AA"), hexBytes("F0 00"), hexBytes("FF")} << QList<int>{16, 18, 41};
        // 5020 has a usable value but is not reached: a value with nothing set ends the walk,
        // while an unknown id, as in the next row, is only passed over.
        QTest::newRow("stops at a value without entries")
            << QList<int>{5016, 5017, 5020} << QList<CommandValue>{integerCommand(85), {}, integerCommand(2)}
            << QList<QByteArray>{hexBytes("55")} << QList<int>{16};
        QTest::newRow("skips an id missing from the table")
            << QList<int>{5999, 5017} << QList<CommandValue>{integerCommand(1), integerCommand(2)}
            << QList<QByteArray>{hexBytes("02")} << QList<int>{17};
        // Cut to a whole number, -1.5 equals the mark for an unset value, so nothing is produced.
        QTest::newRow("a real of -1.5 counts as -1")
            << QList<int>{5018} << QList<CommandValue>{realCommand(-1.5)} << QList<QByteArray>{} << QList<int>{};
        QTest::newRow("lengths differ") << QList<int>{5016, 5017} << QList<CommandValue>{integerCommand(170)}
                                        << QList<QByteArray>{} << QList<int>{};
        QTest::newRow("empty") << QList<int>{} << QList<CommandValue>{} << QList<QByteArray>{} << QList<int>{};
    }

    void severalParameters()
    {
        QFETCH(QList<int>, ids);
        QFETCH(QList<CommandValue>, values);
        QFETCH(QList<QByteArray>, datas);
        QFETCH(QList<int>, offsets);
        ProtocolCommon engine(mac);
        QList<QByteArray> outDatas{hexBytes("01")}; // outputs are appended to
        QList<int> outOffsets{99};
        engine.getMultipleValidDatasAndCommandOffsets(ids, values, outDatas, outOffsets);
        QCOMPARE(outDatas, QList<QByteArray>{hexBytes("01")} + datas);
        QCOMPARE(outOffsets, QList<int>{99} + offsets);
    }

    void displayText_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<CommandValue>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("int with label") << 5016 << integerCommand(170) << "开关(开)";
        // The parentheses stay even when the table has no label for the value.
        QTest::newRow("int without label") << 5016 << integerCommand(3) << "开关()";
        QTest::newRow("real with unit") << 5018 << realCommand(24) << "设定温度(24℃)";
        QTest::newRow("bool") << 5041 << boolCommand(1) << "节能";
        QTest::newRow("unknown id") << 5999 << integerCommand(1) << "";
    }

    void displayText()
    {
        QFETCH(int, id);
        QFETCH(CommandValue, value);
        QFETCH(QString, text);
        QCOMPARE(ProtocolCommon(mac).getParsedTextForDisplay(id, value), text);
    }
};

// No GUI is needed, so a core application is enough. The moc include below is required because the
// Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(ParameterCodecTest)
#include "tst_parametercodec.moc"
