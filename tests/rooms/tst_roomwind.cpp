// The swing positions page: the values each button sends or writes, the
// room's report ending the wait, and the editor's dictionary.
#include "model/SharedState.h"
#include "peers/PeerFrames.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "rooms/CommandEditorTarget.h"
#include "rooms/RoomFixtures.h"
#include "rooms/RoomWindViewController.h"
#include "support/ScreenFixture.h"
#include "support/TestSupport.h"
#include "ui/AppWindow.h"
#include "ui/ImageButton.h"
#include "ui/NavigationController.h"
#include "ui/ScrollView.h"
#include "ui/StatusOverlay.h"

#include <QTest>

namespace {

const QString kMac = QStringLiteral("0A0A0A0A0A0A0A");

struct WindFixture : ScreenFixture
{
    ui::AppWindow window;
    ui::NavigationController *nav = nullptr;
    RoomWindViewController *page = nullptr;
    KivoDevicePtr room = makeRoom(kMac);

    WindFixture()
    {
        SharedState::shared().roomList = {room};
        nav = new ui::NavigationController(new ui::ViewController);
        window.setRootViewController(nav);
        window.show();
        page = new RoomWindViewController;
    }
    ~WindFixture() override { window.setRootViewController(nullptr); }

    void open() { nav->push(page, false); }
    ui::ImageButton *vertical(int tag) const
    {
        return page->view()->findChild<ui::ImageButton *>(QStringLiteral("btn_windTB_%1").arg(tag));
    }
    ui::ImageButton *horizontal(int tag) const
    {
        return page->view()->findChild<ui::ImageButton *>(QStringLiteral("btn_windLR_%1").arg(tag));
    }
    // The tags of the selected buttons, vertical then horizontal.
    QList<int> selected() const
    {
        QList<int> tags;
        for (int tag = 1001; tag <= 1010; ++tag)
            if (vertical(tag)->isSelected())
                tags << tag;
        for (int tag = 1001; tag <= 1007; ++tag)
            if (horizontal(tag)->isSelected())
                tags << -tag;
        return tags;
    }
    void report(int offset, int value, const QString &mac = kMac)
    {
        deliver(PeerFrames::statusReport(mac, {{offset, value}}));
    }
    void answer51() { deliver(PeerFrames::accepted(0x51, kMac)); }
    ui::StatusOverlay *overlay() const { return window.statusOverlay(); }
};

} // namespace

class RoomWindTest : public QObject
{
    Q_OBJECT

private slots:
    // Positions 8 and 9 travel as 13 and 14, five higher, and come back the same way. Position 7
    // and the 0 of no choice pass unchanged.
    void horizontalMapping()
    {
        QCOMPARE(RoomWindViewController::wireValueOfHorizontal(8), 13);
        QCOMPARE(RoomWindViewController::wireValueOfHorizontal(9), 14);
        QCOMPARE(RoomWindViewController::wireValueOfHorizontal(7), 7);
        QCOMPARE(RoomWindViewController::shownHorizontal(13), 8);
        QCOMPARE(RoomWindViewController::shownHorizontal(14), 9);
        QCOMPARE(RoomWindViewController::shownHorizontal(0), 0);
    }

    // The eighth horizontal position goes out as 13; the record keeps the
    // unit's 13 while the button of the eighth position shows it.
    void liveHorizontalEighth()
    {
        WindFixture f;
        f.page->setTarget(UnitTarget::room(f.engine, f.room));
        f.open();
        tap(f.horizontal(1006));
        QCOMPARE(f.engine.calls, QStringList{"send51CommandFrame " + kMac + " 22 0D"});
        QCOMPARE(f.room->windLR, 13);
        QCOMPARE(f.overlay()->kind(), ui::StatusOverlay::Kind::Busy);
        QVERIFY(f.selected().isEmpty()); // the marks wait for the report
        f.answer51();
        QCOMPARE(f.overlay()->kind(), ui::StatusOverlay::Kind::Busy);
        f.report(22, 13);
        QCOMPARE(f.overlay()->text(), QStringLiteral("OK"));
        QCOMPARE(f.selected(), QList<int>{-1006});
        QCOMPARE(f.room->windLR, 13);
        f.env.clock.advance(1000);
        QVERIFY(!f.overlay()->isShown());
    }

