// The schedule tab against the recording engine: reading and merging the
// records, switching a schedule on and off, deleting it, reading again after
// writes, the pull on the list and the ways into the editor.
#include "model/SharedState.h"
#include "platform/NotificationNames.h"
#include "scenes/AddSceneCell.h"
#include "schedules/ScheDetailViewController.h"
#include "schedules/ScheduleFixtures.h"
#include "schedules/ScheduleViewController.h"
#include "schedules/ScheduleWrite.h"
#include "shell/CustomTabBar.h"
#include "shell/ShellWindow.h"
#include "support/ScreenFixture.h"
#include "ui/AppWindow.h"
#include "ui/ImageButton.h"
#include "ui/NavigationController.h"
#include "ui/PullToRefreshHeader.h"
#include "ui/StatusOverlay.h"
#include "ui/Storyboard.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace ScheduleFixtures;

namespace {

const CommandDictionary kOn{{16, 170}};
const CommandDictionary kOff{{16, 85}};

// The tab in the five-tab shell, over controllers X (rooms A and B) and Y (room C).
struct Tab : ScreenFixture, ScheduleShell
{
    // Hosts and rooms are put straight into the shared state, since the recording engine has no
    // controllers to find. The tab is shown last, when the lists it works from are complete.
    Tab()
    {
        SharedState &state = SharedState::shared();
        x = controller(kX);
        y = controller(kY);
        a = room(QStringLiteral("0A0B0C0D0E0F10"), QStringLiteral("客厅"), x);
        b = room(QStringLiteral("0A0B0C0D0E0F11"), QStringLiteral("卧室"), x);
        c = room(QStringLiteral("0A0B0C0D0E0F20"), QStringLiteral("书房"), y);
        state.hostList = {x, y};
        // A record is matched with these rooms; one that is missing here counts as unknown and its
        // schedule cannot be switched.
        state.roomList = {a, b, c};
        showScheduleTab(engine);
    }

    // Delivers one record as the controller with this address would answer, with Monday to Friday
    // as its days.
    void record(const QString &mac, int id, const QString &name, const CommandDictionary &command,
                const QList<KivoDevicePtr> &rooms, int onOff = 0)
    {
        deliver(recordAnswer(mac, id, recordBody(name, command, rooms, 0x3E, onOff)));
        // Without this turn of the event loop the cells would still show the list as it was before
        // the record.
        QCoreApplication::processEvents(); // the list is redrawn once per turn
    }

    // "起床" on X (A) and Y (C), and "午休" on X (B), disabled.
    void readTwoSchedules()
    {
        // The first two share a name and a command but come from different controllers, so three
        // records make two rows, the first with rooms A and C.
        record(kX, 4, QStringLiteral("起床"), kOn, {a});
        record(kY, 7, QStringLiteral("起床"), kOn, {c});
        record(kX, 5, QStringLiteral("午休"), kOff, {b}, 1);
    }

    ui::TableViewCell *cell(int row) const { return tab->table()->cellForRow({0, row}); }
    // Looks the cell up at each call, so a test gets the switch of the row as now drawn, not one
    // from before a reading.
    ui::ImageButton *switchOf(int row) const { return cell(row)->findChild<ui::ImageButton *>("switchButton"); }
    // Reads the labels in the cells and not listArr(), so that it proves what the table shows.
    QStringList names() const
    {
        QStringList shown;
        for (int row = 0; row < tab->table()->numberOfRows(0); ++row)
            shown << cell(row)->findChild<QLabel *>("name")->text();
        return shown;
    }
    ui::StatusOverlay *overlay() const { return window->statusOverlay(); }

    KivoWiFiHostPtr x, y;
    KivoDevicePtr a, b, c;
};

} // namespace

class ScheduleTabTest : public QObject
{
    Q_OBJECT

private slots:
    void loadingReadsEveryControllerAndMergesByName()
    {
        Tab f;
        QVERIFY(f.tab);
        // Showing the tab has it connect the hosts and ask for the records, once.
        QCOMPARE(f.engine.calls, (QStringList{"connectHosts 3000", "send79CommandFrame"}));
        f.readTwoSchedules();
        QCOMPARE(f.names(), (QStringList{"起床", "午休"}));
        // The records stay separate in the shared list even though two of them were merged into
        // one row.
        QCOMPARE(SharedState::shared().scheduleRecordList.size(), 3);
        const ScheduleMold &first = *f.tab->listArr().first();
        QCOMPARE(first.control_arr.size(), 1);
        // One operation with two rooms: the same command from X and Y is not listed twice.
        QCOMPARE(first.control_arr.first().schedule_macAdrs->size(), 2); // A and C
        QVERIFY(f.switchOf(0)->isSelected());  // enabled
        QVERIFY(!f.switchOf(1)->isSelected()); // disabled
        QCOMPARE(f.switchOf(0)->currentImageName(), QStringLiteral("schedule_btn_no"));
        // A record that is no record ends nothing.
        f.post(Notification::k79Command, {{Notification::kSchedule, QVariant::fromValue(ScheduleMoldPtr())}});
        // The empty record in the notification is skipped, and the rows read before it stay.
        QCOMPARE(f.tab->listArr().size(), 2);
        QVERIFY(!saveScreenshot(f.window.get(), "schedule_tab").isEmpty());
    }

