/*
 * Builds a room tile in a graphics scene from ready-made widgets, which it embeds through proxies
 * and crowns with a caption below. layoutItem must run before showEditing or the two visibility
 * queries have anything to act on, since they work on the proxies it creates. A tap on the close
 * button runs closeItem, which fades the tile and posts a delete notification carrying a guarded
 * pointer; receivers read it back with fromUserInfo.
 */
#include "rooms/TiloItem.h"

#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "ui/Animations.h"
#include "ui/Appearance.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>

namespace {
// With takesTouches false the proxy accepts no mouse button, so a press on the widget falls
// through to the tile beneath it.
QGraphicsProxyWidget *embed(QGraphicsItem *parent, QWidget *widget, bool takesTouches)
{
    auto *proxy = new QGraphicsProxyWidget(parent);
    widget->setAttribute(Qt::WA_TranslucentBackground);
    proxy->setWidget(widget);
    if (!takesTouches)
        proxy->setAcceptedMouseButtons(Qt::NoButton);
    return proxy;
}

// Takes a widget back from its proxy, so that it is not deleted with it.
void release(QGraphicsProxyWidget *&proxy)
{
    if (!proxy)
        return;
    if (QWidget *w = proxy->widget()) {
        proxy->setWidget(nullptr);
        // Hidden before it loses its parent, because a visible parentless widget would be a window
        // of its own. Without a parent it can be embedded again.
        w->hide();
        w->setParent(nullptr);
    }
    delete proxy;
    proxy = nullptr;
}
} // namespace

TiloItem::TiloItem(const QString &title, QWidget *itemView, int itemIndex, int itemType,
                   QAbstractButton *closeButton, bool deletable, QWidget *faultView)
    : m_title(title), m_itemView(itemView), m_closeButton(closeButton), m_faultView(faultView),
      m_itemIndex(itemIndex), m_itemType(itemType), m_deletable(deletable)
{
    setObjectName(QStringLiteral("tile:%1").arg(title));
    const std::pair<QWidget *, const char *> named[] = {
        {itemView, "viewForItem"}, {closeButton, "closeButton"}, {faultView, "viewForFault"}};
    for (const auto &[widget, name] : named)
        if (widget && widget->objectName().isEmpty())
            widget->setObjectName(name);
    if (itemView)
        m_frameSize = itemView->size();
    // Connected once here rather than in layoutItem: the button survives relayouts, and a second
    // connection would post the deletion twice.
    if (closeButton)
        connect(closeButton, &QAbstractButton::clicked, this, &TiloItem::closeItem);
}

TiloItem::~TiloItem()
{
    // The tile owns its widgets; those not embedded yet go with it too.
    const QList<QWidget *> widgets{m_itemView, m_closeButton, m_faultView};
    // An embedded widget is deleted by its proxy, a child item that goes with the tile, so
    // deleting it here as well would be a double delete.
    for (QWidget *w : widgets)
        if (w && !w->graphicsProxyWidget())
            delete w;
}

TiloItem *TiloItem::fromUserInfo(const QVariantMap &userInfo)
{
    // Gives null when the key is absent or the tile was destroyed after posting.
    return userInfo.value(Notification::kTiloItem).value<QPointer<TiloItem>>();
}

void TiloItem::layoutItem()
{
    if (!m_itemView)
        return;
    // The old proxies go first, as a widget can sit in one proxy at a time. After a relayout the
    // close button is hidden and the fault view shown, so showEditing has to be called again
    // during editing.
    release(m_itemProxy);
    release(m_closeProxy);
    release(m_faultProxy);
    delete m_titleItem;
    m_titleItem = nullptr;

    const QSize viewSize = m_itemView->size();
    m_itemView->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_itemProxy = embed(this, m_itemView, false);
    m_itemProxy->setPos(0, 0);
    if (m_deletable && m_closeButton) {
        m_closeProxy = embed(this, m_closeButton, true);
        m_closeProxy->setPos(viewSize.width() - 25, -5);
        m_closeProxy->setZValue(2);
        m_closeProxy->hide();
    }
    if (m_faultView) {
        m_faultProxy = embed(this, m_faultView, false);
        m_faultProxy->setPos(viewSize.width() - 20, -5);
        m_faultProxy->setZValue(1);
    }
    const QFont font = ui::Appearance::systemFont(12, true);
    const QString shown = QFontMetrics(font).elidedText(m_title, Qt::ElideRight, viewSize.width());
    m_titleItem = new QGraphicsSimpleTextItem(shown, this);
    m_titleItem->setFont(font);
    m_titleItem->setBrush(Qt::black);
    const QRectF text = m_titleItem->boundingRect();
    // Centres the caption in a 20-high band under the view: a text 14 high starts 3 below the
    // view's bottom edge.
    m_titleItem->setPos((viewSize.width() - text.width()) / 2, viewSize.height() + (20 - text.height()) / 2);
    setTransformOriginPoint(boundingRect().center());
}

void TiloItem::showEditing(bool editing)
{
    if (m_closeProxy)
        m_closeProxy->setVisible(editing);
    // The fault view gives way because the close button takes the same corner. A tile that can't
    // be deleted keeps it during editing.
    if (m_faultProxy)
        m_faultProxy->setVisible(!(m_deletable && editing));
}

bool TiloItem::isCloseButtonShown() const
{
    return m_closeProxy && m_closeProxy->isVisible();
}

bool TiloItem::isFaultViewShown() const
{
    return m_faultProxy && m_faultProxy->isVisible();
}

void TiloItem::setDragging(bool dragging)
{
    // A repeated call with the same state would restart both animations.
    if (dragging == m_dragging)
        return;
    m_dragging = dragging;
    ui::Animations::animate(this, "scale", dragging ? kLiftedScale : 1.0, kDragMs, QEasingCurve::InQuad);
    ui::Animations::animate(this, "opacity", dragging ? kLiftedOpacity : 1.0, kDragMs, QEasingCurve::InQuad);
    if (!dragging)
        setRotation(0);
}

void TiloItem::closeItem()
{
    ui::Animations::animate(this, "opacity", 0.0, kDragMs, QEasingCurve::InQuad);
    // Stops just above zero, since a scale of 0 has no inverse transform.
    ui::Animations::animate(this, "scale", 0.00001, kDragMs, QEasingCurve::InQuad);
    const QString name = m_itemType != 0 ? Notification::kDeleteGroup : Notification::kDeleteFaultDevice;
    NotificationCenter::defaultCenter().post(name, {{Notification::kTiloItem,
                                                     QVariant::fromValue(QPointer<TiloItem>(this))}});
}

void TiloItem::setFrameSize(const QSizeF &size)
{
    // Must precede the new size: the scene has to drop the item from its index under the old
    // bounds.
    prepareGeometryChange();
    m_frameSize = size;
    setTransformOriginPoint(boundingRect().center());
}

QRectF TiloItem::boundingRect() const
{
    return QRectF(QPointF(0, 0), m_frameSize);
}

// Empty because the child items do all the drawing.
void TiloItem::paint(QPainter *, const QStyleOptionGraphicsItem *, QWidget *) {}
