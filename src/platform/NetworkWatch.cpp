/*
 * Works out reachability from the system backend and an optional host look-up, and signals only
 * when the answer changes. start() either queues a forced state or ties backend changes to
 * evaluate() and queues a first evaluation. evaluate() reaches report() directly or through the
 * look-up's callback, and report() keeps the last state. Without an event loop nothing is
 * reported.
 */
#include "platform/NetworkWatch.h"

#include "platform/Config.h"
#include "platform/LogCategories.h"

#include <QHostInfo>
#include <QMetaObject>
#include <QNetworkInformation>

namespace {

// Unknown counts as reachable: a machine whose backend cannot tell must not
// lose its relay connection for it.
bool backendReachable()
{
    const QNetworkInformation *info = QNetworkInformation::instance();
    if (!info)
        return true;
    switch (info->reachability()) {
    case QNetworkInformation::Reachability::Disconnected:
    case QNetworkInformation::Reachability::Local:
        return false;
    // Site and Online end up here together with Unknown.
    default:
        return true;
    }
}

} // namespace

NetworkWatch::NetworkWatch(QObject *parent) : QObject(parent) {}

void NetworkWatch::start()
{
    const QString forced = Config::forcedNetworkState();
    if (forced == QLatin1String("reachable") || forced == QLatin1String("unreachable")) {
        // Queued, like the backend's first report, so that start() never calls back into its caller.
        QMetaObject::invokeMethod(this, [this, forced] { report(forced == QLatin1String("reachable")); },
                                  Qt::QueuedConnection);
        return;
    }
    if (QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability)) {
        connect(QNetworkInformation::instance(), &QNetworkInformation::reachabilityChanged, this,
                &NetworkWatch::evaluate);
    } else {
        qCDebug(lcNetwork) << "network watch: no reachability backend, taking the network as reachable";
    }
    QMetaObject::invokeMethod(this, &NetworkWatch::evaluate, Qt::QueuedConnection);
}

void NetworkWatch::evaluate()
{
    // Drops a look-up still under way, so that its older answer cannot override the one worked out
    // now.
    if (m_lookupId >= 0) {
        QHostInfo::abortHostLookup(m_lookupId);
        m_lookupId = -1;
    }
    const QString probe = Config::probeHost();
    if (!backendReachable() || probe.isEmpty()) {
        report(backendReachable());
        return;
    }
    m_lookupId = QHostInfo::lookupHost(probe, this, [this](const QHostInfo &result) {
        m_lookupId = -1;
        // This shows only that the name resolves; no connection to the host is made.
        report(result.error() == QHostInfo::NoError && !result.addresses().isEmpty());
    });
}

void NetworkWatch::report(bool reachable)
{
    // An empty optional equals neither true nor false, so the first report gets through whichever
    // state it brings.
    if (m_reachable == reachable)
        return;
    // Taken before the assignment below. It is false while no state is known, so a first report of
    // true is logged as a trace and not as "reachable again".
    const bool wasUnreachable = m_reachable == false;
    m_reachable = reachable;
    if (!reachable)
        qCWarning(lcNetwork) << "network watch: unreachable";
    else if (wasUnreachable)
        qCInfo(lcNetwork) << "network watch: reachable again";
    else
        qCDebug(lcNetwork) << "network watch: reachable";
    emit reachabilityChanged(reachable);
}
