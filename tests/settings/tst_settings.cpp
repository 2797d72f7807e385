// The settings tab against the recording engine: its rows and the pages they
// open, the password and user-name pages with their checks and answers (each
// change applied from its own answer, also after its page has gone, and to
// the account record under the name it was saved with), feedback and the
// store check against the fake web service and store look-up, logout.
#include "account/ExplainViewController.h"
#include "account/GuideViewController.h"
#include "account/UserQuestionView.h"
#include "peers/FakeWebService.h"
#include "peers/PeerFrames.h"
#include "platform/Config.h"
#include "platform/SettingsStore.h"
#include "services/AccountSecrets.h"
#include "services/SessionCredentials.h"
#include "services/Settings.h"
#include "services/SettingsKeys.h"
#include "services/StoreVersion.h"
#include "services/UserDatabase.h"
#include "settings/AmendControlView.h"
#include "settings/AmendViewController.h"
#include "settings/SettingViewController.h"
#include "shell/CustomTabBar.h"
#include "shell/ShellWindow.h"
#include "support/ScreenFixture.h"
#include "ui/Animations.h"
#include "ui/AppWindow.h"
#include "ui/Badge.h"
#include "ui/ImageButton.h"
#include "ui/NavigationController.h"
#include "ui/StatusOverlay.h"
#include "ui/Storyboard.h"
#include "ui/TextView.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QTest>

namespace {

// Shared by the answers that resultAnswer builds, so the frames delivered in these tests differ
// just in command code and result byte.
const QString kRelay = QStringLiteral("00000000000000");

// Builds the relay's reply to a change: code picks the kind of request answered (0x09 for the
// password, 0x0F for the user name) and result becomes the single byte of the body. The tests use
// 0 for accepted and 1 for refused; the value is narrowed to a char, so it has to fit in one byte.
QByteArray resultAnswer(std::uint8_t code, int result)
{
    return PeerFrames::build(code, kRelay, QByteArray(1, char(result)));
}

// The shell on a window with the settings tab chosen, the account "ab"
// logged in with "secret1" and its stored record.
struct SettingsTab : ScreenFixture
{
    // Sets up the login first, then the screens, then the window, and ends on the settings tab's
    // root page. The session, the settings and the user database all start with "secret1", which
    // is the agreement accountPassword() later checks.
    SettingsTab()
    {
        SessionCredentials::logIn(QStringLiteral("ab"), QStringLiteral("secret1"));
        Settings::saveSessionID(QStringLiteral("S-1"));
        UserDatabase::createUserInfoTable();
        // The record is filed under "ab", and recordPassword() looks it up by that name in every
        // test, also after a rename.
        UserDatabase::replaceUserInfo({QStringLiteral("ab"), QStringLiteral("secret1"), QStringLiteral("S-1"),
                               QStringLiteral("B53715C01E0001")});
        SettingViewController::registerScreens(ui::Storyboard::main(), engine);
        GuideViewController::registerScreens(ui::Storyboard::main());
        ExplainViewController::registerScreens(ui::Storyboard::main(), engine);
        UserQuestionView::registerScreens(ui::Storyboard::main());
        window = ShellWindow::create();
        // Alerts land in env.alerts.shown instead of on the screen; versionCheck and logout read
        // their texts there and press their buttons through onTap.
        Alerts::setPresenter(&env.alerts);
        window->show();
        shell = static_cast<CustomTabBar *>(window->rootViewController());
        // The button index and the index into viewControllers() below have to name the same tab.
        // If they drift apart, nav belongs to a tab that is not showing and the qobject_cast for
        // root yields null, which rootAndItsRows checks for.
        shell->tabBarButtonClicked(shell->tabButton(4));
        nav = static_cast<ui::NavigationController *>(shell->viewControllers().at(4));
        root = qobject_cast<SettingViewController *>(nav->topViewController());
    }

