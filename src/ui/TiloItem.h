#pragma once

#include <QGraphicsObject>
#include <QAbstractButton>
#include <QPointer>
#include <QVariantMap>

class QGraphicsProxyWidget;
class QGraphicsSimpleTextItem;

class TiloItem;

// The grid, told when a tile's deletion has succeeded.
class TiloItemDelegate
{
public:
    virtual ~TiloItemDelegate() = default;
    virtual void didDeleteItem(TiloItem *item) = 0;
};

// One tile of a TiloView: the screen's picture view with the title under it,
// a close button (shown while editing when the tile is deletable) and an
// optional fault badge. The tile takes its widgets over. Tapping the close
// button shrinks the tile to nothing in 0.1 s and at once posts
// "DeleteFaultDevice" (room tile, type 0) or "DeleteGroup" (group tile) with
// {"TiloItem": the tile}; read it back with TiloItem::fromUserInfo. The tile
// stays in the grid until the screen calls didDeleteItem on its delegate.
//
// itemIndex is the index of the tile's entry in the list the screen built the
// tiles from; the grid keeps it equal to the tile's place in the displayed
// order after a rearrangement (see TiloViewDelegate).
class TiloItem : public QGraphicsObject
{
    Q_OBJECT
public:
    TiloItem(const QString &title, QWidget *itemView, int itemIndex, int itemType, QAbstractButton *closeButton,
             bool deletable, QWidget *faultView);
    ~TiloItem() override;

    static TiloItem *fromUserInfo(const QVariantMap &userInfo);

    QString title() const { return m_title; }
    QWidget *viewForItem() const { return m_itemView; }
    QAbstractButton *closeButton() const { return m_closeButton; }
    QWidget *viewForFault() const { return m_faultView; }
    int itemIndex() const { return m_itemIndex; }
    void setItemIndex(int index) { m_itemIndex = index; }
    int itemType() const { return m_itemType; }
    bool deletable() const { return m_deletable; }
    bool dragging() const { return m_dragging; }
    void setDragging(bool dragging);
    TiloItemDelegate *delegate() const { return m_delegate; }
    void setDelegate(TiloItemDelegate *delegate) { m_delegate = delegate; }

    // (Re)builds the tile's parts from its views; nothing without an item view.
    void layoutItem();
    void closeItem();
    // Close button shown exactly while editing; the badge hidden exactly when deletable and editing.
    void showEditing(bool editing);
    bool isCloseButtonShown() const;
    bool isFaultViewShown() const;

    // The tile's frame size (the grid's item size), its touch area.
    void setFrameSize(const QSizeF &size);
    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    static constexpr int kDragMs = 100;
    static constexpr qreal kLiftedScale = 1.4;
    static constexpr qreal kLiftedOpacity = 0.7;

private:
    QString m_title;
    QPointer<QWidget> m_itemView;
    QPointer<QAbstractButton> m_closeButton;
    QPointer<QWidget> m_faultView;
    QGraphicsProxyWidget *m_itemProxy = nullptr;
    QGraphicsProxyWidget *m_closeProxy = nullptr;
    QGraphicsProxyWidget *m_faultProxy = nullptr;
    QGraphicsSimpleTextItem *m_titleItem = nullptr;
    int m_itemIndex = 0;
    int m_itemType = 0;
    bool m_deletable = false;
    bool m_dragging = false;
    TiloItemDelegate *m_delegate = nullptr;
    QSizeF m_frameSize;
};

Q_DECLARE_METATYPE(QPointer<TiloItem>)
