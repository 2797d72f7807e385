// Registration and password recovery on the login screen's stack, against
// the recording engine: the terms, the choice of controllers, both form
// checks in their orders, the relay's answers as the engine posts them, the
// user name that only the relay's answer for the controller shown fills,
// and the keyboard lift.
#include "account/ForgetPwdController.h"
#include "account/LoginViewController.h"
#include "account/RegisterNextViewController.h"
#include "account/RegisterViewController.h"
#include "model/SharedState.h"
#include "peers/PeerFrames.h"
#include "platform/CredentialStore.h"
#include "services/AccountSecrets.h"
#include "services/SessionCredentials.h"
#include "services/SettingsKeys.h"
#include "services/UserDatabase.h"
#include "support/ScreenFixture.h"
#include "ui/AppWindow.h"
#include "ui/ImageButton.h"
#include "ui/NavigationController.h"
#include "ui/StatusOverlay.h"
#include "ui/Storyboard.h"
#include "ui/TableView.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {

// Stands in the frames built below where tst_setup.cpp puts a controller's MAC. The answers to
// 0x02, 0x09 and 0x0C all carry this same id, so none of them says which controller it is about.
const QString kRelay = QStringLiteral("00000000000000");
// The default order of hostList, so row and index 0 mean A, 1 means B and 2 means C. Tests that
// pass their own list to LoginStack shift or repeat these.
const QString kMacA = QStringLiteral("B53715C01E0001");
const QString kMacB = QStringLiteral("B53715C01E0002");
const QString kMacC = QStringLiteral("B53715C01E0003");

// A host with nothing but its MAC set; no socket is opened. The tests that use it look at lists
// and at calls recorded by the engine, so no connection is needed.
KivoWiFiHostPtr controller(const QString &mac)
{
    auto host = std::make_shared<KivoWiFiHost>();
    host->MAC = mac;
    return host;
}

// The relay's answer naming the user bound to a controller (empty: none).
QByteArray boundUserAnswer(const QString &name)
{
    return PeerFrames::build(0x0C, kRelay, PeerFrames::relayText(name));
}

// The body is a single byte, so the result has to fit in one: resultAnswer(0x02, 6) carries just
// 06.
QByteArray resultAnswer(std::uint8_t code, int result) { return PeerFrames::build(code, kRelay, QByteArray(1, char(result))); }

// The login screen at the root of its stack on a window, controllers found
// by discovery in hostList.
struct LoginStack : ScreenFixture
{
    // The order matters: the storyboard must know the screens before a button opens one, and
    // hostList must be full before step 1 loads, because step 1 lists the hosts as they stand at
    // that moment. A MAC may appear twice in found.
    explicit LoginStack(const QStringList &found = {kMacA, kMacB, kMacC}, int screenHeight = 568)
        : ScreenFixture(screenHeight)
    {
        // The storyboard is shared by the whole process while each fixture has its own engine, so
        // the screens are registered again for each fixture.
        LoginViewController::registerScreens(ui::Storyboard::main(), engine);
        for (const QString &mac : found)
            SharedState::shared().hostList << controller(mac);
        window.show();
        login = new LoginViewController(engine);
        nav = new ui::NavigationController(login);
        window.setRootViewController(nav);
    }

    template <class Screen>
    Screen *top() const
    {
        // Gives null when the top screen is of another class. One QVERIFY on the result therefore
        // checks both that the navigation took place and that it led to the right screen.
        return qobject_cast<Screen *>(nav->topViewController());
    }
    RegisterViewController *openRegistration()
    {
        // Calls the login screen's method without the button. The returned screen still has the
        // terms over it; a caller that wants to go on has to accept them first.
        login->goRegister();
        return top<RegisterViewController>();
    }
    ForgetPwdController *openRecovery()
    {
        // Goes through the button itself, so the tests that open the recovery also cover its
        // connection to the screen.
        tap(login->view()->findChild<ui::ImageButton *>("forget_btn"));
        return top<ForgetPwdController>();
    }
    // Step 2 with the given controllers chosen in step 1.
    RegisterNextViewController *openStep2(const QList<int> &rows = {0})
    {
        // The terms are accepted before the rows are tapped. Taps toggle, so a row listed twice
        // ends up not chosen, and with no row chosen step 1 stays on top and the result is null.
        RegisterViewController *step1 = openRegistration();
        step1->clickProtocol(RegisterViewController::kAcceptTag);
        auto *table = step1->view()->findChild<ui::TableView *>("list_table");
        for (int row : rows)
            tap(table->cellForRow({0, row}));
        step1->goRegister();
        return top<RegisterNextViewController>();
    }