    // Opens a page the way a user does, through its row on the root page, so the root has to be on
    // top again before a second call; tests get there with back() or by running the clock past the
    // return delay. Gives null when the row leads to something other than an AmendViewController.
    AmendViewController *openPage(int tag)
    {
        tap(root->rowButton(tag));
        return qobject_cast<AmendViewController *>(nav->topViewController());
    }
    // Looks an input up by object name: "pwd_field" and "again_field" are on the password page,
    // "usm_field" on the user-name page. The result is null when the page has no such field, and
    // callers use it unchecked.
    static QLineEdit *field(ui::ViewController *page, const char *name)
    {
        return page->view()->findChild<QLineEdit *>(name);
    }
    // The password, user-name and feedback pages share the button name "affirm_btn", so one helper
    // serves all three.
    static void confirm(ui::ViewController *page) { tap(page->view()->findChild<ui::ImageButton *>("affirm_btn")); }
    QString shownText() const { return window->statusOverlay()->text(); }
    QString userName() const { return root->view()->findChild<QLabel *>("userName_lab")->text(); }
    // Judged by position, not by visibility: the bar counts as shown while its left edge is at x =
    // 0, and an opened page is expected to have it elsewhere.
    bool tabBarShown() const { return shell->customTabBar()->x() == 0; }
    static QString storedPassword() { return Settings::getObjectForKey(SettingsKeys::UserPassword).toString(); }
    // Always asks for "ab", the name the record was saved with, so it still finds the record once
    // the account is called "cd".
    static QString recordPassword() { return UserDatabase::selectUserInfoForName(QStringLiteral("ab")).UserPassword; }
    static QString userEmail() { return Settings::getObjectForKey(SettingsKeys::UserEmail).toString(); }
    // The password of the account as every place that keeps it has it, or
    // "differs" when they disagree.
    static QString accountPassword()
    {
        const QString stored = storedPassword();
        const bool agree = recordPassword() == stored && SessionCredentials::passwordDigest() == AccountSecrets::MD5(stored);
        return agree ? stored : QStringLiteral("differs");
    }
    // Fills both fields alike so that the repetition check passes, then confirms. It does not
    // deliver the relay's answer; the caller does that, which lets a test leave the page or
    // confirm again in between.
    void changePassword(AmendViewController *page, const QString &password)
    {
        field(page, "pwd_field")->setText(password);
        field(page, "again_field")->setText(password);
        confirm(page);
    }
    // Like changePassword, this stops at the confirm and leaves the request waiting for its
    // answer. The name goes in exactly as given, leading space included.
    void changeUserName(AmendViewController *page, const QString &name)
    {
        field(page, "usm_field")->setText(name);
        confirm(page);
    }

    // Owns the whole screen; the three pointers below are borrowed from it and are valid just as
    // long as it is. As a member of the derived struct it is destroyed before the ScreenFixture
    // base, so the engine and env that the screens work with outlive it.
    std::unique_ptr<ui::AppWindow> window;
    CustomTabBar *shell = nullptr;
    ui::NavigationController *nav = nullptr;
    SettingViewController *root = nullptr;
};

} // namespace

