#include "rooms/ControlTarget.h"

#include "link/LinkEngine.h"
#include "model/RoomParameters.h"
#include "model/SharedState.h"
#include "rooms/RoomTexts.h"
#include "ui/AnswerWait.h"

namespace {

using RoomParameters::Off;
using RoomParameters::On;
using Change = ControlTarget::Change;

// The record field of a toggle.
int &toggleField(UnitFunctions &record, Change kind)
{
    switch (kind) {
    case Change::Away: return record.outing;
    case Change::SwingTB: return record.windTB;
    case Change::SwingLR: return record.windLR;
    default: return record.sleep;
    }
}

// A function or limit change: the record's field that it sets.
int *functionTarget(UnitFunctions &record, const ControlTarget::SentChange &change)
{
    return change.kind == Change::Limit ? RoomParameters::limitField(record, change.offset)
                                        : RoomParameters::functionField(record, change.offset);
}

bool isFunction(Change kind)
{
    return kind == Change::Function || kind == Change::Limit;
}

// Quiet on brings the fan to its lowest speed at once.
bool slowsTheFan(const ControlTarget::SentChange &change)
{
    return change.kind == Change::Function && change.offset == RoomParameters::Quiet && change.value == 1;
}

bool isToggle(Change kind)
{
    return kind == Change::Sleep || kind == Change::Away || kind == Change::SwingTB || kind == Change::SwingLR;
}

// Below 16 °C only while away or low-temperature dehumidifying is on.
bool belowTheRange(const UnitFunctions &f, int temp)
{
    return f.outing != 1 && f.dwcs != 1 && temp <= 15;
}

// One room: a change goes out as 0x51 to the room; the room's 0x51 answer
// writes it into the record, and the room's status report that follows ends
// the wait and redraws the page. A room without a controller or an address
// (the demo rooms) sends nothing and waits like a room that does not answer.
class RoomTarget : public ControlTarget
{
public:
    RoomTarget(LinkEngine &engine, KivoDevicePtr room) : m_engine(engine), m_room(std::move(room)) {}

    bool resolve() override { return m_room != nullptr; }
    bool canSend() override { return resolve(); }

    int state() const override { return m_room->state; }
    int mode() const override { return m_room->curMode; }
    int temp() const override { return m_room->curTemp; }
    int wind() const override { return m_room->curWind; }
    const UnitFunctions &functions() const override { return *m_room; }
    QString pictureUrl() const override { return m_room->image_url; }
    QImage detailPicture() const override { return m_room->detail_pic; }
    QStringList faults() const override { return RoomTexts::getAllRoomFaultInfo(*m_room); }
    QStringList functionNames() const override { return RoomTexts::functionNames(*m_room, m_room->curMode); }
    std::optional<bool> isOn() const override
    {
        if (m_room->state == On || m_room->state == Off)
            return m_room->state == On;
        return std::nullopt;
    }
    bool canSet(int) const override { return true; }

    void prepareToShow() override
    {
        if (belowTheRange(*m_room, m_room->curTemp))
            m_room->curTemp = 16;
    }

    LinkReplyPtr send(int offset, int value) override
    {
        if (!m_room->wifiHost || m_room->MAC.isEmpty())
            return nullptr;
        return m_engine.send51CommandFrame(*m_room, offset, RoomParameters::valueBytes(offset, value));
    }

    void changeSent(const SentChange &change, Working &) override
    {
        // The toggles are written at once; the other changes when the room answers.
        if (isToggle(change.kind))
            toggleField(*m_room, change.kind) = change.value;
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
        case Change::Limit: RoomParameters::setRawTemperature(room, change.offset, change.value * 10); break;
        case Change::OnOff: room.state = change.value; break;
        case Change::Mode: room.curMode = change.value; break;
        case Change::Fan: room.curWind = change.value; break;
        case Change::Temperature:
            RoomParameters::setRawTemperature(room, RoomParameters::SetTemperature, change.value);
            break;
        case Change::Away:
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
    bool isReportOf(const QString &mac) const override { return !mac.isEmpty() && mac == m_room->MAC; }

private:
    LinkEngine &m_engine;
    KivoDevicePtr m_room;
};

// One group, kept by its number: a change goes out as a group command for
// that number to every controller, and the first answer writes it into the
// group record and ends the wait. Status reports change nothing here.
class GroupTarget : public ControlTarget
{
public:
    GroupTarget(LinkEngine &engine, int groupID) : m_engine(engine), m_groupID(groupID) {}

    bool resolve() override
    {
        m_group = SharedState::shared().groupNumbered(m_groupID);
        return m_group != nullptr;
    }
    bool canSend() override { return resolve(); }

