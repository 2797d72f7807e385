#pragma once

#include "model/WifiSetup.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>

#include <optional>

// Frames addressed to a controller itself about its set-up: the Wi-Fi
// networks it sees (0x47), its network settings (0x48) and its clock (a 0x51
// at parameter 195). Pure functions over bytes; a builder returns an empty
// array (nothing is sent) when it cannot build the frame as asked.
namespace SetupFrames {

QByteArray get47CommandFrame(const QString &controllerMac);

// 0x48 carries the Wi-Fi password: never log it. Refused when the name or
// the password is too long for its count byte, when the password is not
// ASCII, when the security type or the addressing choice does not fit its
// byte, or when a static address is asked for and any of the five addresses
// is not four numbers from 0 to 255.
QByteArray get48CommandFrame(const WifiSetup &setup, const QString &wifiMac);

// The clock frame for the given local time.
QByteArray getWifiCommandFrame(const QString &controllerMac, const QDateTime &now);

// 0x47: one network the controller sees.
std::optional<WifiNetwork> read47CommandFrame(QByteArrayView frame);

} // namespace SetupFrames
