#pragma once

#include <QObject>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

// Every timer of the system goes through a TimerService. Production runs on
// QTimer; tests install a ManualClock and call advance() so that no test
// waits for a timer of the system.
class TimerService
{
public:
    using Callback = std::function<void()>;
    using Id = std::uint64_t;

    TimerService() = default;
    TimerService(const TimerService &) = delete;
    TimerService &operator=(const TimerService &) = delete;
    virtual ~TimerService() = default;

    // Starts a timer; the callback is dropped when the owner is destroyed.
    virtual Id start(QObject *owner, int intervalMs, bool repeats, Callback callback) = 0;
    virtual void stop(Id id) = 0;
    virtual bool isActive(Id id) const = 0;
    // Monotonic time in milliseconds (for rate limits); only differences matter.
    virtual qint64 now() const;

    static TimerService &instance();
    // Installs the service every later Timer uses (tests); nullptr restores the real one.
    static void setInstance(TimerService *service);

private:
    friend class Timer;
    // Handles reach their service through this: a service that is destroyed
    // (a test's clock) leaves its handles stopped, never pointing at freed memory.
    const std::shared_ptr<TimerService> m_self{this, [](TimerService *) {}};
};

// A timer handle owned by the code that uses it: starting it again replaces
// the running one, and it stops when the handle is destroyed.
class Timer
{
public:
    Timer() = default;
    ~Timer();
    Timer(const Timer &) = delete;
    Timer &operator=(const Timer &) = delete;

    void start(QObject *owner, int intervalMs, bool repeats, TimerService::Callback callback);
    void singleShot(QObject *owner, int intervalMs, TimerService::Callback callback)
    {
        start(owner, intervalMs, false, std::move(callback));
    }
    void stop();
    bool isActive() const;

private:
    std::weak_ptr<TimerService> m_service;
    TimerService::Id m_id = 0;
};

class QtTimerService : public TimerService
{
public:
    Id start(QObject *owner, int intervalMs, bool repeats, Callback callback) override;
    void stop(Id id) override;
    bool isActive(Id id) const override;

private:
    std::map<Id, QPointer<QObject>> m_timers;
    Id m_next = 1;
};

// Test clock: time moves only through advance(); due timers fire in order of
// their due time, and timers started by a callback fire within the same advance
// when they fall due before its end.
class ManualClock : public TimerService
{
public:
    Id start(QObject *owner, int intervalMs, bool repeats, Callback callback) override;
    void stop(Id id) override;
    bool isActive(Id id) const override;

    void advance(qint64 ms);
    qint64 now() const override { return m_now; }
    int activeCount() const;
    // Timers started so far: a test can wait until some code has (re)armed one.
    Id startedCount() const { return m_next - 1; }

private:
    struct Entry
    {
        QPointer<QObject> owner;
        qint64 due = 0;
        int interval = 0;
        bool repeats = false;
        Callback callback;
    };
    std::map<Id, Entry> m_entries;
    Id m_next = 1;
    qint64 m_now = 0;
};
