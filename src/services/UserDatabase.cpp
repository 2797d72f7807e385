#include "services/UserDatabase.h"

#include "model/Operation.h"
#include "model/ParameterTable.h"
#include "model/RecordTime.h"
#include "model/RoomParameters.h"
#include "model/SharedState.h"
#include "platform/CredentialStore.h"
#include "platform/LogCategories.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/SettingsStore.h"
#include "platform/Sqlite.h"
#include "platform/StatusReports.h"
#include "services/CommandString.h"
#include "services/Settings.h"
#include "services/SettingsKeys.h"
#include "services/WebService.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSet>

namespace {

const QString kAccountService = QString::fromLatin1(SettingsKeys::AccountRecordService);

// The two tables, all of whose columns are text. Rows are written by position
// and read by name, so a table of the same name with other columns takes no row.
const Sqlite::TableShape kSceneTable{QStringLiteral("Scene"),
                                     {QStringLiteral("ID"), QStringLiteral("title"), QStringLiteral("image"),
                                      QStringLiteral("type"), QStringLiteral("command"), QStringLiteral("time"),
                                      QStringLiteral("sessionID")}};
const Sqlite::TableShape kUserInfoTable{QStringLiteral("UserInfo"),
                                        {QStringLiteral("username"), QStringLiteral("password"),
                                         QStringLiteral("sessionID"), QStringLiteral("macAddress")}};

// "create table Scene(ID text,title text,...)"
QString createStatement(const Sqlite::TableShape &table)
{
    return QStringLiteral("create table %1(%2 text)").arg(table.name, table.columns.join(QStringLiteral(" text,")));
}

// A user.db that is not a database (random bytes, a truncated file), or one
// whose tables have other columns (another program's file), would make every
// later save fail in silence: the first use in a run moves it aside under a
// name that says so, and a new one starts in its place.
QString setAside(const QString &path)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = path + QStringLiteral(".corrupt-") + stamp;
    // The stamp counts whole seconds, so a name already taken within the same second gets "-2",
    // then "-3", until one is free.
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = path + QStringLiteral(".corrupt-%1-%2").arg(stamp).arg(n);
    // An empty result tells checkedPath() that the rename failed; the file and its journal then
    // stay where they are.
    if (!QFile::rename(path, aside))
        return {};
    // A journal left beside it belongs to the old file, never to the new one.
    QFile::rename(path + QStringLiteral("-journal"), aside + QStringLiteral("-journal"));
    return aside;
}

// The files checked in this run, by path.
QMutex g_checkedLock;
QSet<QString> g_checked;

QString checkedPath()
{
    const QString path = UserDatabase::getPath();
    QMutexLocker locker(&g_checkedLock);
    if (g_checked.contains(path))
        return path;
    const Sqlite::FileState state = Sqlite::checkFile(path, {kSceneTable, kUserInfoTable});
    switch (state) {
    case Sqlite::FileState::Intact:
        g_checked.insert(path);
        break;
    case Sqlite::FileState::Damaged:
    case Sqlite::FileState::Foreign: {
        const QString what = state == Sqlite::FileState::Damaged ? QStringLiteral("is not a database")
                                                                 : QStringLiteral("holds tables of another shape");
        const QString aside = setAside(path);
        if (aside.isEmpty())
            qCWarning(lcDatabase).noquote() << QStringLiteral("user database: %1 %2 and cannot be moved aside").arg(path, what);
        else
            qCWarning(lcDatabase).noquote()
                << QStringLiteral("user database: %1 %2; kept as %3 and started anew").arg(path, what, aside);
        g_checked.insert(path);
        break;
    }
    case Sqlite::FileState::Unknown:
        break; // asked again at the next use
    }
    return path;
}

// A connection to user.db, checked once per run before its first use.
class UserDatabaseFile : public Sqlite::Database
{
public:
    // The base class receives the path only after checkedPath() has returned, so any move happens
    // before the file is opened.
    UserDatabaseFile() : Sqlite::Database(checkedPath()) {}
};

// Creates the table unless it exists; an existing table is left as it is.
void createTable(const QString &name, const QString &statement)
{
    UserDatabaseFile db;
    Sqlite::Statement exists(db, QStringLiteral("select 1 from sqlite_master where type='table' and name=?"));
    // failed() tells a broken query from one that found no row: the table is created only after a
    // clean answer that it does not exist.
    if (!exists.bind({name}) || exists.next() || exists.failed())
        return;
    db.execute(statement);
}

