/*
 * Fills a tab with the common background at screen size and brings the tab bar back on every
 * appearance, because a pushed screen may have hidden it.
 */
#include "shell/TabRootScreen.h"

#include "shell/CustomTabBar.h"
#include "ui/ImageView.h"
#include "ui/Metrics.h"
#include "ui/ScreenBackground.h"

TabRootScreen::TabRootScreen(const QString &title, QObject *parent) : ui::ViewController(parent)
{
    setTitle(title);
}

void TabRootScreen::loadView()
{
    auto *v = new QWidget;
    v->resize(ui::Metrics::screenSize());
    ui::ScreenBackground::getBackgroundImg(v);
    setView(v);
}

void TabRootScreen::viewWillAppear(bool)
{
    CustomTabBar::showTabBarFor(this);
}
