/*
 * Drives a real AppDelegate through start-up, heartbeat, reconnection and return from the
 * background, and checks what the two fake peers saw. A test builds a Fixture, which starts the
 * peers and writes their ports to Config, then calls startUp() to reach one connection to each.
 * From there it advances the manual clock to fire timers and pumps events with waitUntil() or
 * settle(), since socket traffic needs the event loop as well as the clock. Results are read from
 * the peers' counters, the shared engine state and the log.
 */
#include "app/AppDelegate.h"
#include "link/ProtocolCommonV2.h"
#include "peers/FakeController.h"
#include "peers/FakeRelay.h"
#include "platform/Config.h"
#include "platform/LinkSocket.h"
#include "platform/SettingsStore.h"
#include "services/Settings.h"
#include "support/EngineFixture.h"
#include "support/LinkLog.h"
#include "ui/Metrics.h"

#include <QSettings>
#include <QTest>

// Start-up and link supervision against the fake controller and relay on
// 127.0.0.1, on the manual clock.
class AppDelegateTest : public QObject
{
    Q_OBJECT

    struct Fixture : EngineFixture
    {
        // Built after the EngineFixture base, whose engine it takes, and destroyed before it; the
        // peers below go first of all.
        AppDelegate delegate{engine};
        FakeController controller;
        FakeRelay relay;

        explicit Fixture(const QString &network = QStringLiteral("reachable"))
        {
            // Stored before startUp() runs, so the delegate starts with the network state the test
            // chose.
            Config::setValue("NetworkState", network);
            if (!controller.start() || !relay.start())
                qFatal("peers did not start");
            Config::setValue("DiscoveryAddress", "127.0.0.1");
            // The port can be read only once start() has succeeded, so the peers come up before
            // their settings are written.
            Config::setValue("DiscoveryPort", QString::number(controller.discoveryPort()));
            useRelayPort(relay.port());
        }
        static void useRelayPort(quint16 port)
        {
            Config::setValue("RelayServer", "127.0.0.1");
            Config::setValue("RelayPort", QString::number(port));
        }
        // Starts up and waits until the controller and the relay are connected
        // and the network watch has reported.
        bool startUp()
        {
            // A false return from application() skips the wait. The counts must be exactly 1, so a
            // duplicate connection fails start-up too. The size and null checks come before the
            // accesses they guard.
            return delegate.application() && waitUntil([&] {
                       return controller.acceptedConnections() == 1 && relay.acceptedConnections() == 1
                              && state.hostList.size() == 1 && state.hostList[0]->socket->isConnected()
                              && state.serverSocket && state.serverSocket->isConnected();
                   });
        }
    };

private slots:
    void startUpDiscoversConnectsAndResetsTheContext()
    {
        Fixture f;
        // Set to true beforehand, so that finding false later proves start-up wrote them.
        for (const char *key : {"AppHaveLogin", "FromGroup", "GroupControl"})
            SettingsStore::settings().setValue(key, true);
        f.state.roomList.append(std::make_shared<KivoDevice>());
        // Taken before start-up as a baseline, because the fixture may already have observers of
        // its own; only the increase by one matters.
        const int observers = f.center.observerCount("ConnectTimeout");

        QVERIFY(f.startUp());
        QCOMPARE(f.controller.discoveryRequests(), QList<QByteArray>{ProtocolCommonV2::get41CommandFrame()});
        QCOMPARE(f.controller.discoveryRequests().first().size(), 20);
        QVERIFY(f.state.roomList.isEmpty());
        QCOMPARE(f.state.serverConnectAttempts, 0);
        QCOMPARE(f.center.observerCount("ConnectTimeout"), observers + 1);
        QCOMPARE(ui::Metrics::contentTopInset(), 65.0);
        QVERIFY(waitUntil([&] { return f.state.isRemoteLogin; }));

        // Flushes pending values to disk, since the check below reads the file through a separate
        // QSettings object.
        SettingsStore::settings().sync();
        QSettings file(f.env.settingsFile(), QSettings::IniFormat);
        for (const char *key : {"AppHaveLogin", "FromGroup", "GroupControl"}) {
            // A missing key would also read as false, so its presence is checked first.
            QVERIFY2(file.contains(key), key);
            QCOMPARE(file.value(key).toBool(), false);
        }
    }

    void heartbeatEveryMinuteLeavesOpenConnectionsAlone()
    {
        Fixture f;
        QVERIFY(f.startUp());
        // Stops 1 ms short of the interval to show that nothing is sent early; the further 1 ms
        // below completes it.
        f.env.clock.advance(AppDelegate::kHeartbeatIntervalMs - 1);
        settle();
        QVERIFY(f.controller.frames(0xF3).isEmpty());
        f.env.clock.advance(1);
        QVERIFY(waitUntil([&] { return f.controller.frames(0xF3).size() == 1; }));
        QCOMPARE(f.controller.frames(0xF3).first(), ProtocolCommonV2::getF3CommandFrame(f.controller.mac()));
        f.env.clock.advance(AppDelegate::kHeartbeatIntervalMs);
        QVERIFY(waitUntil([&] { return f.controller.frames(0xF3).size() == 2; }));
        // Gives a stray reconnect time to show up before the connections are counted.
        settle();
        QCOMPARE(f.controller.acceptedConnections(), 1);
        QCOMPARE(f.controller.openConnections(), 1);
        QCOMPARE(f.relay.acceptedConnections(), 1);
    }

