#pragma once

#include "platform/TimerService.h"
#include "ui/TiloItem.h"

#include <QGraphicsView>
#include <QList>
#include <QPointer>
#include <QWidget>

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
};

// The transparent button behind the tiles that ends editing when tapped; it
// takes touches only while the screen lets it.
class TiloEndEditButton : public QGraphicsObject
{
    Q_OBJECT
public:
    void setUserInteractionEnabled(bool enabled) { m_enabled = enabled; }
    bool userInteractionEnabled() const { return m_enabled; }
    void setSize(const QSizeF &size);
    QRectF boundingRect() const override { return {QPointF(0, 0), m_size}; }
    void paint(QPainter *, const QStyleOptionGraphicsItem *, QWidget *) override {}

private:
    bool m_enabled = false;
    QSizeF m_size;
};

class TiloScrollView;

// A paged grid of tiles: pages side by side in a horizontally paging area,
// page dots at the top. A tap selects a tile; a 1.0 s hold starts editing
// with the tile lifted (1.4 times its size, alpha 0.7): the tiles wiggle and
// show their close buttons, and the lifted tile follows the finger to another
// slot or page (held 0.7 s at an edge, the pages turn). A full page passes its
// last tile on to the next. Tapping the background ends editing.
//
// Using it:
//     grid = new TiloView(view()->rect(), view());
//     grid->setDelegate(this);
//     grid->setPages({{tile0, tile1, ...}, {tile6}});   // the grid takes the tiles over
// Build the pages with capacity() tiles each (full pages first), item
// indices counting through the list. The grid hands the displayed order to
// the delegate after every drop that changed it. Setting pages during a drag
// ends the drag first and discards the rearrangement for the new tiles.
class TiloView : public QWidget, public TiloItemDelegate
{
    Q_OBJECT
public:
    using Page = QList<TiloItem *>;

    struct LayoutSettings
    {
        int columnCount = 2;
        int rowCount = 3;
        qreal itemWidth = 125;
        qreal itemHeight = 125;
        qreal minX = 35;
        qreal minY = 40;
        qreal paddingX = 15;
        qreal paddingY = 0;
        int capacity = 6;
    };
    // The phone's layout for the screen height of ui::Metrics.
    static LayoutSettings setupCurrentViewLayoutSettings();
    static int capacity() { return setupCurrentViewLayoutSettings().capacity; }

    explicit TiloView(const QRect &frame, QWidget *parent = nullptr);
    ~TiloView() override;

    void setDelegate(TiloViewDelegate *delegate) { m_delegate = delegate; }
    void setPages(const QList<Page> &pages, bool animated = false);
    QList<Page> pages() const;

    void beginEditing();
    void endEditing();
    void btnEndEditing();
    void didDeleteItem(TiloItem *item) override;
    void layoutLauncherAnimated(bool animated);

    bool editing() const { return m_editing; }
    bool isDragging() const { return m_dragging; }
    TiloItem *draggingItem() const { return m_draggingItem; }
    TiloItem *currentItem() const { return m_currentItem; }
    bool isScrollEnabled() const { return m_scrollEnabled; }
    int contentOffset() const;
    ui::PageDots *pageControl() const { return m_pageControl; }
    QGraphicsView *pagesScrollView() const;
    TiloEndEditButton *btnEndEdit() const { return m_btnEndEdit; }
    // Where tile touches arrive (the paging area's viewport), for tests and tools.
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

    void updateFrames();
    void layoutItems(int durationMs);
    void pageChanged();
    void settlePaging(int dragDx);
    void scrollViewDidEndDecelerating();
    void setContentOffset(int x, bool animated);

    // Touches, from the paging area.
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
    void removeFromScene(TiloItem *item);

    TiloScrollView *m_scrollView = nullptr;
    QGraphicsScene *m_scene = nullptr;
    ui::PageDots *m_pageControl = nullptr;
    TiloEndEditButton *m_btnEndEdit = nullptr;
    QList<QList<QPointer<TiloItem>>> m_pages;
    TiloViewDelegate *m_delegate = nullptr;
    Timer m_itemHoldTimer;
    Timer m_movePagesTimer;
    Timer m_wiggleTimer;
    QPointer<TiloItem> m_draggingItem;
    QPointer<TiloItem> m_currentItem;
    bool m_editing = false;
    bool m_dragging = false;
    bool m_itemsAdded = false;
    bool m_scrollEnabled = true;
    bool m_orderChanged = false;
};

// The horizontally paging area of a TiloView: it routes the mouse to the
// grid's touch handling and to the close buttons on the tiles.
class TiloScrollView : public QGraphicsView
{
    Q_OBJECT
    Q_PROPERTY(int contentOffsetX READ contentOffsetX WRITE setContentOffsetX)
public:
    TiloScrollView(QGraphicsScene *scene, TiloView *grid);
    int contentOffsetX() const;
    void setContentOffsetX(int x);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    TiloItem *tileAt(QPoint pos) const;
    bool isOnControl(QPoint pos) const;

    TiloView *m_grid;
    QPointer<TiloItem> m_pressedTile;
    bool m_sceneOwnsPress = false;
    bool m_backgroundPress = false;
    bool m_paging = false;
    QPoint m_pressPos;
    int m_pressOffset = 0;
};
