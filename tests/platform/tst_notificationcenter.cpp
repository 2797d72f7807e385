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
            center.postAbout(name, nullptr, [&] { return ++made; },
                             [&](const int &value) { ++mapped; return QVariantMap{{"value", value}}; });
        };
        post("X");
        QCOMPARE(made, 0);

        QObject typed, other, map1, map2;
        QList<int> seen;
        center.observe<int>(&typed, "X", [&](const int *value) { seen << (value ? *value : -1); });
        center.observe<double>(&other, "X", [&](const double *value) { seen << (value ? 99 : -2); });
        post("X");
        QCOMPARE(seen, (QList<int>{1, -2})); // an observer of another type gets none
        QCOMPARE(mapped, 0);

        center.observe(&map1, "X", [&](const QVariantMap &info) { seen << 100 + info.value("value").toInt(); });
        center.observe(&map2, "X", [&](const QVariantMap &info) { seen << 200 + info.value("value").toInt(); });
        seen.clear();
        post("X");
        QCOMPARE(seen, (QList<int>{2, -2, 102, 202}));
        QCOMPARE(made, 2);
        QCOMPARE(mapped, 1);

        seen.clear();
        center.post("X", {{"value", 7}}); // a plain post: typed observers get none
        QCOMPARE(seen, (QList<int>{-1, -2, 107, 207}));
    }

    // Observers of one subject hear the posts about it, among the observers of
    // every post in the order they came; posts about other subjects pass them by.
    void subjectObserversHearTheirSubjectOnly()
    {
        NotificationCenter center;
        int a = 0, b = 0;
        QObject any, ofA, ofB, late;
        QStringList calls;
        center.observe<int>(&ofA, "R", &a, [&](const int *v) { calls << QString("a%1").arg(*v); });
        center.observe<int>(&any, "R", [&](const int *v) { calls << QString("any%1").arg(*v); });
        center.observe<int>(&ofB, "R", &b, [&](const int *v) {
            calls << QString("b%1").arg(*v);
            center.observe<int>(&late, "R", &b, [&](const int *) { calls << "late"; });
        });
        const auto about = [&](const void *subject, int value) {
            center.postAbout("R", subject, [value] { return value; }, [](const int &) { return QVariantMap(); });
        };
        about(&a, 1);
        about(&b, 2);
        about(nullptr, 3);
        QCOMPARE(calls, (QStringList{"a1", "any1", "any2", "b2", "any3"}));

        calls.clear();
        center.removeObserver(&ofB);
        center.removeObserver(&any, "R");
        about(&b, 4);
        QCOMPARE(calls, QStringList{"late"});
        QCOMPARE(center.observerCount("R"), 2);
    }
};

QTEST_GUILESS_MAIN(NotificationCenterTest)
#include "tst_notificationcenter.moc"
