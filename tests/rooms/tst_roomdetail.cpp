// The room control page on its own: what each control sends through the
// engine, the waits with their overlay texts, the looks and the fault ticker.
#include "model/SharedState.h"
#include "peers/PeerFrames.h"
#include "groups/GroupTarget.h"
#include "rooms/RoomDetailViewController.h"
#include "rooms/RoomFixtures.h"
#include "rooms/RoomTexts.h"
#include "support/ScreenFixture.h"
#include "ui/AppWindow.h"
#include "ui/ImageButton.h"
#include "ui/ImageView.h"
#include "ui/StatusOverlay.h"
#include "ui/TableView.h"

#include <QLabel>
#include <QTest>

namespace {

const QString kMac = QStringLiteral("0A0A0A0A0A0A0A");
// The same address as makeRoom() gives the controller of a room.
const QString kController = QStringLiteral("B53715C01E0000");

// The page of one room on a shown window, as its pager shows it.
struct PageFixture : ScreenFixture
{
    // Members are destroyed in reverse order, so the page goes first, while the window, the room
    // and the engine of the base still exist.
    ui::AppWindow window;
    KivoDevicePtr room = makeRoom(kMac);
    RoomDetailViewController page;

    // The adjustment runs before setTarget(), so the page is first drawn from the final values. A
    // later change to the record shows only after updateState() or a report.
    explicit PageFixture(const std::function<void(KivoDevice &)> &adjust = {})
    {
        if (adjust)
            adjust(*room);
        page.setTarget(UnitTarget::room(engine, room));
        window.addToLayer(page.view(), ui::AppWindow::Layer::Root);
        page.view()->show();
        window.show();
        appear();
    }

    void appear()
    {
        page.beginAppearance(true, false);
        page.endAppearance();
    }
    // Another screen comes over the page.
    void cover()
    {
        page.beginAppearance(false, false);
        page.endAppearance();
    }

    ui::StatusOverlay *overlay() const { return window.statusOverlay(); }
    QString label(const char *name) { return page.view()->findChild<QLabel *>(name)->text(); }
    ui::ImageButton *button(const char *name) { return page.view()->findChild<ui::ImageButton *>(name); }
    QString fanIcon() { return page.view()->findChild<ui::ImageView *>("iv_fs")->imageName(); }
    QStringList sent51() const { return engine.callsOf("send51CommandFrame"); }
    // The entry the engine logs for a 0x51 command to this room. Temperatures travel as tenths of
    // a degree, low byte first: 25 °C is 250, or 0x00FA, so the entry ends in "18 FA00". On/off,
    // mode and fan are a single byte.
    QString set51(int offset, const char *hex) const
    {
        return QStringLiteral("send51CommandFrame %1 %2 %3").arg(kMac).arg(offset).arg(QLatin1String(hex));
    }
    // The room's answer to a set, then its status report (as the pager hands it over).
    void answer51() { deliver(PeerFrames::accepted(0x51, kMac)); }
    // The order matters: the 0x51 answer writes the value sent into the record, and only a report
    // after it ends the wait.
    void answer()
    {
        answer51();
        page.didParsed70Command(kMac);
    }
};

// The page of group 7, cooling at 22 °C, on a shown window; its group
// commands go to the one controller of hostList.
struct GroupPageFixture : ScreenFixture
{
    ui::AppWindow window;
    KivoGroupPtr group = std::make_shared<KivoGroup>();
    RoomDetailViewController page;

    explicit GroupPageFixture(const std::function<void(KivoGroup &)> &adjust = {})
    {
        group->groupID = 7;
        group->state = 170;
        group->curMode = 1;
        group->curTemp = 22;
        if (adjust)
            adjust(*group);
        // The target is made from the group's number alone and finds the record in this shared
        // list, so the list has to be filled before the page gets its target.
        SharedState::shared().groupList = {group};
        auto controller = std::make_shared<KivoWiFiHost>();
        controller->MAC = kController;
        SharedState::shared().hostList = {controller};
        page.setTarget(GroupTarget::make(engine, group->groupID));
        window.addToLayer(page.view(), ui::AppWindow::Layer::Root);
        page.view()->show();
        window.show();
        page.beginAppearance(true, false);
        page.endAppearance();
    }
    // The group's answer comes from the controller and carries the group number as one byte. With
    // a single controller in hostList, one such answer completes a command.
    void answer77() { deliver(PeerFrames::build(0x77, kController, QByteArray(1, char(group->groupID)))); }
};

} // namespace

