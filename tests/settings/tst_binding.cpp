// Controller binding against the recording engine: the two sections, each
// MAC once; bind and unbind with their 5.0 s guard; each answer applied to
// the controller of its own request, also after the guard, after a request
// that was never answered or refused, and after the page has gone.
#include "link/LinkReply.h"
#include "model/SharedState.h"
#include "peers/PeerFrames.h"
#include "services/AccountSecrets.h"
#include "services/SessionCredentials.h"
#include "services/SettingsKeys.h"
#include "settings/AmendControlView.h"
#include "support/ScreenFixture.h"
#include "ui/AppWindow.h"
#include "ui/ImageButton.h"
#include "ui/NavigationController.h"
#include "ui/StatusOverlay.h"
#include "ui/TableView.h"

#include <QCoreApplication>
#include <QLabel>
#include <QTest>

namespace {

const QString kRelay = QStringLiteral("00000000000000");

KivoWiFiHostPtr controller(const QString &mac, bool bound)
{
    auto host = std::make_shared<KivoWiFiHost>();
    host->MAC = mac;
    host->isBinding = bound;
    return host;
}

QString mac(int n) { return QStringLiteral("B53715C01E000%1").arg(n); }

QByteArray resultAnswer(std::uint8_t code, int result)
{
    return PeerFrames::build(code, kRelay, QByteArray(1, char(result)));
}

// The binding page pushed on a stack over a root screen.
struct BindingPage : ScreenFixture
{
    BindingPage(const QList<KivoWiFiHostPtr> &user, const QList<KivoWiFiHostPtr> &lan, bool relayUp = true)
    {
        SharedState::shared().userHostList = user;
        SharedState::shared().lanHostList = lan;
        engine.serverConnected = relayUp;
        SessionCredentials::logIn(QStringLiteral("ab"), QStringLiteral("secret1"));
        window.show();
        nav = new ui::NavigationController(new ui::ViewController);
        window.setRootViewController(nav);
        page = new AmendControlView(engine);
        nav->push(page, false);
    }

    QStringList rows(int section) const
    {
        QStringList texts;
        for (int row = 0; row < page->table()->numberOfRows(section); ++row)
            texts << page->table()->cellForRow({section, row})->findChild<QLabel *>()->text();
        return texts;
    }
    ui::ImageButton *button(int section, int row) const
    {
        return page->table()->cellForRow({section, row})->findChild<ui::ImageButton *>("bindButton");
    }
    QStringList macs(int section) const
    {
        QStringList found;
        for (const KivoWiFiHostPtr &host : page->section(section))
            found << host->MAC;
        return found;
    }
    QString digest() const { return AccountSecrets::MD5(QStringLiteral("secret1")); }
    ui::StatusOverlay *overlay() { return window.statusOverlay(); }

    ui::AppWindow window;
    ui::NavigationController *nav = nullptr;
    AmendControlView *page = nullptr;
};

} // namespace

class TestBinding : public QObject
{
    Q_OBJECT

private slots:
    // The account's controllers first, then those seen on the local network;
    // a MAC in both is the account's entry, a MAC seen twice is listed once.
    void listing()
    {
        const auto userA = controller(mac(1), true);
        const auto localA = controller(mac(1), true);
        const auto localB = controller(mac(2), false);
        const auto localBAgain = controller(mac(2), false);
        const auto userC = controller(mac(3), true);
        const auto localD = controller(mac(4), false);
        BindingPage s({userA, userC}, {localA, localB, localBAgain, localD});
        QCOMPARE(s.page->allWifiHost(), (QList<KivoWiFiHostPtr>{userA, userC, localB, localD}));
        QCOMPARE(s.rows(0), (QStringList{QStringLiteral("中央控制器1(%1)").arg(mac(1)),
                                         QStringLiteral("中央控制器2(%1)").arg(mac(3))}));
        QCOMPARE(s.rows(1), (QStringList{QStringLiteral("中央控制器1(%1)").arg(mac(2)),
                                         QStringLiteral("中央控制器2(%1)").arg(mac(4))}));
        QCOMPARE(s.button(0, 0)->currentTitle(), QStringLiteral("解除"));
        QCOMPARE(s.button(1, 0)->currentTitle(), QStringLiteral("绑定"));
        QCOMPARE(s.page->table()->headerView(0)->findChild<QLabel *>()->text(), QStringLiteral("已绑定的中央控制器"));
        QCOMPARE(s.page->table()->headerView(1)->findChild<QLabel *>()->text(), QStringLiteral("未绑定的中央控制器"));
        QCOMPARE(s.page->table()->headerView(0)->height(), AmendControlView::kHeaderHeight);
        QCOMPARE(s.page->table()->rectForRow({0, 0}).height(), AmendControlView::kRowHeight);
        QCOMPARE(s.page->title(), QStringLiteral("添加中央控制器"));
        QVERIFY(!saveScreenshot(&s.window, QStringLiteral("binding")).isEmpty());
    }

