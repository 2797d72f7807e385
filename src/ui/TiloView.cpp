/*
 * Arranges tiles in pages and turns touches into taps, paging, drags and the end of editing. The
 * paging area receives the mouse events, finds the tile under them and calls the grid's
 * itemTouched methods, which run the hold timer, lift the tile and drop it. m_pages holds the
 * displayed order and layoutItems derives the slots from it, so a change of m_pages needs a layout
 * after it. m_handed remembers the lists last given to setPages and must be cleared whenever the
 * grid rearranges pages itself. Touches come in surface coordinates and frames in content
 * coordinates; the two differ by contentOffset().
 */
#include "ui/TiloView.h"

#include "ui/Animations.h"
#include "ui/Metrics.h"
#include "ui/PageDots.h"
#include "ui/ScreenBackground.h"

#include <QMouseEvent>
#include <QSet>

#include <cmath>

namespace {
// The wiggle phase, shared by every grid so that all tiles rock together.
bool g_wigglePhase = false;
// About 0.573 degrees to either side.
constexpr qreal kWiggleDegrees = 0.01 * 180.0 / M_PI; // 0.01 radian
// How many pixels a finger may stray sideways before the area starts to page.
constexpr int kSlop = 10;
} // namespace

TiloEndEditButton::TiloEndEditButton(QWidget *parent) : QWidget(parent)
{
    setObjectName("btnEndEdit");
    // The paging area decides what a background touch is.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

// organizePages limits a page by capacity while layoutItems wraps by columnCount, so a change of
// one has to agree with the other.
TiloView::LayoutSettings TiloView::setupCurrentViewLayoutSettings()
{
    LayoutSettings s;
    if (!ui::Metrics::isTallScreen()) {
        s.rowCount = 2;
        s.minY = 50;
        s.paddingY = 10;
        s.capacity = 4;
    }
    return s;
}

TiloView::TiloView(const QRect &frame, QWidget *parent) : QWidget(parent)
{
    setObjectName("launcherView");
    m_scrollView = new TiloScrollView(this);
    m_scrollView->setObjectName("pagesScrollView");
    m_btnEndEdit = new TiloEndEditButton(m_scrollView->contentView());
    m_pageControl = new ui::PageDots(this);
    m_pageControl->setNumberOfPages(1);
    connect(m_pageControl, &ui::PageDots::pageChanged, this, [this] { pageChanged(); });
    setGeometry(frame);
    // Qt holds back the resize event of a widget not yet shown, so the parts are placed here
    // directly.
    updateFrames();
}

// Resizes the screen view to the full screen first; the grid becomes its child and fills the
// height left under the bar.
TiloView *TiloView::belowNavigationBar(QWidget *screenView)
{
    screenView->resize(ui::Metrics::screenSize());
    ui::ScreenBackground::getBackgroundImg(screenView);
    const int top = ui::Metrics::navigationBarHeight;
    return new TiloView(QRect(0, top, ui::Metrics::width(), ui::Metrics::height() - top), screenView);
}

TiloView::~TiloView()
{
    // The tiles go with the paging area; nothing may reach the screen meanwhile.
    m_delegate = nullptr;
}

QWidget *TiloView::pagesScrollView() const
{
    return m_scrollView;
}

QWidget *TiloView::touchSurface() const
{
    return m_scrollView;
}

QPoint TiloView::tileCenter(const TiloItem *item) const
{
    // From content to surface coordinates: a centre at x = 400 with an offset of 320 appears at
    // 80.
    return item->frame().center() - QPoint(contentOffset(), 0);
}

void TiloView::resizeEvent(QResizeEvent *)
{
    updateFrames();
}

void TiloView::updateFrames()
{
    m_scrollView->setGeometry(0, 0, width(), height() - 25);
    m_pageControl->setGeometry(0, 10, width(), 25);
    // The dots overlap the paging area, so they have to be raised above it.
    m_pageControl->raise();
    m_pageControl->update();
}

int TiloView::liveCount(const Slots &page)
{
    // A slot turns null when its tile is destroyed elsewhere, so a page's size can exceed its
    // number of tiles.
    return int(std::count_if(page.begin(), page.end(), [](const auto &item) { return !item.isNull(); }));
}

// Visits in displayed order, page by page and slot by slot, which handOrderToDelegate relies on
// for the positions. The visitor must not change m_pages.
void TiloView::forEachTile(const std::function<void(TiloItem *)> &visit) const
{
    for (const Slots &page : m_pages)
        for (const auto &item : page)
            if (item)
                visit(item);
}

QList<TiloView::Page> TiloView::pages() const
{
    QList<Page> list;
    list.reserve(m_pages.size());
    // Null slots are dropped, but empty pages stay in the list, so page numbers match m_pages.
    for (const Slots &page : m_pages) {
        Page p;
        p.reserve(page.size());
        for (const auto &item : page)
            if (item)
                p << item;
        list << p;
    }
    return list;
}

QSet<const TiloItem *> TiloView::heldTiles() const
{
    QSet<const TiloItem *> held;
    forEachTile([&held](TiloItem *item) { held.insert(item); });
    return held;
}

void TiloView::setPages(const QList<Page> &newPages, bool animated)
{
    // Leading pages the grid was handed as they are now (the same lists, not
    // rearranged since) keep their tiles in place: a list that grew at its
    // end costs its last pages, not the grid.
    qsizetype same = 0;
    // m_handed shares the lists' data, so anyone who changes such a list gets a new buffer; the
    // same address and size therefore mean unchanged content. Empty pages are left out because
    // empty lists have no distinct address.
    while (same < newPages.size() && same < m_handed.size() && !newPages[same].isEmpty()
           && newPages[same].constData() == m_handed[same].constData()
           && newPages[same].size() == m_handed[same].size())
        ++same;
    if (same == newPages.size() && same == m_pages.size())
        return;
    // The same tiles in new lists: only the lists are remembered, so that the next call can
    // compare addresses.
    if (same == 0 && newPages == pages()) {
        m_handed = newPages;
        return;
    }
    // A redraw during a drag ends the drag first; the new arrangement shows the list's order.
    if (m_dragging || m_draggingItem) {
        // The order of the drag is not handed over, since the new lists replace it.
        drop(false);
        same = 0;
    }
    // Collected over all the new pages first, so that a tile that merely changes its page is not
    // deleted.
    QSet<TiloItem *> kept;
    for (qsizetype p = same; p < newPages.size(); ++p)
        for (TiloItem *item : newPages[p])
            kept.insert(item);
    for (qsizetype p = same; p < m_pages.size(); ++p)
        for (const auto &item : std::as_const(m_pages[p]))
            if (item && !kept.contains(item)) {
                item->hide();
                // Deleted later, so that a call that began in the tile itself can still finish.
                item->deleteLater();
            }
    m_pages.resize(same);
    for (qsizetype p = same; p < newPages.size(); ++p)
        m_pages.append(Slots(newPages[p].begin(), newPages[p].end()));
    m_handed = newPages;
    layoutLauncherAnimated(animated, int(same));
}

void TiloView::layoutLauncherAnimated(bool animated, int fromPage)
{
    updateFrames();
    layoutItems(animated ? kRelayoutMs : 0, fromPage);
    // Puts the offset back on the dots' current page, as the width or the number of pages may have
    // changed.
    pageChanged();
}

void TiloView::layoutItems(int durationMs, int fromPage)
{
    const int w = m_scrollView->width();
    const LayoutSettings s = setupCurrentViewLayoutSettings();
    QWidget *content = m_scrollView->contentView();
    for (int p = fromPage; p < m_pages.size(); ++p) {
        // Each page begins one area width after the last: with a width of 320, page 2 starts at
        // 640 + minX.
        int x = s.minX + p * w;
        int y = s.minY;
        int n = 0;
        for (const auto &item : m_pages[p]) {
            if (!item)
                continue;
            // Counts live tiles only, so null slots leave no gap. The dragged tile counts as well,
            // which keeps its slot open among the others.
            ++n;
            const QRect slot(x, y, s.itemWidth, s.itemHeight);
            if (item->parentWidget() != content) {
                // First placement: the tile becomes a child of the paging area's content.
                item->setParent(content);
                item->setDelegate(this);
                item->layoutItem();
                // Set without animation, since the tile has no earlier place in the grid to slide
                // from.
                item->setFrame(slot);
            } else if (item != m_draggingItem) {
                // The dragged tile is left out here, because its position follows the finger.
                item->standStraight();
                if (item->frame().size() != slot.size())
                    item->setFrame(QRect(item->origin(), slot.size()));
                if (item->origin() != slot.topLeft())
                    ui::Animations::animate(item, "origin", slot.topLeft(), durationMs);
            }
            item->showEditing(m_editing);
            // With 3 columns, tiles 1 and 2 step to the right and tile 3 starts a new row.
            if (n % s.columnCount != 0) {
                x += s.paddingX + s.itemWidth;
            } else {
                y += s.paddingY + s.itemHeight;
                x = s.minX + p * w;
            }
        }
    }
    const int count = int(m_pages.size());
    m_pageControl->setNumberOfPages(count);
    const int viewHeight = m_scrollView->height();
    // At least one page wide, even when there are no pages.
    m_scrollView->setContentSize({w * std::max(count, 1), viewHeight});
    m_btnEndEdit->setGeometry(0, 0, w * std::max(count, 1), viewHeight);
    // Kept below the tiles, as it covers all the pages.
    m_btnEndEdit->lower();
    // Forced, because tiles that just got their parent are hidden even if the shown page is the
    // same.
    showNearbyPages(true, fromPage);
}

void TiloView::showNearbyPages(bool always, int fromPage)
{
    const int w = m_scrollView->width();
    // Rounds down: at a width of 320, an offset of 500 gives page 1. Page 2, partly in view, is
    // covered as its neighbour.
    const int shown = w > 0 ? contentOffset() / w : 0;
    // This runs on each step of a scroll, so it does nothing until another page is reached.
    if (!always && shown == m_shownPage)
        return;
    // After a page change the pages before fromPage may need showing or hiding too.
    if (shown != m_shownPage)
        fromPage = 0;
    m_shownPage = shown;
    for (int p = fromPage; p < m_pages.size(); ++p) {
        const bool near = std::abs(p - shown) <= 1;
        // The dragged tile stays visible even when its slot lies on a distant page.
        for (const auto &item : m_pages[p])
            if (item)
                item->setVisible(near || item == m_draggingItem);
    }
}

int TiloView::contentOffset() const
{
    return m_scrollView->contentOffsetX();
}

void TiloView::setContentOffset(int x, bool animated)
{
    ui::Animations::animate(m_scrollView, "contentOffsetX", x, animated ? kRelayoutMs : 0);
}

void TiloView::pageChanged()
{
    setContentOffset(m_pageControl->currentPage() * m_scrollView->width(), false);
}

void TiloView::settlePaging(int dragDx)
{
    const int w = m_scrollView->width();
    // Guards the divisions below while the area has no width.
    if (w <= 0)
        return;
    // The nearest page: at a width of 320, an offset of 100 gives page 0 and 200 gives page 1.
    int page = int(std::floor((contentOffset() + w / 2.0) / w));
    // A flick of a fifth of the width turns the page, as paging areas do.
    const int startPage = int(std::floor((contentOffset() + dragDx + w / 2.0) / w));
    // Applies only if the rounding has not turned the page already. At a width of 320, a drag by
    // -70 from page 0 ends at offset 70, still page 0, but 70 exceeds 64 and page 1 is chosen. A
    // finger moving right leads to the earlier page.
    if (page == startPage && std::abs(dragDx) > w / 5)
        page += dragDx > 0 ? -1 : 1;
    // The inner max keeps the upper bound from falling below the lower one when there are no
    // pages.
    page = std::clamp(page, 0, std::max(0, int(m_pages.size()) - 1));
    // The dots follow when the animation has ended, not while it runs.
    ui::Animations::animate(m_scrollView, "contentOffsetX", page * w, kRelayoutMs, QEasingCurve::OutCubic,
                            [this] { scrollViewDidEndDecelerating(); });
}

void TiloView::scrollViewDidEndDecelerating()
{
    const int w = m_scrollView->width();
    if (w > 0)
        m_pageControl->setCurrentPage(int(std::floor((contentOffset() - w / 2.0) / w)) + 1);
}

TiloView::NItemLocation TiloView::locationOf(const TiloItem *item) const
{
    for (int p = 0; p < m_pages.size(); ++p)
        for (int i = 0, slot = 0; i < m_pages[p].size(); ++i) {
            if (!m_pages[p][i])
                continue;
            if (m_pages[p][i] == item)
                return {p, slot};
            // Counted over live tiles only, to match the slots layoutItems gives out.
            ++slot;
        }
    return {};
}

TiloItem *TiloView::tileAt(QPoint surfacePos) const
{
    // Tile frames are in content coordinates, so the touch is converted first.
    const QPoint at = surfacePos + QPoint(contentOffset(), 0);
    // The lifted tile lies over the others.
    if (m_draggingItem && m_draggingItem->frame().contains(at))
        return m_draggingItem;
    TiloItem *hit = nullptr;
    forEachTile([&](TiloItem *item) {
        // Tiles on pages that showNearbyPages has hidden cannot be hit.
        if (!hit && item->isVisibleTo(m_scrollView) && item->frame().contains(at))
            hit = item;
    });
    return hit;
}

void TiloView::itemTouchedDown(TiloItem *item)
{
    m_currentItem = item;
    if (m_editing) {
        // While editing, a touch lifts the tile without a hold, unless another one is already
        // lifted.
        if (!m_draggingItem)
            lift(item);
        return;
    }
    // The tile may be deleted before the hold time is over.
    QPointer<TiloItem> held = item;
    m_itemHoldTimer.singleShot(this, kHoldMs, [this, held] {
        if (held)
            itemHoldTimer(held);
    });
}

void TiloView::itemTouchedUpInside(TiloItem *item)
{
    // While editing, a release ends the drag and is not a tap. This includes the release of the
    // very hold that began the editing.
    if (m_editing) {
        drop(true);
        return;
    }
    m_itemHoldTimer.stop();
    m_movePagesTimer.stop();
    if (m_delegate && item)
        m_delegate->launcherViewItemSelected(item);
    m_scrollEnabled = true;
}

void TiloView::itemTouchedUpOutside(TiloItem *)
{
    m_itemHoldTimer.stop();
    m_movePagesTimer.stop();
    // After a touch that only paged there is no lifted tile, and this merely lays the tiles out
    // again.
    drop(true);
}

void TiloView::itemTouchCancelled(TiloItem *item)
{
    // Outside editing a cancel must not go through itemTouchedUpInside, which would report the
    // tile as selected.
    if (m_editing)
        itemTouchedUpInside(item);
    else
        itemTouchedUpOutside(item);
}

void TiloView::itemHoldTimer(TiloItem *item)
{
    // A finger that paged the area meanwhile now holds the tile: the pages come to rest.
    if (m_scrollView->isPaging()) {
        m_scrollView->cancelPaging();
        settlePaging(0);
    }
    // Editing begins first and sets this tile wiggling with the rest; lift then straightens it.
    beginEditing();
    lift(item);
    m_scrollEnabled = false;
}

void TiloView::lift(TiloItem *item)
{
    m_draggingItem = item;
    item->standStraight(); // the lift replaces the wiggle
    item->setDragging(true);
    item->raise();
    m_dragging = true;
}

void TiloView::drop(bool handOrder)
{
    // A pending page turn belongs to the drag that ends here.
    m_movePagesTimer.stop();
    m_dragging = false;
    if (TiloItem *item = m_draggingItem)
        item->setDragging(false);
    // Cleared before the layout, which skips the dragged tile; only then does it slide into its
    // slot.
    m_draggingItem = nullptr;
    m_scrollEnabled = true;
    layoutItems(kRelayoutMs);
    // Handed over only if the tile changed its slot during this drag.
    if (handOrder && m_orderChanged)
        handOrderToDelegate();
    m_orderChanged = false;
}

void TiloView::handOrderToDelegate()
{
    QList<int> order;
    int position = 0;
    forEachTile([&](TiloItem *item) {
        // Lists the old index at each new position: if the last of three tiles is moved to the
        // front, order is {2, 0, 1}, and the tiles are then numbered 0, 1, 2. The delegate thus
        // sees the new indexes already in place.
        order << item->itemIndex();
        item->setItemIndex(position++);
    });
    // A tile dragged away and back gives 0, 1, 2 again, and the delegate is not told.
    bool moved = false;
    for (int i = 0; i < order.size(); ++i)
        moved = moved || order[i] != i;
    if (moved && m_delegate)
        m_delegate->launcherViewDidReorderItems(this, order);
}

void TiloView::touchesMoved(QPoint pos)
{
    TiloItem *item = m_draggingItem;
    if (!item)
        return;
    const int w = m_scrollView->width();
    const int offset = contentOffset();
    const QPoint centre(pos.x() + offset, pos.y());
    // Centres the tile under the finger.
    item->setOrigin(centre - QPoint(item->frame().width() / 2, item->frame().height() / 2));

    const LayoutSettings s = setupCurrentViewLayoutSettings();
    const NItemLocation at = locationOf(item);
    // With a step of 100 x 120 and 3 columns, a finger at (250, 130) gives column 2 and row 1, so
    // target 5.
    const int column = int(std::floor(double(centre.x() - offset) / (s.paddingX + s.itemWidth)));
    const int row = int(std::floor(double(centre.y()) / (s.paddingY + s.itemHeight)));
    int target = column + row * s.columnCount;
    const int shownPage = w > 0 ? offset / w : 0;
    const int countOnPage = at.page < m_pages.size() ? liveCount(m_pages[at.page]) : 0;
    // On the tile's own page a target at or past the count fails the test below, so the order
    // stays as it is.
    if (target < 0)
        target = countOnPage; // too large
    // On another page a target at or past the count of the page the tile comes from becomes the
    // first slot.
    if (shownPage != at.page && target >= countOnPage)
        target = 0;

    // A tile alone on its page has slot 0, so moving it to slot 0 of another page would look like
    // no move. This flag lets that case through.
    const bool alone = countOnPage == 1;
    if (target < countOnPage && (target != at.slot || (target == 0 && alone && shownPage != at.page))) {
        m_handed.clear();
        // Removed before it is inserted, so the target counts the other tiles: moving A to 2 in A
        // B C leaves B C and then gives B C A.
        m_pages[at.page].removeAll(item);
        while (shownPage >= m_pages.size())
            m_pages.append(Slots());
        auto &destination = m_pages[shownPage];
        // Null slots go first, so that the target is an index among live tiles.
        destination.removeAll(nullptr);
        if (target > destination.size())
            destination.append(item);
        else
            destination.insert(target, item);
        organizePages();
        layoutItems(kRelayoutMs);
        m_orderChanged = true;
    }

    if (pos.x() < kEdge && shownPage > 0) {
        // Each move near the edge comes here, so a running timer is left alone; restarting it
        // would put the turn off for as long as the finger moves.
        if (!m_movePagesTimer.isActive())
            m_movePagesTimer.singleShot(this, kPageTurnMs, [this] { movePagesTimer(Direction::Left); });
    } else if (pos.x() > w - kEdge) {
        if (!m_movePagesTimer.isActive())
            m_movePagesTimer.singleShot(this, kPageTurnMs, [this] { movePagesTimer(Direction::Right); });
    } else {
        // Leaving the edge calls off a pending turn.
        m_movePagesTimer.stop();
    }
}

void TiloView::organizePages()
{
    const int capacity = setupCurrentViewLayoutSettings().capacity;
    for (int p = 0; p < m_pages.size(); ++p) {
        m_pages[p].removeAll(nullptr);
        if (m_pages[p].size() <= capacity)
            continue;
        // One tile per page moves on, enough after a single insertion into pages within capacity.
        // With a capacity of 4, pages of 5 and 4 become 4 and 5, then 4, 4 and 1; the loop reaches
        // the appended page as well.
        QPointer<TiloItem> last = m_pages[p].takeLast();
        if (p == m_pages.size() - 1)
            m_pages.append(Slots());
        m_pages[p + 1].prepend(last);
    }
}

void TiloView::movePagesTimer(Direction direction)
{
    TiloItem *item = m_draggingItem;
    if (!item) // the drag ended before the turn came due
        return;
    const int w = m_scrollView->width();
    const int offset = contentOffset();
    if (direction == Direction::Right) {
        // The page after the current one: an offset of 320 at a width of 320 gives 2.
        const int next = (offset + w) / w;
        if (next > kMaxPagesForAppend)
            return;
        // Turning past the last page adds an empty one; endEditing removes it if nothing is
        // dropped there.
        if (next >= m_pages.size() && m_pages.size() <= kMaxPagesForAppend) {
            m_handed.clear();
            m_pages.append(Slots());
            layoutItems(0);
        }
        m_pageControl->setCurrentPage(next);
        setContentOffset(offset + w, true);
        // The tile moves as far and as long as the pages scroll, so it stays under the finger. Its
        // entry in m_pages changes only with the next move.
        ui::Animations::animate(item, "origin", item->origin() + QPoint(w, 0), kRelayoutMs);
    } else {
        // touchesMoved starts a left turn only when the shown page is above 0, so there is a page
        // to go back to.
        const int here = offset / w;
        m_pageControl->setCurrentPage(here - 1);
        setContentOffset(offset - w, true);
        ui::Animations::animate(item, "origin", item->origin() - QPoint(w, 0), kRelayoutMs);
    }
}

void TiloView::beginEditing()
{
    if (m_editing)
        return;
    m_editing = true;
    // An empty page at the end gives a dragged tile somewhere new to go, as long as the page limit
    // allows it.
    if (m_pages.size() <= kMaxPagesForAppend) {
        m_handed.clear();
        m_pages.append(Slots());
        layoutItems(0);
    }
    m_wiggleTimer.start(this, kWiggleMs, true, [this] { animateItems(); });
    // Starts the first swing without waiting for the timer.
    animateItems();
    if (m_delegate)
        m_delegate->launcherViewDidBeginEditing(this);
}

void TiloView::animateItems()
{
    if (!m_editing) {
        m_wiggleTimer.stop();
        return;
    }
    const qreal angle = g_wigglePhase ? -kWiggleDegrees : kWiggleDegrees;
    forEachTile([this, angle](TiloItem *item) {
        item->showEditing(true);
        // Hidden tiles are skipped, which spares animations nobody sees; the dragged one stays
        // straight.
        if (item != m_draggingItem && !item->isHidden())
            ui::Animations::animate(item, "rotation", angle, kWiggleMs);
    });
    // The next tick swings the other way.
    g_wigglePhase = !g_wigglePhase;
}

void TiloView::endEditing()
{
    // Dropped before the empty pages are removed, so that the delegate gets the new order ahead of
    // the end of editing.
    if (m_draggingItem)
        drop(true);
    m_editing = false;
    m_wiggleTimer.stop();
    m_scrollEnabled = true;
    m_handed.clear();
    // Also takes away the spare page from beginEditing if it was not used.
    m_pages.removeIf([](const Slots &page) { return liveCount(page) == 0; });
    // Straight at once: a wiggle still under way would tilt the tile again when it ends.
    forEachTile([](TiloItem *item) { item->standStraight(); });
    layoutItems(0);
    if (m_delegate)
        m_delegate->launcherViewDidEndEditing(this);
}

void TiloView::btnEndEditing()
{
    endEditing();
}

void TiloView::didDeleteItem(TiloItem *item)
{
    if (!item)
        return;
    const int gone = item->itemIndex();
    m_handed.clear();
    bool found = false;
    for (auto &page : m_pages)
        found = page.removeAll(item) > 0 || found;
    // A tile the grid does not hold changes no index and is not deleted.
    if (!found)
        return;
    // The owner removes the entry at the tile's index: later tiles move up one.
    forEachTile([gone](TiloItem *other) {
        // Removing index 1 of 0 to 3 turns 2 and 3 into 1 and 2.
        if (other->itemIndex() > gone)
            other->setItemIndex(other->itemIndex() - 1);
    });
    // Hidden now, because the deletion waits for the event loop.
    item->hide();
    item->deleteLater();
    ++m_deletedTiles;
    // The remaining tiles close the gap. A page emptied here stays until endEditing drops it.
    layoutItems(kRelayoutMs);
}

TiloScrollView::TiloScrollView(TiloView *grid) : QWidget(grid), m_grid(grid)
{
    m_content = new QWidget(this);
    m_content->setObjectName("contentView");
}

void TiloScrollView::setContentOffsetX(int x)
{
    // A larger offset moves the content to the left, bringing later pages into view.
    m_content->move(-x, 0);
    m_grid->showNearbyPages(false);
}

void TiloScrollView::setContentSize(const QSize &size)
{
    m_content->resize(size);
}

void TiloScrollView::hideEvent(QHideEvent *)
{
    // A touch the area no longer sees (a screen covered the grid mid-press) ends as a cancel.
    if (!std::exchange(m_pressed, false))
        return;
    // With a distance of 0 no flick is recognised, and the nearest page is taken.
    if (std::exchange(m_paging, false))
        m_grid->settlePaging(0);
    if (TiloItem *tile = std::exchange(m_pressedTile, nullptr))
        m_grid->itemTouchCancelled(tile);
}

void TiloScrollView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return event->ignore();
    m_pressed = true;
    m_pressPos = event->position().toPoint();
    // Paging is reckoned from the offset at the press, not added up from move to move.
    m_pressOffset = contentOffsetX();
    m_paging = false;
    m_pagedThisTouch = false;
    m_pressedTile = m_grid->tileAt(m_pressPos);
    if (m_pressedTile)
        m_grid->itemTouchedDown(m_pressedTile);
    event->accept();
}

