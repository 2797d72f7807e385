// The road of a group end to end: the real engine and the five-tab shell
// against a fake controller, a fake relay and the fake web service on
// 127.0.0.1. A new group is made, its members changed, switched from the
// pager and deleted, and the controller's units hold exactly what the
// screens said.
#include "frames/RoomFrames.h"
#include "groups/GroupAddRoomViewController.h"
#include "groups/GroupEditViewController.h"
#include "groups/GroupTarget.h"
#include "groups/GroupViewController.h"
#include "model/SharedState.h"
#include "rooms/RoomDetailViewController.h"
#include "rooms/RoomScrollViewController.h"
#include "services/Settings.h"
#include "shell/CustomTabBar.h"
#include "support/AppFixture.h"
#include "ui/ImageButton.h"
#include "ui/NavigationController.h"
#include "ui/StatusOverlay.h"

#include <QLineEdit>
#include <QTest>

namespace {

// The index is the unit number used by chooseAndSave and slotsOf, counted from 0. The remarks in
// the test count from 1, so "unit 2" there is kRooms[1].
const QString kRooms[] = {QStringLiteral("0A000000000001"), QStringLiteral("0A000000000002"),
                          QStringLiteral("0A000000000003"), QStringLiteral("0A000000000004")};

struct Road : AppFixture
{
    FakeController &controller = addController();

    Road()
    {
        for (const QString &mac : kRooms)
            controller.addRoom(mac);
        controller.room(kRooms[3])->block[6] = 1; // the fourth unit is in group 1
        started = start();
        Settings::saveSessionID(QStringLiteral("S-1"));
        showShell(); // the login screen goes; the links are made here
    }

    // The controller found, the relay connected, every unit read by the room tab.
    bool load()
    {
        SharedState &state = SharedState::shared();
        if (!findControllers(1) || !connectRelay())
            return false;
        engine.send7BCommandFrame();
        return waitUntil([&] {
            return state.roomList.size() == 4 &&
                   std::all_of(state.roomList.cbegin(), state.roomList.cend(), [](const auto &r) { return r->response; });
        });
    }

    void showGroupTab() { shell->tabBarButtonClicked(shell->tabButton(1)); }
    ui::NavigationController *nav() const { return tabStack(1); }
    GroupViewController *tab() const { return static_cast<GroupViewController *>(nav()->viewControllers().first()); }
    template <class T>
    T *top() const
    {
        return qobject_cast<T *>(nav()->topViewController());
    }
    TiloItem *tileOf(int number) const
    {
        for (const auto &page : tab()->launcherView()->pages())
            for (TiloItem *tile : page)
                if (tab()->groupNumberOf(tile) == number)
                    return tile;
        return nullptr;
    }
    ui::ImageButton *barButton(const char *name) const
    {
        return nav()->navigationBar()->findChild<ui::ImageButton *>(name);
    }

    // In the open editor: the members ticked in the chooser (by their unit), then "完成".
    void chooseAndSave(const QList<int> &units, const QString &name = {})
    {
        auto *editor = top<GroupEditViewController>();
        if (!name.isEmpty())
            editor->view()->findChild<QLineEdit *>("tf_groupName")->setText(name);
        tap(editor->addRoomButton());
        auto *chooser = top<GroupAddRoomViewController>();
        const QList<KivoDevicePtr> rows = chooser->currentRoomArray();
        for (int row = 0; row < rows.size(); ++row) {
            const bool wanted = std::any_of(units.cbegin(), units.cend(), [&](int u) { return rows[row]->MAC == kRooms[u]; });
            if (chooser->isSelected(row) != wanted)
                tap(chooser->table()->cellForRow({0, row}));
        }
        chooser->submit();
        tap(barButton("doneButton"));
    }

    // Until the web record is taken, then the 3.0 s to the local save, then the answer.
    bool savedThroughTheWeb(const QString &method)
    {
        // The request for the group list follows an accepted record. Earlier requests count too,
        // so a second save needs web.clearRequests() before it, or this would return at once.
        if (!waitUntil([&] { return !web.requestsFor("Get_GroupList").isEmpty(); }) || web.requestsFor(method).isEmpty())
            return false;
        env.clock.advance(GroupEditViewController::kLocalSaveDelayMs);
        // The frames and their answer travel over real sockets, so the editor closes some time
        // after the clock was advanced.
        return waitUntil([&] { return nav()->topViewController() == tab(); });
    }

    // Read from the fake controller's units, not from the records of the application: it shows
    // what really arrived there.
    QList<int> slotsOf(int unit) const
    {
        QList<int> held;
        for (int slot = 1; slot <= 5; ++slot)
            held << controller.rooms().at(unit).groupSlot(slot);
        return held;
    }

    bool started = false;
};

} // namespace

