#pragma once

#include <QString>

// Addresses and built-in values the application uses, all settings under the
// [Config] group of the settings file. An empty address means "not configured":
// nothing connects there.
namespace Config {

QString relayServer();          // Config/RelayServer; the relay listens on relayPort()
int relayPort();                // Config/RelayPort, 7015
QString webServer();            // Config/WebServer; the web service listens on webPort()
int webPort();                  // Config/WebPort, 8010
QString probeHost();            // Config/ProbeHost: the host the network watch probes
QString storeLookupServer();    // Config/StoreLookup: base URL of the store look-up service
QString storeId();              // Config/StoreId
QString storePageServer();      // Config/StorePage: base URL of the store's application pages
QString discoveryAddress();     // Config/DiscoveryAddress, "255.255.255.255"
int discoveryPort();            // Config/DiscoveryPort, 988
QString demoCredential();       // Config/DemoCredential: the demo account's user name and password
QString demoSessionId();        // Config/DemoSessionID
QString forcedNetworkState();   // Config/NetworkState: "reachable", "unreachable" or empty
QString wifiInterface();        // Config/WifiInterface: the network interface whose MAC is the phone's, "en0"

QString value(const QString &name, const QString &fallback = {});
void setValue(const QString &name, const QString &value);

} // namespace Config
