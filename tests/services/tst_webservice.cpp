#include "peers/FakeWebService.h"
#include "platform/Config.h"
#include "services/WebService.h"
#include "support/TestSupport.h"

#include <QJsonArray>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <optional>

namespace {

// A web service that answers with headers and the first byte of a long body,
// then one more byte whenever the test calls trickle().
class TricklingServer : public QTcpServer
{
public:
    TricklingServer()
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    // The answer starts on the read that holds the blank line ending the request
                    // headers. Once a client is kept, later reads, such as a form body arriving on
                    // its own, return here, so the status line is not sent twice.
                    if (m_client || !socket->readAll().contains("\r\n\r\n"))
                        return;
                    m_client = socket;
                    // One byte of the promised 1000 goes out. The few that trickle() adds leave
                    // the body incomplete, so the call cannot end by finishing normally.
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 1000\r\n\r\n{");
                });
            }
        });
        // Port 0 lets the system pick a free port; the test reads it back through serverPort().
        listen(QHostAddress::LocalHost, 0);
    }
    bool answering() const { return m_client != nullptr; }
    void trickle()
    {
        if (m_client)
            m_client->write(" ");
    }

private:
    // Clears itself when the socket is destroyed, so trickle() then does nothing and answering()
    // turns false.
    QPointer<QTcpSocket> m_client;
};

} // namespace

class WebServiceTest : public QObject
{
    Q_OBJECT

    // Posts and waits for the completion (loopback I/O only).
    static std::optional<WebAnswer> call(const QString &method, const WebForm &form)
    {
        std::optional<WebAnswer> result;
        WebService::post(method, form, nullptr, [&](const WebAnswer &a) { result = a; });
        // An empty optional means no completion came at all, which differs from a WebAnswer with
        // failed set. Tests therefore check the optional before looking inside it.
        if (!waitUntil([&] { return result.has_value(); }))
            return std::nullopt;
        return result;
    }

private slots:
    void bodyKeepsFieldOrderAndEncodesEveryReservedCharacter()
    {
        // Declared before the server, so it is destroyed after it.
        TestEnvironment env;
        FakeWebService web;
        web.configureClient();
        WebForm form;
        form.set("session_id", "S+1");
        form.set("room_name", "客厅 a&b=c+d");
        form.set("pic_url", "");
        form.set("session_id", "S 2"); // set again: moves to the end
        QVERIFY(call("Update_Room?", form));

        QCOMPARE(web.requests().size(), 1);
        const auto &r = web.requests().first();
        QCOMPARE(r.verb, QByteArray("POST"));
        QCOMPARE(r.path, QString("/KivoWebServer/WebServiceForAppAccess.asmx/Update_Room"));
        QVERIFY(r.hasQuery); // the URL ends in an empty query
        QCOMPARE(r.contentType, QByteArray("application/x-www-form-urlencoded"));
        // A space becomes %20 and not a plus sign, while a real plus becomes %2B, so the two stay
        // distinct. Each Chinese character is three escaped UTF-8 bytes, and the empty pic_url is
        // still sent as a name with nothing after the equals sign.
        QCOMPARE(r.body, QByteArray("room_name=%E5%AE%A2%E5%8E%85%20a%26b%3Dc%2Bd&pic_url=&session_id=S%202"));
        QCOMPARE(r.fieldNames(), QStringList({"room_name", "pic_url", "session_id"}));
        QCOMPARE(r.field("room_name"), QString("客厅 a&b=c+d"));
        QVERIFY(r.acceptEncoding.contains("gzip"));
        QCOMPARE(WebService::urlFor("Update_Room?").toString(),
                 QString("http://127.0.0.1:%1/KivoWebServer/WebServiceForAppAccess.asmx/Update_Room?").arg(web.port()));
    }

    void answersAreDecodedByTheirCharsetElseAsUtf8_data()
    {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<bool>("gzip");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("name");

        const QByteArray utf8 = QString(R"({"code":0,"name":"主卧"})").toUtf8();
        QTest::newRow("utf-8 named") << QByteArray("application/json; charset=utf-8") << false << utf8 << "主卧";
        QTest::newRow("no charset") << QByteArray("application/json") << false << utf8 << "主卧";
        QTest::newRow("no content type") << QByteArray() << false << utf8 << "主卧";
        // The body is still read as JSON although its type says plain text.
        QTest::newRow("gzip") << QByteArray("text/plain") << true << utf8 << "主卧";
        // The single byte E9 is é in Latin-1 but not valid UTF-8 here, so this row passes only if
        // the named charset is used.
        QTest::newRow("latin-1 named") << QByteArray("application/json; charset=ISO-8859-1") << false
                                       << QByteArray("{\"code\":0,\"name\":\"caf\xE9\"}") << "café";
        QTest::newRow("unknown charset") << QByteArray("application/json; charset=x-none") << false << utf8 << "主卧";
    }

