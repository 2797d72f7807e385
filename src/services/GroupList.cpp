#include "services/GroupList.h"

#include "link/LinkEngine.h"
#include "model/RoomOfGroup.h"
#include "model/RoomParameters.h"
#include "model/SharedState.h"
#include "services/WebLists.h"

#include <QCoreApplication>

#include <algorithm>
#include <memory>

namespace {

// The slot's parameter takes the value in the room's controller, then, once
// the controller has accepted, in the room's record (also after the screen
// that asked has gone).
LinkReplyPtr writeSlot(LinkEngine &engine, const KivoDevicePtr &room, int slot, int value)
{
    LinkReplyPtr reply =
        engine.send51CommandFrame(*room, RoomParameters::GroupSlot1 + slot - 1, QByteArray(1, char(value)));
    reply->onFinished(QCoreApplication::instance(), [room, slot, value](const LinkReply &write) {
        if (write.isAnswered())
            room->setGroupSlot(slot, value);
    });
    return reply;
}

// The writes of one change of members as one reply (see changeMembers). It
// lives while a write is owed, whoever holds it: its answer may come late.
class MemberWrites : public Reply, public std::enable_shared_from_this<MemberWrites>
{
public:
    void add(const LinkReplyPtr &write)
    {
        ++m_open;
        write->onFinished(this, [self = shared_from_this()](const LinkReply &ended) { self->writeEnded(ended); });
    }
    void seal()
    {
        m_sealed = true;
        concludeWhenDone();
    }

private:
    void writeEnded(const Reply &write)
    {
        --m_open;
        if (write.isAnswered()) {
            finish(Outcome::Answered);
            return;
        }
        m_lostAs = write.isRefused() || m_lostAs == Outcome::Refused ? Outcome::Refused : write.outcome();
        concludeWhenDone();
    }
    void concludeWhenDone()
    {
        if (m_sealed && m_open == 0)
            finish(m_lostAs);
    }

    int m_open = 0;
    bool m_sealed = false;
    Outcome m_lostAs = Outcome::NotSent;
};

// The value every member shares, else the value for "they differ".
int common(const QList<KivoDevicePtr> &members, int KivoDevice::*field, int differ)
{
    const int first = members.first().get()->*field;
    for (const KivoDevicePtr &member : members)
        if (member.get()->*field != first)
            return differ;
    return first;
}

void aggregate(KivoGroup &group)
{
    const QList<KivoDevicePtr> &members = group.deviceArray;
    const bool anyOn = std::any_of(members.begin(), members.end(), [](const KivoDevicePtr &m) { return m->state == 170; });
    group.state = anyOn ? 170 : 85;
    group.curTemp = common(members, &KivoDevice::curTemp, 16);
    group.curMode = common(members, &KivoDevice::curMode, -1);
    group.curWind = common(members, &KivoDevice::curWind, 1);
    group.sleep = common(members, &KivoDevice::sleep, 0);
    group.outing = common(members, &KivoDevice::outing, 0);
    group.windTB = common(members, &KivoDevice::windTB, 0);
    group.windLR = common(members, &KivoDevice::windLR, 0);
    group.jingyin = common(members, &KivoDevice::jingyin, 0);
    group.jiankang = common(members, &KivoDevice::jiankang, 0);
    group.fure = common(members, &KivoDevice::fure, 0);
    group.ganzao = common(members, &KivoDevice::ganzao, 0);
    group.dwcs = common(members, &KivoDevice::dwcs, 0);
    group.huanqi = common(members, &KivoDevice::huanqi, 0);
    group.jieneng = common(members, &KivoDevice::jieneng, 0);
    group.hqLevel = common(members, &KivoDevice::hqLevel, 10);
    const KivoDevice &first = *members.first();
    group.maxTempForZR = first.maxTempForZR;
    group.minTempForCS = first.minTempForCS;
    group.minTempForZL = first.minTempForZL;
}

QList<KivoGroupPtr> groupsFromRooms(const QList<KivoDevicePtr> &rooms)
{
    std::vector<RoomOfGroup> pairs;
    for (const KivoDevicePtr &room : rooms) {
        if (!room->response)
            continue;
        for (int slot = 1; slot <= 5; ++slot)
            if (const int number = room->groupSlot(slot); number != 0)
                pairs.push_back({number, room});
    }
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const RoomOfGroup &a, const RoomOfGroup &b) { return a.groupNO < b.groupNO; });

    QList<KivoGroupPtr> groups;
    for (const RoomOfGroup &pair : pairs) {
        if (groups.isEmpty() || groups.last()->groupID != pair.groupNO) {
            auto group = std::make_shared<KivoGroup>();
            group->groupID = pair.groupNO;
            WebLists::getKivoGroupNameAndImg(group);
            groups.append(group);
        }
        groups.last()->deviceArray.append(pair.device);
    }
    for (const KivoGroupPtr &group : groups)
        aggregate(*group);
    return groups;
}

} // namespace

namespace GroupList {

void getGroupFromRooms()
{
    SharedState &state = SharedState::shared();
    state.groupList = groupsFromRooms(state.roomList);
}

LinkReplyPtr leaveGroup(LinkEngine &engine, const KivoDevicePtr &room, int groupNumber)
{
    const int slot = groupNumber != 0 ? room->slotHolding(groupNumber) : 0;
    if (slot == 0)
        return nullptr;
    return writeSlot(engine, room, slot, 0);
}

LinkReplyPtr joinGroup(LinkEngine &engine, const KivoDevicePtr &room, int groupNumber)
{
    if (groupNumber == 0 || room->slotHolding(groupNumber) != 0)
        return nullptr;
    const int slot = room->slotHolding(0);
    if (slot == 0)
        return nullptr;
    return writeSlot(engine, room, slot, groupNumber);
}

ReplyPtr changeMembers(LinkEngine &engine, int groupNumber, const QList<KivoDevicePtr> &leaving,
                       const QList<KivoDevicePtr> &joining)
{
    auto writes = std::make_shared<MemberWrites>();
    bool any = false;
    for (const KivoDevicePtr &room : leaving)
        if (const LinkReplyPtr write = leaveGroup(engine, room, groupNumber)) {
            writes->add(write);
            any = true;
        }
    for (const KivoDevicePtr &room : joining)
        if (const LinkReplyPtr write = joinGroup(engine, room, groupNumber)) {
            writes->add(write);
            any = true;
        }
    if (!any)
        return nullptr;
    writes->seal();
    return writes;
}

} // namespace GroupList
