/*
 * Paints a row of page dots and turns clicks into page steps. The setters and the click handler
 * keep the current index within the pages, and painting relies on that to choose the lit dot.
 */
#include "ui/PageDots.h"

#include "ui/Appearance.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace ui {

PageDots::PageDots(QWidget *parent) : QWidget(parent)
{
    setObjectName("pageControl");
}

void PageDots::setNumberOfPages(int pages)
{
    m_pages = std::max(0, pages);
    // The inner max keeps the upper bound at 0 when there are no pages, since std::clamp needs low
    // <= high.
    m_current = std::clamp(m_current, 0, std::max(0, m_pages - 1));
    update();
}

void PageDots::setCurrentPage(int page)
{
    m_current = std::clamp(page, 0, std::max(0, m_pages - 1));
    update();
}

void PageDots::mousePressEvent(QMouseEvent *event)
{
    // QWidget ignores presses by default; accepting this one brings the release here.
    event->accept();
}

void PageDots::mouseReleaseEvent(QMouseEvent *event)
{
    if (!rect().contains(event->position().toPoint()))
        return;
    const int next = m_current + (event->position().x() < width() / 2.0 ? -1 : 1);
    if (next < 0 || next >= m_pages)
        return;
    m_current = next;
    update();
    emit pageChanged(m_current);
}

void PageDots::paintEvent(QPaintEvent *)
{
    // With 21 pages, index 10 lights dot 10 * 9 / 20 = 4, and only index 20 reaches dot 9.
    const int dots = std::min(m_pages, kMaxDots);
    if (dots <= 1)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    constexpr int kSize = 7, kGap = 9;
    const int total = dots * kSize + (dots - 1) * kGap;
    int x = (width() - total) / 2;
    const int y = (height() - kSize) / 2;
    // With more pages than dots, the lit dot tells how far along the pages are.
    const int lit = m_pages <= kMaxDots ? m_current : m_current * (dots - 1) / (m_pages - 1);
    for (int i = 0; i < dots; ++i, x += kSize + kGap) {
        painter.setBrush(i == lit ? Appearance::kLitOrange : Appearance::kDotOff);
        painter.drawEllipse(x, y, kSize, kSize);
    }
}

} // namespace ui
