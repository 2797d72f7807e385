/*
 * Feeds the engine the answers a controller or the relay would send and checks what each leaves
 * behind: rooms, controllers and schedules in the engine's state, messages shown to the user, and
 * notifications posted. Where a request has to be open for an answer to count, the test first asks
 * with askController or askRelay; the reply object it gets back is settled by the answer.
 * Notifications are collected in order, so the positions in posted follow the order in which the
 * frames are fed.
 */
#include "frames/Frame.h"
#include "frames/ScheduleFrames.h"
#include "link/LinkAnswers.h"
#include "link/LinkLimits.h"
#include "link/ProtocolCommonV2.h"
#include "peers/PeerFrames.h"
#include "platform/Config.h"
#include "platform/LinkSocket.h"
#include "support/EngineFixture.h"
#include "support/LinkLog.h"

#include <QTcpServer>
#include <QTest>

#include <memory>
#include <vector>

namespace {

const QString kRelay = QStringLiteral("00000000000000");
const QString kC1 = QStringLiteral("C1C1C1C1C1C1C1");
const QString kC2 = QStringLiteral("C2C2C2C2C2C2C2");
// An address is seven bytes, 14 hex digits. kR1 and kR2 differ only in their last byte, so a
// comparison that stops short would mix up the two rooms.
const QString kR1 = QStringLiteral("0A0B0C0D0E0F10");
const QString kR2 = QStringLiteral("0A0B0C0D0E0F11");

using Fixture = EngineFixture;

// One entry of a 7B device list, twelve bytes: seven of address, 12 34 which is read back as
// deviceID "1234", 00 02 as version "0002", and the type. The result of macBytes is dereferenced
// as it is, so mac must be a whole address.
QByteArray unit(const QString &mac, int type)
{
    return *Frame::macBytes(mac) + hexBytes("1234 0002") + QByteArray(1, char(type));
}

} // namespace

class ProtocolFramesTest : public QObject
{
    Q_OBJECT

private slots:
    void statusReportUpdatesTheRoom()
    {
        Fixture f;
        const auto room = f.addRoom(kR1);
        // Read in threes this is 00 12 04, 00 13 01, 00 10 AA and a cut-off 00 43. The AA after 10
        // becomes the state, 170; the unfinished group at the end does not spoil those before it.
        f.fromController(0x70, kR1, hexBytes("00 12 04 00 13 01 00 10 AA 00 43"));
        QCOMPARE(room->curTemp, 26);
        QCOMPARE(room->state, 170);
        QCOMPARE(f.names(), QStringList{"70Command"});
        QCOMPARE(f.posted[0].second.value("DeviceMAC"), QVariant(kR1));
        QCOMPARE(LinkAnswers::from<LinkAnswers::RoomStatus>(f.posted[0].second)->room, room);
        f.fromController(0x70, kR1, hexBytes("00 12")); // no whole group: nothing applied, still posted
        QCOMPARE(room->curTemp, 26);
        QCOMPARE(f.names().size(), 2);
        f.fromController(0x70, kR2, hexBytes("00 10 55")); // a room that is not in roomList
        QCOMPARE(f.names().size(), 2);
    }

