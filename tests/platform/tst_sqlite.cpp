/*
 * Checks the SQLite wrapper on real files in a temporary environment: bound values, file
 * permissions, the judgement of damaged or foreign files, and roll-back. Statements, transactions
 * and databases end with their scope, and several cases depend on that order, because a file is
 * read or checked only after its database object is gone. The file checks are table-driven, with
 * the expected state passed as an int.
 */
#include "platform/Sqlite.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTest>

namespace {
// Returns the bytes of a sound database. Its 200 rows of 60 letters make 12,000 bytes of text,
// enough that cutting the file in half loses some of its pages.
QByteArray intactDatabase(const QString &path)
{
    {
        // This inner scope closes the database before the file is read below, so that the bytes on
        // disk are complete.
        Sqlite::Database db(path);
        db.execute("CREATE TABLE t (a TEXT)");
        // One transaction spares a commit for each of the 200 inserts. It is declared after the
        // database and therefore destroyed before it.
        Sqlite::ExclusiveTransaction transaction(db);
        for (int i = 0; i < 200; ++i)
            db.execute("INSERT INTO t VALUES ('" + QString(60, QChar('a' + i % 26)) + "')");
        transaction.commit();
    }
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}
} // namespace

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
        // The second value bound is a null QVariant; it must come back as no integer at all, not
        // as 0.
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

    void newDatabasesAreTheOwners()
    {
        TestEnvironment env;
        const QString path = env.documentsDirectory() + "/new.db";
        Sqlite::Database db(path);
        QVERIFY(db.execute("CREATE TABLE t (a TEXT)"));
        QCOMPARE(unixMode(path), 0600);

        // SQLite accepts an empty file as a new database. Opening it has to narrow the permissions
        // from 0644 to 0600, without any statement being run.
        const QString old = env.documentsDirectory() + "/old.db";
        QFile file(old);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
        Sqlite::Database reopened(old);
        QCOMPARE(unixMode(old), 0600);
    }

    // An absent or empty file counts as intact because SQLite would start a new database there. A
    // folder cannot be read as a file, so nothing can be said about its content.
    void filesThatAreNoDatabase_data()
    {
        QTest::addColumn<QString>("content"); // how the file is made
        QTest::addColumn<int>("state");
        QTest::newRow("absent") << "absent" << int(Sqlite::FileState::Intact);
        QTest::newRow("empty") << "empty" << int(Sqlite::FileState::Intact);
        QTest::newRow("intact") << "intact" << int(Sqlite::FileState::Intact);
        QTest::newRow("random bytes") << "random" << int(Sqlite::FileState::Damaged);
        QTest::newRow("a few bytes of text") << "text" << int(Sqlite::FileState::Damaged);
        QTest::newRow("truncated") << "truncated" << int(Sqlite::FileState::Damaged);
        QTest::newRow("a folder") << "folder" << int(Sqlite::FileState::Unknown);
    }

    void filesThatAreNoDatabase()
    {
        QFETCH(QString, content);
        QFETCH(int, state);
        TestEnvironment env;
        const QString path = env.documentsDirectory() + "/x.db";
        const QByteArray whole = intactDatabase(env.documentsDirectory() + "/whole.db");
        // Stays empty for "absent", "empty" and "folder"; of these only "empty" is then written,
        // as a file of no bytes. The "truncated" half keeps a valid SQLite header, so looking at
        // the header alone would not show the damage.
        QByteArray bytes;
        if (content == "intact")
            bytes = whole;
        else if (content == "truncated")
            bytes = whole.left(whole.size() / 2);
        else if (content == "text")
            bytes = "hello";
        else if (content == "random")
            for (int i = 0; i < 4096; ++i)
                bytes.append(char(QRandomGenerator::global()->bounded(256)));
        if (content == "folder") {
            QVERIFY(QDir().mkdir(path));
        } else if (content != "absent") {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        QCOMPARE(int(Sqlite::checkFile(path)), state);
    }

    // A sound database whose table of a given name has other columns is of another shape.
    void tablesOfAnotherShape_data()
    {
        QTest::addColumn<QString>("schema");
        QTest::addColumn<int>("state");
        QTest::newRow("the shape") << "create table Scene(ID text,title text)" << int(Sqlite::FileState::Intact);
        QTest::newRow("names differ in case") << "create table scene(id text,TITLE text)"
                                              << int(Sqlite::FileState::Intact);
        // A table that is not there yet is no mismatch; only one that exists with other columns
        // makes the file foreign.
        QTest::newRow("no such table") << "create table Other(a)" << int(Sqlite::FileState::Intact);
        QTest::newRow("a column missing") << "create table Scene(ID text)" << int(Sqlite::FileState::Foreign);
        QTest::newRow("a column more") << "create table Scene(ID text,title text,x)" << int(Sqlite::FileState::Foreign);
        QTest::newRow("another order") << "create table Scene(title text,ID text)" << int(Sqlite::FileState::Foreign);
    }
    void tablesOfAnotherShape()
    {
        QFETCH(QString, schema);
        QFETCH(int, state);
        TestEnvironment env;
        const QString path = env.documentsDirectory() + "/x.db";
        // The temporary database is destroyed at the end of this statement, so the file is closed
        // before it is checked.
        QVERIFY(Sqlite::Database(path).execute(schema));
        QCOMPARE(int(Sqlite::checkFile(path, {{"Scene", {"ID", "title"}}})), state);
        // Without an expected shape the same file is intact, which shows that "foreign" comes from
        // the column comparison and not from damage.
        QCOMPARE(int(Sqlite::checkFile(path)), int(Sqlite::FileState::Intact));
    }

    void transactionRollsBackUnlessCommitted()
    {
        TestEnvironment env;
        Sqlite::Database db(env.documentsDirectory() + "/t.db");
        QVERIFY(db.execute("CREATE TABLE t (a INTEGER)"));
        {
            // Leaves its scope without commit(), so the destructor has to undo the insert and the
            // count below is 0.
            Sqlite::ExclusiveTransaction tx(db);
            QVERIFY(tx.isActive());
            QVERIFY(db.execute("INSERT INTO t VALUES (1)"));
        }
        Sqlite::Statement count(db, "SELECT COUNT(*) FROM t");
        QVERIFY(count.next());
        QCOMPARE(*count.integer(0), 0);
        // SQLite itself takes an empty file name as a private temporary database, whose data is
        // lost on closing; the wrapper must report it as not open instead.
        QVERIFY(!Sqlite::Database(QString()).isOpen());
    }
};

QTEST_GUILESS_MAIN(SqliteTest)
#include "tst_sqlite.moc"
