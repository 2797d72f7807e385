/*
 * Runs the legacy DatabaseHelper against real SQLite files and checks what it stores. The usual
 * path is to make a LegacyEnvironment, write through the helper, then read back through its
 * getters or with plain SQL on the same file. The database path and the device records are shared
 * by the whole process rather than held by a helper object, so resetting LegacyState stands for a
 * restart and the path must be set again after it. Failures show as false or as negative numbers,
 * and several tests check that a failed call leaves nothing behind.
 */
#include "LegacyFixtures.h"
#include "platform/SettingsStore.h"
#include "platform/Sqlite.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

namespace {

// Gives the first column of the first row; no row and a NULL both read as -1, which a COUNT can
// never return. It opens the file itself, so the answer comes from the database and not from the
// helper's records in memory.
qint64 scalar(const QString &sql)
{
    Sqlite::Database db(DatabaseHelper::databasePath(), false);
    Sqlite::Statement statement(db, sql);
    return statement.next() ? statement.integer(0).value_or(-1) : -1;
}

// Runs a statement past the helper, for the refusing trigger and for setting a group number
// directly.
bool execute(const QString &sql)
{
    Sqlite::Database db(DatabaseHelper::databasePath(), false);
    return db.execute(sql);
}

// An unknown id leaves the list empty, and value(0) then gives an empty string instead of reading
// out of range.
QString macOf(qint64 id)
{
    QStringList macs;
    DatabaseHelper().getDeviceMacByDeviceID(macs, {id});
    return macs.value(0);
}

// A command carries either a whole number or a real one, and -1 fills the unused place:
// command(170) is the first kind, command(-1, 26.5) the second.
CommandValue command(qint64 intValue, double realValue = -1)
{
    return {0, -1, intValue, realValue};
}

// Makes every command insert with this parameter id fail.
void refuseCommandsWithMask(int mask)
{
    // In SQLite, RAISE(ABORT) undoes the failing statement alone and keeps an open transaction
    // with its earlier changes. If those are gone afterwards, the helper itself has taken them
    // back.
    QVERIFY(execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON \"Commands\" WHEN NEW.mask = %1 "
                                   "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                        .arg(mask)));
}

} // namespace

class DatabaseHelperTest : public QObject
{
    Q_OBJECT

private slots:
    void initialDatabaseCopiesOnceAndWritable()
    {
        // Uses the plain TestEnvironment, because LegacyEnvironment would already have made the
        // copy that is under test here.
        TestEnvironment env;
        LegacyState::shared().reset();
        DatabaseHelper helper;
        // A source that does not exist gives an empty path, and the check below shows that no
        // partial file stays behind.
        QCOMPARE(helper.initialDatabase("/nonexistent/TOVDB.sqlite"), QString());
        QVERIFY(!helper.recoverDatabase()); // no working copy yet
        const QString path = SettingsStore::applicationSupportDirectory() + "/TOVDB.sqlite";
        QVERIFY(!QFile::exists(path));

        LogCapture log;
        QCOMPARE(helper.initialDatabase(), path);
        QVERIFY(log.contains("Succeed copying database file. " + path));
        // A file copied out of a Qt resource is read-only by default, so the permissions have to
        // be changed after the copy. The insert below proves it by writing.
        QVERIFY(QFileInfo(path).isWritable());
        DatabaseHelper::setDatabasePath(path);
        QCOMPARE(helper.insertDeviceByMACAddr("A1", "a", ""), 1);

        // The second call finds the file, returns the same path and leaves the stored row alone.
        QCOMPARE(helper.initialDatabase(), path);
        QVERIFY(log.contains("Database file exists. " + path));
        QCOMPARE(scalar("SELECT COUNT(*) FROM \"Devices\""), 1); // not replaced
        // LegacyEnvironment does this in its destructor; without one, the path to this test's file
        // would stay set for the next test.
        LegacyState::shared().reset();
    }

