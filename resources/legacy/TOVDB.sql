-- The initial device database of the earlier controller link, turned into
-- TOVDB.sqlite at build time. It ships without rows.
-- Row ids are AUTOINCREMENT so that a deleted device, group, scene, action,
-- command, schedule or user never lends its id (and with it stale link rows)
-- to a new one. SceneDetails and ScheduleDetails repeat their owner's id.
-- No foreign keys and no UNIQUE constraints: the accessor deletes link rows
-- itself, and duplicate link rows are allowed.

CREATE TABLE "Devices" (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    mac TEXT,
    name TEXT,
    remark TEXT
);
CREATE INDEX "DevicesByMac" ON "Devices" (mac);

CREATE TABLE "Groups" (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    user_id INTEGER,
    name TEXT,
    remark TEXT,
    group_number INTEGER          -- NULL until the controller gave one
);

CREATE TABLE "DevicesInGroup" (group_id INTEGER, device_id INTEGER);
CREATE INDEX "DevicesInGroupByGroup" ON "DevicesInGroup" (group_id);
CREATE INDEX "DevicesInGroupByDevice" ON "DevicesInGroup" (device_id);

CREATE TABLE "Scenes" (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    type INTEGER,
    user_id INTEGER,
    name TEXT,
    remark TEXT
);

CREATE TABLE "SceneDetails" (
    id INTEGER,                   -- the scene's id
    icon BLOB                     -- PNG picture, or NULL
);
CREATE INDEX "SceneDetailsByScene" ON "SceneDetails" (id);

CREATE TABLE "Actions" (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    type INTEGER                  -- 0 addresses devices, 1 groups
);

CREATE TABLE "ActionsInScene" (scene_id INTEGER, action_id INTEGER);
CREATE INDEX "ActionsInSceneByScene" ON "ActionsInScene" (scene_id);

CREATE TABLE "DevicesInAction" (action_id INTEGER, device_id INTEGER);
CREATE INDEX "DevicesInActionByAction" ON "DevicesInAction" (action_id);
CREATE INDEX "DevicesInActionByDevice" ON "DevicesInAction" (device_id);

CREATE TABLE "GroupsInAction" (action_id INTEGER, group_id INTEGER);
CREATE INDEX "GroupsInActionByAction" ON "GroupsInAction" (action_id);

CREATE TABLE "Commands" (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    mask INTEGER,                 -- the parameter id
    type INTEGER,
    bool_value INTEGER,
    int_value INTEGER,
    float_value REAL
);
CREATE INDEX "CommandsByValue" ON "Commands" (mask, type, bool_value, int_value, float_value);

CREATE TABLE "CommandsInAction" (action_id INTEGER, command_id INTEGER);
CREATE INDEX "CommandsInActionByAction" ON "CommandsInAction" (action_id);

CREATE TABLE "Schedules" (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    user_id INTEGER,
    name TEXT,
    remark TEXT,
    isEnabled INTEGER,
    schedule_number INTEGER       -- NULL until the controller confirmed the schedule
);

CREATE TABLE "ScheduleDetails" (
    id INTEGER,                   -- the schedule's id
    action_id INTEGER,            -- -1 when the schedule runs a scene
    scene_id INTEGER,             -- -1 when it runs an action
    time REAL,                    -- seconds since 1970 (UTC)
    repeat_day INTEGER
);
CREATE INDEX "ScheduleDetailsBySchedule" ON "ScheduleDetails" (id);

CREATE TABLE "ScheduleRepeatException" (
    schedule_id INTEGER,
    repeat_except REAL            -- a date, seconds since 1970 (UTC)
);
CREATE INDEX "ScheduleRepeatExceptionBySchedule" ON "ScheduleRepeatException" (schedule_id);

CREATE TABLE "Users" (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    master_user_id INTEGER,       -- -1 without a master user
    email TEXT,
    remark TEXT,
    password TEXT,                -- always empty: passwords live in the credential store
    mac TEXT
);
CREATE INDEX "UsersByMac" ON "Users" (mac);
CREATE INDEX "UsersByEmail" ON "Users" (email);
