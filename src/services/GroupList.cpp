#include "services/GroupList.h"

#include "link/LinkEngine.h"
#include "model/KeyPositions.h"
#include "model/RoomOfGroup.h"
#include "model/RoomParameters.h"
#include "model/SharedState.h"
#include "services/StoreChanges.h"
#include "services/WebLists.h"

#include <QCoreApplication>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace {

// The slot writes of each room whose answer is owed, in the order sent: a
// slot being written is not free, even while the record still says so (two
// joins before the first answer would take one slot). A write counts while
// its reply lives unfinished; the reply holds the room, so no other room
// takes its address meanwhile.
struct SlotWrite
{
    std::weak_ptr<LinkReply> reply;
    int slot = 0;
    int value = 0;
};

QHash<const KivoDevice *, QList<SlotWrite>> &slotWrites()
{
    static QHash<const KivoDevice *, QList<SlotWrite>> owed;
    return owed;
}

QList<SlotWrite> owedWrites(const KivoDevice &room)
{
    auto &all = slotWrites();
    const auto it = all.find(&room);
    if (it == all.end())
        return {};
    it->removeIf([](const SlotWrite &write) {
        const LinkReplyPtr reply = write.reply.lock();
        return !reply || reply->isFinished();
    });
    const QList<SlotWrite> owed = *it;
    if (owed.isEmpty())
        all.erase(it);
    return owed;
}

bool isBeingWritten(const KivoDevice &room, int slot)
{
    const QList<SlotWrite> owed = owedWrites(room);
    return std::any_of(owed.cbegin(), owed.cend(), [slot](const SlotWrite &write) { return write.slot == slot; });
}

// The slot that holds the group, or that a write owed is putting it in.
int slotOf(const KivoDevice &room, int groupNumber)
{
    if (const int slot = room.slotHolding(groupNumber))
        return slot;
    for (const SlotWrite &write : owedWrites(room))
        if (write.value == groupNumber)
            return write.slot;
    return 0;
}

// The slot's parameter takes the value in the room's controller, then, once
// the controller has accepted, in the room's record (also after the screen
// that asked has gone).
LinkReplyPtr writeSlot(LinkEngine &engine, const KivoDevicePtr &room, int slot, int value)
{
    LinkReplyPtr reply =
        engine.send51CommandFrame(*room, RoomParameters::GroupSlot1 + slot - 1, QByteArray(1, char(value)));
    if (!reply->isFinished())
        slotWrites()[room.get()].append({reply, slot, value});
    reply->onFinished(QCoreApplication::instance(), [room, slot, value](const LinkReply &write) {
        owedWrites(*room); // drops this one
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
        partStarted();
        write->onFinished(this, [self = shared_from_this()](const LinkReply &ended) {
            self->partEnded(ended.outcome());
        });
    }
    void seal() { sealParts(); }
};

// How a group takes a field of its members: the value they all share, else
// the value for "they differ". The on/off state (on when any member is) and
// the temperature limits (the first member's) are taken apart.
struct Aggregate
{
    int KivoDevice::*room;
    int KivoGroup::*group;
    int differ;
};

constexpr std::array kAggregates{
    Aggregate{&KivoDevice::curTemp, &KivoGroup::curTemp, 16},
    Aggregate{&KivoDevice::curMode, &KivoGroup::curMode, -1},
    Aggregate{&KivoDevice::curWind, &KivoGroup::curWind, 1},
    Aggregate{&KivoDevice::sleep, &KivoGroup::sleep, 0},
    Aggregate{&KivoDevice::outing, &KivoGroup::outing, 0},
    Aggregate{&KivoDevice::windTB, &KivoGroup::windTB, 0},
    Aggregate{&KivoDevice::windLR, &KivoGroup::windLR, 0},
    Aggregate{&KivoDevice::jingyin, &KivoGroup::jingyin, 0},
    Aggregate{&KivoDevice::jiankang, &KivoGroup::jiankang, 0},
    Aggregate{&KivoDevice::fure, &KivoGroup::fure, 0},
    Aggregate{&KivoDevice::ganzao, &KivoGroup::ganzao, 0},
    Aggregate{&KivoDevice::dwcs, &KivoGroup::dwcs, 0},
    Aggregate{&KivoDevice::huanqi, &KivoGroup::huanqi, 0},
    Aggregate{&KivoDevice::jieneng, &KivoGroup::jieneng, 0},
    Aggregate{&KivoDevice::hqLevel, &KivoGroup::hqLevel, 10},
};

constexpr int kOn = RoomParameters::On;
constexpr int kOff = RoomParameters::Off;

void copyLimits(KivoGroup &group, const KivoDevice &first)
{
    group.maxTempForZR = first.maxTempForZR;
    group.minTempForCS = first.minTempForCS;
    group.minTempForZL = first.minTempForZL;
}

// The value every member shares, else the value for "they differ".
int common(const QList<KivoDevicePtr> &members, int KivoDevice::*field, int differ)
{
    // Needs at least one member; groupsFromRooms creates a group only together with its first
    // room.
    const int first = members.first().get()->*field;
    for (const KivoDevicePtr &member : members)
        if (member.get()->*field != first)
            return differ;
    return first;
}

void aggregate(KivoGroup &group)
{
    const QList<KivoDevicePtr> &members = group.deviceArray;
    const bool anyOn = std::any_of(members.begin(), members.end(), [](const KivoDevicePtr &m) { return m->state == kOn; });
    group.state = anyOn ? kOn : kOff;
    for (const Aggregate &a : kAggregates)
        group.*a.group = common(members, a.room, a.differ);
    copyLimits(group, *members.first());
}

KivoGroupPtr newGroup(int number)
{
    auto group = std::make_shared<KivoGroup>();
    group->groupID = number;
    WebLists::getKivoGroupNameAndImg(group);
    return group;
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
        if (groups.isEmpty() || groups.last()->groupID != pair.groupNO)
            groups.append(newGroup(pair.groupNO));
        groups.last()->deviceArray.append(pair.device);
    }
    for (const KivoGroupPtr &group : groups)
        aggregate(*group);
    return groups;
}

