/*
 * Keeps observations in registration order and calls those that match a posted name. Removal only
 * marks an entry; prune() erases marked and ownerless entries once no delivery is running.
 * Snapshots share the entries with the list, so a mark set by one handler is seen by the
 * deliveries still to come.
 */
#include "platform/NotificationCenter.h"

#include <algorithm>

NotificationCenter &NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

// Duplicates are not filtered: registering the same owner and name twice gives two calls for each
// post.
void NotificationCenter::observe(QObject *owner, const QString &name, Handler handler)
{
    Q_ASSERT(owner);
    auto observation = std::make_shared<Observation>();
    observation->owner = owner;
    observation->name = name;
    observation->handler = std::move(handler);
    m_observations.push_back(observation);
    prune();
}

void NotificationCenter::removeObserver(QObject *owner)
{
    for (auto &o : m_observations)
        if (o->owner == owner)
            o->removed = true;
    prune();
}

void NotificationCenter::removeObserver(QObject *owner, const QString &name)
{
    for (auto &o : m_observations)
        if (o->owner == owner && o->name == name)
            o->removed = true;
    prune();
}

void NotificationCenter::post(const QString &name, const QVariantMap &userInfo)
{
    deliver(observersOf(name), userInfo);
}

NotificationCenter::Snapshot NotificationCenter::observersOf(const QString &name) const
{
    Snapshot snapshot;
    for (const auto &o : m_observations)
        if (o->name == name && !o->removed)
            snapshot.push_back(o);
    return snapshot;
}

void NotificationCenter::deliver(const Snapshot &observers, const QVariantMap &userInfo)
{
    // A counter and not a flag, because a handler may post in turn: the nested delivery goes from
    // 1 to 2 and back, and entries are erased only when the outermost one reaches 0.
    ++m_posting;
    for (const auto &o : observers) {
        if (o->removed || o->owner.isNull())
            continue;
        o->handler(userInfo);
    }
    --m_posting;
    prune();
}

int NotificationCenter::observerCount(const QString &name) const
{
    return int(std::count_if(m_observations.begin(), m_observations.end(), [&](const auto &o) {
        // Ended observations can still be in the list until prune() runs, so they are left out
        // here.
        return o->name == name && !o->removed && !o->owner.isNull();
    }));
}

void NotificationCenter::prune()
{
    if (m_posting > 0)
        return;
    std::erase_if(m_observations, [](const auto &o) { return o->removed || o->owner.isNull(); });
}
