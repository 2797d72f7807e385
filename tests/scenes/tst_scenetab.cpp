// The scene tab against the recording engine and the fake web service: the
// lists from the local table and their synchronisation, sending a scene
// (frames and their pacing on the manual clock), deleting one of the user's
// scenes, and the ways into the scene editor.
#include "peers/FakeWebService.h"
#include "platform/NotificationCenter.h"
#include "platform/Sqlite.h"
#include "platform/StatusReports.h"
#include "scenes/AddSceneController.h"
#include "scenes/SceneCell.h"
#include "scenes/SceneViewController.h"
#include "services/Settings.h"
#include "services/UserDatabase.h"
#include "shell/CustomTabBar.h"
#include "shell/ShellWindow.h"
#include "support/ScreenFixture.h"
#include "scenes/SceneFixtures.h"
#include "ui/Animations.h"
#include "ui/AppWindow.h"
#include "ui/ImageButton.h"
#include "ui/ImageView.h"
#include "ui/Images.h"
#include "ui/NavigationController.h"
#include "ui/StatusOverlay.h"
#include "ui/Storyboard.h"
#include "ui/Tags.h"

#include <QJsonArray>
#include <QLabel>
#include <QTest>

using namespace SceneFixtures;

namespace {

// The expected record of one command frame: the room's address, then its pairs as hex text. With
// empty pairs the text still ends in the space after the address, so "a frame without pairs" and
// "no frame" stay different results.
QString pairsTo(const QString &mac, const char *pairs)
{
    return QStringLiteral("send52CommandFrame %1 %2").arg(mac, QLatin1String(pairs));
}

// The scene tab as the root of a navigation stack on a window.
struct SceneTab : ScreenFixture
{
    // The screens are registered with the recording engine before a controller is made. Session
    // S-1 is the one the hand-written row further down carries and the one a deletion has to send
    // as session_id.
    SceneTab()
    {
        SceneViewController::registerScreens(ui::Storyboard::main(), engine);
        Settings::saveSessionID(QStringLiteral("S-1"));
        controller = std::make_shared<KivoWiFiHost>();
        controller->MAC = QStringLiteral("B53715C01E0000");
        a = addRoom(kRoomA, QStringLiteral("客厅"), controller);
        b = addRoom(kRoomB, QStringLiteral("卧室"), controller);
    }

    // Kept apart from the constructor because the tab reads its lists when it opens: a test first
    // fills the table, sets the login or registers observers, then calls this.
    void open()
    {
        tab = new SceneViewController(engine);
        nav = new ui::NavigationController(tab);
        window.setRootViewController(nav);
        window.show();
    }

    // Section 0 holds the predefined scenes, section 1 the user's own. The cast is unchecked, so
    // ask only for rows the table has, and ask again after a reload instead of keeping the cell.
    SceneCell *cell(int section, int row) const
    {
        return static_cast<SceneCell *>(tab->sceneTable()->cellForRow({section, row}));
    }
    // The titles stay in list order, so a comparison with them checks the order of the scenes as
    // well as their presence.
    QStringList titles(const QList<SceneMold> &scenes) const
    {
        QStringList list;
        for (const SceneMold &scene : scenes)
            list << scene.title;
        return list;
    }
    ui::StatusOverlay *overlay() const { return window.statusOverlay(); }

    // The engine's calls of each second from now on (second 0: those made
    // before the clock moves), for the given number of seconds.
    QMap<int, QStringList> timeline(int seconds, qsizetype from)
    {
        QMap<int, QStringList> at;
        for (int s = 0; s <= seconds; ++s) {
            // Second 0 does not move the clock. It collects what was called between taking `from`
            // and now, such as the frame a tap sends at once.
            if (s > 0)
                env.clock.advance(1000);
            // Taking the calls from `from` on and then moving `from` to the end puts each call
            // into exactly one second. Quiet seconds get no key, so a call in a second where none
            // is expected makes the maps differ.
            const QStringList now = engine.calls.mid(from);
            from = engine.calls.size();
            if (!now.isEmpty())
                at[s] = now;
        }
        return at;
    }

