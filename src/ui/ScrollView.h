#pragma once

#include <QPoint>
#include <QSize>
#include <QWidget>

namespace ui {

class PanGesture;

// A scrolling surface as on the phone: children go into contentView(), the
// mouse drags the content (also when the press lands on a button inside),
// the wheel scrolls it, and a drag past the ends springs back. With paging
// on it rests on whole pages of its own width.
class ScrollView : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QPoint contentOffset READ contentOffset WRITE setContentOffset)
public:
    explicit ScrollView(QWidget *parent = nullptr, Qt::Orientations directions = Qt::Horizontal | Qt::Vertical);

    QWidget *contentView() const { return m_content; }
    void setContentSize(const QSize &size);
    QSize contentSize() const { return m_contentSize; }
    QPoint contentOffset() const { return m_offset; }
    void setContentOffset(const QPoint &offset);
    void setContentOffset(const QPoint &offset, bool animated);
    // Scrolls the least distance that shows the rectangle (in content coordinates).
    void scrollRectToVisible(const QRect &rect, bool animated);
    // Extra room above the content (a pull-to-refresh header keeps the list open by it).
    void setContentInsetTop(int inset);
    int contentInsetTop() const { return m_insetTop; }

    void setPagingEnabled(bool paging) { m_paging = paging; }
    bool isPagingEnabled() const { return m_paging; }
    // Without bouncing a drag stops at the ends instead of going past them.
    void setBounces(bool bounces) { m_bounces = bounces; }
    void setScrollEnabled(bool enabled) { m_scrollEnabled = enabled; }
    bool isScrollEnabled() const { return m_scrollEnabled; }
    bool isDragging() const;
    int currentPage() const; // nearest horizontal page

    static constexpr int kSettleMs = 250;

signals:
    void scrolled(QPoint offset);
    void endedDragging();
    void endedDecelerating(); // the content came to rest after a drag

protected:
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    QPoint clamped(QPoint offset) const;
    QPoint rubberBanded(QPoint offset) const;
    void settle(QPoint dragDistance);

    QWidget *m_content = nullptr;
    PanGesture *m_pan = nullptr;
    QSize m_contentSize;
    QPoint m_offset;
    QPoint m_dragStart;
    int m_insetTop = 0;
    bool m_paging = false;
    bool m_scrollEnabled = true;
    bool m_bounces = true;
};

// A horizontally paging area of whole-width pages (the pagers, the guide).
class PagingScrollArea : public ScrollView
{
    Q_OBJECT
public:
    explicit PagingScrollArea(QWidget *parent = nullptr);
    // Pages side by side, each as wide and high as the area; the area takes them over.
    void setPages(const QList<QWidget *> &pages);
    QList<QWidget *> pages() const { return m_pages; }
    void setCurrentPage(int page, bool animated = false);

signals:
    void pageChanged(int page);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutPages();
    QList<QWidget *> m_pages;
    int m_lastPage = 0;
};

} // namespace ui
