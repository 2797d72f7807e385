/*
 * Collects the changes of a control screen in a command instead of sending them. request() takes a
 * change into m_command, and for all but the limits into the working record too, then has the
 * screen show it at once; left() posts the whole command under the name given at construction. A
 * function's tri-state lives in the record's field: nextFlag() steps it, flagState() reads it, and
 * the command's entry follows from what flagState() returns.
 */
#include "rooms/CommandEditorTarget.h"

#include "model/RoomParameters.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "model/CyclingValue.h"

namespace {

using namespace RoomParameters;
using Change = ControlTarget::Change;

bool isAuxHeat(int offset)
{
    return offset == AuxHeatInDry || offset == AuxHeatInHeat;
}

} // namespace

// A null record is replaced by a fresh one, so the other methods use m_working without a check.
CommandEditorTarget::CommandEditorTarget(KivoDevicePtr working, CommandDictionary command, QString answer,
                                         bool forGroup)
    : m_working(working ? std::move(working) : std::make_shared<KivoDevice>())
    , m_command(std::move(command))
    , m_answer(std::move(answer))
    , m_forGroup(forGroup)
{
}

std::shared_ptr<CommandEditorTarget> CommandEditorTarget::forMoreFunctions(KivoDevicePtr working,
                                                                           CommandDictionary command, bool forGroup)
{
    return std::make_shared<CommandEditorTarget>(std::move(working), std::move(command), Notification::kCommandDic,
                                                 forGroup);
}

std::shared_ptr<ControlTarget> CommandEditorTarget::swingTarget()
{
    return std::make_shared<CommandEditorTarget>(std::make_shared<KivoDevice>(), m_command,
                                                 Notification::kWindCommandChoose, m_forGroup);
}

int CommandEditorTarget::flagState(int offset) const
{
    const int *field = functionField(*m_working, offset);
    if (!field)
        return 0;
    // Only 0 and 1 trade places; 2 means off for every function.
    if (isAuxHeat(offset))
        return *field == 0 ? 1 : *field == 1 ? 0 : *field;
    return *field;
}

int CommandEditorTarget::nextFlag(int offset) const
{
    const int *field = functionField(*m_working, offset);
    return CyclingValue::getState(field ? *field : 0, 2);
}

void CommandEditorTarget::request(const SentChange &change, Working &, ControlScreen &screen)
{
    take(change);
    screen.showTaken(change);
}

void CommandEditorTarget::take(const SentChange &change)
{
    KivoDevice &record = *m_working;
    switch (change.kind) {
    case Change::SwingTB:
    case Change::SwingLR:
        *functionField(record, change.offset) = change.value;
        // Position 0 is the left-out state, so it removes the entry instead of writing a 0.
        setEntry(change.offset, change.value != 0 ? std::optional<int>(change.value) : std::nullopt);
        break;
    case Change::Limit: {
        // A limit arrives in whole °C and is encoded in tenths: 26 becomes 260, whose two bytes
        // fill the entries at the offset and the one after it. An encoding of another size leaves
        // the command as it was.
        const QByteArray bytes = valueBytes(change.offset, change.value * 10);
        if (bytes.size() != 2)
            break;
        setEntry(change.offset, std::optional<int>(quint8(bytes.at(0))));
        setEntry(change.offset + 1, std::optional<int>(quint8(bytes.at(1))));
        break;
    }
    case Change::Function:
        // The level is a number and not a tri-state, so 0 is written as an entry like any other
        // level.
        if (change.offset == VentilationLevel) {
            record.hqLevel = change.value;
            setEntry(VentilationLevel, std::optional<int>(change.value));
            break;
        }
        if (int *field = functionField(record, change.offset)) {
            *field = change.value;
            // The field has to be set first, because flagState() reads it back to choose the
            // entry.
            setFunctionEntry(change.offset, flagState(change.offset));
        }
        // Low-temperature dehumidifying follows energy saving, its field with
        // its entry, so that the next opening shows what the command holds.
        if (change.offset == EnergySaving && change.value == 1) {
            // Energy saving on takes the dehumidifying entry out of the command; energy saving
            // off, in curMode 2, writes it as an explicit off, the value 0.
            record.dwcs = 0;
            setFunctionEntry(LowTemperatureDry, 0);
        } else if (change.offset == EnergySaving && change.value == 2 && record.curMode == 2) {
            record.dwcs = 2;
            setFunctionEntry(LowTemperatureDry, 2);
        }
        break;
    default: break;
    }
}

void CommandEditorTarget::setFunctionEntry(int offset, int state)
{
    // The command's on value is 0 for auxiliary heat and 1 for the rest. State 2 thus writes 1 for
    // auxiliary heat and 0 for the others, and state 0 removes the entry.
    const int on = isAuxHeat(offset) ? 0 : 1;
    setEntry(offset, state == 1 ? std::optional<int>(on) : state == 2 ? std::optional<int>(1 - on) : std::nullopt);
}

void CommandEditorTarget::setEntry(int offset, std::optional<int> value)
{
    if (value)
        m_command.insert(offset, quint8(*value));
    else
        m_command.remove(offset);
}

void CommandEditorTarget::left()
{
    // Posted on every leave, also when nothing was changed, so the receiver then gets the starting
    // command back.
    NotificationCenter::defaultCenter().post(m_answer, CommandPairs::toUserInfo(m_command));
}
