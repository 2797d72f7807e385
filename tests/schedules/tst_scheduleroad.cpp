// Schedules end to end: the schedule tab and its editor in the shell on the
// real engine, against two fake controllers on 127.0.0.1 — X with room A,
// Y with room C — on the manual clock.
#include "frames/ScheduleFrames.h"
#include "model/SharedState.h"
#include "platform/NotificationNames.h"
#include "scenes/AddSceneCell.h"
#include "scenes/CommandViewController.h"
#include "scenes/ControlObjectView.h"
#include "scenes/PickerAnswers.h"
#include "schedules/ChooseSceneViewController.h"
#include "schedules/CustomDatePicker.h"
#include "schedules/ScheDetailViewController.h"
#include "schedules/ScheduleFixtures.h"
#include "schedules/ScheduleViewController.h"
#include "schedules/ScheduleWrite.h"
#include "services/UserDatabase.h"
#include "shell/CustomTabBar.h"
#include "support/AppFixture.h"
#include "ui/ImageButton.h"
#include "ui/NavigationController.h"
#include "ui/RadioButton.h"
#include "ui/StatusOverlay.h"

#include <QDateTimeEdit>
#include <QLineEdit>
#include <QTest>

using namespace ScheduleFixtures;

namespace {

// Room A is on X and room C on Y, so an operation for both rooms has to be split into one frame
// per controller.
const QString kA = QStringLiteral("0A0B0C0D0E0F10");
const QString kC = QStringLiteral("0A0B0C0D0E0F20");
// What one tap on btn_switch must leave in the working list. addWakeUp() gives it to A and C, so
// both controllers store a record of it.
const CommandDictionary kOn{{16, 170}};
// What the taps btn_zl, btn_temp and btn_addTemp must add up to. It goes to A alone, so X ends
// with two records and Y with one.
const CommandDictionary kCool{{17, 1}, {18, 4}, {19, 1}};

// The name a stored record carries (FF FE, UTF-16 little-endian, zeros).
QString nameOf(const FakeController::Record &record)
{
    // The name field is cut out of the body first, then its two mark bytes are skipped; what
    // remains is text followed by zero padding.
    QByteArray units = record.body.left(ScheduleFrames::NameFieldSize).mid(2);
    // Zeros go in pairs, because a Latin letter has a zero high byte of its own: 41 00 00 00 must
    // shrink to 41 00, not to 41.
    while (units.endsWith(QByteArray(2, '\0')))
        units.chop(2);
    // The length is in code units, half the bytes. It is passed along because the zeros that could
    // have ended the string have just been cut off.
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(units.constData()), units.size() / 2);
}

// Names in the order the controller holds its records, duplicates kept: a schedule with two
// operations on one controller gives its name twice, which is how the renaming test counts them.
QStringList namesOn(const FakeController &controller)
{
    QStringList names;
    for (const FakeController::Record &record : controller.records())
        names << nameOf(record);
    return names;
}

// The weekday byte of an add frame with one target room.
quint8 weekdayByte(const QByteArray &add)
{
    // Returned as quint8 so that a byte with the top bit set, such as 0xBE, compares as 190 and
    // not as a negative char.
    return quint8(add.at(43 + 7));
}

struct Road : AppFixture
{
    FakeController &x = addController(kX);
    FakeController &y = addController(kY);
    ui::NavigationController *nav = nullptr;
    ScheduleViewController *tab = nullptr;

    SharedState &state() const { return SharedState::shared(); }
    // Looks the room up in the shared list, so it is of use only after open() has waited for both
    // rooms to be read.
    KivoDevicePtr room(const QString &mac) const { return SharedState::shared().roomWithMac(mac); }

    bool discover(FakeController &controller, int count)
    {
        discoverThrough(controller);
        return findControllers(count);
    }

    // Both controllers found, their rooms read, the schedule tab shown.
    bool open()
    {
        x.addRoom(kA);
        y.addRoom(kC);
        if (!start() || !discover(x, 1) || !discover(y, 2))
            return false;
        engine.send7BCommandFrame();
        if (!waitUntil([&] { return state().roomList.size() == 2; }))
            return false;
        showShell();
        shell->tabBarButtonClicked(shell->tabButton(3));
        nav = tabStack(3);
        tab = qobject_cast<ScheduleViewController *>(nav->viewControllers().first());
        return tab && waitUntil([&] { return x.frames(0x79).size() == 1 && y.frames(0x79).size() == 1; });
    }