    void recoverDatabaseKeepsTheOldFileOnAFailedCopy()
    {
        LegacyEnvironment legacy;
        DatabaseHelper helper;
        // This row is the mark that tells the old file from a fresh one: it must outlast the
        // failed recovery and be gone after the good one.
        QVERIFY(helper.insertDeviceByMACAddr("A1", "a", "") > 0);

        LogCapture log;
        // A folder cannot be read as the resource.
        QVERIFY(!helper.recoverDatabase(legacy.env.documentsDirectory()));
        QVERIFY(log.anyContains("Error copying database file to Library/Application Support: "));
        QCOMPARE(scalar("SELECT COUNT(*) FROM \"Devices\""), 1);
        // The working copy must be the only file in its folder, so a half-made or set-aside copy
        // from the failed attempt would be noticed.
        const QStringList leftovers = QDir(QFileInfo(legacy.databaseFile).absolutePath()).entryList(QDir::Files);
        QCOMPARE(leftovers, QStringList{"TOVDB.sqlite"});

        // Without an argument the built-in database is the source. The count of 0 shows that
        // recovery discards the stored devices instead of merging them.
        QVERIFY(helper.recoverDatabase());
        QVERIFY(log.contains("Old database file deleted. " + legacy.databaseFile));
        QVERIFY(log.contains("Succeed copying database file. " + legacy.databaseFile));
        QCOMPARE(scalar("SELECT COUNT(*) FROM \"Devices\""), 0);
        QVERIFY(QFileInfo(legacy.databaseFile).isWritable());
    }

    void failuresAreReported()
    {
        LegacyEnvironment legacy;
        DatabaseHelper helper;
        RecordMap records;
        QMap<QString, QList<qint64>> groups;
        // Tries an unset path and one whose file does not exist. SQLite can create a missing file
        // on opening, so the folder is checked after the loop to see that this did not happen.
        for (const QString &path : {QString(), legacy.env.documentsDirectory() + "/missing.sqlite"}) {
            DatabaseHelper::setDatabasePath(path);
            // Inserts and number lookups report -1, the other calls false, so a failure can't be
            // taken for an id.
            QCOMPARE(helper.insertDeviceByMACAddr("A1", "a", ""), -1);
            QVERIFY(!helper.updateDeviceByID("a", "", 1));
            QVERIFY(!helper.getAllDevices(records));
            QVERIFY(!DatabaseHelper::getDevicesInGroupByDeviceID(groups, 1));
            QVERIFY(!helper.insertDevicesIntoGroup({1, 2}, 1));
            QVERIFY(!helper.deleteDevicesFromGroup(std::nullopt, 1));
            QCOMPARE(helper.insertCommand(5016, command(170)), -1);
            QCOMPARE(helper.insertSceneWithActions("s", "", {}, 0), -1);
            QCOMPARE(helper.addUserWithoutMasterUser("a@b", "secret", "A1", ""), -1);
            QVERIFY(!helper.updateDeviceListAfterAutoDetect({"A1"}));
            QCOMPARE(helper.getScheduleNumberByID(1), -1);
        }
        // Nothing was created on the way: neither the missing file nor another one.
        QCOMPARE(QDir(legacy.env.documentsDirectory()).entryList(QDir::Files), QStringList());
        // The failed reads must not have left entries in the caller's map either.
        QVERIFY(records.isEmpty());

        // A database without the tables: every statement fails.
        const QString empty = legacy.env.documentsDirectory() + "/empty.sqlite";
        { Sqlite::Database create(empty); }
        // This file opens without trouble but holds no table, so the failure comes from the
        // statement rather than from opening. The calls below must report that as well.
        DatabaseHelper::setDatabasePath(empty);
        QVERIFY(!helper.updateDeviceByID("a", "", 1));
        QVERIFY(!helper.deleteGroupByID(1));
        QVERIFY(!helper.insertActionsIntoScene({1}, 1));
        QVERIFY(!helper.getAllGroups(records));
    }

