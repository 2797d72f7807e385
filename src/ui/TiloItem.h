#pragma once

#include <QAbstractButton>
#include <QMargins>
#include <QPointer>
#include <QVariantMap>
#include <QWidget>

#include <functional>

class TiloItem;
class TiloItemLook;

// The grid, told when a tile's deletion has succeeded.
class TiloItemDelegate
{
public:
    virtual ~TiloItemDelegate() = default;
    virtual void didDeleteItem(TiloItem *item) = 0;
};

// One tile of a TiloView: the screen's picture view with the title under it,
// a close button (shown while editing when the tile is deletable) and an
// optional fault badge. It is an ordinary child widget of the grid and takes
// its widgets over as its own children. Tapping the close button shrinks the
// tile to nothing in 0.1 s and at once posts "DeleteFaultDevice" (room tile,
// type 0) or "DeleteGroup" (group tile) with {"TiloItem": the tile}; read it
// back with TiloItem::fromUserInfo. The tile stays in the grid until the
// screen calls didDeleteItem on its delegate.
//
// itemIndex is the index of the tile's entry in the list the screen built the
// tiles from; the grid keeps it equal to the tile's place in the displayed
// order after a rearrangement (see TiloViewDelegate). A screen keeps a tile
// while its entry lives and changes it in place (title, deletable, badge, the
// content of its picture view).
//
// The tile's frame (its slot in the grid, the area that takes its touches)
// is what the grid places; the widget itself reaches a little beyond it where
// the close button and the badge stick out. Rotation, scale and opacity are
// drawn around the frame's centre, as the phone's view transforms are.
class TiloItem : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QPoint origin READ origin WRITE setOrigin)
    Q_PROPERTY(qreal rotation READ rotation WRITE setRotation)
    Q_PROPERTY(qreal scale READ scale WRITE setScale)
    Q_PROPERTY(qreal opacity READ opacity WRITE setOpacity)
public:
    TiloItem(const QString &title, QWidget *itemView, int itemIndex, int itemType, QAbstractButton *closeButton,
             bool deletable, QWidget *faultView);
    // The same with a close button made only when the tile first needs it
    // (deletable, or asked for): a grid of thousands of rooms holds buttons
    // only on the tiles that can be closed.
    using MakeCloseButton = std::function<QAbstractButton *()>;
    TiloItem(const QString &title, QWidget *itemView, int itemIndex, int itemType, MakeCloseButton makeCloseButton,
             bool deletable, QWidget *faultView);
    ~TiloItem() override;

    static TiloItem *fromUserInfo(const QVariantMap &userInfo);

    QString title() const { return m_title; }
    void setTitle(const QString &title);
    QWidget *viewForItem() const { return m_itemView; }
    QAbstractButton *closeButton() const;
    QWidget *viewForFault() const { return m_faultView; }
    // Replaces the badge (none: nullptr); the tile takes the new one over.
    void setViewForFault(QWidget *faultView);
    int itemIndex() const { return m_itemIndex; }
    void setItemIndex(int index) { m_itemIndex = index; }
    int itemType() const { return m_itemType; }
    bool deletable() const { return m_deletable; }
    void setDeletable(bool deletable);
    bool dragging() const { return m_dragging; }
    void setDragging(bool dragging);
    TiloItemDelegate *delegate() const { return m_delegate; }
    void setDelegate(TiloItemDelegate *delegate) { m_delegate = delegate; }

    // Places the tile's parts from its views; nothing without an item view.
    void layoutItem();
    void closeItem();
    // Full size and opacity again after a close that deleted nothing.
    void reopen();
    // Close button shown exactly while editing; the badge hidden exactly when deletable and editing.
    void showEditing(bool editing);
    bool isCloseButtonShown() const;
    bool isFaultViewShown() const;

    // The frame in the parent's coordinates.
    void setFrame(const QRect &frame);
    QRect frame() const { return QRect(origin(), m_frameSize); }
    QPoint origin() const { return pos() + QPoint(m_overhang.left(), m_overhang.top()); }
    void setOrigin(const QPoint &origin);

    qreal rotation() const { return m_rotation; } // degrees
    void setRotation(qreal degrees);
    qreal scale() const { return m_scale; }
    void setScale(qreal scale);
    qreal opacity() const { return m_opacity; }
    void setOpacity(qreal opacity);
    // Rotation 0 at once, also over a wiggle that is still running.
    void standStraight();

    static constexpr int kDragMs = 100;
    static constexpr qreal kLiftedScale = 1.4;
    static constexpr qreal kLiftedOpacity = 0.7;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void adopt(QWidget *widget, const char *name, bool takesTouches = false);
    void takeCloseButton(QAbstractButton *closeButton);
    void applyLook();
    void fitToParts();

    QString m_title;
    QPointer<QWidget> m_itemView;
    mutable QPointer<QAbstractButton> m_closeButton;
    MakeCloseButton m_makeCloseButton;
    QPointer<QWidget> m_faultView;
    // The title as drawn under the item view (elided to its width), in the widget's coordinates.
    QString m_shownTitle;
    QRect m_titleRect;
    int m_itemIndex = 0;
    int m_itemType = 0;
    bool m_deletable = false;
    bool m_dragging = false;
    bool m_editing = false;
    bool m_closed = false;
    TiloItemDelegate *m_delegate = nullptr;
    QSize m_frameSize;
    QMargins m_overhang; // how far the parts reach beyond the frame
    qreal m_rotation = 0;
    qreal m_scale = 1;
    qreal m_opacity = 1;
    TiloItemLook *m_look = nullptr; // only while the tile is transformed or translucent
};

Q_DECLARE_METATYPE(QPointer<TiloItem>)
