// The group editor and its member chooser against the recording engine and
// the fake web service on 127.0.0.1: the form checks, the group number, the
// save step by step (web record, 3.0 s, local save, member frames, first
// answer), its failures, a retry after a time-out, and the chooser's rows.
#include "groups/GroupAddRoomViewController.h"
#include "groups/GroupEditViewController.h"
#include "groups/GroupFixtures.h"
#include "peers/FakeWebService.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/SettingsStore.h"
#include "shell/RoomImageViewController.h"
#include "services/GroupList.h"
#include "services/PictureFiles.h"
#include "services/Settings.h"
#include "services/SettingsKeys.h"
#include "shell/CustomActionSheet.h"
#include "ui/Appearance.h"
#include "ui/ImageButton.h"
#include "ui/ImageView.h"
#include "peers/PeerFrames.h"
#include "ui/Images.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {

using Fields = QList<std::pair<QString, QString>>;

// An engine whose controller answers inside the send, as a synchronous peer would.
struct AnsweringEngine : RecordingLinkEngine
{
    // The call is recorded before the answer is delivered, because an acceptance belongs to a
    // write that is already waiting for it. The editor thus sees the answer before it has the
    // reply object of that write in its hands.
    LinkReplyPtr send51CommandFrame(const KivoDevice &room, int offset, const QByteArray &data) override
    {
        LinkReplyPtr reply = RecordingLinkEngine::send51CommandFrame(room, offset, data);
        deliver(PeerFrames::accepted(0x51, room.MAC));
        return reply;
    }
};

// The group tab with the editor's screens, the web service and a picture
// picker; groups 1 and 2 exist (rooms 1 and 2), rooms 3 and 4 are in none.
struct Editing : GroupTab
{
    // With the relay up a save goes through the web service first and reaches the rooms 3.0 s
    // after the record's answer. With it down there is no web step and the frames leave within the
    // tap on save, so those tests need neither a wait nor the clock.
    explicit Editing(bool relayUp = true)
    {
        GroupEditViewController::registerScreens(ui::Storyboard::main(), engine);
        web.configureClient();
        engine.serverConnected = relayUp;
        Settings::saveSessionID(QStringLiteral("S-1"));
        // The index is one less than the room number: rooms[2] is room 3. The helpers below take
        // the index, while the group slots hold group numbers.
        rooms = {groupRoom(1, {1}), groupRoom(2, {2}), groupRoom(3), groupRoom(4)};
        show(rooms);
    }

    // The editor of a new group, or of the group of this number.
    GroupEditViewController *open(int number = 0)
    {
        // A new group takes the tab's own way in; an existing one gets its editor pushed directly.
        // The result is null when the editor has already left the screen, as for a group that does
        // not exist.
        if (number == 0) {
            tab->addGroup();
        } else {
            auto *editor = new GroupEditViewController(engine);
            editor->setGroupNumber(number);
            nav->push(editor, false);
        }
        return editor();
    }
    // Null whenever another screen is on top, so a test can also use it to ask whether the editor
    // is still open.
    GroupEditViewController *editor() const { return qobject_cast<GroupEditViewController *>(nav->topViewController()); }
    // setText emits textChanged but not textEdited, so the editor must not depend on the latter to
    // see the name.
    void type(const QString &name) const { editor()->view()->findChild<QLineEdit *>("tf_groupName")->setText(name); }
    // Hands over the members by notification, without opening the chooser. An empty list is a
    // valid message and clears them.
    void choose(const QList<KivoDevicePtr> &members) const
    {
        post(Notification::kAddNewGroup, {{Notification::kRoom, QVariant::fromValue(members)}});
    }
    void save() const { tap(qobject_cast<ui::ImageButton *>(editor()->navigationItem().rightView())); }
    void post(const QString &name, const QVariantMap &info = {}) const
    {
        NotificationCenter::defaultCenter().post(name, info);
    }
    // Until the record's answer has come: the local save is due 3.0 s later.
    bool recordAnswered(const QString &method) const
    {
        // Get_GroupList is sent only after the record was accepted, so its arrival proves that the
        // earlier request was answered. After a refused record it never comes and the wait ends in
        // false. The requests are real traffic, while the 3.0 s run on the test clock and pass
        // only when a test advances it.
        return waitUntil([&] { return !web.requestsFor("Get_GroupList").isEmpty(); }) &&
               !web.requestsFor(method).isEmpty();
    }
    QStringList methods() const
    {
        QStringList called;
        for (const auto &request : web.requests())
            called << FakeWebService::methodOf(request);
        return called;
    }
    // The text the recording engine keeps for one write. A slot's offset is its number plus 5, so
    // frame(2, 6, 3) puts group 3 into slot 1 of room 3; a value of 0 frees the slot. The room is
    // an index into rooms.
    QString frame(int room, int offset, int value) const
    {
        return QStringLiteral("send51CommandFrame %1 %2 %3").arg(rooms[room]->MAC).arg(offset).arg(QString::asprintf("%02X", value));
    }
    // The room's controller accepts the oldest write it owes an answer.
    void accept(int room) { deliver(PeerFrames::accepted(0x51, rooms[room]->MAC)); }