bool run(Sqlite::Database &db, const QString &sql, const QVariantList &values)
{
    Sqlite::Statement statement(db, sql);
    return statement.bind(values) && statement.run();
}

void run(const QString &sql, const QVariantList &values)
{
    UserDatabaseFile db;
    run(db, sql, values);
}

SceneMold sceneOfRow(const Sqlite::Statement &row)
{
    SceneMold scene;
    // Columns are read by position, so these indexes must follow the order in kSelectScenes: image
    // is 2 and goes to img_url, command is 4 and goes to handle_type.
    scene.ID = row.text(0);
    scene.title = row.text(1);
    scene.img_url = row.text(2);
    scene.type = row.text(3);
    scene.handle_type = row.text(4);
    scene.time = row.text(5);
    return scene;
}

const QString kSelectScenes = QStringLiteral("select ID,title,image,type,command,time from Scene");

void insertScene(const SceneMold &scene, const QString &sessionId)
{
    // The statement names no columns, so the values must keep the order of kCreateScene, with the
    // session last.
    run(QStringLiteral("insert into Scene values(?,?,?,?,?,?,?)"),
        {scene.ID, scene.title, scene.img_url, scene.type, scene.handle_type, scene.time, sessionId});
}

void deleteScene(const QString &sceneId, const QString &sessionId)
{
    run(QStringLiteral("delete from Scene where sessionID=? and ID=?"), {sessionId, sceneId});
}

void deleteSceneWithName(const QString &title, const QString &sessionId)
{
    run(QStringLiteral("delete from Scene where sessionID=? and title=?"), {sessionId, title});
}

QList<SceneMold> selectScenes(const QString &where, const QVariantList &values)
{
    QList<SceneMold> scenes;
    UserDatabaseFile db;
    // The where text becomes part of the SQL, so it must be a fixed clause with a "?" for each
    // entry in values. Ordering by rowid puts the latest insert last, which sceneForId() relies
    // on.
    Sqlite::Statement select(db, kSelectScenes + where + QStringLiteral(" order by rowid"));
    if (!select.bind(values))
        return scenes;
    while (select.next())
        scenes.append(sceneOfRow(select));
    return scenes;
}

SceneMold sceneForId(const QString &sceneId, const QString &sessionId)
{
    const QList<SceneMold> rows = selectScenes(QStringLiteral(" where sessionID=? and ID=?"), {sessionId, sceneId});
    // The table has no unique key, so one ID may have several rows in a session; the newest one is
    // taken.
    return rows.isEmpty() ? SceneMold{} : rows.last();
}

// The pointer to member selects the column. Two calls on the same list give texts that line up:
// the second ID belongs to the second time.
QString joined(const QList<SceneMold> &scenes, QString SceneMold::*field)
{
    QStringList texts;
    for (const SceneMold &scene : scenes)
        texts << scene.*field;
    return texts.join(u',');
}

// Applies a "Get_SceneList?" answer to the session's rows.
void mergeSceneList(const WebAnswer &answer, const QString &sessionId)
{
    // A failed parse or a refusal stops here, before any row is deleted or replaced.
    if (!answer.isObject || !answer.accepted())
        return;
    // One identifier may come as a bare number.
    const QString deleted = WebJson::text(answer.object.value(QStringLiteral("DeleteSceneID")));
    // Skipping empty parts means "5,,7" yields 5 and 7, and an empty text deletes nothing.
    for (const QString &id : deleted.split(u',', Qt::SkipEmptyParts)) {
        // Only the user's own scenes are dropped this way, never a predefined one.
        if (leadingInteger(sceneForId(id, sessionId).type) == 1)
            deleteScene(id, sessionId);
    }
    // The drops above come first, so an ID named in both places ends with the row sent in this
    // list.
    for (const QJsonObject &record : WebJson::records(answer.object.value(QStringLiteral("List")))) {
        SceneMold scene;
        scene.ID = WebJson::text(record.value(QStringLiteral("scene_id")));
        scene.title = WebJson::text(record.value(QStringLiteral("scene_name")));
        scene.img_url = WebJson::text(record.value(QStringLiteral("scene_url")));
        scene.handle_type = WebJson::text(record.value(QStringLiteral("scene_command")));
        scene.type = WebJson::text(record.value(QStringLiteral("scene_type")));
        scene.time = WebJson::text(record.value(QStringLiteral("scene_time")));
        // A predefined scene from the server replaces the local one of the same title.
        if (leadingInteger(scene.type) != 0)
            deleteScene(scene.ID, sessionId);
        else
            deleteSceneWithName(scene.title, sessionId);
        // The deletion above makes this insert act as an update; without it the scene would gain a
        // second row. A type "0" scene titled 睡眠 with ID "12" thus takes the place of the local
        // row "-1", which a deletion by ID would miss.
        insertScene(scene, sessionId);
    }
}