    // The switch deletes now and adds again 3.0 s later with the new state,
    // "OK" once the add is answered; the row takes no other write until the
    // list has been read again.
    void switchWritesTheScheduleAgainAndRereads()
    {
        Tab f;
        f.readTwoSchedules();
        f.engine.calls.clear();
        tap(f.switchOf(0));
        QVERIFY(!f.switchOf(0)->isSelected());
        QCOMPARE(f.overlay()->kind(), ui::StatusOverlay::Kind::Busy);
        QVERIFY(f.overlay()->blocksTouches());
        QCOMPARE(f.engine.calls, QStringList{"send78CommandFrame 2 起床"});
        QCOMPARE(scheduleWrites(f.engine.offlineFrames), (QStringList{kX + " delete 4", kY + " delete 7"}));
        f.deliver(deleteAccepted(kX, 4));
        f.deliver(deleteAccepted(kY, 7));
        f.env.clock.advance(2999);
        QCOMPARE(f.engine.calls.size(), 1);
        f.env.clock.advance(1);
        QCOMPARE(f.engine.calls.last(), QStringLiteral("send78CommandFrame 0 起床"));
        const ScheduleMold &added = f.engine.scheduleWrites.last();
        QCOMPARE(added.on_off, 1);
        QCOMPARE(added.control_arr.first().schedule_macAdrs->size(), 2);
        QCOMPARE(f.overlay()->kind(), ui::StatusOverlay::Kind::Busy); // nothing answered yet
        f.deliver(addAccepted(kX));
        QCOMPARE(f.overlay()->text(), QStringLiteral("OK"));
        f.deliver(addAccepted(kY));

        // Before the list is read again the row refuses another write and the editor.
        f.env.clock.advance(1000);
        tap(f.switchOf(0));
        QCOMPARE(f.overlay()->text(), ScheduleWrite::kUnderWayText);
        QVERIFY(!saveScreenshot(f.window.get(), "schedule_under_way").isEmpty());
        QCOMPARE(f.engine.calls.size(), 2);
        QVERIFY(!f.switchOf(0)->isSelected());
        tap(f.cell(0), {60, 35});
        QCOMPARE(f.nav->topViewController(), f.tab);

        // One operation: read again 3.0 s after the add was accepted.
        f.env.clock.advance(1999);
        QCOMPARE(f.engine.callsOf("send79CommandFrame").size(), 0);
        f.env.clock.advance(1);
        QCOMPARE(f.engine.callsOf("send79CommandFrame").size(), 1);
        QVERIFY(f.tab->listArr().isEmpty());
        f.record(kX, 9, QStringLiteral("起床"), kOn, {f.a}, 1);
        QVERIFY(!f.switchOf(0)->isSelected());
        f.engine.calls.clear();
        tap(f.switchOf(0));
        QCOMPARE(f.engine.calls, QStringList{"send78CommandFrame 2 起床"});
    }

