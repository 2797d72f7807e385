// The account's roads end to end: the real engine, the five-tab shell, and on
// 127.0.0.1 a fake relay server, two fake controllers found by discovery and
// the fake web service. Registration for both controllers, password recovery,
// the password and user-name changes of the settings tab, and binding and
// unbinding, each checked on the relay's wire and in what is stored.
#include "account/ForgetPwdController.h"
#include "account/LoginViewController.h"
#include "account/RegisterNextViewController.h"
#include "account/RegisterViewController.h"
#include "model/SharedState.h"
#include "peers/PeerFrames.h"
#include "services/AccountSecrets.h"
#include "services/Settings.h"
#include "services/SettingsKeys.h"
#include "services/UserDatabase.h"
#include "settings/AmendControlView.h"
#include "settings/AmendViewController.h"
#include "settings/SettingViewController.h"
#include "shell/CustomTabBar.h"
#include "support/AppFixture.h"
#include "ui/ImageButton.h"
#include "ui/NavigationController.h"
#include "ui/StatusOverlay.h"
#include "ui/TableView.h"

#include <QLineEdit>
#include <QTest>

namespace {

// The two addresses differ only in their last digit, and the tests compare them in order, so a
// mixed-up controller shows in the frames and in the account's list.
const QString kMac1 = QStringLiteral("B53715C01E0001");
const QString kMac2 = QStringLiteral("B53715C01E0002");
const QString kUser = QStringLiteral("ab");
const QString kPassword = QStringLiteral("secret1");

using PeerFrames::relayText;
using PeerFrames::toRelay;

// Two hex digits make one byte, so a 14-digit MAC becomes 7 raw bytes in a frame. fromHex() skips
// characters that are not hex, so a mistyped digit shortens the address without an error.
QByteArray address(const QString &mac) { return QByteArray::fromHex(mac.toLatin1()); }

// The application on a window with both controllers found and the relay
// connected; "ab" (password "secret1") owns controller 1.
struct Road : AppFixture
{
    // Nothing is asserted here, because a failed QVERIFY returns only from the constructor and the
    // test would run on. The outcome is kept in started and login, which each test checks first.
    Road()
    {
        one.addRoom(QStringLiteral("0A000000000001"));
        two.addRoom(QStringLiteral("0B000000000001"));
        started = start();
        // One discovery request, both controllers answer.
        one.setDiscoveryResponder([this](const QByteArray &) {
            return QList<QByteArray>{one.discoveryAnswer(), two.discoveryAnswer()};
        });
        // The account is set up with the digest of the password, the same form that the frames
        // carry, and owns controller 1 only, which leaves controller 2 free to be bound.
        relay.addAccount(kUser, AccountSecrets::MD5(kPassword), {kMac1});
        showShell(true);
        // value(0) gives null when nothing is presented, and login is then null too, so a failed
        // start ends in the test's first check and not in a crash here.
        loginStack = static_cast<ui::NavigationController *>(window->presentedControllers().value(0));
        login = loginStack ? qobject_cast<LoginViewController *>(loginStack->topViewController()) : nullptr;
    }

    // Discovery comes first, and the relay is tried only if that succeeds. Tests call this
    // themselves so that they can check its result.
    bool startLinks() { return findControllers(2) && connectRelay(); }

    // Gives null when the top screen is of another class, so checking the result also checks that
    // the navigation reached the expected screen.
    template <class Screen>
    Screen *top(ui::NavigationController *stack) const
    {
        return qobject_cast<Screen *>(stack->topViewController());
    }
    // The field is looked up by its object name at any depth, and the name must exist because the
    // result is used at once. setText() emits textChanged but not textEdited.
    static void type(ui::ViewController *screen, const char *field, const QString &value)
    {
        screen->view()->findChild<QLineEdit *>(field)->setText(value);
    }
    static void press(ui::ViewController *screen, const char *button)
    {
        tap(screen->view()->findChild<ui::ImageButton *>(button));
    }