const QString kInsertUserInfo = QStringLiteral("insert into UserInfo values(?,?,?,?)");
const QString kDeleteUserInfo = QStringLiteral("delete from UserInfo where username=?");

// The password column stays empty: the password lives in the credential store.
QVariantList userInfoRow(const AccountRecord &record, const QString &userName)
{
    // The order is that of kCreateUserInfo. The name comes in already trimmed, so that the row and
    // the credential store item carry the same one.
    return {userName, QString(), record.UserSessionID, record.macAddress};
}

QList<AccountRecord> selectUserInfo(const QString &where, const QVariantList &values)
{
    QList<AccountRecord> records;
    {
        // The inner block closes the connection before the credential store is read, so the
        // database is not held open while that store answers.
        UserDatabaseFile db;
        Sqlite::Statement select(
            db, QStringLiteral("select username,sessionID,macAddress from UserInfo") + where + QStringLiteral(" order by rowid"));
        if (!select.bind(values))
            return records;
        while (select.next()) {
            AccountRecord record;
            record.UserEmail = select.text(0).trimmed();
            record.UserSessionID = select.text(1);
            record.macAddress = select.text(2);
            records.append(record);
        }
    }
    // A missing secret leaves the password empty and keeps the record in the list.
    for (AccountRecord &record : records)
        record.UserPassword = CredentialStore::instance().read(kAccountService, record.UserEmail).value_or(QString());
    return records;
}

} // namespace

