#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <unordered_map>
#include <vector>

// Named notifications on the main thread. An observation lives as long as its
// owner: when the owner is destroyed the observation ends by itself.
// post() delivers synchronously, in registration order, to the observers
// there were when the post began; observers removed meanwhile are skipped.
//
// A post costs what its observers cost: observers are kept by name, and a
// name without an observer is found in a few instructions (the system's
// names are literals, recognised by their text's address). Answers of the
// link carry a typed payload (postPayload): it is made once per post and
// only when someone observes it, and handed by reference to typed observers;
// observers of the map form get it as a QVariantMap, built once per post and
// only when one of them is there.
//
//     center.observe<RoomStatusView>(this, name, [this](const RoomStatusView *status) { ... });  // null: none
//     center.postPayload(name, [&] { return RoomStatusView{...}; },
//                        [&](const RoomStatusView &status) { return LinkAnswers::with(status.toStatus()); });
class NotificationCenter
{
public:
    using Handler = std::function<void(const QVariantMap &userInfo)>;

    NotificationCenter();
    ~NotificationCenter();
    NotificationCenter(const NotificationCenter &) = delete;
    NotificationCenter &operator=(const NotificationCenter &) = delete;

    static NotificationCenter &defaultCenter();

    void observe(QObject *owner, const QString &name, Handler handler);
    // handler: callable with a const Payload * (null when the post carries another payload or none).
    template <class Payload, class F>
        requires std::is_invocable_v<F &, const Payload *>
    void observe(QObject *owner, const QString &name, F handler)
    {
        add(owner, name, typed<Payload>(std::move(handler)));
    }
    void removeObserver(QObject *owner);
    void removeObserver(QObject *owner, const QString &name);

    void post(const QString &name, const QVariantMap &userInfo = {});
    // The same with a userInfo that makeUserInfo() builds only when the name
    // has an observer.
    template <typename MakeUserInfo>
        requires std::is_invocable_r_v<QVariantMap, MakeUserInfo>
    void post(const QString &name, MakeUserInfo &&makeUserInfo)
    {
        Channel *channel = find(name);
        if (!channel || channel->empty())
            return;
        const QVariantMap userInfo = makeUserInfo();
        Delivery delivery;
        delivery.given = &userInfo;
        deliver(*channel, delivery);
    }
    // A typed payload, made by makePayload() only when the name has an
    // observer; observers of the map form get userInfoOf(payload).
    template <typename MakePayload, typename UserInfoOf>
    void postPayload(const QString &name, MakePayload &&makePayload, UserInfoOf &&userInfoOf)
    {
        using Payload = std::decay_t<std::invoke_result_t<MakePayload>>;
        static_assert(std::is_invocable_r_v<QVariantMap, UserInfoOf, const Payload &>);
        Channel *channel = find(name);
        if (!channel || channel->empty())
            return;
        const Payload payload = makePayload();
        Delivery delivery;
        delivery.payload = &payload;
        delivery.type = typeTag<Payload>();
        delivery.mapMaker = &userInfoOf;
        delivery.toUserInfo = [](const void *maker, const void *p) {
            return (*static_cast<std::remove_reference_t<UserInfoOf> *>(const_cast<void *>(maker)))(
                *static_cast<const Payload *>(p));
        };
        deliver(*channel, delivery);
    }

    int observerCount(const QString &name) const;

private:
    // One post on its way: the payload, and the map form once someone asked for it.
    struct Delivery
    {
        const void *payload = nullptr;
        const void *type = nullptr;
        const void *mapMaker = nullptr;
        QVariantMap (*toUserInfo)(const void *mapMaker, const void *payload) = nullptr;
        const QVariantMap *given = nullptr;
        QVariantMap built;
        bool isBuilt = false;
        const QVariantMap &userInfo();
    };
    using Deliver = std::function<void(Delivery &delivery)>;

    struct Observation
    {
        QPointer<QObject> owner;
        Deliver deliver;
        bool removed = false;
        bool isLive() const { return !removed && !owner.isNull(); }
    };
    // The observations of one name, in registration order.
    using Channel = std::vector<std::shared_ptr<Observation>>;

    struct NameHash
    {
        std::size_t operator()(const QString &name) const { return qHash(name); }
    };

    // One address per payload type.
    template <class Payload>
    static const void *typeTag()
    {
        static const char tag = 0;
        return &tag;
    }
    // The handler itself in the delivery, not wrapped in a function of its own.
    template <class Payload, class F>
    static Deliver typed(F handler)
    {
        return [handler = std::move(handler)](Delivery &delivery) mutable {
            handler(delivery.type == typeTag<Payload>() ? static_cast<const Payload *>(delivery.payload) : nullptr);
        };
    }

    void add(QObject *owner, const QString &name, Deliver deliver);
    Channel *find(const QString &name);
    void deliver(Channel &channel, Delivery &delivery);
    void prune();

    std::unordered_map<QString, Channel, NameHash> m_channels; // never erased: the names are few
    // Channels of names whose text is a literal, by the text's address.
    struct Recent
    {
        const QChar *text = nullptr;
        qsizetype size = 0; // a text over raw data may start where a longer one does
        Channel *channel = nullptr;
    };
    std::array<Recent, 64> m_recent{};
    int m_posting = 0;
    bool m_needsPrune = false;
};
