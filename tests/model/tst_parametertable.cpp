/*
 * Checks the parameter table and the two text helpers, getStringWithinRange and leadingInteger.
 * The compiled-in table is tested for agreement between its list and its map by id, and small JSON
 * files in a temporary directory show how bad shapes and repeated ids are handled.
 */
#include "model/ParameterTable.h"

#include <QTemporaryDir>
#include <QTest>

class ParameterTableTest : public QObject
{
    Q_OBJECT

private slots:
    void bothViewsOfTheCompiledInTable()
    {
        const ParameterTable &table = ParameterTable::common();
        QVERIFY(!table.isEmpty());
        // The list keeps repeated ids, as a later test shows, so equal sizes mean that the ids
        // here are unique.
        QCOMPARE(table.map().size(), table.list().size());
        for (const QVariantMap &entry : table.list()) {
            const QString id = entry.value("id").toString();
            // toInt gives 0 for text that is not a number, so the limit catches such ids too.
            QVERIFY2(id.toInt() >= 5000, qPrintable(id));
            QCOMPARE(table.map().value(id), entry);
            QVERIFY(!entry.value("addr").toString().isEmpty());
            QVERIFY(!entry.value("name_zh-cn").toString().isEmpty());
        }
        const QVariantMap *setTemperature = table.entry(5018);
        QVERIFY(setTemperature);
        QCOMPARE(setTemperature->value("value_type").toString(), QString("float"));
        // An unknown id gives a null pointer, so callers must test the result before using it.
        QVERIFY(!table.entry(5999));
    }

    void missingOrMalformedFileGivesAnEmptyTable()
    {
        QVERIFY(ParameterTable::fromFile("/nonexistent/ControlParamsCommon.json").isEmpty());
        QTemporaryDir dir;
        const QString path = dir.filePath("t.json");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // This is valid JSON, but an object keyed by id; the loader expects an array of entries.
        file.write(R"({"5016": {"name_zh-cn": "x"}})");
        // Closing flushes the buffered text. Otherwise the table could be empty because the file
        // still was, and the test would prove nothing.
        file.close();
        QVERIFY(ParameterTable::fromFile(path).isEmpty());
    }

    void firstOfTwoEntriesWithOneIdCounts()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("t.json");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(R"([{"id": "5016", "name_zh-cn": "a"}, {"id": "5016", "name_zh-cn": "b"}])");
        file.close();
        const ParameterTable table = ParameterTable::fromFile(path);
        // Both entries stay in the list; the lookup by id settles on the first.
        QCOMPARE(table.list().size(), 2);
        QCOMPARE(table.entry(5016)->value("name_zh-cn").toString(), QString("a"));
    }

    // A range is a comma-separated list of number:label items, split at the first colon, so
    // "3:a:b" gives "a:b" for 3. No match gives an empty string.
    void rangeLabel_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("range");
        QTest::addColumn<QString>("label");
        QTest::newRow("spaces around items") << 2 << " 1:a , 2:b " << "b";
        QTest::newRow("first match") << 1 << "1:a,1:b" << "a";
        QTest::newRow("label keeps later colons") << 3 << "3:a:b" << "a:b";
        QTest::newRow("line ends trimmed") << 2 << "1:a,\n2:b\n" << "b";
        // The value 0 matters here: if "x" were converted to a number it would give 0 and could
        // match ahead of the proper item.
        QTest::newRow("item without colon skipped") << 0 << "x,0:zero" << "zero";
        QTest::newRow("no match") << 9 << "1:a,2:b" << "";
        QTest::newRow("empty range") << 0 << "" << "";
        QTest::newRow("negative value") << -1 << "-1:none,0:off" << "none";
    }

    void rangeLabel()
    {
        QFETCH(int, value);
        QFETCH(QString, range);
        QFETCH(QString, label);
        QCOMPARE(getStringWithinRange(value, range), label);
    }

    // Text without leading digits gives 0, so a caller cannot tell it from a real "0". Numbers too
    // large for an int stop at its limits instead of wrapping.
    void leadingInteger_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        QTest::newRow("plain") << "170" << 170;
        QTest::newRow("white space and sign") << "  -12" << -12;
        QTest::newRow("stops at a non-digit") << "18a5" << 18;
        QTest::newRow("no digits") << "abc" << 0;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("clamps high") << "99999999999999999999" << 2147483647;
        // The minimum is written as a subtraction because 2147483648 does not fit an int, and the
        // literal would have a wider type.
        QTest::newRow("clamps low") << "-99999999999999999999" << int(-2147483647 - 1);
    }

    void leadingInteger()
    {
        QFETCH(QString, text);
        QFETCH(int, value);
        // The leading colons are required: inside the class the plain name means this slot, which
        // hides the free function.
        QCOMPARE(::leadingInteger(text), value);
    }
};

QTEST_GUILESS_MAIN(ParameterTableTest)
#include "tst_parametertable.moc"
