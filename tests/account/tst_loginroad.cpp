// The road from the login screen to the room tiles, end to end: the real
// engine, the five-tab shell with the login screen and the room tab, against
// a fake relay server, fake controllers and the fake web service on 127.0.0.1.
#include "account/LoginViewController.h"
#include "model/SharedState.h"
#include "peers/PeerFrames.h"
#include "platform/Config.h"
#include "platform/LinkSocket.h"
#include "platform/NotificationCenter.h"
#include "rooms/RoomViewController.h"
#include "services/AccountSecrets.h"
#include "services/SessionCredentials.h"
#include "services/Settings.h"
#include "services/SettingsKeys.h"
#include "services/UserDatabase.h"
#include "support/AppFixture.h"
#include "ui/ImageButton.h"
#include "ui/NavigationController.h"
#include "ui/StatusOverlay.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QThreadPool>

namespace {

const QString kLocalMac = QStringLiteral("B53715C01E0001");
const QString kFarMac = QStringLiteral("B53715C01E0002");
const QString kFaultyRoom = QStringLiteral("0A000000000003");
const QString kUser = QStringLiteral("ab");
const QString kPassword = QStringLiteral("secret1");
const QString kSession = QStringLiteral("SESSION-5be1c0");

QByteArray dataOf(const QByteArray &frame) { return frame.mid(19, frame.size() - 20); }

// Counts the paint events of the widget it watches.
struct PaintCounter : QObject
{
    int paints = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

// The application with its shell on a window, and the peers it talks to: one
// controller on the local network with four units (one with a communication
// fault), one reached only through the relay with three.
struct Road : AppFixture
{
    Road()
    {
        local.addRoom(QStringLiteral("0A000000000001"));
        local.addRoom(QStringLiteral("0A000000000002"));
        local.addRoom(kFaultyRoom).block[68] = 0x02;
        local.addRoom(QStringLiteral("0A000000000004"));
        far.addRoom(QStringLiteral("0B000000000001"));
        far.addRoom(QStringLiteral("0B000000000002"));
        far.addRoom(QStringLiteral("0B000000000003"));
        started = start();
        relay.carry(far);
        relay.addAccount(kUser, AccountSecrets::MD5(kPassword), {kLocalMac, kFarMac});
        web.sessionId = kSession;
        showShell(true);
        tab = static_cast<RoomViewController *>(tabStack(0)->topViewController());
        auto *stack = static_cast<ui::NavigationController *>(window->presentedControllers().value(0));
        login = stack ? qobject_cast<LoginViewController *>(stack->topViewController()) : nullptr;
        NotificationCenter::defaultCenter().observe(&observer, QStringLiteral("7BCommand"),
                                                    [this](const QVariantMap &) { ++deviceLists; });
    }

    // Start-up's part: the local controller found and connected, the relay connected.
    bool startLinks(bool withRelay = true)
    {
        return findControllers(1) && (!withRelay || connectRelay());
    }

    void logIn(const QString &name, const QString &password, const char *button = "login_btn")
    {
        login->view()->findChild<QLineEdit *>("user_name")->setText(name);
        login->view()->findChild<QLineEdit *>("pass_word")->setText(password);
        tap(login->view()->findChild<ui::ImageButton *>(button));
    }

    bool everyRoomAnswered() const
    {
        for (const KivoDevicePtr &room : state().roomList)
            if (!room->response)
                return false;
        return !state().roomList.isEmpty();
    }

    QList<int> pageSizes() const
    {
        QList<int> sizes;
        for (const auto &page : tab->launcherView()->pages())
            sizes << int(page.size());
        return sizes;
    }

    TiloItem *tileOf(const QString &mac) const
    {
        const auto rooms = state().roomList;
        for (const auto &page : tab->launcherView()->pages())
            for (TiloItem *tile : page)
                if (rooms.value(tile->itemIndex()) && rooms.value(tile->itemIndex())->MAC == mac)
                    return tile;
        return nullptr;
    }

