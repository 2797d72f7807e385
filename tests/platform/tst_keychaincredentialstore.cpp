/*
 * Checks that the credential store reports failure when no keychain can be reached, leaves no
 * readable secret on disk, and still returns when calls are nested or come from another thread.
 * The environment is redirected once, before the first store is created.
 */
#include "platform/KeychainCredentialStore.h"
#include "support/TestSupport.h"

#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

// Runs with no keychain at all: the session bus points at nothing and every
// place a plain-file fallback could write to is a fresh folder. No test here
// touches a real keyring.
class KeychainCredentialStoreTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + QFile::encodeName(m_home.filePath("no-bus")));
        // Clears the desktop's identity, so the outcome does not depend on the session the tests
        // are started from.
        for (const char *name : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "KDE_SESSION_VERSION"})
            qunsetenv(name);
        qputenv("HOME", QFile::encodeName(m_home.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath("config")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.filePath("data")));
    }

    void withoutAKeychainEveryCallFailsAndNothingIsWritten()
    {
        KeychainCredentialStore store;
        QVERIFY(!store.write("kivo-test", "UserPassword", "s3cret-pw"));
        QVERIFY(!store.read("kivo-test", "UserPassword"));
        QVERIFY(!store.remove("kivo-test", "UserPassword"));
        QVERIFY(!secretOnDisk("s3cret-pw"));
    }

    void nestedCallsDuringAWaitFinish()
    {
        KeychainCredentialStore store;
        QObject context;
        bool nestedRan = false;
        // Starts as true, so the last check passes only if the nested write really returned false.
        bool nestedWrote = true;
        // Queued before the job starts, so it runs inside the write's wait.
        QMetaObject::invokeMethod(&context, [&] {
            nestedWrote = store.write("kivo-test", "other", "second");
            nestedRan = true;
        }, Qt::QueuedConnection);
        QVERIFY(!store.write("kivo-test", "UserPassword", "first"));
        // Shows that the write processed events while waiting; otherwise the queued call would not
        // have run yet.
        QVERIFY(nestedRan);
        QVERIFY(!nestedWrote);
    }

    void callsFromAnotherThreadRunOnTheMainThread()
    {
        KeychainCredentialStore store;
        bool wrote = true;
        std::unique_ptr<QThread> worker(QThread::create([&] { wrote = store.write("kivo-test", "UserPassword", "x"); }));
        worker->start();
        // A blocking worker->wait() would hold up the main thread, and a call handed over to it
        // could not finish.
        QVERIFY(waitUntil([&] { return worker->isFinished(); }));
        QVERIFY(!wrote);
    }

private:
    bool secretOnDisk(const QByteArray &secret) const
    {
        // Hidden files are included because fallback stores may use dot names. The search is for
        // the raw bytes, so an encoded copy would not be found.
        QDirIterator files(m_home.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            if (file.open(QIODevice::ReadOnly) && file.readAll().contains(secret))
                return true;
        }
        return false;
    }

    QTemporaryDir m_home;
};

QTEST_GUILESS_MAIN(KeychainCredentialStoreTest)
#include "tst_keychaincredentialstore.moc"
