#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

// Named notifications on the main thread. An observation lives as long as its
// owner: when the owner is destroyed the observation ends by itself.
// post() delivers synchronously, in registration order, from a snapshot taken
// when the post begins; observers removed meanwhile are skipped.
class NotificationCenter
{
public:
    using Handler = std::function<void(const QVariantMap &userInfo)>;

    static NotificationCenter &defaultCenter();

    void observe(QObject *owner, const QString &name, Handler handler);
    void removeObserver(QObject *owner);
    void removeObserver(QObject *owner, const QString &name);
    void post(const QString &name, const QVariantMap &userInfo = {});
    // The same with a userInfo that makeUserInfo() builds only when the name
    // has an observer, for posts on a path as hot as the link's receive path.
    template <typename MakeUserInfo>
        requires std::is_invocable_r_v<QVariantMap, MakeUserInfo>
    void post(const QString &name, MakeUserInfo &&makeUserInfo)
    {
        const auto observers = observersOf(name);
        if (!observers.empty())
            deliver(observers, makeUserInfo());
    }

    int observerCount(const QString &name) const;

private:
    struct Observation
    {
        QPointer<QObject> owner;
        QString name;
        Handler handler;
        bool removed = false;
    };

    using Snapshot = std::vector<std::shared_ptr<Observation>>;
    Snapshot observersOf(const QString &name) const;
    void deliver(const Snapshot &observers, const QVariantMap &userInfo);
    void prune();

    std::vector<std::shared_ptr<Observation>> m_observations;
    int m_posting = 0;
};
