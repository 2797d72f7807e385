#include "frames/Frame.h"
#include "frames/RoomFrames.h"
#include "frames/ScheduleFrames.h"
#include "link/ProtocolCommonV2.h"
#include "model/RoomParameters.h"
#include "peers/FakeController.h"
#include "peers/FakeRelay.h"
#include "platform/Config.h"
#include "platform/LinkSocket.h"
#include "platform/NotificationNames.h"
#include "services/AccountSecrets.h"
#include "support/EngineFixture.h"

#include <QTest>

namespace {

// Seven bytes each, in the upper-case form that addresses read from frames have, since the tests
// compare them as text.
const QString kRoomA = QStringLiteral("0A0A0A0A0A0A0A");
const QString kRoomB = QStringLiteral("0B0B0B0B0B0B0B");
const QString kRoomC = QStringLiteral("0C0C0C0C0C0C0C");

} // namespace

// Every frame of the link end to end: the engine against the fake controllers
// and the fake relay on 127.0.0.1.
class LinkFramesTest : public QObject
{
    Q_OBJECT

    using Fixture = EngineFixture;

    // Cuts off the 19 bytes up to and including the command, and the check byte at the end. A
    // frame of 23 bytes leaves 3.
    static QByteArray dataOf(const QByteArray &frame) { return frame.mid(19, frame.size() - 20); }

private slots:
    void roomReadSetAndReport()
    {
        Fixture f;
        FakeController controller;
        controller.addRoom(kRoomA, {3});
        controller.addRoom(kRoomB, {}, 2);
        QVERIFY(controller.start());
        QVERIFY(f.connect({&controller}));
        QCOMPARE(f.state.roomList.size(), 1); // the unit of type 2 is no room
        const KivoDevicePtr room = f.room(kRoomA);
        QVERIFY(room);
        QCOMPARE(room->wifiHost, f.state.hostList[0]);

        f.engine.send55CommandFrame(*room, 0, RoomParameters::BlockSize);
        QVERIFY(f.waitFor("55Command"));
        QCOMPARE(Frame::destinationAddress(controller.frames(0x55).last()), kRoomA);
        // After the first byte come the start, 0, and the number of parameters, 0x47 = 71.
        QCOMPARE(dataOf(controller.frames(0x55).last()), hexBytes("01 00 47"));
        const QByteArray answer = f.postedAs("55Command")[0].value("ReceivedData").toByteArray();
        // 20 bytes of framing and 71 entries of three bytes: 20 + 213 = 233. The value is the
        // third byte of an entry, so entry 6 has it at 21 + 18 = 39.
        QCOMPARE(answer.size(), 233);
        QCOMPARE(quint8(answer.at(21 + 3 * 6)), quint8(3)); // group slot 1

        f.engine.send51CommandFrame(*room, RoomParameters::SetTemperature, hexBytes("0E01")); // 27 °C
        QVERIFY(f.waitFor("70Command"));
        // 0x12 is parameter 18, the first one written; the fake's parameter 18 is compared with 0E
        // below.
        QCOMPARE(dataOf(controller.frames(0x51).last()), hexBytes("01 12 0E01"));
        // The wait above was for the 70 report, so finding the 51 answer already posted shows the
        // order.
        QCOMPARE(f.postedAs("51Command").size(), 1); // the set is answered before the report
        QCOMPARE(f.postedAs("70Command")[0].value("DeviceMAC").toString(), kRoomA);
        QCOMPARE(room->curTemp, 27);
        QCOMPARE(controller.room(kRoomA)->parameter(18), quint8(0x0E));

        f.engine.send7ECommandFrame(*room);
        // Waits for the fake to drop the room. The one left is the unit of type 2, which the
        // engine never listed.
        QVERIFY(waitUntil([&] { return controller.rooms().size() == 1; }));
        QCOMPARE(dataOf(controller.frames(0x7E).last()), hexBytes("0A0A0A0A0A0A0A"));
    }