    // The add waits for the deletes; "OK" only for an answer, "连接超时." when
    // the guard of 3 s per step runs out; the list is read again when the
    // write ends.
    void theSwitchFollowsItsReplies_data()
    {
        QTest::addColumn<int>("deletesAnsweredAt");
        QTest::addColumn<int>("deleteResult");
        QTest::addColumn<bool>("addAnswered");
        QTest::addColumn<int>("addAt"); // -1: no add
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("rereadAt");
        QTest::newRow("deletes answered late") << 4500 << 0 << true << 4500 << "OK" << 4500 + 3000;
        QTest::newRow("deletes refused") << 100 << 1 << false << -1 << "连接超时." << 100;
        QTest::newRow("add never answered") << 100 << 0 << false << 3000 << "连接超时." << 3000 + 60000;
    }
    void theSwitchFollowsItsReplies()
    {
        QFETCH(int, deletesAnsweredAt);
        QFETCH(int, deleteResult);
        QFETCH(bool, addAnswered);
        QFETCH(int, addAt);
        QFETCH(QString, text);
        QFETCH(int, rereadAt);
        Tab f;
        f.readTwoSchedules();
        f.engine.calls.clear();
        const qint64 tapped = f.env.clock.now();
        const auto advanceTo = [&](qint64 ms) {
            if (const qint64 step = tapped + ms - f.env.clock.now(); step > 0)
                f.env.clock.advance(step);
        };
        const auto added = [&] { return f.engine.callsOf("send78CommandFrame 0").size(); };
        const auto rereads = [&] { return f.engine.callsOf("send79CommandFrame").size(); };
        tap(f.switchOf(0));
        advanceTo(deletesAnsweredAt);
        QCOMPARE(added(), 0);
        for (const auto &[mac, id] : {std::pair{kX, 4}, std::pair{kY, 7}})
            f.deliver(PeerFrames::build(0x78, mac, QByteArray::fromHex("02") + char(id) + char(deleteResult)));
        if (addAt > deletesAnsweredAt) {
            advanceTo(addAt - 1);
            QCOMPARE(added(), 0);
        }
        advanceTo(addAt);
        QCOMPARE(added(), addAt >= 0 ? 1 : 0);
        if (addAnswered) {
            f.deliver(addAccepted(kX));
        } else {
            advanceTo(5999);
            QCOMPARE(f.overlay()->kind(), ui::StatusOverlay::Kind::Busy);
            advanceTo(6000);
        }
        QCOMPARE(f.overlay()->text(), text);
        QCOMPARE(added(), addAt >= 0 ? 1 : 0);
        if (rereadAt > f.env.clock.now() - tapped) {
            advanceTo(rereadAt - 1);
            QCOMPARE(rereads(), 0);
            advanceTo(rereadAt);
        }
        QCOMPARE(rereads(), 1);
    }

    // Every target of a record is written back, the rooms the list does not
    // hold too; they show by the end of their addresses.
    void aRecordKeepsTheTargetsTheListDoesNotHold()
    {
        Tab f;
        const QString kZ = QStringLiteral("0A0B0C0D0E0F99");
        auto stranger = room(kZ, QStringLiteral("别处"), f.x);
        f.record(kX, 4, QStringLiteral("起床"), kOn, {f.a, stranger});
        tap(f.cell(0), {60, 35});
        auto *editor = qobject_cast<ScheDetailViewController *>(f.nav->topViewController());
        QVERIFY(editor);
        auto *row = qobject_cast<AddSceneCell *>(editor->table()->cellForRow({0, 0}));
        QCOMPARE(row->room_lab[0]->text(), QStringLiteral("客厅"));
        QCOMPARE(row->room_lab[1]->text(), QStringLiteral("…0E0F99"));
        QVERIFY(!saveScreenshot(f.window.get(), "schedule_unknown_room").isEmpty());
        editor->back();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        for (const int onOff : {1, 0}) {
            f.engine.offlineFrames.clear();
            tap(f.switchOf(0));
            f.deliver(deleteAccepted(kX, 4));
            f.env.clock.advance(ScheduleWrite::kStepMs);
            QCOMPARE(scheduleWrites(f.engine.offlineFrames),
                     (QStringList{kX + " delete 4", kX + " add " + f.a->MAC + " " + kZ}));
            QCOMPARE(f.engine.scheduleWrites.last().on_off, onOff);
            f.deliver(addAccepted(kX));
            f.env.clock.advance(ScheduleViewController::kRereadMarginMs); // the list is read again
            f.record(kX, 4, QStringLiteral("起床"), kOn, {f.a, stranger}, onOff);
        }

        // A record for no room could be deleted but not written again (two
        // dates make it long enough to be reported).
        f.deliver(recordAnswer(kY, 2, recordBody(QStringLiteral("午休"), kOn, {}, 0x3E, 0, QTime(7, 30),
                                                 {QDate(2025, 5, 1), QDate(2025, 6, 1)})));
        QCoreApplication::processEvents();
        f.engine.calls.clear();
        tap(f.switchOf(1));
        QVERIFY(f.engine.calls.isEmpty());
        QVERIFY(f.switchOf(1)->isSelected());
        QCOMPARE(f.overlay()->text(), ScheduleViewController::kNoTargetsText);
    }