    void reconciliation()
    {
        LegacyEnvironment legacy;
        DatabaseHelper helper;
        const qint64 a = helper.insertDeviceByMACAddr("AAAAAAAAAAAA", "Kitchen", "north");
        const qint64 b = helper.insertDeviceByMACAddr("BBBBBBBBBBBB", "Hall", "");
        const qint64 group = helper.insertGroup("g", "", 0);
        // Links a and b to the group and a to the action, to see later whether the links outlive a
        // change of address.
        QVERIFY(helper.insertDevicesIntoGroup({a, b}, group));
        const qint64 action = helper.insertAction(0);
        QVERIFY(helper.insertDevicesIntoAction({a}, action));

        // An equal list changes nothing.
        QVERIFY(helper.updateDeviceListAfterAutoDetect({"BBBBBBBBBBBB", "AAAAAAAAAAAA"}));
        // The records stay in id order: a comes first although its address was second in the
        // detected list.
        QCOMPARE(DatabaseHelper::deviceRecordIDs(), (QStringList{QString::number(a), QString::number(b)}));
        QCOMPARE(scalar("SELECT COUNT(*) FROM \"Devices\""), 2);

        // Two new units, one vanished: the first takes over the vanished row.
        LogCapture log;
        // B is known, C and D are new and A is missing. C takes over row a with its name, remark
        // and links, and D gets a row of its own, which makes three rows.
        QVERIFY(helper.updateDeviceListAfterAutoDetect({"BBBBBBBBBBBB", "CCCCCCCCCCCC", "DDDDDDDDDDDD"}));
        QVERIFY(log.contains("Updating device MAC addr AAAAAAAAAAAA with CCCCCCCCCCCC"));
        QVERIFY(log.contains("Inserting new device DDDDDDDDDDDD"));
        // The log names the old address as deleted, yet row a itself lives on under the new
        // address, as the records below show.
        QVERIFY(log.contains("Deleting device AAAAAAAAAAAA"));
        const RecordMap &records = DatabaseHelper::deviceRecords();
        QCOMPARE(records.size(), 3);
        QCOMPARE(records.value(QString::number(a)),
                 (QVariantMap{{"mac", "CCCCCCCCCCCC"}, {"name", "Kitchen"}, {"remark", "north"}}));
        const QString d = DatabaseHelper::deviceRecordIDs().last();
        // A unit that takes over no row starts with the default name and an empty remark.
        QCOMPARE(records.value(d), (QVariantMap{{"mac", "DDDDDDDDDDDD"}, {"name", "新房间"}, {"remark", ""}}));
        RecordMap members;
        // Links refer to the row id and not to the address, so the group and the action now reach
        // unit C where they reached A.
        QVERIFY(helper.getDevicesInGroupByGroupID(members, group));
        QCOMPARE(members.keys(), (QStringList{QString::number(a), QString::number(b)}));
        QList<qint64> targets;
        QVERIFY(helper.getDevicesInActionByActionID(targets, action));
        QCOMPARE(targets, QList<qint64>{a});

        // An empty list deletes every device, last first, with its links.
        log.clear();
        QVERIFY(helper.updateDeviceListAfterAutoDetect({}));
        // The rows in id order are a (by now unit C), b and d, so deleting from the end gives D,
        // B, C.
        QCOMPARE(log.lines().filter("Deleting device"),
                 (QStringList{"Deleting device DDDDDDDDDDDD", "Deleting device BBBBBBBBBBBB",
                              "Deleting device CCCCCCCCCCCC"}));
        QVERIFY(DatabaseHelper::deviceRecords().isEmpty());
        QCOMPARE(scalar("SELECT COUNT(*) FROM \"DevicesInGroup\""), 0);
        QCOMPARE(scalar("SELECT COUNT(*) FROM \"DevicesInAction\""), 0);
    }

