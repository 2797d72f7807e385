#pragma once

#include <QWidget>

// The page-dot control: a dot per page, the current one bright; with more
// than 10 pages 10 dots, the bright one telling how far along the pages the
// current one is. A click on the left or right half moves the current
// page by one and emits pageChanged.
namespace ui {

class PageDots : public QWidget
{
    Q_OBJECT
public:
    explicit PageDots(QWidget *parent = nullptr);

    int numberOfPages() const { return m_pages; }
    void setNumberOfPages(int pages);
    int currentPage() const { return m_current; }
    void setCurrentPage(int page); // does not emit pageChanged
    static constexpr int kMaxDots = 10;

signals:
    void pageChanged(int page);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    int m_pages = 1;
    int m_current = 0;
};

} // namespace ui
