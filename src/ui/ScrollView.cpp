/*
 * Shows content larger than the widget by moving a child widget against a stored offset. Drags,
 * the wheel and animations end in the one-argument setContentOffset(), which applies the offset as
 * given; limits are the callers' part, through clamped() or rubberBanded(). After a drag, settle()
 * picks the resting place and animates to it. The paging subclass compares the page at rest with
 * the last one known to decide on pageChanged().
 */
#include "ui/ScrollView.h"

#include "ui/Animations.h"
#include "ui/Gestures.h"

#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace ui {

ScrollView::ScrollView(QWidget *parent, Qt::Orientations directions) : QWidget(parent)
{
    m_content = new QWidget(this);
    m_content->setObjectName("contentView");
    m_pan = new PanGesture(this, directions);
    connect(m_pan, &PanGesture::panBegan, this, [this] { m_dragStart = m_offset; });
    // The distance is taken from the offset at the start of the drag, so it is the whole way since
    // then, not a step.
    connect(m_pan, &PanGesture::panMoved, this, [this](QPoint d) {
        if (m_scrollEnabled)
            setContentOffset(rubberBanded(m_dragStart - d));
    });
    connect(m_pan, &PanGesture::panEnded, this, [this](QPoint d) {
        if (!m_scrollEnabled)
            return;
        emit endedDragging();
        settle(d);
    });
}

bool ScrollView::isDragging() const
{
    return m_pan->isActive();
}

void ScrollView::setContentSize(const QSize &size)
{
    m_contentSize = size;
    m_content->resize(size.expandedTo(this->size()));
    // Smaller content may leave the old offset past the new end.
    setContentOffset(clamped(m_offset));
}

void ScrollView::setContentInsetTop(int inset)
{
    m_insetTop = inset;
}

void ScrollView::setContentOffset(const QPoint &offset)
{
    m_offset = offset;
    m_content->move(-offset);
    emit scrolled(offset);
}

void ScrollView::setContentOffset(const QPoint &offset, bool animated)
{
    Animations::animate(this, "contentOffset", offset, animated ? kSettleMs : 0, QEasingCurve::OutCubic);
}

// The right and bottom edges come first, so that a rectangle larger than the view ends up showing
// its start. At height 400 and offset 0, a row from 380 to 429 gives 429 + 1 - 400 = 30.
void ScrollView::scrollRectToVisible(const QRect &rect, bool animated)
{
    QPoint target = m_offset;
    if (rect.right() >= target.x() + width())
        target.rx() = rect.right() + 1 - width();
    if (rect.left() < target.x())
        target.rx() = rect.left();
    if (rect.bottom() >= target.y() + height())
        target.ry() = rect.bottom() + 1 - height();
    if (rect.top() < target.y())
        target.ry() = rect.top();
    setContentOffset(clamped(target), animated);
}

// Content smaller than the view gets the range 0 to 0. The top inset must not be negative, or the
// lower bound could pass the upper one, which std::clamp does not allow.
QPoint ScrollView::clamped(QPoint o) const
{
    const int maxX = std::max(0, m_contentSize.width() - width());
    const int maxY = std::max(0, m_contentSize.height() - height());
    return {std::clamp(o.x(), 0, maxX), std::clamp(o.y(), -m_insetTop, maxY)};
}

// Half of the overshoot is shown: with an end at 200, a drag to 260 gives 230.
QPoint ScrollView::rubberBanded(QPoint o) const
{
    const QPoint inside = clamped(o);
    return m_bounces ? inside + (o - inside) / 2 : inside;
}

int ScrollView::currentPage() const
{
    return width() > 0 ? int(std::floor((m_offset.x() + width() / 2.0) / width())) : 0;
}

void ScrollView::settle(QPoint dragDistance)
{
    QPoint rest = clamped(m_offset);
    if (m_paging && width() > 0) {
        int page = currentPage();
        // The start page keeps a long drag from turning two pages. At width 320, dragging from 320
        // to 390 still rounds to page 1, but 70 > 64 turns to page 2; dragging to 520 already
        // rounds to 2 and adds nothing.
        const int startPage = int(std::floor((m_dragStart.x() + width() / 2.0) / width()));
        // A flick of a fifth of the width turns the page.
        if (page == startPage && std::abs(dragDistance.x()) > width() / 5)
            page += dragDistance.x() > 0 ? -1 : 1;
        rest = clamped({page * width(), rest.y()});
    }
    Animations::animate(this, "contentOffset", rest, rest == m_offset ? 0 : kSettleMs, QEasingCurve::OutCubic,
                        [this] { emit endedDecelerating(); });
}

void ScrollView::resizeEvent(QResizeEvent *)
{
    m_content->resize(m_contentSize.expandedTo(size()));
}

void ScrollView::wheelEvent(QWheelEvent *event)
{
    if (!m_scrollEnabled || m_paging) {
        // An ignored wheel event goes on to the parent, so a list around a pager can still scroll.
        event->ignore();
        return;
    }
    setContentOffset(clamped(m_offset - event->pixelDelta() - event->angleDelta() / 4));
    event->accept();
}

PagingScrollArea::PagingScrollArea(QWidget *parent) : ScrollView(parent, Qt::Horizontal)
{
    setObjectName("pagingScrollArea");
    setPagingEnabled(true);
    connect(this, &ScrollView::endedDecelerating, this, [this] {
        if (currentPage() != m_lastPage) {
            m_lastPage = currentPage();
            emit pageChanged(m_lastPage);
        }
    });
}

void PagingScrollArea::setPages(const QList<QWidget *> &pages)
{
    for (QWidget *old : m_pages)
        if (!pages.contains(old))
            old->deleteLater();
    m_pages = pages;
    for (QWidget *page : pages) {
        // setParent() hides a widget, so show() has to follow it.
        page->setParent(contentView());
        page->show();
    }
    layoutPages();
}

void PagingScrollArea::layoutPages()
{
    for (int i = 0; i < m_pages.size(); ++i)
        m_pages[i]->setGeometry(i * width(), 0, width(), height());
    setContentSize({int(m_pages.size()) * width(), height()});
}

void PagingScrollArea::setCurrentPage(int page, bool animated)
{
    // Recorded before the move, so that a page set by code is not reported as a change when a
    // later drag comes to rest on it.
    m_lastPage = page;
    setContentOffset(QPoint(page * width(), 0), animated);
}

void PagingScrollArea::resizeEvent(QResizeEvent *event)
{
    ScrollView::resizeEvent(event);
    layoutPages();
    // The same page starts elsewhere at a new width: page 2 moves from 640 to 750 when 320 becomes
    // 375.
    setContentOffset(QPoint(m_lastPage * width(), 0));
}

} // namespace ui
