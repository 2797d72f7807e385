// The tile grid: layout, tap and long press, drags between slots and pages,
// the page turn, the close button, the order handed to the screen, tiles
// kept across redraws, and the wiggle with animations on.
#include "platform/NotificationCenter.h"
#include "support/UiTestSupport.h"
#include "ui/Animations.h"
#include "ui/ImageButton.h"
#include "ui/ImageView.h"
#include "ui/Images.h"
#include "ui/Metrics.h"
#include "ui/PageDots.h"
#include "ui/TileFace.h"
#include "ui/TiloView.h"

#include <QLabel>
#include <QPaintEvent>
#include <QTest>

namespace {
// A room tile as the room tab draws one: picture, border, on overlay with the
// set temperature and the mode, a close button and, for some, the fault badge.
TiloItem *roomTile(const QString &name, int index, bool fault = false, int type = 0)
{
    // The face has no parent yet; it is handed to the tile at the end together with the close
    // button and the badge. The views created below without a variable belong to the face through
    // their parent.
    auto *face = new QWidget;
    face->resize(100, 95);
    auto *picture = new ui::ImageView("room_icon_default", face);
    picture->setGeometry(2, 2, 96, 90);
    picture->setCornerRadius(5);
    (new ui::ImageView("room_state_border", face))->setGeometry(0, 0, 100, 95);
    (new ui::ImageView("room_state_open", face))->setGeometry(0, 0, 100, 95);
    // The temperature is 20 plus the index, so neighbours can be told apart in a screenshot: tile
    // 0 shows 20, tile 6 shows 26.
    auto *temp = new QLabel(QString::number(20 + index), face);
    temp->setGeometry(0, 65, 30, 30);
    temp->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    temp->setStyleSheet("color: white; background: transparent; font-size: 18px;");
    (new ui::ImageView("room_mode_zl", face))->setGeometry(75, 70, 18, 18);
    auto *close = new ui::ImageButton;
    close->resize(30, 30);
    close->setImage("room_close_normal");
    close->setImage("room_close_selected", ui::ImageButton::Highlighted);
    ui::ImageView *badge = nullptr;
    if (fault) {
        badge = new ui::ImageView("room_icon_fault");
        badge->resize(25, 25);
    }
    // The type decides which notification the close button posts, 0 for a room and 1 for a group.
    // The badge stays null for a tile without a fault.
    return new TiloItem(name, face, index, type, close, true, badge);
}

// The screen: keeps a list in the grid's order, as the room tab keeps roomList.
struct Screen : TiloViewDelegate
{
    QStringList list;
    // Keeps the index a tile had at the time of the tap, since that is what a screen uses to look
    // up its own list.
    QList<int> selected;
    QList<QList<int>> orders;
    int began = 0;
    int ended = 0;
    void launcherViewItemSelected(TiloItem *item) override { selected << item->itemIndex(); }
    void launcherViewDidBeginEditing(TiloView *view) override
    {
        ++began;
        view->btnEndEdit()->setUserInteractionEnabled(true);
    }
    void launcherViewDidEndEditing(TiloView *view) override
    {
        ++ended;
        view->btnEndEdit()->setUserInteractionEnabled(false);
    }
    // Entry i of the order is the old index of what now stands at i. With {1, 2, 3, 0}, a list of
    // room0 to room3 becomes room1, room2, room3, room0. The result is built in a second list
    // because the old one is read throughout.
    void launcherViewDidReorderItems(TiloView *, const QList<int> &order) override
    {
        orders << order;
        QStringList reordered;
        for (int from : order)
            reordered << list.at(from);
        list = reordered;
    }
};

// Reduces pages to their tile counts, so that {6, 1, 0} states a whole layout, including the empty
// page added while editing.
QList<int> counts(const QList<TiloView::Page> &pages)
{
    QList<int> n;
    for (const auto &page : pages)
        n << int(page.size());
    return n;
}
} // namespace

