#pragma once

#include "model/BoundUser.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <optional>

// The relay account frames, pure functions over bytes. Texts go as one byte
// count and UTF-16 big-endian; passwords only as the caller's MD5 digest.
// These frames carry a password digest: never log them. A builder returns an
// empty array (nothing is sent) when a text does not fit its count byte, a
// controller address is not 14 hexadecimal digits, a count would wrap or the
// frame would pass 1024 bytes.
namespace RelayFrames {

QByteArray get01CommandFrame(const QString &user, const QString &password);  // login
QByteArray get0ECommandFrame(const QString &user, const QString &password);  // the account's controllers
QByteArray get09CommandFrame(const QString &user, const QString &newPassword); // set the password
QByteArray get02CommandFrame(const QString &user, const QString &password, const QStringList &wifiMacs); // register
QByteArray get0FCommandFrame(const QString &oldUser, const QString &newUser, const QString &password); // rename
QByteArray get0BCommandFrame(const QString &user, const QString &password, const QString &mac); // bind
QByteArray get0DCommandFrame(const QString &user, const QString &password, const QString &mac); // unbind
QByteArray get0CCommandFrame(const QString &mac); // the user bound to a controller

// Byte 19 of an answer: the result code (0 = done) of 0x01, 0x02, 0x09, 0x0B,
// 0x0D, 0x0F, 0x48 and 0x7E answers.
std::optional<int> readResult(QByteArrayView frame);

// 0x0E: the account's controller addresses.
std::optional<QStringList> read0ECommandFrame(QByteArrayView frame);

// 0x0C: the user bound to a controller, six-per-em spaces removed from the name.
std::optional<BoundUser> read0CCommandFrame(QByteArrayView frame);

} // namespace RelayFrames
