#pragma once

#include "platform/TimerService.h"
#include "ui/TiloItem.h"

#include <QList>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <functional>

namespace ui {
class PageDots;
}

class TiloView;

// The screen that shows a grid (the room tab, the group tab).
class TiloViewDelegate
{
public:
    virtual ~TiloViewDelegate() = default;
    // A tile was tapped outside editing mode.
    virtual void launcherViewItemSelected(TiloItem *item) = 0;
    // Editing began: let btnEndEdit take touches (a background tap ends editing).
    virtual void launcherViewDidBeginEditing(TiloView *view) = 0;
    // Editing ended: btnEndEdit takes no touches again.
    virtual void launcherViewDidEndEditing(TiloView *view) = 0;
    // A drop changed the displayed order: order[i] is the former itemIndex of
    // the tile now shown at position i. Reorder the list the tiles were built
    // from the same way (newList[i] = oldList[order[i]]); the tiles already
    // carry their new indices 0, 1, ...
    virtual void launcherViewDidReorderItems(TiloView *view, const QList<int> &order) = 0;

    // The list reordered as the tiles now show it; false, and the list as it
    // was, when the order does not name that list (it changed meanwhile).
    template <class T>
    static bool reorder(QList<T> &list, const QList<int> &order)
    {
        if (order.size() != list.size())
            return false;
        QList<T> reordered;
        reordered.reserve(list.size());
        for (int from : order) {
            if (from < 0 || from >= list.size())
                return false;
            reordered << list.at(from);
        }
        list = std::move(reordered);
        return true;
    }
};

// The transparent button behind the tiles that ends editing when tapped; it
// takes touches only while the screen lets it. The paging area sees the tap
// (a press and release on the background that did not page).
class TiloEndEditButton : public QWidget
{
    Q_OBJECT
public:
    explicit TiloEndEditButton(QWidget *parent);
    void setUserInteractionEnabled(bool enabled) { m_enabled = enabled; }
    bool userInteractionEnabled() const { return m_enabled; }

private:
    bool m_enabled = false;
};

class TiloScrollView;

// A paged grid of tiles: pages side by side in a horizontally paging area,
// page dots at the top. A tap selects a tile; a 1.0 s hold starts editing
// with the tile lifted (1.4 times its size, alpha 0.7): the tiles wiggle and
// show their close buttons, and the lifted tile follows the finger to another
// slot or page (held 0.7 s at an edge, the pages turn). A full page passes its
// last tile on to the next. Tapping the background ends editing. A finger that
// moves during the hold pages the area but does not end the hold; a touch
// that paged the area is no tap.
//
// Using it:
//     grid = new TiloView(view()->rect(), view());
//     grid->setDelegate(this);
//     grid->setPages({{tile0, tile1, ...}, {tile6}});   // the grid takes the tiles over
// Build the pages with capacity() tiles each (full pages first), item
// indices counting through the list. Tiles handed again keep their place in
// the display and move to their new slot; tiles left out are deleted. The
// grid hands the displayed order to the delegate after every drop that
// changed it. Setting other pages during a drag ends the drag first and
// discards the rearrangement for the new arrangement.
class TiloView : public QWidget, public TiloItemDelegate
{
    Q_OBJECT
public:
    using Page = QList<TiloItem *>;

    struct LayoutSettings
    {
        int columnCount = 2;
        int rowCount = 3;
        int itemWidth = 125;
        int itemHeight = 125;
        int minX = 35;
        int minY = 40;
        int paddingX = 15;
        int paddingY = 0;
        int capacity = 6;
    };
    // The phone's layout for the screen height of ui::Metrics.
    static LayoutSettings setupCurrentViewLayoutSettings();
    static int capacity() { return setupCurrentViewLayoutSettings().capacity; }

    explicit TiloView(const QRect &frame, QWidget *parent = nullptr);
    // The grid of a tab (rooms, groups): the screen view, sized to the screen
    // over the common background, holds the grid below the navigation bar.
    static TiloView *belowNavigationBar(QWidget *screenView);
    ~TiloView() override;

    void setDelegate(TiloViewDelegate *delegate) { m_delegate = delegate; }
    void setPages(const QList<Page> &pages, bool animated = false);
    QList<Page> pages() const;
    // The tiles of every page, to look one up.
    QSet<const TiloItem *> heldTiles() const;
    // How many tiles didDeleteItem has let go so far: while the count stays
    // the same, every tile of the pages last handed is there still.
    quint64 deletedTiles() const { return m_deletedTiles; }

    void beginEditing();
    void endEditing();
    void btnEndEditing();
    void didDeleteItem(TiloItem *item) override;
    // Lays the tiles out again, from page fromPage on (the pages before it stand).
    void layoutLauncherAnimated(bool animated, int fromPage = 0);

