#pragma once

#include "ui/ViewController.h"

#include <QList>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QVariantMap>

namespace ui {

class ScrollView;

// A screen that shows child screens side by side as the pages of a
// horizontally paging area (the pager of control pages). The page
// whose centre is nearest is the current one, also halfway through a drag.
//
// The container owns its pages (they become its children, so that
// navigationController() works from a page) and gives them their lifecycle:
// the current page appears and disappears with the container; when another
// page becomes current, the old one disappears and the new one appears.
// Only the current page and its neighbours are in the paging area; a page's
// view is loaded when it first comes near.
//
// Notifications meant for the page shown (the status reports of the rooms a
// pager shows) are passed on by the container to its current page, for the
// container's whole life, also while another screen covers it: the
// container observes them (passToCurrentPage) and a page that takes them is
// a PagedContainer::Page.
//
//     class MyPager : public ui::PagedContainer {
//         void viewDidLoad() override {
//             PagedContainer::viewDidLoad();
//             setPages({new PageA, new PageB}, 0);
//             passToCurrentPage(Notification::k70Command);
//         }
//         void currentPageChanged(int index) override { setTitle(...); }
//     };
class PagedContainer : public ViewController
{
    Q_OBJECT
public:
    // A page that takes the notifications its container passes on.
    class Page
    {
    public:
        virtual void receive(const QString &notification, const QVariantMap &userInfo) = 0;

    protected:
        ~Page() = default;
    };

    explicit PagedContainer(QObject *parent = nullptr);

    // The pages in order (taken over) and the one shown first (clamped).
    void setPages(const QList<ViewController *> &pages, int current);
    QList<ViewController *> pages() const;
    int currentIndex() const { return m_current; }
    ViewController *currentPage() const;
    ScrollView *scrollView() const;
    // From now on every post of the notification goes to the current page.
    void passToCurrentPage(const QString &notification);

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
