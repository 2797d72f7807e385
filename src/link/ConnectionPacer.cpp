#include "link/ConnectionPacer.h"

qint64 ConnectionPacer::delayBeforeAttempt(const QString &host, quint16 port, qint64 now) const
{
    const auto it = m_history.find({host, port});
    if (it == m_history.end())
        return 0;
    const History &h = it->second;
    const qint64 elapsed = now - h.lastAttempt;
    if (elapsed >= kMinimumInterval || (h.openedSinceAttempt && !h.lastWasImmediateRetry))
        return 0;
    return kMinimumInterval - elapsed;
}

void ConnectionPacer::attemptMade(const QString &host, quint16 port, qint64 now)
{
    auto [it, fresh] = m_history.try_emplace({host, port});
    History &h = it->second;
    h.lastWasImmediateRetry = !fresh && now - h.lastAttempt < kMinimumInterval;
    h.lastAttempt = now;
    h.openedSinceAttempt = false;
}

void ConnectionPacer::connectionOpened(const QString &host, quint16 port)
{
    const auto it = m_history.find({host, port});
    if (it != m_history.end())
        it->second.openedSinceAttempt = true;
}
