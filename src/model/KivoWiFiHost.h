#pragma once

#include <QString>

#include <memory>

class LinkSocket;

// One central controller: found on the local network (its own connection) or
// reached through the relay server (a relay proxy: relay address, port "7015",
// the relay connection as its socket, isBinding set).
struct KivoWiFiHost
{
    QString IP;
    QString MAC;
    QString port;
    std::shared_ptr<LinkSocket> socket; // never archived
    bool response = false;
    bool isBinding = false;
};

using KivoWiFiHostPtr = std::shared_ptr<KivoWiFiHost>;