    // A tap on the selected position chooses none.
    void liveTapOnTheSelected()
    {
        WindFixture f;
        f.room->windTB = 5;
        f.room->windLR = 14;
        f.page->setTarget(UnitTarget::room(f.engine, f.room));
        f.open();
        QCOMPARE(f.selected(), (QList<int>{1003, -1007}));
        tap(f.vertical(1003));
        QCOMPARE(f.engine.calls, QStringList{"send51CommandFrame " + kMac + " 21 00"});
        f.answer51();
        f.report(21, 0);
        QCOMPARE(f.selected(), QList<int>{-1007});
    }

    // A report that comes after "连接超时." redraws the buttons and says nothing.
    void aLateReportAfterTheTimeOut()
    {
        WindFixture f;
        f.page->setTarget(UnitTarget::room(f.engine, f.room));
        f.open();
        tap(f.vertical(1002));
        f.env.clock.advance(8000);
        QCOMPARE(f.overlay()->text(), QStringLiteral("连接超时."));
        f.env.clock.advance(1000);
        f.answer51();
        f.report(21, 4);
        QCOMPARE(f.selected(), QList<int>{1002});
        QVERIFY(!f.overlay()->isShown());
    }

    // Reports of other rooms, or of none, leave the wait to its guard.
    void otherReportsAndTheGuard()
    {
        WindFixture f;
        f.page->setTarget(UnitTarget::room(f.engine, f.room));
        f.open();
        tap(f.vertical(1010));
        QCOMPARE(f.room->windTB, 12);
        f.answer51();
        f.report(21, 3, QStringLiteral("0B0B0B0B0B0B0B"));
        NotificationCenter::defaultCenter().post(Notification::k70Command, {{Notification::kDeviceMAC, QString()}});
        QVERIFY(f.page->isAwaitingAnswer());
        QCOMPARE(f.overlay()->kind(), ui::StatusOverlay::Kind::Busy);
        f.env.clock.advance(8000);
        QCOMPARE(f.overlay()->text(), QStringLiteral("连接超时."));
        QCOMPARE(f.room->windTB, 12);
        QVERIFY(f.selected().isEmpty());
    }

    // The editor starts with nothing selected whatever the dictionary
    // holds, writes or removes its entry, and hands it back when left.
    void editor()
    {
        WindFixture f;
        const auto editor = std::make_shared<CommandEditorTarget>(std::make_shared<KivoDevice>(),
                                                                  CommandDictionary{{21, 7}, {16, 0xAA}},
                                                                  Notification::kWindCommandChoose, false);
        f.page->setTarget(editor);
        f.open();
        QVERIFY(f.selected().isEmpty());
        tap(f.vertical(1001));
        QCOMPARE(editor->command(), (CommandDictionary{{16, 0xAA}, {21, 3}}));
        tap(f.horizontal(1007));
        QCOMPARE(editor->command().value(22), quint8(14));
        QCOMPARE(f.selected(), (QList<int>{1001, -1007}));
        tap(f.horizontal(1007));
        QVERIFY(!editor->command().contains(22));
        tap(f.vertical(1010));
        QCOMPARE(editor->command().value(21), quint8(12));
        QVERIFY(f.engine.calls.isEmpty());
        QCOMPARE(f.room->windTB, 0); // no room is touched

        QVariantMap handedBack;
        QObject receiver;
        NotificationCenter::defaultCenter().observe(&receiver, Notification::kWindCommandChoose,
                                                    [&](const QVariantMap &info) { handedBack = info; });
        f.page->backToPreviousView();
        QCOMPARE(CommandPairs::fromUserInfo(handedBack), (CommandDictionary{{16, 0xAA}, {21, 12}}));
        QCOMPARE(f.nav->viewControllers().size(), 1);
    }

    void screenshot()
    {
        WindFixture f;
        f.room->windTB = 6;
        f.room->windLR = 13;
        f.page->setTarget(UnitTarget::room(f.engine, f.room));
        f.open();
        QVERIFY(!saveScreenshot(&f.window, "swing_positions").isEmpty());
        f.page->view()->findChild<ui::ScrollView *>("sv_wind")->setContentOffset({320, 0});
        QVERIFY(!saveScreenshot(&f.window, "swing_positions_horizontal").isEmpty());
    }
};

QTEST_MAIN(RoomWindTest)
#include "tst_roomwind.moc"
