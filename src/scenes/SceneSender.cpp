/*
 * Plays a list of operations twice, paced by two timers. The outer timer starts a pass and the
 * inner one steps through its operations, with m_index as the position they share. For 2
 * operations the frames go out at 0, 3, 6 and 9 s, and the third outer tick at 12 s ends the wait.
 */
#include "scenes/SceneSender.h"

#include "link/LinkEngine.h"
#include "model/RoomParameters.h"
#include "ui/Widgets.h"

SceneSender::SceneSender(LinkEngine &engine, QObject *parent) : QObject(parent), m_engine(engine) {}

bool SceneSender::send(const QList<Operation> &operations)
{
    if (isSending()) {
        m_wait.showBusyAgain();
        return false;
    }
    if (operations.isEmpty()) {
        // No pass to pace: 3 s x 0 would be a timer without a period.
        ui::Widgets::showError(kNothingToSendText);
        return true;
    }
    // The sender works on its own copy, so the caller's list may change or go away during the
    // passes.
    m_operations = operations;
    m_outerTicks = 0;
    m_wait.begin({.guardMs = 0});
    // Repeating timers that fire once at once.
    m_outer.start(this, kOperationGapMs * int(m_operations.size()), true, [this] { outerTick(); });
    outerTick();
    return true;
}

void SceneSender::outerTick()
{
    ++m_outerTicks;
    if (m_outerTicks <= 2) {
        // Each pass starts again at the first operation. The inner timer must be started before
        // innerTick is called, because with a single operation that call already stops it.
        m_index = 0;
        m_inner.start(this, kOperationGapMs, true, [this] { innerTick(); });
        innerTick();
        return;
    }
    m_outer.stop();
    m_operations.clear();
    m_wait.succeed(kSentText);
}

void SceneSender::innerTick()
{
    const int index = m_index++;
    // The tick of the pass's last operation stops the timer before it sends.
    if (index >= m_operations.size() - 1)
        m_inner.stop();
    if (index < m_operations.size())
        sendOperation(m_operations.at(index));
}

void SceneSender::sendOperation(const Operation &operation)
{
    // An operation lacking rooms or a command sends nothing but still takes up its 3 s slot.
    if (!operation.schedule_macAdrs || !operation.schedule_command)
        return;
    const CommandDictionary &command = *operation.schedule_command;
    const QList<KivoDevicePtr> &rooms = *operation.schedule_macAdrs;
    using RoomParameters::LowTemperatureDry;
    using RoomParameters::SetTemperature;
    // A command with a temperature but no dehumidifying entry makes two frames per room. The rooms
    // all get the "off" frame before the first of them gets the command itself.
    if (command.contains(SetTemperature) && !command.contains(LowTemperatureDry)) {
        const QByteArray off = CommandPairs::fromDictionary({{LowTemperatureDry, 0}});
        for (const KivoDevicePtr &room : rooms)
            if (room)
                m_engine.send52CommandFrame(*room, off);
    }
    const QByteArray pairs = CommandPairs::fromDictionary(command);
    for (const KivoDevicePtr &room : rooms)
        if (room)
            m_engine.send52CommandFrame(*room, pairs);
}
