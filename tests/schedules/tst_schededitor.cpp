// The schedule editor against the recording engine on the manual clock: the
// form and its checks, the modes, the limits, the pickers' answers and the
// write sequences of a new and of an edited schedule.
#include "model/SharedState.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "scenes/AddSceneCell.h"
#include "scenes/CommandViewController.h"
#include "scenes/OperationRows.h"
#include "scenes/ControlObjectView.h"
#include "scenes/PickerAnswers.h"
#include "schedules/ChooseSceneViewController.h"
#include "schedules/CustomDatePicker.h"
#include "schedules/ScheDetailViewController.h"
#include "schedules/ScheduleFixtures.h"
#include "schedules/ScheduleWrite.h"
#include "support/ScreenFixture.h"
#include "ui/AppWindow.h"
#include "ui/ImageButton.h"
#include "ui/NavigationController.h"
#include "ui/StatusOverlay.h"
#include "ui/Storyboard.h"

#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

using namespace ScheduleFixtures;

namespace {

// In a scene's command text this would read 16:170.
const CommandDictionary kOn{{16, 170}};
// Ids 18 and 19 are the low and the high byte of one value: 4 and 1 make 0x0104 = 260, which a
// scene's text writes as 18:260.
const CommandDictionary kCool{{17, 1}, {18, 4}, {19, 1}};

// Adds a record to the shared list, as if a controller had reported it. The editor looks there for
// names already taken and for the records it has to delete. Only name, address and number are
// filled in.
void addRecord(const QString &name, const QString &mac, int id)
{
    auto record = std::make_shared<ScheduleMold>();
    record->name = name;
    record->macAddress = mac;
    record->ID = id;
    SharedState::shared().scheduleRecordList << record;
}

// "起床" as the tab hands it over: records 4 on X (A) and 7 on Y (C), one
// operation for both rooms, two operations when asked.
ScheduleMold tabRow(const KivoDevicePtr &a, const KivoDevicePtr &c, bool twoOperations = false)
{
    // ID and macAddress name the first record only; `records` lists both, and that is where the
    // deletion on Y gets its number from.
    ScheduleMold row;
    row.ID = 4;
    row.type = 1;
    row.name = QStringLiteral("起床");
    row.macAddress = kX;
    // 0x3E is 0111110 in binary. Bit 0 is Sunday and bit 6 Saturday, so bits 1 to 5 stand for
    // Monday to Friday.
    row.week = 0x3E;
    row.time = QTime(7, 30);
    row.records = {{kX, 4}, {kY, 7}};
    Operation on;
    on.schedule_command = kOn;
    on.schedule_macAdrs = QList<KivoDevicePtr>{a, c};
    row.control_arr = {on};
    if (twoOperations) {
        Operation cool;
        cool.schedule_command = kCool;
        cool.schedule_macAdrs = QList<KivoDevicePtr>{a};
        row.control_arr << cool;
    }
    return row;
}

// Holds the window, two controllers with one room each and the editor. Since the rooms hang on
// different controllers, a schedule for both of them is kept as two records.
struct Editor : ScreenFixture
{
    enum Opening { New, Edit, EditTwoOperations };

    // A new schedule (presented in a stack of its own), or "起床" of records
    // 4 on X and 7 on Y (pushed).
    explicit Editor(Opening opening = New)
    {
        SharedState &state = SharedState::shared();
        x = controller(kX);
        y = controller(kY);
        a = room(QStringLiteral("0A0B0C0D0E0F10"), QStringLiteral("客厅"), x);
        c = room(QStringLiteral("0A0B0C0D0E0F20"), QStringLiteral("书房"), y);
        state.hostList = {x, y};
        state.roomList = {a, c};
        // Collects the alerts in the environment, where the tests of the limits read their texts.
        Alerts::setPresenter(&env.alerts);
        window.show();
        root = new ui::ViewController;
        nav = new ui::NavigationController(root);
        window.setRootViewController(nav);
        ScheDetailViewController::registerScreens(ui::Storyboard::main(), engine);
        editor = new ScheDetailViewController(engine);
        if (opening != New) {
            // The shared list has to agree with the records of the row handed over below, as it
            // does when the tab opens the editor.
            addRecord(QStringLiteral("起床"), kX, 4);
            addRecord(QStringLiteral("起床"), kY, 7);
            // Handed over before the push, so that the form is already an edit when it appears.
            editor->setSchedule(tabRow(a, c, opening == EditTwoOperations));
            nav->push(editor, false);
        } else {
            // The editor's stack is not `nav` in this case: what a new schedule pushes has to be
            // looked for elsewhere, and closing it empties the list of presented controllers.
            root->present(new ui::NavigationController(editor), false);
        }
    }

