// The settings file holds the session identifier and the data folder the
// account records: both are the owner's alone.
#include "platform/SettingsStore.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QTest>

class SettingsStoreTest : public QObject
{
    Q_OBJECT

private slots:
    void sessionFilesAreTheOwners()
    {
        TestEnvironment env;
        const QString root = env.documentsDirectory() + "/home";
        SettingsStore::setFilePath(root + "/config/kivo/kivo.ini");
        SettingsStore::settings().setValue("SessionID", "S-1");
        SettingsStore::settings().sync();
        SettingsStore::settings().setValue("SessionID", "S-2"); // rewritten in place
        SettingsStore::settings().sync();
        QCOMPARE(unixMode(root + "/config/kivo/kivo.ini"), 0600);
        QCOMPARE(unixMode(root + "/config/kivo"), 0700);
        QCOMPARE(unixMode(root + "/config"), 0700);

        SettingsStore::setDocumentsDirectory(root + "/data/kivo/Documents");
        QCOMPARE(SettingsStore::documentsDirectory(), root + "/data/kivo/Documents");
        QCOMPARE(unixMode(root + "/data/kivo/Documents"), 0700);
        QCOMPARE(unixMode(root + "/data/kivo"), 0700);

        // A file left readable by an earlier version is closed to others.
        const QString earlier = root + "/earlier.ini";
        QFile file(earlier);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[General]\nSessionID=S-0\n");
        file.close();
        QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
        SettingsStore::setFilePath(earlier);
        QCOMPARE(SettingsStore::settings().value("SessionID").toString(), QString("S-0"));
        QCOMPARE(unixMode(earlier), 0600);
    }
};

QTEST_GUILESS_MAIN(SettingsStoreTest)
#include "tst_settingsstore.moc"