    // The editor for a new schedule sits on a navigation stack of its own inside the last modal.
    // The result is null without a modal, with a modal that is no such stack, or while a picker
    // lies on top of the editor. addWakeUp() also uses it to tell whether the editor is still
    // open.
    ScheDetailViewController *presentedEditor() const
    {
        const auto modals = window->presentedControllers();
        auto *stack = modals.isEmpty() ? nullptr : qobject_cast<ui::NavigationController *>(modals.last());
        return stack ? qobject_cast<ScheDetailViewController *>(stack->topViewController()) : nullptr;
    }

    // One operation composed on the pickers: the picker's keys, then the rooms
    // in the section of rooms without a group (roomList's order).
    static void compose(ScheDetailViewController *editor, int row, const QStringList &keys,
                        const QList<KivoDevicePtr> &targets)
    {
        // The pickers are pushed on the editor's own stack, so its top controller is the picker
        // right after the button has been tapped.
        ui::NavigationController *stack = editor->navigationController();
        tap(qobject_cast<AddSceneCell *>(editor->table()->cellForRow({0, row}))->command_btn);
        auto *commands = qobject_cast<CommandViewController *>(stack->topViewController());
        for (const QString &key : keys)
            tap(commands->view()->findChild<ui::ImageButton *>(key));
        tap(commands->navigationItem().rightView());
        // The cell is asked for again rather than kept from the first tap, so nothing here depends
        // on it surviving the command picker.
        tap(qobject_cast<AddSceneCell *>(editor->table()->cellForRow({0, row}))->object_btn);
        auto *rooms = qobject_cast<ControlObjectView *>(stack->topViewController());
        // Section 0 is worked first, then its rows are tapped. A row number is the room's index in
        // roomList, so a target missing from that list would give -1 and no row.
        rooms->btnClick(0);
        for (const KivoDevicePtr &target : targets)
            tap(rooms->homeTable()->cellForRow({0, int(SharedState::shared().roomList.indexOf(target))}));
        tap(rooms->navigationItem().rightView());
    }