    // What the operation and target-room pickers hand back for a row.
    void command(int row, const CommandDictionary &value) { PickerAnswers::postCommand(QString::number(row), value); }
    // The answer is posted with its row as text and is not given to the editor directly. That lets
    // a test name a row the list does not have.
    void rooms(int row, const QList<KivoDevicePtr> &value) { PickerAnswers::postRooms(QString::number(row), value); }
    AddSceneCell *row(int index) const
    {
        // Null where the row is no operation row, as in scene mode, so use it in command mode
        // only.
        return qobject_cast<AddSceneCell *>(editor->table()->cellForRow({0, index}));
    }
    // Null while no sheet is open.
    CustomDatePicker *picker() const { return window.findChild<CustomDatePicker *>(); }
    // The time and weekdays as the picker confirms them.
    void chooseTime(QTime time, const QStringList &week = {"0", "1", "1", "1", "1", "1", "0"})
    {
        editor->settingCarryTime();
        CustomDatePicker *sheet = picker();
        sheet->datePicker()->setTime(time);
        // A tap flips a weekday, so only the days that differ from the wanted ones are tapped. The
        // list runs from Saturday down to Sunday, like the binary digits of the week value; the
        // default gives 0x3E.
        for (int day = 0; day < 7; ++day)
            if (sheet->weekArr().at(day) != week.at(day))
                tap(sheet->weekdayToggle(1000 + day));
        sheet->confirm();
        // Carries out deletions still queued, so that the next picker() does not find the sheet
        // just confirmed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // "起床": {16: 170} for A and C, then the cooling command for A.
    void fillTwoOperations(const QString &name = QStringLiteral("起床"))
    {
        // Room A ends up with two operations and room C with one. The second row has to be added
        // before its answers are posted, because answers for a missing row are ignored.
        editor->titleField()->setText(name);
        chooseTime(QTime(7, 30));
        command(0, kOn);
        rooms(0, {a, c});
        editor->addNewCommand();
        command(1, kCool);
        rooms(1, {a});
    }
    // The pointer is tested first, since the editor may already have been deleted.
    bool isOpen() const { return editor && editor->isShown(); }
    ui::StatusOverlay *overlay() const { return window.statusOverlay(); }

    KivoWiFiHostPtr x, y;
    KivoDevicePtr a, c;
    ui::AppWindow window;
    ui::ViewController *root = nullptr;
    ui::NavigationController *nav = nullptr;
    // Becomes null when the editor is deleted. Several tests rely on that to see that it closed.
    QPointer<ScheDetailViewController> editor;
};

} // namespace

// Each test builds a fresh Editor, and time passes only through the manual clock. The limits are
// therefore checked to the millisecond: one step short of the moment, then the last millisecond.
class ScheduleEditorTest : public QObject
{
    Q_OBJECT

private slots:
    void aNewScheduleOpensEmptyAndSetsTheClocks()
    {
        Editor f;
        QCOMPARE(f.engine.calls, QStringList{"getWifiHostTime"});
        QCOMPARE(f.editor->title(), QStringLiteral("添加日程"));
        QCOMPARE(f.editor->switchIndex(), ScheDetailViewController::kCommandMode);
        QCOMPARE(f.editor->toolBar()->selectedIndex(), 1);
        QCOMPARE(f.editor->workingList().size(), 1);
        // The one row of a new schedule has no command at all, which is not the same as an empty
        // one.
        QVERIFY(!f.editor->workingList().first().schedule_command);
        QCOMPARE(f.editor->expectionArr(), (QList<std::optional<QDate>>{std::nullopt}));
        QVERIFY(f.editor->weekArr().isEmpty());
        QVERIFY(f.editor->executeTimeText().isEmpty());
        QCOMPARE(f.editor->scheMold().on_off, 0);
        QVERIFY(f.editor->controlTime()->text().contains(QRegularExpression("^\\d\\d:\\d\\d [AP]M$")));
        f.editor->settingControlTime();
        // Once from opening and once from the call above: each setting of the clocks asks the
        // controllers anew.
        QCOMPARE(f.engine.callsOf("getWifiHostTime").size(), 2);
    }

