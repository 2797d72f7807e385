// The room tab against the recording engine: the loading sequence after a
// login, the status poll, the tiles in every state, switch-all and deletion
// of a faulty room.
#include "account/LoginViewController.h"
#include "model/RoomParameters.h"
#include "model/SharedState.h"
#include "peers/PeerFrames.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/SettingsStore.h"
#include "rooms/RoomScrollViewController.h"
#include "rooms/RoomViewController.h"
#include "services/RoomRecords.h"
#include "services/AccountSecrets.h"
#include "services/SessionCredentials.h"
#include "services/Settings.h"
#include "services/SettingsKeys.h"
#include "services/UserDatabase.h"
#include "shell/CustomTabBar.h"
#include "shell/ShellWindow.h"
#include "support/ScreenFixture.h"
#include "ui/AppWindow.h"
#include "ui/ImageButton.h"
#include "ui/ImageView.h"
#include "ui/Images.h"
#include "ui/NavigationController.h"
#include "ui/PageDots.h"
#include "ui/StatusOverlay.h"
#include "ui/Storyboard.h"

#include <QLabel>
#include <QTest>
#include <QThreadPool>

namespace {

// These are 14 hexadecimal digits, so fromHex() turns them into seven bytes when a frame's content
// is built. The fixture's controller has this address, and the group and deletion answers are
// addressed to it.
const QString kControllerMac = QStringLiteral("B53715C01E0000");

// The number is padded to four digits after ten zeros: room 1 is 00000000000001, again 14
// characters. The state is left at its default, which the tiles show as neither on nor off.
KivoDevicePtr room(int number, const KivoWiFiHostPtr &controller)
{
    auto r = std::make_shared<KivoDevice>();
    r->MAC = QStringLiteral("0000000000%1").arg(number, 4, 10, QLatin1Char('0'));
    r->type = QStringLiteral("1");
    r->name = QStringLiteral("房间%1").arg(number);
    r->wifiHost = controller;
    return r;
}

// The room tab in the five-tab shell on a window, with the recording engine.
struct RoomTab : ScreenFixture
{
    // The screens are registered before the shell is created, since the tab presents the login
    // screen as soon as it is up. The cases then start with that screen dismissed, one controller
    // known and no rooms added.
    explicit RoomTab(int screenHeight = 568) : ScreenFixture(screenHeight)
    {
        RoomViewController::registerScreens(ui::Storyboard::main(), engine);
        LoginViewController::registerScreens(ui::Storyboard::main(), engine);
        RoomScrollViewController::registerScreens(ui::Storyboard::main());
        window = ShellWindow::create();
        // Set after create(), so the recording presenter is the last one installed and the alerts
        // can be read from env.alerts.shown.
        Alerts::setPresenter(&env.alerts);
        window->show();
        // These casts are unchecked. They hold as long as the first tab of the shell is a
        // navigation stack with the room tab at its bottom.
        auto *shell = static_cast<CustomTabBar *>(window->rootViewController());
        nav = static_cast<ui::NavigationController *>(shell->viewControllers().first());
        tab = static_cast<RoomViewController *>(nav->viewControllers().first());
        // The login screen the tab presents at once; most cases start after it.
        const auto modals = window->presentedControllers();
        // What was presented is noted before the dismissal, as it cannot be seen afterwards. With
        // no modal screen, or more than one, loginShown stays false and nothing is dismissed.
        if (modals.size() == 1) {
            auto *stack = qobject_cast<ui::NavigationController *>(modals.first());
            loginShown = stack && qobject_cast<LoginViewController *>(stack->topViewController());
            modals.first()->dismiss(false);
        }
        // Rooms made by addRooms() refer to this same object as their controller, so it has to
        // exist before the first of them.
        controller = std::make_shared<KivoWiFiHost>();
        controller->MAC = kControllerMac;
        SharedState::shared().hostList = {controller};
    }

    // Numbering goes on from the length of the shared list: after five rooms the next one is
    // number 6. The result is the whole list, not just the new rooms, and it is a copy sharing the
    // records, so a case can still name a room after its deletion.
    QList<KivoDevicePtr> addRooms(int count)
    {
        auto &rooms = SharedState::shared().roomList;
        for (int i = 0; i < count; ++i)
            rooms << room(int(rooms.size()) + 1, controller);
        return rooms;
    }

    // Counts the tiles that are really laid out on each page, so it checks the view and not the
    // calculation behind it.
    QList<int> pageSizes() const
    {
        QList<int> sizes;
        for (const auto &page : tab->launcherView()->pages())
            sizes << int(page.size());
        return sizes;
    }

