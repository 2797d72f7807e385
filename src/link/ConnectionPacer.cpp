/*
 * Works out how long a destination must still wait: the caller asks for the delay, waits, then
 * reports the attempt, which restarts the interval.
 */
#include "link/ConnectionPacer.h"

qint64 ConnectionPacer::delayBeforeAttempt(const QString &host, quint16 port, qint64 now) const
{
    const auto it = m_lastAttempt.find({host, port});
    if (it == m_lastAttempt.end())
        return 0;
    return std::max<qint64>(0, kMinimumInterval - (now - it->second));
}

void ConnectionPacer::attemptMade(const QString &host, quint16 port, qint64 now)
{
    // An entry this old would give a delay of 0 anyway, so dropping it changes no answer.
    std::erase_if(m_lastAttempt, [now](const auto &entry) { return now - entry.second >= kMinimumInterval; });
    m_lastAttempt[{host, port}] = now;
}
