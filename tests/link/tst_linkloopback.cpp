#include "LinkLog.h"
#include "link/ProtocolCommonV2.h"
#include "peers/FakeController.h"
#include "peers/FakeRelay.h"
#include "peers/PeerFrames.h"
#include "platform/Config.h"
#include "platform/LinkSocket.h"
#include "support/TestSupport.h"

#include <QTest>

#include <optional>

// The engine against the fake controller and relay on 127.0.0.1.
class LinkLoopbackTest : public QObject
{
    Q_OBJECT

    // One engine on its own state, pointed at the peers.
    struct Fixture
    {
        TestEnvironment env;
        SharedState state;
        NotificationCenter center;
        ProtocolCommonV2 engine{state, center};
        QObject observer;
        int connectTimeouts = 0;

        Fixture()
        {
            center.observe(&observer, "ConnectTimeout", [this](const QVariantMap &) { ++connectTimeouts; });
        }
        void discoverVia(const FakeController &controller)
        {
            Config::setValue("DiscoveryAddress", "127.0.0.1");
            Config::setValue("DiscoveryPort", QString::number(controller.discoveryPort()));
            engine.send41CommandFrame();
        }
        void useRelay(const FakeRelay &relay)
        {
            Config::setValue("RelayServer", "127.0.0.1");
            Config::setValue("RelayPort", QString::number(relay.port()));
        }
        // What start-up does on "ConnectTimeout": reconnect everything.
        void reconnectOnConnectTimeout()
        {
            center.observe(&observer, "ConnectTimeout", [this](const QVariantMap &) {
                engine.reconnectToKivoServer();
                for (const KivoWiFiHostPtr &host : std::as_const(state.hostList))
                    engine.connectHost(*host, 3000);
            });
        }
        bool allConnected() const
        {
            return !state.hostList.isEmpty() && std::all_of(state.hostList.begin(), state.hostList.end(), [](const auto &h) {
                return h->socket->isConnected();
            });
        }
    };

    // Lets loopback traffic run for a moment, for checks that nothing arrives.
    static void settle() { waitUntil([] { return false; }, 150); }

private slots:
    void discoveryConnectsToThePortTheAnswerNames()
    {
        Fixture f;
        FakeController controller;
        QVERIFY(controller.start());
        f.discoverVia(controller);
        QVERIFY(waitUntil([&] { return controller.acceptedConnections() == 1 && f.allConnected(); }));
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
        QVERIFY(waitUntil([&] { return moved.acceptedConnections() == 1 && controller.openConnections() == 0; }));
        QCOMPARE(f.state.hostList.size(), 2);
        QCOMPARE(f.state.hostList[0]->port, QString::number(moved.port()));
        QVERIFY(waitUntil([&] { return f.allConnected(); }));
        QCOMPARE(f.connectTimeouts, 0); // the old connection was let go, not lost
    }

    void answersThatDoNotNameTheirSenderAreIgnored()
    {
        Fixture f;
        FakeController controller, marker("0A0B0C0D0E0F10");
        QVERIFY(controller.start() && marker.start());
        controller.setDiscoveryResponder([&](const QByteArray &) {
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
        QCOMPARE(first.frames(), QList<QByteArray>{hexBytes("7E7E B53715C01E0000 01020304050600 0001 F3 E6")});
        QCOMPARE(second.frames(), QList<QByteArray>{ProtocolCommonV2::getF3CommandFrame("0A0B0C0D0E0F10")});
    }

    void aDroppedConnectionIsReopenedAtOnce()
    {
        Fixture f;
        f.reconnectOnConnectTimeout();
        FakeController controller;
        QVERIFY(controller.start());
        f.discoverVia(controller);
        QVERIFY(waitUntil([&] { return f.allConnected(); }));
        controller.dropConnections();
        QVERIFY(waitUntil([&] { return controller.acceptedConnections() == 2 && f.allConnected(); }));
        QCOMPARE(f.connectTimeouts, 1);
    }

    void aRefusedConnectionIsTriedOnlyEvery3s()
    {
        Fixture f;
        f.reconnectOnConnectTimeout();
        FakeRelay relay;
        QVERIFY(relay.start());
        f.useRelay(relay);
        relay.refuse();
        f.engine.connectToKivoServer();
        QVERIFY(waitUntil([&] { return f.connectTimeouts == 1; })); // refused at once, retry held back
        settle();
        QCOMPARE(f.connectTimeouts, 1);
        f.env.clock.advance(2999);
        settle();
        QCOMPARE(f.connectTimeouts, 1);
        f.env.clock.advance(1);
        QVERIFY(waitUntil([&] { return f.connectTimeouts == 2; }));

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
        for (int attempt = 1; attempt <= 4; ++attempt) {
            f.engine.connectToKivoServer();
            QCOMPARE(f.state.serverConnectAttempts, attempt);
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
        const QByteArray withPair = PeerFrames::build(0x55, room, hexBytes("01 7E 7E 03"));
        std::optional<QByteArray> endsIn7E;
        for (int v = 0; v < 256 && !endsIn7E; ++v) {
            const QByteArray frame = PeerFrames::build(0x70, room, QByteArray(1, char(v)));
            if (frame.endsWith('\x7E'))
                endsIn7E = frame;
        }
        QVERIFY(endsIn7E);
        const QByteArray accounts = PeerFrames::build(0x0E, "00000000000000", hexBytes("00"));
        // Split inside the header, inside the 7E 7E of the data, and after a check byte 7E.
        const QByteArray stream = withPair + *endsIn7E + accounts;
        controller.send(stream, {10, 12, int(withPair.size() + endsIn7E->size() - 22)});
        QVERIFY(waitUntil([&] { return log.lines("ignored, not from the relay server: ").size() == 1; }));
        QCOMPARE(log.lines("received ").size(), 2);
        QVERIFY(log.lines("received ")[0].startsWith("55 "));
        QVERIFY(log.lines("received ")[1].startsWith("70 "));

        relay.send(accounts, {1});
        QVERIFY(waitUntil([&] { return log.lines("received ").size() == 3; }));
        QCOMPARE(log.lines("received ")[2], QString("0E (content not shown)"));
    }
};

QTEST_GUILESS_MAIN(LinkLoopbackTest)
#include "tst_linkloopback.moc"
