/*
 * Exercises the scenes and accounts kept in user.db, and the exchange of scenes with the web
 * service. Scenes are tied to the SessionID setting of the moment, so tests switch it to move
 * between owners. An account is split in two: its row lies in UserInfo with an empty password
 * column, its secret in the credential store under the account's name. The account tests therefore
 * look past the service, reading the rows by SQL and the secret from the store. Tables must be
 * created before rows are written, and each test starts from its own TestEnvironment, which
 * supplies the documents directory and the stores.
 */
#include "peers/FakeWebService.h"
#include "model/SharedState.h"
#include "platform/NotificationCenter.h"
#include "platform/SettingsStore.h"
#include "platform/Sqlite.h"
#include "services/UserDatabase.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTest>

namespace {

// The picture name is built from the id, so scene("7", ...) gets "pic-7" and a test can tell which
// row it has read back.
SceneMold scene(const QString &id, const QString &title, const QString &type, const QString &time = "t")
{
    SceneMold s;
    s.ID = id;
    s.title = title;
    s.img_url = "pic-" + id;
    s.type = type;
    s.handle_type = "16:170-0A0B0C0D0E0F10";
    s.time = time;
    return s;
}

void useSession(const QString &id)
{
    SettingsStore::settings().setValue("SessionID", id);
}

// Keeps the order and any duplicates, so a comparison also checks row order and repeated ids.
QStringList ids(const QList<SceneMold> &scenes)
{
    QStringList list;
    for (const auto &s : scenes)
        list << s.ID;
    return list;
}

// Reads the table by SQL instead of through UserDatabase, which would fill in the password from
// the credential store and hide what the column really holds. Ordering by rowid makes the result
// comparable with a fixed list.
QList<QStringList> userInfoRows()
{
    Sqlite::Database db(UserDatabase::getPath());
    Sqlite::Statement select(db, "select username,password,sessionID,macAddress from UserInfo order by rowid");
    QList<QStringList> rows;
    while (select.next())
        rows.append({select.text(0), select.text(1), select.text(2), select.text(3)});
    return rows;
}

// Notes, at each write of a secret, the session column of its account's rows.
struct OrderWatchingStore : MemoryCredentialStore
{
    // The rows are read before the secret is passed on, so the note shows the table as it stood
    // when the store was asked. An account without rows adds an empty list, which keeps one entry
    // per write.
    bool write(const QString &service, const QString &key, const QString &secret) override
    {
        QStringList sessions;
        for (const QStringList &row : userInfoRows())
            if (row.first() == key)
                sessions << row.at(2);
        rowsAtWrite << sessions;
        return MemoryCredentialStore::write(service, key, secret);
    }
    QList<QStringList> rowsAtWrite;
};

QStringList asideFiles(const QString &folder)
{
    return QDir(folder).entryList({"user.db.corrupt-*"}, QDir::Files);
}

} // namespace

class UserDatabaseTest : public QObject
{
    Q_OBJECT

private slots:
    void scenesBelongToTheirSession()
    {
        TestEnvironment env;
        QCOMPARE(UserDatabase::getPath(), env.documentsDirectory() + "/user.db");
        UserDatabase::createNewTable();
        UserDatabase::createNewTable(); // an existing table stays as it is
        useSession("A");
        UserDatabase::insertScene(scene("7", "看电影", "1"));
        UserDatabase::insertScene(scene("8", "It's late", "1", "first"));
        // The same id goes in twice, and both rows stay: inserting does not replace. The
        // apostrophe in the title must survive the insert here and the delete by name further
        // down.
        UserDatabase::insertScene(scene("8", "It's late", "1", "second"));
        useSession("B");
        QVERIFY(UserDatabase::selectScene().isEmpty());
        // Run under session B, this must not touch the scene 7 of session A, which is still listed
        // below.
        UserDatabase::deleteScene("7");
        useSession("A");

        const auto scenes = UserDatabase::selectScene();
        QCOMPARE(ids(scenes), QStringList({"7", "8", "8"}));
        QCOMPARE(scenes.first().title, QString("看电影"));
        QCOMPARE(scenes.first().img_url, QString("pic-7"));
        QCOMPARE(scenes.first().handle_type, QString("16:170-0A0B0C0D0E0F10"));
        QVERIFY(scenes.first().detail.isEmpty());
        // Two rows carry id 8; the lookup gives the one inserted later.
        QCOMPARE(UserDatabase::selectSceneForID("8").time, QString("second"));

        // An unknown id yields a scene with empty fields, so callers recognise a miss by the empty
        // ID.
        const SceneMold missing = UserDatabase::selectSceneForID("9");
        QVERIFY(missing.ID.isEmpty() && missing.title.isEmpty() && missing.type.isEmpty() && missing.time.isEmpty());
        UserDatabase::deleteScene("9");
        QCOMPARE(UserDatabase::selectScene().size(), 3);

        // Takes out both rows of that title, leaving one of three.
        UserDatabase::deleteSceneWithName("It's late");
        QCOMPARE(ids(UserDatabase::selectScene()), QStringList({"7"}));
        UserDatabase::deleteScene("7");
        QVERIFY(UserDatabase::selectScene().isEmpty());
    }