// Qt Test runs a function once for each row of its _data slot. Each test function builds a
// SettingsTab of its own, so every row starts logged in as "ab" on the settings root.
class TestSettings : public QObject
{
    Q_OBJECT

private slots:
    // The content column holds the object name of a widget inside the page, so a page with the
    // right title but the wrong content still fails.
    void rootAndItsRows_data()
    {
        QTest::addColumn<int>("tag");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("content"); // the page's container
        QTest::newRow("password") << int(SettingViewController::PasswordRow) << "修改密码" << "password_view";
        QTest::newRow("user name") << int(SettingViewController::UserNameRow) << "修改用户名" << "username_view";
        QTest::newRow("binding") << int(SettingViewController::BindingRow) << "添加中央控制器" << "myTable";
        QTest::newRow("feedback") << int(SettingViewController::FeedbackRow) << "反馈" << "feedback_view";
    }
    void rootAndItsRows()
    {
        QFETCH(int, tag);
        QFETCH(QString, title);
        QFETCH(QString, content);
        SettingsTab s;
        QVERIFY(s.root);
        QCOMPARE(s.userName(), QStringLiteral("ab"));
        QVERIFY(s.tabBarShown());
        // Tapped directly rather than through openPage(), since the page is held here as a plain
        // ViewController and need not be an AmendViewController.
        tap(s.root->rowButton(tag));
        ui::ViewController *page = s.nav->topViewController();
        QVERIFY(page != s.root);
        QCOMPARE(page->title(), title);
        QVERIFY(page->view()->findChild<QWidget *>(content));
        QVERIFY(!s.tabBarShown());
        // The row's tag becomes part of the picture's name, with spaces replaced: "user name"
        // gives settings_user_name.
        QVERIFY(!saveScreenshot(s.window.get(), QStringLiteral("settings_") + QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_')).isEmpty());
        // Leaves by the navigation bar's left item, as a user would, and so also checks that this
        // brings the tab bar back.
        tap(page->navigationItem().leftView());
        QCOMPARE(s.nav->topViewController(), s.root);
        QVERIFY(s.tabBarShown());
        // The root looks the same after each row, so one row is enough to take its picture; the
        // others would write the same name again.
        if (tag == SettingViewController::PasswordRow)
            QVERIFY(!saveScreenshot(s.window.get(), QStringLiteral("settings_root")).isEmpty());
    }

    // The help rows open the screens of the guide, the set-up help (without
    // its set-up button) and the questions and answers.
    void helpRows_data()
    {
        QTest::addColumn<int>("tag");
        QTest::addColumn<QByteArray>("screen");
        QTest::newRow("guide") << int(SettingViewController::GuideRow) << QByteArray("GuideViewController");
        QTest::newRow("set-up help") << int(SettingViewController::SetupHelpRow) << QByteArray("ExplainViewController");
        QTest::newRow("questions") << int(SettingViewController::QuestionsRow) << QByteArray("UserQuestionView");
    }
    void helpRows()
    {
        QFETCH(int, tag);
        QFETCH(QByteArray, screen);
        SettingsTab s;
        s.root->clickBtn(tag);
        ui::ViewController *page = s.nav->topViewController();
        QVERIFY(page != s.root);
        // The meta object gives the class the page really has, so a subclass or a neighbouring
        // screen would not pass for the expected one.
        QCOMPARE(QByteArray(page->metaObject()->className()), screen);
        // The cast succeeds for the set-up help alone; the guide and the questions page skip this
        // check.
        if (auto *help = qobject_cast<ExplainViewController *>(page))
            QVERIFY(!help->showsConfigButton());
        QVERIFY(!s.tabBarShown());
    }

    // The rows also fix the order of the checks. "empty" has the relay down and still expects the
    // text for a missing password, so the relay is looked at later. Six spaces would pass a length
    // check of 6 to 10 but count as empty, so trimming comes before it. "123456 " against "123456"
    // is a mismatch although both trim to the same text, so the repetition is compared as typed.
    void passwordPage_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("again");
        QTest::addColumn<bool>("relayUp");
        QTest::addColumn<QString>("error"); // empty: 0x09 goes out
        QTest::newRow("empty") << "" << "" << false << "请输入新密码";
        QTest::newRow("spaces only") << "      " << "      " << true << "请输入新密码";
        QTest::newRow("5 characters") << "12345" << "12345" << true << "请输入6～10个字符";
        QTest::newRow("11 characters") << "12345678901" << "12345678901" << true << "请输入6～10个字符";
        QTest::newRow("no repetition") << "123456" << "" << true << "请再次输入新密码";
        QTest::newRow("repetition without the trailing space") << "123456 " << "123456" << true
                                                               << "密码不一致，请重新输入";
        QTest::newRow("relay down, checked last") << "123456" << "123456" << false << "网络异常，请检查网络.";
        QTest::newRow("trailing space in both") << "new-pw1 " << "new-pw1 " << true << "";
    }
    void passwordPage()
    {
        QFETCH(QString, password);
        QFETCH(QString, again);
        QFETCH(bool, relayUp);
        QFETCH(QString, error);
        SettingsTab s;
        // Has to be set before the confirm, because the page looks at the connection when the
        // button is tapped.
        s.engine.serverConnected = relayUp;
        AmendViewController *page = s.openPage(SettingViewController::PasswordRow);
        SettingsTab::field(page, "pwd_field")->setText(password);
        SettingsTab::field(page, "again_field")->setText(again);
        SettingsTab::confirm(page);
        // A refused input must stop at the message: the engine records its calls, and an empty
        // list shows that no frame went out.
        if (!error.isEmpty()) {
            QCOMPARE(s.shownText(), error);
            QVERIFY(s.engine.calls.isEmpty());
            return;
        }
        // Compares the entire call list, so opening the page must not send anything either. The
        // digest is that of "new-pw1" without the space typed after it.
        QCOMPARE(s.engine.calls, QStringList{QStringLiteral("send09CommandFrame ab ") + AccountSecrets::MD5(QStringLiteral("new-pw1"))});
        QVERIFY(!s.window->statusOverlay()->isShown()); // no wait: the answer may never come

        // Accepted: the trimmed password is the account's everywhere it is kept.
        SettingsTab::field(page, "pwd_field")->setText(QStringLiteral("typed-later"));
        s.deliver(resultAnswer(0x09, 0));
        QCOMPARE(s.shownText(), QStringLiteral("修改密码成功!"));
        QCOMPARE(SettingsTab::storedPassword(), QStringLiteral("new-pw1"));
        QCOMPARE(SettingsTab::recordPassword(), QStringLiteral("new-pw1"));
        QCOMPARE(SessionCredentials::passwordDigest(), AccountSecrets::MD5(QStringLiteral("new-pw1")));
        QCOMPARE(Settings::getObjectForKey(SettingsKeys::UserEmail).toString(), QStringLiteral("ab"));
        // The clock moves when the test advances it, so the return can be pinned to the
        // millisecond: one short of the delay the page is still there, one more and the root is
        // back.
        s.env.clock.advance(AmendViewController::kBackDelayMs - 1);
        QCOMPARE(s.nav->topViewController(), page);
        s.env.clock.advance(1);
        QCOMPARE(s.nav->topViewController(), s.root);
    }

    // The allowed length is 2 to 10, and the rows with 1 and 11 characters sit just outside it.
    // Unlike a password, a name is not trimmed: " cd" goes out and is stored with its space.
    void userNamePage_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("relayUp");
        QTest::addColumn<QString>("error"); // empty: 0x0F goes out
        QTest::newRow("empty") << "" << false << "请输入新用户名";
        QTest::newRow("1 character") << "c" << true << "请输入2～10个字符";
        QTest::newRow("11 characters") << "abcdefghijk" << true << "请输入2～10个字符";
        QTest::newRow("relay down, checked last") << "cd" << false << "网络异常，请检查网络.";
        QTest::newRow("leading space, as typed") << " cd" << true << "";
    }
    void userNamePage()
    {
        QFETCH(QString, name);
        QFETCH(bool, relayUp);
        QFETCH(QString, error);
        SettingsTab s;
        s.engine.serverConnected = relayUp;
        AmendViewController *page = s.openPage(SettingViewController::UserNameRow);
        SettingsTab::field(page, "usm_field")->setText(name);
        SettingsTab::confirm(page);
        if (!error.isEmpty()) {
            QCOMPARE(s.shownText(), error);
            QVERIFY(s.engine.calls.isEmpty());
            return;
        }
        // The two spaces before "cd" are intended: the first separates the arguments, the second
        // belongs to the name. The digest is that of the current password, which a rename sends
        // along but does not change.
        QCOMPARE(s.engine.calls, QStringList{QStringLiteral("send0FCommandFrame ab  cd ") + AccountSecrets::MD5(QStringLiteral("secret1"))});
        s.deliver(resultAnswer(0x0F, 0));
        QCOMPARE(s.shownText(), QStringLiteral("修改用户名成功!"));
        QCOMPARE(Settings::getObjectForKey(SettingsKeys::UserEmail).toString(), QStringLiteral(" cd"));
        QCOMPARE(SettingsTab::storedPassword(), QStringLiteral("secret1"));
        s.env.clock.advance(AmendViewController::kBackDelayMs);
        QCOMPARE(s.nav->topViewController(), s.root);
        // The root was built while the name was still "ab", so this shows that its label is
        // brought up to date by the time the page has closed.
        QCOMPARE(s.userName(), QStringLiteral(" cd"));
    }

