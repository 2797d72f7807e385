#include "model/RoomParameters.h"
#include "model/SharedState.h"
#include "peers/PeerFrames.h"
#include "platform/Pictures.h"
#include "platform/SettingsStore.h"
#include "services/GroupList.h"
#include "services/SettingsKeys.h"
#include "services/Settings.h"
#include "support/RecordingLinkEngine.h"
#include "support/TestSupport.h"

#include <QTest>

#include <random>

namespace {

// One room as a case sets it up: whether it has reported, its group slots and its settings.
struct GivenRoom
{
    bool reported;
    std::vector<int> groupSlots; // groupNO1 ...
    int state = 85;
    int temp = 24;
    int mode = 1;
    int wind = 2;
    int sleep = 0;
    int hqLevel = 3;
};

KivoDevicePtr room(const GivenRoom &given, int index)
{
    auto r = std::make_shared<KivoDevice>();
    r->MAC = QStringLiteral("0A0B0C0D0E0F%1").arg(index, 2, 10, QChar('0'));
    r->type = "1";
    r->response = given.reported;
    for (size_t i = 0; i < given.groupSlots.size(); ++i)
        r->setGroupSlot(int(i) + 1, given.groupSlots[i]);
    r->state = given.state;
    r->curTemp = given.temp;
    r->curMode = given.mode;
    r->curWind = given.wind;
    r->sleep = given.sleep;
    r->hqLevel = given.hqLevel;
    r->maxTempForZR = 30 + index;
    return r;
}

// A room with these slots behind a controller, whose frames owe their answers.
KivoDevicePtr reachableRoom(int index, const QList<int> &groupSlots)
{
    KivoDevicePtr r = room({true, {}}, index);
    for (int slot = 1; slot <= 5; ++slot)
        r->setGroupSlot(slot, groupSlots.at(slot - 1));
    r->wifiHost = std::make_shared<KivoWiFiHost>();
    r->wifiHost->MAC = QStringLiteral("B53715C01E0000");
    return r;
}

// Whatever a build sets in a group record, side by side: equal when both are.
QString describe(const KivoGroup &g)
{
    QStringList members;
    for (const KivoDevicePtr &member : g.deviceArray)
        members << member->MAC.right(2);
    const QList<int> values{g.groupID, g.state, g.curTemp, g.curMode, g.curWind, g.sleep, g.outing,
                            g.windTB, g.windLR, g.jingyin, g.jiankang, g.fure, g.fureForCS, g.fureForZR, g.ganzao,
                            g.dwcs, g.huanqi, g.jieneng, g.hqLevel, g.maxTempForZR, g.minTempForCS, g.minTempForZL};
    QStringList numbers;
    for (int v : values)
        numbers << QString::number(v);
    return QStringLiteral("%1 [%2] %3 %4 %5 %6x%7 %8x%9 %10")
        .arg(numbers.join(' '), members.join(' '), g.name, g.image_url, g.web_id)
        .arg(g.pic.width())
        .arg(g.pic.height())
        .arg(g.detail_pic.width())
        .arg(g.detail_pic.height())
        .arg(g.pic.pixel(0, 0));
}

QStringList describe(const QList<KivoGroupPtr> &groups)
{
    QStringList all;
    for (const KivoGroupPtr &g : groups)
        all << describe(*g);
    return all;
}

QList<int> slotsOf(const KivoDevice &room)
{
    QList<int> held;
    for (int slot = 1; slot <= 5; ++slot)
        held << room.groupSlot(slot);
    return held;
}

} // namespace

using Rooms = std::vector<GivenRoom>;
using Slots = QList<int>;
// One group as a case expects it: number, member indices, state, temp, mode, wind, sleep, hqLevel.
struct ExpectedGroup
{
    // Members are indices into the room list of the same row, in the order the group must hold
    // them.
    int number;
    std::vector<int> members;
    int state, temp, mode, wind, sleep, hqLevel;
};
using Groups = std::vector<ExpectedGroup>;
// Test table columns carry their values by meta type, which these declarations provide for the
// aliases.
Q_DECLARE_METATYPE(Rooms)
Q_DECLARE_METATYPE(Groups)
Q_DECLARE_METATYPE(Slots)

