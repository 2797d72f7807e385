#include "ui/TiloView.h"

#include "ui/Animations.h"
#include "ui/Metrics.h"
#include "ui/PageDots.h"

#include <QAbstractButton>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QMouseEvent>
#include <QScrollBar>

#include <cmath>

namespace {
// The wiggle phase, shared by every grid so that all tiles rock together.
bool g_wigglePhase = false;
constexpr qreal kWiggleDegrees = 0.01 * 180.0 / M_PI; // 0.01 radian
constexpr int kSlop = 10;
} // namespace

void TiloEndEditButton::setSize(const QSizeF &size)
{
    prepareGeometryChange();
    m_size = size;
}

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
    m_scene = new QGraphicsScene(this);
    m_scrollView = new TiloScrollView(m_scene, this);
    m_scrollView->setObjectName("pagesScrollView");
    m_btnEndEdit = new TiloEndEditButton;
    m_btnEndEdit->setObjectName("btnEndEdit");
    m_btnEndEdit->setZValue(-1);
    m_scene->addItem(m_btnEndEdit);
    m_pageControl = new ui::PageDots(this);
    m_pageControl->setNumberOfPages(1);
    connect(m_pageControl, &ui::PageDots::pageChanged, this, [this] { pageChanged(); });
    setGeometry(frame);
    updateFrames();
}

TiloView::~TiloView()
{
    // The scene deletes the tiles; nothing may reach the grid meanwhile.
    m_delegate = nullptr;
}

QGraphicsView *TiloView::pagesScrollView() const
{
    return m_scrollView;
}

QWidget *TiloView::touchSurface() const
{
    return m_scrollView->viewport();
}

QPoint TiloView::tileCenter(const TiloItem *item) const
{
    return m_scrollView->mapFromScene(item->mapToScene(item->boundingRect().center()));
}

void TiloView::resizeEvent(QResizeEvent *)
{
    updateFrames();
}

void TiloView::updateFrames()
{
    m_scrollView->setGeometry(0, 0, width(), height() - 25);
    m_pageControl->setGeometry(0, 10, width(), 25);
    m_pageControl->raise();
    m_pageControl->update();
}

QList<TiloView::Page> TiloView::pages() const
{
    QList<Page> list;
    for (const auto &page : m_pages) {
        Page p;
        for (const auto &item : page)
            if (item)
                p << item;
        list << p;
    }
    return list;
}

void TiloView::removeFromScene(TiloItem *item)
{
    if (!item)
        return;
    if (item->scene())
        m_scene->removeItem(item);
    item->deleteLater();
}

void TiloView::setPages(const QList<Page> &newPages, bool animated)
{
    if (newPages == pages())
        return;
    // A redraw during a drag ends the drag first; the new tiles show the list's order.
    if (m_dragging || m_draggingItem)
        drop(false);
    QSet<TiloItem *> kept;
    for (const Page &page : newPages)
        for (TiloItem *item : page)
            kept.insert(item);
    for (const auto &page : m_pages)
        for (const auto &item : page)
            if (item && !kept.contains(item))
                removeFromScene(item);
    m_pages.clear();
    for (const Page &page : newPages)
        m_pages.append(QList<QPointer<TiloItem>>(page.begin(), page.end()));
    m_itemsAdded = false;
    layoutLauncherAnimated(animated);
}

void TiloView::layoutLauncherAnimated(bool animated)
{
    updateFrames();
    layoutItems(animated ? kRelayoutMs : 0);
    pageChanged();
}

