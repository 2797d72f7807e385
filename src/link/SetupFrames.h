#pragma once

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

// The network settings that the set-up screen hands over for 0x48.
struct WifiSetup
{
    // The name's bytes: a scanned network's as the controller reported them
    // (WifiNetwork::nameBytes), a name typed by hand in ASCII.
    QByteArray WifiName;
    QString WifiPwd;   // ASCII
    int WifiType = 0;  // security type byte
    int WifiIP = 0;    // nonzero: a static address follows
    QString IPAddress; // dotted texts of four numbers
    QString SubnetMask;
    QString Gateway;
    QString FirstDNS;
    QString SecondDNS;
};

QByteArray get47CommandFrame(const QString &controllerMac);

// 0x48 carries the Wi-Fi password: never log it. Refused when the name or
// the password is too long for its count byte, when the password is not
// ASCII, when the security type or the addressing choice does not fit its
// byte, or when a static address is asked for and any of the five addresses
// is not four numbers from 0 to 255.
QByteArray get48CommandFrame(const WifiSetup &setup, const QString &wifiMac);

// The clock frame for the given local time.
QByteArray getWifiCommandFrame(const QString &controllerMac, const QDateTime &now);

// 0x47: one network the controller sees. WifiType: 1 open, 2 WEP, 3 WPA.
struct WifiNetwork
{
    // The name as shown: its bytes read as UTF-8 where they are valid UTF-8,
    // else one character per byte.
    QString WifiName;
    // The name as the controller sent it: what 0x48 writes back for it.
    QByteArray nameBytes;
    int WifiType = 0;
    int WifiSign = 0;
};
std::optional<WifiNetwork> read47CommandFrame(QByteArrayView frame);

} // namespace SetupFrames