class GroupListTest : public QObject
{
    Q_OBJECT

private slots:
    void groupsFromSlots_data()
    {
        QTest::addColumn<Rooms>("rooms");
        QTest::addColumn<Groups>("groups");

        QTest::newRow("no room has answered") << Rooms{{false, {1}}, {false, {2}}} << Groups{};
        // Groups come out by number, not by the order of the rooms: 2 from the second room
        // precedes 5 from the first. The 0 in a slot means free and makes no group.
        QTest::newRow("ascending numbers") << Rooms{{true, {5}}, {true, {0, 2}}}
                                           << Groups{{2, {1}, 85, 24, 1, 2, 0, 3}, {5, {0}, 85, 24, 1, 2, 0, 3}};
        // When the rooms disagree, temperature 16, mode -1, wind 1 and level 10 are fallbacks that
        // neither room has. The state is 170 although one room reports 85.
        QTest::newRow("members differ")
            << Rooms{{true, {3}, 170, 24, 1, 2, 1, 3}, {true, {3}, 85, 26, 4, 5, 0, 4}}
            << Groups{{3, {0, 1}, 170, 16, -1, 1, 0, 10}};
        QTest::newRow("members agree") << Rooms{{true, {3}, 85, 26, 4, 5, 1, 7}, {true, {3}, 85, 26, 4, 5, 1, 7}}
                                       << Groups{{3, {0, 1}, 85, 26, 4, 5, 1, 7}};
        QTest::newRow("single member copies its room") << Rooms{{true, {9}, 170, 18, 2, 7, 1, 2}}
                                                       << Groups{{9, {0}, 170, 18, 2, 7, 1, 2}};
        // Members are collected per slot, not per room, so a room holding 4 in slots 1 and 3 is
        // entered twice.
        QTest::newRow("same number twice lists the room twice")
            << Rooms{{true, {4, 0, 4}}} << Groups{{4, {0, 0}, 85, 24, 1, 2, 0, 3}};
        QTest::newRow("a room that has not answered is in no group")
            << Rooms{{false, {1}}, {true, {1}}, {true, {1, 2}}}
            << Groups{{1, {1, 2}, 85, 24, 1, 2, 0, 3}, {2, {2}, 85, 24, 1, 2, 0, 3}};
    }

    void groupsFromSlots()
    {
        QFETCH(Rooms, rooms);
        QFETCH(Groups, groups);
        TestEnvironment env;
        auto &state = SharedState::shared();
        for (size_t i = 0; i < rooms.size(); ++i)
            state.roomList.append(room(rooms[i], int(i)));
        state.groupList.append(std::make_shared<KivoGroup>()); // an earlier build is replaced

        GroupList::getGroupFromRooms();

        QCOMPARE(size_t(state.groupList.size()), groups.size());
        for (size_t g = 0; g < groups.size(); ++g) {
            const KivoGroup &got = *state.groupList.at(qsizetype(g));
            const ExpectedGroup &want = groups[g];
            QCOMPARE(got.groupID, want.number);
            QCOMPARE(size_t(got.deviceArray.size()), want.members.size());
            for (size_t m = 0; m < want.members.size(); ++m)
                QCOMPARE(got.deviceArray.at(qsizetype(m)), state.roomList.at(want.members[m]));
            QCOMPARE(got.state, want.state);
            QCOMPARE(got.curTemp, want.temp);
            QCOMPARE(got.curMode, want.mode);
            QCOMPARE(got.curWind, want.wind);
            QCOMPARE(got.sleep, want.sleep);
            QCOMPARE(got.hqLevel, want.hqLevel);
            QCOMPARE(got.maxTempForZR, got.deviceArray.first()->maxTempForZR); // from the first member
            QCOMPARE(got.name, QStringLiteral("分组%1").arg(want.number));
        }
    }

    void groupsTakeStoredNamesPicturesAndWebRecords()
    {
        TestEnvironment env;
        Pictures::setLoader([](const QString &name) {
            QImage image(name == "room_icon_group" ? 3 : 4, 1, QImage::Format_RGB32);
            image.fill(Qt::white);
            return image;
        });
        auto &state = SharedState::shared();
        state.roomList.append(room({true, {2, 3, 6}}, 0));
        SettingsStore::settings().setValue("2", "客厅组");
        QImage file(7, 7, QImage::Format_RGB32);
        file.fill(Qt::red);
        QVERIFY(file.save(env.documentsDirectory() + "/img30003.png"));
        QVERIFY(file.save(env.documentsDirectory() + "/img40002.png"));
        for (const auto &[number, name] : {std::pair{6, "旧"}, std::pair{6, "新"}}) {
            auto record = std::make_shared<KivoGroup>();
            record->groupID = number;
            record->name = name;
            record->image_url = QStringLiteral("http://127.0.0.1/%1.png").arg(name);
            state.webGroupList.append(record);
        }

        GroupList::getGroupFromRooms();
        Pictures::setLoader({});

        QCOMPARE(state.groupList.size(), 3);
        const KivoGroup &two = *state.groupList.at(0);
        const KivoGroup &three = *state.groupList.at(1);
        const KivoGroup &six = *state.groupList.at(2);
        QCOMPARE(two.name, QString("客厅组"));
        QCOMPARE(two.pic.width(), 3);  // default picture
        QCOMPARE(two.detail_pic.width(), 7); // its file
        QCOMPARE(three.name, QString("分组3"));
        QCOMPARE(three.pic.width(), 7);
        QCOMPARE(three.detail_pic.width(), 4);
        QCOMPARE(six.name, QString("新")); // the last web record wins
        QCOMPARE(six.image_url, QString("http://127.0.0.1/新.png"));
    }

