#include "frames/Frame.h"
#include "link/LinkLimits.h"
#include "link/ProtocolCommonV2.h"
#include "peers/FakeController.h"
#include "peers/FakeRelay.h"
#include "peers/PeerFrames.h"
#include "peers/SilentPeer.h"
#include "platform/Config.h"
#include "platform/LinkSocket.h"
#include "support/EngineFixture.h"
#include "support/LinkLog.h"

#include <QTest>

#include <optional>

// The engine against the fake controller and relay on 127.0.0.1.
class LinkLoopbackTest : public QObject
{
    Q_OBJECT

    using Fixture = EngineFixture;

    // Lets the manual clock run for ms in steps, the loopback traffic of each
    // step answered before the next.
    static void runFor(EngineFixture &f, qint64 ms)
    {
        // A condition that is never true makes waitUntil use up its limit of 10, which gives the
        // sockets time to work after each step. The time is rounded up to whole steps: 600 would
        // run for 750.
        for (qint64 t = 0; t < ms; t += 250) {
            f.env.clock.advance(250);
            waitUntil([] { return false; }, 10);
        }
    }

private slots:
    void discoveryConnectsToThePortTheAnswerNames()
    {
        Fixture f;
        FakeController controller;
        QVERIFY(controller.start());
        f.discoverVia(controller);
        QVERIFY(waitUntil([&] { return controller.acceptedConnections() == 1 && f.allConnected(); }));
        // Comparing the whole list also proves that one discovery sent just one request. Its first
        // address field is zero, where a heartbeat carries the controller's address.
        QCOMPARE(controller.discoveryRequests(), QList<QByteArray>{hexBytes("7E7E 00000000000000 01020304050600 0001 41 05")});
        QCOMPARE(f.state.hostList.size(), 1);
        const KivoWiFiHost &host = *f.state.hostList[0];
        QCOMPARE(host.MAC, QString("B53715C01E0000"));
        QCOMPARE(host.IP, QString("127.0.0.1"));
        QCOMPARE(host.port, QString::number(controller.port())); // low byte first
        QVERIFY(!host.response);
        QCOMPARE(f.state.serverConnectAttempts, 0);
    }

    void oneEntryPerController()
    {
        Fixture f;
        // moved takes its address from controller, which works because declarators are initialised
        // from left to right. The two stand for one controller on two ports.
        FakeController controller, moved(controller.mac()), other("0A0B0C0D0E0F10");
        QVERIFY(controller.start() && moved.start() && other.start());
        // Repeated answers, then one of another controller that marks their end.
        controller.setDiscoveryResponder([&](const QByteArray &) {
            return QList<QByteArray>{controller.discoveryAnswer(), controller.discoveryAnswer(), other.discoveryAnswer()};
        });
        f.discoverVia(controller);
        QVERIFY(waitUntil([&] { return other.acceptedConnections() == 1 && f.allConnected(); }));
        QCOMPARE(f.state.hostList.size(), 2);
        QCOMPARE(controller.acceptedConnections(), 1);

        // The controller now answers from another port: same entry, new connection.
        controller.setDiscoveryResponder([&](const QByteArray &) { return QList<QByteArray>{moved.discoveryAnswer()}; });
        f.discoverVia(controller);
        // Both halves matter: the new port is reached and the old connection is closed, so the
        // entry does not end up with two.
        QVERIFY(waitUntil([&] { return moved.acceptedConnections() == 1 && controller.openConnections() == 0; }));
        QCOMPARE(f.state.hostList.size(), 2);
        QCOMPARE(f.state.hostList[0]->port, QString::number(moved.port()));
        QVERIFY(waitUntil([&] { return f.allConnected(); }));
        QCOMPARE(f.connectTimeouts, 0); // the old connection was let go, not lost
    }

