#pragma once

#include <QByteArray>
#include <QString>

// A controller's Wi-Fi set-up: the networks it reports seeing (0x47) and the
// network settings written to it (0x48). The set-up screen, the engine and
// the frame code share these records.

// One network the controller sees. WifiType: 1 open, 2 WEP, 3 WPA.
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