// Plays touches on the grid's touch surface and moves the clock by hand, then compares the pages,
// the tiles and what the recording delegate was told. There is no init(): a test calls makeGrid()
// with its tile count and screen height, or sets up an environment alone when it needs no grid. A
// touch is built from press(), move() and release(); lift() and turnRight() add the waiting time
// that turns a touch into a long press or a page turn.
class TestTileGrid : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<UiTestEnvironment> env;
    std::unique_ptr<QWidget> host;
    TiloView *grid = nullptr;
    Screen screen;

    // The environment must exist first, because the screen size and the number of tiles per page
    // follow from its screen height. A count of 0 gives a grid without pages, ready for a test
    // that hands in its own.
    void makeGrid(int tiles, int screenHeight = 568)
    {
        env = std::make_unique<UiTestEnvironment>(screenHeight);
        host = std::make_unique<QWidget>();
        host->resize(ui::Metrics::screenSize());
        QPalette p;
        p.setBrush(QPalette::Window, QBrush(ui::Images::named("common_bg", ui::Metrics::screenSize())));
        host->setPalette(p);
        host->setAutoFillBackground(true);
        grid = new TiloView(host->rect(), host.get());
        // The test object serves all tests, so the records of the previous one are wiped here. The
        // delegate keeps its address.
        screen = Screen();
        grid->setDelegate(&screen);
        const int capacity = TiloView::capacity();
        QList<TiloView::Page> pages;
        for (int i = 0; i < tiles; ++i) {
            // Opens a page at each multiple of the capacity. With 7 tiles and 6 per page that
            // happens at 0 and 6, which gives pages of 6 and 1.
            if (i % capacity == 0)
                pages.append(TiloView::Page());
            // Only tile 1 carries the fault badge. Tile names count from 1 while the list entries
            // count from 0, so 房间1 goes with room0.
            pages.last() << roomTile(QStringLiteral("房间%1").arg(i + 1), i, i == 1);
            screen.list << QStringLiteral("room%1").arg(i);
        }
        grid->setPages(pages);
        host->show();
    }

    QWidget *surface() const { return grid->touchSurface(); }
    TiloItem *tile(int page, int slot) const { return grid->pages().at(page).at(slot); }
    // Works out a place from the layout settings instead of asking a tile, because a drag aims at
    // slots whatever lies in them. Slots run in rows of two: slot 3 is column 1, row 1. The point
    // is relative to the page on show, so after a page turn slot 0 means the first place of the
    // new page.
    QPoint slotCenter(int slot) const
    {
        const auto s = TiloView::setupCurrentViewLayoutSettings();
        return QPoint(int(s.minX + (slot % 2) * (s.itemWidth + s.paddingX) + s.itemWidth / 2),
                      int(s.minY + (slot / 2) * (s.itemHeight + s.paddingY) + s.itemHeight / 2));
    }
    void press(QPoint pos) { QTest::mousePress(surface(), Qt::LeftButton, {}, pos); }
    void move(QPoint pos) { QTest::mouseMove(surface(), pos); }
    void release(QPoint pos) { QTest::mouseRelease(surface(), Qt::LeftButton, {}, pos); }
    // Long press on a tile: editing begins with it lifted.
    void lift(TiloItem *item)
    {
        // The finger stays down afterwards; the caller has to release it.
        press(grid->tileCenter(item));
        env->clock.advance(TiloView::kHoldMs);
        QVERIFY(grid->draggingItem() == item);
    }
    // The finger held at the right edge until the pages turn.
    void turnRight(int y)
    {
        // At a width of 320 this is x = 315, close enough to the edge to start the wait for a
        // turn. It works only with a tile lifted.
        move({ui::Metrics::width() - 5, y});
        env->clock.advance(TiloView::kPageTurnMs);
    }

