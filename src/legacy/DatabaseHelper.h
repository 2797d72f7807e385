#pragma once

#include "legacy/CommandValue.h"

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

// An action of a scene or schedule: the devices or groups it addresses and its
// commands (parameter id as decimal text to command value).
using CommandMap = QMap<QString, CommandValue>;
struct Action
{
    bool addressesGroups = false;
    QList<qint64> targets; // group ids when addressesGroups, else device ids
    CommandMap commands;
};

// Row id (decimal text) to record or action.
using RecordMap = QMap<QString, QVariantMap>;
using ActionMap = QMap<QString, Action>;

// The accessor of the device database "TOVDB.sqlite": devices, groups, scenes
// built from actions, the commands of actions, schedules and users. It has no
// state of its own; every operation opens its own connection to
// databasePath(), binds every value, closes the connection and reports its
// real outcome: -1 or false when the database did not open or a statement
// failed. Chained operations stop at the first failing step and keep what the
// earlier steps wrote.
//
// Records are maps with text keys: devices "mac", "name", "remark"; groups
// "user_id", "name", "remark"; scenes "id", "user_id", "type", "name",
// "remark"; schedules "user_id", "name", "remark", "isEnabled" (bool).
class DatabaseHelper
{
public:
    static constexpr const char *kInitialResource = ":/legacy/TOVDB.sqlite";
    static constexpr const char *kFileName = "TOVDB.sqlite";
    // Credential store service of the users' passwords (key: the e-mail).
    static constexpr const char *kPasswordService = "DeviceDatabaseUser";

    static QString databasePath();
    static void setDatabasePath(const QString &path);

    // The process-wide device tables, read from the database on first use and
    // replaced as a whole by updateDeviceListAfterAutoDetect().
    static const RecordMap &deviceRecords();
    static const QStringList &deviceRecordIDs();

    // File set-up: the working copy in the Application Support folder.
    QString initialDatabase(const QString &resource = kInitialResource);
    bool recoverDatabase(const QString &resource = kInitialResource);

    // Readers. Maps are filled (a later row replaces an earlier one under the
    // same key); lists are appended to unless said otherwise.
    bool getAllDevices(RecordMap &devices);
    bool getAllGroups(RecordMap &groups);
    bool getAllScenes(RecordMap &scenes);
    bool getAllSchedules(RecordMap &schedules);
    bool getDevicesInGroupByGroupID(RecordMap &devices, qint64 groupId);
    // The device's "mac" to its group numbers (-1 for a group without one);
    // false, leaving the map untouched, when the device is in no group.
    static bool getDevicesInGroupByDeviceID(QMap<QString, QList<qint64>> &groupNumbers, qint64 deviceId);
    bool getActionsInSceneBySceneID(ActionMap &actions, qint64 sceneId);
    bool getActionsInScheduleByScheduleID(ActionMap &actions, qint64 scheduleId);
    bool getActionIDsInScene(QList<qint64> &actionIds, qint64 sceneId);
    bool getDevicesInActionByActionID(QList<qint64> &deviceIds, qint64 actionId);
    bool getGroupsInActionByActionID(QList<qint64> &groupIds, qint64 actionId);
    bool getCommandsInActionByActionID(CommandMap &commands, qint64 actionId);
    // "icon": the scene's picture (a null image when it has none).
    bool getSceneInfoByID(QVariantMap &info, qint64 sceneId);
    // "actionID", "sceneID", "repeatWeekdays", "executeTime" (UTC),
    // "exceptDates" (ascending).
    bool getScheduleInfoByID(QVariantMap &info, qint64 scheduleId);
    // The lists are emptied first, then hold one entry per id found.
    bool getDeviceMacByDeviceID(QStringList &macs, const QList<qint64> &deviceIds);
    bool getGroupNumberByGroupID(QStringList &groupNumbers, const QList<qint64> &groupIds);
    // -1 when there is no such schedule or it has no number yet.
    qint64 getScheduleNumberByID(qint64 scheduleId);
    // 0 when a user with the e-mail exists, else -1.
    int getMacByUser(QString &mac, const QString &email);
    // The database keeps no details of a device or group beyond its record.
    bool getDeviceInfoByID(QVariantMap &, qint64) { return true; }
    bool getGroupInfoByID(QVariantMap &, qint64) { return true; }

    // Devices.
    qint64 insertDeviceByMACAddr(const QString &mac, const QString &name, const QString &remark);
    bool updateDeviceByID(const QString &name, const QString &remark, qint64 deviceId);
    bool updateDeviceMACAddrByOldValue(const QString &oldMac, const QString &newMac);
    // Also deletes the group and action links of the deleted devices.
    bool deleteDeviceByMACAddr(const QString &mac);