    // Joins the pages in order, so the tile at index 7 is the second one on page 1 when a page
    // holds six. The pointers are those of the live widgets, which lets cases check that tiles are
    // kept.
    QList<TiloItem *> tiles() const
    {
        QList<TiloItem *> all;
        for (const auto &page : tab->launcherView()->pages())
            all << page;
        return all;
    }

    ui::StatusOverlay *overlay() const { return window->statusOverlay(); }
    // The turn of the event loop ends: what answers asked to be brought up to date once per turn is.
    static void endTurn() { QCoreApplication::sendPostedEvents(); }

    RoomRecords records{NotificationCenter::defaultCenter()}; // as the application delegate makes them
    // Members are destroyed in reverse order, so the window goes before the records object above
    // it. The stack and the tab below are plain pointers into the window's controllers and own
    // nothing.
    std::unique_ptr<ui::AppWindow> window;
    ui::NavigationController *nav = nullptr;
    RoomViewController *tab = nullptr;
    bool loginShown = false;
    KivoWiFiHostPtr controller;
};

} // namespace

// The cases act on the tab through notifications, delivered frames and direct calls, then look at
// the recorded commands, the records and the tiles. Timeouts are reached by advancing the clock in
// env, and work put off to the end of a turn runs in endTurn().
class TestRoomTab : public QObject
{
    Q_OBJECT

private slots:
    void pageSizes_data()
    {
        QTest::addColumn<int>("rooms");
        QTest::addColumn<int>("capacity");
        QTest::addColumn<QList<int>>("sizes");
        // No rooms give no page at all, not one page of size 0.
        QTest::newRow("none") << 0 << 6 << QList<int>();
        QTest::newRow("seven on 568") << 7 << 6 << QList<int>{6, 1};
        QTest::newRow("seven on 667") << 7 << 4 << QList<int>{4, 3};
        // A count that divides evenly must not leave an empty page at the end.
        QTest::newRow("full pages") << 12 << 6 << QList<int>{6, 6};
    }
    void pageSizes()
    {
        QFETCH(int, rooms);
        QFETCH(int, capacity);
        QFETCH(QList<int>, sizes);
        // Only the calculation is checked here, so no window is needed.
        QCOMPARE(RoomTiles::pageSizes(rooms, capacity), sizes);
    }

    void gridPagesFollowTheScreenHeight_data()
    {
        QTest::addColumn<int>("height");
        QTest::addColumn<QList<int>>("sizes");
        // The expected sizes show a capacity of six tiles at a height of 568 and of four at 667:
        // the taller screen holds fewer tiles per page.
        QTest::newRow("568") << 568 << QList<int>{6, 1};
        QTest::newRow("667") << 667 << QList<int>{4, 3};
    }
    void gridPagesFollowTheScreenHeight()
    {
        QFETCH(int, height);
        QFETCH(QList<int>, sizes);
        RoomTab t(height);
        t.addRooms(7);
        t.tab->refreshView(SharedState::shared().roomList);
        QCOMPARE(t.pageSizes(), sizes);
        // There is one dot for each page.
        QCOMPARE(t.tab->launcherView()->pageControl()->numberOfPages(), int(sizes.size()));
        QVERIFY(t.tab->openAllBtn()->isEnabled());
    }

    void presentsTheLoginScreenAtOnce()
    {
        RoomTab t;
        QVERIFY(t.loginShown);
        // The fixture dismissed the login screen, so an empty list shows that nothing else was
        // presented with it.
        QVERIFY(t.window->presentedControllers().isEmpty());
        QCOMPARE(t.tab->title(), QStringLiteral("房间"));
        QVERIFY(t.tab->openAllBtn()->isEnabled());
    }