    void predefinedScenesAimAtTheRoomsOfTheMoment()
    {
        TestEnvironment env;
        useSession("S-1");
        // Both addresses must turn up, in list order and joined by a comma, in each predefined
        // scene's handle_type.
        for (const char *mac : {"0A0B0C0D0E0F10", "0A0B0C0D0E0F11"}) {
            auto room = std::make_shared<KivoDevice>();
            room->MAC = mac;
            SharedState::shared().roomList.append(room);
        }
        UserDatabase::createNewTable();
        UserDatabase::initDefaultScene();
        SharedState::shared().roomList.append(std::make_shared<KivoDevice>()); // a later room is in none

        const auto scenes = UserDatabase::selectScene();
        QCOMPARE(ids(scenes), QStringList({"-1", "-2", "-3", "-4"}));
        const QStringList titles{"睡眠", "回家", "离家", "外出"};
        const QStringList pictures{"scene_night", "scene_gohome", "scene_levehome", "scene_goOut"};
        const QStringList pairs{"43:1", "16:170", "16:85", "17:4,47:1"};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(scenes[i].title, titles[i]);
            QCOMPARE(scenes[i].img_url, pictures[i]);
            QCOMPARE(scenes[i].type, QString("0"));
            QCOMPARE(scenes[i].time.size(), 19); // "yyyy/MM/dd HH:mm:ss"
            // A handle_type is pairs, a dash, then addresses. The last scene may read
            // "17:4,47:1-0A0B0C0D0E0F10,0A0B0C0D0E0F11"; splitting at the dash gives exactly two
            // parts, so neither part may contain a dash of its own.
            const QStringList parts = scenes[i].handle_type.split('-');
            QCOMPARE(parts.size(), 2);
            QStringList got = parts[0].split(','); // the order of the pairs is free
            QStringList want = pairs[i].split(',');
            got.sort();
            want.sort();
            QCOMPARE(got, want);
            QCOMPARE(parts[1], QString("0A0B0C0D0E0F10,0A0B0C0D0E0F11"));
        }
        useSession("S-2");
        QVERIFY(UserDatabase::selectScene().isEmpty()); // a new session starts without scenes
    }

    void unopenableFileReadsEmptyAndWritesNothing()
    {
        TestEnvironment env;
        const QString blocked = env.documentsDirectory() + "/not-a-folder";
        QFile file(blocked);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // The documents directory now names a plain file, so no user.db can be created or opened
        // beneath it. The calls that follow have to cope with that without a crash.
        SettingsStore::setDocumentsDirectory(blocked);
        UserDatabase::createNewTable();
        UserDatabase::insertScene(scene("7", "x", "1"));
        QVERIFY(UserDatabase::selectScene().isEmpty());
        UserDatabase::createUserInfoTable();
        UserDatabase::insertUserInfo({"u", "secret", "S", ""});
        QVERIFY(UserDatabase::selectAllUserInfo().isEmpty());
        // The secret must be missing as well; otherwise a password would stay behind for an
        // account that has no row.
        QVERIFY(!env.credentials.read("kivo-account-records", "u"));
    }

    void accountPasswordsLiveOnlyInTheCredentialStore()
    {
        TestEnvironment env;
        UserDatabase::createUserInfoTable();
        // The name arrives with blanks and a line end around it and is stored trimmed. The
        // apostrophes in name and password check that neither breaks the SQL or the lookup of the
        // secret.
        UserDatabase::insertUserInfo({"  O'Brien \n", "pa'ss", "S-1", "B53715C01E0000,B53715C01E0001"});
        UserDatabase::insertUserInfo({"other", "pw2", "S-2", ""});

        // The password column is empty in both rows, and the insert order is kept.
        QCOMPARE(userInfoRows(), (QList<QStringList>{{"O'Brien", "", "S-1", "B53715C01E0000,B53715C01E0001"},
                                                     {"other", "", "S-2", ""}}));
        QCOMPARE(env.credentials.read("kivo-account-records", "O'Brien"), std::optional<QString>("pa'ss"));

        QVERIFY(UserDatabase::selectUserInfoForName("O'Brien ").isEmpty()); // the caller trims
        const AccountRecord found = UserDatabase::selectUserInfoForName("O'Brien");
        QCOMPARE(found.UserEmail, QString("O'Brien"));
        QCOMPARE(found.UserPassword, QString("pa'ss"));
        QCOMPARE(found.UserSessionID, QString("S-1"));
        QCOMPARE(found.macAddress, QString("B53715C01E0000,B53715C01E0001"));

        const auto all = UserDatabase::selectAllUserInfo();
        QCOMPARE(all.size(), 2);
        QCOMPARE(all.at(1).UserPassword, QString("pw2"));

        // Deleting trims the name by itself, unlike the lookup above, and removes the row together
        // with its secret.
        UserDatabase::deleteUserInfoForName(" O'Brien");
        QCOMPARE(userInfoRows().size(), 1);
        QVERIFY(!env.credentials.read("kivo-account-records", "O'Brien"));
    }

    void replacingAnAccountKeepsOneRecord()
    {
        TestEnvironment env;
        UserDatabase::createUserInfoTable();
        UserDatabase::insertUserInfo({"user", "old", "S-1", "A"});
        // The account is inserted twice so that the replacement has to clear whatever rows the
        // name already has, not just add or update one.
        UserDatabase::insertUserInfo({"user", "old", "S-1", "A"});
        // The trailing blank must be trimmed before old rows are looked for, or "user" and "user "
        // would end up side by side.
        UserDatabase::replaceUserInfo({"user ", "new", "S-2", "B"});
        QCOMPARE(userInfoRows(), (QList<QStringList>{{"user", "", "S-2", "B"}}));
        QCOMPARE(UserDatabase::selectUserInfoForName("user").UserPassword, QString("new"));

        // Without the table the transaction rolls back and nothing is stored.
        QFile::remove(UserDatabase::getPath());
        UserDatabase::replaceUserInfo({"user", "x", "S-3", ""});
        QVERIFY(UserDatabase::selectAllUserInfo().isEmpty());
        // The password is still "new", not "x": a replacement that fails in the database must not
        // change the stored secret either.
        QCOMPARE(env.credentials.read("kivo-account-records", "user"), std::optional<QString>("new"));
    }

    void accountRowFollowsItsSecret()
    {
        TestEnvironment env;
        UserDatabase::createUserInfoTable();
        OrderWatchingStore watching;
        CredentialStore::setInstance(&watching);
        UserDatabase::insertUserInfo({"first", "pw-1", "S-1", "A"});
        UserDatabase::replaceUserInfo({"second", "pw-2", "S-2", "B"});
        // At this write the table still shows S-2 for "second"; S-3 follows only once the secret
        // is kept. The two calls before it found no row for their name and so noted empty lists.
        UserDatabase::replaceUserInfo({"second", "pw-3", "S-3", "C"});
        // Each secret was kept while the account's rows were still the earlier ones.
        QCOMPARE(watching.rowsAtWrite, (QList<QStringList>{{}, {}, {"S-2"}}));
        QCOMPARE(userInfoRows().size(), 2);

        // Where no secret can be kept, no record is written without one.
        RefusingCredentialStore refusing;
        CredentialStore::setInstance(&refusing);
        UserDatabase::insertUserInfo({"third", "pw", "S-4", ""});
        // A refused secret must also leave the old row alone: "second" keeps S-3 and C, and
        // "third" never appears.
        UserDatabase::replaceUserInfo({"second", "pw-4", "S-5", "D"});
        QCOMPARE(userInfoRows(), (QList<QStringList>{{"first", "", "S-1", "A"}, {"second", "", "S-3", "C"}}));
        // The store in use is set by pointer, and both stores above are locals of this test, so
        // the environment's own one goes back in before they are destroyed.
        CredentialStore::setInstance(&env.credentials);
    }

    // A user.db that is no database, or one whose tables have other columns,
    // is kept aside, once, and a new one takes the next login and the
    // predefined scenes.
    void unfitFileIsSetAsideAndStartedAnew_data()
    {
        // Either the word "random", which stands for generated bytes, or SQL statements separated
        // by semicolons.
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("logged");
        QTest::newRow("random bytes") << "random" << "is not a database";
        QTest::newRow("foreign tables") << "create table Scene(id integer primary key,name text);"
                                           "create table UserInfo(email text)"
                                        << "holds tables of another shape";
        // UserInfo has two of the expected columns but lacks password and macAddress; a table that
        // fits only in part is still unfit.
        QTest::newRow("a table of another shape") << "create table UserInfo(username text,sessionID text)"
                                                  << "holds tables of another shape";
    }
    void unfitFileIsSetAsideAndStartedAnew()
    {
        QFETCH(QString, content);
        QFETCH(QString, logged);
        TestEnvironment env;
        useSession("S-1");
        if (content == "random") {
            QByteArray garbage(3000, '\0');
            // A fixed pattern gives the same file on every run. The values wrap at 256: index 0
            // gives 11, index 1 gives 48, index 7 gives 270 and so 14. The start does not match
            // the header SQLite looks for.
            for (int i = 0; i < garbage.size(); ++i)
                garbage[i] = char(i * 37 + 11);
            QFile file(UserDatabase::getPath());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(garbage);
        } else {
            // The connection belongs to this branch and is gone before the file's bytes are read
            // below.
            Sqlite::Database db(UserDatabase::getPath());
            for (const QString &statement : content.split(';'))
                QVERIFY(db.execute(statement));
        }
        // Taken before the first service call, as the reference for the file that is set aside.
        const QByteArray before = [] {
            QFile file(UserDatabase::getPath());
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();
        QStringList warnings;
        static QStringList *sink = nullptr;
        // A Qt message handler is a plain function pointer and its lambda cannot capture, hence
        // the static pointer. It is set again here because the static is initialised once, while
        // the warnings list is new for each data row.
        sink = &warnings;
        const auto previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
            if (type == QtWarningMsg)
                sink->append(text);
        });
        // Accounts come first and scenes second, as at a login. The unfit file has to be dealt
        // with on the way, and the later calls must find the new file fit and leave it alone.
        UserDatabase::createUserInfoTable();
        UserDatabase::replaceUserInfo({"user", "pw", "S-1", "B53715C01E0000"});
        UserDatabase::createNewTable();
        // Only remembered here and checked after the old handler is back: a failing QVERIFY
        // returns at once and would leave a handler installed that writes to a destroyed list. It
        // also has to be read before the predefined scenes are added.
        const bool noScenes = UserDatabase::selectScene().isEmpty();
        UserDatabase::initDefaultScene();
        qInstallMessageHandler(previous);

        QCOMPARE(UserDatabase::selectUserInfoForName("user").macAddress, QString("B53715C01E0000"));
        QVERIFY(noScenes);
        QCOMPARE(ids(UserDatabase::selectScene()), QStringList({"-1", "-2", "-3", "-4"}));
        // One warning and one file aside, although several calls used the database: a second move
        // would take the fresh account with it.
        QCOMPARE(warnings.size(), 1);
        QVERIFY2(warnings.first().contains(logged), qPrintable(warnings.first()));
        const QStringList aside = asideFiles(env.documentsDirectory());
        QCOMPARE(aside.size(), 1);
        QFile kept(env.documentsDirectory() + "/" + aside.first());
        QVERIFY(kept.open(QIODevice::ReadOnly));
        // The file is kept byte for byte, so its content is still there to be recovered.
        QCOMPARE(kept.readAll(), before);
    }

    void sceneSyncAppliesTheServersAnswer_data()
    {
        // In the first row the server asks to delete "-2,7": 7 goes, while -2 stays because it is
        // predefined.
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QStringList>("expectedIds");
        QTest::addColumn<QString>("goHomeTitleImage");

        // Local rows: -1 睡眠, -2 回家 (predefined); 7 and 8 the user's own.
        QTest::newRow("delete names a predefined and an own scene")
            << QByteArray(R"({"code":0,"DeleteSceneID":"-2,7","List":null})") << QStringList{"-1", "-2", "8"}
            << "scene_gohome";
        // scene_id is a number here and must still match the stored text "8". The old row goes and
        // the new one is added at the end, where 8 already stood, so the order looks unchanged.
        QTest::newRow("own record replaces its id")
            << QByteArray(R"({"code":0,"DeleteSceneID":null,"List":[{"scene_id":8,"scene_name":"新","scene_url":"http:\/\/p","scene_command":"43:1-","scene_type":"1","scene_time":"t2"}]})")
            << QStringList{"-1", "-2", "7", "8"} << "scene_gohome";
        QTest::newRow("predefined record replaces its title")
            << QByteArray(R"({"code":0,"DeleteSceneID":"","List":[{"scene_id":"-2","scene_name":"回家","scene_url":"http:\/\/home","scene_command":"16:170-","scene_type":0,"scene_time":null}]})")
            << QStringList{"-1", "7", "8", "-2"} << "http://home";
        // A code other than 0 blocks the deletion too, so 7 survives.
        QTest::newRow("refused") << QByteArray(R"({"code":1,"DeleteSceneID":"7","List":[]})")
                                 << QStringList{"-1", "-2", "7", "8"} << "scene_gohome";
        QTest::newRow("deletion as a number") << QByteArray(R"({"code":0,"DeleteSceneID":7,"List":null})")
                                              << QStringList{"-1", "-2", "8"} << "scene_gohome";
        // An array of deletions and an object in place of the list are both passed over: 7 stays
        // and 9 is not added.
        QTest::newRow("wrong kinds") << QByteArray(R"({"code":0,"DeleteSceneID":[7],"List":{"scene_id":"9"}})")
                                     << QStringList{"-1", "-2", "7", "8"} << "scene_gohome";
        // A broken answer changes no rows, yet the sync must still finish and report no error, as
        // the test body checks for each row.
        QTest::newRow("malformed") << QByteArray(R"({"code":0,"List":[)") << QStringList{"-1", "-2", "7", "8"}
                                   << "scene_gohome";
    }

    void sceneSyncAppliesTheServersAnswer()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QStringList, expectedIds);
        QFETCH(QString, goHomeTitleImage);
        TestEnvironment env;
        FakeWebService web;
        web.configureClient();
        FakeHttpPeer::Answer a;
        a.body = answer;
        web.setAnswer("Get_SceneList", a);
        useSession("S-9");
        UserDatabase::createNewTable();
        UserDatabase::insertScene(scene("-1", "睡眠", "0", "t-1"));
        SceneMold goHome = scene("-2", "回家", "0", "t-2");
        // Replaces the helper's "pic--2", so the rows that leave this scene alone can expect the
        // predefined picture name.
        goHome.img_url = "scene_gohome";
        UserDatabase::insertScene(goHome);
        UserDatabase::insertScene(scene("7", "看书", "1", "2024/01/02 10:00:00"));
        UserDatabase::insertScene(scene("8", "做饭", "1", "2024/01/03 11:00:00"));

        QObject observer;
        int done = 0;
        // Observed before the sync starts, so its end cannot be missed.
        NotificationCenter::defaultCenter().observe(&observer, "SceneAllSuccess", [&](const QVariantMap &) { ++done; });
        UserDatabase::getSceneList();
        QVERIFY(waitUntil([&] { return done == 1; }));

        const auto request = web.requestsFor("Get_SceneList").value(0);
        QCOMPARE(request.fieldNames(), QStringList({"session_id", "sceneid", "scenetime"}));
        QCOMPARE(request.field("session_id"), QString("S-9"));
        // Only the user's own scenes are announced; -1 and -2 are left out. The times below stand
        // in the same order as the ids, so position alone links an id to its time.
        QCOMPARE(request.field("sceneid"), QString("7,8"));
        QCOMPARE(request.field("scenetime"), QString("2024/01/02 10:00:00,2024/01/03 11:00:00"));

        const auto scenes = UserDatabase::selectScene();
        QCOMPARE(ids(scenes), expectedIds);
        QCOMPARE(UserDatabase::selectSceneForID("-2").img_url, goHomeTitleImage);
        QVERIFY(env.status.errors.empty());
    }

    void sceneSyncWithoutAnswerReportsTheNetwork()
    {
        TestEnvironment env; // no web service configured
        QObject observer;
        int done = 0;
        NotificationCenter::defaultCenter().observe(&observer, "SceneAllSuccess", [&](const QVariantMap &) { ++done; });
        UserDatabase::getSceneList();
        // The sync announces its end even when nothing could be fetched; whoever waits for
        // SceneAllSuccess must not take it as proof of fresh scenes.
        QVERIFY(waitUntil([&] { return done == 1; }));
        QCOMPARE(env.status.errors.size(), size_t(1));
        QCOMPARE(env.status.errors.front().text, QString("网络错误，请检查网络."));
        QCOMPARE(env.status.errors.front().durationMs, 1000);
    }
};

QTEST_GUILESS_MAIN(UserDatabaseTest)
#include "tst_userdatabase.moc"
