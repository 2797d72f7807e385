// Sending scenes end to end: the scene tab on the real engine, against a
// fake controller on the local network and one reached through the fake
// relay server, all on 127.0.0.1. The pacing runs on the manual clock.
#include "frames/RoomFrames.h"
#include "model/SharedState.h"
#include "scenes/SceneCell.h"
#include "scenes/SceneFixtures.h"
#include "scenes/SceneViewController.h"
#include "services/Settings.h"
#include "services/UserDatabase.h"
#include "support/AppFixture.h"
#include "support/EngineFixture.h"
#include "ui/ImageButton.h"
#include "ui/StatusOverlay.h"

#include <QTest>

using namespace SceneFixtures;

namespace {

// The room behind the relay. The far controller has no other, so a 0x52 frame there must be meant
// for this one.
const QString kRoomC = QStringLiteral("0A0B0C0D0E0F20");

// Joins the real engine to one controller on the local network and one behind the relay. Call
// connect() first, store the scenes, then openTab() and send().
struct Road : AppFixture
{
    FakeController &local = addController(QStringLiteral("B53715C01E0000"));
    FakeController &far = addController(QStringLiteral("B53715C01E0001"));
    SceneViewController *tab = nullptr;

    // Rooms A and B behind the local controller, C behind the one the relay carries.
    bool connect()
    {
        // The session ID, the controllers' rooms and the carried controller are all in place
        // before the step that needs them: the session before the relay connection, the rooms
        // before start().
        Settings::saveSessionID(QStringLiteral("S-1"));
        local.addRoom(kRoomA);
        local.addRoom(kRoomB);
        far.addRoom(kRoomC);
        if (!start())
            return false;
        relay.carry(far);
        if (!findControllers(1) || !connectRelay())
            return false;
        // Both controllers are bound before the request goes out. The wait ends when the shared
        // list holds rooms A, B and C, so a test starts with all three known.
        engine.bindUserHosts({local.mac(), far.mac()});
        engine.send7BCommandFrame();
        return waitUntil([&] { return SharedState::shared().roomList.size() == 3; });
    }

    void openTab()
    {
        tab = new SceneViewController(engine);
        showRoot(tab);
    }

    void send(int section, int row)
    {
        // The cast is unchecked, so section and row must name a scene's cell. Section 0 holds the
        // predefined scenes, section 1 the user's own.
        tap(static_cast<SceneCell *>(tab->sceneTable()->cellForRow({section, row}))->send_btn);
    }

    // Moves the clock to the second and waits for the frames due then; none
    // arrive before it.
    bool at(qint64 second, FakeController &controller, int frames)
    {
        // The second is absolute on the manual clock, not a delay. at(6) called at 3000 ms
        // advances 2999 ms, looks for early frames, then adds the last millisecond. frames is the
        // running total, not the number newly due.
        const qint64 ms = second * 1000 - env.clock.now();
        env.clock.advance(ms - 1);
        // Gives frames sent too early the chance to arrive. Without it they would be counted after
        // the last millisecond and pass as punctual.
        settle();
        if (controller.frames(0x52).size() >= frames)
            return false;
        env.clock.advance(1);
        return waitUntil([&] { return controller.frames(0x52).size() == frames; });
    }
};

} // namespace