    // An answer that no request is owed changes nothing, and neither does
    // another kind's; the acceptance of a change whose page has gone is
    // applied all the same, and shows nothing on the page open now.
    void strayAnswers()
    {
        SettingsTab s;
        s.engine.serverConnected = true;
        AmendViewController *page = s.openPage(SettingViewController::PasswordRow);
        // Both answers report success while no request is waiting, so applying either would be a
        // change nobody asked for. The password page being open must make no difference.
        s.deliver(resultAnswer(0x0F, 0));
        s.deliver(resultAnswer(0x09, 0));
        QCOMPARE(SettingsTab::userEmail(), QStringLiteral("ab"));
        QCOMPARE(SettingsTab::accountPassword(), QStringLiteral("secret1"));
        s.changePassword(page, QStringLiteral("new-pw1"));
        // Now a 0x09 is waiting and a 0x0F arrives. It must neither rename the account nor use up
        // the waiting password request, whose own answer is applied further down.
        s.deliver(resultAnswer(0x0F, 0));
        QCOMPARE(SettingsTab::userEmail(), QStringLiteral("ab"));
        page->back(); // the 0x09 sent here is answered once the page has gone

        AmendViewController *names = s.openPage(SettingViewController::UserNameRow);
        s.deliver(resultAnswer(0x09, 0));
        QCOMPARE(SettingsTab::accountPassword(), QStringLiteral("new-pw1"));
        QCOMPARE(SettingsTab::userEmail(), QStringLiteral("ab"));
        QCOMPARE(s.nav->topViewController(), names);
        QCOMPARE(s.shownText(), QString());
        // Runs out the delay that follows an accepted change. If the answer to the closed password
        // page had started it, the user-name page would be popped here although nothing was
        // confirmed on it.
        s.env.clock.advance(AmendViewController::kBackDelayMs);
        QCOMPARE(s.nav->topViewController(), names);
    }

