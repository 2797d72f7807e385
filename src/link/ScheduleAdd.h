#pragma once

#include "model/KivoWiFiHost.h"
#include "model/ScheduleMold.h"
#include "platform/TimerService.h"

#include <QByteArray>
#include <QObject>

#include <functional>

// Adding a schedule to the controllers, paced: one operation every 2.0 s
// (LinkEngine::kScheduleOperationIntervalMs), the first at once. Each
// operation becomes one add record per controller that holds some of its
// target rooms, carrying just those rooms. The add works from a copy of the
// schedule taken when it starts, so an editor that goes on changing its
// schedule cannot disturb it; operations without a command or without target
// rooms are skipped. Nothing cancels an add; it calls done and deletes itself
// after its last operation (or calls done when it is deleted before, with its
// owner).
class ScheduleAdd : public QObject
{
public:
    using Write = std::function<void(const KivoWiFiHostPtr &controller, const QByteArray &frame)>;

    // Starts an add; false (and done is never called) when the schedule has
    // no operation to send.
    static bool start(QObject *parent, const ScheduleMold &schedule, Write write, std::function<void()> done = {});

    ~ScheduleAdd() override;

private:
    ScheduleAdd(QObject *parent, const ScheduleMold &schedule, QList<Operation> operations, Write write,
                std::function<void()> done);
    void sendNext();

    const ScheduleMold m_schedule;
    const QList<Operation> m_operations;
    const Write m_write;
    std::function<void()> m_done;
    qsizetype m_next = 0;
    Timer m_timer;
};
