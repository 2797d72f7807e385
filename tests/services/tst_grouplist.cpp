#include "model/SharedState.h"
#include "peers/PeerFrames.h"
#include "platform/Pictures.h"
#include "platform/SettingsStore.h"
#include "services/GroupList.h"
#include "support/RecordingLinkEngine.h"
#include "support/TestSupport.h"

#include <QTest>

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
    int number;
    std::vector<int> members;
    int state, temp, mode, wind, sleep, hqLevel;
};
using Groups = std::vector<ExpectedGroup>;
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
        QTest::newRow("ascending numbers") << Rooms{{true, {5}}, {true, {0, 2}}}
                                           << Groups{{2, {1}, 85, 24, 1, 2, 0, 3}, {5, {0}, 85, 24, 1, 2, 0, 3}};
        QTest::newRow("members differ")
            << Rooms{{true, {3}, 170, 24, 1, 2, 1, 3}, {true, {3}, 85, 26, 4, 5, 0, 4}}
            << Groups{{3, {0, 1}, 170, 16, -1, 1, 0, 10}};
        QTest::newRow("members agree") << Rooms{{true, {3}, 85, 26, 4, 5, 1, 7}, {true, {3}, 85, 26, 4, 5, 1, 7}}
                                       << Groups{{3, {0, 1}, 85, 26, 4, 5, 1, 7}};
        QTest::newRow("single member copies its room") << Rooms{{true, {9}, 170, 18, 2, 7, 1, 2}}
                                                       << Groups{{9, {0}, 170, 18, 2, 7, 1, 2}};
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
            engine.deliver(PeerFrames::build(0x51, r->MAC, QByteArray(1, '\0')));
        QCOMPARE(slotsOf(*r), after);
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
        engine.deliver(PeerFrames::build(0x51, joining->MAC, QByteArray(1, '\0')));
        QVERIFY(writes->isAnswered());
        QCOMPARE(slotsOf(*joining), (Slots{5, 0, 0, 0, 0}));
        QCOMPARE(slotsOf(*leaving), (Slots{5, 2, 0, 0, 0}));
        engine.deliver(PeerFrames::build(0x51, leaving->MAC, QByteArray(1, '\0')));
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
