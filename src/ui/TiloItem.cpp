/*
 * Keeps a tile's frame, which the grid places, apart from the larger widget that also holds the
 * parts sticking out of it. layoutItem measures the parts and stores their reach in m_overhang,
 * and the conversions between frame and widget coordinates rest on that margin. Changes of title,
 * badge or deletability run through layoutItem again, while rotation, scale and opacity meet in
 * applyLook, which attaches the drawing effect or removes it. Closing animates the tile and posts
 * a notification; the tile does not remove itself.
 */
#include "ui/TiloItem.h"

#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "ui/Animations.h"
#include "ui/Appearance.h"

#include <QFontMetrics>
#include <QGraphicsEffect>
#include <QPainter>

namespace {

QFont titleFont()
{
    return ui::Appearance::systemFont(12, true);
}

} // namespace

// Draws the tile rotated, scaled and faded around its frame's centre. The
// tile carries it only while it is transformed or translucent, so that a
// tile at rest paints straight into the grid like any other widget.
class TiloItemLook : public QGraphicsEffect
{
public:
    explicit TiloItemLook(QObject *parent) : QGraphicsEffect(parent) {}

    void set(const QTransform &transform, qreal opacity)
    {
        m_transform = transform;
        m_opacity = opacity;
        updateBoundingRect();
        update();
    }

    // The transform is in the tile's own coordinates; the rect may come in its parent's.
    QRectF boundingRectFor(const QRectF &rect) const override
    {
        // The rect is moved to the origin, mapped and moved back. An 80 x 80 rect at (100, 50),
        // scaled by 1.4 about its centre, becomes 112 x 112 at (84, 34).
        const QPointF at = rect.topLeft();
        return m_transform.mapRect(rect.translated(-at)).translated(at);
    }

protected:
    void draw(QPainter *painter) override
    {
        QPoint offset;
        const QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
        if (pixmap.isNull())
            return;
        painter->save();
        // Multiplied, so that an opacity already set on the painter still counts.
        painter->setOpacity(painter->opacity() * m_opacity);
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        // Combined with the painter's transform rather than replacing it, which would lose the
        // tile's place on the screen.
        painter->setTransform(m_transform, true);
        painter->drawPixmap(offset, pixmap);
        painter->restore();
    }

private:
    QTransform m_transform;
    qreal m_opacity = 1;
};

TiloItem::TiloItem(const QString &title, QWidget *itemView, int itemIndex, int itemType,
                   QAbstractButton *closeButton, bool deletable, QWidget *faultView)
    : m_title(title), m_itemView(itemView), m_faultView(faultView), m_itemIndex(itemIndex), m_itemType(itemType),
      m_deletable(deletable)
{
    setObjectName(QStringLiteral("tile:%1").arg(title));
    adopt(itemView, "viewForItem");
    adopt(faultView, "viewForFault");
    // The picture view's size serves as the frame until the grid sets a slot.
    if (itemView)
        m_frameSize = itemView->size();
    takeCloseButton(closeButton);
}

// The cast picks the pointer constructor, since a bare nullptr would fit MakeCloseButton as well.
// That constructor lays nothing out, so the maker can be stored afterwards without being missed.
TiloItem::TiloItem(const QString &title, QWidget *itemView, int itemIndex, int itemType,
                   MakeCloseButton makeCloseButton, bool deletable, QWidget *faultView)
    : TiloItem(title, itemView, itemIndex, itemType, static_cast<QAbstractButton *>(nullptr), deletable, faultView)
{
    m_makeCloseButton = std::move(makeCloseButton);
}

void TiloItem::takeCloseButton(QAbstractButton *closeButton)
{
    m_closeButton = closeButton;
    if (!closeButton)
        return;
    adopt(closeButton, "closeButton", true);
    // Hidden until showEditing decides; layoutItem calls that each time it places the parts.
    closeButton->hide();
    connect(closeButton, &QAbstractButton::clicked, this, &TiloItem::closeItem);
}

QAbstractButton *TiloItem::closeButton() const
{
    if (!m_closeButton && m_makeCloseButton) {
        auto *self = const_cast<TiloItem *>(this);
        // The maker is taken out before it is called, so it runs at most once. The layoutItem that
        // follows then finds no maker and does not come back here.
        self->takeCloseButton(std::exchange(self->m_makeCloseButton, nullptr)());
        self->layoutItem();
    }
    return m_closeButton;
}

TiloItem::~TiloItem() = default;

