/*
 * Works out where settings and data live, and hands each thread its own QSettings on the settings
 * file. A path set in the program wins over the environment, which wins over the standard
 * location. One mutex guards the paths that threads share.
 */
#include "platform/SettingsStore.h"

#include "platform/OwnerOnly.h"

#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>

#include <memory>

namespace {
QMutex g_pathLock;
QString g_filePath;
QString g_documents;

QString configuredPath()
{
    QMutexLocker lock(&g_pathLock);
    if (!g_filePath.isEmpty())
        return g_filePath;
    const QString env = qEnvironmentVariable("KIVO_SETTINGS");
    if (!env.isEmpty())
        return env;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/kivo/kivo.ini";
}
} // namespace

QSettings &SettingsStore::settings()
{
    thread_local std::unique_ptr<QSettings> local;
    const QString path = configuredPath();
    // A changed path takes effect at a thread's next call here. The old QSettings is destroyed
    // then, so a reference returned earlier must not be kept.
    if (!local || local->fileName() != path) {
        // It holds the session identifier and the archives kept under it.
        OwnerOnly::makePath(QFileInfo(path).absolutePath());
        OwnerOnly::protectFile(path);
        local = std::make_unique<QSettings>(path, QSettings::IniFormat);
    }
    return *local;
}

QString SettingsStore::filePath()
{
    return configuredPath();
}

void SettingsStore::setFilePath(const QString &path)
{
    QMutexLocker lock(&g_pathLock);
    g_filePath = path;
}

QString SettingsStore::documentsDirectory()
{
    QString dir;
    {
        // The lock ends with this block because the mutex is not recursive and is taken again
        // below.
        QMutexLocker lock(&g_pathLock);
        dir = g_documents;
    }
    if (dir.isEmpty())
        dir = qEnvironmentVariable("KIVO_DATA_DIR");
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/kivo/Documents";
    // Made once per folder: every picture lookup names it.
    static QString made;
    QMutexLocker lock(&g_pathLock);
    // Switching from folder A to B and back calls makePath() three times, as only the latest
    // folder is remembered.
    if (dir != made) {
        OwnerOnly::makePath(dir);
        made = dir;
    }
    return dir;
}

void SettingsStore::setDocumentsDirectory(const QString &path)
{
    QMutexLocker lock(&g_pathLock);
    g_documents = path;
}

QString SettingsStore::cachesDirectory()
{
    const QString dir = documentsDirectory() + QStringLiteral("/Caches");
    OwnerOnly::makePath(dir);
    return dir;
}

QString SettingsStore::applicationSupportDirectory()
{
    // Documents in /data/kivo/Documents give /data/kivo/Application Support.
    return QFileInfo(documentsDirectory()).absolutePath() + "/Application Support";
}