    // One sender floods answers that name its address and port under 200
    // controller addresses, again at every discovery: one controller entry,
    // and it is tried once every 3.0 s although it closes every connection.
    void aFloodOfAnswersForOneDestinationGivesOneEntry()
    {
        Fixture f;
        LinkLog log;
        f.reconnectOnConnectTimeout();
        FakeController flooding, marker("0A0B0C0D0E0F10");
        QVERIFY(flooding.start() && marker.start());
        flooding.closeOnAccept(true);
        // i fills four decimal digits after ten fixed ones, so i = 7 gives C0C0C0C0C00007, a full
        // address of 14 digits. The marker's answer goes last, so in the first round its
        // connection shows that the flood before it has been read.
        flooding.setDiscoveryResponder([&](const QByteArray &) {
            QList<QByteArray> answers;
            for (int i = 0; i < 200; ++i)
                answers << PeerFrames::discoveryAnswer("127.0.0.1", flooding.port(), QStringLiteral("C0C0C0C0C0%1").arg(i, 4, 10, QLatin1Char('0')));
            return answers << marker.discoveryAnswer();
        });
        for (int round = 0; round < 4; ++round) {
            f.discoverVia(flooding);
            QVERIFY(waitUntil([&] { return marker.acceptedConnections() == 1; }));
            QCOMPARE(f.state.hostList.size(), 2);
            runFor(f, 10000);
        }
        // The first answer, i = 0, made the entry, and the later addresses did not replace it.
        QCOMPARE(f.state.hostList.first()->MAC, QString("C0C0C0C0C00000"));
        const QList<qint64> accepted = flooding.acceptTimes();
        // Four rounds of 10000 ms have room for 13 intervals of 3000. The lower bound keeps the
        // spacing check below from passing on an empty list, with some slack for the 250 ms steps.
        QVERIFY(accepted.size() >= 10);
        for (qsizetype i = 1; i < accepted.size(); ++i)
            QVERIFY2(accepted[i] - accepted[i - 1] >= 3000, qPrintable(QString::number(accepted[i])));
    }

    // Answers count from the discovery frame for one heartbeat period.
    void answersAreTakenWhileADiscoveryIsUnderWay()
    {
        Fixture f;
        FakeController first, second("0A0B0C0D0E0F10");
        QVERIFY(first.start() && second.start());
        first.setDiscoveryResponder([](const QByteArray &) { return QList<QByteArray>{}; });
        f.discoverVia(first);
        QVERIFY(waitUntil([&] { return first.discoveryRequests().size() == 1; }));
        // The window is half open: an answer 1 ms before its end is taken, and at exactly
        // kDiscoveryWindowMs the discovery is over.
        f.env.clock.advance(LinkLimits::kDiscoveryWindowMs - 1);
        first.sendDiscoveryAnswers({first.discoveryAnswer()});
        QVERIFY(waitUntil([&] { return f.state.hostList.size() == 1; }));
        f.env.clock.advance(1);
        QVERIFY(!f.engine.isDiscovering());
        first.sendDiscoveryAnswers({second.discoveryAnswer()});
        settle();
        QCOMPARE(f.state.hostList.size(), 1);
        QCOMPARE(second.acceptedConnections(), 0);
    }

    // A controller that answers device list after device list of new units:
    // the room list takes what one list can carry for it, and says so once.
    // (Its flood arrives before its answers to the requests, which nothing
    // owes any more and are ignored.)
    void aFloodOfDeviceListsStaysWithinTheRoomLimit()
    {
        Fixture f;
        LinkLog log;
        FakeController controller;
        QVERIFY(controller.start());
        QVERIFY(f.connect({&controller}));
        QByteArray lists;
        for (int list = 0; list < 20; ++list) {
            QByteArray data = hexBytes("01") + *Frame::macBytes(controller.mac()) + hexBytes("0100") + char(80);
            for (int unit = 0; unit < 80; ++unit)
                data += *Frame::macBytes(QStringLiteral("0D%1").arg(list * 80 + unit, 12, 16, QLatin1Char('0'))) + hexBytes("0001 0100 01");
            lists += PeerFrames::build(0x7B, controller.mac(), data);
        }
        for (int list = 0; list < 20; ++list)
            f.askController(0x7B, controller.mac());
        controller.send(lists);
        QVERIFY(f.waitFor("7BCommand", 21));
        QCOMPARE(f.state.roomList.size(), LinkLimits::kRoomsPerController);
        QCOMPARE(log.lines("device list of " + controller.mac() + " past the room limit").size(), 1);
    }