class TestSceneRoad : public QObject
{
    Q_OBJECT

private slots:
    void ownSceneOfTwoOperations()
    {
        Road road;
        QVERIFY(road.connect());
        // Operations are separated by ";", each with its keys before the "-" and its rooms after
        // it. The first goes to A and B, the second to A.
        storeScene(QStringLiteral("7"), QStringLiteral("S"), "18:260,20:2-" + kRoomA + "," + kRoomB + ";16:85-" + kRoomA);
        road.openTab();
        road.send(1, 0);
        QVERIFY(waitUntil([&] { return road.local.frames(0x52).size() == 4; }));
        // Each room first gets 2E 00, then the operation. 18:260 becomes 12 04 13 01, since 260 =
        // 1 * 256 + 4, and 20:2 becomes 14 02. Room A's frames are written out in bytes to pin the
        // layout.
        const QList<QByteArray> pass{
            hexBytes("7E 7E 0A 0B 0C 0D 0E 0F 10 01 02 03 04 05 06 00 00 04 52 01 2E 00 EE"),
            RoomFrames::get52CommandFrame(kRoomB, hexBytes("2E 00")),
            hexBytes("7E 7E 0A 0B 0C 0D 0E 0F 10 01 02 03 04 05 06 00 00 08 52 01 12 04 13 01 14 02 5C"),
            RoomFrames::get52CommandFrame(kRoomB, hexBytes("12 04 13 01 14 02")),
        };
        // 16:85 is 10 55 in hex. This operation sends a single frame, without the 2E 00 before it.
        const QByteArray second = hexBytes("7E 7E 0A 0B 0C 0D 0E 0F 10 01 02 03 04 05 06 00 00 04 52 01 10 55 FB");
        QCOMPARE(road.local.frames(0x52), pass);
        QCOMPARE(road.overlay()->kind(), ui::StatusOverlay::Kind::Busy);
        QVERIFY(road.at(3, road.local, 5));
        QCOMPARE(road.local.frames(0x52).last(), second);
        // Both operations are sent twice, three seconds apart: 4 frames at once, 1 at 3 s, 4 at 6
        // s and 1 at 9 s.
        QVERIFY(road.at(6, road.local, 9));
        QCOMPARE(road.local.frames(0x52).mid(5), pass);
        QVERIFY(road.at(9, road.local, 10));
        QCOMPARE(road.local.frames(0x52).last(), second);
        // Success is reported a full interval after the last frame, at 12 s, and one millisecond
        // earlier the overlay is still busy.
        road.env.clock.advance(2999);
        QCOMPARE(road.overlay()->kind(), ui::StatusOverlay::Kind::Busy);
        road.env.clock.advance(1);
        QCOMPARE(road.overlay()->text(), QStringLiteral("下发成功!"));
        // Lets a stray third pass show up before the total is checked.
        settle();
        QCOMPARE(road.local.frames(0x52).size(), 10);
        QVERIFY(road.far.frames(0x52).isEmpty());
    }

    // "回家" for every room, the one behind the relay included.
    void predefinedSceneThroughTheLanAndTheRelay()
    {
        Road road;
        QVERIFY(road.connect());
        // The table has to exist before the default scenes go in, and both before the tab is
        // opened.
        UserDatabase::createNewTable();
        UserDatabase::initDefaultScene();
        road.openTab();
        road.send(0, 1);
        const QList<QByteArray> onLan{RoomFrames::get52CommandFrame(kRoomA, hexBytes("10 AA")),
                                      RoomFrames::get52CommandFrame(kRoomB, hexBytes("10 AA"))};
        const QByteArray onFar = RoomFrames::get52CommandFrame(kRoomC, hexBytes("10 AA"));
        // The two routes are independent, so the frames are awaited together and no order between
        // them is assumed.
        QVERIFY(waitUntil([&] { return road.local.frames(0x52).size() == 2 && road.far.frames(0x52).size() == 1; }));
        QCOMPARE(road.local.frames(0x52), onLan);
        QCOMPARE(road.far.frames(0x52), QList<QByteArray>{onFar});
        // The same frame is seen at the relay, which proves the way it took, and the local rooms'
        // frames don't appear there.
        QCOMPARE(road.relay.frames(0x52), QList<QByteArray>{onFar});
        QVERIFY(road.at(3, road.far, 2));
        // at() watched the far controller alone, so the local one's second pass is awaited
        // separately.
        QVERIFY(waitUntil([&] { return road.local.frames(0x52).size() == 4; }));
        road.env.clock.advance(3000);
        QCOMPARE(road.overlay()->text(), QStringLiteral("下发成功!"));
        // The success message hides itself one second after it appears.
        road.env.clock.advance(1000);
        QVERIFY(!road.overlay()->isShown());
    }
};

QTEST_MAIN(TestSceneRoad)
#include "tst_sceneroad.moc"