    void relayLoginAsksForControllersUntilAnswered()
    {
        RoomTab t;
        // The address, the password and the kind of login are stored before the notification is
        // posted, because the request that follows is made from them.
        Settings::saveObject(QStringLiteral("ab"), SettingsKeys::UserEmail);
        SessionCredentials::keep(QStringLiteral("secret1")); // as the login does
        Settings::saveSessionID(QStringLiteral("S-9"));
        SharedState::shared().isRemoteLogin = true;
        t.post(QStringLiteral("LoginSucceed"));
        QCOMPARE(t.overlay()->text(), QStringLiteral("房间信息加载中..."));
        QCOMPARE(t.overlay()->mask(), ui::StatusOverlay::Mask::Black);
        const QString ask = QStringLiteral("send0ECommandFrame ab ") + AccountSecrets::MD5(QStringLiteral("secret1"));
        QCOMPARE(t.engine.calls, QStringList{ask});
        // Three repeat periods without an answer add three requests to the first, four in all.
        t.env.clock.advance(RoomViewController::k0ERepeatMs * 3);
        QCOMPARE(t.engine.calls, QStringList(4, ask));
        QVERIFY(t.overlay()->isShown());

        // The relay answers one of them with the account's two controllers;
        // an answer to another of them asks for nothing more.
        const QByteArray controllers = QByteArray(1, 2) + QByteArray::fromHex(kControllerMac.toLatin1()) +
                                       QByteArray::fromHex("B53715C01E0001");
        // The content is one byte with the count, 2, followed by two addresses of seven bytes
        // each, 15 bytes together.
        t.deliver(PeerFrames::build(0x0E, QStringLiteral("00000000000000"), controllers));
        QCOMPARE(t.engine.calls.last(), QStringLiteral("send7BCommandFrame"));
        t.deliver(PeerFrames::build(0x0E, QStringLiteral("00000000000000"), controllers));
        t.env.clock.advance(RoomViewController::k0ERepeatMs * 2);
        // Still four after two more periods: the first answer ended the repeating. The second
        // answer did not ask for the device lists again either.
        QCOMPARE(t.engine.callsOf(QStringLiteral("send0ECommandFrame")).size(), 4);
        QCOMPARE(t.engine.callsOf(QStringLiteral("send7BCommandFrame")).size(), 1);

        // The account may be written on a pool thread, so the pool has to run empty before the
        // database is read.
        QThreadPool::globalInstance()->waitForDone();
        const AccountRecord record = UserDatabase::selectUserInfoForName(QStringLiteral("ab"));
        // The addresses are joined by a comma in the order in which the answer listed them.
        QCOMPARE(record.macAddress, kControllerMac + QStringLiteral(",B53715C01E0001"));
        QCOMPARE(record.UserSessionID, QStringLiteral("S-9"));
        QCOMPARE(record.UserPassword, QStringLiteral("secret1"));
    }

    void localLoginAsksForDeviceListsAndRetries()
    {
        RoomTab t;
        SharedState::shared().isRemoteLogin = false;
        t.post(QStringLiteral("LoginSucceed"));
        // A local login does not ask for the controllers first; the device lists are the first and
        // only request.
        QCOMPARE(t.engine.calls, QStringList{QStringLiteral("send7BCommandFrame")});
        // With no answer in the guard time the overlay goes and one alert takes its place.
        t.env.clock.advance(RoomViewController::kAnswerGuardMs);
        QVERIFY(!t.overlay()->isShown());
        QCOMPARE(t.env.alerts.shown.size(), size_t(1));
        const AlertRequest alert = t.env.alerts.shown.back();
        QCOMPARE(alert.title, QStringLiteral("温馨提示"));
        QCOMPARE(alert.message, QStringLiteral("未获取到房间信息，请重试."));
        QCOMPARE(alert.buttons, (QStringList{QStringLiteral("取消"), QStringLiteral("重试")}));
        // Buttons are counted from 0, so 1 is "重试". It sends the same request a second time, and
        // this time no overlay comes up.
        alert.onTap(1);
        QCOMPARE(t.engine.callsOf(QStringLiteral("send7BCommandFrame")).size(), 2);
        QVERIFY(!t.overlay()->isShown());
    }