    void noControllers()
    {
        BindingPage s({}, {});
        QCOMPARE(s.page->table()->numberOfRows(0) + s.page->table()->numberOfRows(1), 0);
        QVERIFY(s.page->table()->headerView(0) && s.page->table()->headerView(1));
    }

    // An open relay connection is kept; a closed one is opened.
    void relayConnectionOnLoading()
    {
        BindingPage up({}, {}, true);
        QVERIFY(up.engine.callsOf("connectToKivoServer").isEmpty());
        BindingPage down({}, {}, false);
        QCOMPARE(down.engine.callsOf("connectToKivoServer").size(), 1);
    }

    void relayDownAtTheTap()
    {
        BindingPage s({}, {controller(mac(2), false)}, false);
        s.engine.calls.clear();
        tap(s.button(1, 0));
        QCOMPARE(s.overlay()->kind(), ui::StatusOverlay::Kind::Error);
        QCOMPARE(s.overlay()->text(), QStringLiteral("无网络连接，请检查网络."));
        QVERIFY(s.engine.calls.isEmpty());
        s.env.clock.advance(AmendControlView::kGuardMs);
        QVERIFY(s.overlay()->text() != QStringLiteral("发送超时.")); // no guard ran
    }

    // Binding the second unbound controller: it goes to section 0 at its place
    // in the list, and section 1 is numbered from 1 again.
    void bindAndUnbind()
    {
        const auto a = controller(mac(1), true);
        const auto b = controller(mac(2), false);
        const auto c = controller(mac(3), false);
        const auto d = controller(mac(4), false);
        BindingPage s({a}, {b, c, d});
        tap(s.button(1, 1));
        QCOMPARE(s.engine.calls.last(), QStringLiteral("send0BCommandFrame ab %1 %2").arg(s.digest(), mac(3)));
        QCOMPARE(s.overlay()->kind(), ui::StatusOverlay::Kind::Busy);
        QCOMPARE(s.overlay()->mask(), ui::StatusOverlay::Mask::Gradient);
        QVERIFY(s.overlay()->blocksTouches()); // the back button too
        s.deliver(resultAnswer(0x0B, 0));
        QCOMPARE(s.overlay()->kind(), ui::StatusOverlay::Kind::Success);
        QCOMPARE(s.overlay()->text(), QStringLiteral("绑定成功!"));
        QVERIFY(c->isBinding);
        QCOMPARE(s.macs(0), (QStringList{mac(1), mac(3)}));
        QCOMPARE(s.rows(1), (QStringList{QStringLiteral("中央控制器1(%1)").arg(mac(2)),
                                         QStringLiteral("中央控制器2(%1)").arg(mac(4))}));

        tap(s.button(0, 0));
        QCOMPARE(s.engine.calls.last(), QStringLiteral("send0DCommandFrame ab %1 %2").arg(s.digest(), mac(1)));
        s.deliver(resultAnswer(0x0D, 0));
        QCOMPARE(s.overlay()->text(), QStringLiteral("解除绑定成功!"));
        QVERIFY(!a->isBinding);
        QCOMPARE(s.macs(0), QStringList{mac(3)});
        QCOMPARE(s.macs(1), (QStringList{mac(1), mac(2), mac(4)}));
        s.env.clock.advance(AmendControlView::kGuardMs);
        QVERIFY(s.overlay()->text() != QStringLiteral("发送超时.")); // the guard went with the answer
    }

    void refusals_data()
    {
        QTest::addColumn<int>("section");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("text");
        QTest::newRow("bind 1") << 1 << 1 << "绑定失败，账号不存在.";
        QTest::newRow("bind 5") << 1 << 5 << "绑定失败，此Wi-Fi主机已经被绑定.";
        QTest::newRow("bind 9") << 1 << 9 << "";
        QTest::newRow("unbind 1") << 0 << 1 << "解除绑定失败!";
    }
    void refusals()
    {
        QFETCH(int, section);
        QFETCH(int, result);
        QFETCH(QString, text);
        const auto a = controller(mac(1), true);
        const auto b = controller(mac(2), false);
        BindingPage s({a}, {b});
        tap(s.button(section, 0));
        s.deliver(resultAnswer(section == 0 ? 0x0D : 0x0B, result));
        QCOMPARE(s.env.status.errors.empty(), text.isEmpty());
        if (!text.isEmpty())
            QCOMPARE(s.env.status.errors.back().text, text);
        QCOMPARE(s.macs(0), QStringList{mac(1)});
        QCOMPARE(s.macs(1), QStringList{mac(2)});
        // The wait is over; the engine's text is not taken away.
        s.env.clock.advance(AmendControlView::kGuardMs);
        QVERIFY(s.overlay()->text() != QStringLiteral("发送超时."));
        // Nothing is owed any more: a later acceptance moves nothing.
        s.deliver(resultAnswer(section == 0 ? 0x0D : 0x0B, 0));
        QCOMPARE(s.macs(0), QStringList{mac(1)});
    }

