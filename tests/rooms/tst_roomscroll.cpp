// The room pager: which pages are laid out, the switch half-way through a
// drag, the title and the answers passed to the shown page.
#include "model/SharedState.h"
#include "peers/PeerFrames.h"
#include "platform/NotificationCenter.h"
#include "platform/SettingsStore.h"
#include "rooms/RoomDetailViewController.h"
#include "rooms/RoomEditViewController.h"
#include "rooms/RoomMoreViewController.h"
#include "rooms/RoomFixtures.h"
#include "groups/GroupTarget.h"
#include "rooms/RoomScrollViewController.h"
#include "services/SettingsKeys.h"
#include "support/RecordingLinkEngine.h"
#include "support/UiTestSupport.h"
#include "ui/AppWindow.h"
#include "ui/ImageButton.h"
#include "ui/Metrics.h"
#include "ui/NavigationController.h"
#include "ui/ScrollView.h"
#include "ui/StatusOverlay.h"
#include "ui/Storyboard.h"

#include <QCoreApplication>
#include <QLabel>
#include <QTest>

namespace {

// The index is padded to two decimal digits after a fixed prefix, so room 5 is 0A0A0A0A0A0A05.
// Indexes from 0 to 99 keep every address at 14 characters; a third digit would make it longer.
QString macOf(int i)
{
    return QStringLiteral("0A0A0A0A0A0A%1").arg(i, 2, 10, QLatin1Char('0'));
}

// The environment is declared first, so it is built before the engine and the window and destroyed
// after them. The pointers to the stack and the pager own nothing and are of use only while the
// window holds its root controller.
struct PagerFixture
{
    UiTestEnvironment env;
    RecordingLinkEngine engine;
    ui::AppWindow window;
    ui::NavigationController *nav = nullptr;
    RoomScrollViewController *pager = nullptr;
    QList<KivoDevicePtr> rooms;

    // The screens are registered before the pager is created, and a plain controller lies under
    // the pager. The stack therefore starts with two entries, which the cases that count
    // controllers rely on.
    PagerFixture(int roomCount, int opened, int screenHeight = 568)
        : env(screenHeight)
    {
        RoomScrollViewController::registerScreens(ui::Storyboard::main());
        for (int i = 0; i < roomCount; ++i)
            rooms << makeRoom(macOf(i), QStringLiteral("房间%1").arg(i));
        SharedState::shared().roomList = rooms;
        nav = new ui::NavigationController(new ui::ViewController);
        window.setRootViewController(nav);
        window.show();
        pager = new RoomScrollViewController;
        // The targets carry the recording engine, so whatever the pages send can be read from
        // engine.calls. They are set before the push, because the pager is laid out for the opened
        // room when it appears.
        pager->setTargets(RoomScrollViewController::roomTargets(engine, rooms), opened);
        nav->push(pager, false);
    }
    // A destructor body runs before the members are destroyed, so the window lets go of the stack
    // while the engine and the environment still exist.
    ~PagerFixture() { window.setRootViewController(nullptr); }

    // A page counts as laid out when its view is a child of the scroll view's content view. The
    // indexes come out in ascending order and can be compared with a literal list.
    QList<int> attachedPages() const
    {
        QList<int> attached;
        const auto pages = pager->viewControllerArray();
        for (int i = 0; i < pages.size(); ++i)
            if (pages.at(i)->view()->parentWidget() == pager->scrollView()->contentView())
                attached << i;
        return attached;
    }
    // A key that was never written reads as an empty string, which tells it apart from a stored
    // "0".
    QString roomIndexKey() const
    {
        return SettingsStore::settings().value(QLatin1String(SettingsKeys::RoomIndex)).toString();
    }
};

// A screen pushed over the pager (the more-functions page or the room editor).
class Cover : public ui::ViewController
{
    Q_OBJECT
};

} // namespace