    // Recovery for the account "ab" (stored with "old-pw1"), named by the
    // relay for the first controller.
    ForgetPwdController *openRecoveryOfAb()
    {
        UserDatabase::createUserInfoTable();
        UserDatabase::replaceUserInfo({QStringLiteral("ab"), QStringLiteral("old-pw1"), QStringLiteral("S-1"), kMacB});
        ForgetPwdController *recovery = openRecovery();
        recovery->chooseController(0);
        deliver(boundUserAnswer(QStringLiteral("ab")));
        return recovery;
    }
    static void confirmNewPassword(ForgetPwdController *recovery, const QString &password)
    {
        field(recovery, "password_field")->setText(password);
        field(recovery, "repeatPwd_field")->setText(password);
        recovery->clickConfirm();
    }

    static QLineEdit *field(ui::ViewController *screen, const char *name)
    {
        // Null when the screen has no line edit of that object name; the callers use the result
        // unchecked, so a renamed field crashes the test instead of failing it politely.
        return screen->view()->findChild<QLineEdit *>(name);
    }
    // What the screens themselves put on the window. Texts that the engine shows go to the
    // recorder and are read from env.status.errorTexts(), so a test has to pick the right one of
    // the two.
    QString shownText() const { return window.statusOverlay()->text(); }

    // Destroyed before the base class, which holds the recording engine, so the engine outlives
    // the window whose screens refer to it.
    ui::AppWindow window;
    LoginViewController *login = nullptr;
    ui::NavigationController *nav = nullptr;
};

} // namespace

class TestRegistration : public QObject
{
    Q_OBJECT

private slots:
    // The terms come first; refusing them leaves the registration, accepting
    // removes them for good.
    void terms()
    {
        LoginStack s;
        RegisterViewController *step1 = s.openRegistration();
        QVERIFY(step1);
        QVERIFY(step1->isProtocolShown());
        // Looked up from the navigation controller's view and not from step 1's, because the terms
        // also cover the bar, which lies outside the screen's own view.
        auto *terms = s.nav->view()->findChild<QWidget *>("protocol_view");
        QVERIFY(terms);
        QCOMPARE(terms->geometry(), QRect(QPoint(0, 0), s.window.size())); // over the bar too
        QVERIFY(!saveScreenshot(&s.window, QStringLiteral("register_terms")).isEmpty());
        tap(terms->findChild<ui::ImageButton *>("refuse_btn"));
        QCOMPARE(s.nav->topViewController(), s.login);
        QVERIFY(!s.nav->view()->findChild<QWidget *>("protocol_view"));

        // Refusing took the first registration screen off the stack, so the old pointer is
        // replaced before it is used again. The new screen asks for the terms afresh.
        step1 = s.openRegistration();
        tap(s.nav->view()->findChild<ui::ImageButton *>("accept_btn"));
        QVERIFY(!step1->isProtocolShown());
        step1->clickProtocol(RegisterViewController::kAcceptTag); // twice changes nothing
        QCOMPARE(s.nav->topViewController(), step1);
        // Step 2 and back: the terms stay gone.
        tap(step1->view()->findChild<ui::TableView *>("list_table")->cellForRow({0, 0}));
        // Row 0 was tapped first because with nothing chosen this call would show the alert and
        // step 2 would never come up.
        step1->goRegister();
        s.top<RegisterNextViewController>()->back();
        QCOMPARE(s.nav->topViewController(), step1);
        QVERIFY(!step1->isProtocolShown());
        QVERIFY(!saveScreenshot(&s.window, QStringLiteral("register_controllers")).isEmpty());
    }