    void groupCommandReachesItsGroupOnly()
    {
        Fixture f;
        // The second fake needs an address of its own, as the engine tells controllers apart by
        // it.
        FakeController first, second("C2C2C2C2C2C2C2");
        first.addRoom(kRoomA, {3});
        first.addRoom(kRoomB, {5});
        // Group 3 stands second here, so the match must look beyond a room's first group.
        second.addRoom(kRoomC, {7, 3});
        QVERIFY(first.start() && second.start());
        QVERIFY(f.connect({&first, &second}));
        QCOMPARE(f.state.roomList.size(), 3);

        f.engine.send77CommandFrame(RoomFrames::groupPayload(RoomParameters::OnOff, RoomParameters::On), 3);
        // Two answers, one from each controller, and two reports, one from each room in group 3.
        QVERIFY(f.waitFor("77Command", 2) && f.waitFor("70Command", 2));
        // The group number, then the payload: AA is 170, on; 55 is 85, off.
        QCOMPARE(dataOf(first.frames(0x77).last()), hexBytes("03 510100AA"));
        QCOMPARE(dataOf(second.frames(0x77).last()), hexBytes("03 510100AA"));
        QCOMPARE(first.room(kRoomA)->parameter(16), quint8(170));
        QCOMPARE(first.room(kRoomB)->parameter(16), quint8(85));
        QCOMPARE(second.room(kRoomC)->parameter(16), quint8(170));
        QCOMPARE(f.room(kRoomA)->state, 170);
        QCOMPARE(f.room(kRoomC)->state, 170);
        QCOMPARE(f.room(kRoomB)->state, 0); // never reported

        // Switch-all: group 0 for every room of every controller.
        f.engine.send77CommandFrame(RoomFrames::groupPayload(RoomParameters::OnOff, RoomParameters::Off), 0);
        // Two reports from before and three new ones, as group 0 reaches all three rooms.
        QVERIFY(f.waitFor("70Command", 5));
        QCOMPARE(f.room(kRoomB)->state, 85);
        QCOMPARE(dataOf(first.frames(0x77).last()), hexBytes("00 51010055"));
    }

    void scheduleAddedListedAndDeleted()
    {
        Fixture f;
        FakeController first, second("C2C2C2C2C2C2C2");
        first.addRoom(kRoomA);
        first.addRoom(kRoomB);
        second.addRoom(kRoomC);
        QVERIFY(first.start() && second.start());
        QVERIFY(f.connect({&first, &second}));

        ScheduleMold schedule;
        schedule.name = "起床";
        schedule.week = 0x3E;
        schedule.time = QTime(7, 30);
        schedule.date_arr = {QDate(2015, 5, 1)};
        Operation on;
        on.schedule_command = CommandDictionary{{16, 0xAA}};
        on.schedule_macAdrs = QList<KivoDevicePtr>{f.room(kRoomA), f.room(kRoomC), f.room(kRoomB)};
        Operation warm;
        warm.schedule_command = CommandDictionary{{18, 0x04}, {19, 0x01}};
        warm.schedule_macAdrs = QList<KivoDevicePtr>{f.room(kRoomC)};
        schedule.control_arr = {on, warm};

        f.engine.send78CommandFrame(ScheduleManage::Add, schedule);
        QVERIFY(f.waitFor("78Command", 2));
        QCOMPARE(first.records().size(), 1);
        QCOMPARE(second.records().size(), 1);
        QCOMPARE(quint8(first.frames(0x78)[0].at(42)), quint8(2)); // the first controller's two rooms
        f.env.clock.advance(LinkEngine::kScheduleOperationIntervalMs - 1);
        settle();
        QCOMPARE(second.records().size(), 1);
        f.env.clock.advance(1);
        QVERIFY(f.waitFor("78Command", 3));
        QCOMPARE(second.records().size(), 2);
        QCOMPARE(first.records().size(), 1);

        f.engine.send79CommandFrame();
        QVERIFY(f.waitFor("79Command", 3));
        for (const QVariantMap &info : f.postedAs("79Command"))
            f.state.scheduleRecordList.append(info.value("schedule").value<ScheduleMoldPtr>());
        const ScheduleMoldPtr warmRecord = f.state.scheduleRecordList.last();
        QCOMPARE(warmRecord->macAddress, second.mac());
        QCOMPARE(warmRecord->ID, 1);
        QCOMPARE(warmRecord->name, QString("起床"));
        QCOMPARE(warmRecord->time, QTime(7, 30));
        QCOMPARE(warmRecord->date_arr, schedule.date_arr);
        QCOMPARE(warmRecord->room_arr, QList<KivoDevicePtr>{f.room(kRoomC)});
        QCOMPARE(warmRecord->command_dic, *warm.schedule_command);

        f.engine.send78CommandFrame(ScheduleManage::Delete, schedule);
        QVERIFY(waitUntil([&] { return first.records().isEmpty() && second.records().isEmpty(); }));
        QCOMPARE(dataOf(first.frames(0x78).last()), hexBytes("02 00"));
        QCOMPARE(second.frames(0x78).size(), 4); // two adds, two deletions
        QCOMPARE(f.postedAs("78Command").size(), 3); // deletions post nothing
    }

