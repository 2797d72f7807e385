#pragma once

#include "model/KivoWiFiHost.h"
#include "model/ScheduleMold.h"
#include "platform/TimerService.h"

#include <QByteArray>
#include <QObject>

#include <functional>

// Adding a schedule to the controllers, paced: one operation every 2.0 s, the
// first at once. Each operation becomes one add record per controller that
// holds some of its target rooms, carrying just those rooms. The add works
// from a copy of the schedule taken when it starts, so an editor that goes on
// changing its schedule cannot disturb it; operations without a command or
// without target rooms are skipped. Nothing cancels an add; it deletes itself
// after its last operation.
class ScheduleAdd : public QObject
{
public:
    static constexpr int IntervalMs = 2000;

    using Write = std::function<void(const KivoWiFiHostPtr &controller, const QByteArray &frame)>;

    // Starts an add; false when the schedule has no operation to send.
    static bool start(QObject *parent, const ScheduleMold &schedule, Write write);

private:
    ScheduleAdd(QObject *parent, const ScheduleMold &schedule, QList<Operation> operations, Write write);
    void sendNext();

    const ScheduleMold m_schedule;
    const QList<Operation> m_operations;
    const Write m_write;
    qsizetype m_next = 0;
    Timer m_timer;
};