    void deviceLists()
    {
        Fixture f;
        const auto controller = f.addController(kC1);
        // Another object with the controller's MAC: the comparison further down is between
        // pointers, so it shows that the room was moved to the new object and does not merely hold
        // an equal address.
        auto stale = std::make_shared<KivoWiFiHost>();
        stale->MAC = kC1;
        const auto known = f.addRoom(kR1, stale);
        known->name = "客厅";
        const QByteArray list = hexBytes("01") + *Frame::macBytes(kC1) + hexBytes("0100 04") + unit(kR1, 1)
                                + unit(kR2, 1) + unit(kR2, 1) + unit("0A0B0C0D0E0F12", 2);
        const LinkReplyPtr asked = f.askController(0x7B, kC1);
        f.fromController(0x7B, kC1, list);
        QVERIFY(asked->isAnswered());
        QCOMPARE(f.names(), QStringList{"7BCommand"});
        // The flag is still set after the post, unlike after the 7D names, where it is cleared.
        QVERIFY(controller->response);
        QCOMPARE(f.state.roomList.size(), 2); // listed twice, and of type 2: not added again
        QCOMPARE(f.state.roomList[0], known);
        QCOMPARE(known->name, QString("客厅"));
        QCOMPARE(known->wifiHost, controller); // follows the controller that lists it now
        const KivoDevice &added = *f.state.roomList[1];
        QCOMPARE(added.MAC, kR2);
        QCOMPARE(added.deviceID, QString("1234"));
        QCOMPARE(added.version, QString("0002"));
        QCOMPARE(added.type, QString("1"));
        QCOMPARE(added.wifiHost, controller);

        // A list nobody asked for, or asked of another controller: nothing added, nothing posted.
        f.fromController(0x7B, kC1, list);
        // This request stays open through the next two frames. So the one from kC2 is turned away
        // because another controller was asked, and the one after it because of its count.
        f.askController(0x7B, kC1);
        f.fromController(0x7B, kC2, hexBytes("01") + *Frame::macBytes(kC2) + hexBytes("0100 01") + unit("0A0B0C0D0E0F13", 1));
        QCOMPARE(f.state.roomList.size(), 2);
        QCOMPARE(f.names().size(), 1);

        // A unit count that runs past the frame: nothing added, nothing posted.
        f.fromController(0x7B, kC1, hexBytes("01") + *Frame::macBytes(kC1) + hexBytes("0100 02") + unit("0A0B0C0D0E0F14", 1));
        QCOMPARE(f.state.roomList.size(), 2);
        QCOMPARE(f.names().size(), 1);
        // A list that cannot be read does not use up the request; the controller still owes a 7B.
        QVERIFY(f.engine.replies().owes(controller->socket.get(), 0x7B));
    }

    void namesOnceEveryControllerAnswered()
    {
        Fixture f;
        const auto c1 = f.addController(kC1);
        f.addController(kC2);
        const auto r1 = f.addRoom(kR1, c1);
        const auto r2 = f.addRoom(kR2, c1);
        r2->name = "书房";
        // A name entry is the seven-byte address and a field of 20 bytes filled up with zeros:
        // "Room1" takes five and leaves fifteen.
        const auto entry = [](const QString &mac, const QByteArray &name) {
            return *Frame::macBytes(mac) + name.leftJustified(20, '\0');
        };
        f.fromController(0x7D, kC1, hexBytes("02 00") + entry(kR1, "Room1") + entry(kR2, {}));
        QCOMPARE(r1->name, QString("Room1"));
        QCOMPARE(r2->name, QString("书房")); // an empty name leaves it as it was
        // kC2 has not answered yet: the names are already in the rooms, but the notification
        // waits.
        QVERIFY(f.names().isEmpty());
        f.fromController(0x7D, kC2, hexBytes("00 00"));
        QCOMPARE(f.names(), QStringList{"7DCommand"});
        QVERIFY(!c1->response);
    }

