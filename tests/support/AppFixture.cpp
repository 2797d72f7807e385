#include "support/AppFixture.h"

#include "app/Application.h"
#include "model/SharedState.h"
#include "platform/Alerts.h"
#include "platform/Config.h"
#include "platform/LinkSocket.h"
#include "platform/SettingsStore.h"
#include "services/SettingsKeys.h"
#include "shell/CustomTabBar.h"
#include "shell/ShellWindow.h"
#include "support/TestSupport.h"
#include "ui/NavigationController.h"
#include "ui/Storyboard.h"

AppFixture::AppFixture(int screenHeight) : env(screenHeight)
{
    Application::registerScreens(ui::Storyboard::main(), engine);
    // The application has been started on this machine before: a login
    // shows no first-launch guide.
    SettingsStore::settings().setValue(SettingsKeys::everLaunched, true);
}

AppFixture::~AppFixture() = default;

FakeController &AppFixture::addController(const QString &mac)
{
    return controllers.emplace_back(mac);
}

bool AppFixture::start()
{
    for (FakeController &controller : controllers)
        if (!controller.start())
            return false;
    if (!relay.start())
        return false;
    web.configureClient();
    Config::setValue(QStringLiteral("RelayServer"), QStringLiteral("127.0.0.1"));
    Config::setValue(QStringLiteral("RelayPort"), QString::number(relay.port()));
    Config::setValue(QStringLiteral("DiscoveryAddress"), QStringLiteral("127.0.0.1"));
    if (!controllers.empty())
        discoverThrough(controllers.front());
    return true;
}

void AppFixture::discoverThrough(const FakeController &controller)
{
    Config::setValue(QStringLiteral("DiscoveryPort"), QString::number(controller.discoveryPort()));
}

bool AppFixture::findControllers(int count)
{
    engine.send41CommandFrame();
    const auto &hosts = SharedState::shared().hostList;
    return waitUntil([&] {
        if (hosts.size() != count)
            return false;
        for (const KivoWiFiHostPtr &host : hosts)
            if (!host->socket || !host->socket->isConnected())
                return false;
        return true;
    });
}

bool AppFixture::connectRelay()
{
    engine.connectToKivoServer();
    return waitUntil([&] { return engine.isServerConnected(); });
}

void AppFixture::showShell(bool keepLogin)
{
    window = ShellWindow::create();
    Alerts::setPresenter(&env.alerts);
    window->show();
    shell = static_cast<CustomTabBar *>(window->rootViewController());
    if (!keepLogin)
        for (ui::ViewController *modal : window->presentedControllers())
            modal->dismiss(false);
}

ui::NavigationController *AppFixture::showRoot(ui::ViewController *root)
{
    window = std::make_unique<ui::AppWindow>();
    auto *stack = new ui::NavigationController(root);
    window->setRootViewController(stack);
    window->show();
    return stack;
}

ui::NavigationController *AppFixture::tabStack(int tab) const
{
    return shell ? static_cast<ui::NavigationController *>(shell->viewControllers().value(tab)) : nullptr;
}
