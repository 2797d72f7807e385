// The more-functions page: what each function allows in each mode, what its
// taps send for a room and a group, the answers and the time-out, and the
// command editor's dictionary.
#include "model/CommandDictionary.h"
#include "model/SharedState.h"
#include "peers/PeerFrames.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "groups/GroupTarget.h"
#include "rooms/CommandEditorTarget.h"
#include "rooms/RoomFixtures.h"
#include "rooms/RoomMoreViewController.h"
#include "rooms/RoomWindViewController.h"
#include "support/ScreenFixture.h"
#include "support/TestSupport.h"
#include "ui/Animations.h"
#include "ui/AppWindow.h"
#include "ui/ImageButton.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"
#include "ui/StatusOverlay.h"
#include "ui/Storyboard.h"

#include <QCoreApplication>
#include <QLabel>
#include <QTest>

namespace {

const QString kMac = QStringLiteral("0A0A0A0A0A0A0A");
// Answers to group commands come from this address and not from a room's, so the 0x77 frames below
// are built with it.
const QString kController = QStringLiteral("B53715C01E0000");
// Appears as the last word of each recorded send77CommandFrame call.
constexpr int kGroup = 7;

// The command editor a page drives, if it drives one.
const CommandEditorTarget *editorOf(const RoomWindViewController *page)
{
    return dynamic_cast<const CommandEditorTarget *>(page->target().get());
}

// The tiles in a fixed order, for the tables below.
const QStringList kLetters = {"jy", "fr", "jk", "dg", "gz", "dwcs", "hq", "jn", "sf"};

// The page pushed on a navigation stack of a shown window.
struct MoreFixture : ScreenFixture
{
    ui::AppWindow window;
    ui::NavigationController *nav = nullptr;
    RoomMoreViewController *page = nullptr;
    KivoDevicePtr room = makeRoom(kMac);

    MoreFixture()
    {
        RoomWindViewController::registerScreens(ui::Storyboard::main());
        SharedState::shared().roomList = {room};
        nav = new ui::NavigationController(new ui::ViewController);
        window.setRootViewController(nav);
        window.show();
        page = new RoomMoreViewController;
    }
    ~MoreFixture() override { window.setRootViewController(nullptr); }

    void open() { nav->push(page, false); }

    KivoGroupPtr addGroup()
    {
        auto group = std::make_shared<KivoGroup>();
        group->groupID = kGroup;
        group->state = 170;
        group->curMode = 1;
        group->curWind = 4;
        group->deviceArray = {room};
        SharedState::shared().groupList = {group};
        SharedState::shared().hostList = {room->wifiHost}; // a group command goes to every controller
        return group;
    }

    ui::ImageButton *button(const QString &name) const
    {
        auto *found = page->view()->findChild<ui::ImageButton *>(name);
        if (!found)
            qWarning() << "no button" << name;
        return found;
    }
    QString label(const char *name) const { return page->view()->findChild<QLabel *>(name)->text(); }
    QString icon(const QString &letters) const
    {
        return page->view()->findChild<ui::ImageView *>("iv_" + letters)->imageName();
    }
    // The looks of the nine tiles: 1 on, 2 off, 0 unavailable, by their icons.
    QString looks() const
    {
        QString states;
        for (const QString &letters : kLetters) {
            const QString name = icon(letters);
            if (letters == "sf")
                states += name == "rd_icon_sf_void" ? '0' : '2';
            else if (name.endsWith("_default"))
                states += '1';
            else if (name.endsWith("_disabled"))
                states += '2';
            else
                states += '0';
        }
        return states;
    }
    QString enabled() const
    {
        QString marks;
        for (const QString &letters : kLetters)
            marks += button("btn_" + letters)->isEnabled() ? '+' : '-';
        return marks;
    }
    QStringList sent51() const { return engine.callsOf("send51CommandFrame"); }
    QString set51(int offset, const char *hex) const
    {
        return QStringLiteral("send51CommandFrame %1 %2 %3").arg(kMac).arg(offset).arg(QLatin1String(hex));
    }
    ui::StatusOverlay *overlay() const { return window.statusOverlay(); }
    void answer51() { deliver(PeerFrames::accepted(0x51, kMac)); }
};

} // namespace

