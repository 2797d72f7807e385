// The pickers of the schedule editor: the date and time sheet, and the
// chooser of a scene with its radio buttons.
#include "model/SharedState.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "schedules/ChooseSceneViewController.h"
#include "schedules/CustomDatePicker.h"
#include "services/UserDatabase.h"
#include "support/UiTestSupport.h"
#include "ui/Animations.h"
#include "ui/AppWindow.h"
#include "ui/ImageButton.h"
#include "ui/Metrics.h"
#include "ui/NavigationController.h"
#include "ui/RadioButton.h"
#include "ui/StatusOverlay.h"
#include "ui/TouchMask.h"

#include <QDateTimeEdit>
#include <QLabel>
#include <QPointer>
#include <QTest>

namespace {

// Carries out pending deleteLater() calls, which otherwise wait for an event loop. Call it before
// checking that a sheet or chooser is gone.
void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// What a sheet reported. The index is 1 for a confirm and 0 for a cancel; -1 means it has not
// answered.
struct Answer
{
    int index = -1;
    QDateTime date;
    QStringList week;
};

// The delegate keeps a reference, so the Answer must outlive the sheet. Date and weekdays are
// copied during the call, while the sheet still exists.
CustomDatePicker::Delegate recordInto(Answer &answer)
{
    return [&answer](CustomDatePicker *sheet, int index) {
        answer = {index, sheet->chooseDate(), sheet->weekArr()};
    };
}

// Tags come in rising order, 1000 for Saturday to 1006 for Sunday, so the result can be compared
// with a plain list.
QList<int> markedToggles(CustomDatePicker *picker)
{
    QList<int> marked;
    for (int tag = 1000; tag <= 1006; ++tag)
        if (picker->weekdayToggle(tag)->isSelected())
            marked << tag;
    return marked;
}

SceneMold scene(const QString &id, const QString &title, const QString &type)
{
    SceneMold s;
    s.ID = id;
    s.title = title;
    s.type = type;
    s.handle_type = QStringLiteral("16:170-0A0B0C0D0E0F10");
    return s;
}

// A chooser pushed on a stack of a window, over three scenes of the user's
// and the four predefined ones.
struct Chooser
{
    Chooser()
    {
        window.show();
        UserDatabase::createNewTable();
        UserDatabase::initDefaultScene();
        for (const auto &[id, title] : {std::pair{"11", "起床"}, {"12", "午睡"}, {"13", "晚安"}})
            UserDatabase::insertScene(scene(QLatin1String(id), QString::fromUtf8(title), QStringLiteral("1")));
        nav = new ui::NavigationController(new ui::ViewController);
        window.setRootViewController(nav);
        open();
    }
    void open()
    {
        chooser = new ChooseSceneViewController;
        nav->push(chooser, false);
    }
    ui::RadioButton *radio(int row) const
    {
        return chooser->sceneTable()->cellForRow({0, row})->findChild<ui::RadioButton *>();
    }
    QList<int> marked() const
    {
        QList<int> rows;
        for (int row = 0; row < chooser->scenes().size(); ++row)
            if (radio(row)->isMarked())
                rows << row;
        return rows;
    }

    ui::AppWindow window;
    ui::NavigationController *nav = nullptr;
    // Becomes null once a chooser that was left is deleted.
    QPointer<ChooseSceneViewController> chooser;
};

} // namespace

class SchedulePickersTest : public QObject
{
    Q_OBJECT

private slots:
    // Each test gets a fresh environment. Its windows and sheets are locals, so they are gone
    // before cleanup() takes the environment away.
    void init() { env = std::make_unique<UiTestEnvironment>(); }
    void cleanup() { env.reset(); }

