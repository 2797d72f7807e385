// The controller network set-up: the set-up help and its "配置", the scan,
// choosing or entering a network with its password, the addressing page, the
// refusals that come before anything is sent, the write's own answer, and the
// whole road against a fake controller on 127.0.0.1 with the exact 0x48
// bytes on the wire (a scanned name as the controller sent it) and no
// password in any log line.
#include "account/ExplainViewController.h"
#include "account/LoginViewController.h"
#include "account/SystemlayoutController.h"
#include "link/ProtocolCommonV2.h"
#include "model/SharedState.h"
#include "peers/FakeController.h"
#include "peers/PeerFrames.h"
#include "platform/Config.h"
#include "platform/LinkSocket.h"
#include "shell/MyToolBar.h"
#include "support/ScreenFixture.h"
#include "ui/Animations.h"
#include "ui/AnswerWait.h"
#include "ui/AppWindow.h"
#include "ui/ImageButton.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"
#include "ui/ScrollView.h"
#include "ui/StatusOverlay.h"
#include "ui/Storyboard.h"
#include "ui/TableView.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPointer>
#include <QTest>

namespace {

// The fake controller answers with this MAC and the recorded reports name it as their source. A
// frame that should pass for another controller's must name a different one, as the last cases of
// onlyTheWritesOwnAcceptance do.
const QString kControllerMac = QStringLiteral("B53715C01E0001");

// Builds the data part of one 0x47 report: two zero bytes, the name's length in one byte, the
// name, the security byte, a zero byte and the signal. "home", 0x30, 75 becomes 00 00 04, the four
// letters, 30 00 4B. With a single length byte, a name can have 255 bytes at most.
QByteArray networkData(const QByteArray &name, int security, int signal)
{
    return QByteArray(2, '\0') + char(name.size()) + name + char(security) + '\0' + char(signal);
}

// The application's engine with a fake controller found by discovery on loopback.
struct ControllerRoad
{
    // The order in which the networks are added is the order of the rows that the tests choose by
    // number: "home" is row 0, "cafe" row 1 and "lab" row 2. A network added between them would
    // shift those rows.
    ControllerRoad()
    {
        controller.addWifiNetwork("home", 0x30, 75);
        controller.addWifiNetwork("cafe", 0x00, 59);
        controller.addWifiNetwork("lab", 0x10, 80);
        started = controller.start();
        // The engine member is already constructed here, so these settings count only because
        // discovery is asked for later, in discover(). The port is the one the controller reports
        // after its start.
        Config::setValue("DiscoveryAddress", "127.0.0.1");
        Config::setValue("DiscoveryPort", QString::number(controller.discoveryPort()));
    }
    // Asks for discovery and waits for two things: a host in hostList and its socket connected. A
    // host that is listed but not yet connected is not enough, because the screen scans as soon as
    // it opens. The test for an empty list has to stand first, since first() needs an element.
    bool discover()
    {
        engine.send41CommandFrame();
        const SharedState &state = SharedState::shared();
        return waitUntil([&] { return !state.hostList.isEmpty() && state.hostList.first()->socket->isConnected(); });
    }

    // Members are destroyed in reverse order, so the engine goes before the controller it is
    // connected to.
    FakeController controller{kControllerMac};
    ProtocolCommonV2 engine;
    bool started = false;
};

// The set-up screen pushed on a stack of its own, on a shown window: with the
// recording engine, or with the application's engine and a fake controller
// that discovery has found (or not).
struct SetupScreen : ScreenFixture
{
    // Recording has the recording engine and no controller in hostList. RecordingWithController
    // adds a host entry with a MAC, so that frames can be matched to it without a network.
    // ControllerFound runs discovery before the screen exists, while ControllerNotFound starts the
    // fake controller but leaves hostList empty.
    enum Link { Recording, RecordingWithController, ControllerFound, ControllerNotFound };

    // hostList is filled before the screen is constructed and pushed, because the screen shows the
    // controller's MAC and starts its first scan on opening. A host added afterwards would come
    // too late for both.
    explicit SetupScreen(Link link = Recording)
    {
        if (link == RecordingWithController) {
            SharedState::shared().hostList.append(std::make_shared<KivoWiFiHost>());
            SharedState::shared().hostList.first()->MAC = kControllerMac;
        } else if (link != Recording) {
            road = std::make_unique<ControllerRoad>();
            // For ControllerNotFound the || stops before discover(), so no host is listed. A
            // failed start or discovery only clears ready, and a test that uses the road has to
            // check it with QVERIFY before going on.
            ready = road->started && (link == ControllerNotFound || road->discover());
        }
        window.show();
        // Alerts go to the recorder in env, where alert() and the counts of shown alerts find
        // them. passwordAlertRule swaps in the window's own presenter for one screenshot and then
        // sets this one again.
        Alerts::setPresenter(&env.alerts);
        // A plain view controller lies under the set-up screen, so there is somewhere to return to
        // after a successful write, and the tests can tell a closed screen from an open one by the
        // top of the stack.
        stack = new ui::NavigationController(new ui::ViewController);
        window.setRootViewController(stack);
        // The two engines are of different classes, and the conditional operator needs one common
        // type. The cast to LinkEngine & supplies it.
        screen = new SystemlayoutController(road ? static_cast<LinkEngine &>(road->engine) : engine);
        stack->push(screen, false);
    }

    // Looks only inside the set-up screen's own view and gives null when no child has both the
    // name and the type. Overlays and alerts lie outside it and are reached through overlay() and
    // alert().
    template <class T = QWidget> T *find(const char *name) const { return screen->view()->findChild<T *>(name); }
    ui::TableView *table() const { return find<ui::TableView>("wifi_table"); }
    ui::StatusOverlay *overlay() const { return window.statusOverlay(); }

