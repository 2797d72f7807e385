#pragma once

#include "model/CommandDictionary.h"
#include "model/SceneMold.h"

#include <QList>
#include <QString>

struct WebAnswer;

// One remembered account, for the offline login. Its password lives in the
// credential store under the user name, never in the database.
struct AccountRecord
{
    QString UserEmail;     // the user name
    QString UserPassword;
    QString UserSessionID; // the session of the account's last login
    QString macAddress;    // the MACs of the account's controllers, joined by ","

    bool isEmpty() const { return UserEmail.isEmpty() && UserSessionID.isEmpty() && macAddress.isEmpty(); }
};

// The user database "user.db" in the documents folder: the scenes of each
// session and the remembered accounts. Every operation opens and closes its
// own connection and binds every value; a file that cannot be opened makes
// reads empty and writes do nothing. "Session" is the current session identifier.
namespace UserDatabase {

QString getPath();
// Forgets which files this run has checked: the next use checks user.db
// again, as at a new start (the fuzz target starts anew with every input).
void forgetDatabaseChecks();

void createNewTable();
void insertScene(const SceneMold &scene);
QList<SceneMold> selectScene();                    // the session's scenes, in row order
SceneMold selectSceneForID(const QString &sceneId); // the last such row, or a scene with every field empty
void deleteScene(const QString &sceneId);
void deleteSceneWithName(const QString &title);

// The four predefined scenes ("-1" 睡眠, "-2" 回家, "-3" 离家, "-4" 外出), each
// aimed at every room of roomList at this moment: rooms that appear later
// are not in them.
void initDefaultScene();
// The command string of one operation: the dictionary for every room of roomList.
QString defaultWithArr(const CommandDictionary &command);

// Brings the session's scene table in line with the web service: it names the
// user's scenes to drop and sends every scene that is new or newer. Ends, in
// every case, with the notification "SceneAllSuccess".
void getSceneList();
// A "Get_SceneList?" answer (any answer: the service is outside input)
// applied to the rows of that session.
void takeSceneList(const WebAnswer &answer, const QString &sessionId);

// An account record is written only once the credential store has kept its
// password; a store that refuses leaves the table as it was.
void createUserInfoTable();
void insertUserInfo(const AccountRecord &record);
// Deletes the rows of the record's user name and inserts the record, in one
// transaction, so that the record an offline login needs is never lost between.
void replaceUserInfo(const AccountRecord &record);
QList<AccountRecord> selectAllUserInfo();
AccountRecord selectUserInfoForName(const QString &userName); // an empty record when there is none
// The relay took a new password for this account: the password of its stored
// record, when it has one, becomes this one (the table itself is unchanged),
// so that an offline login takes the new password and refuses the old.
void replaceUserPassword(const QString &userName, const QString &password);
void deleteUserInfoForName(const QString &userName);

} // namespace UserDatabase
