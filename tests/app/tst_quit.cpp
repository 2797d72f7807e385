#include "app/Application.h"
#include "link/ProtocolCommonV2.h"
#include "model/SharedState.h"
#include "peers/FakeController.h"
#include "peers/FakeRelay.h"
#include "platform/Config.h"
#include "platform/TimerService.h"
#include "support/LinkLog.h"
#include "support/TestSupport.h"

#include <QTest>

// Quitting with reconnects pending: the application's object tree over the
// process's own engine and shared state, on the system's own timers, while
// the relay and the controller refuse every connection. The process then
// ends as the application's does, with what the application left in the
// shared state; under AddressSanitizer (script/test runs every test in
// build-sanitize) any use of what is already gone fails it.
class QuitTest : public QObject
{
    Q_OBJECT

private slots:
    void quitWhileReconnectsWait()
    {
        // Not destroyed: it would empty the shared state before the process ends.
        auto *env = new TestEnvironment;
        TimerService::setInstance(nullptr); // the timers a quitting application leaves behind
        FakeController controller;
        FakeRelay relay;
        QVERIFY(controller.start() && relay.start());
        Config::setValue("NetworkState", "reachable");
        Config::setValue("DiscoveryAddress", "127.0.0.1");
        Config::setValue("DiscoveryPort", QString::number(controller.discoveryPort()));
        Config::setValue("RelayServer", "127.0.0.1");
        Config::setValue("RelayPort", QString::number(relay.port()));
        controller.refuse();
        relay.refuse();

        SharedState &state = SharedState::shared();
        LinkLog log;
        {
            Application application;
            application.start();
            const QString relayAt = "connect to 127.0.0.1:" + QString::number(relay.port()) + " held back";
            const QString controllerAt = "connect to 127.0.0.1:" + QString::number(controller.port()) + " held back";
            QVERIFY(waitUntil([&] { return !log.lines(relayAt).isEmpty() && !log.lines(controllerAt).isEmpty(); }));
            QCOMPARE(state.hostList.size(), 1);
        }
        QVERIFY(state.hostList.isEmpty() && state.roomList.isEmpty() && !state.serverSocket);
        QVERIFY(!ProtocolCommonV2::sharedProtocol().isDiscovering());
        Q_UNUSED(env);
    }
};

QTEST_MAIN(QuitTest)
#include "tst_quit.moc"