    // An online login through the relay and the web service, then the settings tab.
    ui::NavigationController *logInAndOpenSettings(const QString &password = kPassword)
    {
        type(login, "user_name", kUser);
        type(login, "pass_word", password);
        press(login, "login_btn");
        // The login starts after a delay on the test's clock, so the clock is moved on by exactly
        // that delay and nothing has to sleep.
        env.clock.advance(LoginViewController::kStartLoginDelayMs);
        // Both conditions are needed: the room list holds the one room expected for this account,
        // and the login screen is gone. A timeout gives null, which the callers check.
        if (!waitUntil([&] { return SharedState::shared().roomList.size() == 1 && window->presentedControllers().isEmpty(); }))
            return nullptr;
        // Tabs count from 0, so 4 is the last of the five, and tabStack() takes the same index.
        shell->tabBarButtonClicked(shell->tabButton(4));
        return tabStack(4);
    }


    // These initialisers run after the AppFixture base is built and before the constructor's body,
    // which already uses both references. Declaration order adds controller 1 first.
    FakeController &one = addController(kMac1);
    FakeController &two = addController(kMac2);
    bool started = false;
    ui::NavigationController *loginStack = nullptr;
    LoginViewController *login = nullptr;
};

} // namespace

// Qt Test runs each private slot as one test. Each builds its own Road, so it starts from the
// relay account set up there and not from what another test registered or bound.
class TestAccountRoad : public QObject
{
    Q_OBJECT

private slots:
    // Registers a new account with both controllers, then tries the same name again to see the
    // refusal.
    void registrationForTwoControllers()
    {
        Road r;
        QVERIFY(r.started && r.login);
        QVERIFY(r.startLinks());
        r.login->goRegister();
        auto *step1 = r.top<RegisterViewController>(r.loginStack);
        QVERIFY(step1);
        step1->clickProtocol(RegisterViewController::kAcceptTag);
        auto *list = step1->view()->findChild<ui::TableView *>("list_table");
        // The second row is tapped before the first, yet the frame expected below and the relay's
        // stored list both have controller 1 first.
        tap(list->cellForRow({0, 1}));
        tap(list->cellForRow({0, 0}));
        Road::press(step1, "next_btn");
        auto *step2 = r.top<RegisterNextViewController>(r.loginStack);
        QVERIFY(step2);
        // The spaces around the name must be gone by the time it is sent: the expected frame
        // carries "cd".
        Road::type(step2, "userName_field", QStringLiteral(" cd "));
        Road::type(step2, "password_field", QStringLiteral("secret2"));
        Road::type(step2, "repeatPwd_field", QStringLiteral("secret2"));
        Road::press(step2, "confirm_btn");

        QVERIFY(waitUntil([&] { return r.loginStack->topViewController() == r.login; }));
        // The length 3 must be given: read as a C string, "\0\0\x02" ends at its first zero and
        // would add no bytes. Two addresses of 7 bytes each close the frame.
        const QByteArray expected = toRelay(0x02, relayText(QStringLiteral("cd")) + relayText(AccountSecrets::MD5(QStringLiteral("secret2")))
                                                           + QByteArray("\0\0\x02", 3) + address(kMac1) + address(kMac2));
        // Comparing the whole list also proves that the registration was sent just once.
        QCOMPARE(r.relay.frames(0x02), QList<QByteArray>{expected});
        QCOMPARE(r.relay.account(QStringLiteral("cd"))->controllers, (QStringList{kMac1, kMac2}));
        // Registering goes through the relay alone, without a request to the web service.
        QVERIFY(r.web.requests().isEmpty());

        // Once more: the relay refuses, and step 2 stays as typed.
        r.login->goRegister();
        // Both screen pointers are fetched anew, since those of the first pass belong to screens
        // that left the stack when the login screen came back to the top.
        step1 = r.top<RegisterViewController>(r.loginStack);
        step1->clickProtocol(RegisterViewController::kAcceptTag);
        tap(step1->view()->findChild<ui::TableView *>("list_table")->cellForRow({0, 0}));
        step1->goRegister();
        step2 = r.top<RegisterNextViewController>(r.loginStack);
        Road::type(step2, "userName_field", QStringLiteral("cd"));
        Road::type(step2, "password_field", QStringLiteral("secret2"));
        Road::type(step2, "repeatPwd_field", QStringLiteral("secret2"));
        Road::press(step2, "confirm_btn");
        // The first pass has already registered "cd", so the relay refuses it now. The comparison
        // asks for exactly this one error text.
        QVERIFY(waitUntil([&] { return r.env.status.errorTexts() == QStringList{QStringLiteral("注册失败, 帐号已经存在.")}; }));
        QCOMPARE(r.loginStack->topViewController(), step2);
    }

