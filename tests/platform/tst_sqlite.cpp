#include "platform/Sqlite.h"
#include "support/TestSupport.h"

#include <QTest>

class SqliteTest : public QObject
{
    Q_OBJECT

private slots:
    void boundValuesRoundTrip()
    {
        TestEnvironment env;
        Sqlite::Database db(env.documentsDirectory() + "/t.db");
        QVERIFY(db.isOpen());
        QVERIFY(db.execute("CREATE TABLE t (a TEXT, b INTEGER)"));
        Sqlite::Statement insert(db, "INSERT INTO t (a, b) VALUES (?, ?)");
        // A value that would break a spliced statement is stored as it is.
        QVERIFY(insert.bind({QString("x'); DROP TABLE t; --"), QVariant()}));
        QVERIFY(insert.run());
        Sqlite::Statement select(db, "SELECT a, b FROM t");
        QVERIFY(select.next());
        QCOMPARE(select.text(0), QString("x'); DROP TABLE t; --"));
        QVERIFY(!select.integer(1).has_value());
        QVERIFY(!select.next());
    }

    void transactionRollsBackUnlessCommitted()
    {
        TestEnvironment env;
        Sqlite::Database db(env.documentsDirectory() + "/t.db");
        QVERIFY(db.execute("CREATE TABLE t (a INTEGER)"));
        {
            Sqlite::ExclusiveTransaction tx(db);
            QVERIFY(tx.isActive());
            QVERIFY(db.execute("INSERT INTO t VALUES (1)"));
        }
        Sqlite::Statement count(db, "SELECT COUNT(*) FROM t");
        QVERIFY(count.next());
        QCOMPARE(*count.integer(0), 0);
        QVERIFY(!Sqlite::Database(QString()).isOpen());
    }
};

QTEST_GUILESS_MAIN(SqliteTest)
#include "tst_sqlite.moc"
