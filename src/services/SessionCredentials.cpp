#include "services/SessionCredentials.h"

#include "model/SharedState.h"
#include "platform/Alerts.h"
#include "services/AccountSecrets.h"
#include "services/Settings.h"
#include "services/SettingsKeys.h"

namespace SessionCredentials {

void logIn(const QString &user, const QString &password)
{
    Settings::saveObject(user, SettingsKeys::UserEmail);
    SharedState::shared().accountRecordName = user.trimmed();
    keep(password);
}

void keep(const QString &password)
{
    SharedState &state = SharedState::shared();
    state.passwordDigest = AccountSecrets::MD5(password);
    Settings::saveObject(password, SettingsKeys::UserPassword);
    // Read back: a store that takes a write but cannot return it keeps nothing either.
    if (storedPassword() || state.toldPasswordNotKept)
        return;
    state.toldPasswordNotKept = true;
    Alerts::showNotice(notKeptNotice());
}

QString accountRecordName()
{
    return SharedState::shared().accountRecordName;
}

QString passwordDigest()
{
    return SharedState::shared().passwordDigest;
}

std::optional<QString> storedPassword()
{
    const QVariant stored = Settings::getObjectForKey(SettingsKeys::UserPassword);
    if (!stored.isValid() || passwordDigest().isEmpty() || AccountSecrets::MD5(stored.toString()) != passwordDigest())
        return std::nullopt;
    return stored.toString();
}

QString notKeptNotice()
{
    return QStringLiteral("本机无法保存密码，记住密码、自动登录和离线登录不可用.");
}

} // namespace SessionCredentials
