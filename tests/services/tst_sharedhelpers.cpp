/*
 * Checks the small services that other code leans on: settings and their archives, the password's
 * separate store, cycling values, digests, time stamps, notices and picture files. Tests that
 * touch storage or alerts first create a TestEnvironment, then act through the static service
 * calls and inspect what arrived in its settings file, credential store, alert list or documents
 * directory. Settings are checked on disk as well as through the getters, because QSettings
 * answers from memory and would hide a missing flush.
 */
#include "model/CyclingValue.h"
#include "model/RecordTime.h"
#include "platform/Alerts.h"
#include "platform/SettingsStore.h"
#include "services/AccountSecrets.h"
#include "services/PictureFiles.h"
#include "services/Settings.h"
#include "services/SettingsKeys.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

namespace {

// What is on disk now, not what QSettings holds in memory.
QByteArray settingsOnDisk(const TestEnvironment &env)
{
    // A file that cannot be opened reads as empty, so a check that some text is absent also passes
    // when no file exists.
    QFile file(env.settingsFile());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QImage picture(QColor color)
{
    // QImage leaves new pixels uninitialised, hence the fill; with a single colour throughout, one
    // pixel is enough to tell which picture was saved.
    QImage image(6, 4, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

} // namespace

class SharedHelpersTest : public QObject
{
    Q_OBJECT

private slots:
    void everyWriteReachesTheFileBeforeItReturns()
    {
        TestEnvironment env;
        Settings::saveSessionID("s-1");
        // Nothing syncs between the save and this read, so the text can only be here if the save
        // flushed it.
        QVERIFY(settingsOnDisk(env).contains("SessionID=s-1"));
        QCOMPARE(Settings::getSessionID(), QString("s-1"));

        Settings::saveBool(true, SettingsKeys::RememberPassWord);
        QVERIFY(settingsOnDisk(env).contains("RememberPassWord=true"));
        QVERIFY(Settings::getBoolForKey(SettingsKeys::RememberPassWord));

        // A key changes its kind of value.
        Settings::saveObject("张三", SettingsKeys::UserEmail);
        // The key still holds a non-empty text, which QVariant would convert to true; reading
        // false shows that the new value replaced it.
        Settings::saveBool(false, SettingsKeys::UserEmail);
        QVERIFY(!Settings::getBoolForKey(SettingsKeys::UserEmail));

        Settings::removeObjectForKey(SettingsKeys::SessionID);
        QVERIFY(!settingsOnDisk(env).contains("SessionID"));
        // An absent session must read as a null string, not merely an empty one.
        QVERIFY(Settings::getSessionID().isNull());

        // Removing an absent key changes nothing and still flushes: a value
        // put in the store without a flush reaches the file with it.
        SettingsStore::settings().setValue(SettingsKeys::FromGroup, true);
        // Confirms the premise of this step: the direct setValue is still only in memory. No event
        // loop runs in between, where QSettings could sync on its own, so the removal below must
        // be what writes it.
        QVERIFY(!settingsOnDisk(env).contains("FromGroup"));
        Settings::removeObjectForKey("neverWritten");
        QVERIFY(settingsOnDisk(env).contains("FromGroup=true"));
        QVERIFY(Settings::getBoolForKey(SettingsKeys::FromGroup));
    }

    void absentKeysReadAsNothing()
    {
        TestEnvironment env;
        QVERIFY(!Settings::getObjectForKey("absent").isValid());
        QVERIFY(!Settings::getBoolForKey("absent"));
        QVERIFY(Settings::getSessionID().isNull());
        QVERIFY(!Settings::getValueForKey<QList<KivoDevicePtr>>("absent"));

        // An archived empty list is not the null object.
        Settings::saveValue(QList<KivoDevicePtr>{}, "empty");
        const auto empty = Settings::getValueForKey<QList<KivoDevicePtr>>("empty");
        // The first half tells a stored list from an absent one, the second that it came back
        // empty.
        QVERIFY(empty && empty->isEmpty());
    }

    void recordListsArchivePerSession()
    {
        TestEnvironment env;
        auto room = std::make_shared<KivoDevice>();
        room->MAC = "0A0B0C0D0E0F10";
        room->name = "书房";
        room->web_id = "3";
        auto group = std::make_shared<KivoGroup>();
        group->groupID = 7;
        group->name = "一楼";

        // The session id is appended to the key's prefix, so s-1 gives RoomInfos-1. The reads
        // below use the literal key, which makes a change of the key format fail here instead of
        // orphaning lists already saved.
        Settings::saveValue(QList{room}, SettingsKeys::roomInfo("s-1"));
        Settings::saveValue(QList{group}, SettingsKeys::groupInfo("s-1"));
        QVERIFY(settingsOnDisk(env).contains("RoomInfos-1="));

        const auto rooms = Settings::getValueForKey<QList<KivoDevicePtr>>("RoomInfos-1");
        QVERIFY(rooms && rooms->size() == 1);
        QCOMPARE(rooms->first()->name, QString("书房"));
        QCOMPARE(rooms->first()->web_id, QString("3"));
        const auto groups = Settings::getValueForKey<QList<KivoGroupPtr>>("GroupInfos-1");
        QVERIFY(groups && groups->size() == 1);
        QCOMPARE(groups->first()->groupID, 7);
        // Another session's key finds nothing, although a list is stored for s-1.
        QVERIFY(!Settings::getValueForKey<QList<KivoDevicePtr>>(SettingsKeys::roomInfo("s-2")));
    }

    void foreignValuesUnderAnArchiveKeyReadAsAbsent()
    {
        TestEnvironment env;
        Settings::saveObject("plain text", "RoomInfos-1");
        QVERIFY(!Settings::getValueForKey<QList<KivoDevicePtr>>("RoomInfos-1"));
        // The length is passed explicitly because the data contains a zero byte, at which the
        // constructor would otherwise stop.
        Settings::saveObject(QByteArray("\x4B\x56\x41\x52\x00\x01\x07\xFF\xFF\xFF\xFF", 11), "RoomInfos-1");
        QVERIFY(!Settings::getValueForKey<QList<KivoDevicePtr>>("RoomInfos-1"));

        // A hand-edited settings file.
        QFile file(env.settingsFile());
        QVERIFY(file.open(QIODevice::Append));
        // The doubled backslashes put escape sequences into the file as text; QSettings turns them
        // into bytes when it parses the line.
        file.write("GroupInfos-1=\"@ByteArray(KVAR\\0\\x1\\a\\0\\0)\"\n");
        file.close();
        // QSettings does not see the outside edit until sync() reads the file again.
        SettingsStore::settings().sync();
        // Makes sure the edited line arrived as a byte array, so that the refusal below is due to
        // its content and not to its type.
        QCOMPARE(SettingsStore::settings().value("GroupInfos-1").typeId(), QMetaType::QByteArray);
        QVERIFY(!Settings::getValueForKey<QList<KivoGroupPtr>>("GroupInfos-1"));
    }

    void passwordLivesOnlyInTheCredentialStore()
    {
        TestEnvironment env;
        Settings::saveObject("s3cret-pw", SettingsKeys::UserPassword);
        // Settings routes this one key to the credential store for saving, reading and removing;
        // callers use the same functions as for any other key.
        QCOMPARE(env.credentials.read(SettingsKeys::CurrentAccountService, "UserPassword"), QString("s3cret-pw"));
        // No user name can address the current password's item.
        QVERIFY(!env.credentials.read(SettingsKeys::CurrentAccountService, "s3cret-pw"));
        QCOMPARE(Settings::getObjectForKey(SettingsKeys::UserPassword).toString(), QString("s3cret-pw"));
        QVERIFY(!settingsOnDisk(env).contains("s3cret-pw"));
        // Even the key's name must stay out of the file, not just the value.
        QVERIFY(!settingsOnDisk(env).contains("UserPassword"));

        Settings::removeObjectForKey(SettingsKeys::UserPassword);
        QVERIFY(!env.credentials.read(SettingsKeys::CurrentAccountService, "UserPassword"));
        QVERIFY(!Settings::getObjectForKey(SettingsKeys::UserPassword).isValid());
    }

    void firstLaunchIsTrueOnlyOnce()
    {
        TestEnvironment env;
        Settings::firstLaunch();
        QVERIFY(Settings::getBoolForKey(SettingsKeys::firstLaunch));
        QVERIFY(settingsOnDisk(env).contains("everLaunched=true"));
        QVERIFY(settingsOnDisk(env).contains("firstLaunch=true"));
        // The first call left both flags true. This one finds an earlier launch and turns
        // firstLaunch false; the third shows that it then stays false rather than toggling.
        Settings::firstLaunch();
        QVERIFY(!Settings::getBoolForKey(SettingsKeys::firstLaunch));
        Settings::firstLaunch();
        QVERIFY(settingsOnDisk(env).contains("firstLaunch=false"));
    }

    // The maximum is itself a valid state, so a maximum of 2 cycles through three values: 0, 1, 2,
    // then 0 again.
    void getState_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("next");
        QTest::newRow("2 of 2") << 2 << 2 << 0;
        QTest::newRow("0 of 2") << 0 << 2 << 1;
        QTest::newRow("1 of 2") << 1 << 2 << 2;
        QTest::newRow("5 of 5") << 5 << 5 << 0;
    }
    void getState()
    {
        QFETCH(int, current);
        QFETCH(int, maximum);
        QFETCH(int, next);
        QCOMPARE(CyclingValue::getState(current, maximum), next);
    }

    // Digests are 32 upper-case hex digits and are compared as text, so a lower-case result would
    // fail. The two password rows show that the input's case is kept, and the last row that
    // non-ASCII text is hashed as UTF-8.
    void md5_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("digest");
        QTest::newRow("digits") << "123456" << "E10ADC3949BA59ABBE56E057F20F883E";
        QTest::newRow("empty") << "" << "D41D8CD98F00B204E9800998ECF8427E";
        QTest::newRow("upper P") << "Password" << "DCF07DCD6142061F8EA9E178E4F7F29C";
        QTest::newRow("lower p") << "password" << "5F9706BFAF87B74CDA08AE7B830DC6D0";
        QTest::newRow("UTF-8") << "密码" << "A8105204604A0B11E916F3879AAE3B0B";
    }
    void md5()
    {
        QFETCH(QString, text);
        QFETCH(QString, digest);
        QCOMPARE(AccountSecrets::MD5(text), digest);
    }

    void getNowDate_data()
    {
        QTest::addColumn<QDateTime>("at");
        QTest::addColumn<QString>("text");
        // Together with the night row this fixes the 24-hour clock: a 12-hour pattern would print
        // 03:04:05 for both.
        QTest::newRow("afternoon") << QDateTime({2015, 3, 8}, {15, 4, 5}) << "2015/03/08 15:04:05";
        QTest::newRow("night") << QDateTime({2015, 3, 8}, {3, 4, 5}) << "2015/03/08 03:04:05";
        QTest::newRow("midnight") << QDateTime({2016, 7, 1}, {0, 0, 0}) << "2016/07/01 00:00:00";
        // In the first week of the next year, and in the last week of the previous one.
        QTest::newRow("29 December") << QDateTime({2014, 12, 29}, {23, 59, 59}) << "2014/12/29 23:59:59";
        // This Friday belongs to ISO week 53 of 2020, so a week-based year would print 2020 here,
        // and 2015 in the row before.
        QTest::newRow("1 January") << QDateTime({2021, 1, 1}, {12, 0, 0}) << "2021/01/01 12:00:00";
    }
    void getNowDate()
    {
        QFETCH(QDateTime, at);
        QFETCH(QString, text);
        QCOMPARE(RecordTime::getNowDate(at), text);
        // Without an argument the current time is used, which no fixed text can match, so only the
        // form is checked. The anchored pattern must cover the whole string, leaving no room for
        // extra characters.
        static const QRegularExpression shape(
            QRegularExpression::anchoredPattern(R"(\d{4}/\d\d/\d\d [0-2]\d:[0-5]\d:[0-5]\d)"));
        QVERIFY(shape.match(RecordTime::getNowDate()).hasMatch());
    }

    void noticeAlert()
    {
        TestEnvironment env;
        Alerts::showNotice("连接断开，请重新登陆");
        // A failed QCOMPARE returns from the test, so front() below is reached only when exactly
        // one alert was recorded.
        QCOMPARE(env.alerts.shown.size(), size_t(1));
        const AlertRequest &alert = env.alerts.shown.front();
        QCOMPARE(alert.title, QString("温馨提示"));
        QCOMPARE(alert.message, QString("连接断开，请重新登陆"));
        QCOMPARE(alert.buttons, QStringList{"确定"});
    }

    void pictureFilesAreReplacedAtomicallyAndDeleted()
    {
        TestEnvironment env;
        // The file is named after the full number: a base of 10000 plus 12 gives img10012.png.
        const int number = PictureFiles::RoomTilePicture + 12;
        const QString path = env.documentsDirectory() + "/img10012.png";
        QCOMPARE(PictureFiles::getImageUrl(number), path);
        QVERIFY(!QFile::exists(path));

        PictureFiles::saveImageDocument(picture(Qt::red), number);
        QCOMPARE(QImage(path).pixelColor(0, 0), QColor(Qt::red));
        PictureFiles::saveImageDocument(picture(Qt::blue), number);
        QCOMPARE(QImage(path).pixelColor(0, 0), QColor(Qt::blue));
        // Saving a null image must leave the stored picture alone: the pixel is still blue
        // afterwards.
        PictureFiles::saveImageDocument(QImage(), number);
        QCOMPARE(QImage(path).pixelColor(0, 0), QColor(Qt::blue));
        // The only file present is the picture itself, so the saves left no temporary file behind.
        QCOMPARE(QDir(env.documentsDirectory()).entryList(QDir::Files), QStringList{"img10012.png"});

        PictureFiles::deleteImageIndex(number);
        QVERIFY(!QFile::exists(path));
        // Deleting a picture that is already gone has to return normally; there is nothing further
        // to compare.
        PictureFiles::deleteImageIndex(number);
    }
};

// Runs without a GUI application, which is enough here because QImage and QColor do not need one.
QTEST_GUILESS_MAIN(SharedHelpersTest)
#include "tst_sharedhelpers.moc"
