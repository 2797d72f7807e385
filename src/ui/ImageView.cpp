/*
 * Draws one pixmap within the widget's bounds. All the picture setters end in setPixmap(), and the
 * mode, radius and opacity are applied at paint time, so the stored pixmap is never altered and
 * the setters may be called in any order.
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
    // A name without a picture leaves the widget's size as it was.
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
    setPixmap(name.isEmpty() ? QPixmap() : Images::named(name));
    // Must follow setPixmap(), which clears the name.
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
    // The attribute means the opposite of the parameter, hence the negation.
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
    painter.setOpacity(m_alpha);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const QRectF bounds = rect();
    if (m_radius > 0) {
        QPainterPath clip;
        clip.addRoundedRect(bounds, m_radius, m_radius);
        painter.setClipPath(clip);
    }
    const QSizeF source = m_pixmap.deviceIndependentSize();
    QRectF target = bounds;
    switch (m_mode) {
    case ContentMode::ScaleToFill:
        break;
    case ContentMode::AspectFit:
    case ContentMode::AspectFill: {
        // A 200x100 picture in a 100x100 widget becomes 100x50 with AspectFit, and 200x100 with
        // AspectFill, where 50 on the left and on the right fall outside the widget.
        const QSizeF scaled = source.scaled(bounds.size(), m_mode == ContentMode::AspectFit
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
    // The target is in points but the source rectangle is in the pixmap's own pixels, so it takes
    // rect() and not the size used above.
    painter.drawPixmap(target, m_pixmap, QRectF(m_pixmap.rect()));
}

} // namespace ui
