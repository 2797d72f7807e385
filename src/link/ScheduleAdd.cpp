#include "link/ScheduleAdd.h"

#include "frames/ScheduleFrames.h"
#include "link/LinkEngine.h"

#include <algorithm>

bool ScheduleAdd::start(QObject *parent, const ScheduleMold &schedule, Write write, std::function<void()> done)
{
    QList<Operation> operations;
    for (const Operation &operation : schedule.control_arr) {
        if (operation.isComplete() && !operation.schedule_macAdrs->isEmpty())
            operations.append(operation);
    }
    if (operations.isEmpty())
        return false;
    new ScheduleAdd(parent, schedule, std::move(operations), std::move(write), std::move(done));
    return true;
}

ScheduleAdd::ScheduleAdd(QObject *parent, const ScheduleMold &schedule, QList<Operation> operations, Write write,
                         std::function<void()> done)
    : QObject(parent), m_schedule(schedule), m_operations(std::move(operations)), m_write(std::move(write)),
      m_done(std::move(done))
{
    m_timer.start(this, LinkEngine::kScheduleOperationIntervalMs, true, [this] { sendNext(); });
    sendNext();
}

ScheduleAdd::~ScheduleAdd()
{
    if (const auto done = std::exchange(m_done, {}))
        done();
}

void ScheduleAdd::sendNext()
{
    const Operation &operation = m_operations.at(m_next++);
    const bool last = m_next >= m_operations.size();
    if (last) {
        m_timer.stop();
        deleteLater();
    }
    // The controllers of the targets in order of first appearance, each with
    // the targets behind it.
    QList<QPair<KivoWiFiHostPtr, QList<KivoDevicePtr>>> controllers;
    for (const KivoDevicePtr &room : *operation.schedule_macAdrs) {
        if (!room || !room->wifiHost)
            continue;
        auto it = std::find_if(controllers.begin(), controllers.end(),
                               [&](const auto &entry) { return entry.first->MAC == room->wifiHost->MAC; });
        if (it == controllers.end())
            controllers.append({room->wifiHost, {room}});
        else
            it->second.append(room);
    }
    for (const auto &[controller, rooms] : controllers) {
        const QByteArray frame = ScheduleFrames::get78CommandFrame(controller->MAC, ScheduleManage::Add,
                                                                   *operation.schedule_command, rooms, m_schedule,
                                                                   ScheduleManage::NewRecord);
        if (!frame.isEmpty())
            m_write(controller, frame);
    }
    if (last)
        if (const auto done = std::exchange(m_done, {}))
            done();
}