    // Rooms come and go and change their slots between rebuilds; every
    // rebuild sees one consistent room list (run under the sanitizers).
    void rebuildsFollowChangingRooms()
    {
        TestEnvironment env;
        auto &state = SharedState::shared();
        for (int round = 0; round < 200; ++round) {
            if (round % 3 == 0 && !state.roomList.isEmpty())
                state.roomList.removeFirst();
            state.roomList.append(room({true, {round % 7, (round * 3) % 5}}, round % 100));
            for (const auto &r : std::as_const(state.roomList))
                r->setGroupSlot(2, (r->groupNO2 + 1) % 4);
            GroupList::getGroupFromRooms();
            for (const auto &g : std::as_const(state.groupList)) {
                QVERIFY(!g->deviceArray.isEmpty());
                for (const auto &member : std::as_const(g->deviceArray)) {
                    QVERIFY(state.roomList.contains(member));
                    bool carries = false;
                    for (int slot = 1; slot <= 5; ++slot)
                        carries = carries || member->groupSlot(slot) == g->groupID;
                    QVERIFY(carries);
                }
            }
        }
    }

    // The list kept up to date from the answers is, after every turn, the
    // list a build makes: rooms answer (0x55), report (0x70), join and leave
    // groups (0x51) and are switched all at once (0x77); rooms are added and
    // reordered, another build replaces the list, a screen changes a record,
    // a group is renamed or gets a web record. Random turns, a fixed seed.
    void upkeepFollowsTheAnswers()
    {
        TestEnvironment env;
        Pictures::setLoader([](const QString &) {
            QImage image(2, 2, QImage::Format_RGB32);
            image.fill(Qt::blue);
            return image;
        });
        RecordingLinkEngine engine;
        auto &state = SharedState::shared();
        auto controller = std::make_shared<KivoWiFiHost>();
        controller->MAC = QStringLiteral("B53715C01E0000");
        state.hostList = {controller};
        const auto addRoom = [&] {
            KivoDevicePtr r = room({false, {}}, int(state.roomList.size()));
            r->wifiHost = controller;
            state.roomList.append(r);
        };
        for (int i = 0; i < 10; ++i)
            addRoom();
        GroupListUpkeep upkeep;
        QObject context;
        std::mt19937 random(24);
        const auto pick = [&](int n) { return int(random() % unsigned(n)); };
        const auto anyRoom = [&] { return state.roomList.at(pick(int(state.roomList.size()))); };

        for (int turn = 0; turn < 400; ++turn) {
            for (int answers = pick(4); answers >= 0; --answers) {
                // Mostly answers, which the list follows group by group; now
                // and then what makes it build the whole list again.
                const int dice = pick(100);
                const int action = dice < 30 ? 0 : dice < 60 ? 3 : dice < 75 ? 6 : dice < 78 ? 7 : dice < 82 ? 8
                                 : dice < 85 ? 9 : dice < 93 ? 10 : 11;
                switch (action) {
                case 0: { // a whole block: slots from 0 to 5, now and then one twice
                    const KivoDevicePtr r = anyRoom();
                    QMap<int, int> values;
                    for (int slot = 6; slot <= 10; ++slot)
                        values[slot] = pick(3) == 0 ? pick(6) : 0;
                    values[16] = pick(2) ? RoomParameters::On : RoomParameters::Off;
                    values[17] = 1 + pick(2);
                    values[18] = 220 + 10 * pick(2);
                    values[20] = 1 + pick(2);
                    values[43] = pick(2);
                    values[53] = 1 + pick(2);
                    engine.deliver(PeerFrames::statusAnswer(r->MAC, values));
                    r->response = true; // as the room tab does with the answer
                    break;
                }
                case 3: {
                    const KivoDevicePtr r = anyRoom();
                    engine.deliver(PeerFrames::statusReport(r->MAC, {{16, pick(2) ? 170 : 85}, {18, 200 + 10 * pick(3)}, {45, pick(2)}}));
                    break;
                }
                case 6: { // joins or leaves a group on the controller's acknowledgement
                    const KivoDevicePtr r = anyRoom();
                    const int number = 1 + pick(5);
                    const LinkReplyPtr write = pick(2) ? GroupList::joinGroup(engine, r, number) : GroupList::leaveGroup(engine, r, number);
                    if (write)
                        engine.deliver(PeerFrames::accepted(0x51, r->MAC));
                    break;
                }
                case 7: { // every room switched, on the controller's acknowledgement
                    const bool on = pick(2);
                    engine.send77CommandFrame(RoomParameters::OnOff, on ? 170 : 85, 0)
                        ->onFinished(&context, [&state, on](const LinkReply &) {
                            for (const KivoDevicePtr &r : std::as_const(state.roomList))
                                r->state = on ? 170 : 85;
                        });
                    engine.deliver(PeerFrames::accepted(0x77, controller->MAC));
                    break;
                }
                case 8:
                    if (pick(2))
                        addRoom();
                    else
                        state.roomList.move(pick(int(state.roomList.size())), pick(int(state.roomList.size())));
                    break;
                case 9:
                    GroupList::getGroupFromRooms(); // the group tab builds the list itself
                    break;
                case 10: // a screen changes a record of the list
                    if (!state.groupList.isEmpty()) {
                        const KivoGroupPtr g = state.groupList.at(pick(int(state.groupList.size())));
                        g->state = 1;
                        g->web_id = QStringLiteral("7");
                        g->name = QStringLiteral("x");
                        if (g->deviceArray.size() > 1)
                            g->deviceArray.removeLast();
                    }
                    break;
                case 11: { // a new name, or a web record
                    const int number = 1 + pick(5);
                    if (pick(2)) {
                        Settings::saveObject(QStringLiteral("组%1-%2").arg(number).arg(turn), SettingsKeys::groupName(number));
                    } else {
                        auto record = std::make_shared<KivoGroup>();
                        record->groupID = number;
                        record->name = QStringLiteral("网%1").arg(turn);
                        record->image_url = QStringLiteral("http://127.0.0.1/%1.png").arg(turn);
                        state.webGroupList.append(record);
                    }
                    break;
                }
                }
            }
            upkeep.update();
            const QList<KivoGroupPtr> kept = state.groupList;
            GroupList::getGroupFromRooms();
            const QList<KivoGroupPtr> built = state.groupList;
            state.groupList = kept; // what the upkeep made, as it made it
            QCOMPARE(describe(kept), describe(built));
        }
        Pictures::setLoader({});
    }

