/*
 * Replaces the program's shared services with recording or in-memory ones that belong to one
 * TestEnvironment, and adds helpers for waiting, hex input and file modes. The constructor hands
 * out pointers to its own members, so two environments must not overlap: the end of one would
 * unhook the other. The destructor removes them again before the members die.
 */
#include "support/TestSupport.h"

#include "model/SharedState.h"
#include "platform/AppExit.h"
#include "platform/SettingsStore.h"
#include "platform/UrlOpener.h"
#include "services/WebService.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTest>

#include <sys/stat.h>

TestEnvironment::TestEnvironment()
{
    const QString root = qEnvironmentVariable("KIVO_TEST_ROOT", QDir::tempPath());
    QDir().mkpath(root);
    // QTemporaryDir replaces the X's with a unique name, so runs that share a root do not share
    // files, and it deletes the folder when m_dir goes.
    m_dir = std::make_unique<QTemporaryDir>(root + "/env-XXXXXX");
    SettingsStore::setFilePath(m_dir->path() + "/kivo.ini");
    QDir().mkpath(m_dir->path() + "/Documents");
    SettingsStore::setDocumentsDirectory(m_dir->path() + "/Documents");
    TimerService::setInstance(&clock);
    CredentialStore::setInstance(&credentials);
    Alerts::setPresenter(&alerts);
    StatusReports::setPresenter(&status);
    UrlOpener::setHandler([this](const QUrl &url) { openedUrls.append(url); });
    AppExit::setHandler([this](int exitStatus) { exitStatuses.append(exitStatus); });
    SharedState::shared().reset();
}

TestEnvironment::~TestEnvironment()
{
    // A call still on its way would otherwise answer in the next case, on
    // that case's clock and state.
    WebService::abortAll();
    SharedState::shared().reset();
    AppExit::setHandler({});
    UrlOpener::setHandler({});
    StatusReports::setPresenter(nullptr);
    Alerts::setPresenter(nullptr);
    CredentialStore::setInstance(nullptr);
    TimerService::setInstance(nullptr);
    SettingsStore::setFilePath({});
    SettingsStore::setDocumentsDirectory({});
}

QString TestEnvironment::settingsFile() const
{
    return m_dir->path() + "/kivo.ini";
}

QString TestEnvironment::documentsDirectory() const
{
    return m_dir->path() + "/Documents";
}

bool waitUntil(const std::function<bool()> &condition, int limitMs)
{
    QDeadlineTimer deadline(limitMs);
    // The condition is tested before the deadline, so even a limit of 0 checks it once.
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // Waits a moment so that the loop does not spin while nothing is queued.
        QTest::qWait(1);
    }
    return true;
}

QByteArray hexBytes(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

int unixMode(const QString &path)
{
    struct stat info{};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    // The mask drops the file type: a regular file's 0100600 becomes 0600.
    return int(info.st_mode & 07777);
}