// Qt Test runs each private slot as a case, and a slot ending in _data supplies the rows for the
// case of the same name. Each case builds a fixture of its own, so no pager is carried over to the
// next.
class RoomScrollTest : public QObject
{
    Q_OBJECT

private slots:
    void opensAtTheRoomGiven()
    {
        // All eight controllers exist, but only the page shown and its two neighbours are
        // attached: opening at 5 gives 4, 5 and 6.
        PagerFixture f(8, 5);
        QCOMPARE(f.pager->viewControllerArray().size(), 8);
        QCOMPARE(f.pager->scrollView()->contentOffset(), QPoint(5 * ui::Metrics::width(), 0));
        QCOMPARE(f.pager->title(), QStringLiteral("房间5"));
        QCOMPARE(f.nav->navigationBar()->title(), QStringLiteral("房间5"));
        QCOMPARE(f.attachedPages(), (QList<int>{4, 5, 6}));
        // Addresses are compared, not contents: the page has to work on the very record in the
        // list, as a copy would miss later status changes. The cast gives both sides the same
        // pointer type for QCOMPARE.
        QCOMPARE(&f.pager->currentRoomDetailVC()->target()->record(), static_cast<const UnitRecord *>(f.rooms.at(5).get()));
        // A page stands at its own index times the page width, whichever room is shown.
        QCOMPARE(f.pager->viewControllerArray().at(6)->view()->x(), 6 * ui::Metrics::width());
    }

    void singleRoomHasNoNeighbour()
    {
        // The neighbours at -1 and 1 both fall outside a list of one room.
        PagerFixture f(1, 0);
        QCOMPARE(f.attachedPages(), QList<int>{0});
    }

    void lastPageHasOneNeighbour()
    {
        PagerFixture f(3, 2);
        QCOMPARE(f.attachedPages(), (QList<int>{1, 2}));
    }

    // The shown room, "RoomIndex", the title and the receiver of the answers
    // change together when the drag passes half a page, before it ends.
    void pageSwitchesHalfWayThroughADrag()
    {
        PagerFixture f(3, 0);
        ui::ScrollView *area = f.pager->scrollView();
        const int w = ui::Metrics::width();
        // Starting near the right edge leaves room for the pull to the left. With a width of 320
        // the press is at 300 and the last move ends at 130, still inside the view.
        const QPoint start(w - 20, 200);
        QTest::mousePress(area, Qt::LeftButton, {}, start);
        // With a width of 320 the loop stops at a pull of 140, short of half a page (160). The
        // single move after it reaches 170 and crosses the line.
        for (int dx = 10; dx < w / 2 - 10; dx += 10)
            QTest::mouseMove(area, start - QPoint(dx, 0));
        QCOMPARE(f.pager->currentIndex(), 0);
        QTest::mouseMove(area, start - QPoint(w / 2 + 10, 0));
        QCOMPARE(f.pager->currentIndex(), 1);
        QCOMPARE(f.roomIndexKey(), QStringLiteral("1"));
        QCOMPARE(f.pager->title(), QStringLiteral("房间1"));
        QCOMPARE(&f.pager->currentRoomDetailVC()->target()->record(), static_cast<const UnitRecord *>(f.rooms.at(1).get()));
        QCOMPARE(f.attachedPages(), (QList<int>{0, 1, 2}));
        // The release is at the point of the last move, so it adds no travel. The offset is
        // compared straight afterwards without waiting, so the page has to be settled by then.
        QTest::mouseRelease(area, Qt::LeftButton, {}, start - QPoint(w / 2 + 10, 0));
        QCOMPARE(area->contentOffset(), QPoint(w, 0));
        QCOMPARE(f.pager->currentIndex(), 1);
    }