    void theFormIsChecked_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("timeChosen");
        QTest::addColumn<int>("rooms"); // -1: none chosen
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("refusal"); // empty: written
        // The column is an int, hence the plain copy here and the cast in the scene row.
        const int command = ScheDetailViewController::kCommandMode;
        QTest::newRow("no name") << "" << true << 1 << command << "请输入日程名称";
        QTest::newRow("one character") << "起" << true << 1 << command << "日程名称2～8个字符";
        // Length counts characters, not bytes: nine are refused, while the eight of the last row
        // pass.
        QTest::newRow("nine characters") << "一二三四五六七八九" << true << 1 << command << "日程名称2～8个字符";
        // The test itself adds a record of this name before it fills the form, so the row needs no
        // data of its own.
        QTest::newRow("the name of another schedule") << "午休" << true << 1 << command << "日程名称已存在";
        QTest::newRow("no time") << "起床" << false << 1 << command << "请设置执行时间";
        QTest::newRow("a command without rooms") << "起床" << true << -1 << command << "请设置操作命令和对象";
        // Zero rooms is an answer with an empty list, unlike -1, where no answer comes. Both are
        // refused with the same text.
        QTest::newRow("a command for no room") << "起床" << true << 0 << command << "请设置操作命令和对象";
        QTest::newRow("scene mode without a scene")
            << "起床" << true << 1 << int(ScheDetailViewController::kSceneMode) << "请选择情景模式";
        QTest::newRow("two characters") << "起床" << true << 1 << command << "";
        QTest::newRow("eight characters") << "一二三四五六七八" << true << 1 << command << "";
    }
    void theFormIsChecked()
    {
        QFETCH(QString, name);
        QFETCH(bool, timeChosen);
        QFETCH(int, rooms);
        QFETCH(int, mode);
        QFETCH(QString, refusal);
        Editor f;
        addRecord(QStringLiteral("午休"), kX, 2);
        f.editor->titleField()->setText(name);
        if (timeChosen)
            f.chooseTime(QTime(7, 30));
        // Every row gets a command, so a refusal about operations can only come from the rooms.
        f.command(0, kOn);
        if (rooms >= 0)
            f.rooms(0, QList<KivoDevicePtr>(rooms, f.a));
        // Chosen last: the command and rooms above belong to the list of command mode, and scene
        // mode has a list of its own.
        f.editor->toolBar()->selectToolBarIndex(mode);
        // Drops the clock setting made by opening, so that a refused form shows an empty list.
        f.engine.calls.clear();
        f.editor->done();
        if (refusal.isEmpty()) {
            // The figure after the name of the call is the kind of write: 0 adds, 2 deletes. A new
            // schedule has no records to remove and starts with the add.
            QCOMPARE(f.engine.calls, QStringList{"send78CommandFrame 0 " + name});
            QCOMPARE(f.overlay()->kind(), ui::StatusOverlay::Kind::Busy);
        } else {
            QVERIFY(f.engine.calls.isEmpty());
            QCOMPARE(f.overlay()->text(), refusal);
            // A refusal leaves no write under way, so the form can be corrected and sent again.
            QCOMPARE(f.overlay()->kind(), ui::StatusOverlay::Kind::Error);
            QVERIFY(!f.editor->isWriting());
        }
    }

