// The login screen: the form check, the online route against the fake web
// service, the offline route against the stored account record, the alerts
// when neither is possible, the demo account, the check boxes and the list of
// remembered accounts.
#include "account/LoginViewController.h"
#include "link/ProtocolCommonV2.h"
#include "model/SharedState.h"
#include "peers/FakeWebService.h"
#include "platform/Config.h"
#include "platform/CredentialStore.h"
#include "platform/NotificationCenter.h"
#include "platform/SettingsStore.h"
#include "services/AccountSecrets.h"
#include "services/Settings.h"
#include "services/SettingsKeys.h"
#include "services/UserDatabase.h"
#include "support/RecordingLinkEngine.h"
#include "support/UiTestSupport.h"
#include "ui/AppWindow.h"
#include "ui/ImageButton.h"
#include "ui/NavigationController.h"
#include "ui/StatusOverlay.h"
#include "ui/TableView.h"

#include <QFile>
#include <QJsonObject>
#include <QLineEdit>
#include <QTest>

namespace {

// Together with an account name this addresses one item in the credential store.
// offlineLoginRefused() removes such an item by hand, and accountList() checks that deleting a row
// removed it.
const QString kAccountService = QString::fromLatin1(SettingsKeys::AccountRecordService);

// Only the MAC and a loopback address are set, and no connection is made. The MAC is what ties
// such a host to an entry in a stored record's controller list.
KivoWiFiHostPtr controller(const QString &mac)
{
    auto host = std::make_shared<KivoWiFiHost>();
    host->MAC = mac;
    host->IP = QStringLiteral("127.0.0.1");
    return host;
}

// The login screen on a window, presented by open() as the room tab presents
// it; the test environment is in place from construction on.
struct LoginScreen
{
    // Separate from construction so that a test can save settings, store accounts or set up the
    // web service first. The screen acts on remembered settings and accounts while it is being
    // opened, so anything saved later misses that step.
    void open(LinkEngine &engine)
    {
        window = std::make_unique<ui::AppWindow>();
        Alerts::setPresenter(&env.alerts);
        root = new ui::ViewController;
        window->setRootViewController(root);
        window->show();
        screen = new LoginViewController(engine);
        root->present(new ui::NavigationController(screen), false);
        // The callbacks capture this, which stays valid because the QObject member makes the
        // struct neither copyable nor movable. They are registered after the presentation, so a
        // notification posted while the screen opens is not counted.
        NotificationCenter::defaultCenter().observe(&observer, QStringLiteral("LoginSucceed"),
                                                    [this](const QVariantMap &) { ++loginsSucceeded; });
        NotificationCenter::defaultCenter().observe(&observer, QStringLiteral("70Command"),
                                                    [this](const QVariantMap &) { ++reports; });
    }

    void fill(const QString &name, const QString &password)
    {
        field("user_name")->setText(name);
        field("pass_word")->setText(password);
    }
    // findChild() goes by object name and gives null when no child has it. Callers use the result
    // at once, so renaming a widget in the screen breaks these tests with a null pointer rather
    // than a failed comparison.
    QLineEdit *field(const char *name) const { return screen->view()->findChild<QLineEdit *>(name); }
    ui::ImageButton *button(const char *name) const { return screen->view()->findChild<ui::ImageButton *>(name); }
    ui::StatusOverlay *overlay() const { return window->statusOverlay(); }
    // The root controller presents nothing but the login screen's stack, so an empty list means
    // that the login screen was dismissed.
    bool isPresented() const { return !window->presentedControllers().isEmpty(); }

