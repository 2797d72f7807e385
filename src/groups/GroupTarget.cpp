#include "groups/GroupTarget.h"

#include "groups/GroupMembersViewController.h"
#include "link/LinkEngine.h"
#include "model/RoomParameters.h"
#include "model/SharedState.h"
#include "rooms/RoomTexts.h"
#include "services/SettingsKeys.h"
#include "services/Settings.h"
#include "ui/Storyboard.h"
#include "ui/ViewController.h"

namespace {

using Change = ControlTarget::Change;

bool isFunction(Change kind)
{
    return kind == Change::Function || kind == Change::Limit;
}

} // namespace

GroupTarget::GroupTarget(LinkEngine &engine, int groupID, QString name)
    : m_engine(engine), m_groupID(groupID), m_name(std::move(name))
{
}

std::shared_ptr<GroupTarget> GroupTarget::make(LinkEngine &engine, int groupID, const QString &name)
{
    return std::make_shared<GroupTarget>(engine, groupID, name);
}

bool GroupTarget::resolve()
{
    m_group = SharedState::shared().groupNumbered(m_groupID);
    return m_group != nullptr;
}

// The members' auxiliary heat is not aggregated: a group lists none.
QStringList GroupTarget::functionNames() const
{
    return RoomTexts::functionNames(*m_group, 0);
}

std::optional<bool> GroupTarget::isOn() const
{
    return m_group->state == RoomParameters::On;
}

void GroupTarget::prepareToShow()
{
    KivoGroup &group = *m_group;
    if (belowTheRange(group, group.curTemp))
        group.curTemp = 16;
    if (group.curMode == -1) // the members' modes differ
        group.curMode = 1;
}

LinkReplyPtr GroupTarget::send(int offset, int value)
{
    return m_engine.send77CommandFrame(offset, value, m_group->groupID);
}

void GroupTarget::changeSent(const SentChange &change, Working &working)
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

void GroupTarget::changeAnswered(const SentChange &change, Working &working)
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

void GroupTarget::changeTimedOut(const SentChange &change)
{
    // Only a flag, and only in the record it was written into: a group
    // record made anew since then holds the members' own values.
    if (change.kind != Change::Function || !m_changed.record || m_changed.record != m_group)
        return;
    if (int *field = functionTarget(*m_group, change); field && *field == change.value)
        *field = m_changed.before;
    m_changed = {};
}

QString GroupTarget::title() const
{
    const KivoGroupPtr group = SharedState::shared().groupNumbered(m_groupID);
    return group ? group->name : m_name;
}

// A group exists while a room holds its number.
bool GroupTarget::isGone() const
{
    const KivoGroupPtr group = SharedState::shared().groupNumbered(m_groupID);
    return !group || group->deviceArray.isEmpty();
}

void GroupTarget::becameCurrent(int)
{
    // "GroupIndex": the group's place in groupList now.
    if (const int position = SharedState::shared().groupIndexOf(m_groupID); position >= 0)
        Settings::saveObject(position, QLatin1String(SettingsKeys::GroupIndex));
}

void GroupTarget::pagerShown(bool shown)
{
    // The pages drive their group with group commands while they are shown.
    Settings::saveBool(shown, SettingsKeys::GroupControl);
}

void GroupTarget::openDetails(ui::ViewController &pager)
{
    Settings::saveObject(title(), SettingsKeys::GroupTitle);
    Settings::saveBool(true, SettingsKeys::FromGroup);
    pager.performSegue(QStringLiteral("ScanRoomSegue"));
}

void GroupTarget::prepareForSegue(ui::Segue &segue) const
{
    if (auto *members = qobject_cast<GroupMembersViewController *>(segue.destination))
        members->setGroupNumber(m_groupID);
}
