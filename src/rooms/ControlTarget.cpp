/*
 * Carries changes to a single room and holds the rules that live targets share. request() looks
 * the record up, lets changeSent() write what shows at once, then sends the value and leaves the
 * screen waiting on the reply. When the answer comes, changeAnswered() writes the other values
 * from the change it is given, and a room's wait goes on until its status report. The static
 * helpers decide when a report ends a wait, what a group command can set, and how a page is left.
 */
#include "rooms/ControlTarget.h"

#include "link/LinkEngine.h"
#include "model/RoomParameters.h"
#include "platform/NotificationCenter.h"
#include "rooms/RoomEditViewController.h"
#include "rooms/RoomTexts.h"
#include "services/SettingsKeys.h"
#include "services/Settings.h"
#include "ui/AnswerWait.h"
#include "ui/NavigationController.h"
#include "ui/Storyboard.h"
#include "ui/ViewController.h"

namespace {

using RoomParameters::Off;
using RoomParameters::On;
using Change = ControlTarget::Change;

// These kinds are written by changeSent(), so changeAnswered() has no assignment of their value.
bool isToggle(Change kind)
{
    return kind == Change::Sleep || kind == Change::Away || kind == Change::SwingTB || kind == Change::SwingLR;
}

// One room: a change goes out as 0x51 to the room; the room's 0x51 answer
// writes it into the record, and the room's status report that follows ends
// the wait and redraws the page. A room without a controller or an address
// (the demo rooms) sends nothing and waits like a room that does not answer.
class RoomTarget : public UnitTarget
{
public:
    // The engine is held by reference and must outlive the target; the record is shared with its
    // other holders.
    RoomTarget(LinkEngine &engine, KivoDevicePtr room) : m_engine(engine), m_room(std::move(room)) {}

    // The pointer is fixed at construction, so this is only a null check. Most other methods
    // dereference m_room unchecked and rely on it having returned true.
    bool resolve() override { return m_room != nullptr; }
    const UnitRecord &record() const override { return *m_room; }
    bool canSet(int) const override { return true; }

    QStringList faults() const override { return RoomTexts::getAllRoomFaultInfo(*m_room); }
    QStringList functionNames() const override { return RoomTexts::functionNames(*m_room, m_room->curMode); }
    std::optional<bool> isOn() const override
    {
        if (m_room->state == On || m_room->state == Off)
            return m_room->state == On;
        return std::nullopt;
    }

    void prepareToShow() override
    {
        // This changes the record itself and not just the display: a curTemp of 15 becomes 16,
        // unless outing or dwcs is 1.
        if (belowTheRange(*m_room, m_room->curTemp))
            m_room->curTemp = 16;
    }

    LinkReplyPtr send(int offset, int value) override
    {
        // Null tells the screen that nothing went out. By then changeSent() has run, so a demo
        // room still shows its toggles switched.
        if (!m_room->wifiHost || m_room->MAC.isEmpty())
            return nullptr;
        return m_engine.send51CommandFrame(*m_room, offset, RoomParameters::valueBytes(offset, value));
    }

    void changeSent(const SentChange &change, Working &) override
    {
        // The toggles are written at once; the other changes when the room answers.
        if (isToggle(change.kind))
            toggleField(*m_room, change.kind) = change.value;
        // The fan is set along with the request for quiet, while the quiet flag itself waits for
        // the answer.
        if (slowsTheFan(change))
            m_room->curWind = 2;
    }

    void changeAnswered(const SentChange &change, Working &) override
    {
        KivoDevice &room = *m_room;
        switch (change.kind) {
        // The value sent, never one worked out from the record: a report may
        // have changed the record since the change went out.
        case Change::Function: RoomParameters::updateDeviceInfo(room, change.offset, change.value); break;
        // The change holds whole °C and the raw setter takes tenths, so 26 is written as 260. A
        // set temperature is in tenths already and goes in unscaled below.
        case Change::Limit: RoomParameters::setRawTemperature(room, change.offset, change.value * 10); break;
        case Change::OnOff: room.state = change.value; break;
        case Change::Mode: room.curMode = change.value; break;
        case Change::Fan: room.curWind = change.value; break;
        case Change::Temperature:
            RoomParameters::setRawTemperature(room, RoomParameters::SetTemperature, change.value);
            break;
        case Change::Away:
            // The flag was written when the change went out, so the record is read here; switching
            // away off leaves fan and sleep alone.
            if (room.outing != 0) { // until the report brings the unit's own values
                room.curWind = 0;
                room.sleep = -1;
            }
            break;
        default: break;
        }
    }

    void changeTimedOut(const SentChange &) override {}

    bool endsWithReport() const override { return true; }
    // An empty address (a demo report) names no room.
    bool isReportOf(const QString &mac) const override { return m_room && !mac.isEmpty() && mac == m_room->MAC; }