    void rowsOfAnEarlierReadingTakeNoWrite()
    {
        Tab f;
        f.readTwoSchedules();
        // The shared pointer keeps the row alive after the list has let go of it, as a late click
        // would.
        const ScheduleMoldPtr old = f.tab->listArr().first();
        f.tab->getAllScheduleSend79Command();
        // The same schedules arrive again, so a row of the same name exists; the old object must
        // be refused all the same, because it is not the one in the list.
        f.readTwoSchedules();
        f.engine.calls.clear();
        f.tab->clickBtn(old);
        f.tab->deleteSchedule(old);
        QVERIFY(f.engine.calls.isEmpty());
    }

    void swipeDeleteRemovesTheRowAndReadsAgain()
    {
        Tab f;
        f.readTwoSchedules();
        f.engine.calls.clear();
        ui::TableViewCell *row = f.cell(0);
        drag(row, {200, 35}, {120, 35});
        auto *remove = row->findChild<ui::ImageButton *>("deleteButton");
        QVERIFY(remove->isVisible());
        tap(remove);
        QCOMPARE(f.engine.calls, QStringList{"send78CommandFrame 2 起床"});
        QCOMPARE(f.names(), QStringList{"午休"});
        QVERIFY(!f.overlay()->isShown());
        // Read again once the deletion is answered.
        f.env.clock.advance(5000);
        QCOMPARE(f.engine.callsOf("send79CommandFrame").size(), 0);
        f.deliver(deleteAccepted(kY, 7));
        QCOMPARE(f.engine.callsOf("send79CommandFrame").size(), 0); // X's record is not gone yet
        f.deliver(deleteAccepted(kX, 4));
        QCOMPARE(f.engine.callsOf("send79CommandFrame").size(), 1);
        // A controller that kept its record shows it again.
        f.readTwoSchedules();
        QCOMPARE(f.names(), (QStringList{"起床", "午休"}));
    }

    // What the editor writes has the list read again: once accepted, when
    // the tab shows again; a 0x78 acceptance of another request changes
    // nothing.
    void theListIsReadAgainAfterTheEditorsWrite()
    {
        Tab f;
        f.readTwoSchedules();
        f.engine.calls.clear();
        f.shell->tabBarButtonClicked(f.shell->tabButton(0));
        f.shell->tabBarButtonClicked(f.shell->tabButton(3));
        QVERIFY(f.engine.calls.isEmpty());
        f.engine.asked(nullptr, 0x78, kX, ScheduleManage::Add); // another's write
        f.deliver(addAccepted(kX));
        QVERIFY(!f.tab->changeType());

        tap(f.cell(0), {60, 35});
        auto *editor = qobject_cast<ScheDetailViewController *>(f.nav->topViewController());
        QVERIFY(editor);
        editor->done();
        f.deliver(deleteAccepted(kX, 4));
        f.deliver(deleteAccepted(kY, 7));
        f.env.clock.advance(ScheduleWrite::kStepMs);
        f.deliver(addAccepted(kY));
        f.env.clock.advance(ScheduleWrite::kStepMs); // one operation: the editor closes
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(f.nav->topViewController(), f.tab);
        QCOMPARE(f.engine.callsOf("send79CommandFrame").size(), 1);
        QVERIFY(!f.tab->changeType());
    }

    void pullingTheListReadsItAgain()
    {
        Tab f;
        f.readTwoSchedules();
        f.engine.calls.clear();
        ui::TableView *table = f.tab->table();
        ui::PullToRefreshHeader *header = f.tab->refreshHeader();
        QCOMPARE(header->statusText(), QStringLiteral("下拉可以刷新..."));
        // The pull starts at 20 and goes down in steps to 180, so the header sees a drag of 160
        // and not a single jump.
        QTest::mousePress(table, Qt::LeftButton, {}, {160, 20});
        for (int y = 40; y <= 180; y += 20)
            QTest::mouseMove(table, {160, y});
        QCOMPARE(header->statusText(), QStringLiteral("松开即可刷新..."));
        QVERIFY(header->y() + header->height() > 0); // in sight above the rows
        // Back to a pull of 80, which is below the point of release: the header takes its offer
        // back while the button is still held.
        QTest::mouseMove(table, {160, 100});
        QCOMPARE(header->statusText(), QStringLiteral("下拉可以刷新..."));
        QTest::mouseMove(table, {160, 180});
        // What counts is the distance at the release, here 160 again, so the reading starts now.
        QTest::mouseRelease(table, Qt::LeftButton, {}, {160, 180});
        QCOMPARE(header->statusText(), QStringLiteral("加载中..."));
        QVERIFY(f.tab->reloading());
        QCOMPARE(f.engine.calls, QStringList{"send79CommandFrame"});
        QVERIFY(f.tab->listArr().isEmpty());
        // The header is released by time and not by answers: no record is delivered here, yet the
        // loading ends after kRefreshMs.
        f.env.clock.advance(ScheduleViewController::kRefreshMs - 1);
        QVERIFY(f.tab->reloading());
        f.env.clock.advance(1);
        QVERIFY(!f.tab->reloading());
        QCOMPARE(header->state(), ui::PullToRefreshHeader::State::Normal);
        // Only the form is checked, because the test sets no date for the text to show.
        const QRegularExpression updated("^最后更新: \\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d [AP]M$");
        QVERIFY(updated.match(header->lastUpdatedText()).hasMatch());
    }

