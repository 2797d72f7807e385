#pragma once

#include "ui/ViewController.h"

#include <QList>
#include <QPointer>
#include <QRect>

namespace ui {

class ScrollView;

// A screen that shows child screens side by side as the pages of a
// horizontally paging area (the room and group pagers, the guide). The page
// whose centre is nearest is the current one, also halfway through a drag.
//
// The container owns its pages (they become its children, so that
// navigationController() works from a page) and gives them their lifecycle:
// the current page appears and disappears with the container; when another
// page becomes current, the old one disappears and the new one appears.
// Only the current page and its neighbours are in the paging area; a page's
// view is loaded when it first comes near.
//
//     class MyPager : public ui::PagedContainer {
//         void viewDidLoad() override {
//             PagedContainer::viewDidLoad();
//             setPages({new PageA, new PageB}, 0);
//         }
//         void currentPageChanged(int index) override { setTitle(...); }
//     };
class PagedContainer : public ViewController
{
    Q_OBJECT
public:
    explicit PagedContainer(QObject *parent = nullptr);

    // The pages in order (taken over) and the one shown first (clamped).
    void setPages(const QList<ViewController *> &pages, int current);
    QList<ViewController *> pages() const;
    int currentIndex() const { return m_current; }
    ViewController *currentPage() const;
    ScrollView *scrollView() const;

protected:
    // Where the paging area lies in the view; its size is the size of a page.
    virtual QRect pagingFrame();
    // After the current page changed by a drag (its lifecycle calls are done).
    virtual void currentPageChanged(int index) { Q_UNUSED(index) }

    // Subclasses that override these call them first.
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    QList<ViewController *> visibleChildren() const override;

private:
    void scrolled();
    void placePages();

    QPointer<ScrollView> m_area;
    QList<QPointer<ViewController>> m_pages;
    int m_current = 0;
};

} // namespace ui