    // Feeds one report to the recording engine's side and lets the event loop turn once, so that
    // the new row can be read or chosen when this returns. Tests that check the delayed drawing
    // call deliver() themselves instead.
    void network(const QByteArray &name, int security, int signal)
    {
        deliver(PeerFrames::build(0x47, kControllerMac, networkData(name, security, signal)));
        QCoreApplication::processEvents(); // the list is drawn once per turn
    }
    // Rows count from 0 in the order of the reports, and the row must have been drawn already.
    void choose(int row) { tap(table()->cellForRow({0, row})); }
    // The password alert as the screen asked for it.
    const AlertRequest &alert() const { return env.alerts.shown.back(); }
    // Plays the user at the password alert. enablesFirstOther is asked first, as it is on typing:
    // it decides whether "确定" is enabled and also sets the security type that is written. onTap(1)
    // then stands for "确定", where 0 would be "取消". An alert must have been shown before, since
    // alert() takes the last one.
    void typePassword(const QString &password)
    {
        // QVERIFY returns only from this helper. After a failure here the calling test goes on,
        // though it is already marked as failed.
        QVERIFY(alert().textField && alert().textField->secure);
        QVERIFY(alert().textField->enablesFirstOther(password));
        alert().textField->onTap(1, password);
    }
    // Takes the addresses in the order of the form: IP, gateway, mask, DNS 1, DNS 2. A missing
    // entry becomes an empty field. setText works on disabled fields too, so the form can be
    // filled while automatic addressing is ticked.
    void fillAddresses(const QStringList &addresses)
    {
        const char *names[] = {"ipAdr_field", "gateway_field", "subnetMask_field", "firstDNS_field",
                               "secondDNS_field"};
        for (int i = 0; i < 5; ++i)
            find<QLineEdit>(names[i])->setText(addresses.value(i));
    }
    // Taps only while the tick is on, so a second call does not switch back to automatic.
    void setStatic()
    {
        if (find<ui::ImageButton>("tick_btn")->isSelected())
            tap(find<ui::ImageButton>("tick_btn"));
    }
    // Has something to report only with the recording engine. With a road, the writes are checked
    // as the frames the fake controller received.
    QStringList sends() const { return engine.callsOf(QStringLiteral("send48CommandFrame")); }

    // Declared before window and so destroyed after it, which keeps the application's engine alive
    // while the window is taken down. It stays null with the recording engine.
    std::unique_ptr<ControllerRoad> road;
    bool ready = true;
    ui::AppWindow window;
    ui::NavigationController *stack = nullptr;
    // A QPointer becomes null when the screen is deleted. The tests use this to see that the
    // screen has really gone and has not merely left the stack.
    QPointer<SystemlayoutController> screen;
};

const QStringList kAddresses = {"192.168.1.20", "192.168.1.1", "255.255.255.0", "8.8.8.8", "8.8.4.4"};
// The five addresses as 0x48 carries them: IP, mask, gateway, DNS 1, DNS 2, last number first.
const QByteArray kAddressBytes = QByteArray::fromHex("1401A8C0" "00FFFFFF" "0101A8C0" "08080808" "04040808");

// Every message printed while it lives, with every logging category on.
struct CapturedLog
{
    // Must be created before the fixture whose messages it is to catch. The lines are cleared
    // because they are static and would otherwise carry over from an earlier instance. Caught
    // messages are not passed on to the previous handler.
    CapturedLog()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("*.debug=true"));
        s_lines.clear();
        // qInstallMessageHandler takes a plain function pointer, so the lambda can capture nothing
        // and has to write to a static list.
        m_previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &text) {
            s_lines << text;
        });
    }
    // Puts back the handler found at construction and drops the filter rule, so that later tests
    // log as before.
    ~CapturedLog()
    {
        qInstallMessageHandler(m_previous);
        QLoggingCategory::setFilterRules({});
    }
    // Whether the line shows secret in a form the log writes: as text, or
    // as hexadecimal in either case, spaced or not.
    static bool shows(const QString &line, const QByteArray &secret)
    {
        if (line.contains(QString::fromLatin1(secret)))
            return true;
        // Keeps just the hexadecimal digits of the line, in upper case, so spacing and case no
        // longer matter. "secret1" is 73656372657431, and a line with "73 65 63 72 65 74 31"
        // collapses to exactly that. Letters a to f of ordinary words are kept as well, but the
        // secret is looked for as one unbroken run.
        QString digits;
        for (const QChar c : line)
            if (QStringLiteral("0123456789abcdefABCDEF").contains(c))
                digits += c.toUpper();
        return digits.contains(QString::fromLatin1(secret.toHex().toUpper()));
    }
    static inline QStringList s_lines;
    QtMessageHandler m_previous = nullptr;
};

} // namespace

// Most tests use the recording engine and check which commands were called and what the screen
// holds in confiDic(). Those with ControllerFound check the bytes that arrive at a fake
// controller. Tests that need a screen build their own SetupScreen, and time passes in them only
// where env.clock is advanced or an event loop wait is made.
class TestSetup : public QObject
{
    Q_OBJECT

private slots:
    // ---- The set-up help ----------------------------------------------------------------