    void aNewProcessOverAPopulatedDatabaseAddsNoDuplicate()
    {
        LegacyEnvironment legacy;
        DatabaseHelper helper;
        QVERIFY(helper.updateDeviceListAfterAutoDetect({"AAAAAAAAAAAA", "BBBBBBBBBBBB"}));
        // Drops the device records held in memory along with the path, which is why the path is
        // set again below.
        LegacyState::shared().reset(); // the next run of the application
        DatabaseHelper::setDatabasePath(legacy.databaseFile);
        // The first two addresses must be recognised from the file. If the empty memory were taken
        // for an empty table, the two old rows plus three inserts would make five rows instead of
        // three.
        QVERIFY(helper.updateDeviceListAfterAutoDetect({"AAAAAAAAAAAA", "BBBBBBBBBBBB", "CCCCCCCCCCCC"}));
        QCOMPARE(scalar("SELECT COUNT(*) FROM \"Devices\""), 3);
        QCOMPARE(scalar("SELECT COUNT(DISTINCT mac) FROM \"Devices\""), 3);
    }

    void idsAreNeverReusedAndOrderAsNumbers()
    {
        LegacyEnvironment legacy;
        DatabaseHelper helper;
        // On a fresh database the ids run from 1 to 11. Each address is the number padded to
        // twelve digits, for example 000000000007, which keeps them all different.
        for (int i = 1; i <= 11; ++i)
            QCOMPARE(helper.insertDeviceByMACAddr(QStringLiteral("%1").arg(i, 12, 10, QChar('0')), "", ""), i);
        // Leaves the ids 2, 10 and 11, a set whose order differs between text and numbers.
        for (int i : {1, 3, 4, 5, 6, 7, 8, 9})
            QVERIFY(helper.deleteDeviceByMACAddr(macOf(i)));
        QVERIFY(helper.updateDeviceListAfterAutoDetect({macOf(2), macOf(10), macOf(11)}));
        // Sorted as text, "10" and "11" would come before "2".
        QCOMPARE(DatabaseHelper::deviceRecordIDs(), (QStringList{"2", "10", "11"}));
        // Deletes the highest id on purpose: a plain SQLite rowid would hand out 11 again, and a
        // link kept elsewhere could then point to the wrong device. The next insert has to give
        // 12.
        QVERIFY(helper.deleteDeviceByMACAddr(macOf(11)));
        QCOMPARE(helper.insertDeviceByMACAddr("X", "", ""), 12);
        const qint64 group = helper.insertGroup("g", "", 0);
        QVERIFY(helper.deleteGroupByID(group));
        QCOMPARE(helper.insertGroup("h", "", 0), group + 1);
    }

