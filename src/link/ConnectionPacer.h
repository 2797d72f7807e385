#pragma once

#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <map>
#include <utility>

// The reconnect rate limit: a destination (host and port) is tried at most
// once every 3.0 s, whichever socket or list entry leads there and however
// its previous attempt ended (refused, timed out, or accepted and closed at
// once), so that no peer can draw the link into a tight loop of attempts.
// Pure bookkeeping over times in milliseconds; the engine does the waiting.
class ConnectionPacer
{
public:
    static constexpr qint64 kMinimumInterval = 3000;

    // Milliseconds to wait before the destination may be tried (0: at once).
    qint64 delayBeforeAttempt(const QString &host, quint16 port, qint64 now) const;
    void attemptMade(const QString &host, quint16 port, qint64 now);

private:
    // The latest attempt per destination, for the destinations tried within
    // the interval only.
    std::map<std::pair<QString, quint16>, qint64> m_lastAttempt;
};
