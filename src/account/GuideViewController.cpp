#include "account/GuideViewController.h"

#include "shell/CustomTabBar.h"
#include "ui/Animations.h"
#include "ui/Appearance.h"
#include "ui/Metrics.h"
#include "ui/NavigationController.h"
#include "ui/Storyboard.h"

namespace {
constexpr int kStatusStrip = 20;
}

GuideViewController::GuideViewController(QObject *parent) : ui::ViewController(parent)
{
    setTitle(QStringLiteral("简易操作说明"));
}

void GuideViewController::registerScreens(ui::Storyboard &board)
{
    board.registerScreen(QStringLiteral("GuideViewController"), [] { return new GuideViewController; });
}

void GuideViewController::loadView()
{
    m_pager = new ui::CustomScrollView(
        QRect(0, kStatusStrip, ui::Metrics::width(), ui::Metrics::height() - kStatusStrip), this);
    setView(m_pager);
}

void GuideViewController::viewWillAppear(bool)
{
    ui::NavigationController *navigation = navigationController();
    if (!navigation)
        return;
    CustomTabBar::hideTabBarFor(this);
    navigation->setNavigationBarHidden(true);
    ui::Appearance::setBackgroundColor(view(), ui::Appearance::kBlack);
}

void GuideViewController::viewWillDisappear(bool)
{
    if (ui::NavigationController *navigation = navigationController())
        navigation->setNavigationBarHidden(false);
}

void GuideViewController::didClickScrollBtn(ui::ImageButton *)
{
    if (ui::NavigationController *navigation = navigationController()) {
        navigation->popToRoot(true);
        return;
    }
    // The first-launch guide lives as long as its view is on the window.
    connect(view(), &QObject::destroyed, this, &QObject::deleteLater);
    ui::Animations::endPopupAnimation(view());
}
