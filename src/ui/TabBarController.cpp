/*
 * Keeps a list of child screens and shows the selected one's view inside a content widget.
 * loadView() creates that widget, so the functions that place views call view() first. Appearance
 * calls are passed to the tabs only while this controller is itself shown.
 */
#include "ui/TabBarController.h"

#include "ui/Metrics.h"

namespace ui {

TabBarController::TabBarController(QObject *parent) : ViewController(parent) {}

void TabBarController::loadView()
{
    auto *v = new QWidget;
    v->resize(Metrics::screenSize());
    m_content = new QWidget(v);
    m_content->setObjectName("tabContent");
    m_content->setGeometry(v->rect());
    setView(v);
}

void TabBarController::setViewControllers(const QList<ViewController *> &controllers)
{
    view();
    const bool shown = isShown();
    if (ViewController *old = selectedViewController(); old && shown) {
        old->beginAppearance(false, false);
        old->endAppearance();
    }
    // Tabs that are also in the new list survive; the others are deleted later.
    for (const auto &tab : m_tabs)
        if (tab && !controllers.contains(tab))
            tab->deleteLater();
    m_tabs.clear();
    for (ViewController *c : controllers) {
        c->setParent(this);
        m_tabs.append(c);
    }
    // The first tab is selected without selectedIndexChanged being emitted.
    m_selected = controllers.isEmpty() ? -1 : 0;
    for (int i = 0; i < m_tabs.size(); ++i) {
        // An unselected tab whose view is not loaded stays so until setSelectedIndex() first needs
        // it.
        if (i != m_selected && !m_tabs[i]->isViewLoaded())
            continue;
        QWidget *v = m_tabs[i]->view();
        v->setParent(m_content);
        v->setGeometry(m_content->rect());
        v->setVisible(i == m_selected);
    }
    if (ViewController *now = selectedViewController(); now && shown) {
        now->beginAppearance(true, false);
        now->endAppearance();
    }
}

QList<ViewController *> TabBarController::viewControllers() const
{
    return existing(m_tabs);
}

// Null when there are no tabs or when the selected one has been destroyed.
ViewController *TabBarController::selectedViewController() const
{
    return m_selected >= 0 && m_selected < m_tabs.size() ? m_tabs[m_selected].data() : nullptr;
}

QList<ViewController *> TabBarController::visibleChildren() const
{
    if (ViewController *c = selectedViewController())
        return {c};
    return {};
}

void TabBarController::setSelectedIndex(int index)
{
    if (index == m_selected || index < 0 || index >= m_tabs.size() || !m_tabs[index])
        return;
    view();
    ViewController *from = selectedViewController();
    ViewController *to = m_tabs[index];
    const bool shown = isShown();
    if (shown) {
        if (from)
            from->beginAppearance(false, false);
        to->beginAppearance(true, false);
    }
    QWidget *toView = to->view();
    toView->setParent(m_content);
    toView->setGeometry(m_content->rect());
    toView->show();
    // Hidden after the new view is shown, so the content area is not left empty in between.
    if (from)
        from->view()->hide();
    // Changed between the two halves of the appearance calls, so the did-calls find the new tab
    // selected.
    m_selected = index;
    if (shown) {
        if (from)
            from->endAppearance();
        to->endAppearance();
    }
    emit selectedIndexChanged(index);
}

} // namespace ui
