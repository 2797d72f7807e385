// The status overlay and alerts on the application window.
#include "support/UiTestSupport.h"
#include "ui/ActionSheet.h"
#include "ui/AlertView.h"
#include "ui/AnswerWait.h"
#include "ui/Animations.h"
#include "ui/AppWindow.h"
#include "ui/StatusOverlay.h"
#include "ui/TouchMask.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTest>

using namespace ui;

// Drives the overlay, alerts, waits and an action sheet on a real application window and checks
// what the user could still touch or type. Each test gets a new environment and window from
// init(), with one push button as the thing to be covered and a counter for the clicks that reach
// it. Time passes only when a test advances the environment's clock, so durations are checked to
// the millisecond. Tests about keys first call activate() and mostly type into the two fields from
// twoFields(), which lie in the window's root layer.
class TestOverlays : public QObject
{
    Q_OBJECT

private slots:
    // The environment comes first because the window is built inside it. The button is created
    // before show(), so it appears with the window and needs no show() of its own.
    void init()
    {
        env = std::make_unique<UiTestEnvironment>();
        window = std::make_unique<AppWindow>();
        clicks = 0;
        target = new QPushButton("under", window.get());
        target->setGeometry(100, 300, 120, 40);
        connect(target, &QPushButton::clicked, this, [this] { ++clicks; });
        window->show();
    }
    // The window, with the button it owns, goes while the environment and its clock still exist.
    // After this target dangles until the next init() sets it again.
    void cleanup()
    {
        window.reset();
        env.reset();
    }

