// A screen's wait for the reply of its request.
#include "support/UiTestSupport.h"
#include "ui/AnswerWait.h"
#include "ui/AppWindow.h"
#include "ui/NavigationController.h"
#include "ui/StatusOverlay.h"

#include <QPointer>
#include <QTest>

using namespace ui;

namespace {

// A reply the test finishes.
struct TestReply : Reply
{
    using Reply::finish;
};

struct Waiting : ViewController
{
    AnswerWait wait{this};
    int expired = 0;
};

} // namespace

class TestAnswerWait : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        env = std::make_unique<UiTestEnvironment>();
        window = std::make_unique<AppWindow>();
        nav = new NavigationController(screen = new Waiting);
        window->setRootViewController(nav);
        window->show();
    }
    void cleanup()
    {
        window.reset();
        env.reset();
    }

    // The wait ends by itself when its reply finishes: "OK" for an answer,
    // the time-out text and the expiry for an answer that cannot come.
    void endsWithItsReply_data()
    {
        QTest::addColumn<Reply::Outcome>("outcome");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expired");
        QTest::newRow("answered") << Reply::Outcome::Answered << AnswerWait::kSuccessText << 0;
        QTest::newRow("aborted") << Reply::Outcome::Aborted << AnswerWait::kTimeoutText << 1;
        QTest::newRow("given up") << Reply::Outcome::GivenUp << AnswerWait::kTimeoutText << 1;
        QTest::newRow("not sent") << Reply::Outcome::NotSent << AnswerWait::kTimeoutText << 1;
    }
    void endsWithItsReply()
    {
        QFETCH(Reply::Outcome, outcome);
        const auto reply = std::make_shared<TestReply>();
        screen->wait.begin(reply, {.onExpiry = [this] { ++screen->expired; }});
        QCOMPARE(window->statusOverlay()->kind(), StatusOverlay::Kind::Busy);
        reply->finish(outcome);
        QVERIFY(!screen->wait.isWaiting());
        QTEST(window->statusOverlay()->text(), "text");
        QTEST(screen->expired, "expired");
        env->clock.advance(AnswerWait::kGuardMs);
        QTEST(screen->expired, "expired"); // the guard went with the wait
    }

    // A reply that has finished before the wait begins ends it at once.
    void aReplyNeverSentEndsTheWaitAtOnce()
    {
        const auto reply = std::make_shared<TestReply>();
        reply->finish(Reply::Outcome::NotSent);
        screen->wait.begin(reply);
        QVERIFY(!screen->wait.isWaiting());
        QCOMPARE(window->statusOverlay()->text(), AnswerWait::kTimeoutText);
    }

    // After the guard, a late answer leaves the overlay alone, and so does
    // the answer of a wait that another replaced.
    void lateAndReplacedReplies()
    {
        const auto first = std::make_shared<TestReply>();
        screen->wait.begin(first);
        env->clock.advance(AnswerWait::kGuardMs);
        QCOMPARE(window->statusOverlay()->text(), AnswerWait::kTimeoutText);
        window->statusOverlay()->dismiss();
        first->finish(Reply::Outcome::Answered);
        QVERIFY(!window->statusOverlay()->isShown());

        const auto second = std::make_shared<TestReply>();
        const auto third = std::make_shared<TestReply>();
        screen->wait.begin(second);
        screen->wait.begin(third, {.busyText = QStringLiteral("third")});
        second->finish(Reply::Outcome::Aborted);
        QVERIFY(screen->wait.isWaitingFor(*third));
        QCOMPARE(window->statusOverlay()->text(), QStringLiteral("third"));
    }

    // While another screen covers it, the wait leaves the overlay to that
    // screen; a reply that finishes after its screen is gone reaches nothing.
    void theWaitFollowsItsScreen()
    {
        const auto reply = std::make_shared<TestReply>();
        screen->wait.begin(reply, {.showsBusy = false});
        nav->push(new ViewController, false);
        QVERIFY(screen->wait.isCovered());
        window->statusOverlay()->showBusy(QStringLiteral("the top screen's"));
        reply->finish(Reply::Outcome::Answered);
        QCOMPARE(window->statusOverlay()->text(), QStringLiteral("the top screen's"));
        nav->pop(false);
        QVERIFY(!screen->wait.isCovered());

        const auto late = std::make_shared<TestReply>();
        screen->wait.begin(late);
        QPointer<Waiting> gone = screen;
        window->setRootViewController(nullptr);
        QTRY_VERIFY(gone.isNull());
        late->finish(Reply::Outcome::Aborted); // no screen, no wait: nothing happens
    }

private:
    std::unique_ptr<UiTestEnvironment> env;
    std::unique_ptr<AppWindow> window;
    NavigationController *nav = nullptr;
    Waiting *screen = nullptr;
};

QTEST_MAIN(TestAnswerWait)
#include "tst_answerwait.moc"