    void answersThatDoNotNameTheirSenderAreIgnored()
    {
        Fixture f;
        FakeController controller, marker("0A0B0C0D0E0F10");
        QVERIFY(controller.start() && marker.start());
        controller.setDiscoveryResponder([&](const QByteArray &) {
            // In turn: an address other than the sender's, an answer one byte short of the 37
            // needed, and port 0. The marker's valid answer comes last, so once it is connected
            // the three before it have been dealt with.
            return QList<QByteArray>{
                PeerFrames::discoveryAnswer("127.0.0.2", controller.port(), controller.mac()),
                controller.discoveryAnswer().left(36),
                PeerFrames::discoveryAnswer("127.0.0.1", 0, controller.mac()),
                marker.discoveryAnswer(),
            };
        });
        f.discoverVia(controller);
        QVERIFY(waitUntil([&] { return marker.acceptedConnections() == 1; }));
        QCOMPARE(f.state.hostList.size(), 1);
        QCOMPARE(f.state.hostList[0]->MAC, marker.mac());
        QCOMPARE(controller.acceptedConnections(), 0);
    }

    void heartbeatToEveryController()
    {
        Fixture f;
        FakeController first, second("0A0B0C0D0E0F10");
        QVERIFY(first.start() && second.start());
        f.discoverVia(first);
        QVERIFY(waitUntil([&] { return f.allConnected(); }));
        f.discoverVia(second);
        QVERIFY(waitUntil([&] { return f.state.hostList.size() == 2 && f.allConnected(); }));
        f.engine.sendF3CommandFrame();
        QVERIFY(waitUntil([&] { return !first.frames().isEmpty() && !second.frames().isEmpty(); }));
        // Whole lists are compared, so each controller got one frame and nothing besides. Spelling
        // out the bytes here would show an error in the frame builder, which the next comparison
        // relies on.
        QCOMPARE(first.frames(), QList<QByteArray>{hexBytes("7E7E B53715C01E0000 01020304050600 0001 F3 E6")});
        QCOMPARE(second.frames(), QList<QByteArray>{ProtocolCommonV2::getF3CommandFrame("0A0B0C0D0E0F10")});
    }

    void aDroppedConnectionIsReopenedAtOnceUnlessItWasJustMade()
    {
        Fixture f;
        f.reconnectOnConnectTimeout();
        FakeController controller;
        QVERIFY(controller.start());
        f.discoverVia(controller);
        QVERIFY(waitUntil([&] { return f.allConnected(); }));
        // This is far more than the 3000 ms between attempts, so nothing is left to wait when the
        // connection drops. The clock then stands still, so the second connection must come with
        // no delay at all.
        f.env.clock.advance(60000);
        controller.dropConnections();
        QVERIFY(waitUntil([&] { return controller.acceptedConnections() == 2 && f.allConnected(); }));
        QCOMPARE(f.connectTimeouts, 1);

        // Lost right after it was made: the destination waits its 3.0 s.
        controller.dropConnections();
        QVERIFY(waitUntil([&] { return f.connectTimeouts == 2; }));
        settle();
        QCOMPARE(controller.acceptedConnections(), 2);
        f.env.clock.advance(ConnectionPacer::kMinimumInterval);
        QVERIFY(waitUntil([&] { return controller.acceptedConnections() == 3 && f.allConnected(); }));
    }

    // Whichever way a destination fails, and however many entries lead there,
    // it is tried once every 3.0 s, and tried again every time.
    void reconnectsArePacedPerDestination_data()
    {
        // The modes end an attempt at different moments: refused at once, accepts and closes after
        // a connection was made, silent at the 3000 ms time-out given to connectHost.
        QTest::addColumn<QString>("mode");
        QTest::newRow("refused") << "refused";
        QTest::newRow("accepts and closes") << "accepts and closes";
        QTest::newRow("silent") << "silent";
    }