    // Groups. Deleting a group deletes its member and action links.
    qint64 insertGroup(const QString &name, const QString &remark, qint64 userId);
    bool updateGroupByID(const QString &name, const QString &remark, qint64 userId, qint64 groupId);
    bool deleteGroupByID(qint64 groupId);
    bool insertDevicesIntoGroup(const QList<qint64> &deviceIds, qint64 groupId);
    // Without a list every member of the group.
    bool deleteDevicesFromGroup(const std::optional<QList<qint64>> &deviceIds, qint64 groupId);

    // Scenes. Deleting a scene deletes its picture, its actions and their links.
    qint64 insertScene(const QString &name, const QString &remark, qint64 userId);
    bool insertSceneInfo(const QImage &picture, qint64 sceneId);
    bool updateSceneByID(const QString &name, const QString &remark, qint64 userId, qint64 sceneId);
    bool updateSceneInfo(const QImage &picture, qint64 sceneId);
    bool deleteSceneByID(qint64 sceneId);

    // Actions. Deleting an action deletes its links to devices, groups,
    // commands and scenes.
    qint64 insertAction(int type);
    bool updateActionByID(int type, qint64 actionId);
    bool deleteActionByID(qint64 actionId);
    bool insertDevicesIntoAction(const QList<qint64> &deviceIds, qint64 actionId);
    bool insertGroupsIntoAction(const QList<qint64> &groupIds, qint64 actionId);
    bool insertCommandsIntoAction(const QList<qint64> &commandIds, qint64 actionId);
    bool insertActionsIntoScene(const QList<qint64> &actionIds, qint64 sceneId);
    bool deleteDevicesFromAction(qint64 actionId);
    bool deleteGroupsFromAction(qint64 actionId);
    bool deleteCommandsFromAction(qint64 actionId);
    // Without a list every action link of the scene; with one, stops at the
    // first failure and keeps the deletions made before it.
    bool deleteActionsFromScene(const std::optional<QList<qint64>> &actionIds, qint64 sceneId);

    // Identical commands share one row: the id of an equal stored command, else
    // of a new one.
    qint64 insertCommand(int paramId, const CommandValue &actualValue);
    qint64 insertActionsWithCommands(const Action &action);
    qint64 insertSceneWithActions(const QString &name, const QString &remark, const QList<Action> &actions,
                                  qint64 userId);
    // The given actions take the places of the scene's actions in ascending id order.
    bool updateSceneWithActions(const QString &name, const QString &remark, qint64 userId,
                                const QList<Action> &actions, qint64 sceneId);

    // Schedules: a schedule runs a scene (sceneId 0 or more) or, with a
    // negative sceneId, the last of the given actions.
    qint64 insertSchedule(const QString &name, const QString &remark, bool enabled, qint64 userId);
    bool updateScheduleByID(const QString &name, const QString &remark, qint64 userId, qint64 scheduleId);
    bool updateScheduleStateByID(bool enabled, qint64 scheduleId);
    bool updateScheduleNumberByID(qint64 scheduleId, qint64 scheduleNumber);
    bool insertScheduleInfo(const QList<Action> &actions, qint64 sceneId, const QDateTime &executeTime, int repeatDay,
                            qint64 scheduleId);
    bool updateScheduleInfo(const QList<Action> &actions, qint64 sceneId, const QDateTime &executeTime, int repeatDay,
                            qint64 scheduleId);
    bool insertScheduleRepeatExceptions(const QList<QDateTime> &dates, qint64 scheduleId);
    bool updateScheduleRepeatExceptions(const QList<QDateTime> &dates, qint64 scheduleId);
    qint64 insertSchedule(const QString &name, const QString &remark, const QList<Action> &actions, qint64 sceneId,
                          const QDateTime &executeTime, int repeatDay, const QList<QDateTime> &exceptDates,
                          qint64 userId);
    bool updateSchedule(const QString &name, const QString &remark, const QList<Action> &actions, qint64 sceneId,
                        const QDateTime &executeTime, int repeatDay, const QList<QDateTime> &exceptDates,
                        qint64 userId, qint64 scheduleId);
    // Deletes the schedule's actions with their links, then the schedule.
    bool deleteScheduleByID(qint64 scheduleId);
    bool deleteActionsFromSchedule(qint64 scheduleId);

    // Users: the new id, -1 on failure, -2 for a known unit address, -3 for a
    // known e-mail. The password goes to the credential store, the password
    // column stays empty.
    qint64 addUserWithoutMasterUser(const QString &email, const QString &password, const QString &mac,
                                    const QString &remark);
    // Users under a master user are not kept.
    qint64 addUserWithMasterUser(const QString &, qint64, const QString &, const QString &) { return -1; }

    // Reconciles the devices with the unit addresses a controller reported: a
    // new address takes over the row of a vanished one (id, name, remark and
    // links stay), further new addresses become devices "新房间", the vanished
    // rest is deleted. Then rebuilds the process-wide device tables.
    bool updateDeviceListAfterAutoDetect(const QStringList &detected);
};