    FakeWebService web;
    FakeImagePicker picker;
    QList<KivoDevicePtr> rooms;
};

// The slots count from 1, the list from 0, and 0 stands for a free slot: {9, 0, 1, 0, 0} is group
// 9 in slot 1 and group 1 in slot 3.
QList<int> slotsOf(const KivoDevice &room)
{
    QList<int> held;
    for (int slot = 1; slot <= 5; ++slot)
        held << room.groupSlot(slot);
    return held;
}

} // namespace

// Each test builds its own Editing, or a bare environment, and drives the editor through its
// buttons and notifications. Results are read from the recorded engine calls, the web requests,
// the overlay and the rooms' slots. Time moves only by env.clock, so a limit can be tested one
// millisecond before and exactly at its end.
class TestGroupEdit : public QObject
{
    Q_OBJECT

private slots:
    void formChecks_data()
    {
        QTest::addColumn<int>("group"); // 0: a new group
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("members");
        QTest::addColumn<QString>("text"); // empty: the save goes ahead
        QTest::addColumn<int>("shownMs");
        QTest::newRow("empty") << 0 << "" << true << "请输入组名" << 1000;
        QTest::newRow("1 character") << 0 << "客" << true << "分组名请输入2～10个字符" << 1000;
        QTest::newRow("11 characters") << 0 << "一二三四五六七八九十一" << true << "分组名请输入2～10个字符" << 1000;
        QTest::newRow("no member") << 0 << "客厅组" << false << "请选择房间" << 1000;
        QTest::newRow("another group's name") << 0 << "分组2" << true << "分组名称已存在" << 2000;
        // A group's own name must not count as taken, or a group could not be saved without
        // renaming it; the last row is the counterpart to this one.
        QTest::newRow("the other group's name, edited") << 1 << "分组2" << true << "分组名称已存在" << 2000;
        QTest::newRow("10 characters") << 0 << "一二三四五六七八九十" << true << "" << 0;
        QTest::newRow("its own name") << 1 << "分组1" << true << "" << 0;
    }
    void formChecks()
    {
        QFETCH(int, group);
        QFETCH(QString, name);
        QFETCH(bool, members);
        QFETCH(QString, text);
        QFETCH(int, shownMs);
        Editing t(false);
        t.open(group);
        t.type(name);
        // A new group gets room 3, which is in no group. Group 1 gets room 1, its member already,
        // so in the row with its own name nothing changes at all.
        t.choose(members ? QList<KivoDevicePtr>{t.rooms[group == 0 ? 2 : 0]} : QList<KivoDevicePtr>{});
        t.save();
        if (text.isEmpty()) {
            QVERIFY(t.overlay()->kind() != ui::StatusOverlay::Kind::Error);
            return;
        }
        QCOMPARE(t.overlay()->kind(), ui::StatusOverlay::Kind::Error);
        QCOMPARE(t.overlay()->text(), text);
        // A form that fails a check must not have sent anything to a room.
        QVERIFY(t.engine.calls.isEmpty());
        // The message stays for exactly its time: 1000 ms for a faulty entry, 2000 ms for a name
        // that exists.
        t.env.clock.advance(shownMs - 1);
        QVERIFY(t.overlay()->isShown());
        t.env.clock.advance(1);
        QVERIFY(!t.overlay()->isShown());
    }

    void newGroupNumbers_data()
    {
        QTest::addColumn<QList<int>>("used");
        QTest::addColumn<int>("number");
        QList<int> all;
        for (int n = 1; n <= 254; ++n)
            all << n;
        QTest::newRow("a gap") << QList<int>{1, 2, 4} << 3;
        QTest::newRow("none") << QList<int>{} << 1;
        // The used numbers are 1 to 253 and 255, so 254 is the last one to give out. When 1 to 254
        // are all in use the result is 0, even though 255 is free.
        QTest::newRow("255 is never taken") << all.mid(0, 253) + QList<int>{255} << 254;
        QTest::newRow("every number in use") << all << 0;
    }
    void newGroupNumbers()
    {
        QFETCH(QList<int>, used);
        QFETCH(int, number);
        TestEnvironment env;
        for (int n : used) {
            auto group = std::make_shared<KivoGroup>();
            group->groupID = n;
            SharedState::shared().groupList << group;
        }
        // The number comes from groupList alone, so no screen is needed here.
        QCOMPARE(GroupEditViewController::freeGroupNumber(), number);
    }

