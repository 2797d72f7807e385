#include "app/AppDelegate.h"
#include "app/PlatformBridges.h"
#include "link/ProtocolCommonV2.h"
#include "platform/KeychainCredentialStore.h"
#include "platform/SettingsStore.h"
#include "shell/ShellWindow.h"
#include "ui/AppWindow.h"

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
    AppDelegate delegate(ProtocolCommonV2::sharedProtocol());
    delegate.application();
    const auto window = ShellWindow::create();
    delegate.setWindow(window.get());
    window->show();
    return app.exec();
}
