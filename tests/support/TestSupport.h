#pragma once

#include "platform/Alerts.h"
#include "platform/CredentialStore.h"
#include "platform/StatusReports.h"
#include "platform/TimerService.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <QTemporaryDir>

#include <memory>
#include <vector>

// Everything a test needs to run in isolation: its own settings file and
// documents folder, an in-memory credential store, a manual clock and a
// recording alert presenter, status overlay, browser and process exit. The constructor
// installs them, the destructor ends every web call in flight, restores the
// defaults and resets the shared state.
class TestEnvironment
{
public:
    TestEnvironment();
    ~TestEnvironment();

    ManualClock clock;
    MemoryCredentialStore credentials;

    struct RecordedAlerts : AlertPresenter
    {
        std::vector<AlertRequest> shown;
        void present(const AlertRequest &request) override { shown.push_back(request); }
    } alerts;

    struct RecordedStatus : StatusPresenter
    {
        struct Error
        {
            QString text;
            int durationMs = 0;
        };
        std::vector<Error> errors;
        int dismissals = 0;
        QStringList errorTexts() const
        {
            QStringList texts;
            for (const Error &error : errors)
                texts << error.text;
            return texts;
        }
        void showError(const QString &text, int durationMs) override { errors.push_back({text, durationMs}); }
        void dismiss() override { ++dismissals; }
    } status;

    QList<QUrl> openedUrls;
    QList<int> exitStatuses; // the process would have ended with these

    QString settingsFile() const;
    QString documentsDirectory() const;

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

// Lets queued socket and HTTP events run until the condition holds or the
// wall-clock limit passes (for network round trips on loopback only; system
// timers go through the manual clock).
bool waitUntil(const std::function<bool()> &condition, int limitMs = 5000);

QByteArray hexBytes(const char *text); // "7E 7E 00 ..." -> bytes

// The permission bits of a file or folder (0600, 0755 ...), -1 when it is absent.
int unixMode(const QString &path);

// A credential store that keeps nothing, as on a machine without a keychain:
// every write, read and removal fails.
struct RefusingCredentialStore : CredentialStore
{
    std::optional<QString> read(const QString &, const QString &) override { return std::nullopt; }
    bool write(const QString &, const QString &, const QString &) override { return false; }
    bool remove(const QString &, const QString &) override { return false; }
};