    void timeModeStartsFromTheGivenWeekdays_data()
    {
        QTest::addColumn<QStringList>("given");
        QTest::addColumn<QStringList>("week");
        QTest::addColumn<QList<int>>("marked");
        // An empty list is filled up to seven "0" entries, so an answer has a value for every day.
        QTest::newRow("none given") << QStringList() << QStringList(7, "0") << QList<int>();
        // The positions 3, 5 and 6 become the tags 1003, 1005 and 1006.
        QTest::newRow("Wednesday, Monday, Sunday")
            << QStringList{"0", "0", "0", "1", "0", "1", "1"} << QStringList{"0", "0", "0", "1", "0", "1", "1"}
            << QList<int>{1003, 1005, 1006};
    }
    void timeModeStartsFromTheGivenWeekdays()
    {
        QFETCH(QStringList, given);
        ui::AppWindow window;
        Answer answer;
        QPointer<CustomDatePicker> picker = CustomDatePicker::initTimeWithDelegate(recordInto(answer), given);
        // The tag is not what the delegate receives as index: slidesWithAnimations sets none and
        // still gets 1 on a confirm.
        picker->setTag(1);
        picker->showInView();
        QVERIFY(picker->footView()->isVisibleTo(picker));
        QCOMPARE(picker->panel()->height(), CustomDatePicker::kTimeHeight);
        QTEST(picker->weekArr(), "week");
        QTEST(markedToggles(picker), "marked");
        QCOMPARE(picker->weekdayToggle(1000)->currentTitle(), QStringLiteral("六"));
        QCOMPARE(picker->weekdayToggle(1006)->currentTitle(), QStringLiteral("日"));
        // Kept before the tap: with the wheels untouched, the confirm must return exactly this
        // moment.
        const QDateTime opened = picker->chooseDate();
        // The C locale gives AM and PM whatever language the system uses.
        QCOMPARE(picker->timeLabel()->text(), QLocale::c().toString(opened.time(), "hh:mm AP"));
        tap(picker->content()->findChild<ui::ImageButton *>("btn_confirm"));
        QCOMPARE(answer.index, 1);
        QCOMPARE(answer.date, opened);
        QTEST(answer.week, "week");
        settle();
        QVERIFY(picker.isNull());
    }

    void aToggleFlipsItsDay()
    {
        ui::AppWindow window;
        Answer answer;
        CustomDatePicker *picker =
            CustomDatePicker::initTimeWithDelegate(recordInto(answer), {"0", "0", "0", "1", "0", "1", "1"});
        picker->showInView();
        // Monday was set, so position 5 goes from "1" to "0"; Saturday below goes the other way.
        tap(picker->weekdayToggle(1005));
        QCOMPARE(picker->weekArr(), (QStringList{"0", "0", "0", "1", "0", "0", "1"}));
        QVERIFY(!picker->weekdayToggle(1005)->isSelected());
        tap(picker->weekdayToggle(1000));
        QCOMPARE(picker->weekArr().first(), QStringLiteral("1"));
    }

    void theWheelChangesTheLabelUntilConfirmed()
    {
        // The sheet holds two times: the label follows the wheel at once, chooseDate() changes
        // with the confirm only. A cancel therefore still reports the time the sheet opened with.
        ui::AppWindow window;
        Answer answer;
        QPointer<CustomDatePicker> picker = CustomDatePicker::initTimeWithDelegate(recordInto(answer), {});
        picker->showInView();
        const QDateTime opened = picker->chooseDate();
        // 19:05 checks both the change to twelve hours and the leading zero.
        picker->datePicker()->setTime(QTime(19, 5));
        QCOMPARE(picker->timeLabel()->text(), QStringLiteral("07:05 PM"));
        QCOMPARE(picker->chooseDate(), opened);
        tap(picker->content()->findChild<ui::ImageButton *>("btn_cancel"));
        QCOMPARE(answer.index, 0);
        QCOMPARE(answer.date, opened);
        settle();
        QVERIFY(picker.isNull());

        Answer confirmed;
        // A second sheet, since the first is deleted. It is confirmed without having been shown,
        // and the wheel's time is taken over.
        picker = CustomDatePicker::initTimeWithDelegate(recordInto(confirmed), {});
        picker->datePicker()->setTime(QTime(7, 30));
        picker->confirm();
        QCOMPARE(confirmed.date.time(), QTime(7, 30));
    }

    void dateModeKeepsToTheYearsOfTheFrame()
    {
        ui::AppWindow window;
        Answer answer;
        QPointer<CustomDatePicker> picker = CustomDatePicker::initDateWithDelegate(recordInto(answer));
        picker->setTag(2);
        picker->showInView();
        QVERIFY(!picker->footView()->isVisibleTo(picker));
        // Without the weekday row at its foot the sheet is 65 lower.
        QCOMPARE(picker->panel()->height(), CustomDatePicker::kTimeHeight - 65);
        QCOMPARE(picker->timeLabel()->text(), QDate::currentDate().toString("yyyy-MM-dd"));
        picker->datePicker()->setDate(QDate(2025, 5, 1));
        QCOMPARE(picker->timeLabel()->text(), QStringLiteral("2025-05-01"));
        // The wheel is limited to 2000 through 2255, which is 256 years. The dates tried are the
        // day before the first and the day after the last, and each is moved to the nearest limit.
        picker->datePicker()->setDate(QDate(1999, 12, 31));
        QCOMPARE(picker->datePicker()->date(), QDate(2000, 1, 1));
        picker->datePicker()->setDate(QDate(2256, 1, 1));
        QCOMPARE(picker->datePicker()->date(), QDate(2255, 12, 31));
        // A tap beside the sheet is a cancel.
        tap(picker->mask(), {5, 5});
        // The mask answers through the delegate like the cancel button, and the sheet goes as
        // well.
        QCOMPARE(answer.index, 0);
        settle();
        QVERIFY(picker.isNull());
    }

