/*
 * Sets up Qt, the settings file and the credential store, then runs the application until its
 * event loop ends.
 */
#include "app/Application.h"
#include "platform/KeychainCredentialStore.h"
#include "platform/SettingsStore.h"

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
    // Chosen before Application is built, so start-up already works with the given file.
    if (parser.isSet("settings"))
        SettingsStore::setFilePath(parser.value("settings"));

    KeychainCredentialStore keychain;
    CredentialStore::setInstance(&keychain);

    int result = 0;
    {
        // The inner block destroys the application while the credential store is still installed.
        Application kivo;
        kivo.start();
        result = app.exec();
    }
    CredentialStore::setInstance(nullptr);
    return result;
}