    void answersPassedOn()
    {
        Fixture f;
        const QByteArray read = PeerFrames::build(0x55, kR1, hexBytes("00 00 00"));
        f.engine.dispatchFrame(f.controllerSocket.get(), read);
        // 7E, 51 and 77 are asked for before their answers are fed, while 55 and 56 are passed on
        // without a request.
        f.askController(0x7E, kC1);
        f.askController(0x51, kR1);
        f.askController(0x77, kC1);
        const QByteArray deleted = PeerFrames::build(0x7E, kC1, hexBytes("00"));
        f.engine.dispatchFrame(f.controllerSocket.get(), deleted);
        f.fromController(0x51, kR1, hexBytes("00"));
        f.fromController(0x52, kR1, hexBytes("00"));
        f.fromController(0x77, kC1, hexBytes("03"));
        const QByteArray pairs = PeerFrames::build(0x56, kR1, hexBytes("01 10 AA"));
        f.engine.dispatchFrame(f.controllerSocket.get(), pairs);
        // A rename answer is ignored: nothing is posted and no room changes.
        const auto room = f.addRoom(kR1);
        room->name = "客厅";
        f.fromController(0x7C, kC1, hexBytes("00"));
        // Seven answers went in and five came out: 52 and 7C post nothing.
        QCOMPARE(f.names(), (QStringList{"55Command", "7ECommand", "51Command", "77Command", "56Command"}));
        // ReceivedData holds the whole frame, lead bytes and check included, not only its data.
        QCOMPARE(f.posted[0].second.value("ReceivedData").toByteArray(), read);
        QCOMPARE(f.posted[1].second.value("ReceivedData").toByteArray(), deleted);
        QVERIFY(LinkAnswers::from<LinkAnswers::Deletion>(f.posted[1].second)->deleted);
        QCOMPARE(LinkAnswers::from<LinkAnswers::GroupCommand>(f.posted[3].second)->controllerMac, kC1);
        QCOMPARE(f.posted[4].second.value("ReceivedData").toByteArray(), pairs);
        QCOMPARE(room->name, QString("客厅"));
    }