    void groupsAndTheirLinks()
    {
        LegacyEnvironment legacy;
        DatabaseHelper helper;
        const qint64 a = helper.insertDeviceByMACAddr("AAAAAAAAAAAA", "", "");
        const qint64 b = helper.insertDeviceByMACAddr("BBBBBBBBBBBB", "", "");
        // The 7 is not the group number. That number stays unset until the UPDATE below writes it.
        const qint64 group = helper.insertGroup("g", "r", 7);
        QVERIFY(helper.insertDevicesIntoGroup({a, b}, group));

        // A group without a number reads as absent, never as group 0 ("all rooms").
        QStringList numbers{"stale"};
        // The call replaces the caller's list instead of adding to it, so the "stale" entry must
        // be gone.
        QVERIFY(helper.getGroupNumberByGroupID(numbers, {group}));
        QCOMPARE(numbers, QStringList{"-1"});
        QMap<QString, QList<qint64>> groupsOfDevice;
        QVERIFY(DatabaseHelper::getDevicesInGroupByDeviceID(groupsOfDevice, a));
        // The map is keyed by the device's address, although the question was asked with its id.
        QCOMPARE(groupsOfDevice.value("AAAAAAAAAAAA"), QList<qint64>{-1});
        QVERIFY(execute(QStringLiteral("UPDATE \"Groups\" SET group_number = 3 WHERE id = %1").arg(group)));
        QVERIFY(helper.getGroupNumberByGroupID(numbers, {group}));
        QCOMPARE(numbers, QStringList{"3"});

        QVERIFY(helper.deleteDevicesFromGroup(QList<qint64>{a}, group));
        groupsOfDevice.clear();
        // A device in no group makes the call return false, the same result as a failed read, and
        // adds no entry.
        QVERIFY(!DatabaseHelper::getDevicesInGroupByDeviceID(groupsOfDevice, a));
        QVERIFY(groupsOfDevice.isEmpty());
        QVERIFY(helper.insertDevicesIntoGroup({a}, group));
        // Without a list of devices, every member of the group is removed.
        QVERIFY(helper.deleteDevicesFromGroup(std::nullopt, group));
        QCOMPARE(scalar("SELECT COUNT(*) FROM \"DevicesInGroup\""), 0);

        // Deleting a group takes its member and action links along.
        QVERIFY(helper.insertDevicesIntoGroup({a, b}, group));
        const qint64 action = helper.insertAction(1);
        QVERIFY(helper.insertGroupsIntoAction({group}, action));
        QVERIFY(helper.deleteGroupByID(group));
        QCOMPARE(scalar("SELECT COUNT(*) FROM \"DevicesInGroup\""), 0);
        QCOMPARE(scalar("SELECT COUNT(*) FROM \"GroupsInAction\""), 0);
        RecordMap groups;
        QVERIFY(helper.getAllGroups(groups));
        QVERIFY(groups.isEmpty());
    }

    void identicalCommandsShareARow()
    {
        LegacyEnvironment legacy;
        DatabaseHelper helper;
        // The value 0.1 has no exact binary form, so the second insert finds the row only if the
        // number is stored and compared without rounding or a detour through text.
        const qint64 first = helper.insertCommand(5018, command(-1, 0.1));
        QVERIFY(first > 0);
        QCOMPARE(helper.insertCommand(5018, command(-1, 0.1)), first);
        QVERIFY(helper.insertCommand(5018, command(-1, 0.2)) != first);
        QVERIFY(helper.insertCommand(5017, command(-1, 0.1)) != first);
        // Five inserts leave three rows: 5018 with 0.1, 5018 with 0.2 and 5017 with 0.1. The
        // parameter id is part of what makes two commands equal.
        QCOMPARE(scalar("SELECT COUNT(*) FROM \"Commands\""), 3);
    }