    // Opens the time sheet, sets the time and taps Monday to Friday. The taps toggle, so the
    // result is those five days only if the sheet starts with none chosen.
    void chooseTime(ScheDetailViewController *editor, QTime time)
    {
        editor->settingCarryTime();
        auto *sheet = window->findChild<CustomDatePicker *>();
        sheet->datePicker()->setTime(time);
        // The toggles run from Saturday down to Sunday, so 1001 to 1005 leave out both ends:
        // 0111110, which is the mask 0x3E that addFrame() expects.
        for (int day = 1; day <= 5; ++day) // Friday ... Monday
            tap(sheet->weekdayToggle(1000 + day));
        sheet->confirm();
        // A deferred delete otherwise waits for the event loop. It is carried out here so that the
        // next findChild, for the exception date, cannot meet this sheet again.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The expected add frame of one record of the schedule "起床" (07:30, Monday to Friday).
    static QByteArray addFrame(const QString &controller, const QString &name, const CommandDictionary &command,
                               const QList<KivoDevicePtr> &rooms, int onOff = 0, const QList<QDate> &dates = {})
    {
        ScheduleMold schedule;
        schedule.name = name;
        schedule.week = 0x3E;
        schedule.on_off = onOff;
        schedule.time = QTime(7, 30);
        schedule.date_arr = dates;
        return ScheduleFrames::get78CommandFrame(controller, ScheduleManage::Add, command, rooms, schedule,
                                                 ScheduleManage::NewRecord);
    }

    // "起床" through the editor: {16: 170} for A and C, then the cooling command
    // for A, one exception date; accepted, the editor closes and the tab reads again.
    bool addWakeUp()
    {
        tap(qobject_cast<ui::ImageButton *>(tab->navigationItem().rightView()));
        ScheDetailViewController *editor = presentedEditor();
        // Opening the editor sends a 0x51 frame to each controller. Waiting for both also means
        // that they are in before the writes are counted.
        if (!editor || !waitUntil([&] { return x.frames(0x51).size() == 1 && y.frames(0x51).size() == 1; }))
            return false;
        editor->titleField()->setText(QStringLiteral("起床"));
        chooseTime(editor, QTime(7, 30));
        // Rooms on two controllers under one command: a single operation in the editor, but one
        // frame for X and one for Y.
        compose(editor, 0, {"btn_switch"}, {room(kA), room(kC)});
        editor->addNewCommand();
        compose(editor, 1, {"btn_zl", "btn_temp", "btn_addTemp"}, {room(kA)}); // cool at 26 °C
        // Checked before anything is sent, so a wrong picker answer shows here and not as a frame
        // that differs somewhere.
        if (editor->workingList().at(0).schedule_command != kOn
            || editor->workingList().at(1).schedule_command != kCool)
            return false;
        editor->chooseDate(0);
        window->findChild<CustomDatePicker *>()->datePicker()->setDate(QDate(2025, 5, 1));
        window->findChild<CustomDatePicker *>()->confirm();
        editor->done();
        const QList<QDate> dates{QDate(2025, 5, 1)};
        // The first operation goes out at once, to both controllers, without the clock moving.
        if (!waitUntil([&] { return x.frames(0x78).size() == 1 && y.frames(0x78).size() == 1; }))
            return false;
        if (x.frames(0x78).first() != addFrame(kX, QStringLiteral("起床"), kOn, {room(kA)}, 0, dates)
            || y.frames(0x78).first() != addFrame(kY, QStringLiteral("起床"), kOn, {room(kC)}, 0, dates))
            return false;
        // The second operation is due 2000 ms after the first. One millisecond short of that X
        // must still have a single frame, and settle() gives a frame sent too early the time to
        // arrive.
        env.clock.advance(1999);
        settle();
        if (x.frames(0x78).size() != 1)
            return false;
        env.clock.advance(1);
        if (!waitUntil([&] { return x.frames(0x78).size() == 2; }))
            return false;
        // The second operation is for A alone, so only X is asked for it; it carries the same
        // name, days and exception date as the first.
        if (x.frames(0x78).last() != addFrame(kX, QStringLiteral("起床"), kCool, {room(kA)}, 0, dates))
            return false;
        // 2000 + 3999 = 5999 ms since the first frame, so the editor must still be there; the next
        // millisecond closes it.
        env.clock.advance(3999); // acceptance at 0 + ε: the editor closes at 6.0 s
        if (presentedEditor() != editor)
            return false;
        env.clock.advance(1);
        // The three records, two on X and one on Y, must come back as a single row.
        return waitUntil([&] { return window->presentedControllers().isEmpty() && rowsRead(1); });
    }

    // The list read again: the tab asked every controller and has its rows.
    bool rowsRead(int rows) const
    {
        // Rows alone would not do: after the first of three records there is already one row.
        // Comparing the record count with what both controllers hold shows that the reading is
        // complete.
        const qsizetype records = x.records().size() + y.records().size();
        return tab->listArr().size() == rows && state().scheduleRecordList.size() == records;
    }

    // Every request of the link has had its answer (the loopback traffic runs meanwhile).
    bool answered() const
    {
        return waitUntil([&] { return engine.replies().size() == 0; });
    }

    static void settle()
    {
        // Real time passes here while the manual clock stands still. It serves checks that
        // something has not happened, where there is no condition to wait for.
        QTest::qWait(20); // loopback traffic only
    }

    ui::TableViewCell *cell(int row) const { return tab->table()->cellForRow({0, row}); }
};

} // namespace

class ScheduleRoadTest : public QObject
{
    Q_OBJECT

private slots:
    void addingAScheduleOfTwoOperationsOnTwoControllers()
    {
        Road road;
        QVERIFY(road.open());
        QVERIFY(road.addWakeUp());
        // The clock frames when the editor opened: one per controller.
        QCOMPARE(road.x.clock().size(), 7);
        QCOMPARE(road.y.clock().size(), 7);
        // X holds one record per operation for A, Y only the one for C.
        QCOMPARE(road.x.records().size(), 2);
        QCOMPARE(road.y.records().size(), 1);
        const ScheduleMold &row = *road.tab->listArr().first();
        QCOMPARE(row.name, QStringLiteral("起床"));
        QCOMPARE(row.date_arr, QList<QDate>{QDate(2025, 5, 1)});
        QCOMPARE(row.control_arr.size(), 2);
        // The order of the two operations is left open, since an operation that gains a room moves
        // to the end of its row and so depends on which controller answered first. The command
        // tells them apart: two rooms for kOn, one for kCool.
        for (const Operation &op : row.control_arr)
            QCOMPARE(op.schedule_macAdrs->size(), *op.schedule_command == kOn ? 2 : 1);
    }