void TiloItem::adopt(QWidget *widget, const char *name, bool takesTouches)
{
    if (!widget)
        return;
    // A name the screen has given its widget is kept.
    if (widget->objectName().isEmpty())
        widget->setObjectName(name);
    widget->setParent(this);
    // The rest of a touch goes on to the tile, and through it to the grid.
    widget->setAttribute(Qt::WA_TransparentForMouseEvents, !takesTouches);
}

TiloItem *TiloItem::fromUserInfo(const QVariantMap &userInfo)
{
    // A missing entry, or a tile destroyed since the post, gives nullptr.
    return userInfo.value(Notification::kTiloItem).value<QPointer<TiloItem>>();
}

void TiloItem::setTitle(const QString &title)
{
    if (title == m_title)
        return;
    m_title = title;
    setObjectName(QStringLiteral("tile:%1").arg(title));
    layoutItem();
}

void TiloItem::setDeletable(bool deletable)
{
    if (deletable == m_deletable)
        return;
    m_deletable = deletable;
    layoutItem();
}

void TiloItem::setViewForFault(QWidget *faultView)
{
    // Without this test, passing the present badge again would delete it and then adopt a dead
    // widget.
    if (faultView == m_faultView)
        return;
    // The old badge is destroyed at once, so pointers to it must not be kept across this call.
    delete m_faultView;
    m_faultView = faultView;
    adopt(faultView, "viewForFault");
    layoutItem();
}

void TiloItem::layoutItem()
{
    if (!m_itemView)
        return;
    if (m_deletable && !m_closeButton && m_makeCloseButton) {
        closeButton(); // lays the tile out with it
        return;
    }
    const QSize view = m_itemView->size();
    // The parts in frame coordinates; the widget grows to hold those that stick out.
    const QRect closeRect = m_closeButton ? QRect(QPoint(view.width() - 25, -5), m_closeButton->size()) : QRect();
    // Close button and badge share the top right corner, which is why showEditing never shows
    // both.
    const QRect faultRect = m_faultView ? QRect(QPoint(view.width() - 20, -5), m_faultView->size()) : QRect();
    const QRect titleRect(0, view.height(), view.width(), 20);
    QRect reach = QRect(QPoint(0, 0), m_frameSize).united(QRect(QPoint(0, 0), view)).united(titleRect);
    if (m_deletable && m_closeButton)
        reach = reach.united(closeRect);
    if (m_faultView)
        reach = reach.united(faultRect);
    // The origin is derived from the overhang, so it is read before the overhang changes and set
    // again afterwards. Otherwise the frame would jump whenever a part appears or goes.
    const QPoint keep = origin();
    // For an 80 x 80 frame with an 80 x 60 view and a 30 x 30 close button, the button spans x 55
    // to 84 and starts at y -5. That gives 5 at the top and 5 on the right, hence an 85 x 85
    // widget. The + 1 is there because QRect::right() is the last column inside the rect.
    m_overhang = QMargins(std::max(0, -reach.left()), std::max(0, -reach.top()),
                          std::max(0, reach.right() - m_frameSize.width() + 1),
                          std::max(0, reach.bottom() - m_frameSize.height() + 1));
    // Turns frame coordinates into widget coordinates.
    const QPoint shift(m_overhang.left(), m_overhang.top());
    fitToParts();
    setOrigin(keep);

    m_itemView->move(shift);
    // Taking a new parent hides a widget in Qt, so the picture view has to be shown explicitly.
    m_itemView->show();
    // Badge over the picture, close button over both.
    if (m_faultView) {
        m_faultView->move(faultRect.topLeft() + shift);
        m_faultView->raise();
    }
    if (m_closeButton) {
        m_closeButton->move(closeRect.topLeft() + shift);
        m_closeButton->raise();
    }
    m_shownTitle = QFontMetrics(titleFont()).elidedText(m_title, Qt::ElideRight, view.width());
    m_titleRect = QRect(titleRect.topLeft() + shift, titleRect.size());
    update();
    // A badge or button adopted just now is still hidden or has no visibility decided yet.
    showEditing(m_editing);
    // The centre of rotation depends on the overhang, which may have changed above.
    applyLook();
}

void TiloItem::fitToParts()
{
    const QSize frame = m_frameSize;
    resize(frame.width() + m_overhang.left() + m_overhang.right(),
           frame.height() + m_overhang.top() + m_overhang.bottom());
}

void TiloItem::setFrame(const QRect &frame)
{
    const QPoint keep = frame.topLeft();
    if (frame.size() != m_frameSize) {
        m_frameSize = frame.size();
        layoutItem();
        // layoutItem returns early without an item view, so the new size is applied here for that
        // case too.
        fitToParts();
    }
    setOrigin(keep);
}

