/*
 * Checks that an alert is handed over as a request without blocking, reports tapped buttons by
 * index, and lives as long as that request. The environment records requests instead of waiting
 * for a user, so the test plays the taps itself through onTap.
 */
#include "services/CustomAlertView.h"
#include "support/TestSupport.h"

#include <QTest>

class CustomAlertViewTest : public QObject
{
    Q_OBJECT

private slots:
    void reportsTheTappedButtonAndLivesUntilThen()
    {
        TestEnvironment env;
        QList<int> taps;
        const CustomAlertView *reported = nullptr;
        std::weak_ptr<CustomAlertView> alive;
        {
            // The cancel button has index 0 and the other button index 1. The callback captures
            // locals by reference, so they are declared outside this block.
            auto alert = CustomAlertView::initWithTitle(
                "温馨提示", "确定要退出吗?", "取消",
                [&](int index, CustomAlertView &view) {
                    taps << index;
                    reported = &view;
                },
                "确定");
            // A weak pointer observes the lifetime without prolonging it; the strong one ends with
            // this block.
            alive = alert;
            alert->show();
        }
        // Shown without blocking; the request keeps the alert alive.
        QCOMPARE(env.alerts.shown.size(), size_t(1));
        const AlertRequest &request = env.alerts.shown.front();
        QCOMPARE(request.title, QString("温馨提示"));
        QCOMPARE(request.message, QString("确定要退出吗?"));
        QCOMPARE(request.buttons, (QStringList{"取消", "确定"}));
        QVERIFY(!alive.expired());

        request.onTap(1);
        request.onTap(0);
        QCOMPARE(taps, (QList<int>{1, 0}));
        QCOMPARE(reported, alive.lock().get());
        // Dropping the request releases the last owner. The reference taken from it above is
        // dangling from here on.
        env.alerts.shown.clear();
        QVERIFY(alive.expired());
    }

    void cancelOnlyAndWithoutBlock()
    {
        TestEnvironment env;
        // With neither callback nor second title, the cancel button is left as the single one.
        auto alert = CustomAlertView::initWithTitle("温馨提示", "网络错误，请检查网络.", "确定", {}, {});
        alert->show();
        QCOMPARE(env.alerts.shown.front().buttons, QStringList{"确定"});
        env.alerts.shown.front().onTap(0); // nothing to report to, and no crash
    }
};

QTEST_GUILESS_MAIN(CustomAlertViewTest)
#include "tst_customalertview.moc"