    // A record whose time is not a time of day is listed without a time, so
    // that deleting its schedule by name deletes it too.
    void aRecordWithoutATimeIsListedAndDeleted()
    {
        Fixture f;
        FakeController controller;
        controller.addRoom(kRoomA);
        QVERIFY(controller.start());
        QVERIFY(f.connect({&controller}));
        ScheduleMold schedule;
        schedule.name = "起床";
        schedule.time = QTime(7, 30);
        QByteArray add = ScheduleFrames::get78CommandFrame(controller.mac(), ScheduleManage::Add, {{16, 0xAA}},
                                                           {f.room(kRoomA)}, schedule, ScheduleManage::NewRecord);
        QByteArray body = dataOf(add).mid(2);
        body[20 + 2 + 7 + 1] = 24; // the hour, after name, type, count, the room and the weekdays
        controller.addRecord(body);

        f.engine.send79CommandFrame();
        QVERIFY(f.waitFor("79Command"));
        const auto record = f.postedAs("79Command")[0].value("schedule").value<ScheduleMoldPtr>();
        QVERIFY(record);
        QCOMPARE(record->name, QString("起床"));
        QVERIFY(record->time.isNull());
        QCOMPARE(record->room_arr, QList<KivoDevicePtr>{f.room(kRoomA)});
        f.state.scheduleRecordList.append(record);
        f.engine.send78CommandFrame(ScheduleManage::Delete, schedule);
        QVERIFY(waitUntil([&] { return controller.records().isEmpty(); }));
    }