    void reconnectsArePacedPerDestination()
    {
        QFETCH(QString, mode);
        Fixture f;
        LinkLog log;
        f.reconnectOnConnectTimeout();
        FakeController peer;
        SilentPeer silent;
        QVERIFY(mode == "silent" ? silent.start() : peer.start());
        if (mode == "refused")
            peer.refuse();
        peer.closeOnAccept(mode == "accepts and closes");
        const quint16 port = mode == "silent" ? silent.port() : peer.port();
        // Both entries lead to one port. If each were paced by itself, two attempts would fall
        // within 3000 ms and the spacing check would fail.
        for (const char *mac : {"C1C1C1C1C1C1C1", "C2C2C2C2C2C2C2"}) {
            const KivoWiFiHostPtr host = f.addController(mac);
            host->port = QString::number(port);
            f.engine.connectHost(*host, 3000);
        }
        runFor(f, 30000);

        const QList<qint64> attempts = log.times("connecting to 127.0.0.1:" + QString::number(port));
        // 30000 ms hold 10 intervals of 3000, so at most 11 attempts fit, the first at 0. Ten or
        // more show that the retries do not die out.
        QVERIFY2(attempts.size() >= 10, qPrintable(QString::number(attempts.size())));
        for (qsizetype i = 1; i < attempts.size(); ++i)
            QVERIFY2(attempts[i] - attempts[i - 1] >= 3000, qPrintable(QString::number(attempts[i])));
        if (mode == "accepts and closes") // every attempt reached the peer (the last may be under way)
            QVERIFY(attempts.size() - peer.acceptedConnections() <= 1);
        // Said once, not once per attempt.
        QCOMPARE(log.lines("cannot connect to").size() + log.lines("connection to 127.0.0.1:" + QString::number(port) + " lost").size(), 1);
    }

    void aRefusedConnectionIsTriedOnlyEvery3s()
    {
        Fixture f;
        f.reconnectOnConnectTimeout();
        FakeRelay relay;
        QVERIFY(relay.start());
        f.useRelay(relay);
        relay.refuse();
        // The attempts fall at 0, 3000 and 6000 ms. The first two are refused, and for the third
        // the relay listens again.
        f.engine.connectToKivoServer();
        QVERIFY(waitUntil([&] { return f.connectTimeouts == 1; })); // refused at once, retry held back
        settle();
        QCOMPARE(f.connectTimeouts, 1);
        f.env.clock.advance(2999);
        settle();
        QCOMPARE(f.connectTimeouts, 1);
        f.env.clock.advance(1);
        QVERIFY(waitUntil([&] { return f.connectTimeouts == 2; }));

        // Listening again does not hasten the retry: at 5999 ms there is still no connection, at
        // 6000 it is made.
        QVERIFY(relay.listen());
        f.env.clock.advance(2999);
        settle();
        QCOMPARE(relay.acceptedConnections(), 0);
        f.env.clock.advance(1);
        QVERIFY(waitUntil([&] { return relay.acceptedConnections() == 1 && f.engine.isServerConnected(); }));
        QCOMPARE(f.state.serverConnectAttempts, 0);
        QCOMPARE(f.connectTimeouts, 2);
    }

