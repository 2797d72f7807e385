/*
 * Checks that a network state forced through the configuration is reported to listeners later and
 * once. Each data row writes the setting before the watch is built and attaches the spy before
 * start(), so neither the setting nor the signal can be missed.
 */
#include "platform/Config.h"
#include "platform/NetworkWatch.h"
#include "support/TestSupport.h"

#include <QSignalSpy>
#include <QTest>

class NetworkWatchTest : public QObject
{
    Q_OBJECT

private slots:
    void forcedStateIsReportedOnceAfterStart_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<bool>("reachable");
        QTest::newRow("reachable") << "reachable" << true;
        QTest::newRow("unreachable") << "unreachable" << false;
    }

    void forcedStateIsReportedOnceAfterStart()
    {
        QFETCH(QString, setting);
        QFETCH(bool, reachable);
        TestEnvironment env;
        Config::setValue("NetworkState", setting);
        NetworkWatch watch;
        QSignalSpy spy(&watch, &NetworkWatch::reachabilityChanged);
        watch.start();
        QCOMPARE(spy.size(), 0); // never from inside start()
        QVERIFY(waitUntil([&] { return spy.size() == 1; }));
        QCOMPARE(spy.first().first().toBool(), reachable);
        QCOMPARE(watch.isReachable(), std::optional<bool>(reachable));
        // Keeps the event loop running a little longer, so that a second report would still be
        // counted.
        QTest::qWait(20);
        QCOMPARE(spy.size(), 1);
    }
};

QTEST_GUILESS_MAIN(NetworkWatchTest)
#include "tst_networkwatch.moc"
