#pragma once

#include <QString>
#include <QtGlobal>

#include <map>
#include <utility>

// The reconnect rate limit, per destination (host and port): a destination is
// tried at most once every 3.0 s, so a refused connection that is reported
// back at once cannot be retried in a tight loop. The loss of a connection
// that had opened is still retried at once, unless the attempt that opened it
// was itself such an immediate retry: a peer that accepts and drops every
// connection at once is retried only every 3.0 s as well.
// Pure bookkeeping over times in milliseconds; the engine does the waiting.
class ConnectionPacer
{
public:
    static constexpr qint64 kMinimumInterval = 3000;

    // Milliseconds to wait before the destination may be tried (0: at once).
    qint64 delayBeforeAttempt(const QString &host, quint16 port, qint64 now) const;
    void attemptMade(const QString &host, quint16 port, qint64 now);
    void connectionOpened(const QString &host, quint16 port);

private:
    struct History
    {
        qint64 lastAttempt = 0;
        bool openedSinceAttempt = false;
        bool lastWasImmediateRetry = false;
    };
    std::map<std::pair<QString, quint16>, History> m_history;
};
