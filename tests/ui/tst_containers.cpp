// Lifecycle order of the screen containers and the storyboard's segues.
#include "platform/NotificationCenter.h"
#include "support/UiTestSupport.h"
#include "ui/Animations.h"
#include "ui/ImageButton.h"
#include "ui/AppWindow.h"
#include "ui/NavigationController.h"
#include "ui/PagedContainer.h"
#include "ui/ScrollView.h"
#include "ui/Storyboard.h"
#include "ui/TabBarController.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

using namespace ui;

namespace {
// A screen that writes every lifecycle call into a shared log.
class Probe : public ViewController
{
public:
    // The name doubles as the title, so a test can tell screens apart by the navigation bar too.
    Probe(const QString &name, QStringList *log) : m_name(name), m_log(log) { setTitle(name); }
    int handedContext = 0;

protected:
    // Entries have the form name:event. Several probes write to one list, so it shows the order of
    // calls across screens, not just within one.
    void viewDidLoad() override { *m_log << m_name + ":didLoad"; }
    void viewWillAppear(bool) override { *m_log << m_name + ":willAppear"; }
    void viewDidAppear(bool) override { *m_log << m_name + ":didAppear"; }
    void viewWillDisappear(bool) override { *m_log << m_name + ":willDisappear"; }
    void viewDidDisappear(bool) override { *m_log << m_name + ":didDisappear"; }
    // The handed number lets a test see that the source screen reached the destination. A
    // destination of another type is logged but gets nothing.
    void prepareForSegue(Segue &segue) override
    {
        *m_log << m_name + ":prepare:" + segue.identifier;
        if (auto *next = dynamic_cast<Probe *>(segue.destination))
            next->handedContext = 42;
    }

private:
    QString m_name;
    // Borrowed: the list belongs to the test and must outlive the probe.
    QStringList *m_log;
};

// A page of a PagedContainer that logs what the container passes it.
class PassedProbe : public Probe, public PagedContainer::Page
{
public:
    using Probe::Probe;
    void receive(const QString &notification, const QVariantMap &userInfo) override
    {
        // Joins the name and the value of "n", so Report with n = 1 is kept as "Report:1".
        passed << notification + ":" + userInfo.value("n").toString();
    }
    QStringList passed;
};

// Carries out pending deleteLater() calls at once, since a case does not return to the event loop
// before its checks. The null receiver means every object of this thread.
void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
} // namespace

