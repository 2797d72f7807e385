#pragma once

#include "ui/TabBarController.h"

#include <QList>

class QLabel;

namespace ui {
class ImageButton;
}

// The application's root: five tabs (rooms, groups, scenes, schedules,
// settings) chosen with a bar of five picture buttons of its own, tagged
// 10000 to 10004 (tab index = tag - 10000). Pushed screens slide the bar out
// of sight each time they are about to appear (hideTabBar), the tab roots
// slide it back (showTabBar):
//     void viewWillAppear(bool) override { CustomTabBar::hideTabBarFor(this); }
class CustomTabBar : public ui::TabBarController
{
    Q_OBJECT
public:
    explicit CustomTabBar(QObject *parent = nullptr);

    static constexpr int kFirstTag = 10000;
    static constexpr int kSlideMs = 250;

    QWidget *customTabBar() const { return m_customTabBar; }
    int nowSelected() const { return m_nowSelected; }
    int lastSelected() const { return m_lastSelected; }
    ui::ImageButton *tabButton(int index) const;

    void tabBarButtonClicked(ui::ImageButton *button);
    void hideTabBar();
    void showTabBar();

    // The shell a screen is in, and the two calls for screens (nothing when
    // the screen is not inside the shell).
    static CustomTabBar *of(const ui::ViewController *screen);
    static void hideTabBarFor(const ui::ViewController *screen);
    static void showTabBarFor(const ui::ViewController *screen);

protected:
    void viewDidLoad() override;

private:
    void createTabBar();
    void slideTabBar(int x);

    QWidget *m_customTabBar = nullptr;
    QList<ui::ImageButton *> m_buttons;
    int m_nowSelected = kFirstTag;
    int m_lastSelected = kFirstTag;
};