// The cases tap the page's buttons and compare the calls the engine logged, the record, and what
// the labels and the overlay show. Time passes through the fixture's manual clock, so the 500 ms
// pause and the 8,000 ms guard can be tested to the millisecond. Command answers go in through
// deliver(), while status reports are handed straight to the page with didParsed70Command(), as
// its pager would do.
class RoomDetailTest : public QObject
{
    Q_OBJECT

private slots:
    void presentationHelpers()
    {
        QCOMPARE(RoomDetailViewController::modeName(1), QStringLiteral("制冷"));
        QCOMPARE(RoomDetailViewController::modeName(4), QStringLiteral("制热"));
        QCOMPARE(RoomDetailViewController::modeName(5), QStringLiteral("自动"));
        // Modes run from 1 to 5. A number outside them, such as 6 here or 0 below, gives an empty
        // text, not a neighbour's.
        QCOMPARE(RoomDetailViewController::modeName(6), QString());
        QCOMPARE(RoomDetailViewController::imageForMode(2, 1), QStringLiteral("room_mode_cs1"));
        QCOMPARE(RoomDetailViewController::imageForMode(5, 0), QStringLiteral("room_mode_zd0"));
        QCOMPARE(RoomDetailViewController::imageForMode(0, 1), QString());
        // The mode key steps upwards and starts again at 1 after 5.
        QCOMPARE(RoomDetailViewController::nextMode(5), 1);
        QCOMPARE(RoomDetailViewController::nextMode(3), 4);
        QCOMPARE(RoomDetailViewController::windText(1), QStringLiteral("自动"));
        QCOMPARE(RoomDetailViewController::windText(7), QStringLiteral("强劲风"));
        QCOMPARE(RoomDetailViewController::windText(4), QString());
    }

    void temperatureKeys_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("startTemp");
        QTest::addColumn<QString>("keys"); // + and -, 0.2 s apart
        QTest::addColumn<QString>("sent");  // the one 0x51 at offset 18, empty for none
        QTest::addColumn<QString>("error");

