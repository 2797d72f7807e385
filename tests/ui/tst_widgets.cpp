// The widgets and gestures of the UI layer, driven by mouse events.
#include "support/UiTestSupport.h"
#include "ui/ActionSheet.h"
#include "ui/Animations.h"
#include "ui/AppWindow.h"
#include "ui/Gestures.h"
#include "ui/ImageButton.h"
#include "ui/ImageView.h"
#include "ui/MarqueeLabel.h"
#include "ui/Metrics.h"
#include "ui/PageDots.h"
#include "ui/PullToRefreshHeader.h"
#include "ui/ScrollView.h"
#include "ui/TableView.h"
#include "ui/Tags.h"
#include "ui/TextView.h"
#include "ui/ToolViews.h"

#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace ui;

namespace {
struct Rows : TableViewDataSource
{
    QStringList first{"a", "b", "c"};
    QList<IndexPath> selected;
    int made = 0;
    int numberOfSections(TableView *) override { return 2; }
    int numberOfRows(TableView *, int section) override { return section == 0 ? int(first.size()) : 1; }
    TableViewCell *cellForRow(TableView *table, const IndexPath &p) override
    {
        auto *cell = table->dequeueReusableCell("Cell");
        if (!cell) {
            cell = new TableViewCell("Cell");
            auto *button = new QPushButton("go", cell);
            button->setObjectName("rowButton");
            button->setGeometry(250, 5, 60, 30);
            ++made;
        }
        cell->setProperty("text", p.section == 0 ? first.at(p.row) : QString("x"));
        return cell;
    }
    int heightForRow(TableView *, const IndexPath &) override { return 40; }
    QWidget *viewForHeader(TableView *, int section) override
    {
        auto *header = new QWidget;
        header->setObjectName(QStringLiteral("header%1").arg(section));
        return header;
    }
    int heightForHeader(TableView *, int) override { return 45; }
    void didSelectRow(TableView *, const IndexPath &p) override { selected << p; }
};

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
        return QDateTime(QDate(2026, 3, 4), QTime(15, 4));
    }
};
} // namespace

