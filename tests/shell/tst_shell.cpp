// The five-tab shell, the segmented bar and the title bar buttons.
#include "platform/SettingsStore.h"
#include "shell/CustomTabBar.h"
#include "shell/MyToolBar.h"
#include "shell/ShellWindow.h"
#include "support/UiTestSupport.h"
#include "ui/Animations.h"
#include "ui/AppWindow.h"
#include "ui/Appearance.h"
#include "ui/BarButton.h"
#include "ui/ImageView.h"
#include "ui/Metrics.h"
#include "ui/NavigationController.h"
#include "ui/Storyboard.h"

#include <QFile>
#include <QLabel>
#include <QTest>

using namespace ui;

namespace {
// The rooms tab's root: notes "FromGroup" as it is when the tab appears.
class RoomsProbe : public ViewController
{
public:
    // The list is borrowed and must outlive the probe. It belongs to the test class, and cleanup()
    // destroys the window with its screens first.
    explicit RoomsProbe(QList<bool> *seen) : m_seen(seen) { setTitle("房间"); }

protected:
    // Each appearance adds one value, so the length of the list also tells how often the tab has
    // appeared.
    void viewWillAppear(bool) override { *m_seen << SettingsStore::settings().value("FromGroup").toBool(); }

private:
    QList<bool> *m_seen;
};

// Keeps the tag of each reported segment in order, so repeated reports show up too.
class Recorder : public QObject, public MyToolBarDelegate
{
public:
    QList<int> tags;
    void didClickToolBtn(ImageButton *button) override { tags << button->tag(); }
};
} // namespace

