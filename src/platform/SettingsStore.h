#pragma once

#include <QSettings>
#include <QString>

// The per-user key-value store: an INI file. Its place is, in order, the path
// given by setFilePath() (the --settings command-line option), the environment
// variable KIVO_SETTINGS, or "kivo.ini" in the user's configuration folder.
// The store is safe to use from any thread: each thread gets its own QSettings
// on the same file, and Qt shares their contents within the process. The
// file holds the session identifier: it is readable by the owner only.
class SettingsStore
{
public:
    static QSettings &settings();
    static QString filePath();
    static void setFilePath(const QString &path);

    // The application's documents folder (user database, picture files):
    // KIVO_DATA_DIR when set, else "Documents" under the user's data folder;
    // created owner-only when missing.
    static QString documentsDirectory();
    static void setDocumentsDirectory(const QString &path);
    // "Caches" in the documents folder (the picture cache): what can be
    // fetched again lives with the data it belongs to, never beside the
    // settings file. Created owner-only when missing.
    static QString cachesDirectory();
    // "Application Support" beside the documents folder (the device database);
    // not created here.
    static QString applicationSupportDirectory();
};