    // Members are destroyed before the base class, so the window goes while the inherited engine
    // and clock still exist.
    ui::AppWindow window;
    KivoWiFiHostPtr controller;
    KivoDevicePtr a;
    KivoDevicePtr b;
    SceneViewController *tab = nullptr;
    ui::NavigationController *nav = nullptr;
};

// One operation a second: operation i sets the mode to i + 1 in room A.
QString operations(int n)
{
    // operations(2) gives "17:1-A;17:2-A", with A standing for the room's address. The pieces are
    // joined, so no semicolon trails and no empty last operation arises.
    QStringList pieces;
    for (int i = 0; i < n; ++i)
        pieces << QStringLiteral("17:%1-%2").arg(i + 1).arg(kRoomA);
    return pieces.join(u';');
}

// Id 17 is 0x11 in the frame, so operation 0 is "1101" and operation 4 is "1105". The value is
// padded in decimal, which agrees with the frame's hex digits only up to operation 8.
QString modeFrame(int operation)
{
    return QStringLiteral("send52CommandFrame %1 11%2").arg(kRoomA).arg(operation + 1, 2, 10, QLatin1Char('0'));
}

using Timeline = QMap<int, QList<int>>; // second -> operations sent

} // namespace

// Each test builds a SceneTab of its own, and the functions ending in _data supply the rows for
// the test of the same name. The pacing runs on the manual clock, while answers of the fake web
// service arrive in real time and are awaited with waitUntil.
class TestSceneTab : public QObject
{
    Q_OBJECT

private slots:
    void freshSessionShowsThePredefinedScenes()
    {
        SceneTab t;
        // The table must exist before the predefined scenes can be written into it. No scene of
        // the user's follows, so section 1 has to come out empty yet keep its heading.
        UserDatabase::createNewTable();
        UserDatabase::initDefaultScene();
        t.open();
        QCOMPARE(t.titles(t.tab->defaultScenes()),
                 (QStringList{QStringLiteral("睡眠"), QStringLiteral("回家"), QStringLiteral("离家"), QStringLiteral("外出")}));
        QVERIFY(t.tab->customScenes().isEmpty());
        QCOMPARE(t.tab->sceneTable()->numberOfRows(1), 0);
        // In the same order as the titles above, because picture and title are compared row by
        // row.
        const char *const pictures[] = {"scene_night", "scene_gohome", "scene_levehome", "scene_goOut"};
        for (int row = 0; row < 4; ++row) {
            QCOMPARE(t.tab->defaultScenes().at(row).img_url, QLatin1String(pictures[row]));
            // Pixmaps have no comparison of their contents, so both sides are turned into images
            // and compared pixel by pixel.
            QCOMPARE(t.cell(0, row)->head_img->pixmap().toImage(), ui::Images::named(pictures[row]).toImage());
            QCOMPARE(t.cell(0, row)->title_lab->text(), t.tab->defaultScenes().at(row).title);
        }
        QCOMPARE(t.tab->sceneTable()->headerView(0)->findChild<QLabel *>()->text(), QStringLiteral("默认情景"));
        QCOMPARE(t.tab->sceneTable()->headerView(1)->findChild<QLabel *>()->text(), QStringLiteral("自定义情景"));
        // Without the relay login nothing is asked of the web service.
        QVERIFY(t.env.status.errors.empty());
    }

    void theSceneTabIsTheShellsThirdTab()
    {
        // Needed here only for its set-up, which registers the scene screens the shell builds its
        // tabs from. The tab is never opened on the fixture's own window.
        SceneTab t;
        auto window = ShellWindow::create();
        auto *shell = static_cast<CustomTabBar *>(window->rootViewController());
        auto *stack = static_cast<ui::NavigationController *>(shell->viewControllers().at(2));
        QVERIFY(qobject_cast<SceneViewController *>(stack->viewControllers().first()));
    }