namespace UserDatabase {

QString getPath()
{
    return SettingsStore::documentsDirectory() + QStringLiteral("/user.db");
}

void forgetDatabaseChecks()
{
    QMutexLocker locker(&g_checkedLock);
    g_checked.clear();
}

void createNewTable()
{
    createTable(kSceneTable.name, createStatement(kSceneTable));
}

void insertScene(const SceneMold &scene)
{
    ::insertScene(scene, Settings::getSessionID());
}

QList<SceneMold> selectScene()
{
    return selectScenes(QStringLiteral(" where sessionID=?"), {Settings::getSessionID()});
}

SceneMold selectSceneForID(const QString &sceneId)
{
    return sceneForId(sceneId, Settings::getSessionID());
}

void deleteScene(const QString &sceneId)
{
    ::deleteScene(sceneId, Settings::getSessionID());
}

void deleteSceneWithName(const QString &title)
{
    ::deleteSceneWithName(title, Settings::getSessionID());
}

void initDefaultScene()
{
    using namespace RoomParameters;
    struct Predefined
    {
        const char *id;
        QString title;
        const char *picture;
        CommandDictionary command;
    };
    const Predefined scenes[] = {
        {"-1", QStringLiteral("睡眠"), "scene_night", {{Sleep, 1}}},
        {"-2", QStringLiteral("回家"), "scene_gohome", {{OnOff, On}}},
        {"-3", QStringLiteral("离家"), "scene_levehome", {{OnOff, Off}}},
        {"-4", QStringLiteral("外出"), "scene_goOut", {{Mode, 4}, {Away, 1}}},
    };
    for (const Predefined &predefined : scenes) {
        SceneMold scene;
        scene.ID = QLatin1String(predefined.id);
        scene.title = predefined.title;
        scene.img_url = QLatin1String(predefined.picture);
        scene.type = QStringLiteral("0");
        scene.time = RecordTime::getNowDate();
        scene.handle_type = defaultWithArr(predefined.command);
        insertScene(scene);
    }
}

QString defaultWithArr(const CommandDictionary &command)
{
    Operation operation;
    operation.schedule_command = command;
    operation.schedule_macAdrs = SharedState::shared().roomList;
    return CommandString::getCommandToStr({operation});
}

void getSceneList()
{
    // The rows belong to the session the request was made for, even if
    // another login happens before the answer arrives.
    const QString sessionId = Settings::getSessionID();
    QList<SceneMold> own = selectScene();
    own.removeIf([](const SceneMold &scene) { return scene.isPredefined(); });
    WebForm form;
    form.set(QStringLiteral("session_id"), sessionId);
    form.set(QStringLiteral("sceneid"), joined(own, &SceneMold::ID));
    form.set(QStringLiteral("scenetime"), joined(own, &SceneMold::time));
    WebService::post(QStringLiteral("Get_SceneList?"), form, nullptr, [sessionId](const WebAnswer &answer) {
        if (answer.failed) {
            // Nobody waits for the synchronisation: a screen's busy overlay (a scene sending) stays.
            StatusReports::showBackgroundError(QStringLiteral("网络错误，请检查网络."), 1000);
        } else {
            qCDebug(lcWeb).noquote() << "scene list:" << answer.text;
            mergeSceneList(answer, sessionId);
        }
        NotificationCenter::defaultCenter().post(Notification::kSceneAllSuccess);
    });
}

// The merge step alone: unlike getSceneList(), it sends no request and posts no notification.
void takeSceneList(const WebAnswer &answer, const QString &sessionId)
{
    mergeSceneList(answer, sessionId);
}

void createUserInfoTable()
{
    createTable(kUserInfoTable.name, createStatement(kUserInfoTable));
}

// The secret goes first, once the statements that write the row are ready,
// and the row only when the secret is kept: a process killed at any moment
// never leaves a record without its password.
void insertUserInfo(const AccountRecord &record)
{
    const QString userName = record.UserEmail.trimmed();
    UserDatabaseFile db;
    // Preparing this fails while the UserInfo table does not exist, and the test below then
    // returns before the secret is written.
    Sqlite::Statement insert(db, kInsertUserInfo);
    if (!insert.isValid() || !CredentialStore::instance().write(kAccountService, userName, record.UserPassword))
        return;
    if (insert.bind(userInfoRow(record, userName)))
        insert.run();
}

void replaceUserInfo(const AccountRecord &record)
{
    const QString userName = record.UserEmail.trimmed();
    UserDatabaseFile db;
    Sqlite::Statement remove(db, kDeleteUserInfo);
    Sqlite::Statement insert(db, kInsertUserInfo);
    // Both statements must be ready before the secret is written, since a new password is of no
    // use if the row cannot follow.
    if (!remove.isValid() || !insert.isValid()
        || !CredentialStore::instance().write(kAccountService, userName, record.UserPassword))
        return;
    // Started after the credential store has answered, so the exclusive lock is not held during
    // that call. Declared last, it also ends before the statements and the connection are
    // destroyed.
    Sqlite::ExclusiveTransaction transaction(db);
    // The chain stops at the first failure, and commit() is reached only when both the deletion
    // and the insert worked; a failed insert must not leave the old row deleted.
    if (transaction.isActive() && remove.bind({userName}) && remove.run() && insert.bind(userInfoRow(record, userName))
        && insert.run())
        transaction.commit();
}

void replaceUserPassword(const QString &userName, const QString &password)
{
    const QString name = userName.trimmed();
    bool hasRecord = false;
    {
        // Opens the path directly, without checkedPath(), so this look-up never moves the file
        // aside. The block closes the connection before the credential store is written.
        Sqlite::Database db(getPath());
        Sqlite::Statement exists(db, QStringLiteral("select 1 from UserInfo where username=?"));
        hasRecord = exists.bind({name}) && exists.next();
    }
    // Without a row nothing is written, so the store gains no secret for an account that is not
    // remembered.
    if (hasRecord)
        CredentialStore::instance().write(kAccountService, name, password);
}

QList<AccountRecord> selectAllUserInfo()
{
    return selectUserInfo(QString(), {});
}

AccountRecord selectUserInfoForName(const QString &userName)
{
    const QList<AccountRecord> records = selectUserInfo(QStringLiteral(" where username=?"), {userName});
    // The user name has no unique constraint, so several rows are possible; the one inserted last
    // counts.
    return records.isEmpty() ? AccountRecord{} : records.last();
}

void deleteUserInfoForName(const QString &userName)
{
    const QString name = userName.trimmed();
    // The row goes before the secret: if the process ends between the two, a secret without a
    // record remains, not a record without its password.
    run(kDeleteUserInfo, {name});
    CredentialStore::instance().remove(kAccountService, name);
}

} // namespace UserDatabase