    void afterFourFailedRelayAttemptsAClosedConnectionBringsTheAlert()
    {
        Fixture f;
        FakeRelay relay;
        QVERIFY(relay.start());
        f.useRelay(relay);
        relay.refuse();
        // Automatic reconnects are not set up here, so each attempt is made by hand and the
        // counter can be checked right after the call, before the outcome is known.
        for (int attempt = 1; attempt <= 4; ++attempt) {
            f.engine.connectToKivoServer();
            QCOMPARE(f.state.serverConnectAttempts, attempt);
            // A failure brings either a time-out or an alert, so the sum grows by one per attempt:
            // 1, 2, 3 from time-outs, then 3 + 1 = 4.
            QVERIFY(waitUntil([&] { return f.connectTimeouts + int(f.env.alerts.shown.size()) == attempt; }));
            f.env.clock.advance(3000);
        }
        QCOMPARE(f.connectTimeouts, 3);
        QCOMPARE(f.env.alerts.shown.size(), std::size_t(1));
        const AlertRequest &alert = f.env.alerts.shown[0];
        QCOMPARE(alert.title, QString("温馨提示"));
        QCOMPARE(alert.message, QString("连接断开，请重新登陆"));
        QCOMPARE(alert.buttons, QStringList{"确定"});

        // The next successful connect brings the reconnects back.
        QVERIFY(relay.listen());
        f.engine.connectToKivoServer();
        QVERIFY(waitUntil([&] { return f.engine.isServerConnected(); }));
        QCOMPARE(f.state.serverConnectAttempts, 0);
        relay.dropConnections();
        // With the counter back at 0 a lost connection counts as a time-out again, the fourth in
        // all, and no second alert appears.
        QVERIFY(waitUntil([&] { return f.connectTimeouts == 4; }));
        QCOMPARE(f.env.alerts.shown.size(), std::size_t(1));
    }

    void framesAreTakenWholeFromTheStreamOfTheirConnection()
    {
        Fixture f;
        LinkLog log;
        FakeController controller;
        FakeRelay relay;
        QVERIFY(controller.start() && relay.start());
        f.useRelay(relay);
        f.engine.connectToKivoServer();
        f.discoverVia(controller);
        QVERIFY(waitUntil([&] { return f.allConnected() && f.engine.isServerConnected(); }));

        const QString room = "0A0B0C0D0E0F10";
        // The data holds 7E 7E, the bytes a frame starts with. A reader that cut the stream at
        // every such pair would break this frame in two.
        const QByteArray withPair = PeerFrames::build(0x55, room, hexBytes("01 7E 7E 03"));
        std::optional<QByteArray> endsIn7E;
        // Searches for a data byte that gives a frame ending in 7E, so the test need not know how
        // the check byte is worked out. With the next frame the stream then holds 7E 7E 7E, where
        // a start could be seen one byte too early.
        for (int v = 0; v < 256 && !endsIn7E; ++v) {
            const QByteArray frame = PeerFrames::build(0x70, room, QByteArray(1, char(v)));
            if (frame.endsWith('\x7E'))
                endsIn7E = frame;
        }
        QVERIFY(endsIn7E);
        const QByteArray accounts = PeerFrames::build(0x0E, "00000000000000", hexBytes("00"));
        // Split inside the header, inside the 7E 7E of the data, and after a check byte 7E.
        const QByteArray stream = withPair + *endsIn7E + accounts;
        // The numbers are piece sizes. 10 + 12 = 22, so the third piece, both frames less 22,
        // stops exactly at the end of the second frame, and accounts goes out in the rest.
        controller.send(stream, {10, 12, int(withPair.size() + endsIn7E->size() - 22)});
        // The ignored frame is the last in the stream, so once its line is logged the two before
        // it have been handled as well.
        QVERIFY(waitUntil([&] { return log.lines("ignored, not from the relay server: ").size() == 1; }));
        QCOMPARE(log.lines("received ").size(), 2);
        QVERIFY(log.lines("received ")[0].startsWith("55 "));
        QVERIFY(log.lines("received ")[1].startsWith("70 "));

        // The same bytes are accepted from the relay: the connection they come on decides. Cutting
        // after one byte splits the 7E 7E at the start.
        relay.send(accounts, {1});
        QVERIFY(waitUntil([&] { return log.lines("received ").size() == 3; }));
        QCOMPARE(log.lines("received ")[2], QString("0E (content not shown)"));
    }
};

QTEST_GUILESS_MAIN(LinkLoopbackTest)
#include "tst_linkloopback.moc"