    // Pass 1 asks the rooms not asked yet, pass 2 the unanswered again; the
    // poll stops once every room has answered.
    void statusPollInTwoPasses()
    {
        RoomTab t;
        const auto rooms = t.addRooms(3);
        // This record has no address, so it can never be asked. It sits in the list to show that
        // it neither gets a request nor keeps the poll running.
        auto unreachable = std::make_shared<KivoDevice>(); // a demo room
        unreachable->type = QStringLiteral("1");
        SharedState::shared().roomList << unreachable;
        // This returns all status requests since the list of calls was last cleared, which is why
        // the steps below clear it before looking.
        auto reads = [&] { return t.engine.callsOf(QStringLiteral("send55CommandFrame")); };
        auto readOf = [](const KivoDevicePtr &r) { return QStringLiteral("send55CommandFrame %1 0 71").arg(r->MAC); };

        t.post(QStringLiteral("7BCommand"));
        QCOMPARE(reads(), (QStringList{readOf(rooms[0]), readOf(rooms[1]), readOf(rooms[2])}));
        t.endTurn();
        // The demo room has a tile like the others, although only three rooms were asked.
        QCOMPARE(t.pageSizes(), QList<int>{4});
        t.engine.calls.clear();
        t.env.clock.advance(RoomViewController::kStatusPollMs);
        // No room has answered yet, so the three are asked once more after one period.
        QCOMPARE(reads().size(), 3); // pass 2

        // A room of a later device list is asked alone first; the second answer leaves one poll.
        const auto added = t.addRooms(1).last();
        t.engine.calls.clear();
        t.post(QStringLiteral("7BCommand"));
        // The three older rooms are unanswered as well, but they had their first request, so this
        // round is for the new room alone.
        QCOMPARE(reads(), QStringList{readOf(added)});

        // Each answer marks its room as answered. With the fourth one no room that can be asked is
        // left open.
        for (const KivoDevicePtr &r : {rooms[0], rooms[1], rooms[2], added})
            t.deliver(PeerFrames::statusAnswer(r->MAC, {{16, 170}}));
        QVERIFY(rooms[0]->response);
        QCOMPARE(rooms[0]->state, 170);
        t.engine.calls.clear();
        t.env.clock.advance(RoomViewController::kStatusPollMs);
        QVERIFY(reads().isEmpty());
        QVERIFY(!t.tab->isPolling());
        // Three further periods show that the second device list did not leave another timer
        // running.
        t.env.clock.advance(RoomViewController::kStatusPollMs * 3);
        QVERIFY(reads().isEmpty());
    }

    // Each controller's device list adds the tiles of its new rooms at the
    // end of the turn: the tiles shown stay the same widgets in the same
    // places. A list changed otherwise in between is drawn as it is.
    void deviceListsAddTheTilesOfTheirRooms()
    {
        RoomTab t;
        // Index, title and place of every tile (2 columns of 140 points, rows of 125, pages of 320).
        const auto titles = [&] {
            QStringList shown;
            int n = 0;
            for (const TiloItem *tile : t.tiles()) {
                const int page = n / 6;
                const int slot = n++ % 6;
                // Slots count row by row. Tile 8 is on page 1 in slot 2, so it belongs at x = 35 +
                // 320 = 355 and y = 40 + 125 = 165.
                const bool placed = t.tab->launcherView()->isAncestorOf(tile)
                                    && tile->origin() == QPoint(35 + 320 * page + 140 * (slot % 2), 40 + 125 * (slot / 2));
                // A wrong place is written into the text, so one comparison of string lists covers
                // the index, title, order and position, and a failure names the tile.
                shown << QStringLiteral("%1:%2%3").arg(tile->itemIndex()).arg(tile->title(), placed ? "" : " misplaced");
            }
            return shown;
        };
        // Builds the expected texts from the shared list in the same "index:name" form, with
        // nothing appended for the place.
        const auto names = [] {
            QStringList listed;
            const auto &rooms = SharedState::shared().roomList;
            for (qsizetype i = 0; i < rooms.size(); ++i)
                listed << QStringLiteral("%1:%2").arg(i).arg(rooms.at(i)->name);
            return listed;
        };
        t.addRooms(5);
        t.post(QStringLiteral("7BCommand"));
        t.endTurn();
        // The widgets and their positions are kept, to be compared once more rooms are in.
        const QList<TiloItem *> first = t.tiles();
        QList<QPoint> places;
        for (const TiloItem *tile : first)
            places << tile->origin();

        t.addRooms(4);
        t.post(QStringLiteral("7BCommand"));
        t.endTurn();
        // Five and four rooms make nine, a full page of six and three more. The sixth tile fills
        // the gap on the first page.
        QCOMPARE(t.pageSizes(), (QList<int>{6, 3}));
        // Pointers are compared, so tiles built anew with the same content would fail here.
        QCOMPARE(t.tiles().mid(0, 5), first);
        for (qsizetype i = 0; i < first.size(); ++i)
            QCOMPARE(first.at(i)->origin(), places.at(i));
        QCOMPARE(titles(), names());

        // The list now no longer just continues the one drawn before: nine rooms less one plus two
        // make ten. Only the order and the places are checked from here on, not whether the
        // widgets were kept.
        SharedState::shared().roomList.removeAt(2);
        t.addRooms(2);
        t.post(QStringLiteral("7BCommand"));
        t.endTurn();
        QCOMPARE(t.pageSizes(), (QList<int>{6, 4}));
        QCOMPARE(titles(), names());
    }

