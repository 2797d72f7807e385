#pragma once

#include <QString>

#include <optional>

// The secrets of the account logged in: its password, which lives in the
// credential store only, never in the settings file (the settings operations
// hand the key "UserPassword" here), and the digest in which a password goes
// to the relay server and the web service.
namespace AccountSecrets {

// 32 upper-case hex digits of the UTF-8 bytes' MD5 digest.
QString MD5(const QString &text);

// The current account's password item ("UserPassword").
void savePassword(const QString &password);
std::optional<QString> password(); // none when the store has none or cannot give it
void removePassword();

} // namespace AccountSecrets