void TiloItem::setOrigin(const QPoint &origin)
{
    // The inverse of origin(): with an overhang of 5 at the top, a frame at (20, 50) puts the
    // widget at (20, 45).
    move(origin - QPoint(m_overhang.left(), m_overhang.top()));
}

void TiloItem::showEditing(bool editing)
{
    m_editing = editing;
    if (m_closeButton)
        m_closeButton->setVisible(m_deletable && editing);
    if (m_faultView)
        m_faultView->setVisible(!(m_deletable && editing));
}

void TiloItem::paintEvent(QPaintEvent *)
{
    // layoutItem fills the shown title, so nothing is drawn before the first layout.
    if (m_shownTitle.isEmpty())
        return;
    QPainter painter(this);
    painter.setFont(titleFont());
    painter.setPen(ui::Appearance::kBlack);
    painter.drawText(m_titleRect, Qt::AlignCenter, m_shownTitle);
}

bool TiloItem::isCloseButtonShown() const
{
    // isHidden() looks at the button's own flag, so the answer holds even while the tile or its
    // page is not on the screen.
    return m_closeButton && !m_closeButton->isHidden();
}

bool TiloItem::isFaultViewShown() const
{
    return m_faultView && !m_faultView->isHidden();
}

void TiloItem::setRotation(qreal degrees)
{
    m_rotation = degrees;
    applyLook();
}

void TiloItem::setScale(qreal scale)
{
    m_scale = scale;
    applyLook();
}

void TiloItem::setOpacity(qreal opacity)
{
    m_opacity = opacity;
    applyLook();
}

void TiloItem::standStraight()
{
    // A rotation of 0 alone is not enough: a wiggle may be passing through 0 or just starting from
    // it.
    if (m_rotation == 0 && !ui::Animations::isRunning(this, "rotation"))
        return;
    // Replaces a running wiggle, which would otherwise write its end value later.
    ui::Animations::animate(this, "rotation", 0.0, 0);
}

void TiloItem::applyLook()
{
    if (m_rotation == 0 && m_scale == 1 && m_opacity == 1) {
        if (m_look) {
            // The pointer is cleared along with the effect, so the next transform makes a new one
            // instead of using a deleted object.
            setGraphicsEffect(nullptr); // deletes it
            m_look = nullptr;
        }
        return;
    }
    if (!m_look) {
        m_look = new TiloItemLook(this);
        setGraphicsEffect(m_look);
    }
    // The frame's centre in widget coordinates: (40, 45) for an 80 x 80 frame with 5 of overhang
    // at the top.
    const QPointF centre = QRectF(QPointF(m_overhang.left(), m_overhang.top()), QSizeF(m_frameSize)).center();
    QTransform transform;
    // QTransform applies the last call to a point first: the centre moves to the origin, the tile
    // is scaled and rotated there, then moved back.
    transform.translate(centre.x(), centre.y());
    transform.rotate(m_rotation);
    transform.scale(m_scale, m_scale);
    transform.translate(-centre.x(), -centre.y());
    m_look->set(transform, m_opacity);
}

void TiloItem::setDragging(bool dragging)
{
    // A repeated call must not restart the animations.
    if (dragging == m_dragging)
        return;
    m_dragging = dragging;
    ui::Animations::animate(this, "scale", dragging ? kLiftedScale : 1.0, kDragMs, QEasingCurve::InQuad);
    ui::Animations::animate(this, "opacity", dragging ? kLiftedOpacity : 1.0, kDragMs, QEasingCurve::InQuad);
    if (!dragging)
        standStraight();
}

void TiloItem::closeItem()
{
    // Remembered so that reopen acts only on a tile that was closed.
    m_closed = true;
    ui::Animations::animate(this, "opacity", 0.0, kDragMs, QEasingCurve::InQuad);
    // Not quite 0, which keeps the transform invertible.
    ui::Animations::animate(this, "scale", 0.00001, kDragMs, QEasingCurve::InQuad);
    const QString name = m_itemType != 0 ? Notification::kDeleteGroup : Notification::kDeleteFaultDevice;
    // The tile travels as a QPointer, so a receiver that reads it late sees null rather than a
    // dangling pointer.
    NotificationCenter::defaultCenter().post(name, {{Notification::kTiloItem,
                                                     QVariant::fromValue(QPointer<TiloItem>(this))}});
}

void TiloItem::reopen()
{
    // Clears the flag as it tests it, so a second call does nothing.
    if (!std::exchange(m_closed, false))
        return;
    ui::Animations::animate(this, "opacity", 1.0, 0);
    ui::Animations::animate(this, "scale", 1.0, 0);
}
