#include "platform/LinkSocket.h"
#include "support/TestSupport.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

namespace {

// A server listening on a free loopback port.
struct LoopbackServer : QTcpServer
{
    LoopbackServer() { listen(QHostAddress::LocalHost, 0); }

    // Connects socket to the server and returns the server's end of the
    // connection once the socket has reported it connected; null when the
    // connect is refused or does not complete within the wait.
    std::unique_ptr<QTcpSocket> connectAndAccept(LinkSocket &socket)
    {
        QSignalSpy connected(&socket, &LinkSocket::connected);
        if (!socket.connectToHost("127.0.0.1", serverPort())
            || !waitUntil([&] { return connected.count() == 1 && hasPendingConnections(); }))
            return nullptr;
        return std::unique_ptr<QTcpSocket>(nextPendingConnection());
    }
};

// A loopback port on which nothing listens.
quint16 closedPort()
{
    return LoopbackServer().serverPort();
}

} // namespace

class LinkSocketTest : public QObject
{
    Q_OBJECT

private slots:
    void connectsExchangesAndReportsTheClose()
    {
        TestEnvironment env;
        LoopbackServer server;
        QVERIFY(server.isListening());
        auto socket = LinkSocket::create();
        QSignalSpy connected(socket.get(), &LinkSocket::connected);
        QSignalSpy closed(socket.get(), &LinkSocket::closed);
        QByteArray got;
        connect(socket.get(), &LinkSocket::bytesRead, this, [&](const QByteArray &b) { got += b; });

        QVERIFY(!socket->write("lost")); // not open: lost
        QVERIFY(socket->connectToHost("127.0.0.1", server.serverPort()));
        QVERIFY(!socket->connectToHost("127.0.0.1", server.serverPort())); // connecting
        QVERIFY(waitUntil([&] { return connected.count() == 1 && server.hasPendingConnections(); }));
        QVERIFY(!socket->connectToHost("127.0.0.1", server.serverPort())); // connected
        QCOMPARE(server.serverPort(), socket->port());

        std::unique_ptr<QTcpSocket> peer(server.nextPendingConnection());
        QVERIFY(socket->write("ping"));
        QVERIFY(waitUntil([&] { return peer->bytesAvailable() == 4; }));
        QCOMPARE(peer->readAll(), QByteArray("ping"));
        peer->write("pong");
        QVERIFY(waitUntil([&] { return got == "pong"; }));

        peer->disconnectFromHost();
        QVERIFY(waitUntil([&] { return closed.count() == 1; }));
        QVERIFY(!socket->isConnected());
    }

    // A frame goes out in the call that writes it: nothing that runs after it
    // (a repaint posted meanwhile, say) stands between the send and the wire.
    void aWriteIsOnTheWireWhenItReturns()
    {
        TestEnvironment env;
        LoopbackServer server;
        auto socket = LinkSocket::create();
        const std::unique_ptr<QTcpSocket> peer = server.connectAndAccept(*socket);
        QVERIFY(peer);

        const QByteArray frame(24, '\x7E');
        QVERIFY(socket->write(frame));
        QCOMPARE(socket->bytesToWrite(), 0);
        // The peer waits on its own socket alone: this thread's event loop does not run.
        QVERIFY(peer->waitForReadyRead(5000));
        QCOMPARE(peer->readAll(), frame);
    }

    void failedConnectIsACloseReportedFromTheEventLoop()
    {
        TestEnvironment env;
        const quint16 port = closedPort();
        auto socket = LinkSocket::create();
        int closes = 0;
        bool reconnectAccepted = false;
        // Just the first close reconnects. Without the count each refused attempt would start
        // another, without end.
        connect(socket.get(), &LinkSocket::closed, this, [&] {
            // A receiver may reconnect right away.
            if (++closes == 1)
                reconnectAccepted = socket->connectToHost("127.0.0.1", port);
        });
        QSignalSpy connected(socket.get(), &LinkSocket::connected);
        QVERIFY(socket->connectToHost("127.0.0.1", port));
        // Even a port that refuses must not report inside connectToHost, or the receiver would run
        // before the caller has its result.
        QCOMPARE(closes, 0);
        QVERIFY(waitUntil([&] { return closes == 2; }));
        QVERIFY(reconnectAccepted);
        QCOMPARE(connected.count(), 0);
    }

    void timeOutAbortsAPendingConnect()
    {
        TestEnvironment env;
        LoopbackServer server;
        QVERIFY(server.isListening());
        auto socket = LinkSocket::create();
        QSignalSpy connected(socket.get(), &LinkSocket::connected);
        QSignalSpy closed(socket.get(), &LinkSocket::closed);
        QVERIFY(socket->connectToHost("127.0.0.1", server.serverPort(), 3000));
        QVERIFY(socket->isConnecting()); // completes only in the event loop
        env.clock.advance(2999);
        QVERIFY(socket->isConnecting());
        env.clock.advance(1);
        QVERIFY(!socket->isConnecting());
        QVERIFY(waitUntil([&] { return closed.count() == 1; }));
        QCOMPARE(connected.count(), 0);

        // A connect that made it in time is not touched by its guard.
        QVERIFY(socket->connectToHost("127.0.0.1", server.serverPort(), 3000));
        QVERIFY(waitUntil([&] { return connected.count() == 1; }));
        env.clock.advance(5000);
        QVERIFY(socket->isConnected());
    }

    void aSocketLetGoInItsOwnSignalIsShutSilently()
    {
        TestEnvironment env;
        LoopbackServer server;
        auto socket = LinkSocket::create();
        QPointer<LinkSocket> watch = socket.get();
        bool closed = false;
        connect(socket.get(), &LinkSocket::closed, this, [&] { closed = true; });
        connect(socket.get(), &LinkSocket::bytesRead, this, [&] { socket.reset(); });
        const std::unique_ptr<QTcpSocket> peer = server.connectAndAccept(*socket);
        QVERIFY(peer);
        peer->write("x");
        QVERIFY(waitUntil([&] { return watch.isNull(); }));
        QVERIFY(waitUntil([&] { return peer->state() == QAbstractSocket::UnconnectedState; }));
        QVERIFY(!closed);
    }
};

// The guiless main creates a QCoreApplication, which gives the sockets an event loop without
// needing a display.
QTEST_GUILESS_MAIN(LinkSocketTest)
#include "tst_linksocket.moc"
