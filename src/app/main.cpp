#include "app/AppDelegate.h"
#include "app/PlatformBridges.h"
#include "account/LoginViewController.h"
#include "link/ProtocolCommonV2.h"
#include "platform/KeychainCredentialStore.h"
#include "platform/SettingsStore.h"
#include "rooms/RoomScrollViewController.h"
#include "rooms/RoomViewController.h"
#include "settings/SettingViewController.h"
#include "shell/ShellWindow.h"
#include "ui/AppWindow.h"
#include "ui/Storyboard.h"

#include <QApplication>
#include <QCommandLineParser>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("kivo");

    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({"settings", "Use FILE as the settings file.", "FILE"});
    parser.process(app);
    if (parser.isSet("settings"))
        SettingsStore::setFilePath(parser.value("settings"));

    KeychainCredentialStore keychain;
    CredentialStore::setInstance(&keychain);

    installPlatformBridges();
    ProtocolCommonV2 &engine = ProtocolCommonV2::sharedProtocol();
    RoomViewController::registerScreens(ui::Storyboard::main(), engine);
    LoginViewController::registerScreens(ui::Storyboard::main(), engine);
    RoomScrollViewController::registerScreens(ui::Storyboard::main(), engine);
    SettingViewController::registerScreens(ui::Storyboard::main(), engine);
    AppDelegate delegate(engine);
    delegate.application();
    const auto window = ShellWindow::create();
    delegate.setWindow(window.get());
    window->show();
    return app.exec();
}
