#pragma once

#include "ui/ViewController.h"

#include <QList>
#include <QPointer>

namespace ui {

// Tabs of screens (usually navigation stacks), one shown at a time. It draws
// no bar of its own: the application's shell adds its bar above the content.
// Switching tabs sends viewWillDisappear to the old tab's top screen and
// viewWillAppear to the new one's, then viewDidDisappear and viewDidAppear.
class TabBarController : public ViewController
{
    Q_OBJECT
public:
    explicit TabBarController(QObject *parent = nullptr);

    void setViewControllers(const QList<ViewController *> &controllers); // takes them over
    QList<ViewController *> viewControllers() const;
    int selectedIndex() const { return m_selected; }
    void setSelectedIndex(int index);
    ViewController *selectedViewController() const;

signals:
    void selectedIndexChanged(int index);

protected:
    void loadView() override;
    QList<ViewController *> visibleChildren() const override;
    QWidget *contentArea() const { return m_content; }

private:
    QList<QPointer<ViewController>> m_tabs;
    QWidget *m_content = nullptr;
    int m_selected = -1;
};

} // namespace ui