    void predefinedScenesOnceAfterTheFirstRooms()
    {
        RoomTab t;
        Settings::saveSessionID(QStringLiteral("S-1"));
        t.addRooms(1);
        t.post(QStringLiteral("7BCommand"));
        t.post(QStringLiteral("7BCommand"));
        // One second of the delay is left when the third device list comes in. If that list
        // started the delay again, there would be no scenes yet after the last 1000 ms.
        t.env.clock.advance(RoomViewController::kSceneCheckDelayMs - 1000);
        t.post(QStringLiteral("7BCommand")); // a later controller does not put the check off
        QVERIFY(UserDatabase::selectScene().isEmpty());
        t.env.clock.advance(1000);
        QCOMPARE(UserDatabase::selectScene().size(), 4);
        t.post(QStringLiteral("7BCommand"));
        // Another device list and another full delay leave the count at four, so the scenes are
        // not added twice.
        t.env.clock.advance(RoomViewController::kSceneCheckDelayMs);
        QCOMPARE(UserDatabase::selectScene().size(), 4);
    }

    // On, off, no status and faults: the layers of each tile, and the close
    // button only for a communication fault.
    void tilesInEveryState()
    {
        RoomTab t;
        const auto rooms = t.addRooms(5);
        for (const auto &r : rooms)
            r->pic = ui::Images::named(QStringLiteral("room_icon_default")).toImage();
        // Room 0 is on, room 1 is off and room 2 keeps its default state. Room 3 is on with a
        // fault in fault68, room 4 is off with a fault in fault69.
        rooms[0]->state = 170;
        rooms[0]->curTemp = 24;
        rooms[0]->curMode = 4;
        rooms[1]->state = 85;
        rooms[3]->state = 170;
        rooms[3]->curTemp = 26;
        rooms[3]->curMode = 1;
        rooms[3]->fault68 = 0x02;
        rooms[3]->fault = 1;
        rooms[4]->state = 85;
        rooms[4]->fault69 = 0x04;
        // The records were changed directly, so the tiles have to be refreshed before they are
        // looked at.
        t.tab->refreshView(SharedState::shared().roomList);
        const auto tiles = t.tiles();
        QCOMPARE(tiles.size(), 5);
        QVERIFY(tileShows(tiles[0], "onOverlay"));
        QCOMPARE(tileTemperature(tiles[0]), QStringLiteral("24"));
        QCOMPARE(tileModeImage(tiles[0]), QStringLiteral("room_mode_zr"));
        QVERIFY(!tileShows(tiles[0], "offOverlay"));
        QVERIFY(tileShows(tiles[1], "offOverlay"));
        QVERIFY(!tileShows(tiles[1], "tempLabel"));
        // A room without a status shows neither layer and no temperature, just its title.
        QVERIFY(!tileShows(tiles[2], "onOverlay") && !tileShows(tiles[2], "offOverlay") && !tileShows(tiles[2], "tempLabel"));
        QCOMPARE(tiles[2]->title(), QStringLiteral("房间3"));

        QVERIFY(!tiles[0]->viewForFault());
        // Both rooms show a fault, but only the one with fault68 and fault set can be deleted.
        QVERIFY(tiles[3]->viewForFault() && tiles[3]->deletable());
        QVERIFY(tiles[4]->viewForFault() && !tiles[4]->deletable());

        // Editing shows the close button on deletable tiles only, so the faulty room 4 stays
        // without one.
        t.tab->launcherView()->beginEditing();
        QVERIFY(tiles[3]->isCloseButtonShown());
        QVERIFY(!tiles[4]->isCloseButtonShown());
        QVERIFY(!saveScreenshot(t.window.get(), QStringLiteral("room_tab_editing")).isEmpty());
        t.tab->launcherView()->endEditing();
        QVERIFY(!saveScreenshot(t.window.get(), QStringLiteral("room_tab_states")).isEmpty());
    }

    // Tiles are kept and changed in place. A status report during editing
    // leaves them as they are; a status answer (0x55) redraws its room's tile
    // at once, also during editing.
    void statusReportDuringEditingKeepsTheTiles()
    {
        RoomTab t;
        const auto rooms = t.addRooms(2);
        t.tab->refreshView(SharedState::shared().roomList);
        const auto before = t.tiles();
        // The handler of the tab is called directly, so the tab counts as being edited without a
        // long press on a tile.
        t.tab->launcherViewDidBeginEditing(t.tab->launcherView());
        t.deliver(PeerFrames::statusReport(rooms[1]->MAC, {{16, 170}, {18, 240}, {19, 0}}));
        // The report holds 240 tenths, but the tile keeps its empty text because reports wait
        // until editing is over.
        QCOMPARE(tileTemperature(before[1]), QString());
        // The two bytes are combined as 4 + 1 * 256 = 260, which the tile shows as 26.
        t.deliver(PeerFrames::statusAnswer(rooms[0]->MAC, {{16, 170}, {18, 4}, {19, 1}})); // 260 tenths
        QCOMPARE(tileTemperature(before[0]), QStringLiteral("26"));
        t.tab->launcherViewDidEndEditing(t.tab->launcherView());
        // This report brings only the low byte; with a high byte of 0 the value is 250 tenths,
        // shown as 25.
        t.deliver(PeerFrames::statusReport(rooms[1]->MAC, {{18, 250}}));
        QCOMPARE(tileTemperature(before[1]), QStringLiteral("25"));
        t.endTurn();
        QCOMPARE(t.tiles(), before);
    }

