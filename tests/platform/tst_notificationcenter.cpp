/*
 * Exercises named notifications posted to callbacks that are tied to an owner object. One test
 * follows the order of delivery and the end of an observer with its owner; the other changes the
 * list of observers from inside a callback. The callbacks write to a shared list of calls, which
 * is compared after each post.
 */
#include "platform/NotificationCenter.h"

#include <QTest>

class NotificationCenterTest : public QObject
{
    Q_OBJECT

private slots:
    void deliversInOrderAndEndsWithOwner()
    {
        NotificationCenter center;
        QStringList calls;
        auto first = std::make_unique<QObject>();
        QObject second;
        center.observe(first.get(), "X", [&](const QVariantMap &info) { calls << "first:" + info.value("k").toString(); });
        center.observe(&second, "X", [&](const QVariantMap &) { calls << "second"; });
        center.observe(&second, "Y", [&](const QVariantMap &) { calls << "other"; });
        center.post("X", {{"k", "v"}});
        QCOMPARE(calls, (QStringList{"first:v", "second"}));
        first.reset();
        calls.clear();
        center.post("X");
        QCOMPARE(calls, QStringList{"second"});
        // The observer of "X" that belonged to first is gone, and the one second has on "Y" does
        // not count here.
        QCOMPARE(center.observerCount("X"), 1);
    }

    void snapshotSkipsRemovedObservers()
    {
        NotificationCenter center;
        QObject a, b, late;
        QStringList calls;
        center.observe(&a, "X", [&](const QVariantMap &) {
            calls << "a";
            center.removeObserver(&b);
            center.observe(&late, "X", [&](const QVariantMap &) { calls << "late"; });
        });
        center.observe(&b, "X", [&](const QVariantMap &) { calls << "b"; });
        center.post("X");
        QCOMPARE(calls, QStringList{"a"}); // b removed meanwhile, late not in the snapshot
        calls.clear();
        // Takes a out before the second post, as its callback would otherwise run again and
        // register late a second time.
        center.removeObserver(&a, "X");
        center.post("X");
        QCOMPARE(calls, QStringList{"late"});
    }
};

QTEST_GUILESS_MAIN(NotificationCenterTest)
#include "tst_notificationcenter.moc"
