/*
 * Draws plain text wrapped at any character and measures it with the same wrap flags, so a height
 * from heightFor() matches what paintEvent() draws at that width and font.
 */
#include "ui/WrappedLabel.h"

#include <QFontMetrics>
#include <QPainter>

namespace ui {

WrappedLabel::WrappedLabel(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void WrappedLabel::setText(const QString &text)
{
    m_text = text;
    update();
}

void WrappedLabel::setTextColor(const QColor &color)
{
    m_color = color;
    update();
}

int WrappedLabel::heightFor(const QString &text, const QFont &font, int width)
{
    if (text.isEmpty())
        return 0;
    // The rectangle is far taller than the text needs, so only the width shapes the result.
    return QFontMetrics(font).boundingRect(QRect(0, 0, width, kHeightLimit), kWrap, text).height();
}

void WrappedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(m_color);
    painter.setFont(font());
    painter.drawText(rect(), kWrap | Qt::AlignLeft | Qt::AlignVCenter, m_text);
}

} // namespace ui
