/*
 * Runs the store version check against a local fake lookup peer and compares what each answer
 * leads to: an alert, an error text, or a "NewVersion" notification. Each data row gives the
 * peer's body and status, the report flag and the expected outcome. The test body sends one check,
 * waits until the status display records a dismissal or an error, then looks at the single
 * request. Where a new version is expected it also taps both alert buttons to see which of them
 * opens the store page.
 */
#include "peers/FakeWebService.h"
#include "platform/Config.h"
#include "platform/NotificationCenter.h"
#include "services/StoreVersion.h"
#include "support/TestSupport.h"

#include <QTest>

class StoreVersionTest : public QObject
{
    Q_OBJECT

private slots:
    void outcomes_data()
    {
        QTest::addColumn<QByteArray>("answer"); // empty: the store's version is bundleVersion()
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("report");
        QTest::addColumn<QString>("alert");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("newVersion");

        QTest::newRow("same, reported") << QByteArray() << 200 << true << "当前为最新版本." << "" << false;
        QTest::newRow("same, silent") << QByteArray() << 200 << false << "" << "" << false;
        QTest::newRow("newer") << QByteArray(R"({"results":[{"version":"9.9"}]})") << 200 << false
                               << "您有新版本，请更新." << "" << true;
        // 9.9 and 0.1 lead to the same offer: the check asks whether the versions differ, not
        // which is higher.
        QTest::newRow("older is offered too") << QByteArray(R"({"results":[{"version":"0.1"}]})") << 200 << true
                                              << "您有新版本，请更新." << "" << true;
        QTest::newRow("numeric version") << QByteArray(R"({"results":[{"version":2}]})") << 200 << true
                                         << "您有新版本，请更新." << "" << true;
        QTest::newRow("empty results, reported") << QByteArray(R"({"results":[]})") << 200 << true << ""
                                                 << "未检测到新版本." << false;
        QTest::newRow("empty results, silent") << QByteArray(R"({"results":[]})") << 200 << false << "" << ""
                                               << false;
        QTest::newRow("results of the wrong kind") << QByteArray(R"({"results":{"version":"9"}})") << 200 << true
                                                   << "" << "未检测到新版本." << false;
        // An entry that lacks a version counts as a different version, while an empty results list
        // above counts as nothing found.
        QTest::newRow("entry without version") << QByteArray(R"({"results":[{"v":"9"}]})") << 200 << true
                                               << "您有新版本，请更新." << "" << true;
        QTest::newRow("malformed") << QByteArray("{\"results\":[") << 200 << true << "" << "未检测到新版本."
                                   << false;
        QTest::newRow("failure, reported") << QByteArray("{}") << 503 << true << "" << "未检测到新版本." << false;
    }

    void outcomes()
    {
        QFETCH(QByteArray, answer);
        QFETCH(int, status);
        QFETCH(bool, report);
        QFETCH(QString, alert);
        QFETCH(QString, error);
        QFETCH(bool, newVersion);
        TestEnvironment env;
        FakeStoreLookup store;
        store.configureClient("12 34");
        store.version = QString::fromLatin1(StoreVersion::bundleVersion());
        // With an empty body and status 200 the answer stays unset, and the peer replies from
        // store.version set above.
        if (!answer.isEmpty() || status != 200) {
            FakeHttpPeer::Answer a;
            a.body = answer;
            a.status = status;
            store.answer = a;
        }
        Config::setValue("StorePage", "http://127.0.0.1:1");
        QObject observer;
        int posted = 0;
        NotificationCenter::defaultCenter().observe(&observer, "NewVersion", [&](const QVariantMap &) { ++posted; });

        StoreVersion::onCheckVersion(report);
        // Silent rows may show neither alert nor error, so a dismissal is the only sign that the
        // check has ended.
        QVERIFY(waitUntil([&] { return env.status.dismissals > 0 || !env.status.errors.empty(); }));

        QCOMPARE(store.requests().size(), 1);
        QCOMPARE(store.requests().first().path, QString("/lookup"));
        QCOMPARE(store.requests().first().query, QString("id=12 34"));
        QCOMPARE(env.alerts.shown.empty() ? QString() : env.alerts.shown.front().message, alert);
        QCOMPARE(env.status.errors.empty() ? QString() : env.status.errors.front().text, error);
        QCOMPARE(posted, newVersion ? 1 : 0);
        // The rows that return here may have no alert at all, and front() needs one.
        if (!newVersion)
            return;
        const AlertRequest &offer = env.alerts.shown.front();
        QCOMPARE(offer.title, QString("温馨提示"));
        QCOMPARE(offer.buttons, QStringList({"取消", "确定"}));
        // Indexes follow the buttons list: 0 is 取消 and must open nothing, 1 is 确定 and opens
        // StorePage plus the id, with its space written as %20.
        offer.onTap(0);
        QVERIFY(env.openedUrls.isEmpty());
        offer.onTap(1);
        QCOMPARE(env.openedUrls, QList<QUrl>{QUrl("http://127.0.0.1:1/cn/app/id12%2034")});
    }
};

QTEST_GUILESS_MAIN(StoreVersionTest)
#include "tst_storeversion.moc"