class TestWidgets : public QObject
{
    Q_OBJECT

private slots:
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
        button.setDown(true);
        QCOMPARE(button.currentState(), ImageButton::Highlighted);
        QCOMPARE(button.currentTitleColor(), QColor(Qt::black));
        QCOMPARE(button.currentImageName(), QString("tabbar_room_normal"));
        button.setDown(false);
        button.setEnabled(false);
        QCOMPARE(button.currentState(), ImageButton::Disabled);
        button.setTag(10003);
        QCOMPARE(viewWithTag(&button, 10003), &button);
    }

    void marqueeRunsItsTextThroughTheClippingParent()
    {
        QWidget field;
        field.resize(160, 24);
        auto *label = new MarqueeLabel(&field);
        label->setGeometry(0, 2, 160, 20);
        label->setText(QStringLiteral("开关:开\t\t模式:制冷\t\t设定温度:26℃\t\t"));
        label->sizeToText();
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
        Animations::setEnabled(false);
    }

    void swipeRevealsTheActionViewAndATapClosesIt()
    {
        QWidget cell;
        cell.resize(320, 60);
        auto *content = new QWidget(&cell);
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
        Animations::setOpacity(action, 0.0);
        Tool::endGestureRecognizer(&cell); // a reused cell starts closed
        Tool::addGestureRecognizer(&cell);
        cell.show();

        drag(open, {80, 30}, {20, 32}); // a swipe starting on the content's button
        QCOMPARE(opened, 0);
        QCOMPARE(content->x(), -20);
        QCOMPARE(Animations::opacity(action), 1.0);
        QVERIFY(open->testAttribute(Qt::WA_TransparentForMouseEvents));

        tap(deleteButton);
        QCOMPARE(deleted, 1);
        QCOMPARE(content->x(), -20); // the delete button's own tap does not close the cell

        tap(&cell, {150, 30});
        QCOMPARE(content->x(), 20);
        QCOMPARE(Animations::opacity(action), 0.0);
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

    void longPressNeedsTheFullHoldInPlace()
    {
        QWidget w;
        w.resize(200, 200);
        LongPressGesture press(&w);
        QSignalSpy recognized(&press, &LongPressGesture::recognized);
        QTest::mousePress(&w, Qt::LeftButton, {}, {50, 50});
        env->clock.advance(999);
        QTest::mouseRelease(&w, Qt::LeftButton, {}, {50, 50});
        env->clock.advance(10);
        QCOMPARE(recognized.count(), 0);
        QTest::mousePress(&w, Qt::LeftButton, {}, {50, 50});
        QTest::mouseMove(&w, {80, 50});
        env->clock.advance(1000);
        QCOMPARE(recognized.count(), 0);
        QTest::mouseRelease(&w, Qt::LeftButton, {}, {80, 50});
        QTest::mousePress(&w, Qt::LeftButton, {}, {50, 50});
        env->clock.advance(1000);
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
        QSignalSpy changed(&area, &PagingScrollArea::pageChanged);

        drag(button, {100, 30}, {20, 30}); // 80 points left, from a button
        QCOMPARE(clicks, 0);
        QCOMPARE(area.contentOffset(), QPoint(320, 0));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().first().toInt(), 1);

        drag(&area, {300, 200}, {260, 200}); // short drag: stays
        QCOMPARE(area.contentOffset(), QPoint(320, 0));
        drag(&area, {10, 200}, {300, 200});
        QCOMPARE(area.contentOffset(), QPoint(0, 0)); // and not beyond the first page
        area.setCurrentPage(2);
        QCOMPARE(area.contentOffset(), QPoint(640, 0));
    }

    void tableViewReusesCellsAndReportsTappedRows()
    {
        TableView table;
        table.resize(320, 300);
        Rows rows;
        table.setDataSource(&rows);
        table.reloadData();
        table.show();
        QCOMPARE(rows.made, 4);
        QCOMPARE(table.rectForRow({1, 0}), QRect(0, 45 + 120 + 45, 320, 40));
        QVERIFY(table.headerView(1));

        TableViewCell *second = table.cellForRow({0, 1});
        tap(second, {100, 20});
        QCOMPARE(rows.selected, (QList<IndexPath>{IndexPath{0, 1}}));
        tap(second->findChild<QPushButton *>("rowButton"));
        QCOMPARE(rows.selected.size(), 1); // a tap on a button in the row is the button's

        rows.first.removeLast();
        QPointer<TableViewCell> kept = second;
        table.reloadData();
        QCOMPARE(rows.made, 4);
        QCOMPARE(table.numberOfRows(0), 2);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(kept);
        QCOMPARE(table.indexPathForCell(table.cellForRow({1, 0})), (IndexPath{1, 0}));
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
        connect(&table, &ScrollView::scrolled, &header, [&] { header.scrollViewDidScroll(&table); });
        connect(&table, &ScrollView::endedDragging, &header, [&] { header.scrollViewDidEndDragging(&table); });
        table.show();
        QCOMPARE(header.statusText(), QString("下拉可以刷新..."));

        QTest::mousePress(&table, Qt::LeftButton, {}, {100, 20});
        QTest::mouseMove(&table, {100, 80});
        QCOMPARE(header.state(), PullToRefreshHeader::State::Normal); // pulled 30 points: below the threshold
        QTest::mouseMove(&table, {100, 200});
        QCOMPARE(header.statusText(), QString("松开即可刷新..."));
        QTest::mouseRelease(&table, Qt::LeftButton, {}, {100, 200});
        QCOMPARE(header.statusText(), QString("加载中..."));
        QCOMPARE(refresher.triggered, 1);
        QCOMPARE(table.contentInsetTop(), PullToRefreshHeader::kLoadingInset);
        QCOMPARE(table.contentOffset().y(), -PullToRefreshHeader::kLoadingInset);

        refresher.loading = false;
        header.scrollViewDataSourceDidFinishedLoading(&table);
        QCOMPARE(header.state(), PullToRefreshHeader::State::Normal);
        QCOMPARE(table.contentOffset().y(), 0);
        QCOMPARE(header.lastUpdatedText(), QString("最后更新: 03/04/2026 03:04 PM"));
    }

    void actionSheetSlidesUpAndATapOutsideHidesIt()
    {
        AppWindow window;
        auto *content = new QWidget;
        content->resize(320, 200);
        QPointer<ActionSheet> sheet = new ActionSheet(content);
        QSignalSpy outside(sheet.data(), &ActionSheet::tappedOutside);
        sheet->showSheet();
        QCOMPARE(sheet->panel()->geometry(), QRect(0, Metrics::height() - 200, 320, 200));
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
        Tool::startPopupAnimation(popup);
        QCOMPARE(popup->geometry(), QRect(60, 100, 200, 100));
        QCOMPARE(Animations::opacity(popup), 1.0);
        QPointer<QWidget> gone = popup;
        Tool::endPopupAnimation(popup);
        QVERIFY(popup->isHidden());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(gone.isNull());

        std::unique_ptr<ImageView> background(Tool::getBackgroundImg());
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
        tap(&dots, {250, 12}); // no fourth page
        QCOMPARE(dots.currentPage(), 2);
        tap(&dots, {50, 12});
        QCOMPARE(dots.currentPage(), 1);
        QCOMPARE(changed.count(), 3);
    }

    void textViewTakesPlainTextUnderItsPlaceholder()
    {
        TextView feedback("请输入反馈内容");
        QCOMPARE(feedback.placeholderText(), QString("请输入反馈内容"));
        feedback.setText("<b>很好</b>");
        QCOMPARE(feedback.text(), QString("<b>很好</b>"));
        QCOMPARE(feedback.document()->toPlainText(), feedback.text()); // not read as markup
    }

private:
    std::unique_ptr<UiTestEnvironment> env;
};

QTEST_MAIN(TestWidgets)
#include "tst_widgets.moc"