    // Far enough for the bounce to show more than half a page beyond the end.
    void dragsBeyondTheEndsChangeNothing_data()
    {
        QTest::addColumn<int>("opened");
        QTest::addColumn<int>("direction"); // +1: to the right, beyond the first page
        QTest::newRow("first page") << 0 << 1;
        // Index 2 is the last page because the case builds three rooms.
        QTest::newRow("last page") << 2 << -1;
    }
    void dragsBeyondTheEndsChangeNothing()
    {
        QFETCH(int, opened);
        QFETCH(int, direction);
        PagerFixture f(3, opened);
        ui::ScrollView *area = f.pager->scrollView();
        const int w = ui::Metrics::width();
        // The press is next to the edge the pointer moves away from, which is the left edge for +1
        // and the right edge for -1.
        const QPoint start(direction > 0 ? 20 : w - 20, 200);
        QTest::mousePress(area, Qt::LeftButton, {}, start);
        bool beyondHalfAPage = false;
        for (int dx = 20; dx <= 3 * w; dx += 20) {
            QTest::mouseMove(area, start + QPoint(direction * dx, 0));
            // The bounce is measured from the resting offset of the opened page. With a width of
            // 320 it has to exceed 160 at some move, the distance at which a drag between two
            // pages would switch.
            beyondHalfAPage = beyondHalfAPage || std::abs(area->contentOffset().x() - opened * w) > w / 2;
            QCOMPARE(f.pager->currentIndex(), opened);
        }
        // Without this check the case would also pass if the bounce stayed short of half a page
        // and the switch were never put to the test.
        QVERIFY(beyondHalfAPage);
        QTest::mouseRelease(area, Qt::LeftButton, {}, start + QPoint(direction * 3 * w, 0));
        QCOMPARE(f.pager->currentIndex(), opened);
        QCOMPARE(f.pager->title(), QStringLiteral("房间%1").arg(opened));
        QCOMPARE(f.roomIndexKey(), QString()); // never written
        QCOMPARE(area->contentOffset(), QPoint(opened * w, 0));
    }

    void answersReachTheShownPage()
    {
        PagerFixture f(3, 1);
        auto *shown = f.pager->currentRoomDetailVC();
        auto *other = f.pager->viewControllerArray().at(0);
        NotificationCenter &center = NotificationCenter::defaultCenter();
        tap(shown->view()->findChild<ui::ImageButton *>("btn_switch"));
        // The 55 in the frame is hexadecimal for 85, the value the record's state holds once the
        // answer is in.
        QCOMPARE(f.engine.calls, QStringList{"send51CommandFrame " + macOf(1) + " 16 55"});

        f.engine.deliver(PeerFrames::accepted(0x51, macOf(1)));
        QCOMPARE(f.rooms.at(1)->state, 85);
        center.post("70Command", {{"DeviceMAC", macOf(1)}});
        QCOMPARE(f.window.statusOverlay()->text(), QStringLiteral("OK"));
        // The neighbour is laid out too, but the wait belongs to the page that sent the command.
        QVERIFY(!other->isAwaitingAnswer());

        // Covered by another screen: status reports still come through.
        f.nav->push(new Cover, false);
        // There is one observer for three page controllers, and it stays while the pager is
        // covered.
        QCOMPARE(center.observerCount("70Command"), 1);
        // The notification carries only the address. The new temperature is put into the record
        // first, and the label has to take it from there.
        f.rooms.at(1)->curTemp = 28;
        center.post("70Command", {{"DeviceMAC", macOf(1)}});
        QCOMPARE(shown->view()->findChild<QLabel *>("label_temp")->text(), QStringLiteral("28"));

        // Shown again: observed once, the page laid out and refreshed from its record.
        f.rooms.at(1)->name = QStringLiteral("主卧");
        f.nav->pop(false);
        // Objects given to deleteLater() go only when their deferred delete events are handled.
        // They are sent here by hand, so the count below is taken with the popped cover gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(center.observerCount("70Command"), 1);
        QCOMPARE(f.pager->title(), QStringLiteral("主卧"));
    }

