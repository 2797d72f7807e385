/*
 * Shows one picture in a widget. The setters store the picture and how to show it and ask for a
 * repaint; paintEvent passes all of it to the static draw, which keeps no state and so also serves
 * other views with their own painter and bounds.
 */
#include "ui/ImageView.h"

#include "ui/Images.h"

#include <QPainter>
#include <QPainterPath>

namespace ui {

ImageView::ImageView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

ImageView::ImageView(const QString &imageName, QWidget *parent) : ImageView(parent)
{
    setImageNamed(imageName);
    if (!m_pixmap.isNull())
        resize(m_pixmap.deviceIndependentSize().toSize());
}

void ImageView::setPixmap(const QPixmap &pixmap)
{
    m_pixmap = pixmap;
    m_imageName.clear();
    update();
}

void ImageView::setImage(const QImage &image)
{
    setPixmap(Images::shared(image));
}

void ImageView::setImageNamed(const QString &name)
{
    // setPixmap clears the name, so the name is stored afterwards; it is kept even if no picture
    // was found.
    setPixmap(name.isEmpty() ? QPixmap() : Images::named(name));
    m_imageName = name;
}

void ImageView::setContentMode(ContentMode mode)
{
    m_mode = mode;
    update();
}

void ImageView::setCornerRadius(qreal radius)
{
    m_radius = radius;
    update();
}

void ImageView::setUserInteractionEnabled(bool enabled)
{
    setAttribute(Qt::WA_TransparentForMouseEvents, !enabled);
}

void ImageView::setAlpha(qreal alpha)
{
    m_alpha = alpha;
    update();
}

void ImageView::paintEvent(QPaintEvent *)
{
    if (m_pixmap.isNull())
        return;
    QPainter painter(this);
    draw(painter, rect(), m_pixmap, m_mode, m_radius, m_alpha);
}

void ImageView::draw(QPainter &painter, const QRectF &bounds, const QPixmap &pixmap, ContentMode mode,
                     qreal cornerRadius, qreal alpha)
{
    if (pixmap.isNull())
        return;
    painter.save();
    // Multiplied, so that the caller's own opacity still counts: 0.5 on a painter already at 0.5
    // gives 0.25.
    painter.setOpacity(painter.opacity() * alpha);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    if (cornerRadius > 0) {
        QPainterPath clip;
        clip.addRoundedRect(bounds, cornerRadius, cornerRadius);
        // Intersecting keeps a clip the caller has set; replacing it would let the picture out of
        // that area.
        painter.setClipPath(clip, Qt::IntersectClip);
    }
    const QSizeF source = pixmap.deviceIndependentSize();
    QRectF target = bounds;
    switch (mode) {
    case ContentMode::ScaleToFill:
        break;
    case ContentMode::AspectFit:
    case ContentMode::AspectFill: {
        // A 100 x 50 picture in 80 x 80 bounds becomes 80 x 40 to fit and 160 x 80 to fill. The 40
        // points over on either side are cut by the widget's edge or the rounded clip; a caller
        // with smaller bounds and no radius has to clip for itself.
        const QSizeF scaled = source.scaled(bounds.size(), mode == ContentMode::AspectFit
                                                                ? Qt::KeepAspectRatio
                                                                : Qt::KeepAspectRatioByExpanding);
        target = QRectF(QPointF(), scaled);
        target.moveCenter(bounds.center());
        break;
    }
    case ContentMode::Center:
        target = QRectF(QPointF(), source);
        target.moveCenter(bounds.center());
        break;
    }
    // The target is in points but the source rectangle is in the pixmap's own pixels, hence rect()
    // and not the device-independent size.
    painter.drawPixmap(target, pixmap, QRectF(pixmap.rect()));
    painter.restore();
}

} // namespace ui