    // Two operations: one add (the link paces it), a guard of 6 s, and the
    // first acceptance closes the editor 6 s later.
    void aNewScheduleIsAddedAndTheEditorCloses()
    {
        Editor f;
        // Two operations for rooms on two controllers, so two acceptances are to be expected.
        f.fillTwoOperations();
        f.engine.calls.clear();
        f.editor->done();
        QCOMPARE(f.engine.calls, QStringList{"send78CommandFrame 0 起床"});
        const ScheduleMold &written = f.engine.scheduleWrites.last();
        // 255 stands for a record that has no number yet; the controller gives it one.
        QCOMPARE(written.ID, 255);
        QCOMPARE(written.type, 1);
        QCOMPARE(written.week, 0x3E);
        QCOMPARE(written.on_off, 0);
        QCOMPARE(written.time, QTime(7, 30));
        QCOMPARE(written.control_arr.size(), 2);
        QVERIFY(f.overlay()->blocksTouches());
        f.env.clock.advance(50);
        f.deliver(addAccepted(kX));
        f.deliver(addAccepted(kY)); // later acceptances change nothing
        // The acceptance came at 0.050 s, so this is 6.049 s after the start. The guard would have
        // fired at 6.000 s, and the busy overlay shows that the acceptance called it off.
        f.env.clock.advance(5999);
        QVERIFY(f.isOpen());
        QCOMPARE(f.overlay()->kind(), ui::StatusOverlay::Kind::Busy); // no time-out
        // 6.050 s: one step of 3 s for each of the two operations, counted from the first
        // acceptance.
        f.env.clock.advance(1);
        // A closed editor is deleted by a queued event, which no event loop carries out here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(f.window.presentedControllers().isEmpty());
        QVERIFY(!f.overlay()->isShown());
    }

    // No answer: "连接超时." and the editor stays. A second "完成" waits while
    // the first add may still store its records; once it has been given up,
    // it deletes what the list read again holds of it before it adds.
    void aRetryAfterATimeOutWaitsForTheWriteBefore()
    {
        Editor f;
        f.fillTwoOperations();
        f.editor->done();
        f.env.clock.advance(5999);
        QCOMPARE(f.overlay()->kind(), ui::StatusOverlay::Kind::Busy);
        f.env.clock.advance(1);
        QCOMPARE(f.overlay()->text(), QStringLiteral("连接超时."));
        QVERIFY(f.isOpen());
        f.engine.calls.clear();
        // The time-out took only the overlay away; the write itself is still waiting for answers,
        // so nothing may be sent yet.
        f.editor->done();
        QVERIFY(f.engine.calls.isEmpty());
        QCOMPARE(f.overlay()->text(), ScheduleWrite::kUnderWayText);
        QVERIFY(f.editor->isWriting());

        // Given up 60 s after its last operation went out (at 2.0 s).
        f.env.clock.advance(LinkReply::kGiveUpMs + 2000 - 6000 - 1);
        QVERIFY(f.editor->isWriting());
        f.env.clock.advance(1);
        QVERIFY(!f.editor->isWriting());
        addRecord(QStringLiteral("起床"), kX, 3); // the list read again: the first attempt reached X
        // From here on only the frames of the second attempt count.
        f.engine.offlineFrames.clear();
        f.editor->done();
        QCOMPARE(f.engine.calls, QStringList{"send78CommandFrame 2 起床"});
        // The list holds nothing for Y, and a new schedule was not read from any record, so X
        // alone gets a deletion.
        QCOMPARE(scheduleWrites(f.engine.offlineFrames), QStringList{kX + " delete 3"});
        f.deliver(deleteAccepted(kX, 3));
        // The add does not follow the acceptance directly but comes 3 s after the deletion went
        // out.
        f.env.clock.advance(3000);
        QCOMPARE(f.engine.calls.last(), QStringLiteral("send78CommandFrame 0 起床"));
        // The guard counts from the deletion: one step for it and two for the operations make 9 s,
        // of which 3 s are gone.
        f.env.clock.advance(5999);
        QCOMPARE(f.overlay()->kind(), ui::StatusOverlay::Kind::Busy); // 3 steps: 9 s
        f.env.clock.advance(1);
        QCOMPARE(f.overlay()->text(), QStringLiteral("连接超时."));
        // A late acceptance still closes the editor.
        f.deliver(addAccepted(kX));
        // Closing takes as long after a late acceptance as after one in time: 3 s for each of the
        // two operations.
        f.env.clock.advance(6000);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(f.window.presentedControllers().isEmpty());
    }