    // The page's change timed out and the more-functions page covers it: the
    // page's late answer is its own, never taken for the more page's change.
    void aCoveredPagesLateAnswerIsItsOwn()
    {
        PagerFixture f(1, 0);
        RoomMoreViewController::registerScreens(ui::Storyboard::main());
        RoomDetailViewController *page = f.pager->currentRoomDetailVC();
        tap(page->view()->findChild<ui::ImageButton *>("btn_switch"));
        // The clock is moved by the whole guard time, so the wait ends without real waiting. The
        // answer to the switch command is still owed afterwards.
        f.env.clock.advance(RoomDetailViewController::kAnswerGuardMs);
        QCOMPARE(f.window.statusOverlay()->text(), QStringLiteral("连接超时."));
        page->moreAction();
        auto *more = qobject_cast<RoomMoreViewController *>(f.nav->topViewController());
        QVERIFY(more);
        tap(more->view()->findChild<ui::ImageButton *>("btn_jy"));
        QCOMPARE(f.engine.calls.last(), "send51CommandFrame " + macOf(0) + " 44 01");

        // Both answers are the same bytes and do not say which command they belong to. The order
        // of sending decides: the first goes to the switch (state 85), the second to the quiet
        // setting (jingyin 1).
        const QByteArray accepted = PeerFrames::accepted(0x51, macOf(0));
        f.engine.deliver(accepted); // the switch's
        QCOMPARE(f.rooms.at(0)->state, 85);
        QCOMPARE(f.rooms.at(0)->jingyin, 0);
        QVERIFY(more->isAwaitingAnswer());
        QCOMPARE(f.window.statusOverlay()->kind(), ui::StatusOverlay::Kind::Busy);
        f.engine.deliver(accepted); // quiet's
        QCOMPARE(f.rooms.at(0)->jingyin, 1);
        QCOMPARE(f.window.statusOverlay()->text(), QStringLiteral("OK"));
    }

    // The pager keeps the rooms it was opened with, whatever the context keys say later.
    void keepsItsRoomsWhenTheKeysChange()
    {
        PagerFixture f(3, 2);
        QSettings &settings = SettingsStore::settings();
        settings.setValue(QLatin1String(SettingsKeys::FromGroup), true);
        settings.setValue(QLatin1String(SettingsKeys::GroupIndex), 4);
        // The fixture's own list still holds the records, so the address compared below stays
        // valid after the shared list is emptied.
        SharedState::shared().roomList.clear();
        // Covering and uncovering makes the pager appear again, the moment at which a changed key
        // or list could be picked up.
        f.nav->push(new Cover, false);
        f.nav->pop(false);
        QCOMPARE(&f.pager->currentRoomDetailVC()->target()->record(), static_cast<const UnitRecord *>(f.rooms.at(2).get()));
        tap(f.pager->currentRoomDetailVC()->view()->findChild<ui::ImageButton *>("btn_mode"));
        // The comparison covers the whole call list, so it also shows that no group command went
        // out.
        QCOMPARE(f.engine.calls, QStringList{"send51CommandFrame " + macOf(2) + " 17 02"});
    }

    // The function panel's entries: the more-functions page on the pager's
    // stack for the room shown, and back to the grid.
    void functionPanelEntries()
    {
        PagerFixture f(2, 1);
        RoomMoreViewController::registerScreens(ui::Storyboard::main());
        RoomDetailViewController *page = f.pager->currentRoomDetailVC();
        page->openFuncView();
        tap(page->view()->findChild<ui::ImageButton *>("btn_more"));
        // The three are the plain controller at the bottom, the pager and the more-functions page.
        QCOMPARE(f.nav->viewControllers().size(), 3);
        auto *more = qobject_cast<RoomMoreViewController *>(f.nav->topViewController());
        QVERIFY(more);
        // Both screens share one target object. The page's pointer is cast to the base type so
        // that the two shared pointers can be compared.
        QCOMPARE(more->target(), std::static_pointer_cast<ControlTarget>(page->target()));
        tap(more->view()->findChild<ui::ImageButton *>("btn_jy"));
        QCOMPARE(f.engine.calls, QStringList{"send51CommandFrame " + macOf(1) + " 44 01"});
        f.nav->pop(false);
        page->openFuncView();
        tap(page->view()->findChild<ui::ImageButton *>("btn_back"));
        QCOMPARE(f.nav->viewControllers().size(), 1);
    }