    // With every number in use a new group is refused before anything changes.
    void noFreeNumberRefusesANewGroup()
    {
        Editing t(false);
        t.open();
        // Groups 1 and 2 come from the rooms, and these fill the rest up to 254. They are added
        // after the editor has opened, so the refusal must rest on the state at the time of the
        // save.
        for (int n = 3; n <= 254; ++n) {
            auto group = std::make_shared<KivoGroup>();
            group->groupID = n;
            SharedState::shared().groupList << group;
        }
        t.type(QStringLiteral("客厅组"));
        t.choose({t.rooms[2]});
        t.save();
        QCOMPARE(t.overlay()->text(), QStringLiteral("分组数量已达上限"));
        QVERIFY(t.engine.calls.isEmpty());
        QCOMPARE(slotsOf(*t.rooms[2]), (QList<int>{0, 0, 0, 0, 0}));
        // Group names are stored under the group number. An entry under "0" would mean that the
        // "no number" result had been used as a number.
        QVERIFY(!Settings::getObjectForKey(QStringLiteral("0")).isValid());
        QCOMPARE(t.editor()->curGroupID(), 0);
    }

    // The whole save of a new group with a built-in picture, relay up.
    void newGroupWithAPicture()
    {
        Editing t;
        t.open();
        QCOMPARE(t.editor()->title(), QStringLiteral("添加分组"));
        QCOMPARE(SettingsStore::settings().value(SettingsKeys::AddGroup).toBool(), true);
        t.post(Notification::kChangeGroupImage, {{Notification::kImageName, "room_icon_yule"},
                                                  {Notification::kDetailName, "room_detail_icon_yl"}});
        QVERIFY(t.editor()->imageChanged());
        t.type(QStringLiteral("客厅组"));
        // Room 3 has no group and takes slot 1, offset 6. Room 2 holds group 2 in slot 1 and takes
        // slot 2, offset 7.
        t.choose({t.rooms[2], t.rooms[1]});
        t.save();
        QCOMPARE(t.overlay()->kind(), ui::StatusOverlay::Kind::Busy);
        QCOMPARE(t.overlay()->mask(), ui::StatusOverlay::Mask::Clear);
        QVERIFY(t.recordAnswered("Add_Group"));
        // The picture goes first because the record carries the address the upload returned.
        QCOMPARE(t.methods(), (QStringList{"UploadPhoto", "Add_Group", "Get_GroupList"}));
        const auto upload = t.web.requestsFor("UploadPhoto").first();
        QCOMPARE(upload.fieldNames(), (QStringList{"filename", "imgdata"}));
        QVERIFY(!QImage::fromData(QByteArray::fromBase64(upload.field("imgdata").toLatin1()), "JPG").isNull());
        const auto record = t.web.requestsFor("Add_Group").first();
        QCOMPARE(record.fieldNames(), (QStringList{"session_id", "group_name", "pic_url", "device_id"}));
        QCOMPARE(record.field("session_id"), QStringLiteral("S-1"));
        QCOMPARE(record.field("group_name"), QStringLiteral("客厅组"));
        QVERIFY(record.field("pic_url").startsWith(t.web.baseUrl() + "/pictures/"));
        // The service's device_id carries the group number: 3, the lowest one free beside 1 and 2.
        QCOMPARE(record.field("device_id"), QStringLiteral("3"));

        // Up to the last millisecond nothing local may have changed: no frame, no picture file and
        // no name.
        t.env.clock.advance(GroupEditViewController::kLocalSaveDelayMs - 1);
        QVERIFY(t.engine.calls.isEmpty());
        QVERIFY(!QFile::exists(PictureFiles::getImageUrl(30003)));
        QVERIFY(!Settings::getObjectForKey(QStringLiteral("3")).isValid());
        t.env.clock.advance(1);
        QCOMPARE(t.engine.calls, (QStringList{t.frame(2, 6, 3), t.frame(1, 7, 3)}));
        // The group's two picture files are numbered 30000 and 40000 plus the group number.
        QVERIFY(QFile::exists(PictureFiles::getImageUrl(30003)));
        QVERIFY(QFile::exists(PictureFiles::getImageUrl(40003)));
        QCOMPARE(Settings::getObjectForKey(QStringLiteral("3")).toString(), QStringLiteral("客厅组"));
        QCOMPARE(t.overlay()->kind(), ui::StatusOverlay::Kind::Busy);

        // Set by hand, so that the false read after the save can only come from the save.
        SettingsStore::settings().setValue(SettingsKeys::FromGroup, true);
        QCOMPARE(slotsOf(*t.rooms[2]), (QList<int>{0, 0, 0, 0, 0})); // held once the controller says so
        // One of the two frames is answered, and that is enough for "OK" and the way back to the
        // tab.
        t.accept(2);
        QCOMPARE(t.overlay()->text(), QStringLiteral("OK"));
        QCOMPARE(t.nav->topViewController(), t.tab);
        QCOMPARE(SettingsStore::settings().value(SettingsKeys::FromGroup).toBool(), false);
        // The second answer comes after the editor has closed and must still reach the room,
        // otherwise room 2 would be missing from the group below.
        t.accept(1);
        t.tab->refreshGroupList(); // as the rooms' reports have the tab do
        QVERIFY(t.tileOf(3));
        QCOMPARE(SharedState::shared().groupNumbered(3)->name, QStringLiteral("客厅组"));
        // The members stand in the order of the room list, room 2 before room 3, although they
        // were chosen the other way round.
        QCOMPARE(SharedState::shared().groupNumbered(3)->deviceArray, (QList<KivoDevicePtr>{t.rooms[1], t.rooms[2]}));
    }