    // The relay takes the changes of one kind in order, each answered in
    // turn: each is applied from its own answer, so a refused second confirm
    // leaves the first one's password everywhere.
    void twoConfirms_data()
    {
        QTest::addColumn<int>("first");  // the relay's result for new-pw1
        QTest::addColumn<int>("second"); // and for new-pw2
        QTest::addColumn<QString>("password");
        QTest::newRow("first taken, second refused") << 0 << 1 << "new-pw1";
        QTest::newRow("first refused, second taken") << 1 << 0 << "new-pw2";
        QTest::newRow("both taken") << 0 << 0 << "new-pw2";
        QTest::newRow("both refused") << 1 << 1 << "secret1";
    }
    void twoConfirms()
    {
        QFETCH(int, first);
        QFETCH(int, second);
        QFETCH(QString, password);
        SettingsTab s;
        s.engine.serverConnected = true;
        AmendViewController *page = s.openPage(SettingViewController::PasswordRow);
        s.changePassword(page, QStringLiteral("new-pw1"));
        // Confirmed before the first answer has come, so two requests of one kind are waiting
        // together. Keeping just the latest password would apply "new-pw2" on the first answer,
        // which the row with a refused second confirm would reveal.
        s.changePassword(page, QStringLiteral("new-pw2"));
        s.deliver(resultAnswer(0x09, first));
        s.deliver(resultAnswer(0x09, second));
        QCOMPARE(s.engine.callsOf("send09CommandFrame"),
                 (QStringList{QStringLiteral("send09CommandFrame ab ") + AccountSecrets::MD5(QStringLiteral("new-pw1")),
                              QStringLiteral("send09CommandFrame ab ") + AccountSecrets::MD5(QStringLiteral("new-pw2"))}));
        QCOMPARE(SettingsTab::accountPassword(), password);
        // Every later frame of the session carries the password the relay holds.
        page->back();
        AmendViewController *names = s.openPage(SettingViewController::UserNameRow);
        s.changeUserName(names, QStringLiteral("cd"));
        // The rename carries the session's digest, so it shows from outside which password the
        // session ended up with; for "both refused" that is the digest of "secret1".
        QCOMPARE(s.engine.calls.last(), QStringLiteral("send0FCommandFrame ab cd ") + AccountSecrets::MD5(password));
    }