void TiloScrollView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed)
        return;
    const QPoint pos = event->position().toPoint();
    if (m_pressedTile && m_grid->draggingItem()) {
        m_grid->touchesMoved(pos);
        return;
    }
    // The area pages along with the finger; a tile's hold goes on meanwhile.
    const int dx = pos.x() - m_pressPos.x();
    // Once paging has begun the slop no longer applies, so the finger can return to where it
    // started.
    if (m_grid->isScrollEnabled() && (m_paging || std::abs(dx) > kSlop)) {
        m_paging = true;
        m_pagedThisTouch = true;
        // From an offset of 320, a finger 50 to the left gives 370.
        setContentOffsetX(m_pressOffset - dx);
    }
}

void TiloScrollView::mouseReleaseEvent(QMouseEvent *event)
{
    // A release whose press was already ended by hideEvent is ignored.
    if (event->button() != Qt::LeftButton || !std::exchange(m_pressed, false))
        return;
    const QPoint pos = event->position().toPoint();
    const int dx = pos.x() - m_pressPos.x();
    if (std::exchange(m_paging, false))
        m_grid->settlePaging(dx);
    if (TiloItem *tile = m_pressedTile) {
        m_pressedTile = nullptr;
        const bool inside = tile->frame().contains(pos + QPoint(contentOffsetX(), 0));
        // The content follows the finger while paging, so the release still falls on the pressed
        // tile; the flag keeps it from counting as a tap.
        if (inside && !m_pagedThisTouch)
            m_grid->itemTouchedUpInside(tile);
        else
            m_grid->itemTouchedUpOutside(tile);
        return;
    }
    // A touch on the background that did not page ends editing, provided the end-edit area accepts
    // touches at the time.
    if (!m_pagedThisTouch && m_grid->btnEndEdit()->userInteractionEnabled())
        m_grid->btnEndEditing();
}