class TestShell : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        env = std::make_unique<UiTestEnvironment>();
        seen.clear();
        // Must come before ShellWindow::create(), which builds the rooms tab from the screen
        // registered under this name; later on, the probe would not be in the shell.
        Storyboard::main().registerScreen("RoomViewController", [this] { return new RoomsProbe(&seen); });
        window = ShellWindow::create();
        shell = qobject_cast<CustomTabBar *>(window->rootViewController());
        QVERIFY(shell);
    }
    void cleanup()
    {
        // The window goes first, while the environment it was built in still exists.
        window.reset();
        env.reset();
    }

    void barHasFiveTaggedButtonsOverTheContent()
    {
        QWidget *bar = shell->customTabBar();
        QCOMPARE(bar->geometry(), QRect(0, Metrics::height() - 50, 320, 50));
        for (int i = 0; i < 5; ++i) {
            ImageButton *button = shell->tabButton(i);
            QCOMPARE(button->tag(), 10000 + i);
            // Five buttons of 64 fill the width of 320. At 52 they are 2 higher than the bar.
            QCOMPARE(button->geometry(), QRect(64 * i, 0, 64, 52));
            QCOMPARE(button->isSelected(), i == 0);
        }
        QCOMPARE(bar->findChild<QLabel *>("tabLabel3")->text(), QString("日程"));
        QCOMPARE(shell->tabButton(0)->currentImageName(), QString("tabbar_room_selected"));
        QCOMPARE(shell->tabButton(1)->currentImageName(), QString("tabbar_group_normal"));
        auto *roots = qobject_cast<NavigationController *>(shell->viewControllers().at(2));
        QCOMPARE(roots->topViewController()->title(), QString("情景"));
    }

    void roomsTabResetsFromGroupOnlyWhenChosenFromAnotherTab()
    {
        SettingsStore::settings().setValue("FromGroup", true);
        seen.clear();
        tap(shell->tabButton(0));
        QVERIFY2(seen.isEmpty(), "the shown tab is not reloaded");
        QCOMPARE(SettingsStore::settings().value("FromGroup").toBool(), true);

        tap(shell->tabButton(1));
        QCOMPARE(SettingsStore::settings().value("FromGroup").toBool(), true);
        tap(shell->tabButton(0));
        QCOMPARE(seen, QList<bool>{false}); // written before the rooms tab appeared
        QCOMPARE(shell->selectedIndex(), 0);
        QFile file(env->settingsFile()); // and flushed, as every setting
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().contains("FromGroup=false"));
    }

    void exactlyOneTabButtonIsSelected()
    {
        tap(shell->tabButton(1));
        tap(shell->tabButton(2));
        QCOMPARE(shell->selectedIndex(), 2);
        // nowSelected() and lastSelected() give button tags, 10000 plus the index, while
        // selectedIndex() gives the bare index: tab 2 is 10002 and the one before it 10001.
        QCOMPARE(shell->nowSelected(), 10002);
        QCOMPARE(shell->lastSelected(), 10001);
        for (int i = 0; i < 5; ++i)
            QCOMPARE(shell->tabButton(i)->isSelected(), i == 2);
    }

    void hideThenShowEndsWithTheBarShown_data()
    {
        QTest::addColumn<bool>("animated");
        QTest::newRow("animations off") << false;
        QTest::newRow("animations on") << true;
    }
    void hideThenShowEndsWithTheBarShown()
    {
        QFETCH(bool, animated);
        Animations::setEnabled(animated);
        const QPoint shown(0, Metrics::height() - 50);
        shell->showTabBar(); // already there: nothing changes
        // Jumps to the end of any running slide, so both data rows can check the same final
        // positions.
        Animations::finishAll();
        QCOMPARE(shell->customTabBar()->pos(), shown);
        shell->hideTabBar();
        Animations::finishAll();
        // Hidden means moved left by the full width of 320, at the same height.
        QCOMPARE(shell->customTabBar()->pos(), QPoint(-320, shown.y()));
        // No finishAll() between the two calls: with animations on, the show begins while the bar
        // is still sliding out, and it must win.
        shell->hideTabBar();
        shell->showTabBar();
        Animations::finishAll();
        QCOMPARE(shell->customTabBar()->pos(), shown);
    }

    void pushedScreensHideTheBarAndRootsShowItAgain()
    {
        struct Pushed : ViewController
        {
            // The pushed screen asks for the hiding itself when it appears; on the way back the
            // root brings the bar in again.
            void viewWillAppear(bool) override { CustomTabBar::hideTabBarFor(this); }
        };
        auto *stack = qobject_cast<NavigationController *>(shell->viewControllers().at(3));
        tap(shell->tabButton(3));
        stack->push(new Pushed);
        QCOMPARE(shell->customTabBar()->x(), -320);
        stack->pop();
        QCOMPARE(shell->customTabBar()->x(), 0);
    }

    void toolBarSegmentsAndSelection()
    {
        MyToolBar three({0, 0, 300, 30}, {"a", "b", "c"}, "system_toolbar_bg", "system_slider");
        // The width is shared out equally: 300 over three segments gives 100 each, so they start
        // at 0, 100 and 200.
        QCOMPARE(three.segments().at(1)->geometry(), QRect(100, 0, 100, 30));
        QCOMPARE(three.segments().at(2)->x(), 200);

        Recorder delegate;
        MyToolBar two({60, 190, 300, 30}, {"下发情景", "下发命令"}, "system_toolbar_bg", "system_slider");
        two.setTextColorNormal(Qt::darkGray, Qt::black, 15);
        two.setDelegate(&delegate);
        // The first segment is selected from the start and already has the selected colour before
        // any choice is made.
        QCOMPARE(two.segments().at(0)->currentTitleColor(), QColor(Qt::black));
        two.selectToolBarIndex(1);
        // Choosing the selected segment again is reported again, hence the two entries with tag 1.
        two.selectToolBarIndex(1);
        QCOMPARE(delegate.tags, QList<int>({1, 1}));
        // The slider is placed in the bar's own coordinates: segment 1 of two starts at 150,
        // whatever the bar's offset of 60, 190.
        QCOMPARE(two.sliderView()->geometry(), QRect(150, 0, 150, 30));
        QCOMPARE(two.segments().at(1)->currentTitleColor(), QColor(Qt::black));
        QCOMPARE(two.segments().at(0)->currentTitleColor(), QColor(Qt::darkGray));
        // An index out of range is passed over and the delegate hears nothing, so its count stays
        // at 2.
        two.selectToolBarIndex(7); // no such segment
        QCOMPARE(delegate.tags.size(), 2);
        tap(two.segments().at(0));
        QCOMPARE(delegate.tags.last(), 0);
        QCOMPARE(two.sliderView()->x(), 0);
    }

    void titledBarButtonShowsItsPressedBackground()
    {
        int taps = 0;
        std::unique_ptr<ImageButton> button(
            BarButton::barItemWithTitle("完成", "nav_btn", {0, 0, 50, 44}, nullptr, [&] { ++taps; }));
        QCOMPARE(button->currentBackgroundImageName(), QString("nav_btn_normal"));
        const QImage normal = button->grab().toImage();
        button->setDown(true);
        QCOMPARE(button->currentBackgroundImageName(), QString("nav_btn_selected"));
        // Compares the drawn pictures as well, since the name of the background could change
        // without the button being painted anew.
        QVERIFY(button->grab().toImage() != normal);
        button->setDown(false);
        tap(button.get());
        QCOMPARE(taps, 1);
        QCOMPARE(button->currentTitle(), QString("完成"));
        QVERIFY(button->font().bold());
    }

    void screenshotOfTheShell()
    {
        window->show();
        QFontMetrics metrics(shell->customTabBar()->findChild<QLabel *>("tabLabel0")->font());
        // A font without this character would draw a placeholder in the labels, and the pictures
        // would still be saved without an error.
        QVERIFY2(metrics.inFont(QChar(0x623F)), "the CJK font draws 房");
        QCOMPARE(QFontInfo(QApplication::font()).family(), Appearance::kFontFamily);
        QVERIFY(!saveScreenshot(window.get(), "shell-rooms").isEmpty());
        tap(shell->tabButton(3));
        QVERIFY(!saveScreenshot(window.get(), "shell-schedules").isEmpty());
    }

private:
    // Declared before the window so that it is destroyed after it, the same order as in cleanup().
    std::unique_ptr<UiTestEnvironment> env;
    std::unique_ptr<AppWindow> window;
    CustomTabBar *shell = nullptr;
    QList<bool> seen;
};

QTEST_MAIN(TestShell)
#include "tst_shell.moc"