    // A group's control page opens the more-functions page for its group.
    void groupPageOpensTheMorePageForItsGroup()
    {
        PagerFixture f(2, 0);
        RoomMoreViewController::registerScreens(ui::Storyboard::main());
        auto group = std::make_shared<KivoGroup>();
        group->groupID = 9;
        group->state = 170;
        group->curMode = 1;
        // The target is made from the number 9 alone, so the group is put into the shared list
        // first.
        SharedState::shared().groupList = {group};
        auto *page = new RoomDetailViewController;
        page->setTarget(GroupTarget::make(f.engine, 9));
        f.nav->push(page, false);
        page->moreAction();
        auto *more = qobject_cast<RoomMoreViewController *>(f.nav->topViewController());
        QVERIFY(more);
        tap(more->view()->findChild<ui::ImageButton *>("btn_gz"));
        // A group is addressed by its number in a 77 command, where a single room gets a 51
        // command with its address.
        QCOMPARE(f.engine.calls, QStringList{"send77CommandFrame 51011A01 9"});
    }

    // "编辑" opens the room editor for the room shown, its name under "RoomTitle".
    void editOpensTheEditorForTheShownRoom()
    {
        PagerFixture f(3, 2);
        RoomEditViewController::registerScreens(ui::Storyboard::main(), f.engine);
        tap(qobject_cast<ui::ImageButton *>(f.pager->navigationItem().rightView()));
        auto *editor = qobject_cast<RoomEditViewController *>(f.nav->topViewController());
        QVERIFY(editor);
        // The shared pointers are compared, so the editor has to hold the listed record itself.
        QCOMPARE(editor->device(), f.rooms.at(2));
        QCOMPARE(editor->title(), QStringLiteral("房间2"));
        QCOMPARE(SettingsStore::settings().value(QLatin1String(SettingsKeys::RoomTitle)).toString(),
                 QStringLiteral("房间2"));
    }

    void backDropsEverything()
    {
        PagerFixture f(3, 1);
        // A QPointer becomes null when its object is destroyed, which makes the deletion visible
        // further down.
        QPointer<RoomScrollViewController> pager = f.pager;
        f.pager->backToPreviousView();
        // This is checked before the deferred deletes are sent, so observing has to end with going
        // back and not wait for them.
        QCOMPARE(NotificationCenter::defaultCenter().observerCount("70Command"), 0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(pager.isNull());
        QCOMPARE(f.nav->viewControllers().size(), 1);
    }

    void screenshot()
    {
        PagerFixture f(2, 0);
        KivoDevice &room = *f.rooms.at(0);
        room.curTemp = 26;
        room.curWind = 7;
        room.fault68 = 0x02;
        room.fault70 = 0x01;
        // Changing a record by hand posts no notification, so the page is told to read it again
        // before each picture.
        f.pager->currentRoomDetailVC()->updateState();
        // Only the saving is checked, by a non-empty result; the picture itself is not compared
        // with anything.
        QVERIFY(!saveScreenshot(&f.window, "room_control_page").isEmpty());
        room.state = 85;
        f.pager->currentRoomDetailVC()->updateState();
        QVERIFY(!saveScreenshot(&f.window, "room_control_page_off").isEmpty());
        room.state = 170;
        room.curMode = 4;
        room.sleep = 1;
        f.pager->currentRoomDetailVC()->updateState();
        f.pager->currentRoomDetailVC()->openFuncView();
        QVERIFY(!saveScreenshot(&f.window, "room_control_page_functions").isEmpty());
        f.pager->currentRoomDetailVC()->openQueryView();
        QVERIFY(!saveScreenshot(&f.window, "room_control_page_function_list").isEmpty());
    }

    // The shorter screens keep every control of the page in sight.
    void screenshotOfTheShortScreen()
    {
        // The third argument replaces the default height of 568. The lower part of the page has to
        // be exactly 230 high here.
        PagerFixture f(1, 0, 480);
        QCOMPARE(f.pager->currentRoomDetailVC()->view()->findChild<QWidget *>("subview_bottom")->height(), 230);
        QVERIFY(!saveScreenshot(&f.window, "room_control_page_480").isEmpty());
        f.pager->currentRoomDetailVC()->openFuncView();
        QVERIFY(!saveScreenshot(&f.window, "room_control_page_480_functions").isEmpty());
    }
};

// This supplies main() with an application object. The moc file is included below because the
// Q_OBJECT classes are defined in this source file and not in a header.
QTEST_MAIN(RoomScrollTest)
#include "tst_roomscroll.moc"