    // Web records that come after the rooms' answers give them their names on the tiles.
    void laterRoomRecordsRedrawTheTiles()
    {
        RoomTab t;
        const auto rooms = t.addRooms(2);
        t.tab->refreshView(SharedState::shared().roomList);
        // The name is changed in the record alone. The tile gets it through the notification, and
        // the title is looked at after the turn has ended.
        rooms[1]->name = QStringLiteral("书房");
        t.post(Notification::kRoomRecordsChanged);
        t.endTurn();
        QCOMPARE(t.tiles().at(1)->title(), QStringLiteral("书房"));
    }

    // The group list follows the rooms' group slots once the answers of a turn are in.
    void statusAnswersRebuildTheGroupListAtTheEndOfTheTurn()
    {
        RoomTab t;
        const auto rooms = t.addRooms(3);
        SharedState::shared().groupList.clear();
        t.deliver(PeerFrames::statusAnswer(rooms[0]->MAC, {{6, 2}}));
        // Parameters 6 and 7 hold group numbers here. Room 0 is in group 2, room 2 is in groups 2
        // and 5, and room 1 has not answered and is in none.
        t.deliver(PeerFrames::statusAnswer(rooms[2]->MAC, {{6, 2}, {7, 5}}));
        // The records have their slots by now, but the list is still empty: it is rebuilt once for
        // all answers of the turn.
        QVERIFY(SharedState::shared().groupList.isEmpty());
        t.endTurn();
        const auto &groups = SharedState::shared().groupList;
        QCOMPARE(groups.size(), 2);
        QCOMPARE(groups[0]->groupID, 2);
        // The members stand in the order of the rooms, and both groups refer to the same record of
        // room 2.
        QCOMPARE(groups[0]->deviceArray, (QList<KivoDevicePtr>{rooms[0], rooms[2]}));
        QCOMPARE(groups[1]->deviceArray, QList<KivoDevicePtr>{rooms[2]});
    }

    // Loading rebuilds the group list turn after turn: a stored group picture
    // is decoded once, and every rebuilt group shares that one picture.
    void loadingDecodesAStoredGroupPictureOnce()
    {
        RoomTab t;
        QImage stored(8, 8, QImage::Format_RGB32);
        stored.fill(Qt::red);
        // The picture is stored before the first rebuild. The width of 8 checked below shows that
        // the group's picture came from this file.
        QVERIFY(stored.save(t.env.documentsDirectory() + "/img30002.png"));
        const auto rooms = t.addRooms(64);
        QSet<qint64> pictures;
        for (int i = 0; i < rooms.size(); ++i) {
            t.deliver(PeerFrames::statusAnswer(rooms[i]->MAC, {{6, 2}}));
            // The turn ends after every eighth answer, so 64 rooms cause eight rebuilds with the
            // group growing each time.
            if (i % 8 == 7) {
                t.endTurn();
                const KivoGroupPtr group = SharedState::shared().groupNumbered(2);
                QVERIFY(group);
                QCOMPARE(group->pic.width(), 8);
                pictures << group->pic.cacheKey(); // a picture decoded anew has a key of its own
            }
        }
        QCOMPARE(SharedState::shared().groupNumbered(2)->deviceArray.size(), 64);
        // Copies of a QImage that share their data have the same key, so eight rebuilds leave a
        // single entry.
        QCOMPARE(pictures.size(), 1);
    }

