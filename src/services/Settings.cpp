#include "services/Settings.h"

#include "platform/SettingsStore.h"
#include "services/AccountSecrets.h"
#include "services/SettingsKeys.h"
#include "services/StoreChanges.h"

#include <QSet>

namespace Settings {
namespace {

bool isPasswordKey(const QString &key)
{
    return key == QLatin1String(SettingsKeys::UserPassword);
}

// What a screen hands the next one: no room's or group's name or picture
// rests on it, so writing it (on every page of a pager) resolves nothing again.
bool isContextKey(const QString &key)
{
    static const QSet<QString> keys{SettingsKeys::FromGroup,  SettingsKeys::GroupIndex, SettingsKeys::GroupControl,
                                    SettingsKeys::RoomIndex,  SettingsKeys::RoomTitle,  SettingsKeys::GroupTitle,
                                    SettingsKeys::AddGroup,   SettingsKeys::EditGroup};
    return keys.contains(key);
}

void noteChange(const QString &key)
{
    if (!isContextKey(key))
        StoreChanges::note();
}

// The flush rule of every write.
void store(const QString &key, const QVariant &value)
{
    noteChange(key);
    QSettings &settings = SettingsStore::settings();
    settings.remove(key);
    settings.setValue(key, value);
    settings.sync();
}

} // namespace

void saveObject(const QVariant &object, const QString &forKey)
{
    if (!object.isValid()) {
        removeObjectForKey(forKey);
        return;
    }
    if (isPasswordKey(forKey))
        AccountSecrets::savePassword(object.toString());
    else
        store(forKey, object);
}

QVariant getObjectForKey(const QString &key)
{
    if (isPasswordKey(key)) {
        const auto secret = AccountSecrets::password();
        return secret ? QVariant(*secret) : QVariant();
    }
    return SettingsStore::settings().value(key);
}

void removeObjectForKey(const QString &key)
{
    if (isPasswordKey(key)) {
        AccountSecrets::removePassword();
        return;
    }
    noteChange(key);
    QSettings &settings = SettingsStore::settings();
    settings.remove(key);
    settings.sync();
}

void saveBool(bool value, const QString &forKey)
{
    store(forKey, value);
}

bool getBoolForKey(const QString &key)
{
    return SettingsStore::settings().value(key).toBool();
}

void saveSessionID(const QString &sessionID)
{
    saveObject(sessionID, SettingsKeys::SessionID);
}

QString getSessionID()
{
    const QVariant value = getObjectForKey(SettingsKeys::SessionID);
    return value.isValid() ? value.toString() : QString();
}

namespace detail {

void storeArchive(const QByteArray &archive, const QString &key)
{
    store(key, archive);
}

std::optional<QByteArray> archiveForKey(const QString &key)
{
    const QVariant value = SettingsStore::settings().value(key);
    if (value.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    return value.toByteArray();
}

} // namespace detail

void firstLaunch()
{
    if (getBoolForKey(SettingsKeys::everLaunched)) {
        saveBool(false, SettingsKeys::firstLaunch);
    } else {
        saveBool(true, SettingsKeys::everLaunched);
        saveBool(true, SettingsKeys::firstLaunch);
    }
}

} // namespace Settings
