/*
 * Draws a pill that resizes itself to its text whenever that changes, and lets mouse events
 * through to what lies beneath.
 */
#include "ui/Badge.h"

#include "ui/Appearance.h"

#include <QPainter>

namespace ui {

Badge::Badge(QWidget *parent) : QWidget(parent)
{
    setObjectName("badge");
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFont(Appearance::systemFont(11, true));
    resize(sizeHint());
}

void Badge::setText(const QString &text)
{
    m_text = text;
    resize(sizeHint());
    update();
}

QSize Badge::sizeHint() const
{
    const int h = 18;
    // Empty text gives a 10 by 10 dot. Otherwise the width is at least the height, so a narrow
    // digit sits in a circle, and a text 22 wide gives 32 by 18.
    return {m_text.isEmpty() ? 10 : std::max(h, fontMetrics().horizontalAdvance(m_text) + 10), m_text.isEmpty() ? 10 : h};
}

void Badge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Appearance::kWhite, 1.5));
    painter.setBrush(Appearance::kBadge);
    const QRectF r = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
    painter.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    if (!m_text.isEmpty()) {
        painter.setPen(Appearance::kWhite);
        painter.drawText(rect(), Qt::AlignCenter, m_text);
    }
}

} // namespace ui