    void loginOpensTheHelpAndItsConfigOpensTheSetUp()
    {
        // The fixture comes with its own set-up screen, which has already scanned. This test
        // replaces the window's root with a stack that starts at the login screen, and uses only
        // the fixture's window, engine and clock.
        SetupScreen f;
        ExplainViewController::registerScreens(ui::Storyboard::main(), f.engine);
        LoginViewController::registerScreens(ui::Storyboard::main(), f.engine);
        auto *login = new LoginViewController(f.engine);
        auto *stack = new ui::NavigationController(login);
        f.window.setRootViewController(stack);
        tap(login->view()->findChild<ui::ImageButton *>("config_btn"));
        auto *help = qobject_cast<ExplainViewController *>(stack->topViewController());
        QVERIFY(help);
        QCOMPARE(help->title(), QString("怎样配置中央控制器"));
        auto *picture = help->view()->findChild<ui::ImageView *>("setting_confi_image");
        QCOMPARE(picture->size(), QSize(320, ExplainViewController::kPictureHeight));
        // The scrolled area has to be as large as the picture, or its lower part could not be
        // reached.
        QCOMPARE(help->view()->findChild<ui::ScrollView *>("image_scroll")->contentSize(), picture->size());
        f.env.clock.advance(SystemlayoutController::kScanOverlayMs); // the fixture's own screen scanned
        saveScreenshot(&f.window, "setup_help");

        auto *config = qobject_cast<ui::ImageButton *>(help->navigationItem().rightView());
        QVERIFY(config);
        QCOMPARE(config->currentTitle(), QString("配置"));
        // The fixture's own screen has left a scan in the record. Without clearing it, the
        // comparison below could not show that the newly opened screen scans exactly once.
        f.engine.calls.clear();
        tap(config);
        auto *setUp = qobject_cast<SystemlayoutController *>(stack->topViewController());
        QVERIFY(setUp);
        QCOMPARE(setUp->title(), QString("智能空调系统配置"));
        QCOMPARE(f.engine.calls, QStringList{"send47CommandFrame"}); // the first scan

        // The settings tab's copy of the help has no way into the set-up.
        std::unique_ptr<ui::ViewController> settingsHelp(
            ui::Storyboard::main().instantiate(QStringLiteral("SetupHelpViewController")));
        // The view is loaded before the check, so that a button added during loading would be
        // noticed. This copy is never pushed on a stack, so the unique_ptr deletes it.
        settingsHelp->loadViewIfNeeded();
        QVERIFY(!settingsHelp->navigationItem().rightView());
    }

    // ---- Scan and list --------------------------------------------------------------------

    void scanListsNetworksAndAScanClearsTheListAtOnce()
    {
        SetupScreen f(SetupScreen::RecordingWithController);
        QCOMPARE(f.find<QLabel>("macAdr_lab")->text(), kControllerMac);
        QCOMPARE(f.engine.calls, QStringList{"send47CommandFrame"});
        QCOMPARE(f.overlay()->kind(), ui::StatusOverlay::Kind::Busy);
        QCOMPARE(f.overlay()->mask(), ui::StatusOverlay::Mask::Clear);
        QVERIFY(f.overlay()->text().isEmpty());
        // The busy overlay ends by time alone, so a scan that nobody answers does not leave the
        // screen covered.
        f.env.clock.advance(SystemlayoutController::kScanOverlayMs);
        QVERIFY(!f.overlay()->isShown()); // no answer: the list stays empty

        // Reports are drawn together, once per turn of the event loop.
        f.deliver(PeerFrames::build(0x47, kControllerMac, networkData("home", 0x30, 79)));
        // Both reports come in before the event loop turns. The table still has no row after the
        // second one and shows two after a single turn.
        f.deliver(PeerFrames::build(0x47, kControllerMac, networkData("office", 0x10, 60)));
        QCOMPARE(f.table()->numberOfRows(0), 0);
        QCoreApplication::processEvents();
        QCOMPARE(f.table()->numberOfRows(0), 2);
        auto *first = f.table()->cellForRow({0, 0});
        QCOMPARE(first->findChild<QLabel *>("wifiName")->text(), QString("home"));
        QCOMPARE(first->findChild<ui::ImageView *>("wifiLock")->imageName(), QString("wifi_lock"));
        // Signal 79 is the top of the band from 70 to 79, hence "wifi_4".
        QCOMPARE(first->findChild<ui::ImageView *>("wifiSign")->imageName(), QString("wifi_4"));
        QVERIFY(f.find<ui::ImageButton>("search_btn")->isEnabled());
        saveScreenshot(&f.window, "setup_wifi_list");

        // The list and its model are emptied by the tap itself, before an answer can come. Two
        // scans are on record then: the one on opening and this one.
        tap(f.find<ui::ImageButton>("search_btn"));
        QCOMPARE(f.table()->numberOfRows(0), 0);
        QVERIFY(f.screen->wifiArr().isEmpty());
        QCOMPARE(f.engine.callsOf("send47CommandFrame").size(), 2);

        // Cells are reused across the redraws, encrypted for open and back:
        // each row shows a lock exactly when its network has one.
        const QList<int> securities = {0x30, 0x20, 0x10, 0x00, 0x30};
        // The search above emptied the list, so row n belongs to securities[n]. All rows are
        // looked at again after each report, because a cell that showed a lock may be given to an
        // open network on the next redraw.
        for (int security : securities) {
            f.network("net", security, 70);
            for (int row = 0; row < f.table()->numberOfRows(0); ++row) {
                // The mask leaves out the bit 0x20, which alone does not make a network encrypted:
                // 0x20 & 0xDF is 0 and shows no lock, while 0x30 & 0xDF is 0x10 and does.
                const bool locked = securities.at(row) & 0xDF;
                const QString lock = f.table()->cellForRow({0, row})->findChild<ui::ImageView *>("wifiLock")->imageName();
                QCOMPARE(lock, locked ? QString("wifi_lock") : QString());
            }
        }
    }

