/*
 * Hands timer requests to the installed service and implements both services, one on QTimer and
 * one on a clock moved by hand. A Timer handle looks the service up at each start and keeps a weak
 * reference to it with the returned id, so it stops on the service that started it even after
 * setInstance() has changed the current one. Ids count up from 1, which leaves 0 to mean that a
 * handle holds no timer.
 */
#include "platform/TimerService.h"
#include <algorithm>

#include <QElapsedTimer>
#include <QTimer>

namespace {
TimerService *g_installed = nullptr;
}

TimerService &TimerService::instance()
{
    static QtTimerService real;
    return g_installed ? *g_installed : real;
}

qint64 TimerService::now() const
{
    // The clock starts with the first call, so values count from there and not from the start of
    // the program.
    static const QElapsedTimer started = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return started.elapsed();
}

void TimerService::setInstance(TimerService *service)
{
    g_installed = service;
}

Timer::~Timer()
{
    stop();
}

void Timer::start(QObject *owner, int intervalMs, bool repeats, TimerService::Callback callback)
{
    // The running timer must be stopped while m_service and m_id still name it; the lines below
    // overwrite both.
    stop();
    TimerService &service = TimerService::instance();
    m_service = service.m_self;
    m_id = service.start(owner, intervalMs, repeats, std::move(callback));
}

void Timer::stop()
{
    if (const auto service = m_service.lock(); service && m_id)
        service->stop(m_id);
    m_service.reset();
    m_id = 0;
}

bool Timer::isActive() const
{
    const auto service = m_service.lock();
    return service && m_id && service->isActive(m_id);
}

TimerService::Id QtTimerService::start(QObject *owner, int intervalMs, bool repeats, Callback callback)
{
    const Id id = m_next++;
    // The owner is the parent: destroying it deletes the QTimer, and the QPointer in m_timers
    // turns null.
    auto *timer = new QTimer(owner);
    // Qt's default coarse timers fire up to 5 % early or late: an 8 s guard
    // would still be up at 8.4 s. Every delay here fires when it is asked to.
    timer->setTimerType(Qt::PreciseTimer);
    timer->setInterval(intervalMs);
    timer->setSingleShot(!repeats);
    QObject::connect(timer, &QTimer::timeout, timer, [this, id, timer, repeats, callback = std::move(callback)] {
        // A single shot leaves the map before its callback runs, so isActive() is already false
        // inside it and the callback can start the same handle again. The deletion is deferred
        // because the timer is still emitting.
        if (!repeats) {
            m_timers.erase(id);
            timer->deleteLater();
        }
        callback();
    });
    m_timers[id] = timer;
    timer->start();
    return id;
}

void QtTimerService::stop(Id id)
{
    auto it = m_timers.find(id);
    if (it == m_timers.end())
        return;
    if (auto *timer = static_cast<QTimer *>(it->second.data())) {
        timer->stop();
        timer->deleteLater();
    }
    m_timers.erase(it);
}

bool QtTimerService::isActive(Id id) const
{
    auto it = m_timers.find(id);
    return it != m_timers.end() && !it->second.isNull();
}

TimerService::Id ManualClock::start(QObject *owner, int intervalMs, bool repeats, Callback callback)
{
    const Id id = m_next++;
    m_entries[id] = Entry{owner, m_now + intervalMs, intervalMs, repeats, std::move(callback)};
    return id;
}

void ManualClock::stop(Id id)
{
    m_entries.erase(id);
}

bool ManualClock::isActive(Id id) const
{
    auto it = m_entries.find(id);
    return it != m_entries.end() && !it->second.owner.isNull();
}

int ManualClock::activeCount() const
{
    int n = 0;
    for (const auto &[id, e] : m_entries)
        n += e.owner.isNull() ? 0 : 1;
    return n;
}

void ManualClock::advance(qint64 ms)
{
    const qint64 end = m_now + ms;
    for (;;) {
        auto next = m_entries.end();
        for (auto it = m_entries.begin(); it != m_entries.end();) {
            if (it->second.owner.isNull()) {
                it = m_entries.erase(it);
                continue;
            }
            // The strict comparison lets the lower id fire first when two timers are due at the
            // same time.
            if (it->second.due <= end && (next == m_entries.end() || it->second.due < next->second.due))
                next = it;
            ++it;
        }
        if (next == m_entries.end())
            break;
        m_now = next->second.due;
        // A copy, since the callback may stop or replace its own timer and so erase the entry.
        Callback callback = next->second.callback;
        // A timer of 100 ms started at 0 fires at 100 and 200 in advance(250) and is next due at
        // 300. The step of at least 1 ms keeps an interval of 0 from looping forever.
        if (next->second.repeats)
            next->second.due += std::max(1, next->second.interval);
        else
            m_entries.erase(next);
        callback();
    }
    m_now = end;
}