    static SharedState &state() { return SharedState::shared(); }
    static KivoDevicePtr roomOf(const QString &mac)
    {
        for (const KivoDevicePtr &room : state().roomList)
            if (room->MAC == mac)
                return room;
        return nullptr;
    }

    FakeController &local = addController(kLocalMac);
    FakeController &far = addController(kFarMac);
    bool started = false;
    RoomViewController *tab = nullptr;
    LoginViewController *login = nullptr;
    QObject observer;
    int deviceLists = 0;
};

// An account frame (0x01, 0x0E) as the relay must receive it: the user name
// and the password's digest, each as UTF-16 big-endian after its byte count.
QByteArray expectedAccountFrame(std::uint8_t code, const QString &user, const QString &digest)
{
    return PeerFrames::toRelay(code, PeerFrames::relayText(user) + PeerFrames::relayText(digest));
}

// The files under the folder (relative paths) whose bytes hold the text.
QStringList filesHolding(const QString &folder, const QByteArray &text)
{
    QStringList found;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(text))
            found << QDir(folder).relativeFilePath(file.fileName());
    }
    found.sort();
    return found;
}

// After a login: neither the password nor its digest in any file the
// application wrote; the session identifier only in the settings file and
// the user database, both readable by the owner only.
void checkFilesAfterLogin(const Road &r)
{
    QThreadPool::globalInstance()->waitForDone(); // the account record's save
    const QString folder = QFileInfo(r.env.settingsFile()).path();
    const QString digest = AccountSecrets::MD5(kPassword);
    QCOMPARE(filesHolding(folder, kPassword.toUtf8()), QStringList());
    QCOMPARE(filesHolding(folder, digest.toLatin1()), QStringList());
    QCOMPARE(filesHolding(folder, digest.toLower().toLatin1()), QStringList());
    const QStringList withSession = filesHolding(folder, kSession.toUtf8());
    QVERIFY(withSession.contains("kivo.ini"));
    for (const QString &file : withSession)
        QVERIFY2(file == "kivo.ini" || file == "Documents/user.db", qPrintable(file));
    QCOMPARE(unixMode(r.env.settingsFile()), 0600);
    QCOMPARE(unixMode(UserDatabase::getPath()), 0600);
}

} // namespace