void TiloView::layoutItems(int durationMs)
{
    const int w = m_scrollView->width();
    const LayoutSettings s = setupCurrentViewLayoutSettings();
    for (int p = 0; p < m_pages.size(); ++p) {
        qreal x = s.minX + p * w;
        qreal y = s.minY;
        int n = 0;
        for (const auto &item : m_pages[p]) {
            if (!item)
                continue;
            ++n;
            const QPointF slot(x, y);
            if (!m_itemsAdded) {
                item->setFrameSize({s.itemWidth, s.itemHeight});
                item->setPos(slot);
                item->setDelegate(this);
                item->layoutItem();
                if (item->scene() != m_scene)
                    m_scene->addItem(item);
            } else if (item != m_draggingItem) {
                item->setRotation(0);
                if (item->pos() != slot)
                    ui::Animations::animate(item, "pos", slot, durationMs);
            }
            item->showEditing(m_editing);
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
    m_scene->setSceneRect(0, 0, std::max(w * count, w), viewHeight);
    m_btnEndEdit->setSize({qreal(w * std::max(count, 1)), qreal(viewHeight)});
    m_itemsAdded = true;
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
    if (w <= 0)
        return;
    int page = int(std::floor((contentOffset() + w / 2.0) / w));
    // A flick of a fifth of the width turns the page, as paging areas do.
    const int startPage = int(std::floor((contentOffset() + dragDx + w / 2.0) / w));
    if (page == startPage && std::abs(dragDx) > w / 5)
        page += dragDx > 0 ? -1 : 1;
    page = std::clamp(page, 0, std::max(0, int(m_pages.size()) - 1));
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
            ++slot;
        }
    return {};
}

void TiloView::itemTouchedDown(TiloItem *item)
{
    m_currentItem = item;
    if (m_editing) {
        if (!m_draggingItem)
            lift(item);
        return;
    }
    QPointer<TiloItem> held = item;
    m_itemHoldTimer.singleShot(this, kHoldMs, [this, held] {
        if (held)
            itemHoldTimer(held);
    });
}

void TiloView::itemTouchedUpInside(TiloItem *item)
{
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
    drop(true);
}

void TiloView::itemTouchCancelled(TiloItem *item)
{
    if (m_editing)
        itemTouchedUpInside(item);
    else
        itemTouchedUpOutside(item);
}

void TiloView::itemHoldTimer(TiloItem *item)
{
    beginEditing();
    lift(item);
    m_scrollEnabled = false;
}

void TiloView::lift(TiloItem *item)
{
    m_draggingItem = item;
    item->setRotation(0); // the lift replaces the wiggle
    item->setDragging(true);
    item->setZValue(10);
    m_dragging = true;
}

void TiloView::drop(bool handOrder)
{
    // A pending page turn belongs to the drag that ends here.
    m_movePagesTimer.stop();
    m_dragging = false;
    if (TiloItem *item = m_draggingItem) {
        item->setDragging(false);
        item->setZValue(0);
    }
    m_draggingItem = nullptr;
    m_scrollEnabled = true;
    layoutItems(kRelayoutMs);
    if (handOrder && m_orderChanged)
        handOrderToDelegate();
    m_orderChanged = false;
}

void TiloView::handOrderToDelegate()
{
    QList<int> order;
    int position = 0;
    for (const auto &page : m_pages)
        for (const auto &item : page)
            if (item) {
                order << item->itemIndex();
                item->setItemIndex(position++);
            }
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
    const QPointF centre(pos.x() + offset, pos.y());
    item->setPos(centre - item->boundingRect().center());

    const LayoutSettings s = setupCurrentViewLayoutSettings();
    const NItemLocation at = locationOf(item);
    const int column = int(std::floor((centre.x() - offset) / (s.paddingX + s.itemWidth)));
    const int row = int(std::floor(centre.y() / (s.paddingY + s.itemHeight)));
    int target = column + row * s.columnCount;
    const int shownPage = w > 0 ? offset / w : 0;
    const int countOnPage = int(pages().value(at.page).size());
    if (target < 0)
        target = countOnPage; // too large
    if (shownPage != at.page && target >= countOnPage)
        target = 0;

    const bool alone = countOnPage == 1;
    if (target < countOnPage && (target != at.slot || (target == 0 && alone && shownPage != at.page))) {
        m_pages[at.page].removeAll(item);
        while (shownPage >= m_pages.size())
            m_pages.append(QList<QPointer<TiloItem>>());
        auto &destination = m_pages[shownPage];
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
        if (!m_movePagesTimer.isActive())
            m_movePagesTimer.singleShot(this, kPageTurnMs, [this] { movePagesTimer(Direction::Left); });
    } else if (pos.x() > w - kEdge) {
        if (!m_movePagesTimer.isActive())
            m_movePagesTimer.singleShot(this, kPageTurnMs, [this] { movePagesTimer(Direction::Right); });
    } else {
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
        QPointer<TiloItem> last = m_pages[p].takeLast();
        if (p == m_pages.size() - 1)
            m_pages.append(QList<QPointer<TiloItem>>());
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
        const int next = (offset + w) / w;
        if (next > kMaxPagesForAppend)
            return;
        if (next >= m_pages.size() && m_pages.size() <= kMaxPagesForAppend) {
            m_pages.append(QList<QPointer<TiloItem>>());
            layoutItems(0);
        }
        m_pageControl->setCurrentPage(next);
        setContentOffset(offset + w, true);
        ui::Animations::animate(item, "pos", item->pos() + QPointF(w, 0), kRelayoutMs);
    } else {
        const int here = offset / w;
        m_pageControl->setCurrentPage(here - 1);
        setContentOffset(offset - w, true);
        ui::Animations::animate(item, "pos", item->pos() - QPointF(w, 0), kRelayoutMs);
    }
}

void TiloView::beginEditing()
{
    if (m_editing)
        return;
    m_editing = true;
    if (m_pages.size() <= kMaxPagesForAppend) {
        m_pages.append(QList<QPointer<TiloItem>>());
        layoutItems(0);
    }
    m_wiggleTimer.start(this, kWiggleMs, true, [this] { animateItems(); });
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
    for (const Page &page : pages())
        for (TiloItem *item : page) {
            item->showEditing(true);
            if (item != m_draggingItem)
                ui::Animations::animate(item, "rotation", angle, kWiggleMs);
        }
    g_wigglePhase = !g_wigglePhase;
}

void TiloView::endEditing()
{
    if (m_draggingItem)
        drop(true);
    m_editing = false;
    m_wiggleTimer.stop();
    m_scrollEnabled = true;
    m_pages.removeIf([](const QList<QPointer<TiloItem>> &page) {
        return std::none_of(page.begin(), page.end(), [](const auto &item) { return !item.isNull(); });
    });
    for (const Page &page : pages())
        for (TiloItem *item : page)
            item->setRotation(0);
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
    bool found = false;
    for (auto &page : m_pages)
        found = page.removeAll(item) > 0 || found;
    if (!found)
        return;
    // The owner removes the entry at the tile's index: later tiles move up one.
    for (const Page &page : pages())
        for (TiloItem *other : page)
            if (other->itemIndex() > gone)
                other->setItemIndex(other->itemIndex() - 1);
    removeFromScene(item);
    layoutItems(kRelayoutMs);
}

TiloScrollView::TiloScrollView(QGraphicsScene *scene, TiloView *grid) : QGraphicsView(scene, grid), m_grid(grid)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    setStyleSheet("background: transparent;");
    viewport()->setAutoFillBackground(false);
    setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
}