    void slidesWithAnimations()
    {
        ui::AppWindow window;
        window.show();
        // Turned on before the sheet is shown, so that it really slides and its position has to be
        // waited for.
        ui::Animations::setEnabled(true);
        Answer answer;
        QPointer<CustomDatePicker> picker =
            CustomDatePicker::initTimeWithDelegate(recordInto(answer), {"0", "0", "0", "1", "0", "1", "1"});
        picker->showInView();
        // 178 of 255 is black at about 70 percent.
        QCOMPARE(picker->mask()->tint(), QColor(0, 0, 0, 178));
        // The resting place: the sheet's lower edge meets the bottom of the screen.
        const int shownY = ui::Metrics::height() - CustomDatePicker::kTimeHeight;
        QVERIFY(waitUntil([&] { return picker->panel()->y() == shownY; }));
        QVERIFY(!saveScreenshot(&window, "date_picker_time").isEmpty());
        picker->confirm();
        QCOMPARE(answer.index, 1); // at once, before the sheet has gone
        // The sheet is deleted at some point after it has slid out, so pending deletions are
        // carried out on every pass of the wait.
        QVERIFY(waitUntil([&] {
            settle();
            return picker.isNull();
        }));
    }

    void theChooserListsTheUsersScenes()
    {
        Chooser f;
        QCOMPARE(f.chooser->title(), QStringLiteral("设置情景模式"));
        // Seven scenes are stored, and the four predefined ones are left out.
        QCOMPARE(f.chooser->scenes().size(), 3);
        QCOMPARE(f.chooser->sceneTable()->numberOfRows(0), 3);
        QVariantMap answer;
        NotificationCenter::defaultCenter().observe(&f.window, Notification::kChooseScene,
                                                    [&](const QVariantMap &info) { answer = info; });
        // Row 2 is chosen first so that the next tap has a mark to take away: a single marked row
        // proves that the buttons exclude each other.
        tap(f.radio(2));
        tap(f.chooser->sceneTable()->cellForRow({0, 0}), {100, 20}); // the row taps its button
        QCOMPARE(f.marked(), QList<int>{0});
        QVERIFY(!saveScreenshot(&f.window, "scene_chooser").isEmpty());
        tap(qobject_cast<ui::ImageButton *>(f.chooser->navigationItem().rightView()));
        // The notification carries the whole scene, from the row chosen last.
        QCOMPARE(answer.value(Notification::kScene).value<SceneMold>().title, QStringLiteral("起床"));
        // The chooser has left the stack and only the root remains.
        QCOMPARE(f.nav->viewControllers().size(), 1);
    }

    void doneWithoutAChoiceSaysSo()
    {
        Chooser f;
        // Nothing is chosen, so the chooser shows the message and stays open.
        f.chooser->done();
        QCOMPARE(f.window.statusOverlay()->text(), QStringLiteral("请选择情景模式"));
        QCOMPARE(f.nav->topViewController(), f.chooser.data());
    }

    // The group's buttons and observer belong to choosers that exist.
    void aLaterChooserIsToldAloneAndTheRowsMarkTheirScenes()
    {
        Chooser f;
        // A choice is made and then left by back(), so there is something a later chooser could
        // wrongly take over.
        tap(f.radio(1));
        f.chooser->back();
        settle();
        QVERIFY(f.chooser.isNull());
        // The group is found by name and not through a chooser. Buttons left in it would be mixed
        // with those of the next chooser.
        QVERIFY(ui::RadioButton::membersOf(ChooseSceneViewController::kRadioGroup).isEmpty());
        f.open();
        QVERIFY(f.marked().isEmpty());
        tap(f.radio(2));
        QCOMPARE(f.chooser->chosenScene()->title, QStringLiteral("晚安"));
        // Reloading sets the cells up again, so the mark has to come from the chosen scene and not
        // from the old button.
        f.chooser->sceneTable()->reloadData();
        QCOMPARE(f.marked(), QList<int>{2});
    }

private:
    std::unique_ptr<UiTestEnvironment> env;
};

QTEST_MAIN(SchedulePickersTest)
#include "tst_schedulepickers.moc"