class TestGroupRoad : public QObject
{
    Q_OBJECT

private slots:
    void aGroupFromMakingToDeleting()
    {
        Road r;
        QVERIFY(r.started);
        QVERIFY(r.load());
        r.showGroupTab();
        QVERIFY(r.tileOf(1));

        // A new group of three: slot writes for each, "Add_Group?", the tile.
        tap(r.barButton("addGroupBtn"));
        QVERIFY(r.top<GroupEditViewController>());
        r.chooseAndSave({0, 1, 3}, QStringLiteral("客厅组"));
        QVERIFY(r.savedThroughTheWeb("Add_Group"));
        QCOMPARE(r.web.requestsFor("Add_Group").first().field("device_id"), QStringLiteral("2"));
        QCOMPARE(r.controller.frames(0x51),
                 (QList<QByteArray>{RoomFrames::get51CommandFrame(kRooms[0], 6, QByteArray(1, 2)),
                                    RoomFrames::get51CommandFrame(kRooms[1], 6, QByteArray(1, 2)),
                                    RoomFrames::get51CommandFrame(kRooms[3], 7, QByteArray(1, 2))}));
        QCOMPARE(r.slotsOf(3), (QList<int>{1, 2, 0, 0, 0}));
        QVERIFY(r.tileOf(2));
        QCOMPARE(r.tileOf(2)->title(), QStringLiteral("客厅组"));

        // Forgotten here and read again: the units hold the group, and the tab shows it.
        for (const KivoDevicePtr &room : std::as_const(SharedState::shared().roomList))
            for (int slot = 1; slot <= 5; ++slot)
                room->setGroupSlot(slot, 0);
        r.tab()->refreshGroupList();
        QVERIFY(!r.tileOf(2));
        for (const KivoDevicePtr &room : std::as_const(SharedState::shared().roomList))
            r.engine.send55CommandFrame(*room, 0, 71);
        QVERIFY(waitUntil([&] { return r.tileOf(1) && r.tileOf(2); }));
        QCOMPARE(SharedState::shared().groupNumbered(2)->deviceArray.size(), 3);

        // Members 1, 2, 4 become 1, 3, 4: only unit 2 and unit 3 hear of it.
        tap(r.tab()->launcherView()->touchSurface(), r.tab()->launcherView()->tileCenter(r.tileOf(2)));
        tap(r.barButton("btn_scan"));
        tap(r.barButton("editButton"));
        QCOMPARE(r.top<GroupEditViewController>()->curGroupID(), 2);
        r.web.clearRequests();
        const auto before = r.controller.frames(0x51).size();
        r.chooseAndSave({0, 2, 3});
        QVERIFY(r.savedThroughTheWeb("Update_Group"));
        QCOMPARE(r.controller.frames(0x51).mid(before),
                 (QList<QByteArray>{RoomFrames::get51CommandFrame(kRooms[1], 6, QByteArray(1, 0)),
                                    RoomFrames::get51CommandFrame(kRooms[2], 6, QByteArray(1, 2))}));
        QCOMPARE(r.slotsOf(1), (QList<int>{0, 0, 0, 0, 0}));
        QCOMPARE(r.slotsOf(2), (QList<int>{2, 0, 0, 0, 0}));

        // Switched on from the pager: the members alone.
        tap(r.tab()->launcherView()->touchSurface(), r.tab()->launcherView()->tileCenter(r.tileOf(2)));
        auto *pager = r.top<RoomScrollViewController>();
        QCOMPARE(static_cast<GroupTarget *>(pager->currentTarget())->groupNumber(), 2);
        tap(pager->currentRoomDetailVC()->view()->findChild<ui::ImageButton *>("btn_switch"));
        QVERIFY(waitUntil([&] { return r.window->statusOverlay()->text() == QLatin1String("OK"); }));
        QCOMPARE(r.controller.room(kRooms[0])->parameter(16), quint8(170));
        QCOMPARE(r.controller.room(kRooms[1])->parameter(16), quint8(85));
        QCOMPARE(r.controller.room(kRooms[2])->parameter(16), quint8(170));
        QCOMPARE(r.controller.room(kRooms[3])->parameter(16), quint8(170));
        pager->backToPreviousView();

        // Deleted: every member's slot of it cleared.
        r.tab()->launcherView()->beginEditing();
        tap(r.tileOf(2)->closeButton());
        QVERIFY(waitUntil([&] { return r.slotsOf(0) == QList<int>{0, 0, 0, 0, 0} && r.slotsOf(2).first() == 0 &&
                                       r.slotsOf(3) == QList<int>{1, 0, 0, 0, 0}; }));
        QVERIFY(waitUntil([&] { return !r.web.requestsFor("Delete_Group").isEmpty(); }));
        QCOMPARE(r.web.requestsFor("Delete_Group").first().field("device_id"), QStringLiteral("2"));
        QVERIFY(!r.tileOf(2));
        QVERIFY(r.tileOf(1));
    }
};

QTEST_MAIN(TestGroupRoad)
#include "tst_grouproad.moc"
