#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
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

    int observerCount(const QString &name) const;

private:
    struct Observation
    {
        QPointer<QObject> owner;
        QString name;
        Handler handler;
        bool removed = false;
    };

    void prune();

    std::vector<std::shared_ptr<Observation>> m_observations;
    int m_posting = 0;
};
