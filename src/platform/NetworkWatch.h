#pragma once

#include <QObject>
#include <QString>

#include <optional>

// Whether the network is reachable: the system's reachability backend
// (QNetworkInformation), confirmed by a name look-up of the probe host when
// one is configured. The setting Config/NetworkState forces a state (tests,
// sandboxes with loopback only). All signals arrive on the thread that owns
// the watch.
class NetworkWatch : public QObject
{
    Q_OBJECT

public:
    explicit NetworkWatch(QObject *parent = nullptr);

    // Begins watching and reports the current state once, as soon as known.
    void start();
    std::optional<bool> isReachable() const { return m_reachable; }

signals:
    void reachabilityChanged(bool reachable);

private:
    void evaluate();
    void report(bool reachable);

    std::optional<bool> m_reachable;
    int m_lookupId = -1;
};
