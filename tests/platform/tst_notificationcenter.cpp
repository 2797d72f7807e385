/*
 * Checks how the center hands a post to its observers: in the order they registered, from a
 * snapshot taken when the post starts, and only as long as the observer's owner object lives. The
 * cases use a local center and collect the calls in a list, so one comparison covers both who was
 * called and in which order. The last case also counts how often a payload and its map form are
 * built.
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
        // Destroying the owner is the only sign-off: the center has to drop the observer itself,
        // or the next post would run a callback whose owner is gone.
        first.reset();
        calls.clear();
        center.post("X");
        QCOMPARE(calls, QStringList{"second"});
        QCOMPARE(center.observerCount("X"), 1);
    }

    void snapshotSkipsRemovedObservers()
    {
        NotificationCenter center;
        QObject a, b, late;
        QStringList calls;
        // This observer changes the list while the post is running. The removal has to count at
        // once, but the addition only from the next post on.
        center.observe(&a, "X", [&](const QVariantMap &) {
            calls << "a";
            center.removeObserver(&b);
            center.observe(&late, "X", [&](const QVariantMap &) { calls << "late"; });
        });
        center.observe(&b, "X", [&](const QVariantMap &) { calls << "b"; });
        center.post("X");
        QCOMPARE(calls, QStringList{"a"}); // b removed meanwhile, late not in the snapshot
        calls.clear();
        // Without this, the second post would run a's callback again and register late a second
        // time.
        center.removeObserver(&a, "X");
        center.post("X");
        QCOMPARE(calls, QStringList{"late"});
    }

    // A typed payload is made once per post and only when someone observes
    // it; its map form once, and only when an observer of the map form is there.
    void typedPayloadsAreMadeOnlyForTheirObservers()
    {
        NotificationCenter center;
        int made = 0;
        int mapped = 0;
        const auto post = [&](const QString &name) {
            center.postPayload(name, [&] { return ++made; },
                               [&](const int &value) { ++mapped; return QVariantMap{{"value", value}}; });
        };
        post("X");
        QCOMPARE(made, 0);

        QObject typed, other, map1, map2;
        QList<int> seen;
        // The pointer is null when the post carries no payload of the observer's type; -1 and -2
        // make that visible in the list.
        center.observe<int>(&typed, "X", [&](const int *value) { seen << (value ? *value : -1); });
        center.observe<double>(&other, "X", [&](const double *value) { seen << (value ? 99 : -2); });
        post("X");
        QCOMPARE(seen, (QList<int>{1, -2})); // an observer of another type gets none
        QCOMPARE(mapped, 0);

        center.observe(&map1, "X", [&](const QVariantMap &info) { seen << 100 + info.value("value").toInt(); });
        center.observe(&map2, "X", [&](const QVariantMap &info) { seen << 200 + info.value("value").toInt(); });
        seen.clear();
        post("X");
        // The second payload made is 2. Both map observers read the one map made from it: 100 + 2
        // and 200 + 2.
        QCOMPARE(seen, (QList<int>{2, -2, 102, 202}));
        QCOMPARE(made, 2);
        QCOMPARE(mapped, 1);

        seen.clear();
        center.post("X", {{"value", 7}}); // a plain post: typed observers get none
        QCOMPARE(seen, (QList<int>{-1, -2, 107, 207}));
    }
};

QTEST_GUILESS_MAIN(NotificationCenterTest)
#include "tst_notificationcenter.moc"