    // A room joins or leaves a group through one slot: its controller hears
    // of exactly that slot, and the record takes it from the answer alone.
    void joiningAndLeaving_data()
    {
        QTest::addColumn<bool>("join");
        QTest::addColumn<int>("number");
        QTest::addColumn<Slots>("before");
        QTest::addColumn<Slots>("after");
        QTest::addColumn<QString>("frame"); // offset and value; empty: none

        QTest::newRow("leave frees the slot holding it") << false << 5 << Slots{3, 5, 0, 5, 0} << Slots{3, 0, 0, 5, 0} << "7 00";
        QTest::newRow("leave without the number") << false << 5 << Slots{3, 0, 0, 0, 0} << Slots{3, 0, 0, 0, 0} << "";
        QTest::newRow("leave never frees a free slot") << false << 0 << Slots{3, 0, 0, 0, 0} << Slots{3, 0, 0, 0, 0} << "";
        QTest::newRow("join takes the first free slot") << true << 254 << Slots{3, 0, 4, 0, 0} << Slots{3, 254, 4, 0, 0} << "7 FE";
        QTest::newRow("join the last slot") << true << 9 << Slots{1, 2, 3, 4, 0} << Slots{1, 2, 3, 4, 9} << "10 09";
        QTest::newRow("join a group held already") << true << 4 << Slots{3, 0, 4, 0, 0} << Slots{3, 0, 4, 0, 0} << "";
        QTest::newRow("join without a free slot") << true << 9 << Slots{1, 2, 3, 4, 5} << Slots{1, 2, 3, 4, 5} << "";
        QTest::newRow("join number 0") << true << 0 << Slots{1, 0, 0, 0, 0} << Slots{1, 0, 0, 0, 0} << "";
    }
    void joiningAndLeaving()
    {
        QFETCH(bool, join);
        QFETCH(int, number);
        QFETCH(Slots, before);
        QFETCH(Slots, after);
        QFETCH(QString, frame);
        TestEnvironment env;
        RecordingLinkEngine engine;
        KivoDevicePtr r = reachableRoom(1, before);

        const LinkReplyPtr write = join ? GroupList::joinGroup(engine, r, number) : GroupList::leaveGroup(engine, r, number);

        QCOMPARE(bool(write), !frame.isEmpty());
        QCOMPARE(engine.calls, frame.isEmpty() ? QStringList() : QStringList{"send51CommandFrame " + r->MAC + " " + frame});
        QCOMPARE(slotsOf(*r), before); // nothing is held before the controller says so
        if (write)
            engine.deliver(PeerFrames::accepted(0x51, r->MAC));
        QCOMPARE(slotsOf(*r), after);
    }