class RoomMoreTest : public QObject
{
    Q_OBJECT

private slots:
    // Which functions each state of the target allows, and how each looks.
    void availability_data()
    {
        QTest::addColumn<bool>("group");
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("jieneng");
        QTest::addColumn<int>("outing");
        QTest::addColumn<int>("flags"); // jingyin, ganzao and both auxiliary heat fields
        QTest::addColumn<QString>("looks");   // jy fr jk dg gz dwcs hq jn sf
        QTest::addColumn<QString>("enabled");
        QTest::addColumn<bool>("energySavingSwitch");

        QTest::newRow("off") << false << 85 << 1 << 0 << 0 << 0 << "000000000" << "---------" << true;
        QTest::newRow("cool") << false << 170 << 1 << 0 << 0 << 0 << "200020222" << "+---+-+++" << true;
        QTest::newRow("cool, quiet and drying on") << false << 170 << 1 << 0 << 0 << 1 << "100010222" << "+---+-+++" << true;
        QTest::newRow("cool, energy saving") << false << 170 << 1 << 1 << 0 << 0 << "200020212" << "+---+-+++" << true;
        QTest::newRow("dehumidify, aux heat on") << false << 170 << 2 << 0 << 0 << 0 << "210022222" << "++--+++++" << true;
        QTest::newRow("dehumidify, energy saving") << false << 170 << 2 << 1 << 0 << 1 << "120010212" << "++--+-+++" << true;
        QTest::newRow("heat, aux heat off") << false << 170 << 4 << 0 << 0 << 1 << "120000222" << "++----+++" << true;
        QTest::newRow("fan") << false << 170 << 3 << 0 << 0 << 0 << "200000222" << "+-----+++" << false;
        QTest::newRow("auto") << false << 170 << 5 << 1 << 0 << 0 << "200000212" << "+-----+++" << false;
        QTest::newRow("away") << false << 170 << 4 << 0 << 1 << 0 << "010000222" << "-+----+++" << true;
        QTest::newRow("group, dehumidify") << true << 170 << 2 << 0 << 0 << 0 << "200022220" << "+---++++-" << true;
        QTest::newRow("group off") << true << 85 << 1 << 0 << 0 << 0 << "000000000" << "---------" << true;
    }
    void availability()
    {
        QFETCH(bool, group);
        QFETCH(int, state);
        QFETCH(int, mode);
        QFETCH(int, jieneng);
        QFETCH(int, outing);
        QFETCH(int, flags);
        MoreFixture f;
        UnitFunctions *functions = f.room.get();
        if (group) {
            KivoGroupPtr g = f.addGroup();
            g->state = state;
            g->curMode = mode;
            functions = g.get();
            f.page->setTarget(GroupTarget::make(f.engine, kGroup));
        } else {
            f.room->state = state;
            f.room->curMode = mode;
            f.page->setTarget(UnitTarget::room(f.engine, f.room));
        }
        functions->jieneng = jieneng;
        functions->outing = outing;
        functions->jingyin = functions->ganzao = functions->fureForCS = functions->fureForZR = flags;
        f.open();
        QTEST(f.looks(), "looks");
        QTEST(f.enabled(), "enabled");
        if (state == 170)
            QTEST(f.button("btn_jn_switch")->isEnabled(), "energySavingSwitch");
        // Energy saving that cannot be had shows its own void picture, not the swing's.
        if (f.looks().at(7) == '0')
            QCOMPARE(f.icon("jn"), QStringLiteral("rd_icon_jn_void"));
    }

    // Each function sends the toggled value at once; the room's answer
    // writes the value sent into the record and ends the wait with "OK".
    void roomFunctions_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("taps");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QString>("bytes");
        QTest::addColumn<int>("opt");

