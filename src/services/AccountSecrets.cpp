#include "services/AccountSecrets.h"

#include "platform/CredentialStore.h"
#include "services/SettingsKeys.h"

#include <QCryptographicHash>

namespace AccountSecrets {
namespace {

CredentialStore &credentials()
{
    return CredentialStore::instance();
}

} // namespace

QString MD5(const QString &text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex().toUpper());
}

void savePassword(const QString &password)
{
    credentials().write(SettingsKeys::CurrentAccountService, SettingsKeys::UserPassword, password);
}

std::optional<QString> password()
{
    return credentials().read(SettingsKeys::CurrentAccountService, SettingsKeys::UserPassword);
}

void removePassword()
{
    credentials().remove(SettingsKeys::CurrentAccountService, SettingsKeys::UserPassword);
}

} // namespace AccountSecrets
