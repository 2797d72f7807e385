// The road of a command end to end: the room pager and its control page on
// the real engine, against a fake controller on 127.0.0.1.
#include "frames/RoomFrames.h"
#include "groups/GroupTarget.h"
#include "model/SharedState.h"
#include "rooms/RoomDetailViewController.h"
#include "rooms/RoomMoreViewController.h"
#include "rooms/RoomScrollViewController.h"
#include "support/AppFixture.h"
#include "ui/ImageButton.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"
#include "ui/StatusOverlay.h"

#include <QLabel>
#include <QTest>

namespace {

const QString kRoom = QStringLiteral("0A0A0A0A0A0A0A");

// Each test builds its own Road and must see open() return true before using press(), since pager
// stays null until open() has pushed it.
struct Road : AppFixture
{
    // Registered while the fixture is being constructed, so a test can replace one of the
    // controller's answers before open() starts any traffic.
    FakeController &controller = addController();
    RoomScrollViewController *pager = nullptr;

    // Finds the controller, reads its device list and opens the room, which
    // has reported itself on, cooling at 26 °C.
    bool open()
    {
        // The room is a member of group 5, which is what later lets a command sent to that group
        // change this room's parameters.
        FakeController::Room &unit = controller.addRoom(kRoom, {5});
        unit.block[16] = char(170);
        if (!start() || !findControllers(1))
            return false;
        SharedState &state = SharedState::shared();
        engine.send7BCommandFrame();
        // The answer to the 7B request comes back over a socket, so the list fills some time after
        // the call; first() below needs it to be non-empty.
        if (!waitUntil([&] { return state.roomList.size() == 1; }))
            return false;
        // The status is written straight into the shared device record, before the pager is built
        // from it, so the page starts from 26.
        KivoDevice &room = *state.roomList.first();
        room.state = 170;
        room.curMode = 1;
        room.curTemp = 26;
        room.curWind = 1;

        ui::NavigationController *nav = showRoot(new ui::ViewController);
        pager = new RoomScrollViewController;
        pager->setTargets(RoomScrollViewController::roomTargets(engine, state.roomList), 0);
        nav->push(pager, false);
        return true;
    }

    // Looks the button up by object name on the page current at the time of the tap.
    void press(const char *key) { tap(pager->currentRoomDetailVC()->view()->findChild<ui::ImageButton *>(key)); }
};

} // namespace

class RoomRoadTest : public QObject
{
    Q_OBJECT

private slots:
    void raiseTheTemperatureTwice()
    {
        Road road;
        QVERIFY(road.open());
        road.press("btn_addTemp");
        road.env.clock.advance(200);
        road.press("btn_addTemp");
        // The second tap restarts the 500 ms delay: 699 ms after the first tap, but only 499 ms
        // after the second, nothing may have been sent.
        road.env.clock.advance(499);
        QVERIFY(road.controller.frames(0x51).isEmpty());
        road.env.clock.advance(1);

        QVERIFY(waitUntil([&] { return road.overlay()->text() == QLatin1String("OK"); }));
        // Two taps give one frame carrying the final value. The temperature travels in tenths, low
        // byte first: 28 × 10 = 280 = 0x0118, hence 18 01.
        QCOMPARE(road.controller.frames(0x51),
                 QList<QByteArray>{RoomFrames::get51CommandFrame(kRoom, 18, hexBytes("18 01"))}); // 280
        QCOMPARE(road.controller.room(kRoom)->parameter(18), quint8(0x18));
        const KivoDevice &room = *SharedState::shared().roomList.first();
        QCOMPARE(room.curTemp, 28);
        QCOMPARE(road.pager->currentRoomDetailVC()->view()->findChild<QLabel *>("label_temp")->text(),
                 QStringLiteral("28"));
        // The success message takes itself down after 1000 ms.
        road.env.clock.advance(1000);
        QVERIFY(!road.overlay()->isShown());
    }

    void controllerThatDoesNotAnswer()
    {
        Road road;
        // An empty handler leaves the command unanswered, yet the frame is still recorded, which
        // the wait on frames(0x51) relies on.
        road.controller.on(0x51, [](QTcpSocket &, const QByteArray &) {});
        QVERIFY(road.open());
        road.press("btn_addTemp");
        road.env.clock.advance(500);
        QVERIFY(waitUntil([&] { return road.controller.frames(0x51).size() == 1; }));
        QCOMPARE(road.overlay()->kind(), ui::StatusOverlay::Kind::Busy);
        // The wait for an answer lasts 8000 ms on the test clock: still busy at 7999, an error one
        // millisecond later.
        road.env.clock.advance(7999);
        QCOMPARE(road.overlay()->kind(), ui::StatusOverlay::Kind::Busy);
        road.env.clock.advance(1);
        QCOMPARE(road.overlay()->kind(), ui::StatusOverlay::Kind::Error);
        QCOMPARE(road.overlay()->text(), QStringLiteral("连接超时."));
        // With no answer the label shows the starting 26, not the 27 that was asked for.
        QCOMPARE(road.pager->currentRoomDetailVC()->view()->findChild<QLabel *>("label_temp")->text(),
                 QStringLiteral("26"));
    }

    // The more-functions page on the wire: quiet for the room (0x51), then
    // drying for its group (0x77); each answer ends the wait with "OK".
    void moreFunctionsOnTheWire()
    {
        Road road;
        QVERIFY(road.open());
        RoomDetailViewController *page = road.pager->currentRoomDetailVC();
        page->moreAction();
        auto *more = qobject_cast<RoomMoreViewController *>(road.pager->navigationController()->topViewController());
        QVERIFY(more);
        // Unlike a temperature change, this command needs no clock advance before it goes out.
        tap(more->view()->findChild<ui::ImageButton *>("btn_jy"));
        QVERIFY(waitUntil([&] { return road.overlay()->text() == QLatin1String("OK"); }));
        QCOMPARE(road.controller.frames(0x51),
                 QList<QByteArray>{RoomFrames::get51CommandFrame(kRoom, 44, hexBytes("01"))});
        QCOMPARE(road.controller.room(kRoom)->parameter(44), quint8(1));
        QCOMPARE(SharedState::shared().roomList.first()->jingyin, 1);
        // The icon is polled, so it need not change in the same step as the overlay text.
        QVERIFY(waitUntil([&] {
            return more->view()->findChild<ui::ImageView *>("iv_jy")->imageName() == QLatin1String("rd_icon_jy_default");
        }));

        auto group = std::make_shared<KivoGroup>();
        group->groupID = 5;
        group->state = 170;
        group->curMode = 1;
        // The group must be in the shared list before a target is made for id 5. The test keeps
        // its own pointer to the same object and reads the result from it at the end.
        SharedState::shared().groupList = {group};
        auto *groupMore = new RoomMoreViewController;
        groupMore->setTarget(GroupTarget::make(road.engine, 5));
        road.pager->navigationController()->push(groupMore, false);
        // Lets the first "OK" run out, so the next wait is met by the group command's answer and
        // not by the old message.
        road.env.clock.advance(1000);
        tap(groupMore->view()->findChild<ui::ImageButton *>("btn_gz"));
        QVERIFY(waitUntil([&] { return road.overlay()->text() == QLatin1String("OK"); }));
        // The group command is checked by its effect: the member room now holds 1 in parameter 42.
        QCOMPARE(road.controller.room(kRoom)->parameter(42), quint8(1));
        QCOMPARE(group->ganzao, 1);
    }
};

QTEST_MAIN(RoomRoadTest)
#include "tst_roomroad.moc"