    void theEditorOpensOnACopyOrEmpty()
    {
        Tab f;
        f.readTwoSchedules();
        tap(f.cell(0), {60, 35});
        auto *editor = qobject_cast<ScheDetailViewController *>(f.nav->topViewController());
        QVERIFY(editor);
        QVERIFY(editor->isEditMode());
        QCOMPARE(editor->title(), QStringLiteral("修改日程"));
        QCOMPARE(editor->titleField()->text(), QStringLiteral("起床"));
        // The copy is complete: the merged operation with both rooms, A and C.
        QCOMPARE(editor->workingList().first().schedule_macAdrs->size(), 2);
        editor->titleField()->setText(QStringLiteral("早起"));
        // Both the name and the operations are changed, since a copy that shared its operations
        // with the row would pass on the name alone.
        qobject_cast<AddSceneCell *>(editor->table()->cellForRow({0, 0}))->delete_btn->click();
        f.engine.calls.clear();
        // Leaves without done(), so the changes must be dropped.
        editor->back();
        QVERIFY(f.engine.calls.isEmpty()); // nothing was written: nothing is read again
        QCOMPARE(f.tab->listArr().first()->name, QStringLiteral("起床"));
        // The operation deleted in the editor is still in the row.
        QCOMPARE(f.tab->listArr().first()->control_arr.size(), 1);

        auto *add = qobject_cast<ui::ImageButton *>(f.tab->navigationItem().rightView());
        QCOMPARE(add->currentTitle(), QStringLiteral("添加日程"));
        tap(add);
        // A new schedule is presented as a modal with a stack of its own, while editing pushes on
        // the tab's stack.
        const auto modals = f.window->presentedControllers();
        QCOMPARE(modals.size(), 1);
        auto *stack = qobject_cast<ui::NavigationController *>(modals.first());
        auto *fresh = stack ? qobject_cast<ScheDetailViewController *>(stack->topViewController()) : nullptr;
        QVERIFY(fresh);
        QVERIFY(!fresh->isEditMode());
        QCOMPARE(fresh->title(), QStringLiteral("添加日程"));
    }

    // Leaving the tab ends its own busy overlay, and no text still fading.
    void leavingTheTabEndsOnlyItsOwnOverlay()
    {
        Tab f;
        f.readTwoSchedules();
        tap(f.switchOf(0));
        f.deliver(deleteAccepted(kX, 4));
        f.deliver(deleteAccepted(kY, 7));
        f.env.clock.advance(ScheduleWrite::kStepMs);
        f.deliver(addAccepted(kX));
        QCOMPARE(f.overlay()->text(), QStringLiteral("OK"));
        f.shell->tabBarButtonClicked(f.shell->tabButton(0));
        QCOMPARE(f.overlay()->kind(), ui::StatusOverlay::Kind::Success);
        f.shell->tabBarButtonClicked(f.shell->tabButton(3));
        f.overlay()->showError(QStringLiteral("网络错误，请检查网络."), 1000); // another screen's
        f.shell->tabBarButtonClicked(f.shell->tabButton(0));
        QCOMPARE(f.overlay()->text(), QStringLiteral("网络错误，请检查网络."));
        QCOMPARE(f.overlay()->kind(), ui::StatusOverlay::Kind::Error);

        f.shell->tabBarButtonClicked(f.shell->tabButton(3));
        f.env.clock.advance(ScheduleViewController::kRereadMarginMs);
        f.readTwoSchedules();
        tap(f.switchOf(1));
        QCOMPARE(f.overlay()->kind(), ui::StatusOverlay::Kind::Busy);
        f.shell->tabBarButtonClicked(f.shell->tabButton(0));
        QVERIFY(!f.overlay()->isShown());
    }
};

QTEST_MAIN(ScheduleTabTest)
#include "tst_scheduletab.moc"