    // One row per MAC of hostList as it stood at loading; the chosen MACs go
    // on in list order, whatever the order of the taps.
    void controllerChoice_data()
    {
        QTest::addColumn<QStringList>("found");
        QTest::addColumn<QList<int>>("taps");
        QTest::addColumn<QStringList>("handedOn"); // empty: the alert, no step 2
        // Row 2 (C) is tapped before row 0 (A), yet A, C is handed on.
        QTest::newRow("rows 3 and 1") << QStringList{kMacA, kMacB, kMacC} << QList<int>{2, 0}
                                      << QStringList{kMacA, kMacC};
        // The second tap on row 1 takes the choice back, so this ends like the row where nothing
        // was tapped.
        QTest::newRow("chosen and un-chosen") << QStringList{kMacA, kMacB} << QList<int>{1, 1} << QStringList{};
        QTest::newRow("nothing chosen") << QStringList{kMacA} << QList<int>{} << QStringList{};
        QTest::newRow("no controller found") << QStringList{} << QList<int>{} << QStringList{};
        // A, B, A gives two rows: the repeated A is dropped and B keeps row 1.
        QTest::newRow("one controller found twice") << QStringList{kMacA, kMacB, kMacA} << QList<int>{0, 1}
                                                    << QStringList{kMacA, kMacB};
    }
    void controllerChoice()
    {
        QFETCH(QStringList, found);
        QFETCH(QList<int>, taps);
        QFETCH(QStringList, handedOn);
        LoginStack s(found);
        RegisterViewController *step1 = s.openRegistration();
        step1->clickProtocol(RegisterViewController::kAcceptTag);
        // Catches a table that reads hostList live: the expected row count below comes from found
        // alone, so this late host would make it one too many.
        SharedState::shared().hostList << controller(QStringLiteral("B53715C01E0009")); // found after loading
        auto *table = step1->view()->findChild<ui::TableView *>("list_table");
        // The set drops repeated MACs, so A, B, A gives 2, the count the screen must reach as
        // well.
        const int rows = int(QSet<QString>(found.begin(), found.end()).size());
        QCOMPARE(table->numberOfRows(0), rows);
        // Titles count from 1 while rows count from 0: row 0 with MAC A reads
        // 中央控制器1(B53715C01E0001). The check also ties listedHosts() to the order of the rows.
        for (int row = 0; row < rows; ++row)
            QCOMPARE(table->cellForRow({0, row})->findChild<QLabel *>()->text(),
                     QStringLiteral("中央控制器%1(%2)").arg(row + 1).arg(step1->listedHosts().at(row)->MAC));
        for (int row : taps)
            tap(table->cellForRow({0, row}));
        tap(step1->view()->findChild<ui::ImageButton *>("next_btn"));
        // This branch ends the test, since without a choice there is no step 2 to ask for its
        // MACs.
        if (handedOn.isEmpty()) {
            QCOMPARE(s.env.alerts.shown.size(), size_t(1));
            QCOMPARE(s.env.alerts.shown.back().title, QStringLiteral("温馨提示"));
            QCOMPARE(s.env.alerts.shown.back().message, QStringLiteral("请选择一个中央控制器"));
            QCOMPARE(s.nav->topViewController(), step1);
            return;
        }
        QVERIFY(s.env.alerts.shown.empty());
        auto *step2 = s.top<RegisterNextViewController>();
        QVERIFY(step2);
        QCOMPARE(step2->macArr(), handedOn);
    }