    void scenesWithActions()
    {
        LegacyEnvironment legacy;
        DatabaseHelper helper;
        // An action holds a flag telling whether its targets are groups, the target ids, and its
        // commands keyed by parameter id. Only warm addresses a group.
        const Action cool{false, {1, 2}, {{"5016", command(170)}, {"5017", command(1)}}};
        const Action warm{true, {4}, {{"5018", command(-1, 26.5)}}};
        const Action off{false, {3}, {{"5016", command(85)}}};
        const qint64 scene = helper.insertSceneWithActions("Evening", "r", {cool, warm, off}, 9);
        QVERIFY(scene > 0);
        RecordMap scenes;
        QVERIFY(helper.getAllScenes(scenes));
        QCOMPARE(scenes.value(QString::number(scene)),
                 (QVariantMap{{"id", scene}, {"type", 0}, {"user_id", 9}, {"name", "Evening"}, {"remark", "r"}}));

        ActionMap actions;
        QVERIFY(helper.getActionsInSceneBySceneID(actions, scene));
        QCOMPARE(actions.size(), 3);
        QList<qint64> ids;
        QVERIFY(helper.getActionIDsInScene(ids, scene));
        // The action map is keyed by id as text and says nothing about the order in the scene. The
        // id list does, so ids.at(1) is the second action given, warm.
        const Action readWarm = actions.value(QString::number(ids.at(1)));
        QVERIFY(readWarm.addressesGroups);
        QCOMPARE(readWarm.targets, QList<qint64>{4});
        QCOMPARE(readWarm.commands.value("5018"), command(-1, 26.5));
        QCOMPARE(actions.value(QString::number(ids.at(0))).commands.keys(), (QStringList{"5016", "5017"}));

        // Fewer actions: the surplus one goes with its link to the scene.
        QVERIFY(helper.updateSceneWithActions("Night", "", 9, {off, cool}, scene));
        QList<qint64> afterShrink;
        QVERIFY(helper.getActionIDsInScene(afterShrink, scene));
        QCOMPARE(afterShrink, ids.mid(0, 2));
        QCOMPARE(scalar("SELECT COUNT(*) FROM \"Actions\""), 2);
        actions.clear();
        QVERIFY(helper.getActionsInSceneBySceneID(actions, scene));
        QCOMPARE(actions.value(QString::number(ids.at(0))).commands.keys(), QStringList{"5016"});
        QCOMPARE(actions.value(QString::number(ids.at(0))).targets, QList<qint64>{3});

        // More actions: the new ones are inserted and linked.
        QVERIFY(helper.updateSceneWithActions("Night", "", 9, {off, cool, warm, off}, scene));
        QList<qint64> afterGrow;
        QVERIFY(helper.getActionIDsInScene(afterGrow, scene));
        QCOMPARE(afterGrow.size(), 4);
        actions.clear();
        QVERIFY(helper.getActionsInSceneBySceneID(actions, scene));
        QCOMPARE(actions.size(), 4);
        QVERIFY(actions.value(QString::number(afterGrow.at(2))).addressesGroups);

        // Deleting the scene deletes its actions, their links and its picture row.
        QVERIFY(helper.deleteSceneByID(scene));
        // The Commands table is not in this list, since its rows are shared between actions and do
        // not belong to one scene.
        for (const char *table : {"Scenes", "SceneDetails", "Actions", "ActionsInScene", "DevicesInAction",
                                  "GroupsInAction", "CommandsInAction"})
            QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(table)), 0);
    }

    void aFailingActionFailsTheInsert()
    {
        LegacyEnvironment legacy;
        DatabaseHelper helper;
        // From here on, any action that contains command 5999 fails while it is being stored.
        refuseCommandsWithMask(5999);
        const Action good{false, {1}, {{"5016", command(170)}}};
        const Action bad{false, {1}, {{"5999", command(1)}}};
        QCOMPARE(helper.insertActionsWithCommands(bad), -1);
        // The good action comes first, so the scene and one action have been worked on before the
        // failure. No scene row may remain after it.
        QCOMPARE(helper.insertSceneWithActions("s", "", {good, bad}, 0), -1);
        QCOMPARE(scalar("SELECT COUNT(*) FROM \"Scenes\""), 0);
        // The scene id -1 means that the schedule runs actions of its own. The same rule holds:
        // one failing action leaves no schedule behind.
        QCOMPARE(helper.insertSchedule("t", "", {good, bad}, -1, QDateTime::currentDateTimeUtc(), 1, {}, 0), -1);
        QCOMPARE(scalar("SELECT COUNT(*) FROM \"ScheduleDetails\""), 0);
        const qint64 scene = helper.insertSceneWithActions("s", "", {good}, 0);
        QVERIFY(scene > 0);
        // An update that can't store its action has to report it too, even though the scene itself
        // exists.
        QVERIFY(!helper.updateSceneWithActions("s", "", 0, {bad}, scene));
    }

    void deleteActionsFromSceneWithoutAList()
    {
        LegacyEnvironment legacy;
        DatabaseHelper helper;
        const Action a{false, {1}, {}};
        // Three equal actions still get a link each; unlike commands, actions are not merged.
        const qint64 scene = helper.insertSceneWithActions("s", "", {a, a, a}, 0);
        QList<qint64> ids;
        QVERIFY(helper.getActionIDsInScene(ids, scene));
        QVERIFY(helper.deleteActionsFromScene(QList<qint64>{ids.at(0)}, scene));
        QCOMPARE(scalar("SELECT COUNT(*) FROM \"ActionsInScene\""), 2);
        // No list means all actions of the scene, here the two that are left. An empty optional is
        // thus not the same as "delete nothing".
        QVERIFY(helper.deleteActionsFromScene(std::nullopt, scene));
        QCOMPARE(scalar("SELECT COUNT(*) FROM \"ActionsInScene\""), 0);
    }

    void sceneInfoPicture()
    {
        LegacyEnvironment legacy;
        DatabaseHelper helper;
        const qint64 scene = helper.insertScene("s", "", 0);
        QVariantMap info;
        QVERIFY(helper.getSceneInfoByID(info, scene));
        // A scene without a picture is no error: the call succeeds and the icon is a null image.
        QVERIFY(info.value("icon").value<QImage>().isNull());
        // The sides differ, so a picture that came back with width and height swapped would not
        // compare equal.
        QImage picture(4, 3, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        QVERIFY(helper.updateSceneInfo(picture, scene));
        QVERIFY(helper.getSceneInfoByID(info, scene));
        // The stored picture may be read back in another pixel format, so it is converted before
        // the pixels are compared.
        QCOMPARE(info.value("icon").value<QImage>().convertToFormat(QImage::Format_ARGB32), picture);
    }

    void schedules()
    {
        LegacyEnvironment legacy;
        DatabaseHelper helper;
        // The time is given in UTC, so the comparison after reading it back doesn't depend on the
        // time zone of the machine.
        const QDateTime at = QDateTime(QDate(2014, 5, 1), QTime(7, 30), Qt::UTC);
        const QDateTime later = at.addDays(3), earlier = at.addDays(1);

        // With no actions and scene 3, the schedule runs a scene and its action id reads -1. The
        // two exception dates are passed latest first on purpose.
        const qint64 byScene = helper.insertSchedule("wake", "r", {}, 3, at, 0x41, {later, earlier}, 5);
        QVERIFY(byScene > 0);
        QVariantMap info;
        QVERIFY(helper.getScheduleInfoByID(info, byScene));
        QCOMPARE(info.value("actionID").toLongLong(), -1);
        QCOMPARE(info.value("sceneID").toLongLong(), 3);
        QCOMPARE(info.value("executeTime").toDateTime(), at);
        QCOMPARE(info.value("repeatWeekdays").toInt(), 0x41);
        // The exceptions come back in date order, not in the order in which they were given.
        QCOMPARE(info.value("exceptDates").toList(), (QVariantList{earlier, later}));
        RecordMap schedules;
        QVERIFY(helper.getAllSchedules(schedules));
        QCOMPARE(schedules.value(QString::number(byScene)),
                 (QVariantMap{{"user_id", 5}, {"name", "wake"}, {"remark", "r"}, {"isEnabled", true}}));

        // Not confirmed yet: no number, which is not record number 0.
        QCOMPARE(helper.getScheduleNumberByID(byScene), -1);
        // Zero is a valid number and must be told apart from "none yet", which reads -1, as does a
        // schedule that does not exist.
        QVERIFY(helper.updateScheduleNumberByID(byScene, 0));
        QCOMPARE(helper.getScheduleNumberByID(byScene), 0);
        QCOMPARE(helper.getScheduleNumberByID(999), -1);

        const Action first{false, {1}, {{"5016", command(170)}}};
        const Action last{false, {2}, {{"5016", command(85)}}};
        // A schedule refers to one action only. Of the two given, the last one stays, which is why
        // target 2 is read back below.
        const qint64 byActions = helper.insertSchedule("sleep", "", {first, last}, -1, at, 1, {}, 5);
        info.clear();
        QVERIFY(helper.getScheduleInfoByID(info, byActions));
        QCOMPARE(info.value("sceneID").toLongLong(), -1);
        ActionMap actions;
        QVERIFY(helper.getActionsInScheduleByScheduleID(actions, byActions));
        QCOMPARE(actions.keys(), QStringList{info.value("actionID").toString()});
        QCOMPARE(actions.first().targets, QList<qint64>{2});

        // Switching to a scene removes the action it ran; exceptions are replaced.
        QVERIFY(helper.updateSchedule("sleep", "", {}, 4, later, 2, {at}, 5, byActions));
        info.clear();
        QVERIFY(helper.getScheduleInfoByID(info, byActions));
        QCOMPARE(info.value("actionID").toLongLong(), -1);
        QCOMPARE(info.value("sceneID").toLongLong(), 4);
        QCOMPARE(info.value("exceptDates").toList(), QVariantList{at});
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM \"Actions\" WHERE id = %1")
                            .arg(actions.firstKey())),
                 0);

        QVERIFY(helper.updateScheduleStateByID(false, byScene));
        QVERIFY(helper.deleteScheduleByID(byActions));
        QCOMPARE(scalar("SELECT COUNT(*) FROM \"ScheduleDetails\""), 1);
        // The two left belong to the first schedule; the exception of the deleted one went with
        // it.
        QCOMPARE(scalar("SELECT COUNT(*) FROM \"ScheduleRepeatException\""), 2);
        schedules.clear();
        QVERIFY(helper.getAllSchedules(schedules));
        QCOMPARE(schedules.keys(), QStringList{QString::number(byScene)});
        QCOMPARE(schedules.first().value("isEnabled"), QVariant(false));
    }

    void usersKeepTheirPasswordInTheCredentialStore()
    {
        LegacyEnvironment legacy;
        DatabaseHelper helper;
        LogCapture log;
        const qint64 id = helper.addUserWithoutMasterUser("a@b.c", "pa55word", "AAAAAAAAAAAA", "r");
        QVERIFY(id > 0);
        // The password is looked up by service and account name, while the database row keeps an
        // empty one. A master_user_id of -1 marks a user without a master.
        QCOMPARE(legacy.env.credentials.read(DatabaseHelper::kPasswordService, "a@b.c"), QString("pa55word"));
        QCOMPARE(scalar("SELECT COUNT(*) FROM \"Users\" WHERE password = '' AND master_user_id = -1"), 1);
        // The first check proves that the insert was logged at all; without it, finding no
        // password in the log would prove nothing.
        QVERIFY(log.anyContains("INSERT INTO \"Users\""));
        QVERIFY(!log.anyContains("pa55word"));

        // An address already in use gives -2, and a known account with a free address gives -3.
        // Where both are taken the answer is -2, so the address is the one that counts first.
        QCOMPARE(helper.addUserWithoutMasterUser("new@b.c", "x", "AAAAAAAAAAAA", ""), -2);
        QCOMPARE(helper.addUserWithoutMasterUser("a@b.c", "x", "AAAAAAAAAAAA", ""), -2);
        QCOMPARE(helper.addUserWithoutMasterUser("a@b.c", "x", "BBBBBBBBBBBB", ""), -3);
        // The refused attempts came with the password "x", so the stored one must not have been
        // overwritten before the refusal.
        QCOMPARE(legacy.env.credentials.read(DatabaseHelper::kPasswordService, "a@b.c"), QString("pa55word"));
        QCOMPARE(helper.addUserWithMasterUser("c@b.c", id, "x", ""), -1);

        QString mac;
        // Here 0 means found and -1 an unknown account, unlike the inserts, where success is a
        // positive id.
        QCOMPARE(helper.getMacByUser(mac, "a@b.c"), 0);
        QCOMPARE(mac, QString("AAAAAAAAAAAA"));
        QCOMPARE(helper.getMacByUser(mac, "nobody@b.c"), -1);
    }
};

// Sets up a QCoreApplication only. That is enough, because QImage works without a GUI application
// and no widget is used.
QTEST_GUILESS_MAIN(DatabaseHelperTest)
#include "tst_databasehelper.moc"