    void signalPictures_data()
    {
        QTest::addColumn<int>("sign");
        QTest::addColumn<QString>("picture");
        // The values sit on both sides of each step: up to 59 gives "wifi_2", 60 to 69 "wifi_3",
        // 70 to 79 "wifi_4", and from 80 up to the largest byte, 255, "wifi_5".
        for (auto [sign, picture] : std::initializer_list<std::pair<int, const char *>>{
                 {0, "wifi_2"}, {59, "wifi_2"}, {60, "wifi_3"}, {69, "wifi_3"}, {70, "wifi_4"},
                 {79, "wifi_4"}, {80, "wifi_5"}, {255, "wifi_5"}})
            QTest::newRow(qPrintable(QString::number(sign))) << sign << QString(picture);
    }
    void signalPictures()
    {
        QFETCH(int, sign);
        QFETCH(QString, picture);
        QCOMPARE(SystemlayoutController::getWifiSign(sign), picture);
    }

    void reportsBeyondTheLimitAreDropped()
    {
        SetupScreen f;
        // Sends five reports more than the limit, each with its own name, so that a short list
        // cannot come from equal names being merged. All of them arrive before the one redraw.
        for (int i = 0; i < SystemlayoutController::kMaxNetworks + 5; ++i)
            f.deliver(PeerFrames::build(0x47, kControllerMac, networkData("n" + QByteArray::number(i), 0x30, 70)));
        QCoreApplication::processEvents();
        QCOMPARE(f.table()->numberOfRows(0), SystemlayoutController::kMaxNetworks);
    }

    // ---- Choosing a network -------------------------------------------------------------------

    void openNetworkIsWrittenAtOnce()
    {
        // A network without security asks for no password. The tap on the row writes at once, with
        // "000000" standing in the password field, security type 0 and automatic addressing
        // (WifiIP 0).
        SetupScreen f;
        f.network("cafe", 0x00, 70);
        f.choose(0);
        QVERIFY(f.env.alerts.shown.empty());
        QCOMPARE(f.sends().size(), 1);
        QCOMPARE(f.screen->confiDic().WifiName, QByteArray("cafe"));
        QCOMPARE(f.screen->confiDic().WifiPwd, QString("000000"));
        QCOMPARE(f.screen->confiDic().WifiType, 0);
        QCOMPARE(f.screen->confiDic().WifiIP, 0);
    }

    // The alert's "确定" follows the rule of the network's security, and each
    // text that passes sets the security type.
    void passwordAlertRule_data()
    {
        // The rows lie around the allowed lengths. WEP takes exactly 5 characters (type 1) or 13
        // (type 2) and nothing between or beside them. WPA takes 6 or more and is type 8 whatever
        // the length.
        QTest::addColumn<int>("security"); // the byte of the 0x47 report
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("wifiType"); // after the text; -1: as before (0)
        QTest::newRow("WEP 4") << 0x10 << 4 << false << -1;
        QTest::newRow("WEP 5") << 0x10 << 5 << true << 1;
        QTest::newRow("WEP 6") << 0x10 << 6 << false << -1;
        QTest::newRow("WEP 12") << 0x10 << 12 << false << -1;
        QTest::newRow("WEP 13") << 0x10 << 13 << true << 2;
        QTest::newRow("WEP 14") << 0x10 << 14 << false << -1;
        QTest::newRow("WPA 5") << 0x30 << 5 << false << -1;
        QTest::newRow("WPA 6") << 0x30 << 6 << true << 8;
        QTest::newRow("WPA 63") << 0x30 << 63 << true << 8;
    }
    void passwordAlertRule()
    {
        QFETCH(int, security);
        QFETCH(int, length);
        QFETCH(bool, enabled);
        QFETCH(int, wifiType);
        SetupScreen f;
        f.network("net", security, 70);
        f.choose(0);
        QCOMPARE(f.env.alerts.shown.size(), size_t(1));
        QCOMPARE(f.alert().title, QString("温馨提示"));
        QCOMPARE(f.alert().message, QString("请输入密码"));
        QCOMPARE(f.alert().buttons, QStringList({"取消", "确定"}));
        QCOMPARE(f.screen->confiDic().WifiName, QByteArray("net"));
        // One row is enough for the picture. The same request is shown again through the window's
        // presenter, after the busy overlay has gone, and the recorder is set again so that
        // alert() still means the recorded one.
        if (QTest::currentDataTag() == QLatin1String("WEP 5")) {
            // The alert as the window draws it.
            f.env.clock.advance(SystemlayoutController::kScanOverlayMs);
            f.window.installAlertPresenter();
            Alerts::show(f.alert());
            saveScreenshot(&f.window, "setup_password_alert");
            Alerts::setPresenter(&f.env.alerts);
        }
        // This call both answers and acts: a text that passes sets WifiType. The type can
        // therefore be compared only after it, and a text that fails must leave the type at 0.
        QCOMPARE(f.alert().textField->enablesFirstOther(QString(length, QLatin1Char('k'))), enabled);
        QCOMPARE(f.screen->confiDic().WifiType, wifiType < 0 ? 0 : wifiType);
        // Typing alone writes nothing; that takes the tap on "确定".
        QVERIFY(f.sends().isEmpty());
    }

    // Index 0 is "取消". The text handed over with it is thrown away, although it would have passed
    // the rule, while the name taken when the row was chosen stays in confiDic().
    void cancelledPasswordSendsNothingAndKeepsTheName()
    {
        SetupScreen f;
        f.network("home", 0x30, 70);
        f.choose(0);
        f.alert().textField->onTap(0, QStringLiteral("secret1"));
        QVERIFY(f.sends().isEmpty());
        QCOMPARE(f.screen->confiDic().WifiName, QByteArray("home"));
        QVERIFY(f.screen->confiDic().WifiPwd.isEmpty());
    }