// ---- The upkeep -------------------------------------------------------------

// A room as the groups count it: the numbers it is listed under (none before
// it answered; a number twice when two slots hold it) and its values.
struct Counted
{
    std::array<int, 5> numbers{};
    std::array<int, kAggregates.size()> values{};
    bool on = false;
    bool operator==(const Counted &) const = default;
};

Counted countedOf(const KivoDevice &room)
{
    Counted counted;
    if (room.response)
        for (int slot = 1; slot <= 5; ++slot)
            counted.numbers[std::size_t(slot - 1)] = room.groupSlot(slot);
    for (std::size_t i = 0; i < kAggregates.size(); ++i)
        counted.values[i] = room.*kAggregates[i].room;
    counted.on = room.state == kOn;
    return counted;
}

// How many members hold each value of one field.
class Tally
{
public:
    void add(int value, int count)
    {
        for (auto &[held, n] : m_counts)
            if (held == value) {
                n += count;
                if (n == 0)
                    m_counts.removeOne({held, 0});
                return;
            }
        m_counts.append({value, count});
    }
    int common(int differ) const { return m_counts.size() == 1 ? m_counts.front().first : differ; }

private:
    QVarLengthArray<std::pair<int, int>, 2> m_counts;
};

quint64 keyOf(const KivoDevice *room)
{
    return quint64(quintptr(room));
}

bool sameList(const auto &a, const auto &b)
{
    return a.size() == b.size() && (a.isEmpty() || a.constData() == b.constData());
}

} // namespace

struct GroupListUpkeep::State
{
    struct Group
    {
        KivoGroupPtr record;
        QList<KivoDevicePtr> members;     // in roomList order
        std::vector<qsizetype> positions; // theirs in roomList
        std::array<Tally, kAggregates.size()> tallies;
        int on = 0; // members that are on
        // What the name and pictures were resolved to.
        QString name;
        QImage image;
        QImage detail_pic;
        QString url;

        void count(const Counted &room, int sign)
        {
            for (std::size_t i = 0; i < tallies.size(); ++i)
                tallies[i].add(room.values[i], sign);
            on += room.on ? sign : 0;
        }
        void add(const KivoDevicePtr &room, qsizetype position, const Counted &counted)
        {
            // Unshared first, so that an insertion is not a copy of the list.
            record->deviceArray = {};
            const auto at = std::upper_bound(positions.begin(), positions.end(), position);
            members.insert(qsizetype(at - positions.begin()), room);
            positions.insert(at, position);
            count(counted, 1);
        }
        void remove(qsizetype position, const Counted &counted)
        {
            const auto at = std::lower_bound(positions.begin(), positions.end(), position);
            if (at == positions.end() || *at != position)
                return;
            record->deviceArray = {};
            members.removeAt(qsizetype(at - positions.begin()));
            positions.erase(at);
            count(counted, -1);
        }
        void resolve()
        {
            WebLists::getKivoGroupNameAndImg(record);
            name = record->name;
            image = record->pic;
            detail_pic = record->detail_pic;
            url = record->image_url;
        }
        // Every field as a build of the group sets it.
        void write()
        {
            KivoGroup &g = *record;
            if (!sameList(g.deviceArray, members))
                g.deviceArray = members;
            g.state = on > 0 ? kOn : kOff;
            for (std::size_t i = 0; i < tallies.size(); ++i)
                g.*kAggregates[i].group = tallies[i].common(kAggregates[i].differ);
            copyLimits(g, *members.constFirst());
            g.fureForCS = 0;
            g.fureForZR = 0;
            g.web_id.clear();
            if (g.name != name)
                g.name = name;
            if (g.image_url != url)
                g.image_url = url;
            if (g.pic.cacheKey() != image.cacheKey())
                g.pic = image;
            if (g.detail_pic.cacheKey() != detail_pic.cacheKey())
                g.detail_pic = detail_pic;
        }
    };

