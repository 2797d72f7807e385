#include "platform/NotificationCenter.h"

#include <algorithm>

namespace {

// Whether the name's text is a literal: it lives as long as the program, so
// that its address names it.
bool isLiteral(const QString &name)
{
    return !name.isNull() && !name.data_ptr().isMutable();
}

std::size_t recentSlot(const QChar *text, std::size_t size)
{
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
    add(owner, name, nullptr, [handler = std::move(handler)](Delivery &delivery) { handler(delivery.userInfo()); });
}

void NotificationCenter::add(QObject *owner, const QString &name, const void *subject, Deliver deliver)
{
    Q_ASSERT(owner);
    auto observation = std::make_shared<Observation>();
    observation->owner = owner;
    observation->subject = subject;
    observation->order = m_nextOrder++;
    observation->deliver = std::move(deliver);
    Channel &channel = m_channels[name];
    (subject ? channel.bySubject[subject] : channel.everySubject).push_back(std::move(observation));
    prune();
}

void NotificationCenter::removeObserver(QObject *owner)
{
    for (auto &[name, channel] : m_channels) {
        for (auto &o : channel.everySubject)
            o->removed = o->removed || o->owner == owner;
        for (auto &[subject, observations] : channel.bySubject)
            for (auto &o : observations)
                o->removed = o->removed || o->owner == owner;
    }
    m_needsPrune = true;
    prune();
}

void NotificationCenter::removeObserver(QObject *owner, const QString &name)
{
    Channel *channel = find(name);
    if (!channel)
        return;
    for (auto &o : channel->everySubject)
        o->removed = o->removed || o->owner == owner;
    for (auto &[subject, observations] : channel->bySubject)
        for (auto &o : observations)
            o->removed = o->removed || o->owner == owner;
    m_needsPrune = true;
    prune();
}

void NotificationCenter::post(const QString &name, const QVariantMap &userInfo)
{
    Channel *channel = find(name);
    if (!channel || !channel->observes(nullptr))
        return;
    Delivery delivery;
    delivery.given = &userInfo;
    deliver(*channel, nullptr, delivery);
}

NotificationCenter::Channel *NotificationCenter::find(const QString &name)
{
    const bool literal = isLiteral(name);
    Recent *recent = literal ? &m_recent[recentSlot(name.constData(), m_recent.size())] : nullptr;
    if (recent && recent->text == name.constData() && recent->size == name.size())
        return recent->channel;
    const auto it = m_channels.find(name);
    if (it == m_channels.end())
        return nullptr;
    if (recent)
        *recent = {name.constData(), name.size(), &it->second};
    return &it->second;
}

void NotificationCenter::deliver(Channel &channel, const void *subject, Delivery &delivery)
{
    // The lists may grow while handlers run (they are read by index, up to
    // their length when the post began); nothing leaves them until the post ends.
    ++m_posting;
    const auto bySubject =
        subject && !channel.bySubject.empty() ? channel.bySubject.find(subject) : channel.bySubject.end();
    const Observations *ofSubject = bySubject != channel.bySubject.end() ? &bySubject->second : nullptr;
    const std::size_t every = channel.everySubject.size();
    const std::size_t about = ofSubject ? ofSubject->size() : 0;
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < every || j < about) {
        // Registration order across both lists.
        const bool takeEvery =
            j == about || (i < every && channel.everySubject[i]->order < (*ofSubject)[j]->order);
        Observation &o = takeEvery ? *channel.everySubject[i++] : *(*ofSubject)[j++];
        if (o.isLive())
            o.deliver(delivery);
        else
            m_needsPrune = true;
    }
    --m_posting;
    prune();
}

int NotificationCenter::observerCount(const QString &name) const
{
    const auto it = m_channels.find(name);
    if (it == m_channels.end())
        return 0;
    const auto live = [](const Observations &observations) {
        return int(std::count_if(observations.begin(), observations.end(), [](const auto &o) { return o->isLive(); }));
    };
    int count = live(it->second.everySubject);
    for (const auto &[subject, observations] : it->second.bySubject)
        count += live(observations);
    return count;
}

void NotificationCenter::prune()
{
    if (m_posting > 0 || !m_needsPrune)
        return;
    m_needsPrune = false;
    const auto gone = [](const std::shared_ptr<Observation> &o) { return !o->isLive(); };
    for (auto &[name, channel] : m_channels) {
        std::erase_if(channel.everySubject, gone);
        for (auto it = channel.bySubject.begin(); it != channel.bySubject.end();) {
            std::erase_if(it->second, gone);
            it = it->second.empty() ? channel.bySubject.erase(it) : std::next(it);
        }
    }
}