    void accountsThroughTheRelay()
    {
        Fixture f;
        const QString digest = AccountSecrets::MD5("123456");
        FakeController local("C1C1C1C1C1C1C1"), remote("C2C2C2C2C2C2C2");
        local.addRoom(kRoomA);
        remote.addRoom(kRoomC);
        FakeRelay relay;
        relay.addAccount("ab", digest, {local.mac(), remote.mac()});
        relay.addAccount("cd", digest, {"C5C5C5C5C5C5C5"});
        relay.carry(remote);
        QVERIFY(local.start() && relay.start());
        Config::setValue("RelayServer", "127.0.0.1");
        Config::setValue("RelayPort", QString::number(relay.port()));
        f.engine.connectToKivoServer();
        QVERIFY(waitUntil([&] { return f.engine.isServerConnected(); }));
        QVERIFY(f.connect({&local}));

        f.engine.send01CommandFrame("ab", AccountSecrets::MD5("wrong"));
        QVERIFY(waitUntil([&] { return !f.status.errors().isEmpty(); }));
        QCOMPARE(f.status.errors(), QStringList{"登陆失败!"});
        QCOMPARE(relay.frames(0x01).size(), 1);

        // The account's controllers: the local one directly, the other through the relay.
        f.engine.send0ECommandFrame("ab", digest);
        QVERIFY(f.waitFor("0ECommand"));
        QCOMPARE(f.state.hostList.size(), 2);
        QCOMPARE(f.state.hostList[0]->MAC, local.mac());
        QVERIFY(f.state.hostList[0]->isBinding);
        QCOMPARE(f.state.hostList[1]->socket, f.state.serverSocket);
        const int lists = int(f.postedAs("7BCommand").size());
        f.engine.send7BCommandFrame();
        QVERIFY(f.waitFor("7BCommand", lists + 2));
        QCOMPARE(local.frames(0x7B).size(), 2);
        QCOMPARE(remote.frames(0x7B).size(), 1);
        const KivoDevicePtr far = f.room(kRoomC);
        QVERIFY(far);
        QCOMPARE(far->wifiHost, f.state.hostList[1]);

        f.engine.send51CommandFrame(*far, RoomParameters::OnOff, QByteArray(1, char(RoomParameters::On)));
        QVERIFY(waitUntil([&] { return far->state == RoomParameters::On; }));

        // A new relay connection, the old one lost: the proxy follows the new one.
        const auto oldRelay = f.state.serverSocket;
        f.engine.connectToKivoServer();
        f.env.clock.advance(ConnectionPacer::kMinimumInterval); // one attempt per destination every 3.0 s
        QVERIFY(waitUntil([&] { return f.engine.isServerConnected() && relay.acceptedConnections() == 2; }));
        oldRelay->close();
        f.engine.send51CommandFrame(*far, RoomParameters::OnOff, QByteArray(1, char(RoomParameters::Off)));
        QVERIFY(waitUntil([&] { return far->state == RoomParameters::Off; }));
        QCOMPARE(remote.room(kRoomC)->parameter(16), quint8(RoomParameters::Off));

        // Bind and unbind.
        f.engine.send0BCommandFrame("ab", digest, "C4C4C4C4C4C4C4");
        QVERIFY(f.waitFor("0BCommand"));
        QVERIFY(relay.account("ab")->controllers.contains("C4C4C4C4C4C4C4"));
        f.engine.send0BCommandFrame("ab", digest, "C5C5C5C5C5C5C5");
        QVERIFY(f.waitFor("BindingFailure"));
        QCOMPARE(f.status.errors().last(), QString("绑定失败，此Wi-Fi主机已经被绑定."));
        f.engine.send0DCommandFrame("ab", digest, "C4C4C4C4C4C4C4");
        QVERIFY(f.waitFor("0DCommand"));
        f.engine.send0DCommandFrame("ab", digest, "C4C4C4C4C4C4C4");
        QVERIFY(f.waitFor("BindingFailure", 2));
        QCOMPARE(f.status.errors().last(), QString("解除绑定失败!"));
        f.engine.send0CCommandFrame(remote.mac());
        QVERIFY(f.waitFor("0CCommand"));
        QCOMPARE(f.postedAs("0CCommand")[0].value("0CCommand").toString(), QString("ab"));

        // Registration, password and user name.
        f.engine.send02CommandFrame("ef", digest, {"C6C6C6C6C6C6C6"});
        QVERIFY(f.waitFor("02Command"));
        QCOMPARE(f.status.successes(), QStringList{"注册成功!"});
        QCOMPARE(relay.account("ef")->controllers, QStringList{"C6C6C6C6C6C6C6"});
        f.engine.send09CommandFrame("ef", AccountSecrets::MD5("654321"));
        QVERIFY(f.waitFor("09Command"));
        f.engine.send0FCommandFrame("ef", "gh", AccountSecrets::MD5("654321"));
        QVERIFY(f.waitFor("0FCommand"));
        QVERIFY(relay.account("gh"));
    }

    void controllerSetUp()
    {
        Fixture f;
        FakeController controller;
        controller.addWifiNetwork("home", 0x20, 70);
        controller.addWifiNetwork("office", 0x10, 40);
        QVERIFY(controller.start());
        QVERIFY(f.connect({&controller}));

        f.engine.send47CommandFrame();
        QVERIFY(f.waitFor("47Command", 2));
        QVariantMap office = f.postedAs("47Command")[1];
        office.remove(Notification::kAnswer);
        QCOMPARE(office, (QVariantMap{{"WifiName", "office"}, {"WifiType", 2}, {"WifiSign", 40}}));

        const WifiSetup setup{"home", "secret", 8, 1, "192.168.1.20", "255.255.255.0",
                                           "192.168.1.1", "8.8.8.8", "8.8.4.4"};
        QVERIFY(f.engine.send48CommandFrame(setup));
        QVERIFY(f.waitFor("48Command"));
        QCOMPARE(controller.networkSettings(), QByteArray("\x04home\x06secret\x08\x01", 14)
                                                   + hexBytes("1401A8C0 00FFFFFF 0101A8C0 08080808 04040808"));

        f.engine.getWifiHostTime();
        QVERIFY(f.waitFor("51Command"));
        QCOMPARE(controller.clock().size(), 7);
        QCOMPARE(quint8(controller.clock().at(2)), quint8(QDate::currentDate().month()));
    }
};

// Gives the tests a QCoreApplication, whose event loop the sockets need, without requiring a
// display.
QTEST_GUILESS_MAIN(LinkFramesTest)
#include "tst_linkframes.moc"