    // An answer that comes after the user went back is applied as if the
    // page were still open; a refusal changes nothing.
    void leaveThenAnswer_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("userName");
        QTest::newRow("password taken") << int(SettingViewController::PasswordRow) << 0 << "new-pw1" << "ab";
        QTest::newRow("password refused") << int(SettingViewController::PasswordRow) << 1 << "secret1" << "ab";
        QTest::newRow("user name taken") << int(SettingViewController::UserNameRow) << 0 << "secret1" << " cd";
        QTest::newRow("user name refused") << int(SettingViewController::UserNameRow) << 1 << "secret1" << "ab";
    }
    void leaveThenAnswer()
    {
        QFETCH(int, row);
        QFETCH(int, result);
        QFETCH(QString, password);
        QFETCH(QString, userName);
        SettingsTab s;
        s.engine.serverConnected = true;
        AmendViewController *page = s.openPage(row);
        if (row == SettingViewController::PasswordRow)
            s.changePassword(page, QStringLiteral("new-pw1"));
        else
            s.changeUserName(page, QStringLiteral(" cd"));
        tap(page->navigationItem().leftView());
        QCOMPARE(s.nav->topViewController(), s.root);
        // deleteLater() takes effect when its event is processed, and no event loop has run since
        // the tap. Sending the deferred deletes here destroys a page scheduled that way before its
        // answer arrives; page must not be used from here on.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        s.deliver(resultAnswer(row == SettingViewController::PasswordRow ? 0x09 : 0x0F, result));
        QCOMPARE(SettingsTab::accountPassword(), password);
        QCOMPARE(SettingsTab::userEmail(), userName);
        QCOMPARE(s.nav->topViewController(), s.root);
        // The success texts belong to the page that was left, so neither may turn up over the
        // root, even when the change was applied.
        QVERIFY(s.shownText() != QStringLiteral("修改密码成功!") && s.shownText() != QStringLiteral("修改用户名成功!"));
    }

    // A rename keeps the account record under the name it was saved with,
    // and a password change afterwards changes that record: the offline
    // login of that record takes the new password.
    void renameThenPasswordChange()
    {
        SettingsTab s;
        s.engine.serverConnected = true;
        AmendViewController *names = s.openPage(SettingViewController::UserNameRow);
        s.changeUserName(names, QStringLiteral("cd"));
        s.deliver(resultAnswer(0x0F, 0));
        QCOMPARE(SettingsTab::userEmail(), QStringLiteral("cd"));
        // Lets the user-name page close by itself; openPage() below needs the root on top.
        s.env.clock.advance(AmendViewController::kBackDelayMs);

        AmendViewController *page = s.openPage(SettingViewController::PasswordRow);
        s.changePassword(page, QStringLiteral("new-pw1"));
        // The frame already names the account "cd", while the record the answer will update is
        // still the one under "ab". accountPassword() reads that record, so it would give
        // "differs" if the update had looked for "cd".
        QCOMPARE(s.engine.calls.last(), QStringLiteral("send09CommandFrame cd ") + AccountSecrets::MD5(QStringLiteral("new-pw1")));
        s.deliver(resultAnswer(0x09, 0));
        QCOMPARE(SettingsTab::accountPassword(), QStringLiteral("new-pw1"));
        // One record in all and none under "cd": neither the rename nor the password change may
        // add a second one.
        QCOMPARE(UserDatabase::selectAllUserInfo().size(), 1);
        QVERIFY(UserDatabase::selectUserInfoForName(QStringLiteral("cd")).isEmpty());
    }

    // The comment may have 1 to 100 characters: 100 pass and 101 do not. It is not trimmed, so
    // three spaces are sent as they are. The row with '+', '&' and '=' uses characters that have a
    // meaning of their own in form data and would be altered or split if sent unencoded.
    void feedback_data()
    {
        QTest::addColumn<QString>("comment");
        QTest::addColumn<QByteArray>("answer"); // empty: the service is not there
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("sent");
        QTest::newRow("empty") << "" << QByteArray(R"({"code":0})") << "请输入反馈信息" << false;
        QTest::newRow("101 characters") << QString(101, u'x') << QByteArray(R"({"code":0})") << "请输入1~100个字符" << false;
        QTest::newRow("100 characters") << QString(100, u'x') << QByteArray(R"({"code":0})")
                                        << "反馈提交成功\n感谢您的反馈!" << true;
        QTest::newRow("'+', '&', '=' and Chinese") << "温度+1 & 风=大" << QByteArray(R"({"code":0})")
                                                   << "反馈提交成功\n感谢您的反馈!" << true;
        QTest::newRow("spaces are sent") << "   " << QByteArray(R"({"code":0})") << "反馈提交成功\n感谢您的反馈!" << true;
        QTest::newRow("refused") << "ok" << QByteArray(R"({"code":1})") << "上传信息失败." << true;
        QTest::newRow("not JSON") << "ok" << QByteArray("<html/>") << "上传信息失败." << true;
        QTest::newRow("no service") << "ok" << QByteArray() << "网络错误，请检查网络." << false;
    }
    void feedback()
    {
        QFETCH(QString, comment);
        QFETCH(QByteArray, answer);
        QFETCH(QString, text);
        QFETCH(bool, sent);
        SettingsTab s;
        FakeWebService web;
        // The web address is configured before the confirm in both branches. Without a service the
        // fake is still there but not configured as the client's server, so the request count
        // below is zero for that row.
        if (answer.isEmpty()) {
            Config::setValue("WebServer", "127.0.0.1");
            Config::setValue("WebPort", "1"); // nothing listens there
        } else {
            web.configureClient();
            FakeHttpPeer::Answer a;
            a.body = answer;
            web.setAnswer(QStringLiteral("UserFeedBack"), a);
        }
        AmendViewController *page = s.openPage(SettingViewController::FeedbackRow);
        page->view()->findChild<ui::TextView *>("feedback_text")->setText(comment);
        SettingsTab::confirm(page);
        // The exchange needs the event loop, so this waits until the overlay has left its busy
        // state. A comment refused by the length check never gets that far, and the wait ends at
        // once.
        QVERIFY(waitUntil([&] { return s.window->statusOverlay()->kind() != ui::StatusOverlay::Kind::Busy; }));
        QCOMPARE(s.shownText(), text);
        const auto requests = web.requestsFor(QStringLiteral("UserFeedBack"));
        QCOMPARE(requests.size(), sent ? 1 : 0);
        if (sent) {
            // Checks the names in their order and that there are no others; the value is then
            // compared with the comment as typed, after decoding.
            QCOMPARE(requests.first().fieldNames(), (QStringList{QStringLiteral("session_id"), QStringLiteral("comment")}));
            QCOMPARE(requests.first().field(QStringLiteral("session_id")), QStringLiteral("S-1"));
            QCOMPARE(requests.first().field(QStringLiteral("comment")), comment);
        }
        // Accepted and failed texts are shown for the same time, but just the accepted one closes
        // the page. The clock is therefore advanced alike in both cases and the page on top
        // compared with this flag.
        const bool accepted = text.startsWith(QStringLiteral("反馈提交成功"));
        s.env.clock.advance(AmendViewController::kFeedbackShownMs - 1);
        QCOMPARE(s.nav->topViewController(), page);
        s.env.clock.advance(1);
        QCOMPARE(s.nav->topViewController() == s.root, accepted);
        if (!accepted) // the text stays for another try
            QCOMPARE(page->view()->findChild<ui::TextView *>("feedback_text")->text(), comment);
    }

    // Each tap shows the busy overlay; another version in the store shows the
    // badge for the rest of the run and offers the store page.
    void versionCheck()
    {
        SettingsTab s;
        FakeStoreLookup store;
        store.configureClient(QStringLiteral("42"));
        // The store first reports the program's own version, so the first tap must find nothing
        // newer and leave the badge hidden.
        store.version = QString::fromLatin1(StoreVersion::bundleVersion());
        Config::setValue("StorePage", QStringLiteral("http://127.0.0.1:1"));
        auto *badge = s.root->view()->findChild<ui::Badge *>("img_version");
        tap(s.root->rowButton(SettingViewController::VersionRow));
        // Read straight after the tap, before the event loop can bring the store's answer, so the
        // overlay is still the busy one.
        QCOMPARE(s.window->statusOverlay()->kind(), ui::StatusOverlay::Kind::Busy);
        QVERIFY(s.window->statusOverlay()->blocksTouches());
        QVERIFY(waitUntil([&] { return !s.env.alerts.shown.empty(); }));
        QCOMPARE(s.env.alerts.shown.back().message, QStringLiteral("当前为最新版本."));
        QVERIFY(badge->isHidden());

        store.version = QStringLiteral("99.0");
        // Cleared first, so that the busy overlay seen after the next tap must come from that tap
        // and not be left over.
        s.window->statusOverlay()->dismiss();
        tap(s.root->rowButton(SettingViewController::VersionRow));
        QCOMPARE(s.window->statusOverlay()->kind(), ui::StatusOverlay::Kind::Busy);
        // Alerts pile up in the list, so the second result is recognised by the count reaching 2;
        // back() is then the new one.
        QVERIFY(waitUntil([&] { return s.env.alerts.shown.size() == 2; }));
        QCOMPARE(s.env.alerts.shown.back().message, QStringLiteral("您有新版本，请更新."));
        QVERIFY(!badge->isHidden());
        // Button 1 opens the store. The address is made of the configured StorePage, "/cn/app/id"
        // and the "42" given to the look-up.
        s.env.alerts.shown.back().onTap(1);
        QCOMPARE(s.env.openedUrls, QList<QUrl>{QUrl(QStringLiteral("http://127.0.0.1:1/cn/app/id42"))});
        QVERIFY(!saveScreenshot(s.window.get(), QStringLiteral("settings_new_version")).isEmpty());
        // Opening another page and returning must not hide the badge again.
        s.openPage(SettingViewController::PasswordRow)->back();
        QVERIFY(!badge->isHidden());
    }

    // Cancel changes nothing; confirm ends the automatic login only, then
    // the window fades and shrinks for 0.5 s and the process ends with 0.
    void logout()
    {
        SettingsTab s;
        // Both flags start as true, so the checks below can tell that logging out clears the
        // automatic login and keeps the remembered password.
        Settings::saveBool(true, SettingsKeys::RememberAutoLogin);
        Settings::saveBool(true, SettingsKeys::RememberPassWord);
        tap(s.root->rowButton(SettingViewController::LogoutRow));
        QCOMPARE(s.env.alerts.shown.size(), size_t(1));
        // A copy, so that both buttons can be tried on the same alert: index 0 is the first entry
        // of buttons (cancel), index 1 the second (confirm).
        const AlertRequest alert = s.env.alerts.shown.back();
        QCOMPARE(alert.title, QStringLiteral("温馨提示"));
        QCOMPARE(alert.message, QStringLiteral("确定退出登录？"));
        QCOMPARE(alert.buttons, (QStringList{QStringLiteral("取消"), QStringLiteral("确定")}));
        alert.onTap(0);
        QVERIFY(Settings::getBoolForKey(SettingsKeys::RememberAutoLogin));
        QVERIFY(s.env.exitStatuses.isEmpty());

        // Turned on before the confirm, because the checks below look at the state between the tap
        // and the end of the animation.
        ui::Animations::setEnabled(true);
        alert.onTap(1);
        QSettings file(s.env.settingsFile(), QSettings::IniFormat);
        QCOMPARE(file.value(SettingsKeys::RememberAutoLogin).toBool(), false); // already on disk
        QVERIFY(Settings::getBoolForKey(SettingsKeys::RememberPassWord));
        QCOMPARE(Settings::getSessionID(), QStringLiteral("S-1"));
        QCOMPARE(SettingsTab::recordPassword(), QStringLiteral("secret1"));
        QVERIFY(s.env.exitStatuses.isEmpty()); // not before the animation has run
        // Looked up while the animation is running and read again after it, so the picture has to
        // stay alive until the exit has been recorded.
        auto *picture = s.window->findChild<QWidget *>("shrinkingPicture");
        QVERIFY(picture);
        // The limit of 3000 leaves ample room around the half second the animation takes, so a
        // slow machine does not fail the test.
        QVERIFY(waitUntil([&] { return !s.env.exitStatuses.isEmpty(); }, 3000));
        QCOMPARE(s.env.exitStatuses, QList<int>{0});
        // The end state: the picture has shrunk to nothing at (160, 320) and the window is fully
        // transparent, so the exit came after the last step and not during the animation.
        QCOMPARE(picture->geometry(), QRect(160, 320, 0, 0));
        QCOMPARE(s.window->windowOpacity(), 0.0);
    }
};

// Supplies main() with the application object the widgets need. The .moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