    // The mask travels through the data table as an int and is cast back to StatusOverlay::Mask in
    // the test.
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
        // A widget click from QTest goes straight to the widget it names, covered or not. Clicking
        // the button itself would therefore prove nothing; childAt() finds what a finger would
        // hit, and the position is mapped into that widget.
        QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(window.get(), target->geometry().center()));
        QCOMPARE(clicks, blocks ? 0 : 1);

        overlay->dismiss();
        QVERIFY(!overlay->blocksTouches());
        tap(target);
        // The counter runs on from the first click: under a mask 0 + 1 = 1, without one 1 + 1 = 2.
        QCOMPARE(clicks, blocks ? 1 : 2);
    }

    void textsFadeAfterTheirDurationOnTheClock()
    {
        StatusOverlay *overlay = window->statusOverlay();
        overlay->showBusy({}, StatusOverlay::Mask::Clear);
        // No mask is passed here, so the Clear mask of the busy state before it carries over to
        // the text.
        overlay->showError("连接超时.", 1000);
        QCOMPARE(overlay->kind(), StatusOverlay::Kind::Error);
        QCOMPARE(overlay->text(), QString("连接超时."));
        QVERIFY2(overlay->blocksTouches(), "the mask in force stays while the text shows");
        // The two advances bracket the duration of 1000: at 999 the text still shows, at 1000 it
        // is gone. isHidden() then confirms that the widget itself is hidden, not just marked as
        // done.
        env->clock.advance(999);
        QVERIFY(overlay->isShown());
        env->clock.advance(1);
        QVERIFY(!overlay->isShown());
        QVERIFY(overlay->isHidden());

        overlay->showSuccess("OK");
        QCOMPARE(overlay->kind(), StatusOverlay::Kind::Success);
        // Without a duration of its own a text lasts defaultDuration() of that text, so advancing
        // by the same value must reach its end.
        env->clock.advance(StatusOverlay::defaultDuration("OK"));
        QVERIFY(!overlay->isShown());

        // This leaves a dismissal due after 1000. If showBusy() did not cancel it, the advance of
        // 5000 would take the busy state away, which has no end of its own.
        overlay->showWithStatus({}, StatusOverlay::Mask::Clear, 1000);
        overlay->showBusy("again"); // a new state replaces the pending dismissal
        env->clock.advance(5000);
        QVERIFY(overlay->isShown());
    }

    // A text lies on one line as long as one line fits beside the window's
    // edges; a longer one wraps inside the window.
    void textsWrapOnlyWhereOneLineCannotFit_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("oneLine");
        QTest::newRow("schedule busy") << "日程更新中，请稍后再试" << true;
        QTest::newRow("short") << "OK" << true;
        QTest::newRow("latin") << "Wi-Fi password accepted" << true;
        QTest::newRow("too long for a line") << QString("注册失败, 服务器没有这些wifi主机记录.").repeated(2) << false;
    }
    void textsWrapOnlyWhereOneLineCannotFit()
    {
        QFETCH(QString, text);
        QFETCH(bool, oneLine);
        StatusOverlay *overlay = window->statusOverlay();
        overlay->showError(text, 1000);
        const QRect area = overlay->textRect();
        // The text must keep 10 pixels clear of the left and right window edges; top and bottom
        // need no margin.
        QVERIFY(window->rect().adjusted(10, 0, -10, 0).contains(area));
        const QFontMetrics metrics = overlay->fontMetrics();
        // Lays the text out again with the overlay's own font, flags and rectangle, so the
        // measured rectangle follows the same wrapping rules as the drawn one.
        const QRect drawn = metrics.boundingRect(area, StatusOverlay::kTextFlags, text);
        // A height below two line spacings means one line. The comparison runs both ways: a short
        // text that wraps fails just as a long one that does not.
        QCOMPARE(drawn.height() < 2 * metrics.lineSpacing(), oneLine);
        QVERIFY(area.contains(drawn));
        // The row name becomes part of the picture name, with spaces replaced: "schedule busy"
        // gives overlay_schedule_busy.
        QVERIFY(!saveScreenshot(window.get(), "overlay_" + QString(QTest::currentDataTag()).replace(' ', '_')).isEmpty());
    }

    // A text that follows a dismissal at once (the offline login's error after
    // the busy state) is not taken away by the fade-out of the one before.
    void aTextRightAfterADismissalStaysOpaque()
    {
        // Only with animations on does dismiss() leave a fade-out running that could act on the
        // next text.
        Animations::setEnabled(true);
        StatusOverlay *overlay = window->statusOverlay();
        overlay->showBusy({}, StatusOverlay::Mask::Clear);
        overlay->dismiss();
        QCOMPARE(Animations::runningCount(), 1);
        overlay->showError("登录失败，账号密码错误!", 1000);
        // The count must fall from 1 to 0: the new text stops the old fade and starts none of its
        // own. A fade left running would go on lowering the opacity of the error.
        QCOMPARE(Animations::runningCount(), 0);
        QCOMPARE(Animations::opacity(overlay), 1.0);
        QVERIFY(overlay->isVisible());
        // Switched off again so that later tests see state changes take effect at once.
        Animations::setEnabled(false);
    }

    // A wait ends what it showed, not a text shown since nor another wait's busy state.
    void aWaitEndsOnlyItsOwnOverlay()
    {
        StatusOverlay *overlay = window->statusOverlay();
        QObject owner;
        AnswerWait mine(&owner);
        AnswerWait other(&owner);
        mine.begin();
        // The error replaces the busy state that mine had put up, so the end() that follows finds
        // nothing of its own to remove.
        overlay->showError("情景删除失败", 1000);
        mine.end();
        QCOMPARE(overlay->text(), QString("情景删除失败"));
        env->clock.advance(1000);
        QVERIFY(!overlay->isShown());

        mine.begin();
        // The second wait takes over the overlay while the first is still open. Neither succeed()
        // nor end() on the first may then touch it, although both waits share one owner.
        other.begin({.busyText = "加载中..."});
        mine.succeed();
        mine.end();
        QCOMPARE(overlay->kind(), StatusOverlay::Kind::Busy);
        QCOMPARE(overlay->text(), QString("加载中..."));
        // The clock has not moved since other began, so this advance reaches its guard time
        // exactly. The timeout text that appears still belongs to that wait, which is why
        // other.end() removes it.
        env->clock.advance(AnswerWait::kGuardMs);
        QCOMPARE(overlay->text(), AnswerWait::kTimeoutText);
        other.end();
        QVERIFY(!overlay->isShown());
    }

    // Keys as the window delivers them (to the focus, shortcuts first) and
    // keys sent straight to a covered field: neither changes what is covered.
    void aBlockingOverlayKeepsTheKeyboardFromWhatItCovers()
    {
        activate();
        auto [first, second] = twoFields();
        int shortcuts = 0;
        auto *save = new QShortcut(QKeySequence("Ctrl+S"), first);
        connect(save, &QShortcut::activated, this, [&] { ++shortcuts; });
        first->setFocus();
        QTest::keyClicks(first, "ab");

        StatusOverlay *overlay = window->statusOverlay();
        overlay->showBusy({}, StatusOverlay::Mask::None);
        // Sent to the window handle, a key takes the full route: shortcuts are tried first, then
        // the focus widget. Keys sent to a widget skip that route, so both ways are tried below.
        QTest::keyClick(window->windowHandle(), Qt::Key_C);
        QCOMPARE(first->text(), QString("abc")); // no mask, no block

        overlay->showBusy({}, StatusOverlay::Mask::Clear);
        // Tab stands between the letters to show that focus cannot wander: if it moved on to the
        // second field, the Y would land there.
        for (auto key : {Qt::Key_X, Qt::Key_Tab, Qt::Key_Y})
            QTest::keyClick(window->windowHandle(), key);
        QTest::keyClick(window->windowHandle(), Qt::Key_S, Qt::ControlModifier);
        QTest::keyClicks(first, "z");
        QTest::keyClick(second, Qt::Key_Z);
        // Delivers whatever is still queued, so a late key or focus change would show up in the
        // checks below.
        settle();
        QCOMPARE(first->text(), QString("abc"));
        QVERIFY(second->text().isEmpty());
        QCOMPARE(shortcuts, 0);
        QCOMPARE(window->focusWidget(), overlay);
        overlay->showError("连接超时.", 1000); // the mask in force stays
        QTest::keyClick(window->windowHandle(), Qt::Key_X);
        QCOMPARE(first->text(), QString("abc"));

        // When the text runs out the block ends with it, and focus goes back to the field that had
        // it before. The D and Ctrl+S then arrive as usual, giving "abcd" and one shortcut.
        env->clock.advance(1000);
        QCOMPARE(window->focusWidget(), first);
        QTest::keyClick(window->windowHandle(), Qt::Key_D);
        QTest::keyClick(window->windowHandle(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(first->text(), QString("abcd"));
        QCOMPARE(shortcuts, 1);
    }

    // What lies over the blocker is not covered: an alert above the busy
    // overlay, a sheet's panel above its mask.
    void whatLiesAboveABlockerKeepsItsKeys()
    {
        activate();
        auto [first, second] = twoFields();
        first->setFocus();
        window->installAlertPresenter();
        window->statusOverlay()->showBusy({}, StatusOverlay::Mask::Clear);
        AlertRequest::TextField field;
        QString entered;
        field.onTap = [&](int, const QString &text) { entered = text; };
        Alerts::show({"温馨提示", "请输入密码", {"取消", "确定"}, {}, field});
        // Typing goes to whatever holds the focus now. The text can reach onTap only if the alert
        // took the focus from the busy overlay when it opened.
        QTest::keyClicks(window->focusWidget(), "pw");
        window->alertView()->current()->tap(1);
        QCOMPARE(entered, QString("pw"));
        QVERIFY(first->text().isEmpty());
        window->statusOverlay()->dismiss();
        // Two takers came after the first field, the overlay and then the alert. Once both are
        // gone the focus is back where it started.
        QCOMPARE(window->focusWidget(), first);

        auto *content = new QWidget;
        content->resize(320, 200);
        auto *inPanel = new QLineEdit(content);
        auto *sheet = new ActionSheet(content);
        sheet->showSheet();
        QCOMPARE(window->focusWidget(), sheet->mask());
        // Sent directly to the field below the sheet, yet it must stay empty, while the field
        // inside the panel takes its Q a few lines on.
        QTest::keyClicks(first, "x");
        QVERIFY(first->text().isEmpty());
        inPanel->setFocus();
        QTest::keyClick(window->windowHandle(), Qt::Key_Q);
        QCOMPARE(inPanel->text(), QString("q"));
        // The focus that Tab takes under the mask comes back to it.
        second->setFocus(Qt::TabFocusReason);
        settle();
        QCOMPARE(window->focusWidget(), sheet->mask());
        sheet->hideSheet(false);
        // Focus returns to the field that held it before the sheet opened, not to the second one,
        // which had it only for a moment.
        QCOMPARE(window->focusWidget(), first);
        QVERIFY(second->text().isEmpty());
    }

    void alertReportsTheTappedIndexAndCloses()
    {
        window->installAlertPresenter();
        QList<int> tapped;
        // Button indexes follow the title list, so 0 is the first title and 1 the second.
        Alerts::show({"温馨提示", "未获取到房间信息，请重试.", {"取消", "重试"}, [&](int i) { tapped << i; }});
        AlertPanel *alert = window->alertView()->current();
        QVERIFY(alert);
        QCOMPARE(alert->buttonTitles(), QStringList({"取消", "重试"}));
        QCOMPARE(alert->message(), QString("未获取到房间信息，请重试."));
        QVERIFY2(window->childAt(target->geometry().center()) != target, "an alert blocks the screen below");
        tap(alert->button(1));
        QCOMPARE(tapped, QList<int>{1});
        QVERIFY(!window->alertView()->current());
    }

    void alertTextIsPlainAndSecureFieldGatesTheFirstButton()
    {
        QApplication::setActiveWindow(window.get());
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        window->installAlertPresenter();
        QString entered;
        int index = -1;
        AlertRequest::TextField field;
        field.secure = true;
        // The first button after the cancel button, index 1, is enabled only while this returns
        // true. An empty field has length 0 and keeps it disabled; "abcde" has length 5 and
        // enables it.
        field.enablesFirstOther = [](const QString &t) { return t.size() == 5; };
        field.onTap = [&](int i, const QString &t) { index = i; entered = t; };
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
        // onTap has received the text by now, and the secure field is emptied behind it. The panel
        // is still read here, so tap() must not delete it on the spot.
        QVERIFY(alert->textField()->text().isEmpty());
    }

private:
    void activate()
    {
        QApplication::setActiveWindow(window.get());
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }
    // The fields do not overlap: the first ends at y 130, the second starts at 140. Both need
    // show() because children added to a visible window stay hidden until asked to show.
    std::pair<QLineEdit *, QLineEdit *> twoFields()
    {
        auto *first = new QLineEdit(window.get());
        auto *second = new QLineEdit(window.get());
        first->setGeometry(20, 100, 200, 30);
        second->setGeometry(20, 140, 200, 30);
        window->addToLayer(first, AppWindow::Layer::Root);
        window->addToLayer(second, AppWindow::Layer::Root);
        first->show();
        second->show();
        return {first, second};
    }
    static void settle() { QCoreApplication::processEvents(); }

    std::unique_ptr<UiTestEnvironment> env;
    std::unique_ptr<AppWindow> window;
    QPushButton *target = nullptr;
    int clicks = 0;
};

QTEST_MAIN(TestOverlays)
#include "tst_overlays.moc"