    void answersAreDecodedByTheirCharsetElseAsUtf8()
    {
        QFETCH(QByteArray, contentType);
        QFETCH(bool, gzip);
        QFETCH(QByteArray, body);
        QFETCH(QString, name);
        TestEnvironment env;
        FakeWebService web;
        web.configureClient();
        FakeHttpPeer::Answer answer;
        answer.contentType = contentType;
        answer.gzip = gzip;
        answer.body = body;
        // Registered without the question mark that the posted name carries, because the mark
        // starts the query and is not part of the path.
        web.setAnswer("Get_GroupList", answer);

        const auto result = call("Get_GroupList?", {{"session_id", "S"}});
        QVERIFY(result);
        QVERIFY(!result->failed);
        QVERIFY(result->accepted());
        QCOMPARE(result->object.value("name").toString(), name);
    }

    void onlyTheNumberZeroIsAcceptance_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("isObject");
        QTest::addColumn<bool>("accepted");

        QTest::newRow("code 0") << QByteArray(R"({"code":0})") << "code" << true << true;
        QTest::newRow("result 0") << QByteArray(R"({"result":0})") << "result" << true << true;
        QTest::newRow("code 1") << QByteArray(R"({"code":1})") << "code" << true << false;
        QTest::newRow("code as text") << QByteArray(R"({"code":"0"})") << "code" << true << false;
        QTest::newRow("code null") << QByteArray(R"({"code":null})") << "code" << true << false;
        QTest::newRow("code missing") << QByteArray(R"({"List":[]})") << "code" << true << false;
        // The key asked for is the one that counts: a zero under result does not stand in for a
        // missing code.
        QTest::newRow("result for code") << QByteArray(R"({"result":0})") << "code" << true << false;
        // The raw string ends before a closing brace, so the text is cut-off JSON.
        QTest::newRow("malformed") << QByteArray(R"({"code":0)") << "code" << false << false;
        QTest::newRow("a list") << QByteArray(R"([{"code":0}])") << "code" << false << false;
        QTest::newRow("empty") << QByteArray() << "code" << false << false;
    }

    void onlyTheNumberZeroIsAcceptance()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, key);
        QFETCH(bool, isObject);
        QFETCH(bool, accepted);
        TestEnvironment env;
        FakeWebService web;
        web.configureClient();
        FakeHttpPeer::Answer answer;
        answer.body = body;
        web.setAnswer("Delete_Scene", answer);

        const auto result = call("Delete_Scene?", {{"session_id", "S"}});
        QVERIFY(result);
        // A body that is not a JSON object is still a delivered answer: isObject reports it,
        // failed does not.
        QVERIFY(!result->failed);
        QCOMPARE(result->isObject, isObject);
        QCOMPARE(result->accepted(key), accepted);
    }

    void silentServiceFailsAfterTenSecondsWithoutData()
    {
        TestEnvironment env;
        FakeWebService web;
        web.configureClient();
        FakeHttpPeer::Answer never;
        never.never = true;
        web.setAnswer("Login", never);

        std::optional<WebAnswer> result;
        WebService::post("Login?", {{"username", "u"}}, nullptr, [&](const WebAnswer &a) { result = a; });
        // The clock is moved only after the server holds the request, so the silence being timed
        // is that of a service already reached.
        QVERIFY(waitUntil([&] { return web.heldCount() == 1; }));
        env.clock.advance(WebService::kInactivityTimeoutMs - 1);
        // A short real wait runs the event loop, so a failure raised one millisecond early would
        // show up.
        QTest::qWait(20);
        QVERIFY(!result);
        env.clock.advance(1);
        QVERIFY(waitUntil([&] { return result.has_value(); }));
        QVERIFY(result->failed);
        QVERIFY(!result->accepted());
    }

    // One byte every 5 s never lets the inactivity guard fire; the call still
    // ends 60 s after it started.
    void tricklingAnswerFailsAtTheDeadline()
    {
        TestEnvironment env;
        TricklingServer server;
        Config::setValue("WebServer", "127.0.0.1");
        Config::setValue("WebPort", QString::number(server.serverPort()));
        std::optional<WebAnswer> result;
        WebService::post("Login?", {{"username", "u"}}, nullptr, [&](const WebAnswer &a) { result = a; });
        // Read after post() so that timers started by the call itself are not mistaken for the
        // re-arming done by the first byte.
        const auto armed = env.clock.startedCount();
        // Each byte that arrives re-arms the inactivity guard.
        QVERIFY(waitUntil([&] { return server.answering() && env.clock.startedCount() > armed; }));
        const int step = 5000;
        // With a 60000 ms deadline this runs 11 times, for 5000 to 55000. The steps after the loop
        // reach 59999 and then 60000, when the last byte is only 5 s old, so the failure there
        // comes from the deadline and not from inactivity.
        for (int elapsed = step; elapsed < WebService::kDeadlineMs; elapsed += step) {
            env.clock.advance(step);
            QVERIFY2(!result, qPrintable(QString("failed after %1 ms").arg(elapsed)));
            const auto before = env.clock.startedCount();
            server.trickle();
            // The byte must have re-armed the guard before the clock moves again; otherwise two
            // steps would add up to 10 s of silence and end the call early.
            QVERIFY(waitUntil([&] { return env.clock.startedCount() > before; }));
        }
        env.clock.advance(step - 1);
        QTest::qWait(20);
        QVERIFY(!result);
        env.clock.advance(1);
        QVERIFY(waitUntil([&] { return result.has_value(); }));
        QVERIFY(result->failed);
    }

    void failuresReachTheCaller()
    {
        TestEnvironment env;
        // Not configured: nothing is sent, the caller hears of a failure.
        auto result = call("Login?", {});
        QVERIFY(result && result->failed);

        FakeWebService web;
        web.configureClient();
        FakeHttpPeer::Answer error;
        error.status = 500;
        // The body alone would count as acceptance, so this shows that the HTTP status decides
        // first.
        error.body = R"({"code":0})";
        web.setAnswer("Login", error);
        result = call("Login?", {});
        QVERIFY(result && result->failed);
        QVERIFY(!result->accepted());
    }

    void completionIsDroppedWithItsContext()
    {
        TestEnvironment env;
        FakeWebService web;
        web.configureClient();
        bool called = false;
        {
            // The context dies at the closing brace, before the event loop has run, so the
            // completion cannot have been delivered yet.
            QObject context;
            WebService::post("UserFeedBack?", {}, &context, [&](const WebAnswer &) { called = true; });
        }
        // Losing the context drops the callback, not the request, which still reaches the server.
        QVERIFY(waitUntil([&] { return web.requests().size() == 1; }));
        QTest::qWait(50);
        QVERIFY(!called);
    }

    // A case's teardown ends its calls, the one held by the service and the
    // one that was never sent: neither answers in the next case, nor arms a
    // timer on its clock.
    void teardownEndsEveryCallInFlight()
    {
        int completions = 0;
        {
            TestEnvironment env;
            FakeWebService web;
            web.configureClient();
            FakeHttpPeer::Answer never;
            never.never = true;
            web.setAnswer("Login", never);
            WebService::post("Login?", {}, nullptr, [&](const WebAnswer &) { ++completions; });
            QVERIFY(waitUntil([&] { return web.heldCount() == 1; }));
            WebService::get(QUrl(), nullptr, [&](const WebAnswer &) { ++completions; });
        }
        TestEnvironment next;
        QTest::qWait(50);
        QCOMPARE(completions, 0);
        QCOMPARE(next.clock.startedCount(), TimerService::Id(0));
    }

    void recordValuesInTextForm_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("text") << QJsonValue("客厅") << "客厅";
        QTest::newRow("integer") << QJsonValue(12) << "12";
        // 2 to the power 40 does not fit in 32 bits, yet must come out in full digits with no
        // exponent.
        QTest::newRow("large integer") << QJsonValue(double(1LL << 40)) << "1099511627776";
        QTest::newRow("fraction") << QJsonValue(2.5) << "2.5";
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << "";
        // Undefined is what QJsonObject::value() returns for an absent key, so a missing field
        // reads as empty text.
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << "";
        QTest::newRow("list") << QJsonValue(QJsonArray{1}) << "";
        QTest::newRow("object") << QJsonValue(QJsonObject{{"a", 1}}) << "";
    }

    void recordValuesInTextForm()
    {
        QFETCH(QJsonValue, value);
        QFETCH(QString, text);
        QCOMPARE(WebJson::text(value), text);
    }

    void recordsOfWrongKinds()
    {
        QCOMPARE(WebJson::records(QJsonValue(QJsonValue::Null)).size(), 0);
        QCOMPARE(WebJson::records(QJsonValue("x")).size(), 0);
        // A lone object is not treated as a list of one.
        QCOMPARE(WebJson::records(QJsonObject{{"a", 1}}).size(), 0);
        // Elements that are not objects are skipped, leaving one of the three.
        QCOMPARE(WebJson::records(QJsonArray{1, QJsonObject{{"a", 1}}, "x"}).size(), 1);
    }
};

// A QCoreApplication is enough here: sockets and timers need an event loop but no display.
QTEST_GUILESS_MAIN(WebServiceTest)
#include "tst_webservice.moc"
