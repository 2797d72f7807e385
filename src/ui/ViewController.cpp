/*
 * Runs a screen's life: it builds the view on first use, passes appearance changes on to child
 * controllers and finds the enclosing navigation or tab controller through the QObject parents.
 * Presenting and dismissing go to the current AppWindow, segues to the main storyboard. An
 * appearance change takes two calls, beginAppearance and then endAppearance; m_appearance carries
 * the state between them and decides which hooks run.
 */
#include "ui/ViewController.h"

#include "ui/AppWindow.h"
#include "ui/Metrics.h"
#include "ui/NavigationController.h"
#include "ui/Storyboard.h"
#include "ui/TabBarController.h"

#include <QApplication>

namespace ui {

void NavigationItem::setTitle(const QString &title)
{
    m_title = title;
    emit changed();
}

void NavigationItem::setLeftView(QWidget *view)
{
    // Setting the same view again must not delete it. deleteLater lets a running handler of the
    // old view finish first.
    if (m_left && m_left != view)
        m_left->deleteLater();
    m_left = view;
    emit changed();
}

void NavigationItem::setRightView(QWidget *view)
{
    if (m_right && m_right != view)
        m_right->deleteLater();
    m_right = view;
    emit changed();
}

void NavigationItem::setHidesBackButton(bool hides)
{
    m_hidesBack = hides;
    emit changed();
}

ViewController::ViewController(QObject *parent) : QObject(parent) {}

ViewController::~ViewController()
{
    delete m_navigationItem.leftView();
    delete m_navigationItem.rightView();
    // Reads m_view, not view(), which would build a view just to delete it.
    delete m_view.data();
}

QWidget *ViewController::view()
{
    // The flag keeps a loadView that calls view() from recursing; it gets whatever is set so far.
    // viewDidLoad comes after the flag is cleared, with m_view set, so it may use view() freely.
    if (!m_view && !m_loading) {
        m_loading = true;
        loadView();
        if (!m_view)
            setView(new QWidget);
        m_loading = false;
        viewDidLoad();
    }
    return m_view;
}

void ViewController::loadView()
{
    auto *plain = new QWidget;
    plain->resize(Metrics::screenSize());
    setView(plain);
}

void ViewController::setView(QWidget *view)
{
    m_view = view;
    if (view && view->objectName().isEmpty())
        view->setObjectName(metaObject()->className());
}

ViewController *ViewController::parentController() const
{
    return qobject_cast<ViewController *>(parent());
}

NavigationController *ViewController::navigationController() const
{
    // Starts at the parent, so a navigation controller does not find itself; the nearest one wins,
    // and a parent that is no ViewController ends the climb.
    for (ViewController *p = parentController(); p; p = p->parentController())
        if (auto *nav = qobject_cast<NavigationController *>(p))
            return nav;
    return nullptr;
}

TabBarController *ViewController::tabBarController() const
{
    for (ViewController *p = parentController(); p; p = p->parentController())
        if (auto *tabs = qobject_cast<TabBarController *>(p))
            return tabs;
    return nullptr;
}

void ViewController::present(ViewController *controller, bool animated, std::function<void()> completion)
{
    // Without a controller or a window nothing happens, and completion is not called.
    AppWindow *window = AppWindow::current();
    if (!controller || !window)
        return;
    window->present(this, controller, animated, std::move(completion));
}

void ViewController::dismiss(bool animated, std::function<void()> completion)
{
    if (AppWindow *window = AppWindow::current())
        window->dismissFrom(this, animated, std::move(completion));
}

bool ViewController::performSegue(const QString &identifier, const QVariant &sender)
{
    return Storyboard::main().perform(this, identifier, sender);
}

void ViewController::beginAppearance(bool appearing, bool animated)
{
    const Appearance target = appearing ? Appearance::Appearing : Appearance::Disappearing;
    // Repeated calls are dropped, but a reversal passes: Appearing followed by
    // beginAppearance(false) goes to Disappearing, and the interrupted appearance gets no
    // viewDidAppear.
    if (m_appearance == target
        || (appearing && m_appearance == Appearance::Appeared)
        || (!appearing && m_appearance == Appearance::Disappeared))
        return;
    // Loads the view first, so that viewDidLoad runs before viewWillAppear.
    view();
    m_appearance = target;
    m_appearanceAnimated = animated;
    if (appearing) {
        viewWillAppear(animated);
    } else {
        // A field of a covered screen would go on taking the keys typed on the screen above.
        if (QWidget *focus = QApplication::focusWidget(); focus && m_view && m_view->isAncestorOf(focus))
            focus->clearFocus();
        viewWillDisappear(animated);
    }
    for (ViewController *child : visibleChildren())
        child->beginAppearance(appearing, animated);
}

void ViewController::endAppearance()
{
    if (m_appearance != Appearance::Appearing && m_appearance != Appearance::Disappearing)
        return;
    // Read before m_appearance is overwritten, as it picks the hook below.
    const bool appearing = m_appearance == Appearance::Appearing;
    m_appearance = appearing ? Appearance::Appeared : Appearance::Disappeared;
    if (appearing)
        viewDidAppear(m_appearanceAnimated);
    else
        viewDidDisappear(m_appearanceAnimated);
    for (ViewController *child : visibleChildren())
        child->endAppearance();
}

QList<ViewController *> existing(const QList<QPointer<ViewController>> &controllers)
{
    QList<ViewController *> list;
    // Controllers already destroyed have null pointers and drop out; the others keep their order.
    for (const auto &c : controllers)
        if (c)
            list << c;
    return list;
}

} // namespace ui