    // 0x0C names the account of the controller chosen, 0x09 sets its new
    // password: the relay takes it, and so does the offline login, which
    // refuses the old one.
    void recovery()
    {
        Road r;
        QVERIFY(r.started && r.login);
        QVERIFY(r.startLinks());
        // This test never logs in online, so the flag and the record that the offline login needs
        // are written by hand. The record starts with the old password, which makes the later
        // change visible.
        Settings::saveBool(true, SettingsKeys::everLogin);
        UserDatabase::createUserInfoTable();
        UserDatabase::replaceUserInfo({kUser, kPassword, QStringLiteral("S-0"), kMac1});

        Road::press(r.login, "forget_btn");
        auto *recovery = r.top<ForgetPwdController>(r.loginStack);
        QVERIFY(recovery);
        Road::press(recovery, "arrows_btn");
        tap(recovery->view()->findChild<ui::TableView *>("name_table")->cellForRow({0, 0}));
        // The user name comes from the relay's answer, so the test waits for it to appear before
        // it fills in the passwords.
        QVERIFY(waitUntil([&] { return recovery->view()->findChild<QLineEdit *>("userName_field")->text() == kUser; }));
        QCOMPARE(r.relay.frames(0x0C), QList<QByteArray>{toRelay(0x0C, address(kMac1))});
        // The trailing space must be dropped before hashing: the digest expected below is that of
        // "new-pw1".
        Road::type(recovery, "password_field", QStringLiteral("new-pw1 "));
        Road::type(recovery, "repeatPwd_field", QStringLiteral("new-pw1 "));
        QVERIFY(!saveScreenshot(r.window.get(), QStringLiteral("recovery")).isEmpty());
        Road::press(recovery, "confirm_btn");
        QVERIFY(waitUntil([&] { return r.window->statusOverlay()->text() == QStringLiteral("修改密码成功!"); }));
        const QString digest = AccountSecrets::MD5(QStringLiteral("new-pw1"));
        QCOMPARE(r.relay.frames(0x09), QList<QByteArray>{toRelay(0x09, relayText(kUser) + relayText(digest))});
        QCOMPARE(r.relay.account(kUser)->digest, digest);
        // The page returns to the login screen only after this delay, and the offline part below
        // types into that screen.
        r.env.clock.advance(ForgetPwdController::kBackDelayMs);
        QCOMPARE(r.loginStack->topViewController(), r.login);

        // Offline now: the stored record takes the new password only.
        r.relay.refuse();
        // New connections are refused before the open ones are dropped; the other order would
        // leave a gap in which a reconnect could succeed.
        r.relay.dropConnections();
        // The engine notices the loss only once events are processed. A login tried before that
        // could still take the online path.
        QVERIFY(waitUntil([&] { return !r.engine.isServerConnected(); }));
        Road::type(r.login, "user_name", kUser);
        Road::type(r.login, "pass_word", kPassword);
        r.login->goLogin();
        r.env.clock.advance(LoginViewController::kStartLoginDelayMs);
        // There is no wait here: the offline login checks the stored record and shows its result
        // within the clock step.
        QCOMPARE(r.window->statusOverlay()->text(), QStringLiteral("登录失败，账号密码错误!"));
        Road::type(r.login, "pass_word", QStringLiteral("new-pw1"));
        r.login->goLogin();
        r.env.clock.advance(LoginViewController::kStartLoginDelayMs);
        QVERIFY(r.window->presentedControllers().isEmpty());
    }