private slots:
    // The grid lives in the host, so it goes first, while the clock it was built with is still
    // there.
    void cleanup()
    {
        host.reset();
        env.reset();
    }

    void layoutFollowsTheScreenHeight_data()
    {
        QTest::addColumn<int>("height");
        QTest::addColumn<QList<int>>("pageCounts");
        QTest::addColumn<QPoint>("thirdTile");
        // Seven tiles over three rows of two fill one page and leave one over. The third tile
        // opens the second row: 40 + 125 = 165 here, and 50 + 135 = 185 on the screens with two
        // rows.
        QTest::newRow("568: 3 rows") << 568 << QList<int>{6, 1} << QPoint(35, 165);
        QTest::newRow("667: 2 rows") << 667 << QList<int>{4, 3} << QPoint(35, 185);
        QTest::newRow("480: 2 rows") << 480 << QList<int>{4, 3} << QPoint(35, 185);
    }
    void layoutFollowsTheScreenHeight()
    {
        QFETCH(int, height);
        QFETCH(QList<int>, pageCounts);
        QFETCH(QPoint, thirdTile);
        makeGrid(7, height);
        QCOMPARE(counts(grid->pages()), pageCounts);
        QCOMPARE(tile(0, 0)->origin(), QPoint(35, height == 568 ? 40 : 50));
        QCOMPARE(tile(0, 1)->origin().x(), 175);
        QCOMPARE(tile(0, 2)->origin(), thirdTile);
        // Origins run on across pages, each 320 wide, so the first slot of the second page lies at
        // 355.
        QCOMPARE(tile(1, 0)->origin().x(), 35 + 320);
        QCOMPARE(tile(0, 0)->frame().size(), QSize(125, 125));
        QCOMPARE(grid->pageControl()->numberOfPages(), 2);
        QCOMPARE(grid->pageControl()->geometry(), QRect(0, 10, 320, 25));
        // Ordinary child widgets of the grid: no window of their own.
        for (const auto &page : grid->pages())
            for (TiloItem *t : page) {
                QVERIFY(grid->isAncestorOf(t));
                QVERIFY(!t->isWindow() && !t->testAttribute(Qt::WA_NativeWindow));
                // internalWinId() only reads the handle. winId() would create a native window and
                // so break the very thing under test.
                QCOMPARE(t->internalWinId(), WId(0));
            }
    }

    void shortPressSelectsLongPressLiftsAndBackgroundTapEnds()
    {
        makeGrid(7);
        TiloItem *second = tile(0, 1);
        press(grid->tileCenter(second));
        // One millisecond short of a long press, so the release still counts as a tap.
        env->clock.advance(TiloView::kHoldMs - 1);
        release(grid->tileCenter(second));
        QCOMPARE(screen.selected, QList<int>{1});
        QVERIFY(!grid->editing());

        lift(second);
        QVERIFY(grid->editing());
        QCOMPARE(screen.began, 1);
        QCOMPARE(second->scale(), TiloItem::kLiftedScale);
        QCOMPARE(second->opacity(), TiloItem::kLiftedOpacity);
        QVERIFY(!grid->isScrollEnabled());
        // Editing appends an empty page, so a tile can be dragged beyond the last one.
        QCOMPARE(counts(grid->pages()), QList<int>({6, 1, 0}));
        QCOMPARE(grid->pageControl()->numberOfPages(), 3);
        QVERIFY(tile(0, 0)->isCloseButtonShown());
        // The second tile has index 1, the one that makeGrid() gives a badge.
        QVERIFY2(!second->isFaultViewShown(), "a deletable tile hides its fault badge while editing");

        // The tiles wiggle on a shared phase; the lifted one does not.
        const qreal before = tile(0, 0)->rotation();
        // One wiggle period swings a tile to the opposite angle, hence the changed sign.
        env->clock.advance(TiloView::kWiggleMs);
        QCOMPARE(tile(0, 0)->rotation(), -before);
        QCOMPARE(second->rotation(), 0.0);

        // Dropping the tile where it was ends the drag but not the editing, and it does not count
        // as a tap: the number of selections stays at 1.
        release(grid->tileCenter(second));
        QCOMPARE(second->scale(), 1.0);
        QVERIFY(!grid->draggingItem());
        QVERIFY(grid->isScrollEnabled());
        QCOMPARE(screen.selected.size(), 1);

        release(QPoint(300, 450)); // a release without press changes nothing
        // This point is background: on a 568 screen the three rows end at y = 415.
        press(QPoint(300, 450));
        release(QPoint(300, 450));
        QVERIFY(!grid->editing());
        QCOMPARE(screen.ended, 1);
        QCOMPARE(counts(grid->pages()), QList<int>({6, 1}));
        QCOMPARE(tile(0, 0)->rotation(), 0.0);
        QVERIFY(!tile(0, 0)->isCloseButtonShown());
        QVERIFY(second->isFaultViewShown());
        QVERIFY2(screen.orders.isEmpty(), "nothing moved");
    }

    void editingAddsAPageOnlyUpToTenPages_data()
    {
        QTest::addColumn<int>("tiles");
        QTest::addColumn<int>("pagesWhileEditing");
        // At 6 tiles a page, 60 tiles make 10 pages and 66 make 11. The second grid is past the
        // limit and gets no empty page.
        QTest::newRow("10 pages get an 11th") << 60 << 11;
        QTest::newRow("11 pages get none") << 66 << 11;
    }
    void editingAddsAPageOnlyUpToTenPages()
    {
        QFETCH(int, tiles);
        QFETCH(int, pagesWhileEditing);
        makeGrid(tiles);
        grid->beginEditing();
        QCOMPARE(int(grid->pages().size()), pagesWhileEditing);
        QCOMPARE(grid->pageControl()->numberOfPages(), pagesWhileEditing);
    }

    void draggingTheGridTurnsPagesAndTheDotsFollow()
    {
        makeGrid(7);
        press({300, 450});
        move({200, 452});
        // The finger travels 200 to the left with a few pixels of vertical drift, as a real one
        // does, and the area comes to rest on a full page width.
        move({100, 455});
        release({100, 455});
        QCOMPARE(grid->contentOffset(), 320);
        QCOMPARE(grid->pageControl()->currentPage(), 1);

        tap(grid->pageControl(), {40, 12}); // the dots' left half
        QCOMPARE(grid->contentOffset(), 0);

        // A drag that starts on a tile pages too, and is no tap.
        const QPoint onTile = grid->tileCenter(tile(0, 1));
        press(onTile);
        move(onTile - QPoint(60, 0));
        move(onTile - QPoint(150, 0));
        release(onTile - QPoint(150, 0));
        QCOMPARE(grid->contentOffset(), 320);
        QVERIFY(screen.selected.isEmpty());
        QVERIFY(!grid->editing());
    }

    // A touch the grid no longer sees (a screen covers it mid-press) is cancelled: no hold follows.
    void aTouchOfAHiddenGridIsCancelled()
    {
        makeGrid(7);
        press(grid->tileCenter(tile(0, 1)));
        // Hiding the host drops the touch together with its hold. The release after show() then
        // has no press behind it and must not count as a tap.
        host->hide();
        env->clock.advance(TiloView::kHoldMs);
        QVERIFY(!grid->editing());
        host->show();
        release(grid->tileCenter(tile(0, 1)));
        QVERIFY(screen.selected.isEmpty());
    }

    // Only the pages near the one shown hold visible tiles; paging far shows them.
    void farPagesShowWhenPagedTo()
    {
        makeGrid(30); // five pages
        QVERIFY(!tile(3, 0)->isVisible());
        for (int i = 0; i < 3; ++i)
            tap(grid->pageControl(), {280, 12}); // the dots' right half
        // Three taps lead to page 3, at 960. Its neighbour, page 4, must be ready too, so its last
        // tile is checked as well.
        QCOMPARE(grid->contentOffset(), 3 * 320);
        QVERIFY(tile(3, 0)->isVisible() && tile(4, 5)->isVisible());
        tap(tile(3, 1));
        // Page 3, slot 1 is index 3 * 6 + 1 = 19.
        QCOMPARE(screen.selected, QList<int>{19});
    }

    // The hold ends only with the touch: a finger that wanders (and pages the
    // area) for the whole second still lifts the tile, and the pages come to rest.
    void aMoveDoesNotEndTheHold_data()
    {
        QTest::addColumn<QPoint>("wander");
        QTest::newRow("down 15") << QPoint(0, 15);
        QTest::newRow("right 15") << QPoint(15, 0);
        QTest::newRow("left 60, paging") << QPoint(-60, 0);
    }
    void aMoveDoesNotEndTheHold()
    {
        QFETCH(QPoint, wander);
        makeGrid(7);
        TiloItem *second = tile(0, 1);
        // Taken once before the finger moves, so the wander is measured from a fixed point.
        const QPoint onTile = grid->tileCenter(second);
        press(onTile);
        move(onTile + wander / 2);
        move(onTile + wander);
        env->clock.advance(TiloView::kHoldMs);
        QVERIFY(grid->editing());
        QCOMPARE(grid->draggingItem(), second);
        // In the paging row the area has already begun to follow the finger. Lifting the tile has
        // to bring it back to rest at page 0.
        QCOMPARE(grid->contentOffset(), 0);
        release(onTile + wander);
        QVERIFY(!grid->draggingItem());
        QVERIFY(screen.selected.isEmpty());
    }

    void moveWithinAPageHandsTheShownOrderAndTapsFollowIt()
    {
        makeGrid(7);
        TiloItem *first = tile(0, 0);
        lift(first);
        // Two steps, as a finger would pass them: the tile goes from slot 0 to 1 and then to 3,
        // while tiles 1, 2 and 3 each move up one slot.
        move(slotCenter(1));
        move(slotCenter(3));
        QCOMPARE(grid->pages().at(0).indexOf(first), 3);
        QCOMPARE(counts(grid->pages()), QList<int>({6, 1, 0}));
        release(slotCenter(3));

        // One drag gives one report, made on release and not per step. The numbers are the indexes
        // from before the drag, so 0 now stands in fourth place.
        QCOMPARE(screen.orders, (QList<QList<int>>{{1, 2, 3, 0, 4, 5, 6}}));
        QCOMPARE(screen.list.mid(0, 4), QStringList({"room1", "room2", "room3", "room0"}));
        // The tiles are renumbered to match the reordered list; otherwise the tap below would open
        // the wrong room.
        for (int slot = 0; slot < 6; ++slot)
            QCOMPARE(tile(0, slot)->itemIndex(), slot);

        press({300, 450}); // background: editing ends
        release({300, 450});
        QVERIFY(!grid->editing());
        tap(tile(0, 3)); // on the tile itself, as a real click lands: it reaches the paging area
        QCOMPARE(screen.selected.size(), 1);
        QCOMPARE(screen.list.at(screen.selected.first()), QString("room0")); // the tile that is shown there
    }

    void dragToAnotherPageRipplesThroughFullPages()
    {
        makeGrid(18);
        TiloItem *first = tile(0, 0);
        lift(first);
        turnRight(slotCenter(0).y());
        QCOMPARE(grid->contentOffset(), 320);
        QCOMPARE(grid->pageControl()->currentPage(), 1);
        move(slotCenter(0));
        // The pages held 6, 6, 6 and the empty one. The lifted tile leaves page 0 and enters page
        // 1, whose last tile is pushed to page 2, and that page pushes its own last tile to the
        // empty one.
        QCOMPARE(counts(grid->pages()), QList<int>({5, 6, 6, 1}));
        QCOMPARE(grid->pages().at(1).first(), first);
        release(slotCenter(0));

        QCOMPARE(screen.orders.size(), 1);
        QCOMPARE(screen.orders.first().mid(0, 6), QList<int>({1, 2, 3, 4, 5, 0}));
        QCOMPARE(screen.list.at(5), QString("room0"));
        // Indexes count tiles and skip gaps. Page 0 is left with five, so the first tile of page 1
        // has index 5, even though it lies on the second page.
        QCOMPARE(first->itemIndex(), 5);
        QVERIFY2(first->origin().x() >= 320, "the dropped tile lies on the second page");
    }

    void pageTurnNeedsALiftedTileAndAnEdge()
    {
        makeGrid(7);
        TiloItem *first = tile(0, 0);
        lift(first);
        move({5, 100}); // left edge of the first page: no turn
        env->clock.advance(TiloView::kPageTurnMs);
        QCOMPARE(grid->contentOffset(), 0);

        move({ui::Metrics::width() - 5, 100});
        // The turn is still 100 ms away when the tile is dropped. Advancing by 1000 afterwards
        // would bring it on if the release had not cancelled it.
        env->clock.advance(TiloView::kPageTurnMs - 100);
        release({ui::Metrics::width() - 5, 100}); // dropped before the turn came due
        env->clock.advance(1000);
        QCOMPARE(grid->contentOffset(), 0);
        QCOMPARE(grid->pageControl()->currentPage(), 0);
    }

    void redrawDuringADragEndsTheDrag()
    {
        makeGrid(7);
        QPointer<TiloItem> lifted = tile(0, 0);
        lift(lifted);
        // The shown order differs from the list now, but nothing has been reported yet. The redraw
        // that follows must drop this change, not hand it over.
        move(slotCenter(3));
        QList<TiloView::Page> fresh{{roomTile("新", 0), roomTile("新", 1)}};
        grid->setPages(fresh);
        QVERIFY(!grid->draggingItem());
        QVERIFY(!grid->isDragging());
        QVERIFY2(screen.orders.isEmpty(), "the new tiles show the list's own order");
        // Tiles that are taken out are deleted later, and outside a running event loop such
        // deletions have to be delivered by hand before the pointer can turn null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(lifted.isNull());
        // The finger leaves only now. Neither this release nor any timer due within the next 2000
        // ms may bring back the old drag.
        release(slotCenter(3));
        env->clock.advance(2000);
        QCOMPARE(counts(grid->pages()), QList<int>{2});
    }

    void closeButtonPostsTheTileAndDeletionWaitsForTheScreen_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("notification");
        QTest::newRow("room tile") << 0 << "DeleteFaultDevice";
        QTest::newRow("group tile") << 1 << "DeleteGroup";
    }
    void closeButtonPostsTheTileAndDeletionWaitsForTheScreen()
    {
        QFETCH(int, type);
        QFETCH(QString, notification);
        // Sets up an empty grid only; the three tiles of the wanted type follow below.
        makeGrid(0);
        QList<TiloView::Page> pages{{roomTile("a", 0, false, type), roomTile("b", 1, false, type),
                                     roomTile("c", 2, false, type)}};
        grid->setPages(pages);
        QObject observer;
        QList<TiloItem *> posted;
        NotificationCenter::defaultCenter().observe(&observer, notification, [&](const QVariantMap &info) {
            posted << TiloItem::fromUserInfo(info);
        });
        grid->beginEditing();
        TiloItem *second = tile(0, 1);
        tap(second->closeButton());
        QCOMPARE(posted, QList<TiloItem *>{second});
        // The tile has shrunk to nothing but keeps its slot, because the screen may still have to
        // ask or wait for an answer. Only didDeleteItem() takes it out.
        QVERIFY(second->scale() < 0.001);
        QVERIFY(!grid->draggingItem());
        QCOMPARE(grid->pages().at(0).size(), 3);

        grid->didDeleteItem(second);
        // Two tiles remain, followed by the empty page that editing added.
        QCOMPARE(counts(grid->pages()), QList<int>({2, 0}));
        QCOMPARE(tile(0, 1)->itemIndex(), 1); // the owner removed entry 1: "c" moved up
    }

    // A redraw hands tiles again: those kept stay the same widgets and move to
    // their new slots; those left out go.
    void tilesHandedAgainAreKept()
    {
        makeGrid(7);
        const QList<TiloItem *> before = grid->pages().at(0) + grid->pages().at(1);
        // Tile 6 is the one left out of the new pages, so it alone has to be deleted.
        QPointer<TiloItem> dropped = before.at(6);
        TiloItem *fresh = roomTile("新", 0);
        QList<TiloView::Page> pages{{fresh, before[0], before[1], before[2], before[3], before[4]}, {before[5]}};
        grid->setPages(pages);
        QCOMPARE(grid->pages(), pages);
        // With a new tile in front, the old first tile moves to slot 1. The sixth slides over to
        // the second page and lies at 35 + 320.
        QCOMPARE(before[0]->origin(), QPoint(175, 40));
        QCOMPARE(before[5]->origin(), QPoint(35 + 320, 40));
        QCOMPARE(fresh->origin(), QPoint(35, 40));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(dropped.isNull());
        QVERIFY(grid->isAncestorOf(before[5]));
    }

    // With animations on: the wiggle runs while a tile is lifted and dragged,
    // and once editing ends and every animation has run out, every tile
    // stands straight at full size and opacity.
    void tilesStandStraightAfterEditingWithAnimationsOn()
    {
        makeGrid(7);
        ui::Animations::setEnabled(true);
        TiloItem *first = tile(0, 0);
        lift(first);
        move(slotCenter(1));
        move(slotCenter(3));
        env->clock.advance(TiloView::kWiggleMs * 3 + 10);
        QVERIFY(ui::Animations::runningCount() > 0);
        release(slotCenter(3));
        press({300, 450});
        release({300, 450});
        QVERIFY(!grid->editing());
        // Takes the running animations to their end without waiting, so the loop below reads final
        // values.
        ui::Animations::finishAll();
        for (const auto &page : grid->pages())
            for (TiloItem *t : page) {
                QCOMPARE(t->rotation(), 0.0);
                QCOMPARE(t->scale(), 1.0);
                QCOMPARE(t->opacity(), 1.0);
            }
        // The dragged tile rests in slot 3, second column and second row.
        QCOMPARE(first->origin(), QPoint(175, 165));
    }

    // A status change repaints what it changes: the temperature of one face,
    // not the face beside it, not its picture, not the window.
    void aChangeRepaintsOnlyWhatItChanges()
    {
        env = std::make_unique<UiTestEnvironment>();
        QWidget window;
        window.resize(320, 200);
        // The faces are declared after the window that becomes their parent, so they are destroyed
        // before it and leave its child list in time.
        ui::TileFace changed, beside;
        changed.setParent(&window);
        beside.setParent(&window);
        beside.move(110, 0);
        const ui::TileFace::Look look{.on = true, .temperature = 22, .modeImage = "room_mode_zl"};
        changed.showLook(look);
        beside.showLook(look);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        struct PaintLog : QObject
        {
            QList<std::pair<QObject *, QRegion>> painted;
            // Notes paint events and returns false, so painting goes on as usual. The region is in
            // the coordinates of the widget that is painted.
            bool eventFilter(QObject *watched, QEvent *event) override
            {
                if (event->type() == QEvent::Paint)
                    painted.append({watched, static_cast<QPaintEvent *>(event)->region()});
                return false;
            }
        } log;
        // Installed only after the window is exposed, which keeps the full paint of the first
        // showing out of the log.
        for (QObject *widget : {static_cast<QObject *>(&window), static_cast<QObject *>(&changed),
                                static_cast<QObject *>(&beside)})
            widget->installEventFilter(&log);
        ui::TileFace::Look warmer = look;
        warmer.temperature = 23;
        changed.showLook(warmer);
        changed.showLook(warmer); // the same look again changes nothing
        // Repaints are queued by update requests; this delivers them while the log is listening.
        QCoreApplication::processEvents();

        // The face, and the window only under it (the face is not opaque).
        const QRect temperature = ui::TileFace::kTemperatureRect.united(ui::TileFace::kUnitMarkRect);
        QVERIFY(!log.painted.isEmpty());
        for (const auto &[widget, region] : std::as_const(log.painted)) {
            QVERIFY(widget != &beside);
            // The window reports its region in its own coordinates, so the face's area is shifted
            // by the face's position before the comparison.
            const QRect expected = widget == &window ? temperature.translated(changed.pos()) : temperature;
            QVERIFY2(expected.contains(region.boundingRect()), qPrintable(widget->objectName()));
        }
        // The loop would also accept a log with window paints only; this makes sure that the face
        // itself was redrawn.
        QVERIFY(std::any_of(log.painted.cbegin(), log.painted.cend(), [&](const auto &p) { return p.first == &changed; }));
        QCOMPARE(changed.shownTemperature(), std::optional<int>(23));
    }

    // A face changed in place shows exactly the layers of its new look: on
    // with what it has of temperature and mode, off, or none before the unit
    // has reported.
    void tileFaceShowsTheLayersOfItsLook_data()
    {
        QTest::addColumn<int>("state"); // 1 on, 0 off, -1 unknown
        QTest::addColumn<int>("temperature"); // -1: none
        QTest::addColumn<QString>("mode");
        QTest::newRow("on") << 1 << 26 << "room_mode_zr";
        QTest::newRow("on without a temperature") << 1 << -1 << "room_mode_sf";
        QTest::newRow("on without a mode") << 1 << 16 << "";
        QTest::newRow("off") << 0 << 26 << "room_mode_zr";
        QTest::newRow("unknown") << -1 << 26 << "room_mode_zr";
    }
    void tileFaceShowsTheLayersOfItsLook()
    {
        QFETCH(int, state);
        QFETCH(int, temperature);
        QFETCH(QString, mode);
        env = std::make_unique<UiTestEnvironment>();
        ui::TileFace face;
        // Starts with all layers set, so that one left over from the old look would be noticed.
        face.showLook({.on = true, .temperature = 22, .modeImage = "room_mode_zl"});
        ui::TileFace::Look look{.modeImage = mode};
        // For -1 the state stays unset, which is a third case next to on and off.
        if (state >= 0)
            look.on = state == 1;
        if (temperature >= 0)
            look.temperature = temperature;
        face.showLook(look);

        // An unset optional equals neither true nor false. For the unknown state both comparisons
        // therefore give false on each side, and that sets it apart from off.
        QCOMPARE(face.shownState() == true, state == 1);
        QCOMPARE(face.shownState() == false, state == 0);
        // The temperature counts only while the unit is on: the off row hands in 26 and must still
        // show none.
        QCOMPARE(face.shownTemperature(), state == 1 && temperature >= 0 ? std::optional<int>(temperature) : std::nullopt);
        QCOMPARE(face.shownModeImage(), state == 1 ? mode : QString());
    }

    // A list follows the shown order only when the order names it.
    void reorderFollowsOnlyAnOrderOfTheSameList()
    {
        QStringList list{"a", "b", "c"};
        // Entry 0 of the result is old entry 2, so a, b, c becomes c, a, b.
        QVERIFY(TiloViewDelegate::reorder(list, {2, 0, 1}));
        QCOMPARE(list, (QStringList{"c", "a", "b"}));
        // Refused because it names two entries of three; the next order has the right length but
        // names an index 3 that does not exist. A refused order leaves the list as it was.
        QVERIFY(!TiloViewDelegate::reorder(list, {1, 0}));
        QVERIFY(!TiloViewDelegate::reorder(list, {0, 1, 3}));
        QCOMPARE(list, (QStringList{"c", "a", "b"}));
    }

    void screenshotsOfTheGrid()
    {
        makeGrid(7);
        QVERIFY(!saveScreenshot(host.get(), "grid-7-rooms").isEmpty());
        lift(tile(0, 2));
        // Holds the tile 20 right of and 30 below its slot, so the picture shows it lifted and off
        // its place.
        move(slotCenter(2) + QPoint(20, 30));
        QVERIFY(!saveScreenshot(host.get(), "grid-editing").isEmpty());
        release(slotCenter(2));
    }
};

QTEST_MAIN(TestTileGrid)
#include "tst_tilegrid.moc"