int TiloScrollView::contentOffsetX() const
{
    return horizontalScrollBar()->value();
}

void TiloScrollView::setContentOffsetX(int x)
{
    horizontalScrollBar()->setValue(x);
}

TiloItem *TiloScrollView::tileAt(QPoint pos) const
{
    for (QGraphicsItem *hit : items(pos))
        for (QGraphicsItem *i = hit; i; i = i->parentItem())
            if (auto *tile = dynamic_cast<TiloItem *>(i))
                return tile;
    return nullptr;
}

bool TiloScrollView::isOnControl(QPoint pos) const
{
    for (QGraphicsItem *hit : items(pos))
        if (auto *proxy = dynamic_cast<QGraphicsProxyWidget *>(hit))
            if (qobject_cast<QAbstractButton *>(proxy->widget()) && proxy->isVisible())
                return true;
    return false;
}

void TiloScrollView::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    m_sceneOwnsPress = isOnControl(pos);
    if (m_sceneOwnsPress) {
        QGraphicsView::mousePressEvent(event);
        return;
    }
    m_pressPos = pos;
    m_pressOffset = contentOffsetX();
    m_paging = false;
    m_pressedTile = tileAt(pos);
    m_backgroundPress = !m_pressedTile;
    if (m_pressedTile)
        m_grid->itemTouchedDown(m_pressedTile);
    event->accept();
}

void TiloScrollView::mouseMoveEvent(QMouseEvent *event)
{
    if (m_sceneOwnsPress) {
        QGraphicsView::mouseMoveEvent(event);
        return;
    }
    const QPoint pos = event->position().toPoint();
    const int dx = pos.x() - m_pressPos.x();
    if (m_pressedTile && m_grid->draggingItem()) {
        m_grid->touchesMoved(pos);
        return;
    }
    if (m_pressedTile && (pos - m_pressPos).manhattanLength() > kSlop) {
        // The paging area takes the touch over from the tile.
        TiloItem *tile = m_pressedTile;
        m_pressedTile = nullptr;
        m_backgroundPress = true;
        m_grid->itemTouchCancelled(tile);
    }
    if (m_backgroundPress && m_grid->isScrollEnabled() && (m_paging || std::abs(dx) > kSlop)) {
        m_paging = true;
        setContentOffsetX(m_pressOffset - dx);
    }
}

void TiloScrollView::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_sceneOwnsPress) {
        m_sceneOwnsPress = false;
        QGraphicsView::mouseReleaseEvent(event);
        return;
    }
    const QPoint pos = event->position().toPoint();
    if (TiloItem *tile = m_pressedTile) {
        m_pressedTile = nullptr;
        const bool inside = tile->mapRectToScene(tile->boundingRect()).contains(mapToScene(pos));
        if (inside)
            m_grid->itemTouchedUpInside(tile);
        else
            m_grid->itemTouchedUpOutside(tile);
        return;
    }
    if (!m_backgroundPress)
        return;
    m_backgroundPress = false;
    if (m_paging) {
        m_paging = false;
        m_grid->settlePaging(pos.x() - m_pressPos.x());
    } else if (m_grid->btnEndEdit()->userInteractionEnabled()) {
        m_grid->btnEndEditing();
    }
}