    void handEnteredNetwork()
    {
        SetupScreen f;
        auto *scroll = f.find<ui::ScrollView>("scroll_view");
        // Compares in the coordinates of the scrolled content. QRect::bottom() is the last row
        // inside the rectangle, hence the < : at offset 100 and height 300, rows 100 to 399 are in
        // sight, and a widget that ends at 399 passes.
        const auto inSight = [scroll](QWidget *widget) {
            const QRect rect(widget->mapTo(scroll->contentView(), QPoint()), widget->size());
            const int top = scroll->contentOffset().y();
            return rect.top() >= top && rect.bottom() < top + scroll->height();
        };
        tap(f.find<ui::ImageButton>("manual_btn"));
        QVERIFY(f.find("manualView")->isVisible());
        QVERIFY(inSight(f.find("manualView")));
        QCOMPARE(f.find("firstView")->height(), SystemlayoutController::kPageOpenHeight);
        QCOMPARE(f.find("explain_text")->y(), SystemlayoutController::kExplainOpenY);
        QCOMPARE(scroll->contentSize().height(), SystemlayoutController::kPageOpenHeight);

        // The name is checked before the type. With both missing only the name is asked for, and
        // the type is asked for once a name stands there.
        tap(f.find<ui::ImageButton>("affirm_btn"));
        QCOMPARE(f.overlay()->text(), QString("请输入网络名称."));
        auto *name = f.find<QLineEdit>("lab_wifiName");
        name->setText(QStringLiteral(" my net "));
        tap(f.find<ui::ImageButton>("affirm_btn"));
        QCOMPARE(f.overlay()->text(), QString("请选择网络类型."));

        tap(f.find<ui::ImageButton>("btn_wifiType"));
        QCOMPARE(f.find("wifiType_view")->height(), SystemlayoutController::kSecurityListHeight);
        QVERIFY(inSight(f.find("wifiType_view")));
        // Lets the error text of the last refusal run out, so that it does not cover the picture.
        f.env.clock.advance(ui::AnswerWait::kTextShownMs);
        saveScreenshot(&f.window, "setup_hand_entry");
        // Choosing a type sets the button's title and btnIndex() and folds the list to height 0.
        tap(f.find<ui::ImageButton>("wifiType3"));
        QCOMPARE(f.find<ui::ImageButton>("btn_wifiType")->currentTitle(), QString("WPA加密"));
        QCOMPARE(f.screen->btnIndex(), int(SystemlayoutController::Wpa));
        QCOMPARE(f.find("wifiType_view")->height(), 0);
        tap(f.find<ui::ImageButton>("affirm_btn"));
        QCOMPARE(f.screen->confiDic().WifiName, QByteArray(" my net ")); // as typed
        f.typePassword(QStringLiteral("secret1"));
        QCOMPARE(f.sends().size(), 1);
        QCOMPARE(f.screen->confiDic().WifiType, 8);

        // Changes the same entry to an open network. The count of alerts stays at 1, and "000000"
        // with type 0 replaces the password and type of the write before, so nothing of "secret1"
        // goes out with it.
        tap(f.find<ui::ImageButton>("btn_wifiType"));
        tap(f.find<ui::ImageButton>("wifiType1"));
        tap(f.find<ui::ImageButton>("affirm_btn"));
        QCOMPARE(f.env.alerts.shown.size(), size_t(1)); // no second alert
        QCOMPARE(f.sends().size(), 2);
        QCOMPARE(f.screen->confiDic().WifiPwd, QString("000000"));
        QCOMPARE(f.screen->confiDic().WifiType, 0);

        // The second tap on the same button folds the entry away and gives the page and the
        // explanation their first positions again.
        tap(f.find<ui::ImageButton>("manual_btn"));
        QVERIFY(!f.find("manualView")->isVisible());
        QCOMPARE(f.find("firstView")->height(), SystemlayoutController::kPageClosedHeight);
        QCOMPARE(f.find("explain_text")->y(), SystemlayoutController::kExplainClosedY);
    }

    // ---- Addressing ---------------------------------------------------------------------------

    void tickSwitchesBetweenAutomaticAndStatic()
    {
        // The tick decides three things together: WifiIP (0 automatic, 1 static), whether the
        // address fields can be edited, and how strongly their pictures are drawn (0.5 or 1.0).
        SetupScreen f;
        auto *tick = f.find<ui::ImageButton>("tick_btn");
        auto *address = f.find<QLineEdit>("ipAdr_field");
        QVERIFY(tick->isSelected()); // automatic from the start
        QCOMPARE(f.screen->confiDic().WifiIP, 0);
        QVERIFY(!address->isEnabled());
        QCOMPARE(f.find<ui::ImageView>("img1")->alpha(), 0.5);
        // The second segment shows the addressing page, numbered 1, and hides the network page,
        // numbered 0.
        tap(f.find<MyToolBar>("toolBar")->segments().value(1));
        QCOMPARE(f.screen->shownPage(), 1);
        QVERIFY(f.find("secondView")->isVisible());
        QVERIFY(!f.find("firstView")->isVisible());
        tap(tick);
        QCOMPARE(f.screen->confiDic().WifiIP, 1);
        QVERIFY(address->isEnabled());
        QCOMPARE(f.find<ui::ImageView>("img5")->alpha(), 1.0);
        f.fillAddresses(kAddresses);
        f.env.clock.advance(SystemlayoutController::kScanOverlayMs);
        saveScreenshot(&f.window, "setup_ip_page");
    }