    // A slot being written is not free: groups joined before the controller
    // answered take a slot each; a join asked again, or left, while owed is
    // written in its own slot.
    void owedWritesKeepTheirSlots()
    {
        TestEnvironment env;
        RecordingLinkEngine engine;
        const KivoDevicePtr r = reachableRoom(1, {3, 0, 0, 0, 0});
        QVERIFY(GroupList::joinGroup(engine, r, 5));
        QVERIFY(GroupList::joinGroup(engine, r, 6));
        QVERIFY(GroupList::joinGroup(engine, r, 5));
        QVERIFY(GroupList::joinGroup(engine, r, 7));
        QVERIFY(GroupList::leaveGroup(engine, r, 7));
        const QString sent = "send51CommandFrame " + r->MAC + " ";
        QCOMPARE(engine.calls, (QStringList{sent + "7 05", sent + "8 06", sent + "7 05", sent + "9 07", sent + "9 00"}));
        for (int i = 0; i < engine.calls.size(); ++i)
            engine.deliver(PeerFrames::accepted(0x51, r->MAC));
        QCOMPARE(slotsOf(*r), (Slots{3, 5, 6, 0, 0}));
        QVERIFY(GroupList::joinGroup(engine, r, 7)); // nothing owed now: the first free slot
        QCOMPARE(engine.calls.last(), sent + "9 07");
    }

    // One change of members is one reply: answered by the first write a
    // controller accepts; each room's record takes its own write's answer,
    // also after that; a write never answered changes no record.
    void aChangeOfMembers()
    {
        TestEnvironment env;
        RecordingLinkEngine engine;
        const KivoDevicePtr leaving = reachableRoom(1, {5, 2, 0, 0, 0});
        const KivoDevicePtr joining = reachableRoom(2, {0, 0, 0, 0, 0});
        const KivoDevicePtr member = reachableRoom(3, {5, 0, 0, 0, 0});
        QVERIFY(!GroupList::changeMembers(engine, 5, {joining}, {member})); // nothing to write

        const ReplyPtr writes = GroupList::changeMembers(engine, 5, {leaving}, {joining, member});
        QCOMPARE(engine.calls, (QStringList{"send51CommandFrame " + leaving->MAC + " 6 00",
                                            "send51CommandFrame " + joining->MAC + " 6 05"}));
        engine.deliver(PeerFrames::accepted(0x51, joining->MAC));
        QVERIFY(writes->isAnswered());
        QCOMPARE(slotsOf(*joining), (Slots{5, 0, 0, 0, 0}));
        QCOMPARE(slotsOf(*leaving), (Slots{5, 2, 0, 0, 0}));
        engine.deliver(PeerFrames::accepted(0x51, leaving->MAC));
        QCOMPARE(slotsOf(*leaving), (Slots{0, 2, 0, 0, 0}));

        // Neither answered: lost when both are, and the records stay.
        const ReplyPtr unanswered = GroupList::changeMembers(engine, 2, {leaving}, {joining});
        env.clock.advance(LinkReply::kGiveUpMs - 1);
        QVERIFY(!unanswered->isFinished());
        env.clock.advance(1);
        QCOMPARE(unanswered->outcome(), Reply::Outcome::GivenUp);
        QCOMPARE(slotsOf(*leaving), (Slots{0, 2, 0, 0, 0}));
        QCOMPARE(slotsOf(*joining), (Slots{5, 0, 0, 0, 0}));
    }
};

QTEST_GUILESS_MAIN(GroupListTest)
#include "tst_grouplist.moc"
