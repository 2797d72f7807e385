/*
 * Checks timer handles on a manual clock, where time moves only through advance(), and on real Qt
 * timers. The clock is installed for the whole process with setInstance(), so a case that sets one
 * puts nullptr back before it ends; otherwise the later cases would run on a destroyed clock. A
 * timer also ends with its owner object.
 */
#include "platform/TimerService.h"

#include <QTest>
#include <QTimer>

#include <memory>

class TimerServiceTest : public QObject
{
    Q_OBJECT

private slots:
    void manualClockFiresInOrder()
    {
        ManualClock clock;
        TimerService::setInstance(&clock);
        QObject owner;
        QStringList fired;
        Timer guard, poll;
        guard.singleShot(&owner, 8000, [&] { fired << QString("guard@%1").arg(clock.now()); });
        poll.start(&owner, 3000, true, [&] { fired << QString("poll@%1").arg(clock.now()); });
        // 7,999 ms hold two periods of 3,000 and stop one short of the guard. Inside a callback,
        // now() is the time the timer was due, not the end of the advance.
        clock.advance(7999);
        QCOMPARE(fired, (QStringList{"poll@3000", "poll@6000"}));
        clock.advance(1);
        QCOMPARE(fired.last(), QString("guard@8000"));
        QVERIFY(!guard.isActive());
        QVERIFY(poll.isActive());
        TimerService::setInstance(nullptr);
    }

    void restartReplacesAndOwnerEnds()
    {
        ManualClock clock;
        TimerService::setInstance(&clock);
        int fired = 0;
        Timer guard;
        {
            QObject owner;
            guard.singleShot(&owner, 1000, [&] { ++fired; });
            clock.advance(500);
            // Restarting at 500 moves the due time from 1,000 to 1,500, so 500 + 999 = 1,499 fires
            // nothing and one more millisecond fires once.
            guard.singleShot(&owner, 1000, [&] { ++fired; });
            clock.advance(999);
            QCOMPARE(fired, 0);
            clock.advance(1);
            QCOMPARE(fired, 1);
            // Left running on purpose when the owner goes out of scope.
            guard.start(&owner, 100, true, [&] { ++fired; });
        }
        clock.advance(1000); // the owner is gone: nothing fires
        QCOMPARE(fired, 1);
        QCOMPARE(clock.activeCount(), 0);
        TimerService::setInstance(nullptr);
    }

    // A handle that outlives its clock (a test's clock, destroyed with its
    // case) is stopped, and starts again on the clock in place.
    void handleOutlivesItsClock()
    {
        QObject owner;
        Timer guard;
        auto clock = std::make_unique<ManualClock>();
        TimerService::setInstance(clock.get());
        guard.singleShot(&owner, 1000, [] {});
        // The handle was started on this clock and now outlives it; the calls below must not reach
        // the destroyed object.
        clock.reset();
        ManualClock next;
        TimerService::setInstance(&next);
        QVERIFY(!guard.isActive());
        bool fired = false;
        guard.singleShot(&owner, 1000, [&] { fired = true; });
        next.advance(1000);
        QVERIFY(fired);
        TimerService::setInstance(nullptr);
    }

    void realTimerFires()
    {
        QObject owner;
        bool fired = false;
        Timer t;
        t.singleShot(&owner, 1, [&] { fired = true; });
        QTRY_VERIFY(fired);
        QVERIFY(!t.isActive());
    }

    // The real timers are precise ones, not Qt's default coarse ones.
    void realTimersArePrecise()
    {
        QObject owner;
        Timer guard, poll;
        guard.singleShot(&owner, 8000, [] {});
        poll.start(&owner, 3000, true, [] {});
        // The real timers are children of their owner, which is how they are found here.
        const auto timers = owner.findChildren<QTimer *>();
        QCOMPARE(timers.size(), 2);
        for (const QTimer *timer : timers)
            QCOMPARE(timer->timerType(), Qt::PreciseTimer);
    }
};

QTEST_GUILESS_MAIN(TimerServiceTest)
#include "tst_timerservice.moc"
