#include "services/UserDatabase.h"

#include "model/Operation.h"
#include "model/ParameterTable.h"
#include "model/RoomParameters.h"
#include "model/SharedState.h"
#include "platform/CredentialStore.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/SettingsStore.h"
#include "platform/Sqlite.h"
#include "platform/StatusReports.h"
#include "services/CommandString.h"
#include "services/SettingsKeys.h"
#include "services/Tool.h"
#include "services/WebService.h"

#include <QDebug>

namespace {

const QString kAccountService = QString::fromLatin1(SettingsKeys::AccountRecordService);

const QString kCreateScene = QStringLiteral(
    "create table Scene(ID text,title text,image text,type text,command text,time text,sessionID text)");
const QString kCreateUserInfo =
    QStringLiteral("create table UserInfo(username text,password text,sessionID text,macAddress text)");

// Creates the table unless it exists; an existing table is left as it is.
void createTable(const QString &name, const QString &statement)
{
    Sqlite::Database db(Tool::getPath());
    Sqlite::Statement exists(db, QStringLiteral("select 1 from sqlite_master where type='table' and name=?"));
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
    Sqlite::Database db(Tool::getPath());
    run(db, sql, values);
}

SceneMold sceneOfRow(const Sqlite::Statement &row)
{
    SceneMold scene;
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
    Sqlite::Database db(Tool::getPath());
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
    return rows.isEmpty() ? SceneMold{} : rows.last();
}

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
    if (!answer.isObject || !answer.accepted())
        return;
    const QJsonValue deleted = answer.object.value(QStringLiteral("DeleteSceneID"));
    if (deleted.isString()) {
        for (const QString &id : deleted.toString().split(u',')) {
            // Only the user's own scenes are dropped this way, never a predefined one.
            if (leadingInteger(sceneForId(id, sessionId).type) == 1)
                deleteScene(id, sessionId);
        }
    }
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
        insertScene(scene, sessionId);
    }
}

bool insertUserInfo(Sqlite::Database &db, const AccountRecord &record, const QString &userName)
{
    return run(db, QStringLiteral("insert into UserInfo values(?,?,?,?)"),
        {userName, QString(), record.UserSessionID, record.macAddress});
}

QList<AccountRecord> selectUserInfo(const QString &where, const QVariantList &values)
{
    QList<AccountRecord> records;
    {
        Sqlite::Database db(Tool::getPath());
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
    for (AccountRecord &record : records)
        record.UserPassword = CredentialStore::instance().read(kAccountService, record.UserEmail).value_or(QString());
    return records;
}

} // namespace

namespace Tool {

QString getPath()
{
    return SettingsStore::documentsDirectory() + QStringLiteral("/user.db");
}

void createNewTable()
{
    createTable(QStringLiteral("Scene"), kCreateScene);
}

void insertScene(const SceneMold &scene)
{
    ::insertScene(scene, Tool::getSessionID());
}

QList<SceneMold> selectScene()
{
    return selectScenes(QStringLiteral(" where sessionID=?"), {Tool::getSessionID()});
}

SceneMold selectSceneForID(const QString &sceneId)
{
    return sceneForId(sceneId, Tool::getSessionID());
}

void deleteScene(const QString &sceneId)
{
    ::deleteScene(sceneId, Tool::getSessionID());
}

void deleteSceneWithName(const QString &title)
{
    ::deleteSceneWithName(title, Tool::getSessionID());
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
        scene.time = getNowDate();
        scene.handle_type = defaultWithArr(predefined.command);
        insertScene(scene);
    }
}

QString defaultWithArr(const CommandDictionary &command)
{
    Operation operation;
    operation.schedule_command = command;
    operation.schedule_macAdrs = SharedState::shared().roomList;
    return getCommandToStr({operation});
}

void getSceneList()
{
    // The rows belong to the session the request was made for, even if
    // another login happens before the answer arrives.
    const QString sessionId = Tool::getSessionID();
    QList<SceneMold> own = selectScene();
    own.removeIf([](const SceneMold &scene) { return scene.isPredefined(); });
    WebForm form;
    form.set(QStringLiteral("session_id"), sessionId);
    form.set(QStringLiteral("sceneid"), joined(own, &SceneMold::ID));
    form.set(QStringLiteral("scenetime"), joined(own, &SceneMold::time));
    WebService::post(QStringLiteral("Get_SceneList?"), form, nullptr, [sessionId](const WebAnswer &answer) {
        if (answer.failed) {
            StatusReports::showError(QStringLiteral("网络错误，请检查网络."), 1000);
        } else {
            qInfo().noquote() << "scene list:" << answer.text;
            mergeSceneList(answer, sessionId);
        }
        NotificationCenter::defaultCenter().post(Notification::kSceneAllSuccess);
    });
}

void createUserInfoTable()
{
    createTable(QStringLiteral("UserInfo"), kCreateUserInfo);
}

void insertUserInfo(const AccountRecord &record)
{
    const QString userName = record.UserEmail.trimmed();
    {
        Sqlite::Database db(getPath());
        if (!::insertUserInfo(db, record, userName))
            return;
    }
    CredentialStore::instance().write(kAccountService, userName, record.UserPassword);
}

void replaceUserInfo(const AccountRecord &record)
{
    const QString userName = record.UserEmail.trimmed();
    {
        Sqlite::Database db(getPath());
        Sqlite::ExclusiveTransaction transaction(db);
        if (!transaction.isActive())
            return;
        if (!run(db, QStringLiteral("delete from UserInfo where username=?"), {userName})
            || !::insertUserInfo(db, record, userName) || !transaction.commit())
            return;
    }
    CredentialStore::instance().write(kAccountService, userName, record.UserPassword);
}

void replaceUserPassword(const QString &userName, const QString &password)
{
    const QString name = userName.trimmed();
    bool hasRecord = false;
    {
        Sqlite::Database db(getPath());
        Sqlite::Statement exists(db, QStringLiteral("select 1 from UserInfo where username=?"));
        hasRecord = exists.bind({name}) && exists.next();
    }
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
    return records.isEmpty() ? AccountRecord{} : records.last();
}

void deleteUserInfoForName(const QString &userName)
{
    const QString name = userName.trimmed();
    run(QStringLiteral("delete from UserInfo where username=?"), {name});
    CredentialStore::instance().remove(kAccountService, name);
}

} // namespace Tool