    void relayResults_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("result");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("posted");
        const QStringList none;
        // Adds a row with its first two columns filled; the caller must stream in shown and then
        // posted, in column order. The return type is written out because QTestData cannot be
        // copied and a deduced one would return it by value.
        const auto row = [](int code, int result) -> QTestData & {
            return QTest::addRow("%02X result %d", code, result) << code << result;
        };
        row(0x01, 0) << none << none;
        row(0x01, 1) << QStringList{"error: 登陆失败!"} << none;
        row(0x02, 0) << QStringList{"dismiss", "success: 注册成功!"} << QStringList{"02Command"};
        row(0x02, 1) << QStringList{"dismiss", "error: 注册失败, 帐号已经存在."} << none;
        row(0x02, 2) << QStringList{"dismiss", "error: 注册失败, 非法请求."} << none;
        row(0x02, 3) << QStringList{"dismiss", "error: 注册失败, 数据库操作失败."} << none;
        row(0x02, 4) << QStringList{"dismiss", "error: 注册失败, 服务器没有这些wifi主机记录."} << none;
        row(0x02, 5) << QStringList{"dismiss", "error: 注册失败, 所有这些wifi主机已被绑定."} << none;
        // The text speaks of a success, but the result is not 0, so it is shown as an error and
        // 02Command is not posted.
        row(0x02, 6) << QStringList{"dismiss", "error: 注册成功, 某些wifi主机被注册."} << none;
        row(0x02, 7) << QStringList{"dismiss"} << none;
        row(0x0B, 0) << none << QStringList{"0BCommand"};
        row(0x0B, 1) << QStringList{"error: 绑定失败，账号不存在."} << QStringList{"BindingFailure"};
        row(0x0B, 2) << QStringList{"error: 绑定失败，非法请求."} << QStringList{"BindingFailure"};
        row(0x0B, 3) << QStringList{"error: 绑定失败，数据库操作失败."} << QStringList{"BindingFailure"};
        row(0x0B, 4) << QStringList{"error: 绑定失败，服务器没有Wi-Fi主机记录."} << QStringList{"BindingFailure"};
        row(0x0B, 5) << QStringList{"error: 绑定失败，此Wi-Fi主机已经被绑定."} << QStringList{"BindingFailure"};
        // A result without a text of its own still posts BindingFailure, so the failure is not
        // lost; only the message is missing.
        row(0x0B, 9) << none << QStringList{"BindingFailure"};
        row(0x0D, 0) << none << QStringList{"0DCommand"};
        // Unbinding shares BindingFailure with binding, so a receiver cannot tell the two apart by
        // the name alone.
        row(0x0D, 1) << QStringList{"error: 解除绑定失败!"} << QStringList{"BindingFailure"};
        row(0x09, 0) << none << QStringList{"09Command"};
        row(0x09, 1) << QStringList{"error: 密码修改失败!"} << none;
        row(0x0F, 0) << none << QStringList{"0FCommand"};
        row(0x0F, 1) << QStringList{"error: 修改用户名失败!"} << none;
        row(0x48, 0) << none << QStringList{"48Command"};
        row(0x48, 1) << QStringList{"error: 配置失败!"} << none;
    }

    void relayResults()
    {
        QFETCH(int, code);
        QFETCH(int, result);
        Fixture f;
        LinkReplyPtr reply;
        if (code == 0x48) {
            reply = f.askController(0x48, kC1);
            f.fromController(0x48, kC1, QByteArray(1, char(result)));
        } else {
            reply = f.askRelay(std::uint8_t(code));
            f.fromRelay(std::uint8_t(code), QByteArray(1, char(result)));
        }
        // Any result in the table but 0 refuses the request, with or without a text, and the
        // number itself stays readable in resultCode().
        QCOMPARE(reply->outcome(), result == 0 ? Reply::Outcome::Answered : Reply::Outcome::Refused);
        QCOMPARE(reply->resultCode(), result);
        QTEST(f.status.shown, "shown");
        QTEST(f.names(), "posted");
        // An answer without its result byte is ignored.
        f.status.shown.clear();
        f.fromRelay(std::uint8_t(code), {});
        QVERIFY(f.status.shown.isEmpty());
    }

    void boundUser()
    {
        Fixture f;
        // Offline, the frames are collected in offlineFrames, which makes it visible when the
        // engine lets one go.
        f.engine.offline = true;
        const LinkReplyPtr first = f.askRelay(0x0C);
        const LinkReplyPtr second = f.askRelay(0x0C); // held until the first is answered
        QCOMPARE(f.engine.offlineFrames.size(), 1);
        // 06 counts the bytes of the name: 0061, 2006 and 0062, UTF-16 with the high byte first.
        // The middle one is a space character, U+2006, and is dropped, which leaves "ab".
        f.fromRelay(0x0C, hexBytes("06 0061 2006 0062"));
        f.fromRelay(0x0C, hexBytes("00"));
        // The first answer let the second request go out, and the second answer settled that one.
        QCOMPARE(f.engine.offlineFrames.size(), 2);
        QCOMPARE(first->answer<LinkAnswers::BoundUser>()->name, QString("ab"));
        QVERIFY(!second->answer<LinkAnswers::BoundUser>()->hasUser);
        QCOMPARE(f.names(), (QStringList{"0CCommand", "0CCommand"}));
        QCOMPARE(f.posted[0].second, (QVariantMap{{"0CCommand", "ab"}}));
        QCOMPARE(f.posted[1].second, (QVariantMap{{"0CCommand", ""}}));
        QCOMPARE(f.status.shown, QStringList{"error: 没有绑定账号!"});
    }

    void accountControllersRebuildTheLists()
    {
        Fixture f;
        Config::setValue("RelayServer", "127.0.0.1");
        Config::setValue("RelayPort", "17015");
        const auto local = f.addController(kC1);
        const auto other = f.addController("C3C3C3C3C3C3C3");
        f.askRelay(0x0E);
        f.fromRelay(0x0E, hexBytes("02") + *Frame::macBytes(kC1) + *Frame::macBytes(kC2));
        QCOMPARE(f.names(), QStringList{"0ECommand"});
        QCOMPARE(f.state.userHostList.size(), 2);
        // The controllers known before the answer are kept in lanHostList; other, which the
        // account does not name, stays there although it leaves hostList.
        QCOMPARE(f.state.lanHostList, (QList<KivoWiFiHostPtr>{local, other}));
        QCOMPARE(f.state.hostList.size(), 2);
        QCOMPARE(f.state.hostList[0], local); // seen on the local network: used directly
        QVERIFY(local->isBinding);
        // kC2 was not known locally, so the answer makes a host for it that is reached through the
        // relay: address, port and socket are the relay's, and only the MAC is the controller's
        // own.
        const KivoWiFiHostPtr proxy = f.state.hostList[1];
        QCOMPARE(proxy, f.state.userHostList[1]);
        QCOMPARE(proxy->MAC, kC2);
        QCOMPARE(proxy->IP, QString("127.0.0.1"));
        QCOMPARE(proxy->port, QString("17015"));
        QCOMPARE(proxy->socket, f.state.serverSocket);
        QVERIFY(proxy->isBinding);
        QCOMPARE(f.engine.connectionFor(*local), local->socket.get());

        // A new relay connection: the proxy's frames go on it.
        Config::setValue("RelayServer", "");
        f.engine.connectToKivoServer();
        // The proxy still holds the old socket. connectionFor picks the current relay connection,
        // so frames must be sent on its result and not on the host's socket member.
        QVERIFY(proxy->socket != f.state.serverSocket);
        QCOMPARE(f.engine.connectionFor(*proxy), f.state.serverSocket.get());

        // A second answer: the first answer's proxy comes back from lanHostList,
        // which keeps each controller once.
        f.askRelay(0x0E);
        f.askRelay(0x0E);
        f.fromRelay(0x0E, hexBytes("01") + *Frame::macBytes(kC2));
        QCOMPARE(f.state.lanHostList, (QList<KivoWiFiHostPtr>{local, other, proxy}));
        QCOMPARE(f.state.hostList, QList<KivoWiFiHostPtr>{proxy});
        f.fromRelay(0x0E, hexBytes("02") + *Frame::macBytes(kC2)); // count past the frame: ignored
        QCOMPARE(f.state.hostList, QList<KivoWiFiHostPtr>{proxy});
        f.fromRelay(0x0E, hexBytes("00"));
        QVERIFY(f.state.hostList.isEmpty());
    }

    // The controller lists stop at their limit, and say so once.
    void controllerListsAreBounded()
    {
        Fixture f;
        LinkLog log;
        // The servers are kept until the end of the test, so that each port found stays taken and
        // no two controllers share one.
        std::vector<std::unique_ptr<QTcpServer>> listeners;
        for (int i = 0; i < LinkLimits::kControllers + 6; ++i) {
            listeners.push_back(std::make_unique<QTcpServer>());
            QVERIFY(listeners.back()->listen(QHostAddress::LocalHost, 0));
            // The number is written in four decimal digits, which are also valid hex: i = 12 gives
            // C0C0C0C0C00012, a full 14 digits.
            const QString mac = QStringLiteral("C0C0C0C0C0%1").arg(i, 4, 10, QLatin1Char('0'));
            f.engine.parse41CommandFrame(PeerFrames::discoveryAnswer("127.0.0.1", listeners.back()->serverPort(), mac),
                                         QHostAddress::LocalHost);
        }
        QCOMPARE(f.state.hostList.size(), LinkLimits::kControllers);
        // Six answers came after the list was full, but only one line is logged.
        QCOMPARE(log.lines("controller list full").size(), 1);

        // The count goes in one byte, so the limit plus 6 must not exceed 255.
        QByteArray macs(1, char(LinkLimits::kControllers + 6));
        for (int i = 0; i < LinkLimits::kControllers + 6; ++i)
            macs += *Frame::macBytes(QStringLiteral("C1C1C1C1C1%1").arg(i, 4, 10, QLatin1Char('0')));
        // The first round replaces the discovered controllers in hostList, and lanHostList takes
        // them over. The second offers it the proxies as well and must not push it past the limit,
        // nor log the surplus again.
        for (int i = 0; i < 2; ++i) {
            f.askRelay(0x0E);
            f.fromRelay(0x0E, macs);
        }
        QCOMPARE(f.state.userHostList.size(), LinkLimits::kControllers);
        QCOMPARE(f.state.hostList.size(), LinkLimits::kControllers);
        QCOMPARE(f.state.lanHostList.size(), LinkLimits::kControllers);
        QCOMPARE(log.lines("the account names").size(), 1);
    }

    void wifiNetwork()
    {
        Fixture f;
        // 04 is the length of the name that follows it, and the last byte, 3C, is the signal, 60.
        f.fromController(0x47, kC1, hexBytes("00 00 04") + QByteArray("home") + hexBytes("10 00 3C"));
        QCOMPARE(f.names(), QStringList{"47Command"});
        QVariantMap keys = f.posted[0].second;
        const auto network = LinkAnswers::from<LinkAnswers::WifiNetwork>(keys);
        QVERIFY(network);
        QCOMPARE(network->WifiName, QString("home"));
        QCOMPARE(network->WifiType, 2);
        QCOMPARE(network->WifiSign, 60);
        // With the typed answer taken out, exactly the three plain keys must be left, with the
        // same values.
        keys.remove(Notification::kAnswer);
        QCOMPARE(keys, (QVariantMap{{"WifiName", "home"}, {"WifiType", 2}, {"WifiSign", 60}}));
    }

    void networkSettingsRefused()
    {
        Fixture f;
        const WifiSetup setup{"net", "secret", 8, 0, {}, {}, {}, {}, {}};
        f.engine.offline = true;
        const auto notSent = [&](const WifiSetup &asked) {
            return f.engine.send48CommandFrame(asked)->outcome() == Reply::Outcome::NotSent;
        };
        // The same setup is accepted at the end of the test, so what refuses it here is the
        // missing controller.
        QVERIFY(notSent(setup)); // no controller
        f.addController(kC1);
        WifiSetup notAscii = setup;
        notAscii.WifiPwd = "密码密码";
        QVERIFY(notSent(notAscii));
        WifiSetup noGateway = setup;
        // With WifiIP 1 the addresses have to be given; all are here but the gateway.
        noGateway.WifiIP = 1;
        noGateway.IPAddress = noGateway.SubnetMask = noGateway.FirstDNS = noGateway.SecondDNS = "1.2.3.4";
        QVERIFY(notSent(noGateway));
        QVERIFY(!f.engine.send48CommandFrame(setup)->isFinished());
    }

    void scheduleRecords()
    {
        Fixture f;
        const auto c1 = f.addController(kC1);
        const auto r1 = f.addRoom(kR1);
        const auto r2 = f.addRoom(kR2);
        // A record as a controller sends it: ID 7, the name, the type, three rooms, the week byte,
        // 07 1E 00 for 7:30, 01 for on, 0F 05 01 for 2015-05-01, and eight bytes of commands in
        // pairs.
        const QByteArray record = hexBytes("01 00 07") + ScheduleFrames::nameField("起床") + hexBytes("01 03")
                                  + *Frame::macBytes(kR2) + *Frame::macBytes("0A0B0C0D0E0F19") + *Frame::macBytes(kR1)
                                  + hexBytes("BE 071E00 01 0F0501 08 5201 1204 1301 10AA");
        f.fromController(0x79, kC1, record);
        QCOMPARE(f.names(), QStringList{"79Command"});
        const auto schedule = f.posted[0].second.value("schedule").value<ScheduleMoldPtr>();
        QVERIFY(schedule);
        QCOMPARE(schedule->ID, 7);
        QCOMPARE(schedule->macAddress, kC1);
        QCOMPARE(schedule->name, QString("起床"));
        QCOMPARE(schedule->type, 1);
        // An address without a room stands by itself, reached through the record's controller.
        QCOMPARE(schedule->room_arr.size(), 3);
        // The order of the record is kept, not the one in which the rooms were added, where r1
        // comes first.
        QCOMPARE(schedule->room_arr[0], r2);
        QCOMPARE(schedule->room_arr[2], r1);
        const KivoDevice &stranger = *schedule->room_arr[1];
        QCOMPARE(stranger.MAC, QString("0A0B0C0D0E0F19"));
        // The name is made from the last six digits of the address.
        QCOMPARE(stranger.name, QString("…0E0F19"));
        QCOMPARE(stranger.wifiHost, c1);
        QVERIFY(!f.state.roomWithMac(stranger.MAC));
        QCOMPARE(schedule->records, (QList<ScheduleRecordPlace>{{kC1, 7}}));
        // BE is 1011 1110; without its top bit it is 3E.
        QCOMPARE(schedule->week, 0x3E);
        QCOMPARE(schedule->on_off, 1);
        QCOMPARE(schedule->time, QTime(7, 30));
        QCOMPARE(schedule->date_arr, QList<QDate>{QDate(2015, 5, 1)});
        // The pair 52 01 is left out, here and in command_string, which keeps the other three in
        // the order of the record.
        QCOMPARE(schedule->command_dic, (CommandDictionary{{16, 0xAA}, {18, 4}, {19, 1}}));
        QCOMPARE(schedule->command_string, QString("1204130110AA"));
        QCOMPARE(schedule->control_arr.size(), 1);
        QCOMPARE(schedule->control_arr[0].schedule_macAdrs, schedule->room_arr);
        QCOMPARE(schedule->control_arr[0].schedule_command, schedule->command_dic);
        QCOMPARE(schedule->control_arr[0].command_string, schedule->command_string);

        const LinkReplyPtr deleted = f.askController(0x78, kC1, ScheduleManage::Delete);
        const LinkReplyPtr added = f.askController(0x78, kC1, ScheduleManage::Add);
        // Each answer to the request of its own type, whatever the order.
        f.fromController(0x78, kC1, hexBytes("00 07 00"));
        // The first data byte tells the type, 00 for Add and 02 for Delete. The answer to the
        // later request comes first here and must not settle the earlier one.
        QVERIFY(added->isAnswered());
        QVERIFY(!deleted->isFinished());
        f.fromController(0x78, kC1, hexBytes("02 07 00"));
        QVERIFY(deleted->isAnswered());
        QCOMPARE(f.names(), (QStringList{"79Command", "78Command"}));
    }

    // A deletion by name: every record of the name as read, and the records
    // the schedule was read from on a controller the list holds nothing of.
    void scheduleDeletion()
    {
        Fixture f;
        f.engine.offline = true;
        f.addController(kC1);
        f.addController(kC2);
        const auto record = [](const QString &name, const QString &mac, int id) {
            auto r = std::make_shared<ScheduleMold>();
            r->name = name;
            r->macAddress = mac;
            r->ID = id;
            return r;
        };
        // Both records are on kC1, but only ID 3 has the name to be deleted; ID 4 must stay.
        f.state.scheduleRecordList = {record("起床", kC1, 3), record("午休", kC1, 4)};
        ScheduleMold schedule;
        schedule.name = "起床";
        schedule.records = {{kC1, 3}, {kC1, 8}, {kC2, 5}, {"C3C3C3C3C3C3C3", 1}};
        const LinkReplyPtr deletion = f.engine.send78CommandFrame(ScheduleManage::Delete, schedule);
        QStringList sent;
        // The second data byte is the record ID; the first is the manage type, as in the answers
        // below.
        for (const QByteArray &frame : std::as_const(f.engine.offlineFrames))
            sent << Frame::destinationAddress(frame) + " " + QString::number(quint8(frame.at(Frame::kDataOffset + 1)));
        QCOMPARE(sent, (QStringList{kC1 + " 3", kC2 + " 5"})); // C1 was read: its 8 is gone; C3 is no controller
        // Done when every record is: one left in place would be stored twice
        // by the add that follows.
        f.fromController(0x78, kC2, hexBytes("02 05 00"));
        QVERIFY(!deletion->isFinished());
        f.fromController(0x78, kC1, hexBytes("02 03 00"));
        QVERIFY(deletion->isAnswered());

        const LinkReplyPtr refused = f.engine.send78CommandFrame(ScheduleManage::Delete, schedule);
        f.fromController(0x78, kC1, hexBytes("02 03 00"));
        // One record deleted and one not: a single refusal refuses the deletion as a whole.
        f.fromController(0x78, kC2, hexBytes("02 05 01"));
        QVERIFY(refused->isRefused());
    }
};

// The main it makes runs on a QCoreApplication, so no display is needed. The include below must
// stay last, since the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(ProtocolFramesTest)
#include "tst_protocolframes.moc"