// Qt Test runs init() before and cleanup() after each case. A case starts with the screen A alone
// in a navigation stack, and most cases compare the log with the exact list of calls expected,
// clearing it first when their own preparation has logged something.
class TestContainers : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Comes before the window, so that animations are off and the screen height is set when
        // the window is built.
        env = std::make_unique<UiTestEnvironment>();
        log.clear();
        window = std::make_unique<AppWindow>();
        a = new Probe("A", &log);
        nav = new NavigationController(a);
        window->setRootViewController(nav);
        // Drops what A logged while it became the root, so that a case sees only its own calls.
        log.clear();
    }
    void cleanup()
    {
        // The window goes first, so that its screens are torn down while the clock and the
        // services are still installed.
        window.reset();
        // Must not be left to init(): assigning over an old environment would build the new one
        // first, and the old destructor would then remove the handlers just installed.
        env.reset();
    }

    void pushAndPopCallTheLifecycleInOrder()
    {
        // A QPointer turns null when its object is deleted, which is how the end of the case sees
        // the deletion.
        QPointer<Probe> b = new Probe("B", &log);
        nav->push(b);
        // The new screen loads before the old one is told to leave, and both "will" calls come
        // before both "did" calls.
        QCOMPARE(log, QStringList({"B:didLoad", "A:willDisappear", "B:willAppear", "A:didDisappear", "B:didAppear"}));
        QCOMPARE(nav->topViewController(), b.data());
        QCOMPARE(nav->navigationBar()->title(), QString("B"));
        QVERIFY(nav->navigationBar()->backButton()->isVisibleTo(nav->navigationBar()));

        log.clear();
        nav->pop();
        // There is no "A:didLoad": a covered screen keeps its view and is not loaded again.
        QCOMPARE(log, QStringList({"B:willDisappear", "A:willAppear", "B:didDisappear", "A:didAppear"}));
        flushDeletes();
        QVERIFY2(b.isNull(), "a popped screen is deleted after it disappeared");
    }

    void popToRootDeletesEveryScreenAboveTheRoot()
    {
        QPointer<Probe> b = new Probe("B", &log);
        QPointer<Probe> c = new Probe("C", &log);
        nav->push(b);
        nav->push(c);
        log.clear();
        nav->popToRoot();
        // B is removed too but logs nothing, because it was already covered by C and had
        // disappeared before.
        QCOMPARE(log, QStringList({"C:willDisappear", "A:willAppear", "C:didDisappear", "A:didAppear"}));
        flushDeletes();
        QVERIFY(b.isNull() && c.isNull());
        QCOMPARE(nav->viewControllers(), QList<ViewController *>{a});
    }

    void animatedPushEndsWhenItsSlideEnds()
    {
        // Needs no switching back here: the environment of the next case turns animations off
        // again.
        Animations::setEnabled(true);
        auto *b = new Probe("B", &log);
        nav->push(b, true);
        // While the slide runs, neither "did" call has come, so the last entry is still a "will"
        // call.
        QCOMPARE(log.last(), QString("B:willAppear"));
        QVERIFY(Animations::runningCount() > 0);
        // Ends the slide without waiting for real time to pass.
        Animations::finishAll();
        QCOMPARE(log.mid(log.size() - 2), QStringList({"A:didDisappear", "B:didAppear"}));
        QCOMPARE(b->view()->pos(), QPoint(0, 0));
    }

    // Keys typed on the screen on top never reach a field of the screen below.
    void aCoveredScreenGivesUpTheKeyboard()
    {
        auto *field = new QLineEdit(a->view());
        window->show();
        // A widget gets the keyboard focus only in an active window, so setFocus() has to wait for
        // the activation.
        QApplication::setActiveWindow(window.get());
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        field->setFocus();
        QCOMPARE(QApplication::focusWidget(), field);
        nav->push(new Probe("B", &log));
        QVERIFY(QApplication::focusWidget() != field);
        QTest::keyClicks(window.get(), "secret");
        QVERIFY(field->text().isEmpty());
    }

    void modalPresentationCoversAndUncoversTheVisibleScreen()
    {
        QPointer<Probe> m = new Probe("M", &log);
        a->present(m);
        // The order is the same as for a push.
        QCOMPARE(log, QStringList({"M:didLoad", "A:willDisappear", "M:willAppear", "A:didDisappear", "M:didAppear"}));
        QCOMPARE(a->presentedViewController(), m.data());
        QCOMPARE(m->presentingViewController(), a);

        log.clear();
        m->dismiss();
        QCOMPARE(log, QStringList({"M:willDisappear", "A:willAppear", "M:didDisappear", "A:didAppear"}));
        flushDeletes();
        QVERIFY(m.isNull());
        QVERIFY(window->presentedControllers().isEmpty());
    }

    void dismissFromInsideAPresentedStackClosesTheStack()
    {
        auto *login = new Probe("L", &log);
        QPointer<NavigationController> stack = new NavigationController(login);
        a->present(stack);
        log.clear();
        // Called on the inner screen, although what A presented is the stack around it; the stack
        // has to go as a whole.
        login->dismiss();
        QCOMPARE(log, QStringList({"L:willDisappear", "A:willAppear", "L:didDisappear", "A:didAppear"}));
        flushDeletes();
        QVERIFY(stack.isNull());
    }

    void tabSwitchMovesAppearanceBetweenTheTopsOfBothStacks()
    {
        auto *tabs = new TabBarController;
        auto *first = new Probe("T0", &log);
        auto *second = new Probe("T1", &log);
        auto *firstStack = new NavigationController(first);
        tabs->setViewControllers({firstStack, new NavigationController(second)});
        // Replaces the stack that init() made, so this case uses neither a nor nav from here on.
        window->setRootViewController(tabs);
        // Makes the first stack two screens deep, so that the calls must go to its top, P, and not
        // to its root, T0.
        firstStack->push(new Probe("P", &log));
        log.clear();

        tabs->setSelectedIndex(1);
        // T1 loads only when its tab is first chosen, and after P was told to leave, whereas a
        // push loads the new screen first.
        QCOMPARE(log, QStringList({"P:willDisappear", "T1:didLoad", "T1:willAppear", "P:didDisappear", "T1:didAppear"}));
        log.clear();
        tabs->setSelectedIndex(1);
        QVERIFY2(log.isEmpty(), "choosing the shown tab changes nothing");
        tabs->setSelectedIndex(0);
        // P returns without loading again: the hidden stack has kept its screens.
        QCOMPARE(log, QStringList({"T1:willDisappear", "P:willAppear", "T1:didDisappear", "P:didAppear"}));
    }

    void segueHandsContextThenPushesOrPresents()
    {
        // The factory makes a new probe on each call, so the two segues below share an identifier
        // but not a screen.
        Storyboard::main().registerScreen("Detail", [this] { return new Probe("D", &log); });
        Storyboard::main().registerSegue("DetailSegue", "Detail", Storyboard::Push);
        Storyboard::main().registerSegue("LoginSegue", "Detail", Storyboard::ModalInNavigation);

        QVERIFY(a->performSegue("DetailSegue"));
        auto *detail = dynamic_cast<Probe *>(nav->topViewController());
        QVERIFY(detail);
        QCOMPARE(detail->handedContext, 42);
        // Being the first entry, it shows that the context is handed over before D loads its view.
        QCOMPARE(log.first(), QString("A:prepare:DetailSegue"));

        QVERIFY(detail->performSegue("LoginSegue"));
        auto *presented = qobject_cast<NavigationController *>(window->topController());
        QVERIFY2(presented, "the modal destination is wrapped in its own stack");
        QCOMPARE(presented->topViewController()->title(), QString("D"));
        // The screen has to find the stack it was wrapped in, not the one underneath.
        QVERIFY(presented->topViewController()->navigationController() == presented);
    }

    // A screen opened by its identifier gets its context when it is of the kind asked for.
    void pushScreenByIdentifier()
    {
        Storyboard::main().registerScreen("Detail", [this] { return new Probe("D", &log); });
        int prepared = 0;
        QVERIFY(pushScreen<Probe>(a, "Detail", [&](Probe &probe) {
            probe.handedContext = 7;
            ++prepared;
        }));
        auto *detail = dynamic_cast<Probe *>(nav->topViewController());
        QVERIFY(detail);
        QCOMPARE(detail->handedContext, 7);
        // The screen made is a Probe, not a NavigationController, so it is pushed but the callback
        // is skipped: the stack holds A, D and D, and prepared stays 1.
        QVERIFY(pushScreen<NavigationController>(detail, "Detail", [&](NavigationController &) { ++prepared; }));
        QCOMPARE(nav->viewControllers().size(), 3);
        QCOMPARE(prepared, 1);

        // This probe is in no navigation stack, so there is nothing to push onto: the call fails
        // and the callback does not run.
        Probe loose("L", &log);
        QVERIFY(!pushScreen<Probe>(&loose, "Detail", [&](Probe &) { ++prepared; }));
        QCOMPARE(prepared, 1);
    }

    // A paged container passes the notifications it was told of to its
    // current page alone, the one a drag has brought, also while covered.
    void pagedContainerPassesNotificationsToItsCurrentPage()
    {
        auto *pager = new PagedContainer;
        auto *one = new PassedProbe("P1", &log);
        auto *two = new PassedProbe("P2", &log);
        pager->setPages({one, two}, 0);
        // Only this name is passed on, so "Other" must reach neither page.
        pager->passToCurrentPage("Report");
        nav->push(pager, false);
        window->show();
        NotificationCenter &center = NotificationCenter::defaultCenter();
        center.post("Report", {{"n", 1}});
        center.post("Other", {{"n", 2}});
        // Moves by one view width, as a drag to the second page would.
        pager->scrollView()->setContentOffset({pager->scrollView()->width(), 0});
        QCOMPARE(pager->currentPage(), two);
        // Covers the pager, so that the next post tests delivery to a page that is not visible.
        nav->push(new Probe("C", &log), false);
        center.post("Report", {{"n", 3}});
        // The first page has only the post made before the move, the second only the one made
        // after it.
        QCOMPARE(one->passed, QStringList{"Report:1"});
        QCOMPARE(two->passed, QStringList{"Report:3"});
    }

    void unknownSegueIsLoggedAndChangesNothing()
    {
        // Has to come before the call that warns. The case also fails if the expected message
        // never appears.
        QTest::ignoreMessage(QtWarningMsg, "storyboard: no segue NoSuchSegue");
        QVERIFY(!a->performSegue("NoSuchSegue"));
        QTest::ignoreMessage(QtWarningMsg, "storyboard: no screen Nowhere");
        // The segue is known but its screen is not, and performing it must fail just as cleanly as
        // an unknown segue.
        Storyboard::main().registerSegue("Dangling", "Nowhere", Storyboard::Push);
        QVERIFY(!a->performSegue("Dangling"));
        QCOMPARE(nav->viewControllers().size(), 1);
        QVERIFY(window->presentedControllers().isEmpty());
        // An empty log also shows that prepareForSegue() was not called, as the probe would have
        // logged it.
        QVERIFY(log.isEmpty());
    }

private:
    std::unique_ptr<UiTestEnvironment> env;
    std::unique_ptr<AppWindow> window;
    QStringList log;
    // Plain pointers into the window's tree of screens, set anew by init() and not to be used once
    // the window is gone.
    Probe *a = nullptr;
    NavigationController *nav = nullptr;
};

QTEST_MAIN(TestContainers)
#include "tst_containers.moc"