    void switchingOffAndOn()
    {
        Road road;
        QVERIFY(road.open());
        QVERIFY(road.addWakeUp());
        for (const int onOff : {1, 0}) {
            const qsizetype before = road.x.frames(0x78).size();
            tap(road.cell(0)->findChild<ui::ImageButton *>("switchButton"));
            // Every record of the name goes at once.
            QVERIFY(waitUntil([&] { return road.x.records().isEmpty() && road.y.records().isEmpty(); }));
            QCOMPARE(road.x.frames(0x78).size(), before + 2);
            QVERIFY(road.answered());
            road.env.clock.advance(3000);
            QVERIFY(waitUntil([&] { return road.x.records().size() == 1 && road.y.records().size() == 1; }));
            QCOMPARE(weekdayByte(road.x.frames(0x78).last()), quint8(onOff ? 0xBE : 0x3E));
            QCOMPARE(weekdayByte(road.y.frames(0x78).last()), quint8(onOff ? 0xBE : 0x3E));
            road.env.clock.advance(2000);
            QVERIFY(waitUntil([&] { return road.x.records().size() == 2; }));
            road.env.clock.advance(3000); // the list is read again
            QVERIFY(waitUntil([&] { return road.rowsRead(1); }));
            QCOMPARE(road.tab->listArr().first()->on_off, onOff);
        }
    }

    // Controllers that never reuse a record number: the tab deletes only
    // numbers it has read, so no record is left twice.
    void noRecordIsLeftTwiceWhenNumbersAreNotReused()
    {
        Road road;
        road.x.setNumbersIncrementally(true);
        road.y.setNumbersIncrementally(true);
        QVERIFY(road.open());
        QVERIFY(road.addWakeUp());
        tap(road.cell(0)->findChild<ui::ImageButton *>("switchButton"));
        QVERIFY(road.answered());
        road.env.clock.advance(4000);
        tap(road.cell(0)->findChild<ui::ImageButton *>("switchButton")); // before the list was read again
        QCOMPARE(road.window->statusOverlay()->text(), ScheduleWrite::kUnderWayText);
        QVERIFY(road.answered()); // the first operation accepted at 4.0 s: read again 5.0 s later
        road.env.clock.advance(5000);
        QVERIFY(waitUntil([&] {
            return road.rowsRead(1) && !road.tab->isAwaitingReread(road.tab->listArr().first());
        }));
        tap(road.cell(0)->findChild<ui::ImageButton *>("switchButton"));
        QVERIFY(road.answered());
        road.env.clock.advance(8000);
        QVERIFY(waitUntil([&] { return road.rowsRead(1) && road.x.records().size() == 2; }));
        QCOMPARE(road.y.records().size(), 1);
        QCOMPARE(road.tab->listArr().first()->on_off, 0);
        QVERIFY(road.x.records().first().ID >= 4); // numbers 0 to 3 went with the earlier writes
    }

    // The editor works on a copy; the records of the old name all go.
    void renamingLeavesNoRecordUnderTheOldName()
    {
        Road road;
        QVERIFY(road.open());
        QVERIFY(road.addWakeUp());
        // A tap on the body of the row, away from the switch, pushes the editor on the tab's own
        // stack; it is not presented as a modal, so presentedEditor() would not find it.
        tap(road.cell(0), {60, 35});
        auto *editor = qobject_cast<ScheDetailViewController *>(road.nav->topViewController());
        QVERIFY(editor && editor->isEditMode());
        editor->titleField()->setText(QStringLiteral("早起"));
        editor->done();
        // The old records go first, on both controllers, and the adds under the new name start
        // 3000 ms later.
        QVERIFY(waitUntil([&] { return road.x.records().isEmpty() && road.y.records().isEmpty(); }));
        road.env.clock.advance(3000);
        QVERIFY(waitUntil([&] { return road.x.records().size() == 1 && road.y.records().size() == 1; }));
        road.env.clock.advance(2000);
        QVERIFY(waitUntil([&] { return road.x.records().size() == 2; }));
        // Twice on X, once per operation. Any record left from before would show up here with its
        // old name.
        QCOMPARE(namesOn(road.x), (QStringList{"早起", "早起"}));
        QCOMPARE(namesOn(road.y), QStringList{"早起"});
        road.env.clock.advance(4000); // acceptance at 3.0 s + ε, closed 6.0 s later
        QVERIFY(waitUntil([&] { return road.nav->topViewController() == road.tab && road.rowsRead(1); }));
        QCOMPARE(road.tab->listArr().first()->name, QStringLiteral("早起"));
    }