class TestLoginRoad : public QObject
{
    Q_OBJECT

private slots:
    void onlineLoginToTheTiles()
    {
        Road r;
        QVERIFY(r.started);
        QVERIFY(r.login);
        QVERIFY(r.startLinks());

        r.logIn(QStringLiteral(" ab "), kPassword);
        QVERIFY(r.relay.frames(0x01).isEmpty());
        r.env.clock.advance(LoginViewController::kStartLoginDelayMs);
        const QString digest = AccountSecrets::MD5(kPassword);
        QVERIFY(waitUntil([&] { return !r.relay.frames(0x01).isEmpty(); }));
        QCOMPARE(r.relay.frames(0x01).first(), expectedAccountFrame(0x01, kUser, digest));
        QVERIFY(waitUntil([&] { return !r.web.requestsFor(QStringLiteral("Login")).isEmpty(); }));
        QCOMPARE(r.web.requestsFor(QStringLiteral("Login")).first().body,
                 QByteArray("username=ab&password=") + digest.toLatin1() + "&deviceid=");

        // "LoginSucceed": the account's controllers, then each one's device list.
        QVERIFY(waitUntil([&] { return r.deviceLists == 2; }));
        QCOMPARE(r.relay.frames(0x0E).size(), 1);
        QCOMPARE(r.state().hostList.size(), 2);
        QCOMPARE(r.state().hostList[0]->MAC, kLocalMac);
        QVERIFY(r.state().hostList[0]->isBinding);
        QCOMPARE(r.state().hostList[1]->MAC, kFarMac);
        QCOMPARE(r.state().hostList[1]->socket, r.state().serverSocket);
        QCOMPARE(r.local.frames(0x7B).size(), 1);
        QCOMPARE(r.far.frames(0x7B).size(), 1); // carried by the relay
        QCOMPARE(r.state().roomList.size(), 7);
        QVERIFY(!r.overlay()->isShown()); // the loading text went with the first device list
        // The grid is drawn at the next turn of the event loop.
        QVERIFY(waitUntil([&] { return r.pageSizes() == QList<int>{6, 1}; }));

        // The status of every room; the poll stops once all have answered.
        QVERIFY(waitUntil([&] { return r.everyRoomAnswered(); }));
        for (const QByteArray &read : r.local.frames(0x55) + r.far.frames(0x55))
            QCOMPARE(dataOf(read), QByteArray::fromHex("010047"));
        const auto reads = r.local.frames(0x55).size() + r.far.frames(0x55).size();
        QVERIFY(reads >= 7);
        r.env.clock.advance(RoomViewController::kStatusPollMs * 2);
        QTest::qWait(100);
        QCOMPARE(r.local.frames(0x55).size() + r.far.frames(0x55).size(), reads);
        QVERIFY(!r.tab->isPolling());
        QVERIFY(!saveScreenshot(r.window.get(), QStringLiteral("room_tab_after_login")).isEmpty());

        // A hundred status reports in one delivery: the seven tiles stay
        // ordinary child widgets (no window of their own) and the grid is
        // drawn once with what the reports say.
        QByteArray burst;
        for (int i = 0; i < 100; ++i) {
            const QString mac = r.local.rooms().at(i % 4).MAC;
            const int tenths = 180 + i; // on; the last report of each room says 27.6 to 27.9 °C
            const char report[] = {0, 16, char(170), 0, 18, char(tenths & 0xFF), 0, 19, char(tenths >> 8)};
            burst += PeerFrames::build(0x70, mac, QByteArray(report, sizeof report));
        }
        QTest::qWait(50); // nothing is left to draw before the burst
        PaintCounter grid;
        r.tab->launcherView()->pagesScrollView()->installEventFilter(&grid);
        r.local.send(burst);
        QVERIFY(waitUntil([&] { return r.roomOf(r.local.rooms().at(3).MAC)->curTemp == 27; }));
        QTest::qWait(50);
        QCOMPARE(grid.paints, 1);
        const auto tiles = r.tab->launcherView()->findChildren<TiloItem *>();
        QCOMPARE(tiles.size(), 7);
        for (const QWidget *widget : r.tab->launcherView()->findChildren<QWidget *>()) {
            QVERIFY(!widget->isWindow());
            QVERIFY(!widget->testAttribute(Qt::WA_NativeWindow));
            QCOMPARE(widget->internalWinId(), WId(0));
        }
        QCOMPARE(tileTemperature(r.tileOf(r.local.rooms().at(0).MAC)), QStringLiteral("27"));
        QVERIFY(r.state().hostList[0]->socket->isConnected());

        // Switch-all: one group command per controller, every tile on.
        tap(r.tab->openAllBtn());
        QVERIFY(waitUntil([&] { return r.overlay()->text() == QStringLiteral("OK"); }));
        QCOMPARE(dataOf(r.local.frames(0x77).last()), QByteArray::fromHex("00510100AA"));
        for (const KivoDevicePtr &room : r.state().roomList)
            QCOMPARE(room->state, 170);

        // The faulty room: its tile can be closed, 0x7E deletes it from its controller.
        TiloItem *faulty = r.tileOf(kFaultyRoom);
        QVERIFY(faulty && faulty->deletable());
        faulty->closeItem();
        QVERIFY(waitUntil([&] { return r.state().roomList.size() == 6; }));
        QCOMPARE(dataOf(r.local.frames(0x7E).last()), QByteArray::fromHex(kFaultyRoom.toLatin1()));
        QCOMPARE(r.overlay()->text(), QStringLiteral("OK"));
        QVERIFY(!r.local.room(kFaultyRoom));
        QVERIFY(waitUntil([&] { return r.pageSizes() == QList<int>{6}; }));
        QCOMPARE(UserDatabase::selectUserInfoForName(kUser).UserPassword, kPassword); // remembered for offline logins
        checkFilesAfterLogin(r);
    }