    void switchAll()
    {
        RoomTab t;
        const auto rooms = t.addRooms(3);
        auto demo = std::make_shared<KivoDevice>();
        // This room has neither an address nor a controller. It is there to show that switch-all
        // changes every record in the list.
        SharedState::shared().roomList << demo;
        t.tab->refreshView(SharedState::shared().roomList);
        // The same bytes serve for each command below. Which command an answer belongs to depends
        // on what was sent before it, not on its content.
        const QByteArray acknowledged = PeerFrames::accepted(0x77, kControllerMac);

        // An answer to another screen's group command changes no room.
        t.engine.send77CommandFrame(RoomParameters::OnOff, 170, 3);
        t.deliver(acknowledged);
        QCOMPARE(rooms[0]->state, 0);
        t.engine.calls.clear();

        tap(t.tab->openAllBtn());
        // AA is hexadecimal for 170, the state the rooms take on below. The command ends in 0
        // where the one above had group number 3.
        QCOMPARE(t.engine.calls, QStringList{QStringLiteral("send77CommandFrame 510100AA 0")});
        QVERIFY(t.overlay()->blocksTouches());
        t.deliver(acknowledged);
        QCOMPARE(t.overlay()->text(), QStringLiteral("OK"));
        for (const auto &r : SharedState::shared().roomList)
            QCOMPARE(r->state, 170);
        QVERIFY(tileShows(t.tiles().first(), "onOverlay"));
        QVERIFY(!saveScreenshot(t.window.get(), QStringLiteral("room_tab_all_on")).isEmpty());

        // No answer: the overlay goes without text; a late answer still applies.
        t.tab->closeAllRoom();
        // 55 is hexadecimal for 85, the state for off.
        QCOMPARE(t.engine.calls.last(), QStringLiteral("send77CommandFrame 51010055 0"));
        t.env.clock.advance(RoomViewController::kAnswerGuardMs);
        QVERIFY(!t.overlay()->isShown());
        // The timeout ends the wait but changes no record; the rooms take the new state when the
        // answer arrives.
        QCOMPARE(rooms[0]->state, 170);
        t.deliver(acknowledged);
        QCOMPARE(rooms[0]->state, 85);
        // The state is set back by hand, so that a second application of the answer would be seen
        // as a change to 85.
        rooms[0]->state = 170;
        t.deliver(acknowledged); // another copy: owed to nothing
        QCOMPARE(rooms[0]->state, 170);
    }

    // A request that timed out, then another of its kind: the first one's
    // late answer is its own, and ends no wait.
    void lateAnswersOfTheTab_data()
    {
        QTest::addColumn<bool>("deletion"); // else switch-all
        QTest::newRow("switch-all") << false;
        QTest::newRow("deletion") << true;
    }
    void lateAnswersOfTheTab()
    {
        QFETCH(bool, deletion);
        RoomTab t;
        const auto rooms = t.addRooms(3);
        // Rooms 0 and 1 get the fault that makes their tiles deletable. Room 2 stays without one,
        // and its state shows the effect of switch-all.
        for (int i : {0, 1}) {
            rooms[i]->fault68 = 0x02;
            rooms[i]->fault = 1;
        }
        t.tab->refreshView(SharedState::shared().roomList);
        const QByteArray accepted =
            PeerFrames::accepted(deletion ? 0x7E : 0x77, kControllerMac);
        // Each row runs the same steps with its own kind of request. The tiles are looked up when
        // the request is made, not when the lambda is defined.
        auto first = [&] { deletion ? t.tiles().at(0)->closeItem() : t.tab->openAllRoom(); };
        auto second = [&] { deletion ? t.tiles().at(1)->closeItem() : t.tab->closeAllRoom(); };
        auto firstApplied = [&] { return deletion ? !SharedState::shared().roomList.contains(rooms[0]) : rooms[2]->state == 170; };
        auto secondApplied = [&] { return deletion ? !SharedState::shared().roomList.contains(rooms[1]) : rooms[2]->state == 85; };

        first();
        // The first wait is over after this, but its answer is still owed when the second request
        // goes out.
        t.env.clock.advance(RoomViewController::kAnswerGuardMs);
        second();
        // Both requests are answered by the same bytes, so the older one is served first. For
        // switch-all the rooms go to 170 here, and to 85 only with the next delivery.
        t.deliver(accepted); // the first one's, late
        QVERIFY(firstApplied());
        QVERIFY(!secondApplied());
        // The second request is still open: the late answer must neither end its wait nor replace
        // the busy overlay.
        QVERIFY(t.tab->isAwaitingAnswer());
        QCOMPARE(t.overlay()->kind(), ui::StatusOverlay::Kind::Busy);
        t.deliver(accepted);
        QVERIFY(secondApplied());
        QCOMPARE(t.overlay()->text(), QStringLiteral("OK"));
    }