    // Members are destroyed in reverse order, so as the first member the environment outlives the
    // window and the observer. Its clock moves only when a test advances it, which makes the
    // delayed login start exact.
    UiTestEnvironment env;
    std::unique_ptr<ui::AppWindow> window;
    ui::ViewController *root = nullptr;
    LoginViewController *screen = nullptr;
    QObject observer;
    int loginsSucceeded = 0;
    int reports = 0;
};

// Needs a LoginScreen to exist already, so that the record lands in the test environment. The MACs
// are comma-separated, and an empty text means an account without controllers. The session "S-old"
// lets offlineLogin() show that a record's session is not taken over.
void storeAccount(const QString &name, const QString &password, const QString &macs)
{
    UserDatabase::createUserInfoTable();
    UserDatabase::replaceUserInfo({name, password, QStringLiteral("S-old"), macs});
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for its
// namesake. Every test builds its LoginScreen first, so each row starts with its own environment,
// window and counters.
class TestLogin : public QObject
{
    Q_OBJECT

private slots:
    // The rows sit on both sides of each limit: names of 1, 2, 10 and 11 characters, passwords of
    // 5, 6, 10 and 11. Qt Test turns a bare literal into a QString by reading it as UTF-8, which
    // is why the Chinese texts match the QString columns.
    void formCheck_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("error"); // empty: passes
        QTest::addColumn<QString>("sentName");
        QTest::newRow("empty name") << "" << "secret1" << "请输入用户名" << "";
        QTest::newRow("name of 1") << "a" << "secret1" << "请输入2～10个字符" << "";
        QTest::newRow("name of 11") << "abcdefghijk" << "secret1" << "请输入2～10个字符" << "";
        QTest::newRow("empty password") << "ab" << "" << "请输入密码" << "";
        QTest::newRow("password of 5") << "ab" << "12345" << "请输入6～10个字符" << "";
        QTest::newRow("password of 11") << "ab" << "12345678901" << "请输入6～10个字符" << "";
        QTest::newRow("name of 2, password of 6") << "ab" << "123456" << "" << "ab";
        QTest::newRow("name of 10, password of 10") << "abcdefghij" << "1234567890" << "" << "abcdefghij";
        QTest::newRow("trimmed after the count") << " ab " << "123456" << "" << "ab";
        // The length is taken before trimming: ten spaces count as 10 and pass, and the name that
        // goes on is empty. Trimming first would reject this row with the empty-name error
        // instead.
        QTest::newRow("ten spaces") << "          " << "123456" << "" << "";
    }
    void formCheck()
    {
        LoginScreen s;
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QString, error);
        QFETCH(QString, sentName);
        RecordingLinkEngine engine;
        s.open(engine);
        s.fill(name, password);
        s.screen->goLogin();
        // A rejected form shows its error within goLogin() itself, so the clock is not advanced
        // here, and no login start may be left scheduled.
        if (!error.isEmpty()) {
            QCOMPARE(s.overlay()->kind(), ui::StatusOverlay::Kind::Error);
            QCOMPARE(s.overlay()->text(), error);
            QVERIFY(!s.screen->isStartLoginPending());
            return;
        }
        QCOMPARE(s.screen->username(), sentName);
        QVERIFY(s.overlay()->blocksTouches());
        QCOMPARE(s.overlay()->mask(), ui::StatusOverlay::Mask::Clear);
        // Stopping one millisecond short and then adding it pins the delay from both sides:
        // nothing may happen before kStartLoginDelayMs, and the start must happen exactly on it.
        s.env.clock.advance(LoginViewController::kStartLoginDelayMs - 1);
        QVERIFY(s.env.alerts.shown.empty());
        s.env.clock.advance(1);
        QCOMPARE(s.env.alerts.shown.size(), size_t(1)); // relay down, no earlier login
    }