    // A retry after a time-out deletes the records of the schedule on every
    // controller: as read again where the controller has reported since, as
    // the schedule was read from where it has not.
    void aRetryDeletesOnControllersNotReadAgain()
    {
        // One operation after a deletion, so the guard is 3 × (1 + 1) = 6 s.
        Editor f(Editor::Edit);
        f.engine.offlineFrames.clear();
        f.editor->done();
        QCOMPARE(scheduleWrites(f.engine.offlineFrames), (QStringList{kX + " delete 4", kY + " delete 7"}));
        f.deliver(deleteAccepted(kX, 4));
        f.deliver(deleteAccepted(kY, 7));
        f.env.clock.advance(6000);
        QCOMPARE(f.overlay()->text(), QStringLiteral("连接超时."));
        // The add went out at 3 s and is given up kGiveUpMs later. 6 s are over by now, which
        // leaves kGiveUpMs - 3 s.
        f.env.clock.advance(LinkReply::kGiveUpMs - 3000); // the add never answered
        QVERIFY(!f.editor->isWriting());
        // Read again: X reports the record the first attempt stored, Y nothing yet.
        SharedState::shared().scheduleRecordList.clear();
        addRecord(QStringLiteral("起床"), kX, 5);
        f.engine.offlineFrames.clear();
        f.editor->done();
        // X is deleted by its new number 5, because 4 is gone. For Y there is no newer report, so
        // 7 still comes from the records the schedule was opened with.
        QCOMPARE(scheduleWrites(f.engine.offlineFrames), (QStringList{kX + " delete 5", kY + " delete 7"}));
    }

    // An acceptance after the guard closes the editor with whatever it has
    // opened over itself.
    void aLateAcceptanceClosesTheEditorOverAPicker_data()
    {
        QTest::addColumn<int>("opening");
        QTest::addColumn<QString>("picker");
        QTest::newRow("edit, the room picker") << int(Editor::Edit) << "rooms";
        QTest::newRow("edit, the date sheet") << int(Editor::Edit) << "date";
        QTest::newRow("new, the operation picker") << int(Editor::New) << "command";
    }
    void aLateAcceptanceClosesTheEditorOverAPicker()
    {
        QFETCH(int, opening);
        QFETCH(QString, picker);
        Editor f{Editor::Opening(opening)};
        // The pickers are screens of their own and have to be registered before a row can open
        // them.
        OperationRows::registerScreens(ui::Storyboard::main());
        // An edit comes filled in; an empty new form would be refused and never reach the
        // time-out.
        if (opening == Editor::New)
            f.fillTwoOperations();
        f.editor->done();
        // These two matter to the edits, whose add follows the deletion. A new schedule has
        // deleted nothing.
        f.deliver(deleteAccepted(kX, 4));
        f.deliver(deleteAccepted(kY, 7));
        f.env.clock.advance(6000); // one operation after a delete, or two
        QCOMPARE(f.overlay()->text(), QStringLiteral("连接超时."));
        if (picker == QLatin1String("rooms"))
            tap(f.row(0)->object_btn);
        else if (picker == QLatin1String("command"))
            tap(f.row(0)->command_btn);
        else
            f.editor->chooseDate(0);
        // The room and operation pickers hide the editor, while the date sheet lies over an editor
        // that stays visible. Either way something has to be open before the acceptance arrives.
        QVERIFY(!f.isOpen() || f.picker());
        f.deliver(addAccepted(kX));
        // The delay before closing is one step for each operation: one for the edits, two for the
        // new schedule.
        f.env.clock.advance(ScheDetailViewController::kStepMs * int(f.editor->scheMold().control_arr.size()));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(f.editor.isNull());
        QVERIFY(!f.picker());
        QVERIFY(f.window.presentedControllers().isEmpty());
        // The picker was above the editor on the same stack, so it has to go together with the
        // editor for the root to be on top again.
        QCOMPARE(f.nav->topViewController(), f.root);
    }