    // The guard at exactly 5.0 s; the late answer moves the controller it was
    // asked for, not the one in its row now, nor the one asked next.
    void lateAnswerAfterTheGuard()
    {
        const auto b = controller(mac(2), false);
        const auto c = controller(mac(3), false);
        BindingPage s({}, {b, c});
        tap(s.button(1, 0)); // b
        s.env.clock.advance(AmendControlView::kGuardMs - 1);
        QCOMPARE(s.overlay()->kind(), ui::StatusOverlay::Kind::Busy);
        s.env.clock.advance(1);
        QCOMPARE(s.overlay()->kind(), ui::StatusOverlay::Kind::Error);
        QCOMPARE(s.overlay()->text(), QStringLiteral("发送超时."));
        QCOMPARE(s.macs(1), (QStringList{mac(2), mac(3)}));

        tap(s.button(1, 1)); // c
        s.deliver(resultAnswer(0x0B, 0)); // b's answer
        QVERIFY(b->isBinding);
        QVERIFY(!c->isBinding);
        QCOMPARE(s.macs(1), QStringList{mac(3)});
        QCOMPARE(s.overlay()->kind(), ui::StatusOverlay::Kind::Busy); // c's wait goes on
        s.deliver(resultAnswer(0x0B, 0)); // c's
        QVERIFY(c->isBinding);
        QCOMPARE(s.macs(0), (QStringList{mac(2), mac(3)}));
    }

    // A request the relay never answers ends the page's wait with "发送超时."
    // and, 60 s after it went out, its reply: only then does the next one go
    // out, and its answer binds its own controller. A refusal changes nothing,
    // and "解除" then unbinds the controller of its row.
    void answersAfterALostOne_data()
    {
        QTest::addColumn<bool>("refusalBetween"); // C is refused, then D is bound
        QTest::newRow("lost answer") << false;
        QTest::newRow("lost answer, then a refusal") << true;
    }
    void answersAfterALostOne()
    {
        QFETCH(bool, refusalBetween);
        const auto a = controller(mac(1), true);
        const auto b = controller(mac(2), false);
        const auto c = controller(mac(3), false);
        const auto d = controller(mac(4), false);
        BindingPage s({a}, {b, c, d});
        tap(s.button(1, 0)); // b: never answered
        s.env.clock.advance(AmendControlView::kGuardMs);
        QCOMPARE(s.overlay()->text(), QStringLiteral("发送超时."));
        tap(s.button(1, 1)); // c: goes out once b's reply has given up
        QCOMPARE(s.engine.callsOf("send0BCommandFrame").size(), 2);
        s.env.clock.advance(LinkReply::kGiveUpMs - AmendControlView::kGuardMs);
        QCOMPARE(s.engine.offlineFrames.size(), 2);
        KivoWiFiHostPtr bound = c;
        if (refusalBetween) {
            s.deliver(resultAnswer(0x0B, 5));
            tap(s.button(1, 2)); // d
            bound = d;
        }
        s.deliver(resultAnswer(0x0B, 0));
        QVERIFY(bound->isBinding);
        for (const auto &other : {b, c, d})
            QCOMPARE(other->isBinding, other == bound);
        QCOMPARE(s.macs(0), (QStringList{mac(1), bound->MAC}));

        tap(s.button(0, 1)); // "解除" on the row of the controller just bound
        QCOMPARE(s.engine.calls.last(), QStringLiteral("send0DCommandFrame ab %1 %2").arg(s.digest(), bound->MAC));
        s.deliver(resultAnswer(0x0D, 0));
        QVERIFY(!bound->isBinding);
        QVERIFY(a->isBinding);
    }

    // The page went back after the guard: the late acceptance still binds the
    // controller it was asked for, and the page opened again lists it so.
    void answerAfterLeaving()
    {
        const auto b = controller(mac(2), false);
        BindingPage s({}, {b});
        tap(s.button(1, 0));
        s.env.clock.advance(AmendControlView::kGuardMs);
        s.page->back();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        s.deliver(resultAnswer(0x0B, 0));
        QVERIFY(b->isBinding);
        s.page = new AmendControlView(s.engine);
        s.nav->push(s.page, false);
        QCOMPARE(s.macs(0), QStringList{mac(2)});
    }

    // With nothing asked, an answer moves nothing.
    void strayAnswers()
    {
        const auto a = controller(mac(1), true);
        const auto b = controller(mac(2), false);
        BindingPage s({a}, {b});
        s.deliver(resultAnswer(0x0D, 0));
        s.deliver(resultAnswer(0x0B, 0));
        QVERIFY(a->isBinding);
        QVERIFY(!b->isBinding);
        QCOMPARE(s.overlay()->text(), QString());
        // An answer of the other kind than the one owed belongs to no request.
        tap(s.button(1, 0));
        s.deliver(resultAnswer(0x0D, 0));
        QVERIFY(a->isBinding && !b->isBinding);
        s.deliver(resultAnswer(0x0B, 0));
        QVERIFY(b->isBinding);
    }
};

QTEST_MAIN(TestBinding)
#include "tst_binding.moc"
