/*
 * Keeps a window of at most three page views, the current page and its neighbours, in a paging
 * scroll area. Scrolling leads to scrolled(), which works out the nearest page, moves the window
 * and then sends the lifecycle calls and currentPageChanged(). m_current is the shared state:
 * placement, notifications and the container's own appearance all follow it.
 */
#include "ui/PagedContainer.h"

#include "platform/NotificationCenter.h"
#include "ui/ScrollView.h"

#include <QSignalBlocker>

#include <algorithm>
#include <cmath>

namespace ui {

PagedContainer::PagedContainer(QObject *parent) : ViewController(parent) {}

QRect PagedContainer::pagingFrame()
{
    return view()->rect();
}

void PagedContainer::viewDidLoad()
{
    m_area = new ScrollView(view(), Qt::Horizontal);
    m_area->setObjectName(QStringLiteral("mScrollView"));
    m_area->setGeometry(pagingFrame());
    m_area->setPagingEnabled(true);
    connect(m_area, &ScrollView::scrolled, this, [this] { scrolled(); });
}

void PagedContainer::setPages(const QList<ViewController *> &pages, int current)
{
    loadViewIfNeeded();
    // The former pages are deleted later, so none of them may appear in the new list.
    for (ViewController *old : existing(m_pages))
        old->deleteLater();
    m_pages.clear();
    for (ViewController *page : pages) {
        page->setParent(this);
        m_pages << page;
    }
    m_current = pages.isEmpty() ? 0 : std::clamp(current, 0, int(pages.size()) - 1);
    const QSize size = m_area->size();
    {
        // The offset of the former pages says nothing about the new ones.
        const QSignalBlocker quiet(m_area);
        // With the signals blocked, scrolled() does not run, so setting pages sends no lifecycle
        // calls and no currentPageChanged().
        m_area->setContentSize({int(pages.size()) * size.width(), size.height()});
        m_area->setContentOffset({m_current * size.width(), 0});
    }
    placePages();
}

void PagedContainer::passToCurrentPage(const QString &notification)
{
    // The current page is looked up at each post, not at registration; a page that is no Page is
    // passed over.
    NotificationCenter::defaultCenter().observe(this, notification, [this, notification](const QVariantMap &info) {
        if (auto *page = dynamic_cast<Page *>(currentPage()))
            page->receive(notification, info);
    });
}

ScrollView *PagedContainer::scrollView() const
{
    return m_area;
}

QList<ViewController *> PagedContainer::pages() const
{
    return existing(m_pages);
}

ViewController *PagedContainer::currentPage() const
{
    return m_current < m_pages.size() ? m_pages.at(m_current).data() : nullptr;
}

QList<ViewController *> PagedContainer::visibleChildren() const
{
    if (ViewController *page = currentPage())
        return {page};
    return {};
}

void PagedContainer::viewWillAppear(bool)
{
    // Lines the area up with the current page: index 2 at width 320 gives x 640.
    m_area->setContentOffset({m_current * m_area->width(), 0});
    placePages();
}

void PagedContainer::placePages()
{
    // Views already in place stay, so that a drag in progress keeps its press.
    QWidget *content = m_area->contentView();
    const QSize size = m_area->size();
    for (int i = 0; i < m_pages.size(); ++i) {
        // The list holds QPointers, so a page deleted elsewhere reads as null and its place stays
        // empty.
        ViewController *page = m_pages.at(i);
        if (!page)
            continue;
        const bool wanted = std::abs(i - m_current) <= 1;
        if (wanted && (!page->isViewLoaded() || page->view()->parentWidget() != content)) {
            QWidget *pageView = page->view();
            pageView->setParent(content);
            pageView->setGeometry(i * size.width(), 0, size.width(), size.height());
            pageView->show();
        } else if (!wanted && page->isViewLoaded() && page->view()->parentWidget() == content) {
            // Detached but not deleted: the page keeps its view, which is put back when the page
            // comes near again.
            page->view()->hide();
            page->view()->setParent(nullptr);
        }
    }
}

void PagedContainer::scrolled()
{
    const int width = m_area->width();
    if (width <= 0)
        return;
    const double x = m_area->contentOffset().x();
    // At width 320, x 159 gives floor(-0.003) + 1 = 0 and x 160 gives 0 + 1 = 1. Truncating
    // instead of floor would turn the first into 1 as well.
    const int index = int(std::floor((x - width / 2.0) / width)) + 1;
    // Beyond the ends (a bounce) nothing changes.
    if (index < 0 || index >= m_pages.size() || index == m_current)
        return;
    // Taken before m_current changes, as currentPage() reads it.
    ViewController *old = currentPage();
    m_current = index;
    placePages();
    // While the container is hidden its pages get no calls here; the current one appears later
    // with the container, through visibleChildren().
    if (isShown()) {
        if (old) {
            old->beginAppearance(false, false);
            old->endAppearance();
        }
        if (ViewController *page = currentPage()) {
            page->beginAppearance(true, false);
            page->endAppearance();
        }
    }
    currentPageChanged(index);
}

} // namespace ui