        QTest::newRow("quiet") << 1 << "btn_jy" << 44 << "01" << 0;
        QTest::newRow("drying") << 1 << "btn_gz" << 42 << "01" << 3;
        QTest::newRow("aux heat when dehumidifying") << 2 << "btn_fr" << 49 << "01" << 1;
        QTest::newRow("aux heat when heating") << 4 << "btn_fr" << 52 << "01" << 1;
        QTest::newRow("low-temperature dehumidifying") << 2 << "btn_dwcs" << 46 << "01" << 4;
        QTest::newRow("ventilation") << 1 << "btn_hq btn_hq_switch" << 45 << "01" << 5;
        QTest::newRow("energy saving") << 1 << "btn_jn btn_jn_switch" << 41 << "01" << 6;
        QTest::newRow("ventilation level 3 + 2") << 1 << "btn_hq right_arrow_hq right_arrow_hq btn_hq_confirm"
                                                 << 53 << "05" << 7;
        QTest::newRow("heating limit 24 - 2") << 4 << "btn_jn btn_jnMode left_arrow_jn left_arrow_jn btn_jn_confirm"
                                              << 25 << "DC00" << 8;
    }
    void roomFunctions()
    {
        QFETCH(int, mode);
        QFETCH(QString, taps);
        QFETCH(int, offset);
        QFETCH(QString, bytes);
        MoreFixture f;
        f.room->curMode = mode;
        f.room->huanqi = offset == 45 ? 0 : 1;
        f.room->hqLevel = 3;
        f.room->jieneng = offset == 25 ? 1 : 0;
        f.room->maxTempForZR = 24;
        f.page->setTarget(UnitTarget::room(f.engine, f.room));
        f.open();
        for (const QString &name : taps.split(' '))
            tap(f.button(name));
        QCOMPARE(f.sent51(), QStringList{f.set51(offset, bytes.toLatin1())});
        QTEST(f.page->opt(), "opt");
        QCOMPARE(f.overlay()->kind(), ui::StatusOverlay::Kind::Busy);
        QVERIFY(f.overlay()->blocksTouches());

        f.answer51();
        QCOMPARE(f.overlay()->text(), QStringLiteral("OK"));
        QVERIFY(!f.page->isAwaitingAnswer());
        const int value = bytes.left(2).toInt(nullptr, 16);
        const int recorded = offset == 25 ? f.room->maxTempForZR * 10 % 256 : offset == 45 ? f.room->huanqi
                           : offset == 41 ? f.room->jieneng : offset == 53 ? f.room->hqLevel
                           : offset == 44 ? f.room->jingyin : offset == 42 ? f.room->ganzao
                           : offset == 49 ? f.room->fureForCS : offset == 52 ? f.room->fureForZR : f.room->dwcs;
        QCOMPARE(recorded, value);
    }

    // The answer writes the value sent, whatever the record holds by then:
    // a report before the answer, or another copy of the answer.
    void repeatedAnswerKeepsTheValueSent()
    {
        MoreFixture f;
        f.room->curWind = 5;
        f.page->setTarget(UnitTarget::room(f.engine, f.room));
        f.open();
        tap(f.button("btn_jy"));
        QCOMPARE(f.room->curWind, 2); // quiet slows the fan at once
        QCOMPARE(f.room->jingyin, 0);
        f.deliver(PeerFrames::build(0x70, kMac, hexBytes("00 2C 01"))); // quiet on, before the answer
        QCOMPARE(f.room->jingyin, 1);
        QVERIFY(f.page->isAwaitingAnswer());
        f.answer51();
        f.answer51();
        QCOMPARE(f.room->jingyin, 1);
        QCOMPARE(f.icon("jy"), QStringLiteral("rd_icon_jy_default"));
        QVERIFY(f.button("btn_jy")->isSelected());

        // The room's report redraws; another room's does not.
        f.room->jingyin = 0;
        f.deliver(PeerFrames::build(0x70, "0B0B0B0B0B0B0B", hexBytes("00 2C 00")));
        QCOMPARE(f.icon("jy"), QStringLiteral("rd_icon_jy_default"));
        f.deliver(PeerFrames::build(0x70, kMac, hexBytes("00 2C 00")));
        QCOMPARE(f.icon("jy"), QStringLiteral("rd_icon_jy_disabled"));
    }

    // A room reported on while the page shows makes every function its mode
    // allows usable at once, ventilation, energy saving and swing too.
    void buttonsUsableAgainWhenTheRoomTurnsOn()
    {
        MoreFixture f;
        f.room->state = 85;
        f.page->setTarget(UnitTarget::room(f.engine, f.room));
        f.open();
        QCOMPARE(f.enabled(), QStringLiteral("---------"));
        f.deliver(PeerFrames::build(0x70, kMac, hexBytes("00 10 AA")));
        QCOMPARE(f.enabled(), QStringLiteral("+---+-+++"));
        tap(f.button("btn_sf"));
        QVERIFY(qobject_cast<RoomWindViewController *>(f.nav->topViewController()));
    }

    // No answer: the overlay goes without a text, the record stays, and the
    // figures show the record's values for the limit the label names.
    void roomTimeOut()
    {
        MoreFixture f;
        f.room->curMode = 1; // cooling, while the label is turned to heating
        f.room->jieneng = 1;
        f.room->huanqi = 1;
        f.room->hqLevel = 4;
        f.room->minTempForZL = 20;
        f.room->maxTempForZR = 26;
        f.page->setTarget(UnitTarget::room(f.engine, f.room));
        f.open();
        tap(f.button("btn_jn"));
        QCOMPARE(f.label("label_jnMode"), QStringLiteral("制冷"));
        tap(f.button("btn_jnMode"));
        QCOMPARE(f.label("label_jnMode"), QStringLiteral("制热"));
        QCOMPARE(f.label("label_jn_minTemp"), QStringLiteral("上限温度: 26"));
        tap(f.button("left_arrow_jn"));
        tap(f.button("btn_jn_confirm"));
        QCOMPARE(f.sent51(), QStringList{f.set51(25, "FA00")});
        QCOMPARE(f.label("label_jn_temp"), QStringLiteral("25"));

        f.env.clock.advance(7999);
        QCOMPARE(f.overlay()->kind(), ui::StatusOverlay::Kind::Busy);
        f.env.clock.advance(1);
        QVERIFY(!f.overlay()->isShown());
        QCOMPARE(f.label("label_jn_temp"), QStringLiteral("26"));
        QCOMPARE(f.label("label_jn_minTemp"), QStringLiteral("上限温度: 26"));
        QCOMPARE(f.room->maxTempForZR, 26);

        // The level figure too, after a level that was not answered.
        tap(f.button("btn_hq"));
        tap(f.button("right_arrow_hq"));
        QCOMPARE(f.label("label_hq_level2"), QStringLiteral("5"));
        tap(f.button("btn_hq_confirm"));
        f.env.clock.advance(8000);
        QCOMPARE(f.label("label_hq_level2"), QStringLiteral("4"));
        QCOMPARE(f.label("label_hq_level"), QStringLiteral("当前设置值: 4"));

        // Late answers are still written into the record, each its own change's.
        f.answer51();
        QCOMPARE(f.room->maxTempForZR, 25);
        QCOMPARE(f.room->hqLevel, 4);
        f.answer51();
        QCOMPARE(f.room->hqLevel, 5);
    }

    // The level keeps within 1 to 10, the limit within 16 to 30; nothing is sent before the confirm.
    void figureBounds()
    {
        MoreFixture f;
        f.room->huanqi = 1;
        f.room->hqLevel = 10;
        f.room->jieneng = 1;
        f.room->minTempForZL = 16;
        f.page->setTarget(UnitTarget::room(f.engine, f.room));
        f.open();
        tap(f.button("btn_hq"));
        tap(f.button("right_arrow_hq"));
        QCOMPARE(f.label("label_hq_level2"), QStringLiteral("10"));
        for (int i = 0; i < 10; ++i)
            tap(f.button("left_arrow_hq"));
        QCOMPARE(f.label("label_hq_level2"), QStringLiteral("1"));
        QCOMPARE(f.label("label_hq_level"), QStringLiteral("当前设置值: 1"));

        tap(f.button("btn_jn"));
        tap(f.button("left_arrow_jn"));
        QCOMPARE(f.overlay()->text(), QStringLiteral("已达到温度下限值"));
        QCOMPARE(f.label("label_jn_temp"), QStringLiteral("16"));
        for (int i = 0; i < 14; ++i)
            tap(f.button("right_arrow_jn"));
        tap(f.button("right_arrow_jn"));
        QCOMPARE(f.label("label_jn_temp"), QStringLiteral("30"));
        QCOMPARE(f.overlay()->text(), QStringLiteral("已达到温度上限值"));
        f.env.clock.advance(1000);
        QVERIFY(!f.overlay()->isShown());
        QVERIFY(f.engine.calls.isEmpty());
    }

    // A group takes each change at once and gets it as a group command; a
    // time-out puts the flag back; the ventilation level is refused.
    void groupFunctions()
    {
        MoreFixture f;
        KivoGroupPtr group = f.addGroup();
        f.page->setTarget(GroupTarget::make(f.engine, kGroup));
        f.open();
        tap(f.button("btn_jy"));
        QCOMPARE(f.engine.callsOf("send77CommandFrame"), QStringList{"send77CommandFrame 51011C01 7"});
        QCOMPARE(group->jingyin, 1);
        QCOMPARE(group->curWind, 2);
        f.deliver(PeerFrames::build(0x77, kController, hexBytes("00")));
        QCOMPARE(f.overlay()->text(), QStringLiteral("OK"));
        QCOMPARE(f.icon("jy"), QStringLiteral("rd_icon_jy_default"));

        f.engine.calls.clear();
        tap(f.button("btn_gz"));
        QCOMPARE(f.engine.calls, QStringList{"send77CommandFrame 51011A01 7"});
        QCOMPARE(group->ganzao, 1);
        f.env.clock.advance(8000);
        QVERIFY(!f.overlay()->isShown());
        QCOMPARE(group->ganzao, 0);

        // The group list rebuilt meanwhile: the time-out leaves the new
        // record, which holds the members' own values.
        tap(f.button("btn_gz"));
        auto rebuilt = std::make_shared<KivoGroup>(*group);
        rebuilt->ganzao = 1;
        SharedState::shared().groupList = {rebuilt};
        f.env.clock.advance(8000);
        QCOMPARE(rebuilt->ganzao, 1);
        group = rebuilt;

        // The ventilation level: an alert, nothing sent, no wait.
        f.engine.calls.clear();
        group->huanqi = 1;
        f.page->updateRoomMoreState();
        tap(f.button("btn_hq"));
        tap(f.button("btn_hq_confirm"));
        QVERIFY(f.engine.calls.isEmpty());
        QCOMPARE(f.env.alerts.shown.size(), size_t(1));
        QCOMPARE(f.env.alerts.shown.front().message, QStringLiteral("组控暂无该功能"));
        QVERIFY(!f.page->isAwaitingAnswer());
    }

    // A group's limit: its record takes the figure at once, the command
    // carries it in tenths; energy saving that is off leaves the confirm dead.
    void groupLimit()
    {
        MoreFixture f;
        KivoGroupPtr group = f.addGroup();
        group->maxTempForZR = 24;
        f.page->setTarget(GroupTarget::make(f.engine, kGroup));
        f.open();
        tap(f.button("btn_jn"));
        tap(f.button("btn_jnMode"));
        QCOMPARE(f.label("label_jn_temp"), QStringLiteral("24"));
        tap(f.button("btn_jn_confirm"));
        QVERIFY(f.engine.calls.isEmpty());

        tap(f.button("btn_jn_switch"));
        QCOMPARE(f.engine.calls, QStringList{"send77CommandFrame 51011901 7"});
        f.deliver(PeerFrames::build(0x77, kController, hexBytes("00")));
        tap(f.button("left_arrow_jn"));
        tap(f.button("btn_jn_confirm"));
        QCOMPARE(f.engine.calls.last(), QStringLiteral("send77CommandFrame 510109E600 7"));
        QCOMPARE(group->maxTempForZR, 23);
        // Not put back after a time-out: only the flags are.
        f.env.clock.advance(8000);
        QCOMPARE(group->maxTempForZR, 23);
        QCOMPARE(group->jieneng, 1);
    }

    // The answers reach the page only while it is shown; the swing page
    // opens on top for the page's room.
    void swingPageOnTop()
    {
        MoreFixture f;
        f.page->setTarget(UnitTarget::room(f.engine, f.room));
        f.open();
        NotificationCenter &center = NotificationCenter::defaultCenter();
        QCOMPARE(center.observerCount(Notification::k70Command), 1);
        tap(f.button("btn_sf"));
        auto *wind = qobject_cast<RoomWindViewController *>(f.nav->topViewController());
        QVERIFY(wind);
        QCOMPARE(&wind->target()->record(), static_cast<const UnitRecord *>(f.room.get()));
        QVERIFY(!editorOf(wind));
        QCOMPARE(center.observerCount(Notification::k70Command), 1); // the swing page's own
        wind->backToPreviousView();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(center.observerCount(Notification::k70Command), 1);
        f.page->backToPreviousView();
        QCOMPARE(center.observerCount(Notification::k70Command), 0);
        QCOMPARE(f.nav->viewControllers().size(), 1);
    }

    // The command editor: taps cycle the working record through 0, 1, 2 and
    // write or remove the entries; nothing is sent.
    void editorTaps_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QString>("entries"); // after each of three taps; "-" absent

        QTest::newRow("quiet from 0") << 1 << "btn_jy" << 44 << "1 0 -";
        QTest::newRow("drying from 0") << 1 << "btn_gz" << 42 << "1 0 -";
        QTest::newRow("aux heat from the picker's 2") << 2 << "btn_fr" << 49 << "0 - 1";
        QTest::newRow("aux heat when heating") << 4 << "btn_fr" << 52 << "0 - 1";
        QTest::newRow("ventilation switch") << 1 << "btn_hq_switch" << 45 << "1 0 -";
        QTest::newRow("energy-saving switch") << 1 << "btn_jn_switch" << 41 << "1 0 -";
    }
    void editorTaps()
    {
        QFETCH(int, mode);
        QFETCH(QString, button);
        QFETCH(int, offset);
        QFETCH(QString, entries);
        MoreFixture f;
        auto working = std::make_shared<KivoDevice>();
        working->curMode = mode;
        working->fureForCS = working->fureForZR = 2;
        const auto editor = CommandEditorTarget::forMoreFunctions(working, {{18, 0xFA}, {19, 0x00}}, false);
        f.page->setTarget(editor);
        f.open();
        if (button.startsWith("btn_hq"))
            tap(f.button("btn_hq"));
        if (button.startsWith("btn_jn"))
            tap(f.button("btn_jn"));
        QStringList seen;
        for (int i = 0; i < 3; ++i) {
            tap(f.button(button));
            const CommandDictionary dic = editor->command();
            seen << (dic.contains(offset) ? QString::number(dic.value(offset)) : QStringLiteral("-"));
            QCOMPARE(dic.value(18), quint8(0xFA));
        }
        QCOMPARE(seen.join(' '), entries);
        QVERIFY(f.engine.calls.isEmpty());
        QVERIFY(!f.overlay()->isShown());
    }

    // The confirms, energy saving's hold on low-temperature dehumidifying,
    // the swing page's answer and the hand-back when the editor is left.
    void editorDictionary()
    {
        MoreFixture f;
        auto working = std::make_shared<KivoDevice>();
        working->curMode = 2;
        working->dwcs = 1;
        const auto editor = CommandEditorTarget::forMoreFunctions(working, {}, false);
        f.page->setTarget(editor);
        f.open();
        QCOMPARE(f.icon("dwcs"), QStringLiteral("rd_icon_dwcs_default"));
        tap(f.button("btn_hq"));
        tap(f.button("btn_hq_switch"));
        tap(f.button("right_arrow_hq"));
        tap(f.button("btn_hq_confirm"));
        tap(f.button("btn_jn"));
        tap(f.button("btn_jn_switch")); // on: low-temperature dehumidifying is left out
        QVERIFY(!f.button("btn_dwcs")->isEnabled());
        tap(f.button("btn_jnMode"));
        tap(f.button("btn_jnMode"));
        tap(f.button("right_arrow_jn"));
        tap(f.button("btn_jn_confirm")); // 除湿 17: 170 at 27 and 28
        QCOMPARE(editor->command(),
                 (CommandDictionary{{45, 1}, {53, 2}, {41, 1}, {27, 0xAA}, {28, 0x00}}));
        QCOMPARE(working->hqLevel, 2);
        tap(f.button("btn_jn_switch")); // off: low-temperature dehumidifying off again
        QVERIFY(f.button("btn_dwcs")->isEnabled());
        QCOMPARE(editor->command().value(46), quint8(0));
        QCOMPARE(working->dwcs, 2);

        // The swing page starts from this dictionary and hands back the whole of it.
        CommandDictionary expected = editor->command();
        tap(f.button("btn_sf"));
        auto *wind = qobject_cast<RoomWindViewController *>(f.nav->topViewController());
        QVERIFY(wind && editorOf(wind));
        QCOMPARE(editorOf(wind)->command(), expected);
        tap(wind->view()->findChild<ui::ImageButton *>("btn_windTB_1003"));
        wind->backToPreviousView();
        expected.insert(21, 5);
        QCOMPARE(editor->command(), expected);
        f.post(Notification::kWindCommandChoose, CommandPairs::toUserInfo({{22, 13}}));
        QCOMPARE(editor->command(), (CommandDictionary{{22, 13}}));

        QVariantMap handedBack;
        QObject receiver;
        NotificationCenter::defaultCenter().observe(&receiver, Notification::kCommandDic,
                                                    [&](const QVariantMap &info) { handedBack = info; });
        f.page->backToPreviousView();
        QCOMPARE(CommandPairs::fromUserInfo(handedBack), (CommandDictionary{{22, 13}}));
        QCOMPARE(NotificationCenter::defaultCenter().observerCount(Notification::kWindCommandChoose), 0);
    }

    // Opened again, the editor shows each field's tri-state as the taps left it.
    void editorReopensWithItsChoices_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("jy");
        QTest::addColumn<QString>("fr");
        QTest::newRow("left out") << 0 << "rd_icon_jy_void" << "rd_icon_fr_default";
        QTest::newRow("on") << 1 << "rd_icon_jy_default" << "rd_icon_fr_void";
        QTest::newRow("off") << 2 << "rd_icon_jy_disabled" << "rd_icon_fr_disabled";
    }
    void editorReopensWithItsChoices()
    {
        QFETCH(int, value);
        MoreFixture f;
        auto working = std::make_shared<KivoDevice>();
        working->curMode = 2;
        working->jingyin = working->fureForCS = value;
        const auto editor = CommandEditorTarget::forMoreFunctions(working, {{44, 1}}, false);
        f.page->setTarget(editor);
        f.open();
        QTEST(f.icon("jy"), "jy");
        QTEST(f.icon("fr"), "fr");
        QCOMPARE(editor->command(), (CommandDictionary{{44, 1}})); // the looks write nothing
        QCOMPARE(f.label("label_hq_level2"), QStringLiteral("1"));
        QCOMPARE(f.label("label_jn_minTemp"), QStringLiteral("下限温度: 16"));
    }

    // The three limits form a ring. A name outside it, such as fan mode here, starts again at
    // cooling.
    void nextMode()
    {
        QCOMPARE(RoomMoreViewController::nextMode("制冷"), QStringLiteral("制热"));
        QCOMPARE(RoomMoreViewController::nextMode("制热"), QStringLiteral("除湿"));
        QCOMPARE(RoomMoreViewController::nextMode("除湿"), QStringLiteral("制冷"));
        QCOMPARE(RoomMoreViewController::nextMode("送风"), QStringLiteral("制冷"));
    }

    // The panels open and close in 0.25 s and take each other's place at once.
    void panelsWithAnimations()
    {
        MoreFixture f;
        ui::Animations::setEnabled(true);
        f.page->setTarget(UnitTarget::room(f.engine, f.room));
        f.open();
        auto *lastCell = f.page->view()->findChild<QWidget *>("subview_lastCell");
        auto *hq = f.page->view()->findChild<QWidget *>("subview_hq");
        auto *jn = f.page->view()->findChild<QWidget *>("subview_jn");
        tap(f.button("btn_hq"));
        QVERIFY(waitUntil([&] { return lastCell->y() == RoomMoreViewController::kLastCellOpenY; }));
        QCOMPARE(hq->height(), RoomMoreViewController::kPanelHeight);
        tap(f.button("btn_jn"));
        QCOMPARE(jn->height(), RoomMoreViewController::kPanelHeight);
        QCOMPARE(hq->height(), 0);
        QVERIFY(!f.button("btn_hq")->isSelected());
        tap(f.button("btn_jn"));
        QVERIFY(waitUntil([&] { return lastCell->y() == RoomMoreViewController::kLastCellClosedY; }));
        QCOMPARE(jn->height(), 0);
        ui::Animations::setEnabled(false);
    }

    void screenshots()
    {
        MoreFixture f;
        f.room->curMode = 2;
        f.room->jingyin = 1;
        f.room->huanqi = 1;
        f.room->hqLevel = 6;
        f.page->setTarget(UnitTarget::room(f.engine, f.room));
        f.open();
        QVERIFY(!saveScreenshot(&f.window, "more_functions").isEmpty());
        tap(f.button("btn_hq"));
        QVERIFY(!saveScreenshot(&f.window, "more_functions_ventilation").isEmpty());

        MoreFixture e;
        auto working = std::make_shared<KivoDevice>();
        working->curMode = 4;
        working->jingyin = 2;
        working->jieneng = 1;
        e.page->setTarget(CommandEditorTarget::forMoreFunctions(working, {}, false));
        e.open();
        tap(e.button("btn_jn"));
        QVERIFY(!saveScreenshot(&e.window, "more_functions_editor").isEmpty());
    }
};

QTEST_MAIN(RoomMoreTest)
#include "tst_roommore.moc"