    // Operation i of n goes out at 3i s and again at 3n + 3i s; "下发成功!" at 6n s for 1.0 s.
    void pacing_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<Timeline>("sent");
        // With one operation both passes send the same frame: at 0 s and at 3 s, with the success
        // due at 6 s.
        QTest::newRow("one") << 1 << Timeline{{0, {0}}, {3, {0}}};
        QTest::newRow("two") << 2 << Timeline{{0, {0}}, {3, {1}}, {6, {0}}, {9, {1}}};
        // The second pass starts at 3 × 5 = 15 s, its last operation goes out at 15 + 12 = 27 s,
        // and the success follows at 30 s.
        QTest::newRow("five") << 5
                              << Timeline{{0, {0}},  {3, {1}},  {6, {2}},  {9, {3}},  {12, {4}},
                                                       {15, {0}}, {18, {1}}, {21, {2}}, {24, {3}}, {27, {4}}};
    }
    void pacing()
    {
        QFETCH(int, n);
        QFETCH(Timeline, sent);
        SceneTab t;
        storeScene(QStringLiteral("7"), QStringLiteral("模式"), operations(n));
        t.open();
        // Calls made while opening are not part of the sending, so counting starts here.
        const qsizetype before = t.engine.calls.size();
        tap(t.cell(1, 0)->send_btn);
        QCOMPARE(t.overlay()->kind(), ui::StatusOverlay::Kind::Busy);
        QCOMPARE(t.overlay()->mask(), ui::StatusOverlay::Mask::Clear);
        QMap<int, QStringList> expected;
        // Turns operation numbers into the recorded texts, keeping their order within a second, so
        // that the map can be compared with the timeline directly.
        for (auto it = sent.cbegin(); it != sent.cend(); ++it)
            for (int operation : it.value())
                expected[it.key()] << modeFrame(operation);
        // Runs to one second before the success. For two operations that is second 11: the last
        // frame went out at 9 s and the overlay must still be busy.
        QCOMPARE(t.timeline(6 * n - 1, before), expected);
        QCOMPARE(t.overlay()->kind(), ui::StatusOverlay::Kind::Busy);
        t.env.clock.advance(1000);
        QCOMPARE(t.overlay()->kind(), ui::StatusOverlay::Kind::Success);
        QCOMPARE(t.overlay()->text(), QStringLiteral("下发成功!"));
        // The sending has ended as soon as the success shows, not only when its text goes away a
        // second later.
        QVERIFY(!t.tab->sender().isSending());
        t.env.clock.advance(1000);
        QVERIFY(!t.overlay()->isShown());
        // Two passes over n operations and nothing after them: five operations make ten calls.
        QCOMPARE(t.engine.calls.size(), before + 2 * n);
    }

    // A scene whose command text is absent has no operation: nothing to pace.
    void sceneWithoutOperationsSendsNothing()
    {
        SceneTab t;
        UserDatabase::createNewTable();
        // The row is written with plain SQL so that the command is NULL. An empty text behaves
        // differently: the row "empty text" of pairs() sends no frame either, but runs its 6 s and
        // ends with the success.
        Sqlite::Database db(UserDatabase::getPath());
        QVERIFY(db.execute(QStringLiteral("insert into Scene values('7','空',NULL,'1',NULL,NULL,'S-1')")));
        t.open();
        // Counted after opening, so that the comparison at the end shows that the refused tap left
        // no timer behind.
        const int timers = t.env.clock.activeCount();
        tap(t.cell(1, 0)->send_btn);
        QCOMPARE(t.overlay()->kind(), ui::StatusOverlay::Kind::Error);
        QCOMPARE(t.overlay()->text(), QStringLiteral("请添加操作命令和对象"));
        QVERIFY(!t.tab->sender().isSending());
        // Far beyond the 6 s that a single operation takes, so a frame sent late would be noticed
        // too.
        t.env.clock.advance(60000);
        QVERIFY(t.engine.callsOf(QStringLiteral("send52CommandFrame")).isEmpty());
        QCOMPARE(t.env.clock.activeCount(), timers);
    }

    // What one operation sends to its rooms when a pass handles it.
    void pairs_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("calls");
        // The target part of a command: a dash, then the addresses separated by commas. What
        // stands before the dash are id:value pairs in decimal.
        const QString ab = QLatin1String("-") + kRoomA + QLatin1Char(',') + kRoomB;
        // 16 is 0x10 and 170 is 0xAA, hence "10AA", with one frame for each room.
        QTest::newRow("on") << "16:170" + ab << QStringList{pairsTo(kRoomA, "10AA"), pairsTo(kRoomB, "10AA")};
        // 260 is 0x0104: the low byte 04 goes out under id 18 (0x12) and the high byte 01 under id
        // 19 (0x13), giving "1204" and "1301"; 20:2 adds "1402". The frame with id 46 (0x2E) at 0
        // reaches both rooms before either gets its temperature.
        QTest::newRow("temperature first turns 46 off")
            << "18:260,20:2" + ab
            << QStringList{pairsTo(kRoomA, "2E00"), pairsTo(kRoomB, "2E00"), pairsTo(kRoomA, "120413011402"),
                           pairsTo(kRoomB, "120413011402")};
        // The command names id 46 itself, so no frame turning it off comes first and its own value
        // travels as "2E01".
        QTest::newRow("46 given") << "18:260,46:1-" + kRoomA << QStringList{pairsTo(kRoomA, "120413012E01")};
        // Rooms without pairs still get a frame, only an empty one, whereas pairs without rooms
        // send nothing, as "no target list" shows.
        QTest::newRow("no pairs") << "-" + kRoomA << QStringList{pairsTo(kRoomA, "")};
        // The declared block is what is built: a lone high byte gives no pair,
        // a lone low byte its high byte 0, an id beyond the block nothing.
        QTest::newRow("lone high byte") << "19:1-" + kRoomA << QStringList{pairsTo(kRoomA, "")};
        // Id 300 is dropped and the rest of the command survives: 16:85 becomes "1055".
        QTest::newRow("id beyond the block") << "300:1,16:85-" + kRoomA << QStringList{pairsTo(kRoomA, "1055")};
        QTest::newRow("no target list") << QStringLiteral("16:170") << QStringList();
        QTest::newRow("empty text") << QString("") << QStringList();
        // An address that belongs to no known room is skipped, so a command with no other target
        // sends nothing.
        QTest::newRow("unknown rooms") << QStringLiteral("16:170-0A0000000000FF") << QStringList();
    }
    void pairs()
    {
        QFETCH(QString, command);
        QFETCH(QStringList, calls);
        SceneTab t;
        storeScene(QStringLiteral("7"), QStringLiteral("一个"), command);
        t.open();
        tap(t.cell(1, 0)->send_btn);
        // Compared before the clock moves, so these are the frames of the first pass alone.
        QCOMPARE(t.engine.callsOf(QStringLiteral("send52CommandFrame")), calls);
        // Two passes of one operation take 6 s. The success comes even where no frame could be
        // sent.
        t.env.clock.advance(6000);
        QCOMPARE(t.overlay()->text(), QStringLiteral("下发成功!"));
    }

    void onlyOneSendingAtATime()
    {
        SceneTab t;
        storeScene(QStringLiteral("7"), QStringLiteral("模式"), operations(2));
        t.open();
        SceneCell *cell = t.cell(1, 0);
        tap(cell->send_btn);
        // Touches are blocked by the overlay; a second start is refused all the same.
        cell->send_btn->click();
        // Where something else took the overlay, a second start brings the sending's back.
        t.overlay()->showError(QStringLiteral("连接超时."), 1000);
        // Exactly as long as the error is shown. Afterwards nothing covers the table although the
        // sending goes on.
        t.env.clock.advance(1000);
        QVERIFY(!t.overlay()->isShown());
        cell->send_btn->click();
        QCOMPARE(t.overlay()->kind(), ui::StatusOverlay::Kind::Busy);
        QVERIFY(t.overlay()->blocksTouches());
        // Together with the second above this makes 12 s, the full length for two operations. Four
        // frames show that neither extra click started a sending of its own or restarted the
        // pacing.
        t.env.clock.advance(11000);
        QCOMPARE(t.engine.callsOf(QStringLiteral("send52CommandFrame")).size(), 4);
        QCOMPARE(t.overlay()->text(), QStringLiteral("下发成功!"));
    }

    // The first synchronisation fails while a scene is being sent: its text
    // neither covers the sending's overlay nor takes it away.
    void aFailedSynchronisationLeavesTheSendingsOverlay()
    {
        SceneTab t;
        // Sends the reports to the real overlay, where they compete with the one of the sending.
        StatusReports::setPresenter(&ui::StatusOverlay::presenter());
        FakeWebService web;
        web.configureClient();
        FakeHttpPeer::Answer failure;
        failure.status = 500;
        web.setAnswer(QStringLiteral("Get_SceneList"), failure);
        storeScene(QStringLiteral("7"), QStringLiteral("模式"), operations(2));
        // Set before the tab opens, because opening starts the first synchronisation only with the
        // relay login.
        SharedState::shared().isRemoteLogin = true;
        int synchronised = 0;
        QObject observer;
        // The notification comes after a failed synchronisation too, so counting it tells when the
        // failure has been handled.
        NotificationCenter::defaultCenter().observe(&observer, QStringLiteral("SceneAllSuccess"),
                                                    [&](const QVariantMap &) { ++synchronised; });
        t.open();
        tap(t.cell(1, 0)->send_btn);
        // Waits in real time for the web service while the manual clock stands still, so the
        // sending is still at its first operation when the failure arrives.
        QVERIFY(waitUntil([&] { return synchronised == 1; }));
        QCOMPARE(t.overlay()->kind(), ui::StatusOverlay::Kind::Busy);
        // At 11 s the last frame (9 s) is out and the success (12 s) is not, so the overlay still
        // has to be the busy one.
        t.env.clock.advance(11000);
        QCOMPARE(t.overlay()->kind(), ui::StatusOverlay::Kind::Busy);
        QCOMPARE(t.engine.callsOf(QStringLiteral("send52CommandFrame")).size(), 4);
        t.env.clock.advance(1000);
        QCOMPARE(t.overlay()->text(), QStringLiteral("下发成功!"));

        // With nothing else shown, the failure says so.
        t.env.clock.advance(1000);
        QVERIFY(!t.overlay()->isShown());
        UserDatabase::getSceneList();
        QVERIFY(waitUntil([&] { return synchronised == 2; }));
        QCOMPARE(t.overlay()->kind(), ui::StatusOverlay::Kind::Error);
        QCOMPARE(t.overlay()->text(), QStringLiteral("网络错误，请检查网络."));
    }

    void rowsButtonsThatNameNoRowAreIgnored()
    {
        SceneTab t;
        storeScene(QStringLiteral("7"), QStringLiteral("一个"), QStringLiteral("16:170-") + kRoomA);
        t.open();
        ui::ImageButton stale;
        // A send button carries its row as tag and its section as the title of the disabled state.
        // There is one scene, so row 3 of section 1 does not exist; the title "x" further down is
        // no section number at all.
        stale.setTag(3);
        stale.setTitle(QStringLiteral("1"), ui::ImageButton::Disabled);
        t.tab->sendBtnClick(&stale);
        stale.setTitle(QStringLiteral("x"), ui::ImageButton::Disabled);
        t.tab->sendBtnClick(&stale);
        QVERIFY(t.engine.calls.isEmpty());
        QVERIFY(!t.overlay()->isShown());
    }

    void deletion_data()
    {
        // Whether the relay login is there. Without it no request goes out, and status and code of
        // that row play no part.
        QTest::addColumn<bool>("remote");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("code");
        // The error expected on the overlay; empty means that the overlay just goes away.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("left");
        const QStringList all{QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")};
        QTest::newRow("accepted") << true << 200 << 0 << QString() << QStringList{all[0], all[2]};
        QTest::newRow("refused") << true << 200 << 1 << QStringLiteral("情景删除失败") << all;
        QTest::newRow("request failed") << true << 500 << 0 << QStringLiteral("网络错误，请检查网络.") << all;
        QTest::newRow("no relay login") << false << 200 << 0 << QStringLiteral("无网络连接，请检查网络.") << all;
    }
    void deletion()
    {
        QFETCH(bool, remote);
        QFETCH(int, status);
        QFETCH(int, code);
        QFETCH(QString, text);
        QFETCH(QStringList, left);
        SceneTab t;
        FakeWebService web;
        web.configureClient();
        // The body keeps code 0 in the row "request failed", so there the HTTP status alone makes
        // the deletion fail.
        FakeHttpPeer::Answer answer = FakeHttpPeer::json({{"code", code}});
        answer.status = status;
        web.setAnswer(QStringLiteral("Delete_Scene"), answer);
        web.setJson(QStringLiteral("Get_SceneList"), {{"code", 0}});
        // The id picks the title: 52 - 51 = 1 gives the second character, so scene 52 is "乙" and
        // stands in row 1.
        for (const char *id : {"51", "52", "53"})
            storeScene(QLatin1String(id), QStringLiteral("甲乙丙").at(QByteArray(id).toInt() - 51), QString());
        t.open();
        // Set only after opening, so that no first synchronisation runs beside the deletion.
        SharedState::shared().isRemoteLogin = remote;

        tap(t.cell(1, 1)->delete_btn);
        const bool asked = remote;
        if (asked) {
            QCOMPARE(t.overlay()->kind(), ui::StatusOverlay::Kind::Busy);
            QVERIFY(waitUntil([&] { return !web.requestsFor(QStringLiteral("Delete_Scene")).isEmpty(); }));
            const auto request = web.requestsFor(QStringLiteral("Delete_Scene")).first();
            // The whole list of names is compared, so an additional or reordered field fails as
            // well.
            QCOMPARE(request.fieldNames(), (QStringList{QStringLiteral("session_id"), QStringLiteral("scene_id")}));
            QCOMPARE(request.field(QStringLiteral("session_id")), QStringLiteral("S-1"));
            QCOMPARE(request.field(QStringLiteral("scene_id")), QStringLiteral("52"));
            // The request having arrived does not mean that its answer was handled; only the
            // overlay leaving the busy state does.
            QVERIFY(waitUntil([&] { return t.overlay()->kind() != ui::StatusOverlay::Kind::Busy; }));
        } else {
            QVERIFY(web.requestsFor(QStringLiteral("Delete_Scene")).isEmpty());
        }
        if (text.isEmpty()) {
            QVERIFY(!t.overlay()->isShown());
        } else {
            QCOMPARE(t.overlay()->kind(), ui::StatusOverlay::Kind::Error);
            QCOMPARE(t.overlay()->text(), text);
        }
        // Screen and local table must agree: a refused or failed deletion removes the scene from
        // neither.
        QCOMPARE(t.titles(t.tab->customScenes()), left);
        QCOMPARE(t.titles(UserDatabase::selectScene()), left);
        // Every row's buttons carry its row again.
        for (int row = 0; row < left.size(); ++row) {
            QCOMPARE(t.cell(1, row)->delete_btn->title(ui::ImageButton::Disabled), QString::number(row));
            QCOMPARE(t.cell(1, row)->send_btn->tag(), row);
            QCOMPARE(t.cell(1, row)->send_btn->title(ui::ImageButton::Disabled), QStringLiteral("1"));
        }
    }

    // The first synchronisation may rebuild the list while a deletion is out:
    // the scene asked for goes, not the one that has come to its row.
    void deletionRemovesTheSceneAskedFor()
    {
        SceneTab t;
        FakeWebService web;
        web.configureClient();
        web.setJson(QStringLiteral("Get_SceneList"), {{"code", 0}});
        storeScene(QStringLiteral("51"), QStringLiteral("甲"), QString());
        storeScene(QStringLiteral("52"), QStringLiteral("乙"), QString());
        storeScene(QStringLiteral("53"), QStringLiteral("丙"), QString());
        SharedState::shared().isRemoteLogin = true;
        t.open();
        // Row 1 is "乙", scene 52, at the moment of the tap.
        tap(t.cell(1, 1)->delete_btn);
        UserDatabase::deleteScene(QStringLiteral("51")); // as the synchronisation does
        // Posted by hand so that the rebuild falls between request and answer. Row 1 is now "丙",
        // which a deletion by row would remove.
        t.post(QStringLiteral("SceneAllSuccess"));
        QCOMPARE(t.titles(t.tab->customScenes()), (QStringList{QStringLiteral("乙"), QStringLiteral("丙")}));
        // The two requests are the synchronisation started by opening and the deletion.
        QVERIFY(waitUntil([&] { return !t.overlay()->isShown() && web.requests().size() == 2; }));
        QCOMPARE(t.titles(t.tab->customScenes()), QStringList{QStringLiteral("丙")});
        QCOMPARE(t.titles(UserDatabase::selectScene()), QStringList{QStringLiteral("丙")});
    }

    void synchronisationAndLaterSaves()
    {
        SceneTab t;
        FakeWebService web;
        web.configureClient();
        // The id arrives as a number and is kept as text: 57 becomes "57" in the scene's ID.
        const QJsonObject record{{"scene_id", 57},          {"scene_name", "电影"}, {"scene_url", ""},
                                 {"scene_command", "16:170-" + kRoomA}, {"scene_type", "1"},
                                 {"scene_time", "2015/03/08 09:05:07"}};
        web.setJson(QStringLiteral("Get_SceneList"), {{"code", 0}, {"List", QJsonArray{record}}});
        SharedState::shared().isRemoteLogin = true;
        t.open();
        QVERIFY(waitUntil([&] { return t.tab->customScenes().size() == 1; }));
        QCOMPARE(t.tab->customScenes().first().ID, QStringLiteral("57"));

        // Only the first synchronisation reloads.
        storeScene(QStringLiteral("58"), QStringLiteral("夜读"), QString());
        t.post(QStringLiteral("SceneAllSuccess"));
        QCOMPARE(t.tab->customScenes().size(), 1);

        // Once a scene was saved, every appearance reads the table again.
        auto *covering = new ui::ViewController;
        // Covering the tab and uncovering it makes it appear again. The flag is not set yet, so
        // scene 58 stays out of the list although the table has it.
        t.nav->push(covering, false);
        t.nav->pop(false);
        QCOMPARE(t.tab->customScenes().size(), 1);
        SharedState::shared().sceneListChanged = true;
        t.nav->push(new ui::ViewController, false);
        t.nav->pop(false);
        QCOMPARE(t.titles(t.tab->customScenes()), (QStringList{QStringLiteral("电影"), QStringLiteral("夜读")}));
    }

    void userRowsSwipeOpenAndPredefinedRowsDoNot()
    {
        SceneTab t;
        // The rows move by animation here; finishAll() takes them to their end position so that it
        // can be read at once. The setting is global and is therefore switched off again at the
        // end.
        ui::Animations::setEnabled(true);
        UserDatabase::createNewTable();
        UserDatabase::initDefaultScene();
        storeScene(QStringLiteral("57"), QStringLiteral("电影"), QString());
        t.open();
        for (int section : {0, 1}) {
            SceneCell *cell = t.cell(section, 0);
            QWidget *content = ui::viewWithTag(cell, 1000);
            // A drag of 80 to the left. A user's row comes to rest with its content at -20, which
            // is 40 from its place at 20, and shows the view tagged 1001; a predefined row returns
            // to 20.
            drag(cell, {200, 30}, {120, 30});
            ui::Animations::finishAll();
            QCOMPARE(content->x(), section == 0 ? 20 : -20);
            QCOMPARE(ui::viewWithTag(cell, 1001)->isVisible(), section == 1);
        }
        SceneCell *open = t.cell(1, 0);
        drag(open, {120, 30}, {200, 30});
        ui::Animations::finishAll();
        QCOMPARE(ui::viewWithTag(open, 1000)->x(), 20);
        QVERIFY(!ui::viewWithTag(open, 1001)->isVisible());
        ui::Animations::setEnabled(false);
    }

    void rowsAndTheAddButtonOpenTheEditor()
    {
        SceneTab t;
        UserDatabase::createNewTable();
        UserDatabase::initDefaultScene();
        storeScene(QStringLiteral("57"), QStringLiteral("电影"), QStringLiteral("16:170-") + kRoomA);
        t.open();
        const struct
        {
            int section;
            const char *mark;
            const char *title;
        } rows[] = {{0, "1", "回家"}, {1, "2", "电影"}};
        for (const auto &row : rows) {
            // "回家" is the second predefined scene, while "电影" is the only one of the user's.
            const int index = row.section == 0 ? 1 : 0;
            // The point lies on the row itself and not on one of its buttons, which would send or
            // delete.
            tap(t.cell(row.section, index), {100, 30});
            auto *editor = qobject_cast<AddSceneController *>(t.nav->topViewController());
            QVERIFY(editor);
            QCOMPARE(editor->viewMark(), QLatin1String(row.mark));
            QCOMPARE(editor->title(), row.section == 0 ? QStringLiteral("修改默认情景") : QStringLiteral("修改自定义情景"));
            QCOMPARE(editor->operations().size(), 1);
            t.nav->pop(false);
        }
        tap(t.tab->navigationItem().rightView());
        // The add button presents the editor in a stack of its own, so it is looked for among the
        // window's modals and not on the tab's stack.
        const auto modals = t.window.presentedControllers();
        QCOMPARE(modals.size(), 1);
        auto *stack = qobject_cast<ui::NavigationController *>(modals.first());
        // Stays null when no stack was presented, so the check below reports a failure instead of
        // the test crashing.
        auto *editor = stack ? qobject_cast<AddSceneController *>(stack->topViewController()) : nullptr;
        QVERIFY(editor);
        QCOMPARE(editor->viewMark(), QStringLiteral("3"));
        QCOMPARE(editor->title(), QStringLiteral("新增情景"));
    }

    void screenshot()
    {
        SceneTab t;
        UserDatabase::createNewTable();
        UserDatabase::initDefaultScene();
        storeScene(QStringLiteral("57"), QStringLiteral("电影"), QString());
        storeScene(QStringLiteral("58"), QStringLiteral("夜读"), QString());
        t.open();
        // Checks only that a picture was written; its content is not compared.
        QVERIFY(!saveScreenshot(&t.window, QStringLiteral("scene_tab")).isEmpty());
    }
};

// Supplies main() with the application object. The include after it is needed because the class
// with Q_OBJECT is defined in this source file.
QTEST_MAIN(TestSceneTab)
#include "tst_scenetab.moc"