    // A relay that accepts and closes every connection and a controller that
    // refuses them, for more than a minute (a heartbeat pass included): each
    // is tried again and again, never twice within 3.0 s, and said once.
    void lostConnectionsAreTriedAgainOnceEveryThreeSeconds()
    {
        Fixture f;
        LinkLog log;
        QVERIFY(f.startUp());
        // Refusing starts before the drop, so even the first retry fails. The relay is switched to
        // closing in the same order.
        f.controller.refuse();
        f.controller.dropConnections();
        f.relay.closeOnAccept(true);
        f.relay.dropConnections();
        // With a one-minute heartbeat this is 65000 / 250 = 260 steps. Small steps let each retry
        // and its socket events finish before the clock moves on.
        for (qint64 t = 0; t < AppDelegate::kHeartbeatIntervalMs + 5000; t += 250) {
            f.env.clock.advance(250);
            // The condition is never true, so this just runs events until its short limit is used
            // up.
            waitUntil([] { return false; }, 10);
        }

        for (const quint16 port : {f.controller.port(), f.relay.port()}) {
            const QList<qint64> attempts = log.times("connecting to 127.0.0.1:" + QString::number(port));
            // One attempt per 3000 ms over 65000 ms gives about 21, so 20 leaves a little room for
            // the 250 ms steps while still showing that retries never stop.
            QVERIFY2(attempts.size() >= 20, qPrintable(QString::number(attempts.size())));
            for (qsizetype i = 1; i < attempts.size(); ++i)
                QVERIFY2(attempts[i] - attempts[i - 1] >= 3000, qPrintable(QString::number(attempts[i])));
        }
        QVERIFY(f.relay.acceptedConnections() >= 20);
        // The relay accepts and closes again on every retry, yet only the first loss may be
        // logged.
        QCOMPARE(log.lines("connection to 127.0.0.1:" + QString::number(f.relay.port()) + " lost").size(), 1);
        QCOMPARE(log.lines("connection to 127.0.0.1:" + QString::number(f.controller.port()) + " lost").size(), 1);
        QVERIFY(log.lines("cannot connect to").isEmpty()); // the controller's failure was said when it was lost
        QVERIFY(f.env.alerts.shown.empty());
    }

    void unreachableNetworkLeavesAClosedRelayClosed()
    {
        Fixture f("unreachable");
        // Both peers are on loopback, so start-up still connects although the network is reported
        // as unreachable.
        QVERIFY(f.startUp());
        QVERIFY(!f.state.isRemoteLogin);
        f.relay.dropConnections();
        // The client must have noticed the close before the clock moves, or the heartbeat would
        // find the socket still connected and prove nothing.
        QVERIFY(waitUntil([&] { return !f.state.serverSocket->isConnected(); }));
        f.env.clock.advance(AppDelegate::kHeartbeatIntervalMs);
        settle();
        QCOMPARE(f.relay.acceptedConnections(), 1);

        // A relay proxy in hostList reopens its relay connection all the same.
        auto proxy = std::make_shared<KivoWiFiHost>();
        proxy->MAC = "0A0B0C0D0E0F10";
        proxy->IP = "127.0.0.1";
        proxy->port = QString::number(f.relay.port());
        // Shares the relay's own socket, so reopening this host is seen as serverSocket connecting
        // and the relay's count going from 1 to 2.
        proxy->socket = f.state.serverSocket;
        proxy->isBinding = true;
        f.state.hostList.append(proxy);
        f.env.clock.advance(AppDelegate::kHeartbeatIntervalMs);
        QVERIFY(waitUntil([&] { return f.relay.acceptedConnections() == 2 && f.state.serverSocket->isConnected(); }));
    }

    void foregroundBeforeLoginRediscovers()
    {
        Fixture f;
        QVERIFY(f.startUp());
        QObject observer;
        int keepAlives = 0;
        f.center.observe(&observer, "CreatSocket", [&](const QVariantMap &) { ++keepAlives; });
        // A weak pointer, so the test does not itself keep the host alive and expired() can show
        // that its last owner let go.
        const std::weak_ptr<KivoWiFiHost> first = f.state.hostList.value(0);

        f.delegate.applicationStateChanged(Qt::ApplicationInactive); // a focus change is no background
        f.delegate.applicationStateChanged(Qt::ApplicationActive);
        settle();
        QCOMPARE(f.controller.discoveryRequests().size(), 1);

        f.delegate.applicationStateChanged(Qt::ApplicationHidden);
        f.env.clock.advance(AppDelegate::kKeepAliveIntervalMs);
        QCOMPARE(keepAlives, 1);
        f.delegate.applicationStateChanged(Qt::ApplicationActive);
        // Two accepted but one open controller connection means the old one was closed, not left
        // beside the new one.
        QVERIFY(waitUntil([&] {
            return f.controller.discoveryRequests().size() == 2 && f.relay.acceptedConnections() == 2
                   && f.controller.acceptedConnections() == 2 && f.controller.openConnections() == 1;
        }));
        QCOMPARE(f.state.hostList.size(), 1);
        QVERIFY(first.expired()); // replaced by the answer to the new discovery
        f.env.clock.advance(AppDelegate::kKeepAliveIntervalMs);
        QCOMPARE(keepAlives, 1); // the keep-alive ends with the background

        // After a login nothing is done on the return.
        Settings::saveBool(true, "AppHaveLogin");
        // Suspended is used here where Hidden was used above; the counts staying at 2 show that
        // the login stops the rediscovery.
        f.delegate.applicationStateChanged(Qt::ApplicationSuspended);
        f.delegate.applicationStateChanged(Qt::ApplicationActive);
        settle();
        QCOMPARE(f.controller.discoveryRequests().size(), 2);
        QCOMPARE(f.relay.acceptedConnections(), 2);
    }
};

// Supplies main() and runs each private slot as a test. The moc output is included below because
// the Q_OBJECT class is declared in a source file.
QTEST_MAIN(AppDelegateTest)
#include "tst_appdelegate.moc"