    void deletionOfAFaultyRoom_data()
    {
        QTest::addColumn<QByteArray>("answerData"); // after the function code
        QTest::addColumn<bool>("deleted");
        // A result byte of 0 means accepted. A 1, and also an answer with no result byte, leaves
        // the room in the list.
        QTest::newRow("accepted") << QByteArray(1, '\0') << true;
        QTest::newRow("refused") << QByteArray(1, '\1') << false;
        QTest::newRow("no result byte") << QByteArray() << false;
    }
    void deletionOfAFaultyRoom()
    {
        QFETCH(QByteArray, answerData);
        QFETCH(bool, deleted);
        RoomTab t;
        const auto rooms = t.addRooms(3);
        rooms[1]->fault68 = 0x02;
        rooms[1]->fault = 1;
        t.tab->refreshView(SharedState::shared().roomList);
        TiloItem *tile = t.tiles().at(1);
        // The list changes under the tile; the deletion keeps the record it started with.
        tile->closeItem();
        QCOMPARE(t.engine.calls, QStringList{QStringLiteral("send7ECommandFrame ") + rooms[1]->MAC});
        QVERIFY(t.overlay()->blocksTouches());
        // The new room moves the one being deleted from index 1 to 2. A deletion that went by the
        // tile's index would now remove room 1 instead.
        SharedState::shared().roomList.prepend(room(9, t.controller));

        t.deliver(PeerFrames::build(0x7E, kControllerMac, answerData));
        QCOMPARE(t.overlay()->text(), deleted ? QStringLiteral("OK") : QStringLiteral("删除失败"));
        QCOMPARE(SharedState::shared().roomList.contains(rooms[1]), !deleted);
        // Three rooms and the one put in front make four, or three after the deletion.
        QCOMPARE(SharedState::shared().roomList.size(), deleted ? 3 : 4);
        QVERIFY(!t.tab->isAwaitingAnswer());
        if (!deleted) {
            // The shrunk tile of the room kept shows again with its next report.
            t.deliver(PeerFrames::statusReport(rooms[1]->MAC, {{16, 170}}));
            // The restored tile may be drawn by events still queued, so they are run before its
            // scale and opacity are read.
            QCoreApplication::processEvents();
            QCOMPARE(tile->scale(), 1.0);
            QCOMPARE(tile->opacity(), 1.0);
            t.tab->refreshView(SharedState::shared().roomList);
            // The kept room is third in the list now, and it still has the widget it had before.
            QCOMPARE(t.tiles().at(2), tile);
        }

        // An answer that no deletion is owed changes nothing.
        const auto before = SharedState::shared().roomList;
        // The one deletion has had its answer by now, so an accepted answer finds no request to
        // belong to.
        t.deliver(PeerFrames::accepted(0x7E, kControllerMac));
        QCOMPARE(SharedState::shared().roomList, before);
    }

    void lateDeletionAnswerStillRemovesTheRoom()
    {
        RoomTab t;
        const auto rooms = t.addRooms(2);
        rooms[0]->fault = 1;
        rooms[0]->fault68 = 0x02;
        t.tab->refreshView(SharedState::shared().roomList);
        t.tiles().first()->closeItem();
        t.env.clock.advance(RoomViewController::kAnswerGuardMs);
        // The timeout is reported, but the room stays in the list because nothing has been
        // confirmed.
        QCOMPARE(t.overlay()->text(), QStringLiteral("连接超时."));
        QCOMPARE(SharedState::shared().roomList.size(), 2);
        t.deliver(PeerFrames::accepted(0x7E, kControllerMac));
        // The late answer removes the room and its tile at once; the turn does not have to end
        // first.
        QCOMPARE(SharedState::shared().roomList, QList<KivoDevicePtr>{rooms[1]});
        QCOMPARE(t.tiles().size(), 1);
    }

    void tileTapOpensThePagerOnThatRoom()
    {
        RoomTab t;
        const auto rooms = t.addRooms(3);
        t.tab->refreshView(SharedState::shared().roomList);
        // The tap is passed to the tab's handler directly, with the tile of the third room, index
        // 2.
        t.tab->launcherViewItemSelected(t.tiles().at(2));
        // The index is stored under the same key that the pager writes when its page changes.
        QCOMPARE(SettingsStore::settings().value(SettingsKeys::RoomIndex).toInt(), 2);
        auto *pager = qobject_cast<RoomScrollViewController *>(t.nav->topViewController());
        QVERIFY(pager);
        QCOMPARE(pager->currentIndex(), 2);
        // The pager gets all three rooms, not just the one tapped, so the user can page on to the
        // others.
        QCOMPARE(pager->viewControllerArray().size(), 3);
        QCOMPARE(pager->title(), rooms[2]->name);
    }
};

// These cases form a program of their own with its own main(). The moc file is included below
// because the test class is defined in this source file.
QTEST_MAIN(TestRoomTab)
#include "tst_roomtab.moc"