    // The connected relay selects the online route. The command to the engine goes out while the
    // clock is advanced and can be checked at once, but the web service answers through the event
    // loop, so what depends on its reply has to be waited for.
    void onlineLogin()
    {
        LoginScreen s;
        RecordingLinkEngine engine;
        engine.serverConnected = true;
        FakeWebService web;
        web.configureClient();
        s.open(engine);
        s.fill(QStringLiteral(" ab "), QStringLiteral("secret1"));
        s.screen->goLogin();
        s.env.clock.advance(LoginViewController::kStartLoginDelayMs);
        // The same digest goes to the relay command and to the web request, and the password
        // itself to neither. Both also carry the trimmed name, "ab" for the typed " ab ".
        const QString digest = AccountSecrets::MD5(QStringLiteral("secret1"));
        QCOMPARE(engine.calls, QStringList{QStringLiteral("send01CommandFrame ab ") + digest});
        QVERIFY(SharedState::shared().isRemoteLogin);
        QVERIFY(waitUntil([&] { return s.loginsSucceeded == 1; }));

        const auto logins = web.requestsFor(QStringLiteral("Login"));
        QCOMPARE(logins.size(), 1);
        QCOMPARE(logins.first().body, QByteArray("username=ab&password=") + digest.toLatin1() + "&deviceid=");
        // No answer is configured in this test, so "S-1" is what the fake service replies by
        // default.
        QCOMPARE(Settings::getSessionID(), QStringLiteral("S-1"));
        QVERIFY(Settings::getBoolForKey(SettingsKeys::everLogin));
        QVERIFY(Settings::getBoolForKey(SettingsKeys::AppHaveLogin));
        QCOMPARE(Settings::getObjectForKey(SettingsKeys::UserEmail).toString(), QStringLiteral("ab"));
        QCOMPARE(Settings::getObjectForKey(SettingsKeys::UserPassword).toString(), QStringLiteral("secret1"));
        QVERIFY(!s.isPresented());
        QVERIFY(s.overlay()->isShown()); // left for the room tab
        QVERIFY(waitUntil([&] { return !web.requestsFor(QStringLiteral("Get_GroupList")).isEmpty(); }));
        // Checked without a wait of its own, so this holds only as long as Update_Room is sent no
        // later than Get_GroupList.
        QVERIFY(!web.requestsFor(QStringLiteral("Update_Room")).isEmpty());

        // Settings may still be held in memory. Without the sync the file could be out of date,
        // and the check that it lacks the password would pass without proving anything. The
        // password was readable through Settings above, so it has to be kept somewhere other than
        // this file.
        SettingsStore::settings().sync();
        QFile file(s.env.settingsFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(!file.readAll().contains("secret1"));
    }

    // Code 0 alone is no success: a session identifier that is absent, null or empty is refused
    // with the same text as a wrong password. Only the failed HTTP status gives the network text.
    void refusedOnlineLogin_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("error");
        const QString refused = QStringLiteral("登录失败，用户名或密码错误.");
        QTest::newRow("code 1") << QByteArray(R"({"code":1})") << 200 << refused;
        QTest::newRow("code 0 without session") << QByteArray(R"({"code":0})") << 200 << refused;
        QTest::newRow("code 0, null session") << QByteArray(R"({"code":0,"session_id":null})") << 200 << refused;
        QTest::newRow("code 0, empty session") << QByteArray(R"({"code":0,"session_id":""})") << 200 << refused;
        QTest::newRow("not an object") << QByteArray("[0]") << 200 << refused;
        QTest::newRow("server error") << QByteArray() << 500 << QStringLiteral("登录失败，网络异常！");
    }
    void refusedOnlineLogin()
    {
        LoginScreen s;
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, error);
        RecordingLinkEngine engine;
        engine.serverConnected = true;
        FakeWebService web;
        web.configureClient();
        FakeHttpPeer::Answer answer;
        answer.body = body;
        answer.status = status;
        web.setAnswer(QStringLiteral("Login"), answer);
        // An earlier session is put in place so that the test can tell "left alone" from
        // "cleared": after the refusal it must still be "S-old".
        Settings::saveSessionID(QStringLiteral("S-old"));
        s.open(engine);
        s.fill(QStringLiteral("ab"), QStringLiteral("secret1"));
        s.screen->goLogin();
        s.env.clock.advance(LoginViewController::kStartLoginDelayMs);
        QVERIFY(waitUntil([&] { return s.overlay()->kind() == ui::StatusOverlay::Kind::Error; }));
        QCOMPARE(s.overlay()->text(), error);
        // The flag is set when the online route starts, not when it succeeds, so a refusal leaves
        // it true.
        QVERIFY(SharedState::shared().isRemoteLogin);
        QCOMPARE(Settings::getSessionID(), QStringLiteral("S-old"));
        QCOMPARE(s.loginsSucceeded, 0);
        QVERIFY(s.isPresented());
        QVERIFY(!Settings::getBoolForKey(SettingsKeys::everLogin));
    }

    // isRemoteLogin decides between the two alerts: true blames the server, false the switched-off
    // network. The last row shows that an earlier login is not enough for the offline route. A
    // known controller in hostList is needed too, and this test adds none.
    void relayDownWithoutOfflineLogin_data()
    {
        QTest::addColumn<bool>("everLogin");
        QTest::addColumn<bool>("remote");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::newRow("network up") << false << true << "温馨提示" << "服务器故障，请稍后再试";
        QTest::newRow("network down") << false << false << "蜂窝移动数据已关闭" << "启用蜂窝移动数据或者无线局域网来访问数据";
        QTest::newRow("logged in before, no controller") << true << true << "温馨提示" << "服务器故障，请稍后再试";
    }
    void relayDownWithoutOfflineLogin()
    {
        LoginScreen s;
        QFETCH(bool, everLogin);
        QFETCH(bool, remote);
        QFETCH(QString, title);
        QFETCH(QString, message);
        RecordingLinkEngine engine;
        s.open(engine);
        Settings::saveBool(everLogin, SettingsKeys::everLogin);
        SharedState::shared().isRemoteLogin = remote;
        s.fill(QStringLiteral("ab"), QStringLiteral("secret1"));
        s.screen->goLogin();
        s.env.clock.advance(LoginViewController::kStartLoginDelayMs);
        QCOMPARE(s.env.alerts.shown.size(), size_t(1));
        QCOMPARE(s.env.alerts.shown.back().title, title);
        QCOMPARE(s.env.alerts.shown.back().message, message);
        QCOMPARE(s.env.alerts.shown.back().buttons, QStringList{QStringLiteral("确定")});
        QVERIFY(!s.overlay()->isShown());
        // Neither route was taken, so the flag keeps its value. The online route would have set it
        // to true and the offline route to false.
        QCOMPARE(SharedState::shared().isRemoteLogin, remote);
        QVERIFY(engine.calls.isEmpty());
    }

    // The stored record's controllers: the one seen on the local network
    // (now bound), a relay proxy for the other, in the record's order.
    void offlineLogin()
    {
        LoginScreen s;
        ProtocolCommonV2 engine;
        s.open(engine);
        auto &state = SharedState::shared();
        const auto local = controller(QStringLiteral("B53715C01E0002"));
        state.hostList = {local};
        state.isRemoteLogin = true;
        Settings::saveBool(true, SettingsKeys::everLogin);
        // The record names 0001 before 0002, while only 0002 is in hostList. The login must
        // therefore put the relay proxy at index 0 and move the local host to index 1.
        storeAccount(QStringLiteral("ab"), QStringLiteral("secret1"), QStringLiteral("B53715C01E0001,B53715C01E0002"));
        s.fill(QStringLiteral("ab"), QStringLiteral("secret1"));
        s.screen->goLogin();
        s.env.clock.advance(LoginViewController::kStartLoginDelayMs);
        // No waiting is needed: the offline route has finished by the time advance() returns.
        QCOMPARE(s.loginsSucceeded, 1);
        QCOMPARE(state.hostList.size(), 2);
        QCOMPARE(state.hostList[0]->MAC, QStringLiteral("B53715C01E0001"));
        QCOMPARE(state.hostList[0]->IP, Config::relayServer());
        QVERIFY(state.hostList[0]->isBinding);
        // This compares shared pointers, so the host found on the local network must be carried
        // over as the same object. A new host with an equal MAC would fail.
        QCOMPARE(state.hostList[1], local);
        QVERIFY(local->isBinding);
        QVERIFY(state.lanHostList.contains(local));
        QVERIFY(!state.isRemoteLogin);
        // The record holds "S-old", but an offline login leaves the application without a session.
        QCOMPARE(Settings::getSessionID(), QString());
        QVERIFY(!s.isPresented());
    }

    void offlineLoginRefused_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("credentialKept");
        QTest::newRow("other password") << "secret2" << true;
        // Six spaces pass the length check, which counts before trimming, so an empty password
        // reaches the comparison. With the credential item gone there is no stored password
        // either, and two missing passwords must not count as a match.
        QTest::newRow("credential item missing") << "      " << false; // trims to the empty text
    }
    void offlineLoginRefused()
    {
        LoginScreen s;
        QFETCH(QString, typed);
        QFETCH(bool, credentialKept);
        ProtocolCommonV2 engine;
        s.open(engine);
        const auto local = controller(QStringLiteral("B53715C01E0002"));
        SharedState::shared().hostList = {local};
        Settings::saveBool(true, SettingsKeys::everLogin);
        storeAccount(QStringLiteral("ab"), QStringLiteral("secret1"), QStringLiteral("B53715C01E0002"));
        // Only the credential item is removed. The account record stays, so the login still finds
        // the account and fails on the password alone.
        if (!credentialKept)
            CredentialStore::instance().remove(kAccountService, QStringLiteral("ab"));
        s.fill(QStringLiteral("ab"), typed);
        s.screen->goLogin();
        s.env.clock.advance(LoginViewController::kStartLoginDelayMs);
        QCOMPARE(s.overlay()->text(), QStringLiteral("登录失败，账号密码错误!"));
        QCOMPARE(s.loginsSucceeded, 0);
        // A refused login must leave the host list as it was, because the list is replaced only
        // once the password has matched.
        QCOMPARE(SharedState::shared().hostList, QList<KivoWiFiHostPtr>{local});
    }

    // An account without controllers is a valid login, not a refusal. The local host is dropped
    // because the record does not name it. Splitting an empty QString gives one empty entry by
    // default, so the check would also catch a host made from an empty MAC.
    void offlineLoginWithoutControllers()
    {
        LoginScreen s;
        ProtocolCommonV2 engine;
        s.open(engine);
        SharedState::shared().hostList = {controller(QStringLiteral("B53715C01E0002"))};
        Settings::saveBool(true, SettingsKeys::everLogin);
        storeAccount(QStringLiteral("ab"), QStringLiteral("secret1"), QString());
        s.fill(QStringLiteral("ab"), QStringLiteral("secret1"));
        s.screen->goLogin();
        s.env.clock.advance(LoginViewController::kStartLoginDelayMs);
        QCOMPARE(s.loginsSucceeded, 1);
        QVERIFY(SharedState::shared().hostList.isEmpty());
    }

    // Six simulated rooms and nothing on any network, also when the form
    // check had already scheduled a login.
    void demoLogin()
    {
        LoginScreen s;
        RecordingLinkEngine engine;
        // With the relay connected, a login start that survived the demo button would leave a call
        // in engine.calls. That is what gives the later check for no calls its meaning.
        engine.serverConnected = true;
        s.open(engine);
        // The fields are still empty here, so the demo route must refuse: it accepts only the demo
        // credential as name and password.
        s.screen->getTestDevice();
        QCOMPARE(s.overlay()->text(), QStringLiteral("账号或密码错误!"));

        const QString demo = Config::demoCredential();
        s.fill(demo, demo);
        tap(s.button("login_btn"));
        QVERIFY(s.screen->isStartLoginPending());
        tap(s.button("demo_btn"));
        QVERIFY(!s.screen->isStartLoginPending());
        // Going well past the delay shows that the scheduled start was cancelled and not merely
        // postponed.
        s.env.clock.advance(LoginViewController::kStartLoginDelayMs * 2);
        QVERIFY(engine.calls.isEmpty());
        QVERIFY(s.env.alerts.shown.empty());
        QVERIFY(!s.overlay()->isShown());

        const auto &rooms = SharedState::shared().roomList;
        QCOMPARE(rooms.size(), 6);
        for (int i = 0; i < 6; ++i) {
            QCOMPARE(rooms[i]->name, QStringLiteral("新房间%1").arg(i + 1));
            QCOMPARE(rooms[i]->state, 170);
            QCOMPARE(rooms[i]->curTemp, 16);
            QCOMPARE(rooms[i]->curMode, 1);
            // Without a MAC or a host these rooms have no controller that a command could be sent
            // to.
            QVERIFY(rooms[i]->MAC.isEmpty() && !rooms[i]->wifiHost && !rooms[i]->pic.isNull());
        }
        // The demo route announces its rooms with a single "70Command" and never posts
        // "LoginSucceed", which in an online login leads on to web requests.
        QCOMPARE(s.reports, 1);
        QCOMPARE(s.loginsSucceeded, 0);
        QVERIFY(!s.isPresented());
        QVERIFY(Settings::getBoolForKey(SettingsKeys::everLogin));
        // The demo login sets everLogin but not AppHaveLogin, whereas an online login sets both.
        QVERIFY(!Settings::getBoolForKey(SettingsKeys::AppHaveLogin));
        QCOMPARE(Settings::getSessionID(), Config::demoSessionId());
        const AccountRecord record = UserDatabase::selectUserInfoForName(demo);
        QCOMPARE(record.macAddress, QStringLiteral("B53715C01E0000"));
        QCOMPARE(record.UserPassword, demo);
        // The stored demo record names a controller, yet none may appear in the host list.
        QVERIFY(SharedState::shared().hostList.isEmpty());
    }

    // The two boxes are linked in one direction only. Ticking automatic login also ticks the
    // remembered password, but clearing the remembered password leaves automatic login on. Each
    // tap is saved at once, so the settings are compared along with the boxes.
    void checkBoxes()
    {
        LoginScreen s;
        RecordingLinkEngine engine;
        s.open(engine);
        ui::ImageButton *autoBox = s.button("auto_btn");
        ui::ImageButton *remember = s.button("remember_btn");
        tap(autoBox);
        QVERIFY(autoBox->isSelected() && remember->isSelected());
        QVERIFY(Settings::getBoolForKey(SettingsKeys::RememberAutoLogin));
        QVERIFY(Settings::getBoolForKey(SettingsKeys::RememberPassWord));
        tap(remember);
        QVERIFY(!remember->isSelected() && autoBox->isSelected());
        QVERIFY(!Settings::getBoolForKey(SettingsKeys::RememberPassWord));
        QVERIFY(Settings::getBoolForKey(SettingsKeys::RememberAutoLogin));
        tap(autoBox);
        QVERIFY(!autoBox->isSelected());
        QVERIFY(!Settings::getBoolForKey(SettingsKeys::RememberAutoLogin));
        tap(remember);
        QVERIFY(remember->isSelected());
    }

    // With automatic login saved, opening the screen runs the form check without a tap. The empty
    // name stops it there, and the error is already showing when open() returns.
    void automaticLoginWithEmptyFields()
    {
        LoginScreen s;
        RecordingLinkEngine engine;
        Settings::saveBool(true, SettingsKeys::RememberAutoLogin);
        s.open(engine);
        QCOMPARE(s.overlay()->text(), QStringLiteral("请输入用户名"));
        QVERIFY(s.button("auto_btn")->isSelected());
    }

    // Remembering the password only fills the form. Without the automatic login setting no start
    // may be scheduled, and the filled-in password must stay masked.
    void rememberedPasswordFillsTheForm()
    {
        LoginScreen s;
        RecordingLinkEngine engine;
        Settings::saveBool(true, SettingsKeys::RememberPassWord);
        Settings::saveObject(QStringLiteral("ab"), SettingsKeys::UserEmail);
        Settings::saveObject(QStringLiteral("secret1"), SettingsKeys::UserPassword);
        s.open(engine);
        QCOMPARE(s.field("user_name")->text(), QStringLiteral("ab"));
        QCOMPARE(s.field("pass_word")->text(), QStringLiteral("secret1"));
        QCOMPARE(s.field("pass_word")->echoMode(), QLineEdit::Password);
        QVERIFY(s.button("remember_btn")->isSelected());
        QVERIFY(!s.screen->isStartLoginPending());
    }

    void accountList()
    {
        LoginScreen s;
        RecordingLinkEngine engine;
        // The accounts are stored before open() because the screen reads its list while opening.
        // They are listed in the order stored, so "ab" is row 0 and "cd" row 1.
        storeAccount(QStringLiteral("ab"), QStringLiteral("secret1"), QString());
        storeAccount(QStringLiteral("cd"), QStringLiteral("secret2"), QString());
        s.open(engine);
        QCOMPARE(s.screen->userArr().size(), 2);
        auto *table = s.screen->view()->findChild<ui::TableView *>("name_table");
        QVERIFY(!s.screen->isListOpen());
        tap(s.button("arrows_btn"));
        QVERIFY(s.screen->isListOpen());
        QCOMPARE(s.button("arrows_btn")->currentImageName(), QStringLiteral("arrows_up_normal"));
        QVERIFY(!saveScreenshot(s.window.get(), QStringLiteral("login_account_list")).isEmpty());

        // The index is section, then row. Tapping the row itself fills both fields and closes the
        // list, while the cell's delete button further down removes the account.
        tap(table->cellForRow({0, 1}), QPoint(20, 10));
        QCOMPARE(s.field("user_name")->text(), QStringLiteral("cd"));
        QCOMPARE(s.field("pass_word")->text(), QStringLiteral("secret2"));
        QVERIFY(!s.screen->isListOpen());

        // One deletion has to reach four places: the screen's array, the table, the user database
        // and the credential store. Missing the last would leave a password behind for an account
        // that is no longer listed.
        tap(table->cellForRow({0, 1})->findChild<ui::ImageButton *>("deleteButton"));
        QCOMPARE(s.screen->userArr().size(), 1);
        QCOMPARE(table->numberOfRows(0), 1);
        QVERIFY(UserDatabase::selectUserInfoForName(QStringLiteral("cd")).isEmpty());
        QVERIFY(!CredentialStore::instance().read(kAccountService, QStringLiteral("cd")));
        // "ab" is now the only row. Deleting it covers the step to an empty list.
        tap(table->cellForRow({0, 0})->findChild<ui::ImageButton *>("deleteButton"));
        QVERIFY(s.screen->userArr().isEmpty());
        QVERIFY(UserDatabase::selectAllUserInfo().isEmpty());
    }

    void screenshot()
    {
        LoginScreen s;
        RecordingLinkEngine engine;
        s.open(engine);
        s.fill(QStringLiteral("ab"), QStringLiteral("secret1"));
        tap(s.button("remember_btn"));
        // The picture is not compared with a reference here. The test fails only if saving it
        // gives an empty result.
        QVERIFY(!saveScreenshot(s.window.get(), QStringLiteral("login")).isEmpty());
    }
};

// QTEST_MAIN supplies main() with the application object that widgets need. The .moc include after
// it is required because a class with Q_OBJECT is declared in a .cpp file.
QTEST_MAIN(TestLogin)
#include "tst_login.moc"
