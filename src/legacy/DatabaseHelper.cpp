/*
 * Stores devices, groups, scenes, actions, commands, schedules and users in one SQLite file and
 * hands their rows to callers as maps and lists. Operations open their own connection on the path
 * kept in LegacyState, so setDatabasePath has to come before them. Writers that touch several
 * tables use one exclusive transaction; the larger ones, such as updateSceneWithActions, call the
 * smaller public methods in turn, and each of those commits by itself. The device table is also
 * cached in LegacyState, read on first use and again once deviceRecordsLoaded is cleared. Failure
 * is reported as false, a negative id or an empty path, never as an exception thrown here.
 */
#include "legacy/DatabaseHelper.h"

#include "legacy/LegacyState.h"
#include "model/ParameterTable.h"
#include "platform/CredentialStore.h"
#include "platform/LogCategories.h"
#include "platform/SettingsStore.h"
#include "platform/Sqlite.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <cmath>

namespace {

// The database must already exist: initialDatabase() puts it into place, and
// an unset path opens nothing at all.
Sqlite::Database openDatabase()
{
    return Sqlite::Database(LegacyState::shared().databasePath, false);
}

// Works on the caller's connection and therefore inside the caller's transaction, if there is one.
// Stops at the first of preparing, binding and running that fails.
bool run(Sqlite::Database &db, const QString &sql, const QVariantList &values = {})
{
    Sqlite::Statement statement(db, sql);
    return statement.isValid() && statement.bind(values) && statement.run();
}

// Opens a connection just for this statement. Don't call it from a body given to inTransaction:
// that transaction locks the file exclusively, so a second connection could not write.
bool run(const QString &sql, const QVariantList &values)
{
    Sqlite::Database db = openDatabase();
    return db.isOpen() && run(db, sql, values);
}

// SQLite keeps the last row id per connection, so it must be read on the connection that did the
// insert.
qint64 insertRow(Sqlite::Database &db, const QString &sql, const QVariantList &values)
{
    return run(db, sql, values) ? db.lastInsertRowId() : -1;
}

// The result -1 stands both for a database that did not open and for a failed insert.
qint64 insertRow(const QString &sql, const QVariantList &values)
{
    Sqlite::Database db = openDatabase();
    return db.isOpen() ? insertRow(db, sql, values) : -1;
}

// Calls row(statement) for every result row; false when the database did not
// open or the statement failed.
template <typename RowFunction>
bool select(const QString &sql, const QVariantList &values, RowFunction &&row)
{
    // This connection stays open while the row function runs, so the function should only collect
    // values and leave further queries for later, as readActions does.
    Sqlite::Database db = openDatabase();
    if (!db.isOpen())
        return false;
    Sqlite::Statement statement(db, sql);
    if (!statement.isValid() || !statement.bind(values))
        return false;
    while (statement.next())
        row(statement);
    // The loop ends the same way after the last row and after an error; only this check tells them
    // apart. Rows seen before an error have already been passed on.
    return !statement.failed();
}

// Runs body(db) in one exclusive transaction, committed only when it succeeded.
template <typename Body>
bool inTransaction(Body &&body)
{
    // The body must use the connection it is given, since the lock shuts out others.
    Sqlite::Database db = openDatabase();
    if (!db.isOpen())
        return false;
    Sqlite::ExclusiveTransaction transaction(db);
    // The order matters: without an active transaction the body does not run, and after a failed
    // body nothing is committed.
    return transaction.isActive() && body(db) && transaction.commit();
}

// One link row per id, all or none.
bool insertLinks(const QString &sql, qint64 ownerId, const QList<qint64> &ids)
{
    // The owner is bound before the id, so the SQL must name its columns in that order. An empty
    // list succeeds without inserting anything, which lets callers pass one without checking.
    return inTransaction([&](Sqlite::Database &db) {
        return std::all_of(ids.cbegin(), ids.cend(), [&](qint64 id) { return run(db, sql, {ownerId, id}); });
    });
}

// Deletes the actions whose ids idQuery selects, with every link row of them.
// ActionsInScene goes last because idQuery may read it.
bool deleteActions(Sqlite::Database &db, const QString &idQuery, qint64 ownerId)
{
    // idQuery becomes part of the SQL text, so it must be a fixed text with exactly one
    // placeholder, to which ownerId is bound. It is evaluated anew for each of the five deletes;
    // whatever table it reads has to keep its rows until then. Rows of Commands stay, because
    // insertCommand lets several actions share one.
    const QString in = QStringLiteral(" IN (%1)").arg(idQuery);
    return run(db, "DELETE FROM \"DevicesInAction\" WHERE action_id" + in, {ownerId})
        && run(db, "DELETE FROM \"GroupsInAction\" WHERE action_id" + in, {ownerId})
        && run(db, "DELETE FROM \"CommandsInAction\" WHERE action_id" + in, {ownerId})
        && run(db, "DELETE FROM \"Actions\" WHERE id" + in, {ownerId})
        && run(db, "DELETE FROM \"ActionsInScene\" WHERE action_id" + in, {ownerId});
}

QList<qint64> integers(const QString &sql, qint64 id, bool *ok)
{
    // A NULL column is returned as -1. On failure the rows read so far are still returned, so
    // callers must look at ok.
    QList<qint64> out;
    *ok = select(sql, {id}, [&](Sqlite::Statement &row) { out.append(row.integer(0).value_or(-1)); });
    return out;
}

QVariant seconds(const QDateTime &date)
{
    // Times are stored as seconds with a fraction: 1500 ms becomes 1.5. An invalid date is bound
    // as NULL.
    return date.isValid() ? QVariant(double(date.toMSecsSinceEpoch()) / 1000.0) : QVariant();
}

QDateTime dateFromSeconds(double secondsSince1970)
{
    // Rounds instead of cutting off, because a product such as 1.001 * 1000 may land just below
    // the whole millisecond and would lose one.
    return QDateTime::fromMSecsSinceEpoch(qint64(std::llround(secondsSince1970 * 1000.0)), Qt::UTC);
}

QVariant pngData(const QImage &picture)
{
    // A null picture becomes a NULL column rather than an empty blob.
    if (picture.isNull())
        return {};
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return data;
}

// Replaces the cached device tables as a whole, so that the records and the id list always
// describe the same read.
void setDeviceTables(const RecordMap &records)
{
    LegacyState &state = LegacyState::shared();
    state.deviceRecords = records;
    QStringList ids = records.keys();
    // The ids are strings, and compared as text "10" would come before "9". Comparing them as
    // numbers gives 9, 10, the order in which the devices were numbered.
    std::stable_sort(ids.begin(), ids.end(),
                     [](const QString &a, const QString &b) { return a.toLongLong() < b.toLongLong(); });
    state.deviceRecordIDs = ids;
    state.deviceRecordsLoaded = true;
}

void loadDeviceTablesOnce()
{
    if (LegacyState::shared().deviceRecordsLoaded)
        return;
    RecordMap records;
    // After a failed read the flag stays false, so the next access tries again.
    if (DatabaseHelper().getAllDevices(records))
        setDeviceTables(records);
}

// Writes the resource to the working copy through a temporary file in the same
// folder that replaces it only when complete, so a failed copy leaves the old file.
bool copyResource(const QString &resource, const QString &target, QString *error)
{
    QFile source(resource);
    if (!source.open(QIODevice::ReadOnly)) {
        *error = source.errorString();
        return false;
    }
    QSaveFile copy(target);
    if (!copy.open(QIODevice::WriteOnly)) {
        *error = copy.errorString();
        return false;
    }
    const QByteArray data = source.readAll();
    // Writing fewer bytes than were read counts as a failure too, for instance on a full disk.
    if (source.error() != QFileDevice::NoError || copy.write(data) != data.size()) {
        *error = source.error() != QFileDevice::NoError ? source.errorString() : copy.errorString();
        // Discards the temporary file; the target has not been touched up to here.
        copy.cancelWriting();
        return false;
    }
    // Only this step puts the new content in the target's place.
    if (!copy.commit()) {
        *error = copy.errorString();
        return false;
    }
    // The copy must be writable whatever the resource's permissions were.
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

// Used for the first copy only; recoverDatabase calls copyResource itself because it logs the
// replacement differently.
bool logCopy(const QString &resource, const QString &path)
{
    QString error;
    if (copyResource(resource, path, &error)) {
        qCDebug(lcLegacyDatabase).noquote() << QStringLiteral("Succeed copying database file. %1").arg(path);
        return true;
    }
    qCWarning(lcLegacyDatabase).noquote()
        << QStringLiteral("Error copying database file to Library/Application Support: %1").arg(error);
    return false;
}

} // namespace

QString DatabaseHelper::databasePath()
{
    return LegacyState::shared().databasePath;
}

void DatabaseHelper::setDatabasePath(const QString &path)
{
    LegacyState &state = LegacyState::shared();
    // Compared before the assignment below, which would make the two paths equal. Setting the same
    // path again keeps the cached tables.
    if (state.databasePath != path)
        state.deviceRecordsLoaded = false; // the device tables describe the old file
    state.databasePath = path;
}

// The reference points into LegacyState and its content changes when the tables are replaced, so a
// caller that needs a steady view takes a copy, as updateDeviceListAfterAutoDetect does.
const RecordMap &DatabaseHelper::deviceRecords()
{
    loadDeviceTablesOnce();
    return LegacyState::shared().deviceRecords;
}

const QStringList &DatabaseHelper::deviceRecordIDs()
{
    loadDeviceTablesOnce();
    return LegacyState::shared().deviceRecordIDs;
}

// ---- File set-up ----

QString DatabaseHelper::initialDatabase(const QString &resource)
{
    // The resource is required even when a working copy already exists. The method only returns
    // the path of the working copy, or an empty string on failure; it does not make it the current
    // one.
    if (!QFile::exists(resource))
        return {};
    const QString folder = SettingsStore::applicationSupportDirectory();
    if (!QDir().mkpath(folder)) {
        qCWarning(lcLegacyDatabase).noquote()
            << QStringLiteral("Error copying database file to Library/Application Support: %1")
                   .arg(QStringLiteral("cannot create %1").arg(folder));
        return {};
    }
    const QString path = folder + '/' + kFileName;
    // An existing working copy holds the user's data and is left as it is; replacing it is up to
    // recoverDatabase.
    if (QFile::exists(path)) {
        qCDebug(lcLegacyDatabase).noquote() << QStringLiteral("Database file exists. %1").arg(path);
        return path;
    }
    return logCopy(resource, path) ? path : QString();
}

// Puts the supplied database in the place of an existing working copy, whose content is lost.
// Without a working copy it returns false, since the first copy is initialDatabase's task.
bool DatabaseHelper::recoverDatabase(const QString &resource)
{
    const QString path = SettingsStore::applicationSupportDirectory() + '/' + kFileName;
    if (!QFile::exists(resource) || !QFile::exists(path))
        return false;
    QString error;
    if (!copyResource(resource, path, &error)) {
        qCWarning(lcLegacyDatabase).noquote()
            << QStringLiteral("Error copying database file to Library/Application Support: %1").arg(error);
        return false;
    }
    qCDebug(lcLegacyDatabase).noquote() << QStringLiteral("Old database file deleted. %1").arg(path);
    qCDebug(lcLegacyDatabase).noquote() << QStringLiteral("Succeed copying database file. %1").arg(path);
    // The path is the same but the content is new, so setDatabasePath would not notice the change
    // and the cached tables have to be dropped here.
    LegacyState::shared().deviceRecordsLoaded = false;
    return true;
}

// ---- Readers ----

bool DatabaseHelper::getAllDevices(RecordMap &devices)
{
    // Adds to the caller's map without clearing it, as the other map readers do; the key is the
    // row's id as text, and an entry with the same id is replaced.
    return select("SELECT id, mac, name, remark FROM \"Devices\" ORDER BY id", {}, [&](Sqlite::Statement &row) {
        devices.insert(row.text(0), {{"mac", row.text(1)}, {"name", row.text(2)}, {"remark", row.text(3)}});
    });
}

bool DatabaseHelper::getAllGroups(RecordMap &groups)
{
    return select("SELECT id, user_id, name, remark FROM \"Groups\" ORDER BY id", {}, [&](Sqlite::Statement &row) {
        groups.insert(row.text(0), {{"user_id", row.value(1)}, {"name", row.text(2)}, {"remark", row.text(3)}});
    });
}

bool DatabaseHelper::getAllScenes(RecordMap &scenes)
{
    // Unlike device, group and schedule records, a scene record also carries its own id.
    return select("SELECT id, type, user_id, name, remark FROM \"Scenes\" ORDER BY id", {},
                  [&](Sqlite::Statement &row) {
                      scenes.insert(row.text(0), {{"id", row.value(0)},
                                                  {"type", row.value(1)},
                                                  {"user_id", row.value(2)},
                                                  {"name", row.text(3)},
                                                  {"remark", row.text(4)}});
                  });
}

bool DatabaseHelper::getAllSchedules(RecordMap &schedules)
{
    return select("SELECT id, user_id, name, remark, isEnabled FROM \"Schedules\" ORDER BY id", {},
                  [&](Sqlite::Statement &row) {
                      // isEnabled is turned into a real boolean; a NULL reads as disabled.
                      schedules.insert(row.text(0), {{"user_id", row.value(1)},
                                                     {"name", row.text(2)},
                                                     {"remark", row.text(3)},
                                                     {"isEnabled", row.integer(4).value_or(0) != 0}});
                  });
}

bool DatabaseHelper::getDevicesInGroupByGroupID(RecordMap &devices, qint64 groupId)
{
    // Selecting by IN rather than by a join returns a device once, even if it is linked to the
    // group twice.
    return select("SELECT id, mac, name, remark FROM \"Devices\" WHERE id IN "
                  "(SELECT device_id FROM \"DevicesInGroup\" WHERE group_id = ?) ORDER BY id",
                  {groupId}, [&](Sqlite::Statement &row) {
                      devices.insert(row.text(0),
                                     {{"mac", row.text(1)}, {"name", row.text(2)}, {"remark", row.text(3)}});
                  });
}

// Adds one entry, from the device's address to the numbers of its groups. The false result has two
// meanings: the query failed, or the device is in no group.
bool DatabaseHelper::getDevicesInGroupByDeviceID(QMap<QString, QList<qint64>> &groupNumbers, qint64 deviceId)
{
    QString mac;
    QList<qint64> numbers;
    // The inner joins drop links whose group or device row is missing. Since only one device is
    // asked for, each row carries the same address and it does not matter which one sets mac.
    const bool ok = select("SELECT g.group_number, d.mac FROM \"DevicesInGroup\" AS m "
                           "JOIN \"Groups\" AS g ON g.id = m.group_id "
                           "JOIN \"Devices\" AS d ON d.id = m.device_id WHERE m.device_id = ?",
                           {deviceId}, [&](Sqlite::Statement &row) {
                               numbers.append(row.integer(0).value_or(-1));
                               mac = row.text(1);
                           });
    if (!ok || numbers.isEmpty())
        return false;
    groupNumbers.insert(mac, numbers);
    return true;
}

namespace {

// An action's targets and commands, read on the connections of the readers.
bool completeAction(DatabaseHelper &helper, qint64 actionId, int type, Action *action)
{
    // Type 1 addresses groups, any other value devices. The flag decides which link table is read
    // and what the ids in targets refer to.
    action->addressesGroups = type == 1;
    const bool targets = action->addressesGroups ? helper.getGroupsInActionByActionID(action->targets, actionId)
                                                 : helper.getDevicesInActionByActionID(action->targets, actionId);
    return targets && helper.getCommandsInActionByActionID(action->commands, actionId);
}

bool readActions(DatabaseHelper &helper, const QString &sql, qint64 ownerId, ActionMap &actions)
{
    // The rows are gathered first and completed afterwards, so the query is finished before
    // completeAction opens further connections.
    QList<std::pair<qint64, int>> rows;
    if (!select(sql, {ownerId}, [&](Sqlite::Statement &row) {
            rows.append({row.integer(0).value_or(-1), int(row.integer(1).value_or(0))});
        }))
        return false;
    for (const auto &[id, type] : rows) {
        Action action;
        // Stops at the first action that cannot be completed; actions read before it remain in the
        // caller's map.
        if (!completeAction(helper, id, type, &action))
            return false;
        actions.insert(QString::number(id), action);
    }
    return true;
}

} // namespace

bool DatabaseHelper::getActionsInSceneBySceneID(ActionMap &actions, qint64 sceneId)
{
    return readActions(*this,
                       "SELECT id, type FROM \"Actions\" WHERE id IN "
                       "(SELECT action_id FROM \"ActionsInScene\" WHERE scene_id = ?) ORDER BY id",
                       sceneId, actions);
}

bool DatabaseHelper::getActionsInScheduleByScheduleID(ActionMap &actions, qint64 scheduleId)
{
    // A schedule refers to its action directly through action_id in ScheduleDetails. One that runs
    // a scene has -1 there, which matches no inserted action, so nothing is added and the result
    // is still true.
    return readActions(*this,
                       "SELECT id, type FROM \"Actions\" WHERE id IN "
                       "(SELECT action_id FROM \"ScheduleDetails\" WHERE id = ?) ORDER BY id",
                       scheduleId, actions);
}

bool DatabaseHelper::getActionIDsInScene(QList<qint64> &actionIds, qint64 sceneId)
{
    bool ok = false;
    // Appends to the caller's list. The ascending order matters to updateSceneWithActions, which
    // pairs these ids with its actions by position.
    actionIds += integers("SELECT action_id FROM \"ActionsInScene\" WHERE scene_id = ? ORDER BY action_id", sceneId,
                          &ok);
    return ok;
}

bool DatabaseHelper::getDevicesInActionByActionID(QList<qint64> &deviceIds, qint64 actionId)
{
    bool ok = false;
    deviceIds += integers("SELECT device_id FROM \"DevicesInAction\" WHERE action_id = ? ORDER BY device_id",
                          actionId, &ok);
    return ok;
}

bool DatabaseHelper::getGroupsInActionByActionID(QList<qint64> &groupIds, qint64 actionId)
{
    bool ok = false;
    groupIds += integers("SELECT group_id FROM \"GroupsInAction\" WHERE action_id = ? ORDER BY group_id", actionId,
                         &ok);
    return ok;
}

bool DatabaseHelper::getCommandsInActionByActionID(CommandMap &commands, qint64 actionId)
{
    // The map is keyed by mask, so if an action had two commands with the same mask, the one with
    // the higher id would remain. A NULL value becomes -1, which CommandValue uses for an entry
    // that does not apply.
    return select("SELECT mask, type, bool_value, int_value, float_value FROM \"Commands\" WHERE id IN "
                  "(SELECT command_id FROM \"CommandsInAction\" WHERE action_id = ?) ORDER BY id",
                  {actionId}, [&](Sqlite::Statement &row) {
                      commands.insert(row.text(0), CommandValue{row.integer(1).value_or(-1),
                                                                row.integer(2).value_or(-1),
                                                                row.integer(3).value_or(-1),
                                                                row.value(4).isNull() ? -1.0 : row.value(4).toDouble()});
                  });
}

bool DatabaseHelper::getSceneInfoByID(QVariantMap &info, qint64 sceneId)
{
    // A scene without a details row leaves info unchanged and still gives true. A NULL icon
    // arrives as a null image.
    return select("SELECT icon FROM \"SceneDetails\" WHERE id = ?", {sceneId}, [&](Sqlite::Statement &row) {
        info.insert("icon", QImage::fromData(row.value(0).toByteArray(), "PNG"));
    });
}

bool DatabaseHelper::getScheduleInfoByID(QVariantMap &info, qint64 scheduleId)
{
    // These values go straight into info, so they may be there even when the second query fails
    // and the method returns false.
    const bool details = select("SELECT action_id, scene_id, time, repeat_day FROM \"ScheduleDetails\" WHERE id = ?",
                                {scheduleId}, [&](Sqlite::Statement &row) {
                                    info.insert("actionID", row.integer(0).value_or(-1));
                                    info.insert("sceneID", row.integer(1).value_or(-1));
                                    info.insert("executeTime", dateFromSeconds(row.value(2).toDouble()));
                                    info.insert("repeatWeekdays", row.integer(3).value_or(0));
                                });
    QVariantList dates;
    const bool exceptions = select("SELECT repeat_except FROM \"ScheduleRepeatException\" WHERE schedule_id = ? "
                                   "ORDER BY repeat_except",
                                   {scheduleId}, [&](Sqlite::Statement &row) {
                                       // Collected separately and added under exceptDates only
                                       // when both queries have succeeded. An empty list is added
                                       // as well, so after success the key always exists.
                                       dates.append(dateFromSeconds(row.value(0).toDouble()));
                                   });
    if (!details || !exceptions)
        return false;
    info.insert("exceptDates", dates);
    return true;
}

bool DatabaseHelper::getDeviceMacByDeviceID(QStringList &macs, const QList<qint64> &deviceIds)
{
    // One query per id keeps the addresses in the order of deviceIds. An unknown id is no error
    // but adds nothing: for ids 3, 99, 5 without a device 99 the result has two entries, so the
    // lists must not be matched by index.
    macs.clear();
    return std::all_of(deviceIds.cbegin(), deviceIds.cend(), [&](qint64 id) {
        return select("SELECT mac FROM \"Devices\" WHERE id = ?", {id},
                      [&](Sqlite::Statement &row) { macs.append(row.text(0)); });
    });
}

bool DatabaseHelper::getGroupNumberByGroupID(QStringList &groupNumbers, const QList<qint64> &groupIds)
{
    // Works like getDeviceMacByDeviceID, with unknown ids left out; a group whose number is NULL
    // does appear, as "-1".
    groupNumbers.clear();
    return std::all_of(groupIds.cbegin(), groupIds.cend(), [&](qint64 id) {
        return select("SELECT group_number FROM \"Groups\" WHERE id = ?", {id}, [&](Sqlite::Statement &row) {
            groupNumbers.append(QString::number(row.integer(0).value_or(-1)));
        });
    });
}

qint64 DatabaseHelper::getScheduleNumberByID(qint64 scheduleId)
{
    // Stays -1 in three cases: the query failed, there is no such schedule, or its number is NULL.
    qint64 number = -1;
    select("SELECT schedule_number FROM \"Schedules\" WHERE id = ?", {scheduleId},
           [&](Sqlite::Statement &row) { number = row.integer(0).value_or(-1); });
    return number;
}

// Here 0 means found and -1 not found or failed; mac is left unchanged in the second case.
int DatabaseHelper::getMacByUser(QString &mac, const QString &email)
{
    bool found = false;
    select("SELECT mac FROM \"Users\" WHERE email = ?", {email}, [&](Sqlite::Statement &row) {
        mac = row.text(0);
        found = true;
    });
    return found ? 0 : -1;
}

// ---- Devices ----

qint64 DatabaseHelper::insertDeviceByMACAddr(const QString &mac, const QString &name, const QString &remark)
{
    // Writes the table only. The cached device records do not see the new row until they are read
    // again.
    return insertRow("INSERT INTO \"Devices\" (mac, name, remark) VALUES (?, ?, ?)", {mac, name, remark});
}

bool DatabaseHelper::updateDeviceByID(const QString &name, const QString &remark, qint64 deviceId)
{
    return run("UPDATE \"Devices\" SET name = ?, remark = ? WHERE id = ?", {name, remark, deviceId});
}

// Changes the address in place, so the row keeps its id and with it the links to groups and
// actions.
bool DatabaseHelper::updateDeviceMACAddrByOldValue(const QString &oldMac, const QString &newMac)
{
    return run("UPDATE \"Devices\" SET mac = ? WHERE mac = ?", {newMac, oldMac});
}

bool DatabaseHelper::deleteDeviceByMACAddr(const QString &mac)
{
    return inTransaction([&](Sqlite::Database &db) {
        // The device row has to go first: the next two deletes find link rows by their device no
        // longer existing. This avoids looking up the id for the address, and it also clears links
        // left behind by other devices.
        return run(db, "DELETE FROM \"Devices\" WHERE mac = ?", {mac})
            && run(db, "DELETE FROM \"DevicesInGroup\" WHERE device_id NOT IN (SELECT id FROM \"Devices\")")
            && run(db, "DELETE FROM \"DevicesInAction\" WHERE device_id NOT IN (SELECT id FROM \"Devices\")");
    });
}

// ---- Groups ----

qint64 DatabaseHelper::insertGroup(const QString &name, const QString &remark, qint64 userId)
{
    return insertRow("INSERT INTO \"Groups\" (user_id, name, remark) VALUES (?, ?, ?)", {userId, name, remark});
}

bool DatabaseHelper::updateGroupByID(const QString &name, const QString &remark, qint64 userId, qint64 groupId)
{
    return run("UPDATE \"Groups\" SET user_id = ?, name = ?, remark = ? WHERE id = ?", {userId, name, remark, groupId});
}

bool DatabaseHelper::deleteGroupByID(qint64 groupId)
{
    return inTransaction([&](Sqlite::Database &db) {
        // Actions that addressed this group survive and lose just this target.
        return run(db, "DELETE FROM \"Groups\" WHERE id = ?", {groupId})
            && run(db, "DELETE FROM \"DevicesInGroup\" WHERE group_id = ?", {groupId})
            && run(db, "DELETE FROM \"GroupsInAction\" WHERE group_id = ?", {groupId});
    });
}

bool DatabaseHelper::insertDevicesIntoGroup(const QList<qint64> &deviceIds, qint64 groupId)
{
    return insertLinks("INSERT INTO \"DevicesInGroup\" (group_id, device_id) VALUES (?, ?)", groupId, deviceIds);
}

// No list at all means every device of the group, while an empty list means none. A failure part
// way undoes the whole removal.
bool DatabaseHelper::deleteDevicesFromGroup(const std::optional<QList<qint64>> &deviceIds, qint64 groupId)
{
    return inTransaction([&](Sqlite::Database &db) {
        if (!deviceIds)
            return run(db, "DELETE FROM \"DevicesInGroup\" WHERE group_id = ?", {groupId});
        return std::all_of(deviceIds->cbegin(), deviceIds->cend(), [&](qint64 id) {
            return run(db, "DELETE FROM \"DevicesInGroup\" WHERE group_id = ? AND device_id = ?", {groupId, id});
        });
    });
}

// ---- Scenes ----

qint64 DatabaseHelper::insertScene(const QString &name, const QString &remark, qint64 userId)
{
    // Declared outside because inTransaction reports only success or failure. It may already hold
    // an id when the second insert or the commit fails, which is why ok decides what is returned.
    qint64 id = -1;
    // The scene and its (empty) details row exist together or not at all.
    const bool ok = inTransaction([&](Sqlite::Database &db) {
        id = insertRow(db, "INSERT INTO \"Scenes\" (type, user_id, name, remark) VALUES (0, ?, ?, ?)",
                       {userId, name, remark});
        return id >= 0 && run(db, "INSERT INTO \"SceneDetails\" (id, icon) VALUES (?, NULL)", {id});
    });
    return ok ? id : -1;
}

bool DatabaseHelper::insertSceneInfo(const QImage &picture, qint64 sceneId)
{
    // For scenes that do not have a details row yet. insertScene already creates one with an empty
    // icon, and there updateSceneInfo is the method to set the picture.
    return run("INSERT INTO \"SceneDetails\" (id, icon) VALUES (?, ?)", {sceneId, pngData(picture)});
}

bool DatabaseHelper::updateSceneByID(const QString &name, const QString &remark, qint64 userId, qint64 sceneId)
{
    return run("UPDATE \"Scenes\" SET user_id = ?, name = ?, remark = ? WHERE id = ?", {userId, name, remark, sceneId});
}

bool DatabaseHelper::updateSceneInfo(const QImage &picture, qint64 sceneId)
{
    // Passing a null picture clears the stored icon.
    return run("UPDATE \"SceneDetails\" SET icon = ? WHERE id = ?", {pngData(picture), sceneId});
}

bool DatabaseHelper::deleteSceneByID(qint64 sceneId)
{
    return inTransaction([&](Sqlite::Database &db) {
        // The actions are found through the scene's link rows, so deleteActions must run before
        // those rows are deleted. The actions are removed entirely, together with any link another
        // scene has to them.
        return run(db, "DELETE FROM \"Scenes\" WHERE id = ?", {sceneId})
            && deleteActions(db, "SELECT action_id FROM \"ActionsInScene\" WHERE scene_id = ?", sceneId)
            && run(db, "DELETE FROM \"ActionsInScene\" WHERE scene_id = ?", {sceneId})
            && run(db, "DELETE FROM \"SceneDetails\" WHERE id = ?", {sceneId});
    });
}

// ---- Actions ----

qint64 DatabaseHelper::insertAction(int type)
{
    // Only the bare action row: type 1 for groups, 0 for devices. Targets and commands are linked
    // afterwards with the returned id.
    return insertRow("INSERT INTO \"Actions\" (type) VALUES (?)", {type});
}

bool DatabaseHelper::updateActionByID(int type, qint64 actionId)
{
    // Leaves the link rows alone; when the type changes, the caller has to replace the targets
    // too, as updateSceneWithActions does.
    return run("UPDATE \"Actions\" SET type = ? WHERE id = ?", {type, actionId});
}

bool DatabaseHelper::deleteActionByID(qint64 actionId)
{
    // The query "SELECT ?" yields the bound id itself, so for action 12 each delete reads IN
    // (SELECT 12) and the shared clean-up works for a single action.
    return inTransaction([&](Sqlite::Database &db) { return deleteActions(db, "SELECT ?", actionId); });
}

bool DatabaseHelper::insertDevicesIntoAction(const QList<qint64> &deviceIds, qint64 actionId)
{
    // The action is the owner here and is bound first, matching the column order in the SQL.
    return insertLinks("INSERT INTO \"DevicesInAction\" (action_id, device_id) VALUES (?, ?)", actionId, deviceIds);
}

bool DatabaseHelper::insertGroupsIntoAction(const QList<qint64> &groupIds, qint64 actionId)
{
    return insertLinks("INSERT INTO \"GroupsInAction\" (action_id, group_id) VALUES (?, ?)", actionId, groupIds);
}

bool DatabaseHelper::insertCommandsIntoAction(const QList<qint64> &commandIds, qint64 actionId)
{
    return insertLinks("INSERT INTO \"CommandsInAction\" (action_id, command_id) VALUES (?, ?)", actionId, commandIds);
}

bool DatabaseHelper::insertActionsIntoScene(const QList<qint64> &actionIds, qint64 sceneId)
{
    return insertLinks("INSERT INTO \"ActionsInScene\" (scene_id, action_id) VALUES (?, ?)", sceneId, actionIds);
}

bool DatabaseHelper::deleteDevicesFromAction(qint64 actionId)
{
    return run("DELETE FROM \"DevicesInAction\" WHERE action_id = ?", {actionId});
}

bool DatabaseHelper::deleteGroupsFromAction(qint64 actionId)
{
    return run("DELETE FROM \"GroupsInAction\" WHERE action_id = ?", {actionId});
}

bool DatabaseHelper::deleteCommandsFromAction(qint64 actionId)
{
    // Removes the links only. The command rows stay, since other actions may be linked to the same
    // ones.
    return run("DELETE FROM \"CommandsInAction\" WHERE action_id = ?", {actionId});
}

// As in deleteDevicesFromGroup, no list means all actions and an empty list none. Only the links
// go; the actions themselves remain.
bool DatabaseHelper::deleteActionsFromScene(const std::optional<QList<qint64>> &actionIds, qint64 sceneId)
{
    // Written out instead of using inTransaction, because that helper would not commit after a
    // failed step.
    Sqlite::Database db = openDatabase();
    if (!db.isOpen())
        return false;
    Sqlite::ExclusiveTransaction transaction(db);
    if (!transaction.isActive())
        return false;
    // Remembers a failure while the commit still takes place: the return statement calls commit
    // first and combines its result with ok afterwards.
    bool ok = true;
    if (!actionIds) {
        ok = run(db, "DELETE FROM \"ActionsInScene\" WHERE scene_id = ?", {sceneId});
    } else {
        for (qint64 id : *actionIds) {
            if (!run(db, "DELETE FROM \"ActionsInScene\" WHERE scene_id = ? AND action_id = ?", {sceneId, id})) {
                ok = false;
                break;
            }
        }
    }
    // What was deleted before a failure stays deleted.
    return transaction.commit() && ok;
}

// Returns the id of an equal command if there is one and inserts a new row otherwise, so actions
// with the same setting share one row.
qint64 DatabaseHelper::insertCommand(int paramId, const CommandValue &actualValue)
{
    Sqlite::Database db = openDatabase();
    if (!db.isOpen())
        return -1;
    // Stored and compared as the 32-bit real the command carries.
    const double real = double(float(actualValue.realValue));
    // The same list serves the search and the insert, so both must keep the order mask, type,
    // bool, int, real.
    const QVariantList values{paramId, actualValue.type, actualValue.boolValue, actualValue.intValue, real};
    // Entries that do not apply are stored as -1 and not as NULL, which makes this comparison
    // work: in SQL, NULL is never equal to anything. Of several equal rows the oldest is taken.
    Sqlite::Statement find(db, "SELECT id FROM \"Commands\" WHERE mask = ? AND type = ? AND bool_value = ? "
                               "AND int_value = ? AND float_value = ? ORDER BY id LIMIT 1");
    // If the search cannot be run or finds nothing, a new row is inserted below.
    if (find.isValid() && find.bind(values) && find.next()) {
        const qint64 id = find.integer(0).value_or(-1);
        if (id >= 0)
            return id;
    }
    return insertRow(db,
                     "INSERT INTO \"Commands\" (mask, type, bool_value, int_value, float_value) "
                     "VALUES (?, ?, ?, ?, ?)",
                     values);
}

namespace {

// Inserts the commands of an action and links them; false at the first failure.
bool insertCommandsOf(DatabaseHelper &helper, const Action &action, qint64 actionId)
{
    QList<qint64> commandIds;
    for (auto it = action.commands.cbegin(); it != action.commands.cend(); ++it) {
        // The map key is the command's mask in text form, the same form in which
        // getCommandsInActionByActionID returns it.
        const qint64 id = helper.insertCommand(leadingInteger(it.key()), it.value());
        if (id < 0)
            return false;
        commandIds.append(id);
    }
    return helper.insertCommandsIntoAction(commandIds, actionId);
}

bool insertTargetsOf(DatabaseHelper &helper, const Action &action, qint64 actionId)
{
    // The ids in targets have no kind of their own; the flag alone says whether they are groups or
    // devices, so it must match the type stored for the action.
    return action.addressesGroups ? helper.insertGroupsIntoAction(action.targets, actionId)
                                  : helper.insertDevicesIntoAction(action.targets, actionId);
}

// Inserts every action; the ids in order, or nullopt when one failed.
std::optional<QList<qint64>> insertAll(DatabaseHelper &helper, const QList<Action> &actions)
{
    // The ids keep the order of the given actions, on which insertScheduleInfo relies when it
    // takes the last. No actions give an empty list, which is different from nullopt.
    QList<qint64> ids;
    for (const Action &action : actions) {
        const qint64 id = helper.insertActionsWithCommands(action);
        if (id < 0)
            return std::nullopt;
        ids.append(id);
    }
    return ids;
}

} // namespace

qint64 DatabaseHelper::insertActionsWithCommands(const Action &action)
{
    // The action row comes first because the link rows need its id. Targets and commands then
    // follow in separate transactions.
    const qint64 id = insertAction(action.addressesGroups ? 1 : 0);
    if (id < 0)
        return -1;
    return insertTargetsOf(*this, action, id) && insertCommandsOf(*this, action, id) ? id : -1;
}

qint64 DatabaseHelper::insertSceneWithActions(const QString &name, const QString &remark,
                                              const QList<Action> &actions, qint64 userId)
{
    // Checks once that the database can be opened before any of the steps starts; the steps
    // themselves open their own connections.
    if (!openDatabase().isOpen())
        return -1;
    // The actions are stored before the scene, so no scene row is created when one of them fails.
    const auto actionIds = insertAll(*this, actions);
    if (!actionIds)
        return -1;
    const qint64 sceneId = insertScene(name, remark, userId);
    if (sceneId < 0 || !insertActionsIntoScene(*actionIds, sceneId))
        return -1;
    return sceneId;
}

bool DatabaseHelper::updateSceneWithActions(const QString &name, const QString &remark, qint64 userId,
                                            const QList<Action> &actions, qint64 sceneId)
{
    // Actions are matched with the scene's existing ones by position, and ids are reused where
    // possible. If the scene has actions 4, 5, 6 and two are given, 6 is deleted while 4 and 5 are
    // refilled. If four are given, all three are refilled and one new action is added.
    if (!openDatabase().isOpen() || !updateSceneByID(name, remark, userId, sceneId))
        return false;
    QList<qint64> existing;
    if (!getActionIDsInScene(existing, sceneId))
        return false;
    // Surplus actions go, with their link to the scene.
    while (existing.size() > actions.size()) {
        // Also deletes the action's row in ActionsInScene, so the scene needs no separate
        // unlinking.
        if (!deleteActionByID(existing.last()))
            return false;
        existing.removeLast();
    }
    // The remaining ones are emptied and take the given types.
    for (qsizetype i = 0; i < existing.size(); ++i) {
        const qint64 id = existing.at(i);
        // Both kinds of targets are cleared whatever the old type was, because an action may
        // change from devices to groups or back.
        if (!updateActionByID(actions.at(i).addressesGroups ? 1 : 0, id) || !deleteDevicesFromAction(id)
            || !deleteGroupsFromAction(id) || !deleteCommandsFromAction(id))
            return false;
    }
    // Missing ones are added and linked.
    QList<qint64> added;
    // After the loop above, existing is no longer than actions, so this covers exactly the actions
    // without a stored counterpart.
    for (qsizetype i = existing.size(); i < actions.size(); ++i) {
        const qint64 id = insertAction(actions.at(i).addressesGroups ? 1 : 0);
        if (id < 0)
            return false;
        added.append(id);
    }
    // With nothing to add this succeeds on an empty list.
    if (!insertActionsIntoScene(added, sceneId))
        return false;
    // From here on both lists have the same length, and entry i of one belongs to entry i of the
    // other.
    existing += added;
    for (qsizetype i = 0; i < existing.size(); ++i) {
        if (!insertTargetsOf(*this, actions.at(i), existing.at(i))
            || !insertCommandsOf(*this, actions.at(i), existing.at(i)))
            return false;
    }
    return true;
}

// ---- Schedules ----

qint64 DatabaseHelper::insertSchedule(const QString &name, const QString &remark, bool enabled, qint64 userId)
{
    // schedule_number is not part of the insert; it is set separately by updateScheduleNumberByID.
    return insertRow("INSERT INTO \"Schedules\" (user_id, name, remark, isEnabled) VALUES (?, ?, ?, ?)",
                     {userId, name, remark, enabled ? 1 : 0});
}

bool DatabaseHelper::updateScheduleByID(const QString &name, const QString &remark, qint64 userId,
                                        qint64 scheduleId)
{
    // Leaves isEnabled and schedule_number as they are; each has an update method of its own.
    return run("UPDATE \"Schedules\" SET user_id = ?, name = ?, remark = ? WHERE id = ?",
               {userId, name, remark, scheduleId});
}

bool DatabaseHelper::updateScheduleStateByID(bool enabled, qint64 scheduleId)
{
    return run("UPDATE \"Schedules\" SET isEnabled = ? WHERE id = ?", {enabled ? 1 : 0, scheduleId});
}

bool DatabaseHelper::updateScheduleNumberByID(qint64 scheduleId, qint64 scheduleNumber)
{
    // The values follow the placeholders, so the number is bound before the id, the reverse of the
    // parameter order.
    return run("UPDATE \"Schedules\" SET schedule_number = ? WHERE id = ?", {scheduleNumber, scheduleId});
}

// A schedule runs either a scene or an action. With sceneId 5 the row gets action -1 and scene 5,
// and the given actions are ignored. With a negative sceneId and actions stored as 8 and 9 it gets
// action 9 and scene -1; without any actions, action 0.
bool DatabaseHelper::insertScheduleInfo(const QList<Action> &actions, qint64 sceneId, const QDateTime &executeTime,
                                        int repeatDay, qint64 scheduleId)
{
    if (!openDatabase().isOpen())
        return false;
    qint64 actionId = -1;
    if (sceneId < 0) {
        const auto ids = insertAll(*this, actions);
        if (!ids)
            return false;
        actionId = ids->isEmpty() ? 0 : ids->last(); // the schedule runs its last action
    }
    return run("INSERT INTO \"ScheduleDetails\" (id, action_id, scene_id, time, repeat_day) VALUES (?, ?, ?, ?, ?)",
               {scheduleId, actionId, sceneId < 0 ? -1 : sceneId, seconds(executeTime), repeatDay});
}

bool DatabaseHelper::updateScheduleInfo(const QList<Action> &actions, qint64 sceneId, const QDateTime &executeTime,
                                        int repeatDay, qint64 scheduleId)
{
    if (!openDatabase().isOpen())
        return false;
    qint64 actionId = -1;
    if (sceneId >= 0) {
        // Must happen before the update below: the old action is found through action_id in the
        // details row, which the update overwrites with -1.
        if (!deleteActionsFromSchedule(scheduleId))
            return false;
    } else {
        const auto ids = insertAll(*this, actions);
        if (!ids)
            return false;
        actionId = ids->isEmpty() ? 0 : ids->last();
    }
    return run("UPDATE \"ScheduleDetails\" SET action_id = ?, scene_id = ?, time = ?, repeat_day = ? WHERE id = ?",
               {actionId, sceneId < 0 ? -1 : sceneId, seconds(executeTime), repeatDay, scheduleId});
}

bool DatabaseHelper::insertScheduleRepeatExceptions(const QList<QDateTime> &dates, qint64 scheduleId)
{
    // One transaction for all dates, so the schedule gets either every exception or none.
    return inTransaction([&](Sqlite::Database &db) {
        return std::all_of(dates.cbegin(), dates.cend(), [&](const QDateTime &date) {
            return run(db, "INSERT INTO \"ScheduleRepeatException\" (schedule_id, repeat_except) VALUES (?, ?)",
                       {scheduleId, seconds(date)});
        });
    });
}

bool DatabaseHelper::updateScheduleRepeatExceptions(const QList<QDateTime> &dates, qint64 scheduleId)
{
    return inTransaction([&](Sqlite::Database &db) {
        // Old dates are deleted in the same transaction that inserts the new ones, so a failed
        // insert leaves the previous set in place. An empty list simply clears the exceptions.
        return run(db, "DELETE FROM \"ScheduleRepeatException\" WHERE schedule_id = ?", {scheduleId})
            && std::all_of(dates.cbegin(), dates.cend(), [&](const QDateTime &date) {
                   return run(db,
                              "INSERT INTO \"ScheduleRepeatException\" (schedule_id, repeat_except) VALUES (?, ?)",
                              {scheduleId, seconds(date)});
               });
    });
}

qint64 DatabaseHelper::insertSchedule(const QString &name, const QString &remark, const QList<Action> &actions,
                                      qint64 sceneId, const QDateTime &executeTime, int repeatDay,
                                      const QList<QDateTime> &exceptDates, qint64 userId)
{
    if (!openDatabase().isOpen())
        return -1;
    // The schedule comes first and starts out enabled. Its id is then also the id of its details
    // row and the key of its exception dates.
    const qint64 id = insertSchedule(name, remark, true, userId);
    if (id < 0 || !insertScheduleInfo(actions, sceneId, executeTime, repeatDay, id)
        || !insertScheduleRepeatExceptions(exceptDates, id))
        return -1;
    return id;
}

bool DatabaseHelper::updateSchedule(const QString &name, const QString &remark, const QList<Action> &actions,
                                    qint64 sceneId, const QDateTime &executeTime, int repeatDay,
                                    const QList<QDateTime> &exceptDates, qint64 userId, qint64 scheduleId)
{
    // Each step runs only if the one before succeeded. Whether the schedule is enabled is not
    // changed here.
    return openDatabase().isOpen() && updateScheduleByID(name, remark, userId, scheduleId)
        && updateScheduleInfo(actions, sceneId, executeTime, repeatDay, scheduleId)
        && updateScheduleRepeatExceptions(exceptDates, scheduleId);
}

bool DatabaseHelper::deleteScheduleByID(qint64 scheduleId)
{
    return inTransaction([&](Sqlite::Database &db) {
        // Has to be first, because it reads the details row deleted two steps later. A schedule
        // that runs a scene has -1 as its action, so the scene and its actions are not affected.
        return deleteActions(db, "SELECT action_id FROM \"ScheduleDetails\" WHERE id = ?", scheduleId)
            && run(db, "DELETE FROM \"Schedules\" WHERE id = ?", {scheduleId})
            && run(db, "DELETE FROM \"ScheduleDetails\" WHERE id = ?", {scheduleId})
            && run(db, "DELETE FROM \"ScheduleRepeatException\" WHERE schedule_id = ?", {scheduleId});
    });
}

bool DatabaseHelper::deleteActionsFromSchedule(qint64 scheduleId)
{
    // The details row itself stays and goes on naming the deleted action until updateScheduleInfo
    // writes a new value.
    return inTransaction([&](Sqlite::Database &db) {
        return deleteActions(db, "SELECT action_id FROM \"ScheduleDetails\" WHERE id = ?", scheduleId);
    });
}

// ---- Users ----

qint64 DatabaseHelper::addUserWithoutMasterUser(const QString &email, const QString &password, const QString &mac,
                                                const QString &remark)
{
    // Returns the new user's id, -2 when the address is already registered, -3 when the email is,
    // and -1 for other failures. The address is checked first, so if both are taken the result is
    // -2.
    Sqlite::Database db = openDatabase();
    if (!db.isOpen())
        return -1;
    // Statement texts carry placeholders only, never the values.
    const auto exists = [&](const QString &sql, const QString &value) {
        qCDebug(lcLegacyDatabase).noquote() << sql;
        Sqlite::Statement statement(db, sql);
        return statement.isValid() && statement.bind({value}) && statement.next();
    };
    if (exists("SELECT id FROM \"Users\" WHERE mac = ?", mac))
        return -2;
    if (exists("SELECT id FROM \"Users\" WHERE email = ?", email))
        return -3;
    // The password column is filled with an empty text; the password itself goes to the credential
    // store under the email.
    const QString insert = "INSERT INTO \"Users\" (master_user_id, email, remark, password, mac) "
                           "VALUES (-1, ?, ?, '', ?)";
    qCDebug(lcLegacyDatabase).noquote() << insert;
    // The row is kept only once its password is in the credential store.
    Sqlite::ExclusiveTransaction transaction(db);
    // Three steps in a fixed order: insert, write the credential, commit. If the credential cannot
    // be written, the method returns before the commit and the row is not kept.
    const qint64 id = transaction.isActive() ? insertRow(db, insert, {email, remark, mac}) : -1;
    CredentialStore &credentials = CredentialStore::instance();
    if (id < 0 || !credentials.write(kPasswordService, email, password))
        return -1;
    if (transaction.commit())
        return id;
    // The commit failed, so the user does not exist and the password just stored for the email is
    // taken out again.
    credentials.remove(kPasswordService, email);
    return -1;
}

// ---- Reconciliation ----

bool DatabaseHelper::updateDeviceListAfterAutoDetect(const QStringList &detected)
{
    // Copies, because deviceRecords and deviceRecordIDs return references to the shared tables,
    // which setDeviceTables replaces at the end.
    const RecordMap records = deviceRecords();
    const QStringList ids = deviceRecordIDs();

    QStringList known;
    for (const QVariantMap &record : records)
        known.append(record.value("mac").toString());
    // Addresses that were detected but are not stored, in the order of detection.
    QStringList added;
    for (const QString &mac : detected)
        if (!known.contains(mac))
            added.append(mac);
    // The opposite case, stored but not detected. Going through ids lists them by ascending device
    // id, so the pairing below does not depend on text order.
    QStringList vanished;
    for (const QString &id : ids) {
        const QString mac = records.value(id).value("mac").toString();
        if (!detected.contains(mac))
            vanished.append(mac);
    }

    // Suppose A, B, C are stored and B, D, E, F are detected. Then D, E, F are added and A, C have
    // vanished: D takes over A's row, E takes over C's, and F is inserted as a new device. If only
    // B and D were detected, D would take over A's row and C would be deleted.
    bool ok = true;
    for (qsizetype j = 0; j < added.size(); ++j) {
        if (j < vanished.size()) {
            // A replacement unit takes over the record of a vanished one.
            qCDebug(lcLegacyDatabase).noquote()
                << QStringLiteral("Updating device MAC addr %1 with %2").arg(vanished.at(j), added.at(j));
            // The call stands before "&& ok" so that it still runs after an earlier failure; one
            // device that cannot be updated does not hold up the others.
            ok = updateDeviceMACAddrByOldValue(vanished.at(j), added.at(j)) && ok;
        } else {
            qCDebug(lcLegacyDatabase).noquote() << QStringLiteral("Inserting new device %1").arg(added.at(j));
            ok = insertDeviceByMACAddr(added.at(j), QStringLiteral("新房间"), QString()) >= 0 && ok;
        }
    }
    // Addresses already handed to a replacement match no row any more.
    for (qsizetype i = vanished.size() - 1; i >= 0; --i) {
        qCDebug(lcLegacyDatabase).noquote() << QStringLiteral("Deleting device %1").arg(vanished.at(i));
        // Only the vanished devices beyond the number of added ones still have a row here, and
        // their links to groups and actions go with them.
        ok = deleteDeviceByMACAddr(vanished.at(i)) && ok;
    }

    // Read back from the file instead of being patched in memory, since inserted devices got their
    // ids there.
    RecordMap stored;
    if (!getAllDevices(stored)) {
        // Read again on next use rather than trust an empty or stale table.
        LegacyState::shared().deviceRecordsLoaded = false;
        return false;
    }
    // The cache takes over what is really stored, even when one of the steps failed and false is
    // returned.
    setDeviceTables(stored);
    return ok;
}
