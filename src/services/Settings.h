#pragma once

#include "model/Archive.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <optional>

// The settings of the application and the archives of records kept in
// them, on the store of SettingsStore. Every write of the system goes
// through here, with a key of SettingsKeys: it removes the key, stores the
// value and flushes the store before it returns, and counts in StoreChanges.
// The key "UserPassword" never reaches the settings file: saveObject,
// getObjectForKey and removeObjectForKey keep it with the AccountSecrets.
namespace Settings {

void saveObject(const QVariant &object, const QString &forKey); // an invalid object removes the key
QVariant getObjectForKey(const QString &key);                   // invalid when absent
void removeObjectForKey(const QString &key);
void saveBool(bool value, const QString &forKey);
bool getBoolForKey(const QString &key); // false when absent
void saveSessionID(const QString &sessionID);
QString getSessionID(); // null when absent

namespace detail {
void storeArchive(const QByteArray &archive, const QString &key);
std::optional<QByteArray> archiveForKey(const QString &key);
} // namespace detail

// Keyed archives of records (see Archive): one record or a list of records.
template <class T>
void saveValue(const T &value, const QString &forKey)
{
    detail::storeArchive(Archive::encode(value), forKey);
}

// std::nullopt (the null object) when the key holds nothing, or nothing that
// decodes as T; an archived empty list comes back as an empty list.
template <class T>
std::optional<T> getValueForKey(const QString &key)
{
    const auto archive = detail::archiveForKey(key);
    return archive ? Archive::decode<T>(*archive) : std::nullopt;
}

// Sets "firstLaunch" (and "everLaunched" on the first start).
void firstLaunch();

} // namespace Settings
