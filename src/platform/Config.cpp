/*
 * Looks settings up in the Config group on every call and keeps no copy here, so a value stored
 * with setValue() is seen by the next read. Texts are returned as stored, while ports pass a range
 * check in number().
 */
#include "platform/Config.h"

#include "platform/SettingsStore.h"

namespace Config {

QString value(const QString &name, const QString &fallback)
{
    // The fallback stands in for a missing key only; a key stored with an empty text gives the
    // empty text.
    return SettingsStore::settings().value("Config/" + name, fallback).toString();
}

void setValue(const QString &name, const QString &v)
{
    auto &s = SettingsStore::settings();
    s.setValue("Config/" + name, v);
    s.sync();
}

static int number(const QString &name, int fallback)
{
    bool ok = false;
    const int n = value(name).toInt(&ok);
    // A missing, non-numeric or out-of-range entry gives the fallback: for RelayPort "0" and
    // "70000" both yield 7015, while "8080" yields 8080.
    return ok && n > 0 && n < 65536 ? n : fallback;
}

QString relayServer() { return value("RelayServer"); }
int relayPort() { return number("RelayPort", 7015); }
QString webServer() { return value("WebServer"); }
int webPort() { return number("WebPort", 8010); }
QString probeHost() { return value("ProbeHost"); }
QString storeLookupServer() { return value("StoreLookup"); }
QString storeId() { return value("StoreId"); }
QString storePageServer() { return value("StorePage"); }
QString discoveryAddress() { return value("DiscoveryAddress", "255.255.255.255"); }
int discoveryPort() { return number("DiscoveryPort", 988); }
QString demoCredential() { return value("DemoCredential", "888888"); }
QString demoSessionId() { return value("DemoSessionID", "demo"); }
QString forcedNetworkState() { return value("NetworkState"); }
QString wifiInterface() { return value("WifiInterface", "en0"); }

} // namespace Config