    // The settings pages after an online login: the new password is the
    // relay's, the session's and the stored record's; the rename goes with
    // the new password's digest, and a password changed after it reaches the
    // record saved under the login's name.
    void passwordAndUserNameChange()
    {
        Road r;
        QVERIFY(r.started && r.login);
        QVERIFY(r.startLinks());
        ui::NavigationController *settings = r.logInAndOpenSettings();
        QVERIFY(settings);
        auto *root = r.top<SettingViewController>(settings);
        // The record has to exist before the password changes, because the test checks below that
        // the change reaches it.
        QVERIFY(waitUntil([&] { return !UserDatabase::selectUserInfoForName(kUser).isEmpty(); })); // saved by the room tab

        root->clickBtn(SettingViewController::PasswordRow);
        auto *page = r.top<AmendViewController>(settings);
        Road::type(page, "pwd_field", QStringLiteral("new-pw1"));
        Road::type(page, "again_field", QStringLiteral("new-pw1"));
        Road::press(page, "affirm_btn");
        QVERIFY(waitUntil([&] { return r.window->statusOverlay()->text() == QStringLiteral("修改密码成功!"); }));
        const QString digest = AccountSecrets::MD5(QStringLiteral("new-pw1"));
        QCOMPARE(r.relay.frames(0x09), QList<QByteArray>{toRelay(0x09, relayText(kUser) + relayText(digest))});
        QCOMPARE(r.relay.account(kUser)->digest, digest);
        // The new password is kept as typed in the settings and in the record, while the relay
        // holds only its digest.
        QCOMPARE(Settings::getObjectForKey(SettingsKeys::UserPassword).toString(), QStringLiteral("new-pw1"));
        QCOMPARE(UserDatabase::selectUserInfoForName(kUser).UserPassword, QStringLiteral("new-pw1"));
        r.env.clock.advance(AmendViewController::kBackDelayMs);
        QCOMPARE(settings->topViewController(), root);

        root->clickBtn(SettingViewController::UserNameRow);
        // Fetched again because the password page has left the stack and this is a new one.
        page = r.top<AmendViewController>(settings);
        Road::type(page, "usm_field", QStringLiteral("新名字"));
        Road::press(page, "affirm_btn");
        QVERIFY(waitUntil([&] { return r.window->statusOverlay()->text() == QStringLiteral("修改用户名成功!"); }));
        // The frame holds the old name, the digest and the new name, in that order. A session
        // still holding the first password's digest would fail here.
        QCOMPARE(r.relay.frames(0x0F),
                 QList<QByteArray>{toRelay(0x0F, relayText(kUser) + relayText(digest) + relayText(QStringLiteral("新名字")))});
        QVERIFY(r.relay.account(QStringLiteral("新名字")));
        QCOMPARE(Settings::getObjectForKey(SettingsKeys::UserEmail).toString(), QStringLiteral("新名字"));
        r.env.clock.advance(AmendViewController::kBackDelayMs);
        QCOMPARE(settings->topViewController(), root);
        QVERIFY(!saveScreenshot(r.window.get(), QStringLiteral("settings_renamed")).isEmpty());

        // Renamed, then a new password: the account record stays under the
        // name it was saved with, and takes the new password.
        root->clickBtn(SettingViewController::PasswordRow);
        page = r.top<AmendViewController>(settings);
        Road::type(page, "pwd_field", QStringLiteral("new-pw2"));
        Road::type(page, "again_field", QStringLiteral("new-pw2"));
        Road::press(page, "affirm_btn");
        // The relay's list still holds the first password change, so a size of 2 means that the
        // second has arrived.
        QVERIFY(waitUntil([&] { return r.relay.frames(0x09).size() == 2; }));
        // Waited for separately, since a frame reaching the relay does not mean that the record is
        // already written.
        QVERIFY(waitUntil([&] { return UserDatabase::selectUserInfoForName(kUser).UserPassword == QStringLiteral("new-pw2"); }));
        QCOMPARE(r.relay.account(QStringLiteral("新名字"))->digest, AccountSecrets::MD5(QStringLiteral("new-pw2")));
        // Neither the rename nor the second password may create another record under the new name.
        QVERIFY(UserDatabase::selectUserInfoForName(QStringLiteral("新名字")).isEmpty());
    }