    // Every failure of the web service ends the save: no file, name or frame.
    void webFailures_data()
    {
        QTest::addColumn<bool>("picture");
        QTest::addColumn<QString>("method");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("text");
        QTest::newRow("upload refused") << true << "UploadPhoto" << 200 << QByteArray(R"({"code":1})") << "图片上传失败";
        QTest::newRow("upload not JSON") << true << "UploadPhoto" << 200 << QByteArray("<html/>") << "图片上传失败";
        QTest::newRow("upload failed") << true << "UploadPhoto" << 500 << QByteArray() << "图片上传失败";
        // A record answered with an HTTP error is reported as a network fault, a refused or
        // unreadable one as a failed update. For the upload all three cases give the same text.
        QTest::newRow("record refused") << false << "Add_Group" << 200 << QByteArray(R"({"result":1})") << "分组信息更新失败";
        QTest::newRow("record not JSON") << false << "Add_Group" << 200 << QByteArray("<html/>") << "分组信息更新失败";
        QTest::newRow("record failed") << false << "Add_Group" << 503 << QByteArray() << "网络错误，请检查网络.";
    }
    void webFailures()
    {
        QFETCH(bool, picture);
        QFETCH(QString, method);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, text);
        Editing t;
        FakeHttpPeer::Answer answer;
        answer.status = status;
        answer.body = body;
        t.web.setAnswer(method, answer);
        t.open();
        // Only a chosen picture leads to an upload, so the upload rows need one or the prepared
        // answer would never be used.
        if (picture) {
            t.editor()->picture()->sourceChosen(3);
            QImage photo(40, 40, QImage::Format_RGB32);
            photo.fill(Qt::darkCyan);
            t.picker.answer(photo);
        }
        t.type(QStringLiteral("客厅组"));
        t.choose({t.rooms[2]});
        t.save();
        QVERIFY(waitUntil([&] { return t.overlay()->kind() == ui::StatusOverlay::Kind::Error; }));
        QCOMPARE(t.overlay()->text(), text);
        // Passes the moment at which the local save would be due, to show that the failure left no
        // timer running.
        t.env.clock.advance(GroupEditViewController::kLocalSaveDelayMs);
        QVERIFY(t.engine.calls.isEmpty());
        QVERIFY(!QFile::exists(PictureFiles::getImageUrl(30001)) && !QFile::exists(PictureFiles::getImageUrl(30003)));
        QVERIFY(!Settings::getObjectForKey(QStringLiteral("3")).isValid());
        QCOMPARE(slotsOf(*t.rooms[2]), (QList<int>{0, 0, 0, 0, 0}));
        // The group still counts as new, so another save would add it and not try to update a
        // record that does not exist.
        QCOMPARE(t.editor()->isNewGroup(), true);
        QVERIFY(t.web.requestsFor("Get_GroupList").isEmpty());
    }

    // Members A, B become A, C: B leaves (its slot of the group freed), C
    // joins (its first free slot); C comes back from the chooser as another
    // record of a room of roomList. Relay down: no web call.
    void membersChange()
    {
        Editing t(false);
        t.rooms[3]->setGroupSlot(1, 9);
        t.rooms[3]->setGroupSlot(3, 1); // B: group 1 in slot 3
        // The slots were set behind the tab's back, so groupList has to be built again before the
        // editor reads its members.
        GroupList::getGroupFromRooms();
        QCOMPARE(SharedState::shared().groupNumbered(1)->deviceArray, (QList<KivoDevicePtr>{t.rooms[0], t.rooms[3]}));
        t.open(1);
        QCOMPARE(t.editor()->title(), QStringLiteral("分组1"));
        // Same MAC, different object: a comparison by pointer would take it for a stranger. The
        // slot must end up in the record of the room list, which is checked below.
        auto copyOfC = std::make_shared<KivoDevice>(*t.rooms[2]);
        t.choose({t.rooms[0], copyOfC});
        t.save();
        // The leaving room is written first: room 4 held group 1 in slot 3, so offset 8 gets 0.
        // Room 3 then joins in slot 1. Room 1 stays a member and gets no frame.
        QCOMPARE(t.engine.calls, (QStringList{t.frame(3, 8, 0), t.frame(2, 6, 1)}));
        QVERIFY(t.web.requests().isEmpty());
        t.accept(3);
        t.accept(2);
        // Only the slot of this group is freed; group 9 in slot 1 is untouched.
        QCOMPARE(slotsOf(*t.rooms[3]), (QList<int>{9, 0, 0, 0, 0}));
        QCOMPARE(slotsOf(*t.rooms[2]), (QList<int>{1, 0, 0, 0, 0}));
        QCOMPARE(t.overlay()->text(), QStringLiteral("OK"));
        QCOMPARE(t.nav->topViewController(), t.tab);
    }

    // A new name alone sends no frame: "OK" and back once the web service took it.
    void nameOnly()
    {
        Editing t;
        t.open(2);
        t.type(QStringLiteral("卧室组"));
        t.save();
        QVERIFY(t.recordAnswered("Update_Group"));
        QCOMPARE(t.web.requestsFor("Update_Group").first().field("device_id"), QStringLiteral("2"));
        // The web service has the new name, but the editor stays until the local save has run.
        QVERIFY(t.nav->topViewController() != t.tab);
        t.env.clock.advance(GroupEditViewController::kLocalSaveDelayMs);
        // Without a frame there is no answer to wait for, so the local save itself ends with "OK".
        QVERIFY(t.engine.calls.isEmpty());
        QCOMPARE(t.overlay()->text(), QStringLiteral("OK"));
        QCOMPARE(t.nav->topViewController(), t.tab);
        QCOMPARE(Settings::getObjectForKey(QStringLiteral("2")).toString(), QStringLiteral("卧室组"));
    }

    // No answer: "连接超时." at 8.0 s, the editor stays, and no room holds
    // what was not confirmed: the tab shows no such group, and saving again
    // writes it all again (the same slots); "OK" comes with an answer, also
    // one to the first save.
    void timeoutAndRetry_data()
    {
        QTest::addColumn<int>("group"); // 0: a new group (number 3)
        QTest::addColumn<QList<int>>("members");
        QTest::addColumn<QStringList>("frames");
        QTest::addColumn<QList<int>>("answering"); // the rooms whose controllers then answer
        QTest::addColumn<QList<int>>("groups");    // the group tab's numbers after those answers

        // (room, offset, value) of each write, in order
        QTest::newRow("a new group") << 0 << QList<int>{2, 3} << QStringList{"2 6 3", "3 6 3"} << QList<int>{2, 3}
                                     << QList<int>{1, 2, 3};
        // Room 4 holds group 1 in slot 2, so it leaves with a 0 at offset 7, while room 3 joins at
        // offset 6. The first number of each triple is the index into rooms, not the room number.
        QTest::newRow("members A, B become A, C") << 1 << QList<int>{0, 2} << QStringList{"3 7 0", "2 6 1"}
                                                  << QList<int>{3, 2} << QList<int>{1, 2};
    }
    void timeoutAndRetry()
    {
        QFETCH(int, group);
        QFETCH(QList<int>, members);
        QFETCH(QStringList, frames);
        QFETCH(QList<int>, answering);
        QFETCH(QList<int>, groups);
        Editing t(false);
        t.rooms[3]->setGroupSlot(2, 1); // B: room 4 in group 1 too
        GroupList::getGroupFromRooms();
        // The lambda is called on the spot, so this is a copy of the slots from before the save
        // and not a view of them.
        const auto slotsBefore = [&] {
            QList<QList<int>> all;
            for (const KivoDevicePtr &room : std::as_const(t.rooms))
                all << slotsOf(*room);
            return all;
        }();
        t.open(group);
        if (group == 0)
            t.type(QStringLiteral("客厅组"));
        QList<KivoDevicePtr> chosen;
        for (int member : members)
            chosen << t.rooms[member];
        t.choose(chosen);
        QStringList expected;
        for (const QString &write : frames) {
            const QStringList f = write.split(' ');
            expected << t.frame(f[0].toInt(), f[1].toInt(), f[2].toInt());
        }

        t.save();
        QCOMPARE(t.engine.calls, expected);
        t.env.clock.advance(ui::AnswerWait::kGuardMs - 1);
        QCOMPARE(t.overlay()->kind(), ui::StatusOverlay::Kind::Busy);
        t.env.clock.advance(1);
        QCOMPARE(t.overlay()->text(), QStringLiteral("连接超时."));
        QVERIFY(t.editor());
        // An unanswered write must leave no trace in the rooms. If the slots were filled at
        // sending, the retry would find the rooms joined already and send nothing, or pick other
        // slots.
        for (int i = 0; i < t.rooms.size(); ++i)
            QCOMPARE(slotsOf(*t.rooms[i]), slotsBefore[i]);
        GroupList::getGroupFromRooms(); // what the group tab would show
        QVERIFY(!SharedState::shared().groupNumbered(3));
        // Room 1 and room 4 are still the members in both rows, as the change was never confirmed.
        QCOMPARE(SharedState::shared().groupNumbered(1)->deviceArray.size(), 2);

        // Drops the first save's calls, so the comparison below sees those of the retry alone.
        t.engine.calls.clear();
        t.env.clock.advance(1000);
        t.save(); // the same form again
        QCOMPARE(t.engine.calls, expected);
        QCOMPARE(t.overlay()->kind(), ui::StatusOverlay::Kind::Busy);
        // The retry has a full waiting time of its own: one millisecond before its end the editor
        // is still there.
        t.env.clock.advance(ui::AnswerWait::kGuardMs - 1);
        QVERIFY(t.editor());

        // Two saves have been sent, and an acceptance goes to the room's oldest open write, which
        // here belongs to the first.
        for (int room : answering)
            t.accept(room); // the first save's, late: the save is done
        QCOMPARE(t.overlay()->text(), QStringLiteral("OK"));
        QCOMPARE(t.nav->topViewController(), t.tab);
        QList<int> numbers;
        // The test does not rebuild groupList after these answers, so the list must already be up
        // to date when the editor has closed.
        for (const KivoGroupPtr &shown : std::as_const(SharedState::shared().groupList))
            numbers << shown->groupID;
        QCOMPARE(numbers, groups);
    }

    // The save takes the form as "完成" accepted it: what changes during the
    // web steps is not saved (the name, the members, the picture).
    void theFormIsTakenWhenTheSaveIsAccepted()
    {
        Editing t;
        t.open();
        t.type(QStringLiteral("客厅组"));
        t.choose({t.rooms[2]});
        t.save();
        // From here on the save is under way, waiting for the web service, and the form is changed
        // beneath it. The relay has to be up, since otherwise the save would have sent its frames
        // already.
        t.type(QStringLiteral("卧室组"));
        t.choose({t.rooms[3]});
        t.post(Notification::kChangeGroupImage, {{Notification::kImageName, "room_icon_yule"},
                                                  {Notification::kDetailName, "room_detail_icon_yl"}});
        QVERIFY(t.recordAnswered("Add_Group"));
        QCOMPARE(t.web.requestsFor("Add_Group").first().field("group_name"), QStringLiteral("客厅组"));
        t.env.clock.advance(GroupEditViewController::kLocalSaveDelayMs);
        // Room 3 alone is written; room 4, chosen after the save began, gets nothing.
        QCOMPARE(t.engine.calls, QStringList{t.frame(2, 6, 3)});
        QCOMPARE(Settings::getObjectForKey(QStringLiteral("3")).toString(), QStringLiteral("客厅组"));
        QVERIFY(!QFile::exists(PictureFiles::getImageUrl(30003)));
    }

    // Without a chosen picture a new group's record names none, and no
    // picture file is written. Saved once, the group is updated on the web
    // service, never added again.
    void aNewGroupWithoutAPictureSavedTwice()
    {
        Editing t;
        t.open();
        t.type(QStringLiteral("客厅组"));
        t.choose({t.rooms[2]});
        t.save();
        QVERIFY(t.recordAnswered("Add_Group"));
        QCOMPARE(t.methods(), (QStringList{"Add_Group", "Get_GroupList"}));
        QCOMPARE(t.web.requestsFor("Add_Group").first().field("pic_url"), QString());
        t.env.clock.advance(GroupEditViewController::kLocalSaveDelayMs);
        QCOMPARE(t.engine.calls, QStringList{t.frame(2, 6, 3)});
        QVERIFY(!QFile::exists(PictureFiles::getImageUrl(30003))); // the default picture stays
        // The rooms never answer, so the save times out although the web service has stored the
        // group. That is the state in which a second save must not add it again.
        t.env.clock.advance(ui::AnswerWait::kGuardMs);
        QCOMPARE(t.overlay()->text(), QStringLiteral("连接超时."));

        // Needed for the wait below: the first save's Get_GroupList would otherwise satisfy
        // recordAnswered at once.
        t.web.clearRequests();
        t.save();
        QVERIFY(t.recordAnswered("Update_Group"));
        // The number given at the first save is kept, even though no room holds the group yet.
        QCOMPARE(t.web.requestsFor("Update_Group").first().field("device_id"), QStringLiteral("3"));
        QVERIFY(t.web.requestsFor("Add_Group").isEmpty());
    }

    // An answer that arrives while the frames go out completes the save.
    void anAnswerDuringTheFrames()
    {
        Editing t(false);
        AnsweringEngine answering;
        // Built by hand because the tab would give its editor the fixture's own engine, which does
        // not answer by itself. Without a group number it edits a new group.
        auto *editor = new GroupEditViewController(answering);
        t.nav->push(editor, false);
        t.type(QStringLiteral("客厅组"));
        t.choose({t.rooms[2], t.rooms[3]});
        t.save();
        // The first answer already completes the save while the second frame is still to be sent.
        // That frame must go out all the same, or room 4 would never join.
        QCOMPARE(answering.callsOf("send51CommandFrame").size(), 2);
        QCOMPARE(t.overlay()->text(), QStringLiteral("OK"));
        QCOMPARE(t.nav->topViewController(), t.tab);
    }

    // A group gone between the member grid and the editor is not edited.
    void aGoneGroupIsNotEdited()
    {
        Editing t(false);
        // No room holds group 7. The editor takes itself off the screen, so the returned pointer
        // is null and must not be used.
        t.open(7);
        QCOMPARE(t.overlay()->text(), QStringLiteral("操作失败"));
        QCOMPARE(t.nav->topViewController(), t.tab);
    }

    void chooserRows()
    {
        Editing t(false);
        // Group 2 is edited: room 2 a member with five slots taken, room 4 out
        // of it, full; room 3 unnamed; room 5 silent (its slots are unknown).
        t.rooms[1]->groupNO2 = 5, t.rooms[1]->groupNO3 = 6, t.rooms[1]->groupNO4 = 7, t.rooms[1]->groupNO5 = 8;
        // Fills room 4 with groups 11 to 15. None of them is group 2, so it has no slot left to
        // join with.
        for (int slot = 1; slot <= 5; ++slot)
            t.rooms[3]->setGroupSlot(slot, 10 + slot);
        t.rooms[2]->name.clear();
        auto silent = groupRoom(5);
        silent->response = false;
        // Added to the shared list only, not to t.rooms, so it becomes the fifth row of the
        // chooser.
        SharedState::shared().roomList << silent;
        GroupList::getGroupFromRooms();
        t.open(2);
        tap(t.editor()->addRoomButton());
        auto *chooser = qobject_cast<GroupAddRoomViewController *>(t.nav->topViewController());
        QVERIFY(chooser);
        QCOMPARE(chooser->currentRoomArray(), (QList<KivoDevicePtr>{t.rooms[0], t.rooms[1], t.rooms[2], t.rooms[3], silent}));
        auto cell = [&](int row) { return chooser->table()->cellForRow({0, row}); };
        auto box = [&](int row) { return cell(row)->findChild<ui::ImageView *>("iv_select")->imageName(); };
        auto name = [&](int row) { return cell(row)->findChild<QLabel *>("lbl_name")->text(); };
        QCOMPARE(box(0), QStringLiteral("group_box_normal"));
        // Room 2 has no free slot either, but it is a member: it must stay selectable, or it could
        // never leave the group.
        QCOMPARE(box(1), QStringLiteral("group_box_selected"));
        QCOMPARE(name(2), QStringLiteral("加载中..."));
        QCOMPARE(box(3), QStringLiteral("group_box_disable"));
        QCOMPARE(box(4), QStringLiteral("group_box_disable"));
        QCOMPARE(cell(3)->findChild<QLabel *>("lbl_name")->palette().color(QPalette::WindowText),
                 ui::Appearance::kLightGrey);
        QVERIFY(!saveScreenshot(&t.window, QStringLiteral("group_member_chooser")).isEmpty());

        // Rows 3 and 4 are disabled and must ignore the tap. Row 0 becomes ticked and row 1 loses
        // its tick, which leaves room 1 as the only member.
        for (int row : {3, 4, 0, 1})
            tap(cell(row));
        QCOMPARE(box(3), QStringLiteral("group_box_disable"));
        QCOMPARE(box(0), QStringLiteral("group_box_selected"));
        QCOMPARE(box(1), QStringLiteral("group_box_normal"));
        tap(t.nav->navigationBar()->findChild<ui::ImageButton *>("btn_submit"));
        QCOMPARE(t.editor()->roomArray(), QList<KivoDevicePtr>{t.rooms[0]});
        // The editor's table shrinks to its rows, here a single one.
        QCOMPARE(t.editor()->memberTable()->height(), GroupEditViewController::kRowHeight);
    }

    // Back hands nothing back; nothing ticked empties the members.
    void chooserBackAndNothingTicked()
    {
        Editing t(false);
        t.open(2);
        tap(t.editor()->addRoomButton());
        auto *chooser = qobject_cast<GroupAddRoomViewController *>(t.nav->topViewController());
        // Takes the tick off room 2, the group's only member. Going back has to discard this.
        tap(chooser->table()->cellForRow({0, 1}));
        chooser->backToPreviousView();
        QCOMPARE(t.editor()->roomArray(), SharedState::shared().groupNumbered(2)->deviceArray);

        tap(t.editor()->addRoomButton());
        // This is a new chooser; the pointer to the first must not be used after it was left. It
        // starts again from the editor's members and not from the tick removed before.
        chooser = qobject_cast<GroupAddRoomViewController *>(t.nav->topViewController());
        for (int row = 0; row < chooser->currentRoomArray().size(); ++row)
            if (chooser->isSelected(row))
                tap(chooser->table()->cellForRow({0, row}));
        chooser->submit();
        QVERIFY(t.editor()->roomArray().isEmpty());
        // An empty choice is accepted by the chooser and refused only by the editor's form check.
        t.save();
        QCOMPARE(t.overlay()->text(), QStringLiteral("请选择房间"));
    }

    // The member grid's "编辑" opens the editor of its group; the sheet's
    // second choice the built-in pictures, which answer the group editor.
    void entryPoints()
    {
        Editing t(false);
        t.tab->launcherViewItemSelected(t.tileOf(2));
        tap(t.nav->navigationBar()->findChild<ui::ImageButton *>("btn_scan"));
        tap(t.nav->navigationBar()->findChild<ui::ImageButton *>("editButton"));
        QVERIFY(t.editor());
        QCOMPARE(t.editor()->curGroupID(), 2);
        QCOMPARE(t.editor()->roomArray(), SharedState::shared().groupNumbered(2)->deviceArray);

        t.editor()->editGroupImageAction();
        auto *sheet = t.window.findChild<CustomActionSheet *>();
        QVERIFY(sheet);
        tap(sheet->content()->findChild<ui::ImageButton *>("btn_two"));
        QCOMPARE(SettingsStore::settings().value(SettingsKeys::EditGroup).toBool(), true);
        // value(0) gives null when nothing is presented, and the casts pass null on, so a missing
        // screen fails the check below instead of crashing the test.
        auto *stack = qobject_cast<ui::NavigationController *>(t.window.presentedControllers().value(0));
        auto *chooser = stack ? qobject_cast<RoomImageViewController *>(stack->topViewController()) : nullptr;
        QVERIFY(chooser && chooser->editGroup());
        tap(chooser->view()->findChild<ui::ImageButton *>("btn_yule"));
        QVERIFY(t.editor()->imageChanged());
        // Compares the size only, which is enough to tell that the detail picture has been
        // replaced by one of the expected dimensions.
        QCOMPARE(t.editor()->detailImage().size(),
                 ui::Images::named(QStringLiteral("room_detail_icon_yl")).toImage().size());
    }

    void screenshots()
    {
        Editing t(false);
        t.rooms[3]->groupNO1 = 2;
        t.rooms[3]->curMode = 4;
        t.rooms[3]->curTemp = 26;
        // Room 4 got its group by direct assignment, so the groups are built again to make it a
        // member before the editor opens.
        GroupList::getGroupFromRooms();
        t.open(2);
        QVERIFY(!saveScreenshot(&t.window, QStringLiteral("group_editor")).isEmpty());
        t.choose({t.rooms[0], t.rooms[1], t.rooms[2], t.rooms[3]});
        // The button sits under the member table and moves down by one row height for each member,
        // from a base of 230.
        QCOMPARE(t.editor()->addRoomButton()->y(), 4 * GroupEditViewController::kRowHeight + 230);
        QVERIFY(!saveScreenshot(&t.window, QStringLiteral("group_editor_members")).isEmpty());
        t.editor()->editGroupImageAction();
        QVERIFY(!saveScreenshot(&t.window, QStringLiteral("group_editor_picture_sheet")).isEmpty());
    }
};

// These tests build widgets, so they need the application object QTEST_MAIN creates and not the
// guiless one.
QTEST_MAIN(TestGroupEdit)
#include "tst_groupedit.moc"