    // The checks run whatever the tick says, field by field, empty before invalid.
    void saveChecksEveryAddress_data()
    {
        QTest::addColumn<QStringList>("addresses");
        QTest::addColumn<QString>("text");
        // Takes the valid addresses and spoils one, so that the text shown can come only from the
        // field in question.
        const auto with = [](int index, const QString &value) {
            QStringList list = kAddresses;
            list[index] = value;
            return list;
        };
        QTest::newRow("no IP") << with(0, "") << "请输入IP地址";
        QTest::newRow("bad IP") << with(0, "192.168.1") << "请输入正确的IP地址";
        QTest::newRow("no gateway") << with(1, "") << "请输入默认网关";
        QTest::newRow("gateway 300") << with(1, "192.168.1.300") << "请输入正确的默认网关";
        QTest::newRow("no mask") << with(2, "") << "请输入子网掩码";
        QTest::newRow("bad mask") << with(2, "255.255.255.0.0") << "请输入正确的子网掩码";
        QTest::newRow("no DNS 1") << with(3, "") << "请输入首选DNS";
        // The space at the end makes the address invalid: the fields are not trimmed before the
        // check.
        QTest::newRow("bad DNS 1") << with(3, "8.8.8.8 ") << "请输入正确的首选DNS";
        QTest::newRow("no DNS 2") << with(4, "") << "请输入备选DNS";
        QTest::newRow("bad DNS 2") << with(4, "dns") << "请输入正确的备选DNS";
        QTest::newRow("all valid") << kAddresses << "保存成功!";
    }
    void saveChecksEveryAddress()
    {
        QFETCH(QStringList, addresses);
        QFETCH(QString, text);
        SetupScreen f;
        // The tick is left at automatic here, and the checks still run in full.
        f.fillAddresses(addresses);
        f.screen->saveConfig();
        QCOMPARE(f.overlay()->text(), text);
        const bool saved = text == "保存成功!";
        QCOMPARE(f.overlay()->kind(), saved ? ui::StatusOverlay::Kind::Success : ui::StatusOverlay::Kind::Error);
        QCOMPARE(f.screen->addressesSaved(), saved);
        // Saving takes all five addresses or none. In the "bad DNS 2" row the gateway itself is
        // valid, yet confiDic() must not have it.
        QCOMPARE(f.screen->confiDic().Gateway, saved ? kAddresses[1] : QString());
        // The one call on record is the scan on opening. Saving keeps the addresses in the screen,
        // and they go out only with a later choice of a network.
        QCOMPARE(f.engine.calls, QStringList{"send47CommandFrame"}); // nothing is written
    }

    // ---- Refusals before anything is sent --------------------------------------------------------