    bool editing() const { return m_editing; }
    bool isDragging() const { return m_dragging; }
    TiloItem *draggingItem() const { return m_draggingItem; }
    TiloItem *currentItem() const { return m_currentItem; }
    bool isScrollEnabled() const { return m_scrollEnabled; }
    int contentOffset() const;
    ui::PageDots *pageControl() const { return m_pageControl; }
    QWidget *pagesScrollView() const;
    TiloEndEditButton *btnEndEdit() const { return m_btnEndEdit; }
    // Where tile touches arrive (the paging area), for tests and tools.
    QWidget *touchSurface() const;
    // A tile's centre in touchSurface() coordinates.
    QPoint tileCenter(const TiloItem *item) const;

    static constexpr int kHoldMs = 1000;
    static constexpr int kPageTurnMs = 700;
    static constexpr int kWiggleMs = 50;
    static constexpr int kRelayoutMs = 300;
    static constexpr int kMaxPagesForAppend = 10;
    static constexpr int kEdge = 20;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class TiloScrollView;
    enum class Direction { Left, Right };
    using Slots = QList<QPointer<TiloItem>>;

    void updateFrames();
    // The tiles of the pages from fromPage on (those before it stay where they are).
    void layoutItems(int durationMs, int fromPage = 0);
    // Only the tiles of the page shown and its neighbours (and a lifted
    // tile) are visible: the others cost nothing to update, so a grid of a
    // thousand tiles draws and takes touches like one of a few pages.
    void showNearbyPages(bool always, int fromPage = 0);
    void pageChanged();
    void settlePaging(int dragDx);
    void scrollViewDidEndDecelerating();
    void setContentOffset(int x, bool animated);

    // Touches, from the paging area.
    TiloItem *tileAt(QPoint surfacePos) const;
    void itemTouchedDown(TiloItem *item);
    void itemTouchedUpInside(TiloItem *item);
    void itemTouchedUpOutside(TiloItem *item);
    void itemTouchCancelled(TiloItem *item);
    void touchesMoved(QPoint pos);
    void itemHoldTimer(TiloItem *item);
    void movePagesTimer(Direction direction);

    void lift(TiloItem *item);
    void drop(bool handOrder);
    void animateItems();
    void organizePages();
    void handOrderToDelegate();
    // A tile's place; a tile not found has the place (0, 0).
    struct NItemLocation
    {
        int page = 0;
        int slot = 0;
    };
    NItemLocation locationOf(const TiloItem *item) const;
    static int liveCount(const Slots &page);
    void forEachTile(const std::function<void(TiloItem *)> &visit) const;

    TiloScrollView *m_scrollView = nullptr;
    ui::PageDots *m_pageControl = nullptr;
    TiloEndEditButton *m_btnEndEdit = nullptr;
    QList<Slots> m_pages;
    // The pages as last handed to setPages, while m_pages holds them as they
    // were handed (any rearrangement empties it).
    QList<Page> m_handed;
    TiloViewDelegate *m_delegate = nullptr;
    Timer m_itemHoldTimer;
    Timer m_movePagesTimer;
    Timer m_wiggleTimer;
    QPointer<TiloItem> m_draggingItem;
    QPointer<TiloItem> m_currentItem;
    bool m_editing = false;
    bool m_dragging = false;
    bool m_scrollEnabled = true;
    bool m_orderChanged = false;
    int m_shownPage = 0;
    quint64 m_deletedTiles = 0;
};

// The horizontally paging area of a TiloView. Its content holds the tiles;
// every touch on a tile or the background reaches the area (a tile passes
// the mouse on to its parent), which hands it to the grid: a press on a tile
// is the tile's touch, a horizontal move pages, a press and release on the
// background taps btnEndEdit. A close button takes its own touches.
class TiloScrollView : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int contentOffsetX READ contentOffsetX WRITE setContentOffsetX)
public:
    explicit TiloScrollView(TiloView *grid);
    QWidget *contentView() const { return m_content; }
    int contentOffsetX() const { return -m_content->x(); }
    void setContentOffsetX(int x);
    void setContentSize(const QSize &size);
    // Ends a pan of the content without settling it (the grid settles it).
    void cancelPaging() { m_paging = false; }
    bool isPaging() const { return m_paging; }

protected:
    void hideEvent(QHideEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    TiloView *m_grid;
    QWidget *m_content;
    QPointer<TiloItem> m_pressedTile;
    bool m_pressed = false;
    bool m_paging = false;
    bool m_pagedThisTouch = false;
    QPoint m_pressPos;
    int m_pressOffset = 0;
};
