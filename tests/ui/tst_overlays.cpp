// The status overlay and alerts on the application window.
#include "support/UiTestSupport.h"
#include "ui/AlertView.h"
#include "ui/Animations.h"
#include "ui/AppWindow.h"
#include "ui/StatusOverlay.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace ui;

// Drives the status overlay and the alerts of a real application window, with a plain button lying
// underneath as a probe. Each test gets a fresh environment and window, and the button's click
// count tells whether a touch got through. Durations run on the environment's clock, which the
// tests advance by hand, so a timeout of a second takes no real time. Alerts are raised through
// the static Alerts::show, which reaches the window once its presenter is installed.
class TestOverlays : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        env = std::make_unique<UiTestEnvironment>();
        window = std::make_unique<AppWindow>();
        clicks = 0;
        // The window owns the button, so this pointer is good until cleanup() resets the window.
        target = new QPushButton("under", window.get());
        target->setGeometry(100, 300, 120, 40);
        connect(target, &QPushButton::clicked, this, [this] { ++clicks; });
        window->show();
    }
    void cleanup()
    {
        // The window goes first, while the environment it was built in still exists.
        window.reset();
        env.reset();
    }

    void busyOverlayBlocksTouchesOnlyWithAMask_data()
    {
        QTest::addColumn<int>("mask");
        QTest::addColumn<bool>("blocks");
        QTest::newRow("none") << int(StatusOverlay::Mask::None) << false;
        QTest::newRow("clear") << int(StatusOverlay::Mask::Clear) << true;
        QTest::newRow("black") << int(StatusOverlay::Mask::Black) << true;
        QTest::newRow("gradient") << int(StatusOverlay::Mask::Gradient) << true;
    }
    void busyOverlayBlocksTouchesOnlyWithAMask()
    {
        QFETCH(int, mask);
        QFETCH(bool, blocks);
        StatusOverlay *overlay = window->statusOverlay();
        overlay->showBusy("房间信息加载中...", StatusOverlay::Mask(mask));
        QCOMPARE(overlay->kind(), StatusOverlay::Kind::Busy);
        QCOMPARE(overlay->blocksTouches(), blocks);
        // A click where the button lies reaches whatever is on top there.
        QWidget *hit = window->childAt(target->geometry().center());
        // The event goes to the widget found on top, with the point mapped into its own
        // coordinates. Sent straight to the button, it would count even under a blocking mask.
        QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(window.get(), target->geometry().center()));
        QCOMPARE(clicks, blocks ? 0 : 1);

        overlay->dismiss();
        QVERIFY(!overlay->blocksTouches());
        tap(target);
        // The count carries on from the first click: 0 + 1 with a mask, 1 + 1 without one.
        QCOMPARE(clicks, blocks ? 1 : 2);
    }

    void textsFadeAfterTheirDurationOnTheClock()
    {
        StatusOverlay *overlay = window->statusOverlay();
        overlay->showBusy({}, StatusOverlay::Mask::Clear);
        // No mask is passed here, so the Clear mask of the busy state has to carry over to the
        // error text.
        overlay->showError("连接超时.", 1000);
        QCOMPARE(overlay->kind(), StatusOverlay::Kind::Error);
        QCOMPARE(overlay->text(), QString("连接超时."));
        QVERIFY2(overlay->blocksTouches(), "the mask in force stays while the text shows");
        // One millisecond short of the 1000 asked for, the text must still be up; the next step
        // lands exactly on the limit.
        env->clock.advance(999);
        QVERIFY(overlay->isShown());
        env->clock.advance(1);
        QVERIFY(!overlay->isShown());
        QVERIFY(overlay->isHidden());

        overlay->showSuccess("OK");
        QCOMPARE(overlay->kind(), StatusOverlay::Kind::Success);
        // The default duration is worked out from the text, so the same text is passed here as was
        // shown.
        env->clock.advance(StatusOverlay::defaultDuration("OK"));
        QVERIFY(!overlay->isShown());

        // This leaves a dismissal due in 1000 ms. Were it still pending after showBusy, advancing
        // 5000 ms would hide the busy state.
        overlay->showWithStatus({}, StatusOverlay::Mask::Clear, 1000);
        overlay->showBusy("again"); // a new state replaces the pending dismissal
        env->clock.advance(5000);
        QVERIFY(overlay->isShown());
    }

    // A text that follows a dismissal at once (the offline login's error after
    // the busy state) is not taken away by the fade-out of the one before.
    void aTextRightAfterADismissalStaysOpaque()
    {
        Animations::setEnabled(true);
        StatusOverlay *overlay = window->statusOverlay();
        overlay->showBusy({}, StatusOverlay::Mask::Clear);
        overlay->dismiss();
        // The one running animation is the fade-out. showError has to stop it and restore full
        // opacity, or the new text would fade with it.
        QCOMPARE(Animations::runningCount(), 1);
        overlay->showError("登录失败，账号密码错误!", 1000);
        QCOMPARE(Animations::runningCount(), 0);
        QCOMPARE(Animations::opacity(overlay), 1.0);
        QVERIFY(overlay->isVisible());
        Animations::setEnabled(false);
    }

    void alertReportsTheTappedIndexAndCloses()
    {
        window->installAlertPresenter();
        QList<int> tapped;
        Alerts::show({"温馨提示", "未获取到房间信息，请重试.", {"取消", "重试"}, [&](int i) { tapped << i; }});
        AlertPanel *alert = window->alertView()->current();
        QVERIFY(alert);
        QCOMPARE(alert->buttonTitles(), QStringList({"取消", "重试"}));
        QCOMPARE(alert->message(), QString("未获取到房间信息，请重试."));
        QVERIFY2(window->childAt(target->geometry().center()) != target, "an alert blocks the screen below");
        // Indexes follow the order of the titles, so button 1 is the second one.
        tap(alert->button(1));
        QCOMPARE(tapped, QList<int>{1});
        QVERIFY(!window->alertView()->current());
    }

    void alertTextIsPlainAndSecureFieldGatesTheFirstButton()
    {
        // Keyboard focus needs an active window; without it the focus check and the key clicks
        // below have no widget to work on.
        QApplication::setActiveWindow(window.get());
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        window->installAlertPresenter();
        QString entered;
        int index = -1;
        AlertRequest::TextField field;
        field.secure = true;
        // The predicate gets the current text: empty keeps button 1 disabled, the five letters of
        // "abcde" enable it.
        field.enablesFirstOther = [](const QString &t) { return t.size() == 5; };
        field.onTap = [&](int i, const QString &t) { index = i; entered = t; };
        // The general tap handler stays empty; index and text arrive through the field's own
        // onTap.
        Alerts::show({"温馨提示", "<b>请输入密码</b>", {"取消", "确定"}, {}, field});
        AlertPanel *alert = window->alertView()->current();
        auto *message = alert->findChild<QLabel *>("alertMessage");
        QCOMPARE(message->textFormat(), Qt::PlainText);
        QCOMPARE(alert->textField()->echoMode(), QLineEdit::Password);
        QVERIFY(!alert->button(1)->isEnabled());
        // Typing goes into the alert's field at once.
        QVERIFY(alert->textField()->hasFocus());
        QTest::keyClicks(QApplication::focusWidget(), "abcde");
        QVERIFY(alert->button(1)->isEnabled());
        alert->tap(1);
        QCOMPARE(index, 1);
        QCOMPARE(entered, QString("abcde"));
        // The password must not linger in the field once it has been handed over.
        QVERIFY(alert->textField()->text().isEmpty());
    }

private:
    // Declared before the window, so it is also destroyed after it.
    std::unique_ptr<UiTestEnvironment> env;
    std::unique_ptr<AppWindow> window;
    QPushButton *target = nullptr;
    int clicks = 0;
};

QTEST_MAIN(TestOverlays)
#include "tst_overlays.moc"