    void refusedBeforeSending_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password"); // empty: an open network
        QTest::addColumn<bool>("staticUnsaved");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("page");
        QTest::newRow("static, never saved") << "cafe" << "" << true << "请先保存IP配置." << 1;
        QTest::newRow("Chinese name") << "家里的网络" << "" << false << "网络名称只能使用英文字母、数字和符号." << 0;
        // The letter é fits in one Latin-1 byte and is refused all the same: the rule is ASCII,
        // not one byte per character.
        QTest::newRow("Latin-1 name") << "caf\u00e9" << "" << false << "网络名称只能使用英文字母、数字和符号." << 0;
        QTest::newRow("name of 256") << QString(256, 'n') << "" << false << "网络名称不能超过255个字符." << 0;
        // Six characters are long enough for the alert's WPA rule, so "确定" is enabled and the
        // refusal comes only after the tap. The same holds for the password of 256.
        QTest::newRow("Chinese password") << "home" << "密码密码密码" << false << "密码只能使用英文字母、数字和符号." << 0;
        // The write gives a length in one byte before the name and before the password, so 255 is
        // the most that either can have.
        QTest::newRow("password of 256") << "home" << QString(256, 'p') << false << "密码不能超过255个字符." << 0;
    }
    void refusedBeforeSending()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(bool, staticUnsaved);
        QFETCH(QString, text);
        QFETCH(int, page);
        SetupScreen f;
        if (staticUnsaved)
            f.setStatic();
        f.fillAddresses(kAddresses); // typed, but not saved
        tap(f.find<ui::ImageButton>("manual_btn"));
        f.find<QLineEdit>("lab_wifiName")->setText(name);
        tap(f.find<ui::ImageButton>("btn_wifiType"));
        // An empty password in the row means an open network, for which no alert appears.
        // typePassword() must then be left out as well.
        tap(f.find<ui::ImageButton>(password.isEmpty() ? "wifiType1" : "wifiType3"));
        tap(f.find<ui::ImageButton>("affirm_btn"));
        if (!password.isEmpty())
            f.typePassword(password);
        QVERIFY(f.sends().isEmpty());
        QCOMPARE(f.overlay()->kind(), ui::StatusOverlay::Kind::Error);
        QCOMPARE(f.overlay()->text(), text);
        // A refusal over unsaved addresses turns to page 1, where they are entered and saved. The
        // other refusals stay on page 0.
        QCOMPARE(f.screen->shownPage(), page);
        // A name refused is not taken; one that passes is kept as typed.
        const bool nameRefused = text.startsWith(QStringLiteral("网络名称"));
        // The name is stored before the addresses and the password are checked. So "cafe" and
        // "home" are kept although nothing was sent, while a refused name leaves the field empty.
        QCOMPARE(f.screen->confiDic().WifiName, nameRefused ? QByteArray() : name.toLatin1());
    }

    // The counterpart to "static, never saved": with the tick off and the addresses saved first,
    // the same choice of "cafe" goes out. The saved addresses stay in confiDic() when the network
    // is chosen.
    void staticAddressesOnceSavedGoWithEveryChoice()
    {
        SetupScreen f;
        f.setStatic();
        f.fillAddresses(kAddresses);
        f.screen->saveConfig();
        f.network("cafe", 0x00, 70);
        f.choose(0);
        QCOMPARE(f.sends().size(), 1);
        QCOMPARE(f.screen->confiDic().WifiIP, 1);
        QCOMPARE(f.screen->confiDic().IPAddress, kAddresses[0]);
        QCOMPARE(f.screen->confiDic().SecondDNS, kAddresses[4]);
    }

    // ---- Against the controller ---------------------------------------------------------------

    // The scan lists the controller's networks; a WPA network with automatic
    // addressing goes out as the controller must receive it; a refusal keeps
    // the screen, the acceptance shows its text and returns. The password
    // appears in no log line, whatever category is on.
    void wpaNetworkWithAutomaticAddressing()
    {
        // Created before the fixture, so that it also catches what is logged during discovery and
        // the first scan.
        CapturedLog log;
        SetupScreen f(SetupScreen::ControllerFound);
        QVERIFY(f.ready);
        FakeController &controller = f.road->controller;
        QCOMPARE(f.find<QLabel>("macAdr_lab")->text(), kControllerMac);
        QVERIFY(waitUntil([&] { return f.table()->numberOfRows(0) == 3; }));
        QCOMPARE(f.table()->cellForRow({0, 1})->findChild<QLabel *>("wifiName")->text(), QString("cafe"));
        // The list gives "lab" (0x10) the type 2 before a password is known. The type that is
        // written follows the password's length: five characters make it 1, as the static
        // addressing test shows.
        QCOMPARE(f.screen->wifiArr().at(2).WifiType, 2);

        // Result 1 is the refusal and 0 the acceptance. The answer is set before the network is
        // chosen, because the controller replies as soon as the write arrives.
        controller.setNetworkResult(1);
        f.choose(0);
        f.typePassword(QStringLiteral("secret1"));
        QVERIFY(waitUntil([&] { return !f.env.status.errors.empty(); }));
        QCOMPARE(f.env.status.errors.back().text, QString("配置失败!"));
        // Length 4 and "home", length 7 and "secret1", type 8, addressing 0: 1 + 4 + 1 + 7 + 1 + 1
        // = 15 bytes. The size has to be given, since the data ends in a zero byte that a plain C
        // string would lose.
        QCOMPARE(controller.networkSettings(), QByteArray("\x04home\x07secret1\x08\x00", 15));
        QVERIFY(f.screen);
        QCOMPARE(f.screen->confiDic().WifiName, QByteArray("home"));

        // After a refusal the screen can write again at once. The password is asked for anew, and
        // the controller has two 0x48 frames in the end, one for each try.
        controller.setNetworkResult(0);
        f.choose(0);
        f.typePassword(QStringLiteral("secret1"));
        QVERIFY(waitUntil([&] { return f.overlay()->kind() == ui::StatusOverlay::Kind::Success; }));
        QCOMPARE(controller.frames(0x48).size(), 2);
        QCOMPARE(f.overlay()->text(), QString("配置成功!\n中央控制器重启,请等待40秒."));
        QVERIFY(f.screen);
        // Stops one millisecond short of the return to show that the screen still stands, then
        // passes the last one.
        f.env.clock.advance(SystemlayoutController::kBackAfterSuccessMs - 1);
        QCOMPARE(f.stack->topViewController(), f.screen.data());
        f.env.clock.advance(1);
        // Deleting the screen may take a turn of the event loop after it has left the stack, hence
        // the wait.
        QVERIFY(waitUntil([&] { return f.screen.isNull(); })); // and with it the password
        // The overlay belongs to the window, so the text outlasts the screen that asked for it.
        // Its time runs from the acceptance, and the next step advances only by what is left of
        // it.
        QCOMPARE(f.overlay()->text(), QString("配置成功!\n中央控制器重启,请等待40秒."));
        f.env.clock.advance(SystemlayoutController::kSuccessTextMs - SystemlayoutController::kBackAfterSuccessMs);
        QVERIFY(!f.overlay()->isShown());

        for (const QString &line : std::as_const(CapturedLog::s_lines))
            QVERIFY2(!CapturedLog::shows(line, "secret1"), qPrintable(line));
    }

    // A network whose name is not ASCII is listed under its UTF-8 text and,
    // chosen, written back as the very bytes the controller sent.
    void scannedNameOutsideAsciiGoesBackAsItsBytes()
    {
        // Five characters of three bytes each make 15 bytes. The length byte on the wire must be
        // 15, not 5.
        const QByteArray name = QStringLiteral("家里的网络").toUtf8();
        SetupScreen f(SetupScreen::ControllerFound);
        QVERIFY(f.ready);
        FakeController &controller = f.road->controller;
        QVERIFY(waitUntil([&] { return f.table()->numberOfRows(0) == 3; }));
        // The network appears after the first scan, so only the new search can find it. The count
        // of 4 also shows that the search emptied the list, or the first three would be there
        // twice.
        controller.addWifiNetwork(name, 0x30, 82);
        f.env.clock.advance(SystemlayoutController::kScanOverlayMs);
        tap(f.find<ui::ImageButton>("search_btn"));
        QVERIFY(waitUntil([&] { return f.table()->numberOfRows(0) == 4; }));
        QCOMPARE(f.table()->cellForRow({0, 3})->findChild<QLabel *>("wifiName")->text(), QStringLiteral("家里的网络"));
        f.env.clock.advance(SystemlayoutController::kScanOverlayMs);
        saveScreenshot(&f.window, "setup_utf8_network");
        f.choose(3);
        f.typePassword(QStringLiteral("secret1"));
        QVERIFY(waitUntil([&] { return f.overlay()->kind() == ui::StatusOverlay::Kind::Success; }));
        // A typed name like this one is refused, but a scanned name goes back byte for byte. The
        // tail is 10 bytes: length 7, "secret1", type 8 and addressing 0.
        QCOMPARE(controller.networkSettings(), char(name.size()) + name + QByteArray("\x07secret1\x08\x00", 10));
    }

    // Only the acceptance of the write under way says it is done and closes
    // the screen: not an acceptance that nothing asked for, nor one of
    // another controller or connection, nor one after the write was refused.
    void onlyTheWritesOwnAcceptance_data()
    {
        QTest::addColumn<QString>("before");   // what happens to the write first
        QTest::addColumn<QString>("from");     // who sends the acceptance then
        QTest::addColumn<bool>("done");
        QTest::newRow("nothing written") << "none" << "controller" << false;
        QTest::newRow("another controller") << "sent" << "other controller" << false;
        QTest::newRow("the relay connection") << "sent" << "relay" << false;
        QTest::newRow("after a refusal") << "refused" << "controller" << false;
        QTest::newRow("its own acceptance") << "sent" << "controller" << true;
    }
    void onlyTheWritesOwnAcceptance()
    {
        QFETCH(QString, before);
        QFETCH(QString, from);
        QFETCH(bool, done);
        SetupScreen f(SetupScreen::RecordingWithController);
        f.env.clock.advance(SystemlayoutController::kScanOverlayMs);
        const auto result = [](int code) { return QByteArray(1, char(code)); };
        if (before != "none") {
            f.network("cafe", 0x00, 70);
            f.choose(0);
            QCOMPARE(f.sends().size(), 1);
        }
        // The refusal ends the write, so the acceptance delivered next finds none waiting and must
        // be ignored.
        if (before == "refused")
            f.deliver(PeerFrames::build(0x48, kControllerMac, result(1)));
        const QString source = from == "controller" ? kControllerMac
                             : from == "relay"      ? QStringLiteral("00000000000000")
                                                    : QStringLiteral("B53715C01E0009");
        // The acceptance is the same in every row; only its source and what went before differ.
        f.deliver(PeerFrames::build(0x48, source, result(0)));
        const QString success = QStringLiteral("配置成功!\n中央控制器重启,请等待40秒.");
        QCOMPARE(f.overlay()->text() == success, done);
        f.env.clock.advance(SystemlayoutController::kBackAfterSuccessMs);
        // Checks both ways at once: the screen must be gone when the acceptance counts and must
        // still be on top when it does not, even after the full delay.
        QCOMPARE(f.stack->topViewController() == f.screen.data(), !done);
    }

    void staticAddressesReachTheControllerInTheirOrder()
    {
        SetupScreen f(SetupScreen::ControllerFound);
        QVERIFY(f.ready);
        FakeController &controller = f.road->controller;
        QVERIFY(waitUntil([&] { return f.table()->numberOfRows(0) == 3; }));

        // Static addressing without saved addresses never reaches the controller.
        f.setStatic();
        // Row 1 is "cafe", an open network, so the write would go out on this tap if the missing
        // addresses did not stop it.
        f.choose(1);
        QCOMPARE(f.overlay()->text(), QString("请先保存IP配置."));
        // The search serves as a marker. Once its 0x47, the second after the one on opening, has
        // reached the controller, a 0x48 sent earlier on the same connection would have come in
        // before it. An empty list of 0x48 frames is then proof and not just a matter of waiting
        // too briefly.
        tap(f.find<ui::ImageButton>("search_btn"));
        QVERIFY(waitUntil([&] { return controller.frames(0x47).size() == 2; }));
        QVERIFY(controller.frames(0x48).isEmpty());

        f.fillAddresses(kAddresses);
        tap(f.find<ui::ImageButton>("save_btn"));
        // The search emptied the table, so row 2 can be chosen only when the answers have filled
        // it again.
        QVERIFY(waitUntil([&] { return f.table()->numberOfRows(0) == 3; }));
        f.choose(2);
        f.typePassword(QStringLiteral("abcde"));
        QVERIFY(waitUntil([&] { return !controller.networkSettings().isEmpty(); }));
        // Length 3 and "lab", length 5 and "abcde", type 1 for a WEP password of five, addressing
        // 1: 12 bytes, then the 20 address bytes. The literal is split before "abcde" because its
        // letters would otherwise be read as part of the \x05 escape.
        QCOMPARE(controller.networkSettings(), QByteArray("\x03lab\x05" "abcde" "\x01\x01", 12) + kAddressBytes);
    }

    // The controller is started but not discovered before the screen opens, so the screen finds
    // hostList empty. It says so in the label and leaves no overlay standing.
    void withoutAControllerNothingIsSent()
    {
        SetupScreen f(SetupScreen::ControllerNotFound);
        QVERIFY(f.ready);
        QCOMPARE(f.find<QLabel>("macAdr_lab")->text(), QString("未找到中央控制器"));
        f.env.clock.advance(SystemlayoutController::kScanOverlayMs);
        QVERIFY(!f.overlay()->isShown());
        // Discovery is run only now, after the screen had its chance to scan. Its success rules
        // out an unreachable controller as the reason for the empty list of 0x47 frames.
        QVERIFY(f.road->discover()); // the controller is reachable, and was told nothing
        QVERIFY(f.road->controller.frames(0x47).isEmpty());
    }
};

// Supplies main() with the application object that the widgets need. The moc output is included
// below because the class with Q_OBJECT is defined in a .cpp file.
QTEST_MAIN(TestSetup)
#include "tst_setup.moc"