    // Controller 2 was found on the local network but is not the account's:
    // bind it, unbind controller 1, and bind once more with the relay's
    // answer held past the guard.
    void bindAndUnbind()
    {
        Road r;
        QVERIFY(r.started && r.login);
        QVERIFY(r.startLinks());
        ui::NavigationController *settings = r.logInAndOpenSettings();
        QVERIFY(settings);
        // Counted before the page opens, so that a connection made by opening it would show in the
        // comparison.
        const int connections = r.relay.acceptedConnections();
        r.top<SettingViewController>(settings)->clickBtn(SettingViewController::BindingRow);
        auto *page = r.top<AmendControlView>(settings);
        QVERIFY(page);
        QCOMPARE(r.relay.acceptedConnections(), connections); // the session's connection is kept
        // Section 0 lists the controllers bound to the account, section 1 those found but not
        // bound. Binding or unbinding moves an entry from one to the other.
        QCOMPARE(page->section(0).size(), 1);
        QCOMPARE(page->section(0).first()->MAC, kMac1);
        QCOMPARE(page->section(1).size(), 1);
        QCOMPARE(page->section(1).first()->MAC, kMac2);
        // Bind (0x0B) and unbind (0x0D) frames both start with the name and the digest, followed
        // by the address of one controller.
        const QByteArray credentials = relayText(kUser) + relayText(AccountSecrets::MD5(kPassword));

        // The arguments are section and row: (1, 0) binds the first unbound controller, here
        // controller 2, and (0, 0) below unbinds the first bound one, controller 1.
        page->btnTouchUpInside(1, 0);
        QVERIFY(waitUntil([&] { return r.window->statusOverlay()->text() == QStringLiteral("绑定成功!"); }));
        QCOMPARE(r.relay.frames(0x0B), QList<QByteArray>{toRelay(0x0B, credentials + address(kMac2))});
        QCOMPARE(r.relay.account(kUser)->controllers, (QStringList{kMac1, kMac2}));
        QCOMPARE(page->section(0).size(), 2);

        page->btnTouchUpInside(0, 0);
        QVERIFY(waitUntil([&] { return r.window->statusOverlay()->text() == QStringLiteral("解除绑定成功!"); }));
        QCOMPARE(r.relay.frames(0x0D), QList<QByteArray>{toRelay(0x0D, credentials + address(kMac1))});
        QCOMPARE(r.relay.account(kUser)->controllers, QStringList{kMac2});
        // The two have changed places: controller 2 is now the bound one and controller 1 the free
        // one, which the last part binds again.
        QCOMPARE(page->section(0).first()->MAC, kMac2);
        QCOMPARE(page->section(1).first()->MAC, kMac1);

        // The relay answers only after the guard has fired.
        QTcpSocket *held = nullptr;
        // This handler keeps the socket and sends nothing, so the request stays open until the
        // test answers it. It captures a local by reference and must not run after the slot
        // returns.
        r.relay.on(0x0B, [&](QTcpSocket &from, const QByteArray &) { held = &from; });
        page->btnTouchUpInside(1, 0);
        QVERIFY(waitUntil([&] { return held != nullptr; }));
        // Moved on only once the request has arrived, so the guard runs out while the answer is
        // still pending.
        r.env.clock.advance(AmendControlView::kGuardMs);
        QCOMPARE(r.window->statusOverlay()->text(), QStringLiteral("发送超时."));
        // The timeout changes only the message; controller 1 is still listed as unbound.
        QCOMPARE(page->section(1).first()->MAC, kMac1);
        // A late acceptance still counts: controller 1 moves to the bound section, and the success
        // text replaces the timeout text.
        FramePeer::sendTo(*held, PeerFrames::accepted(0x0B, QStringLiteral("00000000000000")));
        QVERIFY(waitUntil([&] { return page->section(1).isEmpty(); }));
        QCOMPARE(page->section(0).size(), 2);
        QCOMPARE(r.window->statusOverlay()->text(), QStringLiteral("绑定成功!"));
        QVERIFY(!saveScreenshot(r.window.get(), QStringLiteral("binding_after")).isEmpty());
    }
};

// Supplies main() with an application object, which the widgets need. The .moc include below is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestAccountRoad)
#include "tst_accountroad.moc"