    void registrationForm_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("repeat");
        QTest::addColumn<bool>("relayUp");
        QTest::addColumn<QString>("error"); // empty: 0x02 goes out
        QTest::newRow("empty name") << "" << "" << "" << false << "请输入用户名";
        QTest::newRow("name of 1") << "a" << "123456" << "123456" << true << "用户名请输入2~10个字符";
        QTest::newRow("name of 11") << "abcdefghijk" << "123456" << "123456" << true << "用户名请输入2~10个字符";
        QTest::newRow("empty password") << "ab" << "" << "" << true << "请输入密码";
        QTest::newRow("password of 5") << "ab" << "12345" << "12345" << true << "密码请输入6~10个字符";
        QTest::newRow("password of 11") << "ab" << "12345678901" << "" << true << "密码请输入6~10个字符";
        QTest::newRow("no repetition") << "ab" << "123456" << "" << true << "请再次输入密码";
        QTest::newRow("repetition with a trailing space") << "ab" << "123456" << "123456 " << true << "输入密码不一致";
        QTest::newRow("relay down, checked last") << "ab" << "123456" << "123456" << false << "网络错误，请检查网络.";
        // Spaces alone are no name and no password; lengths are of the trimmed texts that are sent.
        QTest::newRow("name of spaces") << "   " << "123456" << "123456" << true << "请输入用户名";
        QTest::newRow("name of 1 between spaces") << " a " << "123456" << "123456" << true << "用户名请输入2~10个字符";
        QTest::newRow("password of six spaces") << "ab" << "      " << "      " << true << "请输入密码";
        QTest::newRow("password of 5 between spaces") << "ab" << " 12345 " << " 12345 " << true << "密码请输入6~10个字符";
        QTest::newRow("passes, trimmed on the wire") << " ab " << " 123456 " << " 123456 " << true << "";
    }
    void registrationForm()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QString, repeat);
        QFETCH(bool, relayUp);
        QFETCH(QString, error);
        LoginStack s;
        s.engine.serverConnected = relayUp;
        RegisterNextViewController *step2 = s.openStep2({0, 2});
        LoginStack::field(step2, "userName_field")->setText(name);
        LoginStack::field(step2, "password_field")->setText(password);
        LoginStack::field(step2, "repeatPwd_field")->setText(repeat);
        tap(step2->view()->findChild<ui::ImageButton *>("confirm_btn"));
        if (!error.isEmpty()) {
            QCOMPARE(s.window.statusOverlay()->kind(), ui::StatusOverlay::Kind::Error);
            QCOMPARE(s.shownText(), error);
            QVERIFY(s.engine.calls.isEmpty());
            return;
        }
        QCOMPARE(s.engine.calls, QStringList{QStringLiteral("send02CommandFrame ab %1 %2,%3")
                                                 .arg(AccountSecrets::MD5(QStringLiteral("123456"))).arg(kMacA).arg(kMacC)});
        QVERIFY(!s.window.statusOverlay()->isShown()); // no busy overlay: the engine shows the outcome
        QVERIFY(!saveScreenshot(&s.window, QStringLiteral("register_form")).isEmpty());
    }

    // Accepted: back at the login screen. Refused: the engine's text, and the
    // form stays as typed (6 created the account but is shown as a refusal).
    // An acceptance that nothing asked for moves nothing.
    void registrationAnswer_data()
    {
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0 << "";
        QTest::newRow("1") << 1 << "注册失败, 帐号已经存在.";
        QTest::newRow("4") << 4 << "注册失败, 服务器没有这些wifi主机记录.";
        QTest::newRow("5") << 5 << "注册失败, 所有这些wifi主机已被绑定.";
        QTest::newRow("6") << 6 << "注册成功, 某些wifi主机被注册.";
    }
    void registrationAnswer()
    {
        QFETCH(int, result);
        QFETCH(QString, text);
        LoginStack s;
        s.engine.serverConnected = true;
        RegisterNextViewController *step2 = s.openStep2();
        s.deliver(resultAnswer(0x02, 0));
        QCOMPARE(s.nav->topViewController(), step2);
        LoginStack::field(step2, "userName_field")->setText(QStringLiteral("ab"));
        LoginStack::field(step2, "password_field")->setText(QStringLiteral("123456"));
        LoginStack::field(step2, "repeatPwd_field")->setText(QStringLiteral("123456"));
        tap(step2->view()->findChild<ui::ImageButton *>("confirm_btn"));
        QCOMPARE(s.engine.callsOf("send02CommandFrame").size(), 1);
        s.deliver(resultAnswer(0x02, result));
        if (result == 0) {
            QCOMPARE(s.nav->topViewController(), s.login);
            return;
        }
        QCOMPARE(s.env.status.errorTexts(), QStringList{text});
        QCOMPARE(s.nav->topViewController(), step2);
        QCOMPARE(LoginStack::field(step2, "userName_field")->text(), QStringLiteral("ab"));
    }

    void recoveryForm_data()
    {
        QTest::addColumn<bool>("relayUp");
        QTest::addColumn<QString>("user"); // the relay's answer for the chosen controller; null: none chosen
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("repeat");
        QTest::addColumn<QString>("error"); // empty: 0x09 goes out
        QTest::newRow("relay down, before any field") << false << QString() << "" << "" << "无网络连接，请检查网络.";
        QTest::newRow("no controller chosen") << true << QString() << "123456" << "123456" << "请选择Mac地址";
        QTest::newRow("controller without account") << true << "" << "123456" << "123456" << "请获取用户名";
        QTest::newRow("empty password") << true << "ab" << "" << "" << "请输入新密码";
        QTest::newRow("spaces only") << true << "ab" << "      " << "      " << "请输入新密码";
        QTest::newRow("password of 5") << true << "ab" << "12345" << "12345" << "密码请输入6～10个字符";
        QTest::newRow("password of 11") << true << "ab" << "12345678901" << "" << "密码请输入6～10个字符";
        QTest::newRow("no repetition") << true << "ab" << "123456" << "" << "请再次输入新密码";
        QTest::newRow("repetition differs") << true << "ab" << "123456" << "123457" << "输入新密码不一致";
        QTest::newRow("user name of one character") << true << "a" << "123456 " << "123456 " << "";
    }
    void recoveryForm()
    {
        QFETCH(bool, relayUp);
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, repeat);
        QFETCH(QString, error);
        LoginStack s;
        s.engine.serverConnected = relayUp;
        ForgetPwdController *recovery = s.openRecovery();
        QVERIFY(recovery);
        if (!user.isNull()) {
            recovery->chooseController(1);
            s.deliver(boundUserAnswer(user));
        }
        LoginStack::field(recovery, "password_field")->setText(password);
        LoginStack::field(recovery, "repeatPwd_field")->setText(repeat);
        s.engine.calls.clear();
        tap(recovery->view()->findChild<ui::ImageButton *>("confirm_btn"));
        if (!error.isEmpty()) {
            QCOMPARE(s.shownText(), error);
            QVERIFY(s.engine.calls.isEmpty());
            return;
        }
        QCOMPARE(s.engine.calls,
                 QStringList{QStringLiteral("send09CommandFrame a ") + AccountSecrets::MD5(QStringLiteral("123456"))});
    }

    // The user name is the relay's answer for the controller shown, or none.
    void recoveryUserName()
    {
        LoginStack s({kMacA, kMacB, kMacA});
        s.engine.serverConnected = true;
        ForgetPwdController *recovery = s.openRecovery();
        QLineEdit *name = LoginStack::field(recovery, "userName_field");
        QVERIFY(name->isReadOnly());
        QCOMPARE(recovery->macArr().size(), 2);

        tap(recovery->view()->findChild<ui::ImageButton *>("arrows_btn"));
        QVERIFY(recovery->isListOpen());
        QVERIFY(!saveScreenshot(&s.window, QStringLiteral("recovery_list")).isEmpty());
        tap(recovery->view()->findChild<ui::TableView *>("name_table")->cellForRow({0, 0}));
        QVERIFY(!recovery->isListOpen());
        QCOMPARE(LoginStack::field(recovery, "macAdr_field")->text(), kMacA);
        QCOMPARE(s.engine.calls, QStringList{QStringLiteral("send0CCommandFrame ") + kMacA});
        s.deliver(boundUserAnswer(QStringLiteral("a\u2006b\u2006")));
        QCOMPARE(name->text(), QStringLiteral("ab"));

        // Another controller: the name goes at once; the answer still owed to
        // the first is not taken for the second.
        recovery->chooseController(0);
        recovery->chooseController(1);
        QVERIFY(name->text().isEmpty());
        s.deliver(boundUserAnswer(QStringLiteral("ab")));
        QVERIFY(name->text().isEmpty());
        s.deliver(boundUserAnswer(QStringLiteral("cd")));
        QCOMPARE(name->text(), QStringLiteral("cd"));
        s.deliver(boundUserAnswer(QStringLiteral("ef"))); // asked by no one
        QCOMPARE(name->text(), QStringLiteral("cd"));

        // A controller without an account: the engine says so, the name stays empty.
        recovery->chooseController(0);
        s.deliver(PeerFrames::accepted(0x0C, kRelay));
        QVERIFY(name->text().isEmpty());
        QCOMPARE(s.env.status.errorTexts(), QStringList{QStringLiteral("没有绑定账号!")});
    }

    // Accepted: the text, back 1.0 s later, and the account's stored record
    // (and a session of that account) takes the new password; a second
    // confirm within that second sends again.
    void recoveryReset()
    {
        LoginStack s;
        s.engine.serverConnected = true;
        SessionCredentials::logIn(QStringLiteral("ab"), QStringLiteral("old-pw1"));
        UserDatabase::createUserInfoTable();
        UserDatabase::replaceUserInfo({QStringLiteral("ab"), QStringLiteral("old-pw1"), QStringLiteral("S-1"), kMacB});
        ForgetPwdController *recovery = s.openRecovery();
        s.deliver(resultAnswer(0x09, 0)); // nothing asked yet
        QCOMPARE(s.shownText(), QString());
        recovery->chooseController(1);
        s.deliver(boundUserAnswer(QStringLiteral("ab")));
        LoginStack::field(recovery, "password_field")->setText(QStringLiteral("new-pw1 "));
        LoginStack::field(recovery, "repeatPwd_field")->setText(QStringLiteral("new-pw1 "));
        recovery->clickConfirm();
        QCOMPARE(s.engine.callsOf("send09CommandFrame"),
                 QStringList{QStringLiteral("send09CommandFrame ab ") + AccountSecrets::MD5(QStringLiteral("new-pw1"))});

        s.deliver(resultAnswer(0x09, 0));
        QCOMPARE(s.window.statusOverlay()->kind(), ui::StatusOverlay::Kind::Success);
        QCOMPARE(s.shownText(), QStringLiteral("修改密码成功!"));
        QCOMPARE(UserDatabase::selectUserInfoForName(QStringLiteral("ab")).UserPassword, QStringLiteral("new-pw1"));
        QCOMPARE(SessionCredentials::passwordDigest(), AccountSecrets::MD5(QStringLiteral("new-pw1")));
        recovery->clickConfirm();
        QCOMPARE(s.engine.callsOf("send09CommandFrame").size(), 2);
        s.env.clock.advance(ForgetPwdController::kBackDelayMs - 1);
        QCOMPARE(s.nav->topViewController(), recovery);
        s.env.clock.advance(1);
        QCOMPARE(s.nav->topViewController(), s.login);
    }

    // A controller chosen while the relay is down is never answered; the user
    // name shown is always the answer for the controller shown, and "确定"
    // resets the password of that controller's account.
    void recoveryAfterARelayDown()
    {
        LoginStack s;
        UserDatabase::createUserInfoTable();
        for (const QString &user : {QStringLiteral("user-a"), QStringLiteral("user-b")})
            UserDatabase::replaceUserInfo({user, QStringLiteral("old-pw1"), QStringLiteral("S-1"), {}});
        ForgetPwdController *recovery = s.openRecovery();
        QLineEdit *name = LoginStack::field(recovery, "userName_field");
        s.engine.offline = false; // nothing reaches the relay
        recovery->chooseController(0);
        s.engine.offline = true;
        s.engine.serverConnected = true;
        recovery->chooseController(1);
        recovery->chooseController(0);
        s.deliver(boundUserAnswer(QStringLiteral("user-b")));
        QCOMPARE(LoginStack::field(recovery, "macAdr_field")->text(), kMacA);
        QVERIFY(name->text().isEmpty());
        s.deliver(boundUserAnswer(QStringLiteral("user-a")));
        QCOMPARE(name->text(), QStringLiteral("user-a"));
        QCOMPARE(s.engine.callsOf("send0CCommandFrame"),
                 (QStringList{QStringLiteral("send0CCommandFrame ") + kMacA, QStringLiteral("send0CCommandFrame ") + kMacB,
                              QStringLiteral("send0CCommandFrame ") + kMacA}));

        LoginStack::confirmNewPassword(recovery, QStringLiteral("new-pw1"));
        QCOMPARE(s.engine.callsOf("send09CommandFrame"),
                 QStringList{QStringLiteral("send09CommandFrame user-a ") + AccountSecrets::MD5(QStringLiteral("new-pw1"))});
        s.deliver(resultAnswer(0x09, 0));
        QCOMPARE(UserDatabase::selectUserInfoForName(QStringLiteral("user-a")).UserPassword, QStringLiteral("new-pw1"));
        QCOMPARE(UserDatabase::selectUserInfoForName(QStringLiteral("user-b")).UserPassword, QStringLiteral("old-pw1"));
    }

    // Two confirms: each reset is applied from its own answer, in order; a
    // refused second leaves the first one's password. The answer that comes
    // after the screen has gone is applied as well.
    void recoveryTwoConfirms()
    {
        LoginStack s;
        s.engine.serverConnected = true;
        ForgetPwdController *recovery = s.openRecoveryOfAb();
        LoginStack::confirmNewPassword(recovery, QStringLiteral("new-pw1"));
        LoginStack::confirmNewPassword(recovery, QStringLiteral("new-pw2"));
        recovery->back();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        s.deliver(resultAnswer(0x09, 0));
        s.deliver(resultAnswer(0x09, 1));
        QCOMPARE(s.engine.callsOf("send09CommandFrame").size(), 2);
        QCOMPARE(UserDatabase::selectUserInfoForName(QStringLiteral("ab")).UserPassword, QStringLiteral("new-pw1"));
        QCOMPARE(s.nav->topViewController(), s.login);
    }

    // A refused reset changes no stored password.
    void recoveryRefused()
    {
        LoginStack s;
        s.engine.serverConnected = true;
        ForgetPwdController *recovery = s.openRecoveryOfAb();
        LoginStack::confirmNewPassword(recovery, QStringLiteral("new-pw1"));
        s.deliver(resultAnswer(0x09, 1));
        QCOMPARE(s.env.status.errorTexts(), QStringList{QStringLiteral("密码修改失败!")});
        QCOMPARE(UserDatabase::selectUserInfoForName(QStringLiteral("ab")).UserPassword, QStringLiteral("old-pw1"));
        s.env.clock.advance(ForgetPwdController::kBackDelayMs * 2);
        QCOMPARE(s.nav->topViewController(), recovery);
    }

    // On the short screen the lowest field is lifted above the keyboard by
    // what it would cover; a field high enough leaves the view where it is;
    // leaving the field brings the view back.
    void recoveryKeyboardLift()
    {
        LoginStack s({kMacA}, 480);
        s.window.activateWindow();
        // Qt gives a widget the focus only in an active window. Without this wait setFocus() might
        // raise no focus event and the view would never move.
        QVERIFY(QTest::qWaitForWindowActive(&s.window));
        ForgetPwdController *recovery = s.openRecovery();
        QWidget *view = recovery->view();
        QLineEdit *repeat = LoginStack::field(recovery, "repeatPwd_field");
        // 480 - 216 = 264 is where the keyboard begins, and the field reaches to its top + 32. A
        // field at y 250 would end at 282, be covered by 18 and move the view to -18.
        const int covered = repeat->mapTo(view, QPoint(0, 0)).y() + 32 - (480 - 216);
        // Guards the test itself: with a field that is not covered, the lift below would prove
        // nothing.
        QVERIFY(covered > 0);
        repeat->setFocus();
        QCOMPARE(view->y(), -covered);
        QVERIFY(!saveScreenshot(&s.window, QStringLiteral("recovery_lifted")).isEmpty());
        LoginStack::field(recovery, "password_field")->setFocus(); // high enough
        QCOMPARE(view->y(), 0);
        repeat->setFocus();
        // The field has the focus again and the view is lifted, so this checks that closing the
        // keyboard brings the view down, without another field taking over.
        recovery->closedKeyBoard();
        QCOMPARE(view->y(), 0);
    }
};

// Supplies main() with the application object the widgets need. The include after it brings in the
// moc output, which a Q_OBJECT class declared in a .cpp file requires.
QTEST_MAIN(TestRegistration)
#include "tst_registration.moc"