    // roomList and groupList as this counted and made them. Each shares the
    // list it copied, so that any change of that list unshares it.
    QList<KivoDevicePtr> rooms;
    QList<KivoGroupPtr> list;
    // What the names and pictures were resolved from.
    quint64 storeChanges = 0;
    QList<KivoGroupPtr> webGroups;
    bool built = false;
    std::vector<Counted> byPosition; // each room as counted, by its position in roomList
    KeyPositions positions;       // by the room record's address
    std::map<int, Group> groups;  // by number

    bool vouches(const SharedState &state) const
    {
        return built && sameList(state.roomList, rooms) && sameList(state.groupList, list);
    }
    Group &groupFor(int number, bool &listChanged)
    {
        const auto [it, made] = groups.try_emplace(number);
        if (made) {
            it->second.record = std::make_shared<KivoGroup>();
            it->second.record->groupID = number;
            it->second.resolve();
            listChanged = true;
        }
        return it->second;
    }
    void rebuild(SharedState &state);
    void apply(const KivoDevice &room, bool &listChanged);
    void finish(SharedState &state, bool listChanged);
};

void GroupListUpkeep::State::rebuild(SharedState &state)
{
    rooms = state.roomList;
    groups.clear();
    state.roomChanges.rooms.clear(); // keeping its capacity for the notes of the turns to come
    state.roomChanges.all = false;
    byPosition.assign(std::size_t(rooms.size()), {});
    positions.clear(std::size_t(rooms.size()));
    storeChanges = StoreChanges::count();
    bool listChanged = true;
    for (qsizetype i = 0; i < rooms.size(); ++i) {
        positions.insert(keyOf(rooms.at(i).get()), i);
        const Counted &room = byPosition[std::size_t(i)] = countedOf(*rooms.at(i));
        for (const int number : room.numbers)
            if (number != 0)
                groupFor(number, listChanged).add(rooms.at(i), i, room);
    }
    webGroups = state.webGroupList;
    built = true;
    finish(state, listChanged);
}

void GroupListUpkeep::State::apply(const KivoDevice &room, bool &listChanged)
{
    const qsizetype at = positions.find(keyOf(&room));
    if (at < 0)
        return;
    Counted &was = byPosition[std::size_t(at)];
    const Counted now = countedOf(room);
    if (now == was)
        return;
    if (now.numbers == was.numbers) {
        for (const int number : was.numbers)
            if (number != 0) {
                Group &group = groups.at(number);
                group.count(was, -1);
                group.count(now, 1);
            }
    } else {
        for (const int number : was.numbers)
            if (number != 0)
                groups.at(number).remove(at, was);
        for (const int number : now.numbers)
            if (number != 0)
                groupFor(number, listChanged).add(rooms.at(at), at, now);
    }
    was = now;
}

void GroupListUpkeep::State::finish(SharedState &state, bool listChanged)
{
    for (auto it = groups.begin(); it != groups.end();) {
        if (it->second.members.isEmpty()) {
            it = groups.erase(it);
            listChanged = true;
        } else {
            ++it;
        }
    }
    if (StoreChanges::count() != storeChanges || !sameList(state.webGroupList, webGroups)) {
        for (auto &[number, group] : groups)
            group.resolve();
        storeChanges = StoreChanges::count();
        webGroups = state.webGroupList;
    }
    for (auto &[number, group] : groups)
        group.write();
    if (listChanged) {
        list.clear();
        for (const auto &[number, group] : groups)
            list.append(group.record);
        state.groupList = list;
    }
}

GroupListUpkeep::GroupListUpkeep() : d(std::make_unique<State>()) {}

GroupListUpkeep::~GroupListUpkeep() = default;

void GroupListUpkeep::update()
{
    SharedState &state = SharedState::shared();
    if (!d->vouches(state) || state.roomChanges.all) {
        d->rebuild(state);
        return;
    }
    bool listChanged = false;
    for (const KivoDevice *room : state.roomChanges.rooms)
        d->apply(*room, listChanged);
    state.roomChanges.rooms.clear();
    d->finish(state, listChanged);
}

namespace GroupList {

void getGroupFromRooms()
{
    SharedState &state = SharedState::shared();
    state.groupList = groupsFromRooms(state.roomList);
}

LinkReplyPtr leaveGroup(LinkEngine &engine, const KivoDevicePtr &room, int groupNumber)
{
    const int slot = groupNumber != 0 ? slotOf(*room, groupNumber) : 0;
    if (slot == 0)
        return nullptr;
    return writeSlot(engine, room, slot, 0);
}

LinkReplyPtr joinGroup(LinkEngine &engine, const KivoDevicePtr &room, int groupNumber)
{
    if (groupNumber == 0 || room->slotHolding(groupNumber) != 0)
        return nullptr;
    // A join still owed is asked again in its own slot.
    if (const int slot = slotOf(*room, groupNumber))
        return writeSlot(engine, room, slot, groupNumber);
    for (int slot = 1; slot <= KivoDevice::kGroupSlots; ++slot)
        if (room->groupSlot(slot) == 0 && !isBeingWritten(*room, slot))
            return writeSlot(engine, room, slot, groupNumber);
    return nullptr;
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
