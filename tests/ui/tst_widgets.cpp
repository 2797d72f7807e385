// The widgets and gestures of the UI layer, driven by mouse events.
#include "support/UiTestSupport.h"
#include "ui/ActionSheet.h"
#include "ui/Animations.h"
#include "ui/AppWindow.h"
#include "ui/Appearance.h"
#include "ui/CustomScrollView.h"
#include "ui/Gestures.h"
#include "ui/ImageButton.h"
#include "ui/ImagePicker.h"
#include "ui/ImageView.h"
#include "ui/KeyboardAvoider.h"
#include "ui/KeyboardLift.h"
#include "ui/MarqueeLabel.h"
#include "ui/Metrics.h"
#include "ui/PageDots.h"
#include "ui/PullToRefreshHeader.h"
#include "ui/RadioButton.h"
#include "ui/ScreenBackground.h"
#include "ui/ScrollView.h"
#include "ui/SwipeToReveal.h"
#include "ui/SwitchAllButtons.h"
#include "ui/TableView.h"
#include "ui/Tags.h"
#include "ui/WrappedLabel.h"
#include "ui/TextView.h"

#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace ui;

namespace {
// Feeds the table two sections: the first has one row per entry of the list, the second a single
// fixed row. A test can shrink the list and reload to see how the table copes with fewer rows.
struct Rows : TableViewDataSource
{
    QStringList first{"a", "b", "c"};
    QList<IndexPath> selected;
    // Counts cells built from scratch, not cells handed out, so a count that stays the same across
    // a reload proves that cells were reused.
    int made = 0;
    int numberOfSections(TableView *) override { return 2; }
    int numberOfRows(TableView *, int section) override { return section == 0 ? int(first.size()) : 1; }
    TableViewCell *cellForRow(TableView *table, const IndexPath &p) override
    {
        // A null result means that no spare cell is waiting. Only then is a cell built with its
        // button, so a reused cell keeps the button it already has and does not gain a second one.
        auto *cell = table->dequeueReusableCell("Cell");
        if (!cell) {
            cell = new TableViewCell("Cell");
            auto *button = new QPushButton("go", cell);
            button->setObjectName("rowButton");
            button->setGeometry(250, 5, 60, 30);
            ++made;
        }
        // Set on every call, outside the branch above, because a reused cell still carries the
        // text of the row it showed before.
        cell->setProperty("text", p.section == 0 ? first.at(p.row) : QString("x"));
        return cell;
    }
    int heightForRow(TableView *, const IndexPath &) override { return 40; }
    QWidget *viewForHeader(TableView *, int section) override
    {
        // Each call makes a new widget without a parent and keeps no pointer to it. The object
        // name carries the section number.
        auto *header = new QWidget;
        header->setObjectName(QStringLiteral("header%1").arg(section));
        return header;
    }
    int heightForHeader(TableView *, int) override { return 45; }
    void didSelectRow(TableView *, const IndexPath &p) override { selected << p; }
};

struct StartTaps : CustomScrollViewDelegate
{
    QList<ImageButton *> buttons;
    void didClickScrollBtn(ImageButton *button) override { buttons << button; }
};

// Records each choice with the marks the group's buttons had when it was told.
struct RadioObserver : QObject, RadioButtonDelegate
{
    QStringList told;
    void radioButtonSelectedAtIndex(unsigned index, unsigned section, const QString &groupId) override
    {
        // One character per member, in the order membersOf gives them: "xx" means that both
        // buttons of a pair were marked at the moment of the call.
        QString marks;
        for (RadioButton *button : RadioButton::membersOf(groupId))
            marks += button->isMarked() ? QLatin1Char('x') : QLatin1Char('.');
        // The last arg call fills in the group id and the marks in a single pass, so a percent
        // sign inside the id is not taken for a placeholder.
        told << QStringLiteral("%1/%2 in %3 %4").arg(index).arg(section).arg(groupId, marks);
    }
};

// Plays the owner of the data: a trigger switches loading on, and it stays on until the test
// clears it, so the test decides when the load ends.
struct Refresher : PullToRefreshDelegate
{
    bool loading = false;
    int triggered = 0;
    void refreshHeaderDidTriggerRefresh(PullToRefreshHeader *) override
    {
        ++triggered;
        loading = true;
    }
    bool refreshHeaderDataSourceIsLoading(PullToRefreshHeader *) override { return loading; }
    QDateTime refreshHeaderDataSourceLastUpdated(PullToRefreshHeader *) override
    {
        // A fixed moment keeps the expected text stable, and an hour past noon shows the change to
        // a twelve-hour clock: 15:04 must read 03:04 PM.
        return QDateTime(QDate(2026, 3, 4), QTime(15, 4));
    }
};
} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data supplies the rows for the test
// of the same name, which then runs once per row.
class TestWidgets : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test function and each data row, so every run starts with its own
    // environment and its own hand-driven clock.
    void init() { env = std::make_unique<UiTestEnvironment>(); }
    void cleanup() { env.reset(); }

    void imageButtonFallsBackToTheNormalLook()
    {
        ImageButton button;
        button.resize(64, 52);
        button.setImage("tabbar_room_normal");
        button.setImage("tabbar_room_selected", ImageButton::Selected);
        button.setTitle("全开");
        button.setTitleColor(QColor(255, 158, 0));
        button.setTitleColor(Qt::black, ImageButton::Highlighted);
        QCOMPARE(button.currentImageName(), QString("tabbar_room_normal"));
        button.setSelected(true);
        QCOMPARE(button.currentImageName(), QString("tabbar_room_selected"));
        QCOMPARE(button.currentTitle(), QString("全开"));
        QCOMPARE(button.currentTitleColor(), QColor(255, 158, 0));
        // The button is still selected here, yet the pressed state wins. Highlighted has its own
        // title colour, so that is used, but it has no image, and the fallback goes to the normal
        // image, not to the selected one.
        button.setDown(true);
        QCOMPARE(button.currentState(), ImageButton::Highlighted);
        QCOMPARE(button.currentTitleColor(), QColor(Qt::black));
        QCOMPARE(button.currentImageName(), QString("tabbar_room_normal"));
        button.setDown(false);
        button.setEnabled(false);
        // Disabled comes before Selected, which is still set at this point.
        QCOMPARE(button.currentState(), ImageButton::Disabled);
        button.setTag(10003);
        // The search includes the widget it starts from, not just its children.
        QCOMPARE(viewWithTag(&button, 10003), &button);
    }

    // One mark per group; the observer hears of a choice before the others are
    // unmarked, and only while it exists.
    void radioButtonsOfAGroup()
    {
        QWidget w;
        auto *first = new RadioButton("g", 0, 0, &w);
        auto *second = new RadioButton("g", 1, 0, &w);
        auto *elsewhere = new RadioButton("h", 0, 0, &w);
        QCOMPARE(first->size(), QSize(25, 25));
        tap(first->button());
        tap(second->button());
        QVERIFY(!first->isMarked() && second->isMarked()); // no observer: only the marks
        auto observer = std::make_unique<RadioObserver>();
        RadioButton::addObserverForGroupId("g", observer.get());
        RadioButton::addObserverForGroupId("", observer.get());
        // A null observer must not push out the one already registered: the tap on the first
        // button below is still reported to it.
        RadioButton::addObserverForGroupId("g", nullptr);
        tap(elsewhere->button());
        tap(first->button());
        // Only one entry, since the tap in group "h" concerns another group. The marks are "xx"
        // because the first button is already marked and the second is not yet unmarked when the
        // observer is told.
        QCOMPARE(observer->told, QStringList{"0/0 in g xx"});
        QVERIFY(first->isMarked() && !second->isMarked() && elsewhere->isMarked());
        auto later = std::make_unique<RadioObserver>();
        RadioButton::addObserverForGroupId("g", later.get());
        tap(second->button());
        // A group has one observer at a time: registering the later one replaced the earlier,
        // whose list stays at one entry.
        QCOMPARE(observer->told.size(), 1);
        QCOMPARE(later->told, QStringList{"1/0 in g xx"});
        // The observer is destroyed without being unregistered first. The next tap in the group
        // must cope with that, and with a button deleted from the group as well.
        later.reset();
        delete first;
        QCOMPARE(RadioButton::membersOf("g"), QList<RadioButton *>{second});
        tap(second->button()); // nobody to tell, nothing left dangling
        QVERIFY(second->isMarked());
    }

    // The switch-all pair sits lower on the taller screen, and each runs its own action.
    void switchAllButtonsFollowTheScreenHeight()
    {
        // Both positions lie 158 points above the bottom: 568 - 158 = 410 and 480 - 158 = 322. The
        // two buttons touch, as 94 + 66 = 160 is where the second begins.
        for (const auto &[height, y] : {std::pair{568, 410}, std::pair{480, 322}}) {
            Metrics::setHeight(height);
            QWidget grid;
            QStringList ran;
            const auto buttons = SwitchAllButtons::make(&grid, [&] { ran << "open"; }, [&] { ran << "close"; });
            QCOMPARE(buttons.openAll->geometry(), QRect(94, y, 66, 36));
            QCOMPARE(buttons.closeAll->geometry(), QRect(160, y, 66, 36));
            QCOMPARE(buttons.openAll->currentTitle(), QString("全开"));
            QCOMPARE(buttons.closeAll->currentBackgroundImageName(), QString("room_closeAll_normal.png"));
            buttons.closeAll->click();
            buttons.openAll->click();
            // Closing is clicked first, so the recorded order would show it if the two actions
            // were swapped.
            QCOMPARE(ran, (QStringList{"close", "open"}));
        }
        // The height is shared by everything that asks Metrics, so the 480 of the last round must
        // not stay set after the loop.
        Metrics::setHeight(0);
    }

    void marqueeRunsItsTextThroughTheClippingParent()
    {
        QWidget field;
        field.resize(160, 24);
        auto *label = new MarqueeLabel(&field);
        label->setGeometry(0, 2, 160, 20);
        label->setText(QStringLiteral("开关:开\t\t模式:制冷\t\t设定温度:26℃\t\t"));
        label->sizeToText();
        // The case needs a text wider than its field; otherwise there would be nothing to roll.
        QVERIFY(label->width() > 160);

        label->roll(155, 8800);
        QVERIFY(!label->animation()); // off: the text rests where it can be read
        QCOMPARE(label->pos(), QPoint(0, 2));

        Animations::setEnabled(true);
        label->roll(155, 8800);
        QPropertyAnimation *run = label->animation();
        QVERIFY(run);
        QCOMPARE(label->pos(), QPoint(155, 2));
        QCOMPARE(run->startValue().toPoint(), QPoint(155, 2));
        // The run ends when the right edge of the text has passed the left edge of the field. A
        // label 300 wide would travel from 155 to -300, which is 455 points in 8800 ms. The
        // vertical position stays at 2.
        QCOMPARE(run->endValue().toPoint(), QPoint(-label->width(), 2));
        QCOMPARE(run->duration(), 8800);
        QCOMPARE(run->loopCount(), 999999);
        QCOMPARE(run->easingCurve().type(), QEasingCurve::Linear);
        // A new fill starts anew; the old run stops.
        QPointer<QPropertyAnimation> old = run;
        label->roll(155, 8800);
        QVERIFY(label->animation() != run);
        QVERIFY(!old || old->state() == QAbstractAnimation::Stopped);
        label->stopRolling();
        QVERIFY(!label->isRolling());
        // The switch is static and shared by all widgets, so it is turned off again before the
        // test ends.
        Animations::setEnabled(false);
    }

    void swipeRevealsTheActionViewAndATapClosesIt()
    {
        QWidget cell;
        cell.resize(320, 60);
        auto *content = new QWidget(&cell);
        // The recognizer is given only the cell, so the tags are what sets the sliding content
        // (1000) apart from the action view (1001).
        setTag(content, 1000);
        content->setGeometry(20, 0, 280, 60);
        auto *open = new QPushButton("open", content);
        open->setGeometry(10, 10, 100, 40);
        int opened = 0;
        connect(open, &QPushButton::clicked, [&] { ++opened; });
        auto *action = new QWidget(&cell);
        setTag(action, 1001);
        action->setGeometry(250, 0, 70, 60);
        auto *deleteButton = new QPushButton("删除", action);
        deleteButton->setGeometry(0, 0, 70, 60);
        int deleted = 0;
        connect(deleteButton, &QPushButton::clicked, [&] { ++deleted; });
        // The action view starts invisible, which is the closed look that the swipe changes and
        // the closing tap brings back.
        Animations::setOpacity(action, 0.0);
        ui::SwipeToReveal::endGestureRecognizer(&cell); // a reused cell starts closed
        ui::SwipeToReveal::addGestureRecognizer(&cell);
        cell.show();

        // The points are in the button's own coordinates: 60 to the left and 2 down, so the
        // movement counts as sideways. The press began on the button, but the swipe takes it over
        // and no click may follow.
        drag(open, {80, 30}, {20, 32}); // a swipe starting on the content's button
        QCOMPARE(opened, 0);
        // The content moves 40 points, from 20 to -20. Its right edge goes from 300 to 260 and
        // uncovers most of the action view, which begins at 250.
        QCOMPARE(content->x(), -20);
        QCOMPARE(Animations::opacity(action), 1.0);
        // While the cell is open, the content's button lets mouse events through, so a tap on it
        // reaches the views behind it and does not press the button.
        QVERIFY(open->testAttribute(Qt::WA_TransparentForMouseEvents));

        tap(deleteButton);
        QCOMPARE(deleted, 1);
        QCOMPARE(content->x(), -20); // the delete button's own tap does not close the cell

        tap(&cell, {150, 30});
        QCOMPARE(content->x(), 20);
        QCOMPARE(Animations::opacity(action), 0.0);
        // The point lies inside the action view, which spans 250 to 320. Zero opacity alone does
        // not stop a Qt widget from receiving clicks, so the closed state has to block them in
        // some other way.
        tap(&cell, {310, 30}); // the closed cell's delete button takes no tap
        QCOMPARE(deleted, 1);
        QVERIFY(!open->testAttribute(Qt::WA_TransparentForMouseEvents));
        tap(open);
        QCOMPARE(opened, 1);

        drag(&cell, {200, 30}, {120, 30});
        QCOMPARE(content->x(), -20);
        drag(&cell, {120, 30}, {200, 30}); // a right swipe closes it too
        QCOMPARE(content->x(), 20);
    }

    // Time comes from the environment's clock and is advanced by hand, so the hold lengths are
    // exact and nothing really waits.
    void longPressNeedsTheFullHoldInPlace()
    {
        QWidget w;
        w.resize(200, 200);
        LongPressGesture press(&w);
        QSignalSpy recognized(&press, &LongPressGesture::recognized);
        QTest::mousePress(&w, Qt::LeftButton, {}, {50, 50});
        // One millisecond short of the full hold. The further 10 ms after the release take the
        // clock past 1000, so a timer left running by the release would show up as a false
        // recognition.
        env->clock.advance(999);
        QTest::mouseRelease(&w, Qt::LeftButton, {}, {50, 50});
        env->clock.advance(10);
        QCOMPARE(recognized.count(), 0);
        QTest::mousePress(&w, Qt::LeftButton, {}, {50, 50});
        // Moving 30 points spoils the press even though the button is then held for the full
        // second.
        QTest::mouseMove(&w, {80, 50});
        env->clock.advance(1000);
        QCOMPARE(recognized.count(), 0);
        QTest::mouseRelease(&w, Qt::LeftButton, {}, {80, 50});
        QTest::mousePress(&w, Qt::LeftButton, {}, {50, 50});
        env->clock.advance(1000);
        // The gesture is recognized while the button is still down; the release comes afterwards.
        QCOMPARE(recognized.count(), 1);
        QTest::mouseRelease(&w, Qt::LeftButton, {}, {50, 50});
    }

    void pagingAreaRestsOnWholePages()
    {
        PagingScrollArea area;
        area.resize(320, 400);
        QList<QWidget *> pages;
        for (int i = 0; i < 3; ++i)
            pages << new QWidget;
        auto *button = new QPushButton("p0", pages[0]);
        button->setGeometry(100, 100, 120, 60);
        int clicks = 0;
        connect(button, &QPushButton::clicked, [&] { ++clicks; });
        area.setPages(pages);
        area.show();
        // Created after the pages are set, so it counts only changes caused by the steps below.
        QSignalSpy changed(&area, &PagingScrollArea::pageChanged);

        drag(button, {100, 30}, {20, 30}); // 80 points left, from a button
        QCOMPARE(clicks, 0);
        // The offset is the page number times the width of 320. A drag of 80 points is enough to
        // turn the page, while the 40 points tried next are not.
        QCOMPARE(area.contentOffset(), QPoint(320, 0));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().first().toInt(), 1);

        drag(&area, {300, 200}, {260, 200}); // short drag: stays
        QCOMPARE(area.contentOffset(), QPoint(320, 0));
        // A drag of 290 points to the right turns back just one page, from 1 to 0, and comes to
        // rest exactly at the edge.
        drag(&area, {10, 200}, {300, 200});
        QCOMPARE(area.contentOffset(), QPoint(0, 0)); // and not beyond the first page
        // Pages count from zero here, so page 2 is the third one, at 2 * 320 = 640.
        area.setCurrentPage(2);
        QCOMPARE(area.contentOffset(), QPoint(640, 0));
    }

    void guidePagerFollowsTheScreenHeight_data()
    {
        QTest::addColumn<int>("height");
        QTest::addColumn<QString>("set");
        QTest::addColumn<int>("buttonY");
        QTest::newRow("568") << 568 << "i5" << 400;
        QTest::newRow("480") << 480 << "i4" << 340;
        // A taller screen than 568 still gets the pictures and the button position of 480: only
        // 568 itself has a set of its own, so this is not a matter of tall against short.
        QTest::newRow("667") << 667 << "i4" << 340;
    }
    void guidePagerFollowsTheScreenHeight()
    {
        QFETCH(int, height);
        QFETCH(QString, set);
        QFETCH(int, buttonY);
        Metrics::setHeight(height);
        StartTaps delegate;
        CustomScrollView pager(QRect(0, 20, 320, height - 20), &delegate);
        QCOMPARE(pager.scroll()->geometry(), QRect(0, 20, 320, height - 20));
        // The picture names count from 1 but positions from 0, hence the page - 1 below:
        // guidePage3 stands at x = 640.
        for (int page = 1; page <= CustomScrollView::kPages; ++page) {
            auto *picture = pager.findChild<ImageView *>(QStringLiteral("guidePage%1").arg(page));
            QVERIFY(picture);
            QCOMPARE(picture->imageName(), QStringLiteral("guide_page%1_%2").arg(page).arg(set));
            QCOMPARE(picture->geometry(), QRect((page - 1) * 320, 0, 320, height - 20));
        }
        QCOMPARE(pager.startButton()->geometry(), QRect(80, buttonY, 160, 70));
        QCOMPARE(pager.startButton()->parentWidget()->objectName(), QString("guidePage4"));
        pager.show();
        // The start button sits on guidePage4, which is page 3 when counting from zero. It is
        // brought into view before it is tapped.
        pager.scroll()->setCurrentPage(3);
        tap(pager.startButton());
        QCOMPARE(delegate.buttons, QList<ImageButton *>{pager.startButton()});
    }

    void guidePagerPagesSidewaysOnlyAndStopsAtTheLastPage()
    {
        StartTaps delegate;
        CustomScrollView pager(QRect(0, 20, 320, 548), &delegate);
        pager.show();
        PagingScrollArea *area = pager.scroll();
        // A drag straight up by 300 points must not move the content either way.
        drag(area, {160, 400}, {160, 100});
        QCOMPARE(area->contentOffset(), QPoint(0, 0));
        for (int page = 1; page <= 3; ++page) {
            drag(area, {300, 200}, {100, 200});
            QCOMPARE(area->contentOffset(), QPoint(page * 320, 0));
        }
        // Past the last page the content does not follow the drag at all.
        QTest::mousePress(area, Qt::LeftButton, {}, {300, 200});
        for (int x = 280; x >= 40; x -= 40)
            QTest::mouseMove(area, {x, 200});
        // Checked while the button is still held. After the release alone, a content that followed
        // the drag and sprang back would look the same as one that never moved.
        QCOMPARE(area->contentOffset(), QPoint(960, 0));
        QTest::mouseRelease(area, Qt::LeftButton, {}, {40, 200});
        QCOMPARE(area->contentOffset(), QPoint(960, 0));
    }

    // The field that takes the focus scrolls into sight with a margin, by the
    // least distance: down to a field below, back up to one above.
    void keyboardAvoiderKeepsTheFocusedFieldInSight()
    {
        QWidget window;
        window.resize(320, 300);
        auto *scroll = new ScrollView(&window, Qt::Vertical);
        scroll->setGeometry(0, 50, 320, 200);
        // A content of 700 in a view of 200 leaves offsets from 0 to 500, enough room for both
        // expected positions.
        scroll->setContentSize({320, 700});
        auto *top = new QLineEdit(scroll->contentView());
        top->setGeometry(20, 30, 200, 40);
        auto *bottom = new QLineEdit(scroll->contentView());
        bottom->setGeometry(20, 500, 200, 40);
        auto *outside = new QLineEdit(&window);
        outside->setGeometry(20, 260, 200, 30);
        KeyboardAvoider avoider(scroll, &window);
        window.show();
        QApplication::setActiveWindow(&window);
        // Focus changes reach the fields only in an active window, so the test waits for that
        // before it sets any focus.
        QVERIFY(QTest::qWaitForWindowActive(&window));

        bottom->setFocus();
        // The field's bottom edge is at 500 + 40 = 540. Subtracting the visible 200 puts that edge
        // at the bottom of the view, and the margin is added below it.
        QCOMPARE(scroll->contentOffset(), QPoint(0, 540 + KeyboardAvoider::kMargin - 200));
        // This field is not inside the scroll view, so its focus leaves the offset alone.
        outside->setFocus();
        QCOMPARE(scroll->contentOffset(), QPoint(0, 540 + KeyboardAvoider::kMargin - 200));
        top->setFocus();
        // The field now lies above the visible part, so its top edge at 30 is what gets aligned,
        // with the margin above it.
        QCOMPARE(scroll->contentOffset(), QPoint(0, 30 - KeyboardAvoider::kMargin));
    }

    // A widget that faded in is drawn without an effect again, unless a fade
    // out began meanwhile.
    void fadeInLeavesNoEffectBehind()
    {
        QWidget page;
        Animations::setOpacity(&page, 0.0);
        Animations::fadeIn(&page, 300);
        // The effect is still there right after the call and goes only once events are processed.
        // That gap is what the second half of the test uses.
        QVERIFY(page.graphicsEffect());
        QCoreApplication::processEvents();
        QVERIFY(!page.graphicsEffect());
        QCOMPARE(Animations::opacity(&page), 1.0);

        Animations::setOpacity(&page, 0.0);
        Animations::fadeIn(&page, 300);
        // Switched on between the two calls, so that the fade out takes time and is under way when
        // the pending clean-up of the fade in is processed. Removing the effect then would make
        // the page fully visible again.
        Animations::setEnabled(true);
        Animations::fade(&page, 0.0, 300);
        QCoreApplication::processEvents();
        QVERIFY(page.graphicsEffect());
        Animations::setEnabled(false);
        QCOMPARE(Animations::opacity(&page), 0.0);
    }

    void wrappedLabelMeasuresWrapsAtAnyCharacter()
    {
        const QFont font = Appearance::systemFont(13, true);
        const QFontMetrics metrics(font);
        const int oneLine = WrappedLabel::heightFor("短", font, 280);
        QVERIFY(oneLine >= metrics.height() && oneLine < 2 * metrics.height());
        // An empty text takes no height at all, not the height of one blank line.
        QCOMPARE(WrappedLabel::heightFor({}, font, 280), 0);
        // A run without spaces does not fit one line of 280 points: it wraps
        // between characters, where word wrapping would leave it one line.
        const QString run(120, QLatin1Char('w'));
        // Shows that the case is a real one: Qt's plain word wrap finds no place to break the run
        // and measures a single line.
        QCOMPARE(metrics.boundingRect(QRect(0, 0, 280, 9999), Qt::TextWordWrap, run).height(), oneLine);
        // Division rounded up: an advance of 900 gives 1179 / 280 = 4 lines, and exactly 840 gives
        // 3. It is a lower bound, because a line that breaks between characters may leave some
        // width unused, so the height is compared with >=.
        const int lines = (metrics.horizontalAdvance(run) + 279) / 280;
        QVERIFY(lines >= 3);
        QVERIFY(WrappedLabel::heightFor(run, font, 280) >= lines * metrics.height());
    }

    void tableViewReusesCellsAndReportsTappedRows()
    {
        TableView table;
        table.resize(320, 300);
        Rows rows;
        table.setDataSource(&rows);
        table.reloadData();
        table.show();
        // Three rows and one row make four cells; the whole table is 250 high and fits the 300 of
        // the view.
        QCOMPARE(rows.made, 4);
        // Above this row are the first header (45), three rows of 40 (120) and the second header
        // (45), so it starts at 210.
        QCOMPARE(table.rectForRow({1, 0}), QRect(0, 45 + 120 + 45, 320, 40));
        QVERIFY(table.headerView(1));

        TableViewCell *second = table.cellForRow({0, 1});
        // The point is left of the row's button, which begins at x = 250, so the tap belongs to
        // the row.
        tap(second, {100, 20});
        QCOMPARE(rows.selected, (QList<IndexPath>{IndexPath{0, 1}}));
        tap(second->findChild<QPushButton *>("rowButton"));
        QCOMPARE(rows.selected.size(), 1); // a tap on a button in the row is the button's

        rows.first.removeLast();
        QPointer<TableViewCell> kept = second;
        table.reloadData();
        // Three cells are needed now and four exist, so the reload must not build another.
        QCOMPARE(rows.made, 4);
        QCOMPARE(table.numberOfRows(0), 2);
        // Deferred deletions are delivered by hand because the test does not return to an event
        // loop. A cell given to deleteLater by the reload would be gone before the next check.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(kept);
        QCOMPARE(table.indexPathForCell(table.cellForRow({1, 0})), (IndexPath{1, 0}));

        // A table header stays across reloads, the rows below it.
        auto *form = new QLineEdit;
        form->resize(320, 50);
        table.setTableHeaderView(form);
        // Typed after the header was handed over, so the text survives only if the reload keeps
        // the same widget.
        form->setText("typed");
        table.reloadData();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(table.tableHeaderView(), form);
        QCOMPARE(form->text(), QString("typed"));
        QCOMPARE(form->geometry(), QRect(0, 0, 320, 50));
        QCOMPARE(table.rectForRow({0, 0}).top(), 50 + 45);
        // Table header 50, first section 45 + 2 * 40, second section 45 + 40: 260 in total.
        QCOMPARE(table.contentSize().height(), 50 + 45 + 2 * 40 + 45 + 40);
    }

    void pullToRefreshWalksThroughItsTexts()
    {
        TableView table;
        table.resize(320, 300);
        Rows rows;
        table.setDataSource(&rows);
        table.reloadData();
        PullToRefreshHeader header(&table);
        Refresher refresher;
        header.setDelegate(&refresher);
        // The header is driven from outside: these two connections pass the table's scrolling and
        // the end of a drag on to it, as the owner of both would.
        connect(&table, &ScrollView::scrolled, &header, [&] { header.scrollViewDidScroll(&table); });
        connect(&table, &ScrollView::endedDragging, &header, [&] { header.scrollViewDidEndDragging(&table); });
        table.show();
        QCOMPARE(header.statusText(), QString("下拉可以刷新..."));

        QTest::mousePress(&table, Qt::LeftButton, {}, {100, 20});
        // The mouse travels 60 points while the table is pulled down by only 30, so the threshold
        // has to be judged by the table's offset, not by the mouse.
        QTest::mouseMove(&table, {100, 80});
        QCOMPARE(header.state(), PullToRefreshHeader::State::Normal); // pulled 30 points: below the threshold
        QTest::mouseMove(&table, {100, 200});
        QCOMPARE(header.statusText(), QString("松开即可刷新..."));
        QTest::mouseRelease(&table, Qt::LeftButton, {}, {100, 200});
        QCOMPARE(header.statusText(), QString("加载中..."));
        QCOMPARE(refresher.triggered, 1);
        // During loading the top inset holds the table down so that the header stays in sight; the
        // resting offset is therefore negative by the same amount.
        QCOMPARE(table.contentInsetTop(), PullToRefreshHeader::kLoadingInset);
        QCOMPARE(table.contentOffset().y(), -PullToRefreshHeader::kLoadingInset);

        // Cleared before the header is told, since the header can ask its delegate whether loading
        // is still going on.
        refresher.loading = false;
        header.scrollViewDataSourceDidFinishedLoading(&table);
        QCOMPARE(header.state(), PullToRefreshHeader::State::Normal);
        QCOMPARE(table.contentOffset().y(), 0);
        QCOMPARE(header.lastUpdatedText(), QString("最后更新: 03/04/2026 03:04 PM"));
    }

    // A chosen file is decoded only when its picture fits the allocation limit.
    void pictureFilesUnderTheAllocationLimit()
    {
        QTemporaryDir dir;
        const QString small = dir.filePath("small.png");
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QVERIFY(picture.save(small));
        QCOMPARE(ImagePicker::readPicture(small).size(), QSize(40, 30));

        // A PNG whose header claims 30000 x 30000 pixels of four bytes: 3.4 GB.
        const QString huge = dir.filePath("huge.png");
        QFile file(huge);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromHex("89504E470D0A1A0A0000000D49484452000075300000753008060000006627F8BA0000000B4944"
                                       "4154789C63604005000010000139BD8F650000000049454E44AE426082"));
        // Closing writes out the buffered bytes; the picture is then read back by its path.
        file.close();
        // Must come before the read. It keeps the expected warning out of the log and also makes
        // the test fail if the warning never appears, so the file has to be refused for its size
        // and not for some other reason.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("exceeds the current allocation limit"));
        QVERIFY(ImagePicker::readPicture(huge).isNull());

        // The name ends like a picture but the content is plain text. The result is a null image,
        // the same as for the picture that is too large.
        const QString text = dir.filePath("notes.png");
        QFile notes(text);
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.write("not a picture");
        notes.close();
        QVERIFY(ImagePicker::readPicture(text).isNull());
    }

    void actionSheetSlidesUpAndATapOutsideHidesIt()
    {
        AppWindow window;
        auto *content = new QWidget;
        content->resize(320, 200);
        // The pointer turns null when the sheet is destroyed, which is how the end of the test
        // sees that hiding also deletes it.
        QPointer<ActionSheet> sheet = new ActionSheet(content);
        QSignalSpy outside(sheet.data(), &ActionSheet::tappedOutside);
        sheet->showSheet();
        // The panel takes its height from the content and rests on the bottom edge: on a screen
        // 568 high it would start at 368.
        QCOMPARE(sheet->panel()->geometry(), QRect(0, Metrics::height() - 200, 320, 200));
        // Finds whatever covers the window at a point above the panel and taps that, so the test
        // does not depend on how the sheet catches outside taps.
        tap(window.childAt(100, 100), {5, 5});
        QCOMPARE(outside.count(), 1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(sheet.isNull());
    }

    void popupAnimationsAndTheBackgroundPicture()
    {
        QWidget parent;
        parent.resize(Metrics::screenSize());
        auto *popup = new QWidget(&parent);
        popup->setGeometry(60, 100, 200, 100);
        ui::Animations::startPopupAnimation(popup);
        // The opening animation must end at the geometry the popup had before it, whatever it does
        // on the way.
        QCOMPARE(popup->geometry(), QRect(60, 100, 200, 100));
        QCOMPARE(Animations::opacity(popup), 1.0);
        QPointer<QWidget> gone = popup;
        ui::Animations::endPopupAnimation(popup);
        // The popup is hidden at once but deleted later, so a caller may still use the pointer
        // until deferred deletions are delivered.
        QVERIFY(popup->isHidden());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(gone.isNull());

        // The returned view has no other owner here, so the test takes it over and deletes it.
        std::unique_ptr<ImageView> background(ui::ScreenBackground::getBackgroundImg());
        QCOMPARE(background->geometry(), QRect(0, 0, 320, Metrics::height()));
        QCOMPARE(background->imageName(), QString("common_bg"));
    }

    void pageDotsMoveByOneOnEitherHalf()
    {
        PageDots dots;
        dots.resize(320, 25);
        dots.setNumberOfPages(3);
        QSignalSpy changed(&dots, &PageDots::pageChanged);
        tap(&dots, {250, 12});
        tap(&dots, {250, 12});
        // The halves meet at x = 160: 250 moves forward and 50 moves back. The page goes 0, 1, 2
        // and then stays, and this third tap sends no signal, which leaves three signals after the
        // step back.
        tap(&dots, {250, 12}); // no fourth page
        QCOMPARE(dots.currentPage(), 2);
        tap(&dots, {50, 12});
        QCOMPARE(dots.currentPage(), 1);
        QCOMPARE(changed.count(), 3);
    }

    // One dot per page up to ten; past ten the bright dot says how far along the pages are.
    void pageDotsLightTheDotOfThePage_data()
    {
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("lit");
        QTest::newRow("first of three") << 3 << 0 << 0;
        QTest::newRow("last of ten") << 10 << 9 << 9;
        QTest::newRow("first of 171") << 171 << 0 << 0;
        // The expected dots agree with scaling the page to the ten dots and dropping the fraction:
        // 85 * 9 / 170 = 4.5 gives 4, page 9 gives 0, and only 170 * 9 / 170 reaches 9.
        QTest::newRow("middle of 171") << 171 << 85 << 4;
        QTest::newRow("tenth of 171") << 171 << 9 << 0;
        QTest::newRow("last of 171") << 171 << 170 << 9;
    }
    void pageDotsLightTheDotOfThePage()
    {
        QFETCH(int, pages);
        QFETCH(int, current);
        PageDots dots;
        dots.resize(320, 25);
        dots.setNumberOfPages(pages);
        dots.setCurrentPage(current);
        const QImage image = dots.grab().toImage();
        const int shown = std::min(pages, PageDots::kMaxDots);
        // Dots are 7 wide with gaps of 9, a step of 16, and the row is centred. Three dots take 39
        // points, so the first starts at 140 and the centres are at 143, 159 and 175.
        const int left = (320 - (shown * 7 + (shown - 1) * 9)) / 2;
        QList<int> bright;
        for (int i = 0; i < shown; ++i) {
            // The grabbed image is in device pixels, so the point is scaled by the ratio;
            // otherwise a high-density screen would be sampled in the wrong place.
            const QColor centre = image.pixelColor(QPoint(left + i * 16 + 3, 12) * image.devicePixelRatio());
            if (centre.red() > 200 && centre.blue() < 80)
                bright << i;
        }
        QFETCH(int, lit);
        // Comparing the whole list also catches a second lit dot or none at all.
        QCOMPARE(bright, QList<int>{lit});
    }

    void textViewTakesPlainTextUnderItsPlaceholder()
    {
        TextView feedback("请输入反馈内容");
        QCOMPARE(feedback.placeholderText(), QString("请输入反馈内容"));
        feedback.setText("<b>很好</b>");
        QCOMPARE(feedback.text(), QString("<b>很好</b>"));
        QCOMPARE(feedback.document()->toPlainText(), feedback.text()); // not read as markup
    }

    void keyboardLiftMovesTheViewByWhatTheKeyboardCovers_data()
    {
        QTest::addColumn<int>("fieldTop");
        QTest::addColumn<int>("viewHeight");
        QTest::addColumn<int>("lift");
        QTest::newRow("well above the keyboard") << 100 << 568 << 0;
        QTest::newRow("bottom edge on the keyboard") << 320 << 568 << 0;
        QTest::newRow("one point under") << 321 << 568 << 1;
        // The rows put the limit for a field's top 248 points above the bottom of the view: 568 -
        // 248 = 320 and 480 - 248 = 232. A field at 249 is therefore 17 points too low.
        QTest::newRow("short screen") << 249 << 480 << 17;
    }
    void keyboardLiftMovesTheViewByWhatTheKeyboardCovers()
    {
        QFETCH(int, fieldTop);
        QFETCH(int, viewHeight);
        QFETCH(int, lift);
        // The bare calculation is checked first, then the same numbers through real widgets and
        // focus changes.
        QCOMPARE(KeyboardLift::liftFor(fieldTop, viewHeight), lift);

        QWidget window;
        window.resize(320, viewHeight);
        auto *view = new QWidget(&window);
        view->resize(320, viewHeight);
        auto *holder = new QWidget(view); // the field's own parent does not count
        // The holder's offset and the field's own 10 add up to fieldTop, so the lift is right only
        // if the position is measured in the view and not in the direct parent.
        holder->move(0, fieldTop - 10);
        auto *field = new QLineEdit(holder);
        field->move(0, 10);
        auto *elsewhere = new QLineEdit(&window);
        new KeyboardLift(view);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        field->setFocus();
        QCOMPARE(view->y(), -lift);
        elsewhere->setFocus(); // a field of another view ends the editing
        QCOMPARE(view->y(), 0);
    }

private:
    // Set only between init and cleanup, so it must not be used outside a running test.
    std::unique_ptr<UiTestEnvironment> env;
};

// Supplies main with a QApplication, which widgets need. The moc file included below is required
// because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(TestWidgets)
#include "tst_widgets.moc"