    void deletingAndADuplicateName()
    {
        Road road;
        QVERIFY(road.open());
        QVERIFY(road.addWakeUp());
        // A new schedule of the same name is refused: two would merge.
        tap(qobject_cast<ui::ImageButton *>(road.tab->navigationItem().rightView()));
        ScheDetailViewController *editor = road.presentedEditor();
        editor->titleField()->setText(QStringLiteral("起床"));
        // The answers are posted straight to operation 0 instead of being tapped together. With
        // command, room and time all given, the name is the one thing left to refuse.
        PickerAnswers::postCommand(QStringLiteral("0"), kOn);
        PickerAnswers::postRooms(QStringLiteral("0"), {road.room(kA)});
        // Another time than the stored 07:30: the name alone makes the duplicate.
        road.chooseTime(editor, QTime(8, 0));
        editor->done();
        QCOMPARE(road.window->statusOverlay()->text(), QString::fromUtf8(ScheDetailViewController::kDuplicateNameText));
        editor->back();
        QVERIFY(waitUntil([&] { return road.window->presentedControllers().isEmpty(); }));

        // A drag of 80 to the left brings out the delete button of the row.
        drag(road.cell(0), {200, 35}, {120, 35});
        tap(road.cell(0)->findChild<ui::ImageButton *>("deleteButton"));
        // The row goes at once, before the controllers have answered.
        QVERIFY(road.tab->listArr().isEmpty());
        QVERIFY(waitUntil([&] { return road.x.records().isEmpty() && road.y.records().isEmpty(); }));
        road.env.clock.advance(ScheduleViewController::kRereadMarginMs);
        // The third reading: one from open(), one after the add, one after the delete.
        QVERIFY(waitUntil([&] { return road.x.frames(0x79).size() >= 3; }));
        // Time for a late answer to come in; a record still on a controller would put the row
        // back.
        Road::settle();
        QVERIFY(road.tab->listArr().isEmpty());
    }

    void aScheduleByScene()
    {
        Road road;
        QVERIFY(road.open());
        UserDatabase::createNewTable();
        SceneMold scene;
        scene.ID = QStringLiteral("21");
        scene.title = QStringLiteral("离家");
        scene.type = QStringLiteral("1");
        scene.handle_type = QStringLiteral("16:85-%1,%2").arg(kA, kC);
        UserDatabase::insertScene(scene);
        tap(qobject_cast<ui::ImageButton *>(road.tab->navigationItem().rightView()));
        ScheDetailViewController *editor = road.presentedEditor();
        editor->titleField()->setText(QStringLiteral("离家"));
        road.chooseTime(editor, QTime(7, 30));
        editor->toolBar()->selectToolBarIndex(ScheDetailViewController::kSceneMode);
        editor->settingSceneModel();
        auto *chooser = qobject_cast<ChooseSceneViewController *>(editor->navigationController()->topViewController());
        QVERIFY(chooser);
        tap(chooser->sceneTable()->cellForRow({0, 0})->findChild<ui::RadioButton *>()->button());
        chooser->done();
        QCOMPARE(editor->sceneModelText(), QStringLiteral("离家"));
        editor->done();
        QVERIFY(waitUntil([&] { return road.x.records().size() == 1 && road.y.records().size() == 1; }));
        QCOMPARE(road.x.frames(0x78).last(), Road::addFrame(kX, QStringLiteral("离家"), {{16, 85}}, {road.room(kA)}));
        QCOMPARE(road.y.frames(0x78).last(), Road::addFrame(kY, QStringLiteral("离家"), {{16, 85}}, {road.room(kC)}));
    }
};

// Supplies main() with the application object the windows need. The .moc include after it is
// required because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(ScheduleRoadTest)
#include "tst_scheduleroad.moc"