    // The pager of the rooms keeps "RoomIndex" on the room shown; "编辑"
    // opens the room editor for it.
    QString title() const override { return m_room->name; }
    bool isGone() const override { return false; }
    void becameCurrent(int index) override { Settings::saveObject(index, QLatin1String(SettingsKeys::RoomIndex)); }
    void pagerShown(bool) override {}
    Details details() const override { return {QStringLiteral("编辑"), QStringLiteral("btn_edit")}; }
    void openDetails(ui::ViewController &pager) override
    {
        Settings::saveObject(title(), SettingsKeys::RoomTitle);
        pager.performSegue(QStringLiteral("RoomEditSegue"));
    }
    void prepareForSegue(ui::Segue &segue) const override
    {
        // The editor gets the shared record this target drives. A segue to any other screen passes
        // through untouched.
        if (auto *editor = qobject_cast<RoomEditViewController *>(segue.destination))
            editor->setRoom(m_room);
    }

private:
    LinkEngine &m_engine;
    KivoDevicePtr m_room;
};

} // namespace

void ControlTarget::leave(ui::ViewController &page, ControlTarget *target)
{
    // The order matters: the target hands back its command first, the page stops observing next,
    // and only then is it popped, so no notification reaches it on its way out. A page without a
    // navigation controller is just unsubscribed.
    if (target)
        target->left();
    NotificationCenter::defaultCenter().removeObserver(&page);
    if (ui::NavigationController *navigation = page.navigationController())
        navigation->pop(true);
}

bool ControlTarget::reportEndsWait(const ui::AnswerWait &wait)
{
    // A report that comes before the answer may still describe the room as it was before the
    // change, so it does not end the wait. Without a reply object no report can end it.
    return wait.isWaiting() && wait.reply() && wait.reply()->isAnswered();
}

bool ControlTarget::groupCommandSets(int offset)
{
    // Offsets not listed count as settable, so a new parameter that groups cannot set has to be
    // added here. CommandEditorTarget::canSet() relies on the same list.
    switch (offset) {
    case RoomParameters::AuxHeatInDry:
    case RoomParameters::AuxHeatInHeat:
    case RoomParameters::Health:
    case RoomParameters::VentilationLevel:
    case RoomParameters::SwingVertical:
    case RoomParameters::SwingHorizontal:
        return false;
    default:
        return true;
    }
}

// ---- A room or a group ----------------------------------------------------------------------------

void UnitTarget::request(const SentChange &change, Working &working, ControlScreen &screen)
{
    // When the record is gone the change is dropped and no wait begins.
    if (!resolve())
        return;
    changeSent(change, working);
    // Only a limit is scaled for sending, 26 to 260; the change given to the screen keeps 26,
    // which is why changeAnswered() scales it again.
    screen.awaitAnswer(send(change.offset, change.kind == Change::Limit ? change.value * 10 : change.value), change);
}

int UnitTarget::flagState(int offset) const
{
    const int *field = RoomParameters::functionField(record(), offset);
    // An offset without a field gives 0, the one case where a live target returns neither on nor
    // off.
    if (!field)
        return 0;
    switch (offset) {
    case RoomParameters::Quiet: return *field != 0 ? 1 : 2;
    case RoomParameters::AuxHeatInDry:
    case RoomParameters::AuxHeatInHeat: return *field == 0 ? 1 : 2;
    default: return *field == 1 ? 1 : 2;
    }
}

int UnitTarget::nextFlag(int offset) const
{
    const int *field = RoomParameters::functionField(record(), offset);
    // Works on the raw field, which also suits auxiliary heat: its 0 shows as on, and a tap asks
    // for 1, which shows as off.
    return field && *field == 1 ? 0 : 1;
}

bool UnitTarget::blocksLowTemperatureDry() const
{
    // Any value but 0 blocks here, whereas an editor blocks only at 1 because its 2 means off.
    return record().jieneng != 0;
}

std::optional<int> UnitTarget::shownLevel() const
{
    return record().hqLevel;
}

std::optional<int> UnitTarget::shownLimit(int lowOffset) const
{
    // The pointer is null for an offset that has no limit field.
    if (const int *limit = RoomParameters::limitField(record(), lowOffset))
        return *limit;
    return std::nullopt;
}

int &UnitTarget::toggleField(UnitFunctions &record, Change kind)
{
    switch (kind) {
    case Change::Away: return record.outing;
    case Change::SwingTB: return record.windTB;
    case Change::SwingLR: return record.windLR;
    // Every other kind lands on sleep, so callers must filter with a test such as isToggle()
    // first, or an on/off change would overwrite it.
    default: return record.sleep;
    }
}

int *UnitTarget::functionTarget(UnitFunctions &record, const SentChange &change)
{
    // Limits and functions are looked up in separate tables by the same kind of offset, so the
    // change's kind has to choose. The result can be null.
    return change.kind == Change::Limit ? RoomParameters::limitField(record, change.offset)
                                        : RoomParameters::functionField(record, change.offset);
}

bool UnitTarget::slowsTheFan(const SentChange &change)
{
    return change.kind == Change::Function && change.offset == RoomParameters::Quiet && change.value == 1;
}

bool UnitTarget::belowTheRange(const UnitFunctions &functions, int temp)
{
    // The bound is inclusive: 15 is below the range and 16 is not. Either flag at exactly 1 lifts
    // it.
    return functions.outing != 1 && functions.dwcs != 1 && temp <= 15;
}

std::shared_ptr<UnitTarget> UnitTarget::room(LinkEngine &engine, const KivoDevicePtr &room)
{
    // Each call makes a new target on the same record; a null room is accepted and shows up as
    // resolve() returning false.
    return std::make_shared<RoomTarget>(engine, room);
}