    int state() const override { return m_group->state; }
    int mode() const override { return m_group->curMode; }
    int temp() const override { return m_group->curTemp; }
    int wind() const override { return m_group->curWind; }
    const UnitFunctions &functions() const override { return *m_group; }
    QString pictureUrl() const override { return m_group->image_url; }
    QImage detailPicture() const override { return m_group->detail_pic; }
    QStringList faults() const override { return {}; }
    // The members' auxiliary heat is not aggregated: a group lists none.
    QStringList functionNames() const override { return RoomTexts::functionNames(*m_group, 0); }
    std::optional<bool> isOn() const override { return m_group->state == On; }
    bool canSet(int offset) const override
    {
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

    void prepareToShow() override
    {
        KivoGroup &group = *m_group;
        if (belowTheRange(group, group.curTemp))
            group.curTemp = 16;
        if (group.curMode == -1) // the members' modes differ
            group.curMode = 1;
    }

    LinkReplyPtr send(int offset, int value) override
    {
        return m_engine.send77CommandFrame(offset, value, m_group->groupID);
    }

    void changeSent(const SentChange &change, Working &working) override
    {
        KivoGroup &group = *m_group;
        switch (change.kind) {
        case Change::OnOff: group.state = change.value; break;
        case Change::Mode:
            // A new mode ends the functions that belong to the old one.
            group.outing = 0;
            group.jingyin = 0;
            group.dwcs = 0;
            if (group.curTemp <= 15) {
                group.curTemp = 16;
                working.temp = 16;
            }
            break;
        case Change::Away: group.sleep = 0; break;
        case Change::Function:
        case Change::Limit:
            // Written at once; a time-out puts a function flag back.
            if (int *field = functionTarget(group, change)) {
                m_changed = {m_group, *field};
                *field = change.value;
            }
            if (slowsTheFan(change))
                group.curWind = 2;
            break;
        default: break;
        }
    }

    void changeAnswered(const SentChange &change, Working &working) override
    {
        KivoGroup &group = *m_group;
        if (isFunction(change.kind)) {
            // Again: a late answer follows a time-out that put the flag back.
            if (int *field = functionTarget(group, change))
                *field = change.value;
            return;
        }
        switch (change.kind) {
        case Change::Mode: group.curMode = change.value; break;
        case Change::Fan: group.curWind = change.value; break;
        case Change::Temperature: group.curTemp = change.value / 10; break;
        case Change::OnOff: break;
        default: toggleField(group, change.kind) = change.value; break;
        }

        // Energy saving bounds the set temperature by the mode's limit.
        int &temp = group.curTemp;
        if (group.jieneng == 1) {
            if (group.curMode == 1 || group.curMode == 2) {
                const int lower = group.curMode == 1 ? group.minTempForZL : group.minTempForCS;
                if (temp < lower)
                    temp = working.temp = lower;
            } else if (group.curMode == 4 && temp > group.maxTempForZR) {
                temp = working.temp = group.maxTempForZR;
            }
        }
        if (group.outing != 1 && group.dwcs != 1 && temp < 16)
            temp = working.temp = 16;
        if (group.curMode != 4)
            working.outing = 0;
        if (group.curMode == 5)
            temp = 16;
        if (working.outing == 1) // the away setting
            temp = 8;
    }

    void changeTimedOut(const SentChange &change) override
    {
        // Only a flag, and only in the record it was written into: a group
        // record made anew since then holds the members' own values.
        if (change.kind != Change::Function || !m_changed.record || m_changed.record != m_group)
            return;
        if (int *field = functionTarget(*m_group, change); field && *field == change.value)
            *field = m_changed.before;
        m_changed = {};
    }

    bool endsWithReport() const override { return false; }
    bool isReportOf(const QString &) const override { return false; }

private:
    LinkEngine &m_engine;
    int m_groupID;
    KivoGroupPtr m_group;
    struct
    {
        KivoGroupPtr record;
        int before = 0;
    } m_changed; // the function field the latest change wrote at once
};

} // namespace

bool ControlTarget::reportEndsWait(const ui::AnswerWait &wait)
{
    return wait.isWaiting() && wait.reply() && wait.reply()->isAnswered();
}

std::unique_ptr<ControlTarget> ControlTarget::room(LinkEngine &engine, const KivoDevicePtr &room)
{
    return std::make_unique<RoomTarget>(engine, room);
}

std::unique_ptr<ControlTarget> ControlTarget::group(LinkEngine &engine, int groupID)
{
    return std::make_unique<GroupTarget>(engine, groupID);
}
