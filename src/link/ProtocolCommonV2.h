#pragma once

#include "link/ConnectionPacer.h"
#include "link/Frame.h"
#include "link/LinkEngine.h"
#include "model/SharedState.h"
#include "platform/NotificationCenter.h"
#include "platform/TimerService.h"

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <map>
#include <memory>

class LinkSocket;
class QUdpSocket;

// The engine of the controller link: the one object that owns every
// connection (controllers, the relay server, discovery), builds and writes
// frames, cuts what arrives into frames and dispatches each accepted frame by
// its function code. It works on a SharedState and posts on a
// NotificationCenter, both given at construction (the process-wide ones for
// sharedProtocol(), private ones in tests). Main thread only.
class ProtocolCommonV2 : public QObject, public LinkEngine
{
    Q_OBJECT

public:
    explicit ProtocolCommonV2(SharedState &state = SharedState::shared(),
                              NotificationCenter &notifications = NotificationCenter::defaultCenter(),
                              QObject *parent = nullptr);
    ~ProtocolCommonV2() override;

    // The engine of the process, made on first use; it lives until the end.
    static ProtocolCommonV2 &sharedProtocol();

    SharedState &state() const { return m_state; }
    NotificationCenter &notifications() const { return m_notifications; }

    // ---- Discovery, relay connection, heartbeat ----------------------------

    // Sends the discovery frame to Config::discoveryAddress() and port from a
    // new discovery socket (the previous one stops receiving). Nothing is sent
    // when the address is empty (not configured) or not an IPv4 address.
    void send41CommandFrame() override;
    static QByteArray get41CommandFrame();
    // One datagram from the discovery socket. A valid answer (see Discovery)
    // for a new controller appends it to hostList and connects it; an answer
    // for a controller already in hostList (same MAC) updates its address and
    // reconnects when the address changed.
    void parse41CommandFrame(const QByteArray &datagram, const QHostAddress &sender);

    // Replaces serverSocket by a new socket connected to the relay server and
    // counts the attempt in serverConnectAttempts. With no relay server
    // configured the new socket stays closed and nothing is counted.
    void connectToKivoServer() override;
    bool isServerConnected() const override;

    void sendF3CommandFrame() override;
    static QByteArray getF3CommandFrame(const QString &mac);

    // Posts name (no user information) when every controller in hostList has
    // answered (response set), and then clears every response; does nothing
    // while one has not.
    void postNotification(const QString &name);

    // ---- Connections --------------------------------------------------------
    // Every connect of the link goes through connectSocket(), so the
    // reconnect rate limit (ConnectionPacer) holds for all of them:
    // discovery, connectToKivoServer(), and start-up's reconnect passes, which
    // call connectHost() for each controller and reconnectToKivoServer() for
    // the relay. A connect that the limit holds back is made as soon as it
    // allows (one pending connect per socket, the latest target wins).
    // Connected and closed sockets are answered as the link requires: an open
    // connection resets serverConnectAttempts; a close posts "ConnectTimeout",
    // or shows the alert "连接断开，请重新登陆" once more than 3 relay attempts
    // have failed in a row.

    // A new socket whose events the engine handles; every socket of the link
    // comes from here.
    std::shared_ptr<LinkSocket> createSocket();
    // Returns false when the connect is refused: socket connected or
    // connecting, empty host, port 0. timeoutMs > 0 bounds the connect.
    bool connectSocket(const std::shared_ptr<LinkSocket> &socket, const QString &host, quint16 port,
                       int timeoutMs = 0);
    // host.socket to host.IP and host.port (decimal text).
    bool connectHost(const KivoWiFiHost &host, int timeoutMs = 0);
    // Reconnects the current serverSocket object to the relay server without
    // counting an attempt; nothing happens while it is connected or when no
    // relay server is configured.
    bool reconnectToKivoServer(int timeoutMs = 0);

    // ---- Frames -------------------------------------------------------------

    // Writes a built frame on the connection and logs it (FrameLog). An empty
    // frame (a builder refused) or a connection that is not open sends nothing.
    bool sendFrame(LinkSocket *connection, const QByteArray &frame, int tag);
    // Bytes that arrived on a connection: cut into frames with the
    // connection's own Cutter (cleared when it closes), each frame dispatched.
    void receiveBytes(const LinkSocket *connection, const QByteArray &bytes);
    // Dispatches one frame by its function code. Frames that fail the
    // acceptance test and unknown codes are dropped; relay account answers
    // count only when they arrive on the current relay connection.
    void dispatchFrame(const LinkSocket *connection, const QByteArray &frame);

    // ---- Handlers of accepted frames, by function code ------------------------
    // Each receives one whole accepted frame and reads it through a
    // Frame::Reader, ignoring the frame on any overrun.

    void parse7CCommandFrame(const QByteArray &frame); // nothing is done
    void parseF3CommandFrame(const QByteArray &frame); // heartbeat answer: nothing is done

    // Relay account answers (ProtocolHandlers.cpp).
    void parse01CommandFrame(const QByteArray &frame);
    void parse02CommandFrame(const QByteArray &frame);
    void parse09CommandFrame(const QByteArray &frame);
    void parse0BCommandFrame(const QByteArray &frame);
    void parse0CCommandFrame(const QByteArray &frame);
    void parse0DCommandFrame(const QByteArray &frame);
    void parse0ECommandFrame(const QByteArray &frame);
    void parse0FCommandFrame(const QByteArray &frame);
    // Controller network set-up answers (ProtocolHandlers.cpp).
    void parse47CommandFrame(const QByteArray &frame);
    void parse48CommandFrame(const QByteArray &frame);
    // Room and group answers and reports (ProtocolHandlers.cpp).
    void parse51CommandFrame(const QByteArray &frame);
    void parse52CommandFrame(const QByteArray &frame);
    void parse55CommandFrame(const QByteArray &frame);
    void parse56CommandFrame(const QByteArray &frame);
    void parse70CommandFrame(const QByteArray &frame);
    void parse77CommandFrame(const QByteArray &frame);
    void parse7BCommandFrame(const QByteArray &frame);
    void parse7DCommandFrame(const QByteArray &frame);
    void parse7ECommandFrame(const QByteArray &frame);
    // Schedule answers (ProtocolHandlers.cpp).
    void parse0x78CommandFrame(const QByteArray &frame);
    void parse0x79CommandFrame(const QByteArray &frame);

private:
    struct Connection
    {
        Frame::Cutter cutter;
        Timer pendingConnect; // a connect held back by the rate limit
    };

    Connection &adopt(const std::shared_ptr<LinkSocket> &socket);
    bool startConnect(LinkSocket &socket, const QString &host, quint16 port, int timeoutMs);
    void onConnected(LinkSocket &socket);
    void onClosed(LinkSocket &socket);

    SharedState &m_state;
    NotificationCenter &m_notifications;
    ConnectionPacer m_pacer;
    std::map<const LinkSocket *, Connection> m_connections;
    QPointer<QUdpSocket> m_discoverySocket;
};