    // Edit: every record of the name it opened with goes, the schedule comes
    // again 3.0 s later (under its new name); guard 3 × (2 + 1) s.
    void anEditedScheduleReplacesItsRecords()
    {
        Editor f(Editor::EditTwoOperations);
        QCOMPARE(f.editor->title(), QStringLiteral("修改日程"));
        QCOMPARE(f.editor->titleField()->text(), QStringLiteral("起床"));
        QCOMPARE(f.editor->executeTimeText(), QStringLiteral("07:30 AM"));
        QCOMPARE(f.editor->cycleDaysText(), QStringLiteral("一、二、三、四、五"));
        QCOMPARE(f.editor->workingList().size(), 2);
        // The name is free, and the old one must still be used to delete: the records on the
        // controllers carry it.
        f.editor->titleField()->setText(QStringLiteral("早起")); // a rename
        f.engine.calls.clear();
        f.editor->done();
        QCOMPARE(f.engine.calls, QStringList{"send78CommandFrame 2 起床"});
        // The answers come in the opposite order of the records, because the controllers answer
        // independently.
        f.deliver(deleteAccepted(kY, 7));
        f.deliver(deleteAccepted(kX, 4));
        // Both deletions are accepted by now, yet the add keeps to its 3 s.
        f.env.clock.advance(2999);
        QCOMPARE(f.engine.calls.size(), 1);
        f.env.clock.advance(1);
        QCOMPARE(f.engine.calls.last(), QStringLiteral("send78CommandFrame 0 早起"));
        // The replacement is stored as a new record and does not take over the numbers 4 or 7.
        QCOMPARE(f.engine.scheduleWrites.last().ID, 255);
        f.env.clock.advance(50);
        f.deliver(addAccepted(kX));
        // Add at 3.000 s, acceptance at 3.050 s, and now 9.049 s: past the guard's 9.000 s and a
        // millisecond before closing.
        f.env.clock.advance(5999);
        QVERIFY(f.isOpen());
        QCOMPARE(f.overlay()->kind(), ui::StatusOverlay::Kind::Busy); // the guard would have fired at 9.0
        f.env.clock.advance(1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(f.nav->topViewController(), f.root);
        // The records as read were not touched.
        QCOMPARE(SharedState::shared().scheduleRecordList.first()->name, QStringLiteral("起床"));
    }

    void anEditKeepsItsOwnNameAndOperations()
    {
        Editor f(Editor::Edit);
        // For a new schedule the same choice without a scene is refused. An edit has operations to
        // fall back on.
        f.editor->toolBar()->selectToolBarIndex(ScheDetailViewController::kSceneMode);
        f.engine.calls.clear();
        f.editor->done(); // no scene chosen: the schedule's own operations
        QCOMPARE(f.engine.calls, QStringList{"send78CommandFrame 2 起床"});
        f.deliver(deleteAccepted(kX, 4));
        f.deliver(deleteAccepted(kY, 7));
        f.env.clock.advance(3000);
        QCOMPARE(f.engine.scheduleWrites.last().control_arr.size(), 1);
        // The picker was not opened, so the weekdays have to come through unchanged from the
        // schedule handed over.
        QCOMPARE(f.engine.scheduleWrites.last().week, 0x3E);
    }

    void theModesKeepTheirLists()
    {
        Editor f;
        f.command(0, kOn);
        f.rooms(0, {f.a});
        f.editor->toolBar()->selectToolBarIndex(ScheDetailViewController::kSceneMode);
        // Scene mode shows its one row for the scene even before a scene is chosen.
        QCOMPARE(f.editor->table()->numberOfRows(0), 1);
        SceneMold scene;
        scene.title = QStringLiteral("晚安");
        // Operations are separated by semicolons: the first sets 16 to 85 for both rooms, the
        // second sets 17 to 1 for C only.
        scene.handle_type = QStringLiteral("16:85-0A0B0C0D0E0F10,0A0B0C0D0E0F20;17:1-0A0B0C0D0E0F20");
        // What the scene chooser sends when a scene is picked, so the chooser itself need not be
        // opened.
        f.post(Notification::kChooseScene, {{Notification::kScene, QVariant::fromValue(scene)}});
        QCOMPARE(f.editor->sceneModelText(), QStringLiteral("晚安"));
        QCOMPARE(f.editor->workingList().size(), 2);
        QCOMPARE(f.editor->table()->cellForRow({0, 0})->findChild<QLabel *>("sceneModel")->text(),
                 QStringLiteral("晚安"));
        f.editor->toolBar()->selectToolBarIndex(ScheDetailViewController::kCommandMode);
        QCOMPARE(f.editor->workingList().size(), 1);
        QCOMPARE(*f.editor->workingList().first().schedule_command, kOn);
        // Choosing the mode already shown must not exchange the lists or start an empty one.
        f.editor->toolBar()->selectToolBarIndex(ScheDetailViewController::kCommandMode); // the mode shown
        QCOMPARE(f.editor->workingList().size(), 1);
        f.editor->toolBar()->selectToolBarIndex(ScheDetailViewController::kSceneMode);
        QCOMPARE(f.editor->workingList().size(), 2);
        // The addresses in the scene's text are resolved to the rooms of the shared list; it is
        // the same object, not only an equal address.
        QCOMPARE(f.editor->workingList().at(1).schedule_macAdrs->first(), f.c);
    }

    void theSceneChooserOpensFromSceneMode()
    {
        // An edit, because it is pushed on `nav`, where the chooser is looked for afterwards.
        Editor f(Editor::Edit);
        f.editor->toolBar()->selectToolBarIndex(ScheDetailViewController::kSceneMode);
        tap(f.editor->table()->cellForRow({0, 0})->findChild<ui::ImageButton *>("sceneButton"));
        QVERIFY(qobject_cast<ChooseSceneViewController *>(f.nav->topViewController()));
    }

    void theLimits()
    {
        Editor f;
        // The form starts with one row, so four more reach the limit of five. The next attempt
        // leaves the list as it is and shows an alert.
        for (int i = 0; i < 4; ++i)
            f.editor->addNewCommand();
        QCOMPARE(f.editor->workingList().size(), 5);
        f.editor->addNewCommand();
        QCOMPARE(f.editor->workingList().size(), 5);
        QCOMPARE(f.env.alerts.shown.back().message, QStringLiteral("无法添加更多操作命令"));

        for (int i = 0; i < 9; ++i) {
            // The row with the add button comes after the slots, so its index is their number. It
            // moves down with each date and has to be worked out anew every time.
            const ui::IndexPath addRow{2, int(f.editor->expectionArr().size())};
            tap(f.editor->table()->cellForRow(addRow)->findChild<ui::ImageButton *>("addDateButton"));
        }
        // One slot from the start and nine added.
        QCOMPARE(f.editor->expectionArr().size(), 10);
        f.editor->addDate();
        QCOMPARE(f.editor->expectionArr().size(), 10);
        QCOMPARE(f.env.alerts.shown.back().message, QStringLiteral("无法添加更多例外日"));
        QCOMPARE(f.env.alerts.shown.back().title, QStringLiteral("温馨提示"));
    }

    void exceptionDates()
    {
        Editor f;
        f.editor->deleteDataCell(0); // the only slot: a slot without a date is left
        QCOMPARE(f.editor->expectionArr(), (QList<std::optional<QDate>>{std::nullopt}));
        // A complete form is needed further down, since done() would otherwise refuse it before
        // any dates are written.
        f.fillTwoOperations();
        f.editor->addDate();
        f.editor->addDate();
        // The middle one of three slots, so that an empty slot stands before it and another after
        // it.
        tap(f.editor->table()->cellForRow({2, 1})->findChild<ui::ImageButton *>("dateButton"));
        f.picker()->datePicker()->setDate(QDate(2025, 5, 1));
        f.picker()->confirm();
        QCOMPARE(f.editor->table()->cellForRow({2, 1})->findChild<QLabel *>("date")->text(),
                 QStringLiteral("2025-05-01"));
        QCOMPARE(f.editor->table()->cellForRow({2, 0})->findChild<QLabel *>("date")->text(),
                 QStringLiteral("请点击选择例外日"));
        QVERIFY(!saveScreenshot(&f.window, "schedule_editor").isEmpty());
        f.editor->done(); // the slots without a date are left out
        QCOMPARE(f.engine.scheduleWrites.last().date_arr, QList<QDate>{QDate(2025, 5, 1)});
    }

    void theTimeComesFromThePicker()
    {
        Editor f;
        // Read as binary digits the list is 0001011: Wednesday 8, Monday 2 and Sunday 1 make the
        // 11 checked below. The text names the days from Sunday on.
        f.chooseTime(QTime(7, 45), {"0", "0", "0", "1", "0", "1", "1"});
        QCOMPARE(f.editor->executeTimeText(), QStringLiteral("07:45 AM"));
        QCOMPARE(f.editor->cycleDaysText(), QStringLiteral("日、一、三"));
        QCOMPARE(f.editor->scheMold().week, 11);
        QCOMPARE(f.editor->table()->cellForRow({1, 0})->findChild<QLabel *>("cycleDays")->text(),
                 QStringLiteral("日、一、三"));
        // The picker opens with the weekdays chosen; a cancel changes nothing.
        f.editor->settingCarryTime();
        QCOMPARE(f.picker()->weekArr(), (QStringList{"0", "0", "0", "1", "0", "1", "1"}));
        // A time unlike the chosen one, so that a cancel that took it over would show in the text.
        f.picker()->datePicker()->setTime(QTime(9, 0));
        f.picker()->cancel();
        QCOMPARE(f.editor->executeTimeText(), QStringLiteral("07:45 AM"));
    }

    // The rows open the pickers for themselves; an answer for a row the list
    // does not have is nobody's, and a deleted row moves the later ones up.
    void operationRowsAndTheirPickers()
    {
        // Row 0 has the rooms A and C, row 1 the cooling command for A.
        Editor f(Editor::EditTwoOperations);
        OperationRows::registerScreens(ui::Storyboard::main());
        QCOMPARE(f.row(0)->room_lab[1]->text(), QStringLiteral("书房"));
        // A row that lists its rooms has the larger height.
        QCOMPARE(f.editor->table()->rectForRow({0, 0}).height(), AddSceneCell::kHeightWithRooms);
        tap(f.row(1)->command_btn);
        auto *commands = qobject_cast<CommandViewController *>(f.nav->topViewController());
        QVERIFY(commands);
        QCOMPARE(commands->indexRow(), QStringLiteral("1"));
        // Back to the editor, since the next tap goes to one of its rows.
        f.nav->pop(false);
        tap(f.row(0)->object_btn);
        auto *rooms = qobject_cast<ControlObjectView *>(f.nav->topViewController());
        QVERIFY(rooms);
        QCOMPARE(rooms->rowIndex(), QStringLiteral("0"));
        QCOMPARE(rooms->sectionIndex(), QStringLiteral("2")); // the 16-room limit
        QCOMPARE(rooms->selectRoomArr(), (QList<KivoDevicePtr>{f.a, f.c}));
        f.nav->pop(false);

        // The list has the rows 0 and 1, so 2 is just beyond its end and 5 far beyond. Neither
        // answer may add a row or change an existing one.
        f.command(2, kOn);
        f.rooms(5, {f.c});
        QCOMPARE(f.editor->workingList().size(), 2);
        QCOMPARE(*f.editor->workingList().at(1).schedule_command, kCool);
        // Removes the row of kOn, and the cooling command moves up to row 0.
        f.row(0)->delete_btn->click();
        QCOMPARE(f.editor->workingList().size(), 1);
        // Goes to the row that is now first and replaces its rooms only; the command stays.
        f.rooms(0, {f.c});
        QCOMPARE(*f.editor->workingList().at(0).schedule_macAdrs, QList<KivoDevicePtr>{f.c});
        QCOMPARE(*f.editor->workingList().at(0).schedule_command, kCool);
        f.rooms(1, {f.a}); // the list is one row long now
        QCOMPARE(f.editor->workingList().size(), 1);
        // The button carries its row as the title of its disabled state. The remaining row was 1
        // before and has to be numbered again, or its button would name a row that is gone.
        QCOMPARE(f.row(0)->delete_btn->title(ui::ImageButton::Disabled), QStringLiteral("0"));
    }
};

// Runs the private slots one after another, those with a _data function once for each of its rows.
QTEST_MAIN(ScheduleEditorTest)
#include "tst_schededitor.moc"
