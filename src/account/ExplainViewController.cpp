#include "account/ExplainViewController.h"

#include "account/SystemlayoutController.h"
#include "shell/CustomTabBar.h"
#include "ui/BarButton.h"
#include "ui/ImageView.h"
#include "ui/Metrics.h"
#include "ui/NavigationController.h"
#include "ui/ScreenBackground.h"
#include "ui/ScrollView.h"
#include "ui/Storyboard.h"

ExplainViewController::ExplainViewController(bool showsConfigButton, QObject *parent)
    : ui::ViewController(parent), m_showsConfigButton(showsConfigButton)
{
    setTitle(QStringLiteral("怎样配置中央控制器"));
}

// The board keeps the factories and runs them later, and the last one holds the engine by
// reference, so the engine must outlive the board's use of them.
void ExplainViewController::registerScreens(ui::Storyboard &board, LinkEngine &engine)
{
    board.registerScreen(QStringLiteral("ExplainViewController"), [] { return new ExplainViewController(true); });
    board.registerScreen(QStringLiteral("SetupHelpViewController"), [] { return new ExplainViewController(false); });
    board.registerScreen(QStringLiteral("SystemlayoutController"),
                         [&engine] { return new SystemlayoutController(engine); });
    board.registerSegue(QStringLiteral("SystemlayoutSegue"), QStringLiteral("SystemlayoutController"),
                        ui::Storyboard::Push);
}

void ExplainViewController::loadView()
{
    auto *root = new QWidget;
    root->resize(ui::Metrics::screenSize());
    ui::ScreenBackground::getBackgroundImg(root);

    const int top = int(ui::Metrics::contentTopInset());
    m_imageScroll = new ui::ScrollView(root, Qt::Vertical);
    m_imageScroll->setObjectName(QStringLiteral("image_scroll"));
    m_imageScroll->setGeometry(0, top, ui::Metrics::width(), ui::Metrics::height() - top);
    auto *picture = new ui::ImageView(QStringLiteral("setting_confi_image"), m_imageScroll->contentView());
    picture->setObjectName(QStringLiteral("setting_confi_image"));
    picture->setGeometry(0, 0, ui::Metrics::width(), kPictureHeight);
    m_imageScroll->setContentSize(picture->size());
    setView(root);
}

void ExplainViewController::viewDidLoad()
{
    navigationItem().setLeftView(ui::BarButton::back(this, [this] { back(); }));
    if (m_showsConfigButton) {
        auto *config = ui::BarButton::barItemWithTitle(QStringLiteral("配置"), QStringLiteral("nav_btn"),
                                                       QRect(0, 0, 50, 45), this, [this] { toSystemView(); });
        config->setObjectName(QStringLiteral("config_btn"));
        navigationItem().setRightView(config);
    }
}

void ExplainViewController::viewWillAppear(bool)
{
    CustomTabBar::hideTabBarFor(this);
}

void ExplainViewController::toSystemView()
{
    performSegue(QStringLiteral("SystemlayoutSegue"));
}

// Without a navigation controller there is nothing to pop, and the call does nothing.
void ExplainViewController::back()
{
    if (ui::NavigationController *navigation = navigationController())
        navigation->pop(true);
}
