/*
 * Keeps observers in one channel per name and runs their handlers inside the post itself. A post
 * finds its channel, first in a small table keyed by the address of a literal name, then in the
 * map, and passes one Delivery to each live observation in turn. Removal only marks an
 * observation; erasing waits until no post is running. Nothing here takes a lock, so all calls
 * must come from one thread.
 */
#include "platform/NotificationCenter.h"

#include <algorithm>

namespace {

// Whether the name's text is a literal: it lives as long as the program, so
// that its address names it.
bool isLiteral(const QString &name)
{
    // Literal text has no allocated header, but neither has a null string, so that is ruled out
    // first.
    return !name.isNull() && !name.data_ptr().isMutable();
}

std::size_t recentSlot(const QChar *text, std::size_t size)
{
    // Dropping the low four bits spreads neighbouring texts: with 64 slots, 0x1000 gives slot 0
    // and 0x1010 slot 1, while 0x1400 shares slot 0 and replaces its entry.
    return (reinterpret_cast<std::uintptr_t>(text) >> 4) % size;
}

} // namespace

NotificationCenter::NotificationCenter() = default;
NotificationCenter::~NotificationCenter() = default;

NotificationCenter &NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

const QVariantMap &NotificationCenter::Delivery::userInfo()
{
    if (given)
        return *given;
    if (!isBuilt) {
        isBuilt = true;
        if (payload && toUserInfo)
            built = toUserInfo(mapMaker, payload);
    }
    return built;
}

void NotificationCenter::observe(QObject *owner, const QString &name, Handler handler)
{
    // Asking for the map only here keeps a post with typed observers alone from building one.
    add(owner, name, [handler = std::move(handler)](Delivery &delivery) { handler(delivery.userInfo()); });
}

void NotificationCenter::add(QObject *owner, const QString &name, Deliver deliver)
{
    Q_ASSERT(owner);
    auto observation = std::make_shared<Observation>();
    observation->owner = owner;
    observation->deliver = std::move(deliver);
    m_channels[name].push_back(std::move(observation));
    prune();
}

void NotificationCenter::removeObserver(QObject *owner)
{
    for (auto &[name, channel] : m_channels)
        for (auto &o : channel)
            o->removed = o->removed || o->owner == owner;
    m_needsPrune = true;
    prune();
}

void NotificationCenter::removeObserver(QObject *owner, const QString &name)
{
    Channel *channel = find(name);
    if (!channel)
        return;
    for (auto &o : *channel)
        o->removed = o->removed || o->owner == owner;
    m_needsPrune = true;
    prune();
}

void NotificationCenter::post(const QString &name, const QVariantMap &userInfo)
{
    Channel *channel = find(name);
    if (!channel || channel->empty())
        return;
    Delivery delivery;
    delivery.given = &userInfo;
    deliver(*channel, delivery);
}

NotificationCenter::Channel *NotificationCenter::find(const QString &name)
{
    const bool literal = isLiteral(name);
    Recent *recent = literal ? &m_recent[recentSlot(name.constData(), m_recent.size())] : nullptr;
    if (recent && recent->text == name.constData() && recent->size == name.size())
        return recent->channel;
    const auto it = m_channels.find(name);
    // A miss is not remembered, or an observer added later under this name would stay unseen.
    if (it == m_channels.end())
        return nullptr;
    // The pointer stays valid because an unordered_map does not move its elements when it
    // rehashes.
    if (recent)
        *recent = {name.constData(), name.size(), &it->second};
    return &it->second;
}

void NotificationCenter::deliver(Channel &channel, Delivery &delivery)
{
    // The list may grow while handlers run (it is read by index, up to its
    // length when the post began); nothing leaves it until the post ends.
    ++m_posting;
    const std::size_t count = channel.size();
    for (std::size_t i = 0; i < count; ++i) {
        // Refers to the observation, not the vector's slot: a handler that adds an observer may
        // reallocate the vector.
        Observation &o = *channel[i];
        if (o.isLive())
            o.deliver(delivery);
        else
            m_needsPrune = true;
    }
    // After a nested post the count is still above zero, so only the outermost one erases.
    --m_posting;
    prune();
}

int NotificationCenter::observerCount(const QString &name) const
{
    const auto it = m_channels.find(name);
    if (it == m_channels.end())
        return 0;
    return int(std::count_if(it->second.begin(), it->second.end(), [](const auto &o) { return o->isLive(); }));
}

void NotificationCenter::prune()
{
    if (m_posting > 0 || !m_needsPrune)
        return;
    m_needsPrune = false;
    // Emptied channels stay in the map, since m_recent may point to them.
    for (auto &[name, channel] : m_channels)
        std::erase_if(channel, [](const std::shared_ptr<Observation> &o) { return !o->isLive(); });
}