        // 22 + 3 = 25 °C, which is 250 tenths or 0x00FA, sent as FA00.
        QTest::newRow("three presses send once") << 1 << 22 << "+++" << "FA00" << "";
        // 260 is 0x0104 and no longer fits into one byte, so this row fails if the high byte is
        // lost or the two bytes are swapped.
        QTest::newRow("26 as 260") << 1 << 25 << "+" << "0401" << "";
        QTest::newRow("down") << 1 << 22 << "--" << "C800" << "";
        // At either end of the range a press is ignored without an error text, and no wait starts
        // because nothing was sent.
        QTest::newRow("30 is the top") << 1 << 30 << "+" << "" << "";
        QTest::newRow("16 is the bottom") << 1 << 16 << "-" << "" << "";
        QTest::newRow("auto mode") << 5 << 22 << "+" << "" << "此模式下不能调节温度";
    }
    void temperatureKeys()
    {
        QFETCH(int, mode);
        QFETCH(int, startTemp);
        QFETCH(QString, keys);
        QFETCH(QString, sent);
        QFETCH(QString, error);
        PageFixture f([&](KivoDevice &r) {
            r.curMode = mode;
            r.curTemp = startTemp;
        });
        // Each press restarts the 500 ms pause. For "+++" the presses fall at 0, 200 and 400 ms,
        // so a pause that was not restarted would send at 500 ms, inside this loop, and the check
        // after it would fail.
        for (QChar key : keys) {
            tap(f.button(key == '+' ? "btn_addTemp" : "btn_subTemp"));
            f.env.clock.advance(200);
        }
        QVERIFY(f.sent51().isEmpty()); // 0.2 s after the last press
        // 200 + 299 = 499 ms since the last press: still nothing. The next millisecond completes
        // the pause.
        f.env.clock.advance(299);
        QVERIFY(f.sent51().isEmpty());
        f.env.clock.advance(1);
        QCOMPARE(f.sent51(), sent.isEmpty() ? QStringList() : QStringList{f.set51(18, sent.toLatin1())});
        QCOMPARE(f.page.isAwaitingAnswer(), !sent.isEmpty());
        if (!error.isEmpty())
            QCOMPARE(f.overlay()->text(), error);
    }

    void energySavingLimits_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("temp");
        QTest::addColumn<bool>("up");
        QTest::addColumn<QString>("error");
        QTest::newRow("heat at the upper limit") << 4 << 24 << true << "不能超过上限温度";
        QTest::newRow("cool at the lower limit") << 1 << 20 << false << "不能低于下限温度";
        // The limit depends on the mode: with the cooling limit of 20, a dehumidifying room at 21
        // could still go down one step.
        QTest::newRow("dehumidify at the lower limit") << 2 << 21 << false << "不能低于下限温度";
        // 23 + 1 = 24 is the limit itself and may still be set; only a step beyond it is refused.
        QTest::newRow("heat below the limit") << 4 << 23 << true << "";
    }
    void energySavingLimits()
    {
        QFETCH(int, mode);
        QFETCH(int, temp);
        QFETCH(bool, up);
        QFETCH(QString, error);
        PageFixture f([&](KivoDevice &r) {
            r.curMode = mode;
            r.curTemp = temp;
            r.jieneng = 1;
            r.maxTempForZR = 24;
            r.minTempForZL = 20;
            r.minTempForCS = 21;
        });
        tap(f.button(up ? "btn_addTemp" : "btn_subTemp"));
        // After the full pause an allowed press has been sent once, while a refused one must have
        // left nothing pending.
        f.env.clock.advance(500);
        QCOMPARE(f.sent51().size(), error.isEmpty() ? 1 : 0);
        if (!error.isEmpty()) {
            QCOMPARE(f.overlay()->kind(), ui::StatusOverlay::Kind::Error);
            QCOMPARE(f.overlay()->text(), error);
        }
    }

    // At 12 °C the room is below the normal bottom of 16, so a press does not step by one. The tap
    // itself sends two commands, without the usual pause: first the function at offset 46 is
    // turned off, then 16 °C is set, which is 160 tenths or 0x00A0, sent as A000.
    void lowTemperatureDehumidifyingEndsAtOnce()
    {
        PageFixture f([](KivoDevice &r) {
            r.curMode = 2;
            r.dwcs = 1;
            r.curTemp = 12;
        });
        QCOMPARE(f.label("label_temp"), QStringLiteral("12"));
        tap(f.button("btn_addTemp"));
        QCOMPARE(f.sent51(), (QStringList{f.set51(46, "00"), f.set51(18, "A000")}));
        QCOMPARE(f.label("label_temp"), QStringLiteral("16"));
    }

    void fanKeys_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("startWind");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("icons"); // after each key
        QTest::addColumn<QString>("sent");
        // From 6 the first press goes to 7 and the second wraps round to 1. Both show at once, but
        // only the last value is sent.
        QTest::newRow("cool goes to turbo") << 1 << 6 << "++" << "7,1" << "01";
        // In auto mode 7 is left out, so the step after 6 is already 1.
        QTest::newRow("auto skips turbo") << 5 << 6 << "+" << "1" << "01";
        QTest::newRow("turbo text") << 4 << 6 << "+" << "7" << "07";
        // Going down does not wrap: the speed stays at 1 and nothing is sent.
        QTest::newRow("down at 1") << 1 << 1 << "-" << "1" << "";
    }
    void fanKeys()
    {
        QFETCH(int, mode);
        QFETCH(int, startWind);
        QFETCH(QString, keys);
        QFETCH(QString, icons);
        QFETCH(QString, sent);
        PageFixture f([&](KivoDevice &r) {
            r.curMode = mode;
            r.curWind = startWind;
        });
        const QStringList expected = icons.split(',');
        for (int i = 0; i < keys.size(); ++i) {
            tap(f.button(keys.at(i) == '+' ? "btn_addWind" : "btn_subWind"));
            // The picture follows each press immediately, long before the command goes out.
            QCOMPARE(f.fanIcon(), QStringLiteral("room_detail_fs") + expected.at(i));
        }
        QCOMPARE(f.label("label_qjf"), RoomDetailViewController::windText(expected.last().toInt()));
        f.env.clock.advance(500);
        QCOMPARE(f.sent51(), sent.isEmpty() ? QStringList() : QStringList{f.set51(20, sent.toLatin1())});
    }

    void refusals_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("outing");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("error");
        QTest::newRow("fan while away") << 4 << 1 << "btn_addWind" << "操作无效";
        QTest::newRow("fan in dehumidify") << 2 << 0 << "btn_addWind" << "操作无效";
        QTest::newRow("temperature while away") << 4 << 1 << "btn_addTemp" << "此模式下不能调节温度";
    }
    void refusals()
    {
        QFETCH(int, mode);
        QFETCH(int, outing);
        QFETCH(QString, key);
        QFETCH(QString, error);
        PageFixture f([&](KivoDevice &r) {
            r.curMode = mode;
            r.outing = outing;
        });
        // Taken before the tap, because a refused key must leave the speed shown as it was,
        // besides sending nothing.
        const QString icon = f.fanIcon();
        tap(f.button(key.toLatin1()));
        f.env.clock.advance(500);
        QVERIFY(f.engine.calls.isEmpty());
        QCOMPARE(f.overlay()->text(), error);
        QCOMPARE(f.fanIcon(), icon);
    }

    // A press of the other kind does not stop a pending send: both go out.
    void temperatureThenFanSendBoth()
    {
        PageFixture f;
        tap(f.button("btn_addTemp"));
        f.env.clock.advance(100);
        tap(f.button("btn_addWind"));
        f.env.clock.advance(500);
        // Each kind has a pause of its own: the temperature is due at 500 ms and the fan at 600
        // ms, hence this order. 23 °C is 230 tenths or 0x00E6, sent as E600; the fan goes from 3
        // to 4.
        QCOMPARE(f.sent51(), (QStringList{f.set51(18, "E600"), f.set51(20, "04")}));
    }

    void changeWaitsForTheRoomsReport()
    {
        PageFixture f;
        QVERIFY(!f.page.view()->findChild<ui::TableView *>("tv_fault")->isVisible()); // no faults
        tap(f.button("btn_addTemp"));
        f.env.clock.advance(500);
        QCOMPARE(f.overlay()->kind(), ui::StatusOverlay::Kind::Busy);
        QVERIFY(f.overlay()->blocksTouches());

        // The answer puts 23 into the record, but the page keeps waiting until the unit itself
        // reports.
        f.answer51();
        QCOMPARE(f.room->curTemp, 23);
        QCOMPARE(f.overlay()->kind(), ui::StatusOverlay::Kind::Busy); // the 0x51 answer does not end the wait
        // Neither another room's report nor one without an address may end this room's wait.
        f.page.didParsed70Command(QStringLiteral("0B0B0B0B0B0B0B"));
        f.page.didParsed70Command(QString());
        QCOMPARE(f.overlay()->kind(), ui::StatusOverlay::Kind::Busy);
        f.page.didParsed70Command(kMac);
        QCOMPARE(f.overlay()->kind(), ui::StatusOverlay::Kind::Success);
        QCOMPARE(f.overlay()->text(), QStringLiteral("OK"));
        // If the guard were still running, it would expire within this time and bring up the
        // timeout error.
        f.env.clock.advance(8000); // the guard went with the answer
        QVERIFY(!f.overlay()->isShown());
    }

    void guardExpiryShowsTheRecordAgain()
    {
        PageFixture f;
        tap(f.button("btn_addTemp"));
        tap(f.button("btn_addTemp"));
        f.env.clock.advance(500);
        QCOMPARE(f.label("label_temp"), QStringLiteral("24"));
        f.page.didParsed70Command(QStringLiteral("0B0B0B0B0B0B0B")); // another room's report
        // The other room's report has not restarted the guard either: it expires exactly 8,000 ms
        // after the command was sent.
        f.env.clock.advance(7999);
        QCOMPARE(f.overlay()->kind(), ui::StatusOverlay::Kind::Busy);
        f.env.clock.advance(1);
        QCOMPARE(f.overlay()->kind(), ui::StatusOverlay::Kind::Error);
        QCOMPARE(f.overlay()->text(), QStringLiteral("连接超时."));
        // The two presses changed only what the page showed, not the record, so after the timeout
        // the label falls back from 24 to 22.
        QCOMPARE(f.label("label_temp"), QStringLiteral("22"));
        QCOMPARE(f.page.currentTemp(), 22);
        f.env.clock.advance(1000);
        QVERIFY(!f.overlay()->isShown());
    }

    // A report without a change of this page, or while another screen covers
    // the pager, redraws the page and leaves the overlay alone.
    void reportsOfOthersLeaveTheOverlay()
    {
        PageFixture f;
        // Stands for a wait that something else started. The page has sent nothing, so the report
        // may update its label but not close this overlay.
        f.overlay()->showBusy(QStringLiteral("保存中"), ui::StatusOverlay::Mask::Clear);
        f.room->curTemp = 27;
        f.page.didParsed70Command(kMac);
        QCOMPARE(f.label("label_temp"), QStringLiteral("27"));
        QCOMPARE(f.overlay()->text(), QStringLiteral("保存中"));

        f.cover();
        // Now the page does have a change under way, as on/off is sent on the tap. Being covered,
        // it must still leave the overlay alone when its answer and report arrive.
        tap(f.button("btn_switch"));
        f.overlay()->showBusy(QStringLiteral("保存中"), ui::StatusOverlay::Mask::Clear);
        f.answer();
        QCOMPARE(f.overlay()->text(), QStringLiteral("保存中"));
    }

    void reportDuringDebounceKeepsThePress()
    {
        PageFixture f;
        tap(f.button("btn_addTemp"));
        tap(f.button("btn_addWind"));
        tap(f.button("btn_addTemp"));
        f.env.clock.advance(200);
        f.page.didParsed70Command(kMac); // still 22 °C, fan 3 in the record
        // Drawing from the record would show 22 and fan 3 again and lose the presses; values not
        // yet sent take precedence over the report.
        QCOMPARE(f.label("label_temp"), QStringLiteral("24"));
        QCOMPARE(f.fanIcon(), QStringLiteral("room_detail_fs4"));
        f.env.clock.advance(300);
        // The second "+" restarted the temperature's pause after the fan's had begun, so the fan
        // is sent first. 24 °C is 240 tenths or 0x00F0, sent as F000.
        QCOMPARE(f.sent51(), (QStringList{f.set51(20, "04"), f.set51(18, "F000")}));
    }

    void onOffAnswerSetsTheValueSent()
    {
        PageFixture f;
        tap(f.button("btn_switch"));
        // On/off goes out on the tap, without a pause. The byte 55 is hexadecimal and appears in
        // the record as 85; 170 is the state of a room that is on.
        QCOMPARE(f.sent51(), QStringList{f.set51(16, "55")});
        QCOMPARE(f.room->state, 170); // unchanged until the answer
        f.answer51();
        f.answer51(); // a second copy is owed to nothing: it changes nothing
        QCOMPARE(f.room->state, 85);
        QVERIFY(!f.button("btn_addTemp")->isEnabled());
        // A room that is off shows fan picture 0 with the automatic text, and its temperature and
        // sleep keys are disabled.
        QCOMPARE(f.fanIcon(), QStringLiteral("room_detail_fs0"));
        QCOMPARE(f.label("label_qjf"), QStringLiteral("自动"));
        QVERIFY(!f.button("btn_sleep")->isEnabled());
    }

    void modeKeys()
    {
        PageFixture f([](KivoDevice &r) { r.curMode = 5; });
        QCOMPARE(f.label("label_mode"), QStringLiteral("自动"));
        // The refused press must leave nothing behind: the mode command below has to be the only
        // one sent.
        tap(f.button("btn_addTemp")); // refused in auto mode
        tap(f.button("btn_mode"));
        QCOMPARE(f.sent51(), QStringList{f.set51(17, "01")});
        f.answer();
        QCOMPARE(f.room->curMode, 1);
        QCOMPARE(f.label("label_mode"), QStringLiteral("制冷"));
        QCOMPARE(f.button("btn_mode")->currentImageName(), QStringLiteral("room_mode_zl1"));

        tap(f.button("btn_zl")); // already cooling
        QCOMPARE(f.sent51().size(), 1);
        // The keys for a single mode send that mode directly, here 4, without stepping through
        // those between.
        tap(f.button("btn_zr"));
        QCOMPARE(f.sent51().last(), f.set51(17, "04"));
    }

    // Unlike a fan press, a mode change cancels a pending temperature. Otherwise the 23 °C chosen
    // for the old mode would follow 500 ms later and be set in the new one.
    void modeKeyDropsAPendingPress()
    {
        PageFixture f;
        tap(f.button("btn_addTemp"));
        tap(f.button("btn_mode"));
        f.env.clock.advance(500);
        QCOMPARE(f.sent51(), QStringList{f.set51(17, "02")});
    }

    void awayAndSleep()
    {
        PageFixture f([](KivoDevice &r) { r.curMode = 1; });
        f.page.openFuncView();
        QVERIFY(!f.button("btn_out")->isEnabled()); // away is for heating only
        QVERIFY(f.button("btn_sleep")->isEnabled());

        // The record is changed behind the page's back, so updateState() has to redraw it before
        // the key can be used.
        f.room->curMode = 4;
        f.page.updateState();
        QVERIFY(f.button("btn_out")->isEnabled());
        tap(f.button("btn_out"));
        QCOMPARE(f.room->outing, 1); // toggles are written at once
        QCOMPARE(f.sent51(), QStringList{f.set51(47, "01")});
        f.answer51();
        // The answer is made from the command and the room's address alone, so these values are
        // not read from it: the page sets them because away was accepted.
        QCOMPARE(f.room->curWind, 0);
        QCOMPARE(f.room->sleep, -1);
        QVERIFY(f.button("btn_out")->isSelected());
        QVERIFY(!f.button("btn_sleep")->isEnabled());

        // Away does not lock every function: this one still sends its command.
        tap(f.button("btn_windTB"));
        QCOMPARE(f.sent51().last(), f.set51(21, "01"));
    }

    // A room without a controller or an address (the demo rooms) sends
    // nothing, and its page behaves as for a room whose controller does not
    // answer: the value changes, then the guard shows the record again.
    void roomsWithoutControllerSendNothing_data()
    {
        QTest::addColumn<bool>("controller");
        QTest::addColumn<QString>("mac");
        QTest::newRow("no controller") << false << kMac;
        QTest::newRow("no MAC") << true << QString();
    }
    void roomsWithoutControllerSendNothing()
    {
        QFETCH(bool, controller);
        QFETCH(QString, mac);
        PageFixture f([&](KivoDevice &r) {
            if (!controller)
                r.wifiHost.reset();
            r.MAC = mac;
        });
        tap(f.button("btn_addTemp"));
        // The press shows at once even though it can never be sent; the record still holds 22,
        // which the guard brings back below.
        QCOMPARE(f.label("label_temp"), QStringLiteral("23"));
        f.env.clock.advance(500);
        QCOMPARE(f.overlay()->kind(), ui::StatusOverlay::Kind::Busy);
        f.page.didParsed70Command(QString()); // the demo's report names no room
        f.env.clock.advance(RoomDetailViewController::kAnswerGuardMs);
        QCOMPARE(f.overlay()->text(), QStringLiteral("连接超时."));
        QCOMPARE(f.label("label_temp"), QStringLiteral("22"));

        // Each of these keys must start the blocking wait although nothing is sent. The first 500
        // ms let a fan press get through its pause, and the second advance runs out the guard, so
        // that the next key starts afresh.
        for (const char *key : {"btn_switch", "btn_addWind", "btn_mode", "btn_zr"}) {
            tap(f.button(key));
            f.env.clock.advance(500);
            QVERIFY2(f.overlay()->blocksTouches(), key);
            f.env.clock.advance(RoomDetailViewController::kAnswerGuardMs);
        }
        f.page.sleepAction();
        QVERIFY(f.engine.calls.isEmpty());
        // On/off changes a room's record only when an answer comes, and none came here.
        QCOMPARE(f.room->state, 170);
    }

    void faultTicker()
    {
        PageFixture f([](KivoDevice &r) {
            r.fault68 = 0x02 | 0x01; // 0x01 has no text
            r.fault70 = 0x01;
        });
        // Two bits have a text, yet there are three rows: the first is repeated at the end, so
        // that the list can scroll on from the last fault and then jump to the top without a
        // visible break.
        QCOMPARE(f.page.faultArray(),
                 (QStringList{"网关与内机通讯故障", "湿度传感器故障", "网关与内机通讯故障"}));
        auto *list = f.page.view()->findChild<ui::TableView *>("tv_fault");
        QVERIFY(list->isVisible());
        QCOMPARE(list->numberOfRows(0), 3);
        QCOMPARE(list->contentOffset().y(), 0);
        f.env.clock.advance(2000);
        // Every 2,000 ms the list moves on by its own height, which is one row.
        QCOMPARE(list->contentOffset().y(), list->height());
        f.env.clock.advance(2000); // the repeated first row: back to the top
        QCOMPARE(list->contentOffset().y(), 0);
        f.env.clock.advance(2000);
        QCOMPARE(list->contentOffset().y(), list->height());

        // While the page is covered the ticker stands still: the step that would be due after
        // 2,000 ms does not happen.
        f.cover();
        f.env.clock.advance(2000);
        QCOMPARE(list->contentOffset().y(), list->height());
    }

    void faultTexts()
    {
        KivoDevice room;
        QVERIFY(RoomTexts::getAllRoomFaultInfo(room).isEmpty());
        room.bug = 1;
        room.fault69 = 0x40 | 0x80;
        room.fault70 = 0x80 | 0x40;
        // The texts follow the order of the fields, and the same text may come twice, because
        // duplicates are kept.
        QCOMPARE(RoomTexts::getAllRoomFaultInfo(room),
                 (QStringList{"内机总故障", "出管温度传感器故障", "一控多机内机台数不一致(HBS网络)", "内机总故障"}));

        PageFixture f([](KivoDevice &r) { r.fault69 = 0x02; });
        QCOMPARE(f.page.faultArray().size(), 2); // one fault: two rows that do not move
        QVERIFY(f.page.view()->findChild<ui::TableView *>("tv_fault")->isVisible());
        f.env.clock.advance(4000);
        QCOMPARE(f.page.view()->findChild<ui::TableView *>("tv_fault")->contentOffset().y(), 0);
    }

    // The functions that are on; auxiliary heat (0 is on) only for the mode it belongs to.
    void functionList_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("fureForCS");
        QTest::addColumn<int>("fureForZR");
        QTest::addColumn<QStringList>("names");
        const QStringList plain{"睡眠", "左右扫风", "换气"};
        const QStringList withAuxHeat{"睡眠", "左右扫风", "辅热", "换气"};
        // Heating looks only at fureForZR, where 0 means on; the 1 in fureForCS does not matter.
        // For dehumidifying it is the other way round.
        QTest::newRow("heat, auxiliary heat on") << 4 << 1 << 0 << withAuxHeat;
        QTest::newRow("heat, auxiliary heat off") << 4 << 0 << 1 << plain;
        QTest::newRow("dehumidify, on") << 2 << 0 << 1 << withAuxHeat;
        // Both values say on, but cooling uses neither, so the entry is left out.
        QTest::newRow("cool: none") << 1 << 0 << 0 << plain;
    }
    void functionList()
    {
        QFETCH(int, mode);
        QFETCH(int, fureForCS);
        QFETCH(int, fureForZR);
        QFETCH(QStringList, names);
        PageFixture f([&](KivoDevice &r) {
            r.curMode = mode;
            r.sleep = 1;
            r.windLR = 1;
            r.fureForZR = fureForZR;
            r.fureForCS = fureForCS;
            r.huanqi = 1;
        });
        f.page.openQueryView();
        QCOMPARE(f.page.queryArray(), names);
        // The view is a child of the window and not of the page, so its visibility is asked
        // relative to the window.
        QVERIFY(f.page.queryView()->isVisibleTo(&f.window));
        QCOMPARE(f.page.queryView()->parentWidget(), &f.window);
        auto *list = f.page.queryView()->findChild<ui::TableView *>("tv_func");
        QCOMPARE(list->numberOfRows(0), int(names.size()));
        f.page.closeQueryView();
        QVERIFY(!f.page.queryView()->isVisibleTo(&f.window));
    }

    // A report of the room before the change's answer neither ends the wait
    // nor takes the value sent from the answer.
    void aReportBeforeTheAnswer()
    {
        PageFixture f;
        tap(f.button("btn_addTemp"));
        f.env.clock.advance(500);
        QCOMPARE(f.sent51(), QStringList{f.set51(18, "E600")});
        f.page.didParsed70Command(kMac); // the unit still at 22 °C
        QCOMPARE(f.overlay()->kind(), ui::StatusOverlay::Kind::Busy);
        f.answer51();
        // If the early report had used up the value waiting for its answer, the record would still
        // hold 22 here.
        QCOMPARE(f.room->curTemp, 23);
        QCOMPARE(f.overlay()->kind(), ui::StatusOverlay::Kind::Busy);
        f.page.didParsed70Command(kMac);
        QCOMPARE(f.overlay()->text(), QStringLiteral("OK"));
        QCOMPARE(f.label("label_temp"), QStringLiteral("23"));
    }

    // A change that timed out, then another: the first one's late answer is
    // its own (its mode), not the second's (its temperature), and ends no wait.
    void lateAnswerOfAnEarlierChange_data()
    {
        QTest::addColumn<bool>("group");
        QTest::newRow("room") << false;
        QTest::newRow("group") << true;
    }
    void lateAnswerOfAnEarlierChange()
    {
        QFETCH(bool, group);
        // One test body serves both targets: the two functions below hide whether the answer is a
        // room's 0x51 or a group's 0x77, and which record is read. The page and window pointers
        // lead into the fixture, which owns both and lives to the end of the case.
        std::unique_ptr<ScreenFixture> fixture;
        RoomDetailViewController *page = nullptr;
        ui::AppWindow *window = nullptr;
        std::function<void()> answer;
        std::function<std::pair<int, int>()> modeAndTemp;
        if (group) {
            auto *g = new GroupPageFixture;
            fixture.reset(g);
            page = &g->page;
            window = &g->window;
            answer = [g] { g->answer77(); };
            modeAndTemp = [g] { return std::pair{g->group->curMode, g->group->curTemp}; };
        } else {
            auto *r = new PageFixture;
            fixture.reset(r);
            page = &r->page;
            window = &r->window;
            answer = [r] { r->answer51(); };
            modeAndTemp = [r] { return std::pair{r->room->curMode, r->room->curTemp}; };
        }
        tap(page->view()->findChild<ui::ImageButton *>("btn_mode"));
        // The mode command went out on the tap, so this runs its guard out to the end without an
        // answer.
        fixture->env.clock.advance(RoomDetailViewController::kAnswerGuardMs);
        QCOMPARE(window->statusOverlay()->text(), QStringLiteral("连接超时."));
        tap(page->view()->findChild<ui::ImageButton *>("btn_addTemp"));
        // From here on two answers are owed: the mode's, which timed out, and the temperature's.
        fixture->env.clock.advance(RoomDetailViewController::kDebounceMs);

        answer(); // the mode's, late
        // An answer does not say which value it confirms, so answers are matched to commands in
        // the order sent. The first one sets mode 2 and leaves the temperature at 22.
        QCOMPARE(modeAndTemp(), (std::pair{2, 22}));
        QCOMPARE(window->statusOverlay()->kind(), ui::StatusOverlay::Kind::Busy);
        // Even the room's own report does not end the wait while the temperature's answer is
        // outstanding.
        page->didParsed70Command(kMac);
        QCOMPARE(window->statusOverlay()->kind(), ui::StatusOverlay::Kind::Busy);

        answer(); // the temperature's
        QCOMPARE(modeAndTemp(), (std::pair{2, 23}));
        // The room's wait needs this report to end; the group's has already ended with its answer.
        page->didParsed70Command(kMac);
        QCOMPARE(window->statusOverlay()->text(), QStringLiteral("OK"));
    }

    void groupPage()
    {
        GroupPageFixture f([](KivoGroup &g) {
            g.curMode = -1; // the members' modes differ
            g.curTemp = 24;
            g.curWind = 2;
        });
        KivoGroupPtr group = f.group;
        auto *view = f.page.view();
        // The page needs one mode to show and to step from, so it turns -1 into 1, in the record
        // as well as on the label.
        QCOMPARE(view->findChild<QLabel *>("label_mode")->text(), QStringLiteral("制冷"));
        QCOMPARE(group->curMode, 1);
        QVERIFY(f.page.target()->resolve());
        // Compared by address: the page works on the shared record itself, so a change is visible
        // to everyone who holds it.
        QCOMPARE(&f.page.target()->record(), static_cast<const UnitRecord *>(group.get()));

        // groupList is rebuilt with new records: the page follows its group by number.
        auto rebuilt = std::make_shared<KivoGroup>(*group);
        // Another group now comes first and group 7 moves to the second place, so a remembered
        // index or pointer would lead to the wrong record.
        SharedState::shared().groupList = {std::make_shared<KivoGroup>(), rebuilt};
        tap(view->findChild<ui::ImageButton *>("btn_addTemp"));
        f.env.clock.advance(500);
        // The third byte is the offset of the room command less 16: temperature 18 gives 02,
        // on/off 16 gives 00 and away 47 gives 1F. The value follows as for a room: 25 °C is 250
        // tenths, FA00.
        QCOMPARE(f.engine.calls, QStringList{"send77CommandFrame 510102FA00 7"});
        f.page.didParsed70Command(QString()); // a group page takes no reports
        QCOMPARE(f.window.statusOverlay()->kind(), ui::StatusOverlay::Kind::Busy);
        // For a group the controller's answer ends the wait by itself, and the new value lands in
        // the rebuilt record.
        f.answer77();
        QCOMPARE(f.window.statusOverlay()->text(), QStringLiteral("OK"));
        QCOMPARE(rebuilt->curTemp, 25);

        tap(view->findChild<ui::ImageButton *>("btn_switch"));
        QCOMPARE(rebuilt->state, 85); // flipped at once in the record
        QCOMPARE(f.engine.calls.last(), QStringLiteral("send77CommandFrame 51010055 7"));
        f.answer77();
        QVERIFY(!view->findChild<ui::ImageButton *>("btn_addTemp")->isEnabled());

        SharedState::shared().groupList.clear();
        tap(view->findChild<ui::ImageButton *>("btn_switch")); // the group is gone: nothing to send
        // Still the two calls from before: with its group gone from the list the target has no
        // record, and the tap must end there.
        QCOMPARE(f.engine.calls.size(), 2);
    }

    // Away on a heating group: the answer shows the away temperature and turns sleep off.
    void groupAway()
    {
        GroupPageFixture f([](KivoGroup &g) {
            g.curMode = 4;
            g.sleep = 1;
        });
        f.page.openFuncView();
        tap(f.page.view()->findChild<ui::ImageButton *>("btn_out"));
        QCOMPARE(f.engine.calls, QStringList{"send77CommandFrame 51011F01 7"});
        // Sleep is already cleared in the record by the tap; the 8 °C comes with the answer and
        // replaces the 22 the fixture set.
        QCOMPARE(f.group->sleep, 0);
        f.answer77();
        QCOMPARE(f.group->outing, 1);
        QCOMPARE(f.group->curTemp, 8);
        QCOMPARE(f.page.view()->findChild<QLabel *>("label_temp")->text(), QStringLiteral("8"));
        QVERIFY(f.page.view()->findChild<ui::ImageButton *>("btn_out")->isSelected());
        QVERIFY(!f.page.view()->findChild<ui::ImageButton *>("btn_sleep")->isEnabled());
    }
};

// The page is built from widgets, so the test needs the full application object that QTEST_MAIN
// creates; the guiless variant would not do.
QTEST_MAIN(RoomDetailTest)
#include "tst_roomdetail.moc"