    // A machine without a keychain: the session still carries the digest of
    // the password typed, the rooms load, and the user hears once that the
    // password cannot be remembered.
    void onlineLoginWithoutAKeychain()
    {
        RefusingCredentialStore refusing;
        Road r;
        CredentialStore::setInstance(&refusing);
        QVERIFY(r.started);
        QVERIFY(r.login);
        QVERIFY(r.startLinks());

        r.logIn(kUser, kPassword);
        r.env.clock.advance(LoginViewController::kStartLoginDelayMs);
        QVERIFY(waitUntil([&] { return r.deviceLists == 2; }));
        QCOMPARE(r.relay.frames(0x0E).size(), 1);
        QCOMPARE(r.relay.frames(0x0E).first(), expectedAccountFrame(0x0E, kUser, AccountSecrets::MD5(kPassword)));
        QCOMPARE(r.state().roomList.size(), 7);
        QVERIFY(waitUntil([&] { return r.everyRoomAnswered(); }));
        QCOMPARE(r.pageSizes(), (QList<int>{6, 1}));

        QCOMPARE(r.env.alerts.shown.size(), size_t(1));
        QCOMPARE(r.env.alerts.shown.front().message, SessionCredentials::notKeptNotice());
        QVERIFY(UserDatabase::selectAllUserInfo().isEmpty()); // no account record without its password
        checkFilesAfterLogin(r);
    }

    void offlineLoginWithTheRelayDown()
    {
        Road r;
        QVERIFY(r.started);
        r.relay.refuse();
        QVERIFY(r.startLinks(false));
        Settings::saveBool(true, SettingsKeys::everLogin);
        UserDatabase::createUserInfoTable();
        UserDatabase::replaceUserInfo({kUser, kPassword, QStringLiteral("S-7"), kLocalMac + QLatin1Char(',') + kFarMac});

        r.logIn(kUser, kPassword);
        r.env.clock.advance(LoginViewController::kStartLoginDelayMs);
        QVERIFY(waitUntil([&] { return r.deviceLists == 1; }));
        QVERIFY(!r.state().isRemoteLogin);
        QCOMPARE(r.state().hostList.size(), 2);
        QCOMPARE(r.state().hostList[0]->MAC, kLocalMac);
        QCOMPARE(r.state().hostList[1]->IP, QStringLiteral("127.0.0.1"));
        QCOMPARE(r.state().roomList.size(), 4);
        QVERIFY(waitUntil([&] { return r.everyRoomAnswered(); }));
        QVERIFY(r.relay.frames().isEmpty());
        QVERIFY(r.web.requests().isEmpty());
        QCOMPARE(r.pageSizes(), QList<int>{4});
    }

    // The demo account touches no network: the relay is up, the web service
    // and a controller are there, and none of them receives anything.
    void demoLoginSendsNothing()
    {
        Road r;
        QVERIFY(r.started);
        QVERIFY(r.startLinks());
        const int controllerFrames = int(r.local.frames().size());
        const QString demo = Config::demoCredential();
        r.logIn(demo, demo, "demo_btn");
        r.env.clock.advance(LoginViewController::kStartLoginDelayMs * 5);
        QTest::qWait(200);
        QVERIFY(r.window->presentedControllers().isEmpty());
        QCOMPARE(r.state().roomList.size(), 6);
        QCOMPARE(r.pageSizes(), QList<int>{6});
        QVERIFY(r.relay.frames().isEmpty());
        QVERIFY(r.web.requests().isEmpty());
        QCOMPARE(int(r.local.frames().size()), controllerFrames);
        QVERIFY(r.env.alerts.shown.empty());
        QVERIFY(!saveScreenshot(r.window.get(), QStringLiteral("room_tab_demo")).isEmpty());

        // Switching the simulated rooms reaches no controller either.
        tap(r.tab->closeAllBtn());
        QCOMPARE(r.overlay()->text(), QStringLiteral("OK"));
        QCOMPARE(r.state().roomList.first()->state, 85);
        QTest::qWait(100);
        QVERIFY(r.local.frames(0x77).isEmpty() && r.relay.frames().isEmpty());
    }
};

QTEST_MAIN(TestLoginRoad)
#include "tst_loginroad.moc"
