#include "link/ProtocolCommonV2.h"

#include "link/Discovery.h"
#include "link/FrameLog.h"
#include "link/WriteTag.h"
#include "platform/Alerts.h"
#include "platform/Config.h"
#include "platform/LinkSocket.h"
#include "platform/NotificationNames.h"

#include <QNetworkDatagram>
#include <QUdpSocket>

#include <algorithm>
#include <iterator>

namespace {

using Handler = void (ProtocolCommonV2::*)(const QByteArray &);

struct Route
{
    std::uint8_t code;
    Handler handler;
    bool relayOnly; // an answer of the relay server's account service
};

constexpr Route kRoutes[] = {
    {0x01, &ProtocolCommonV2::parse01CommandFrame, true},
    {0x02, &ProtocolCommonV2::parse02CommandFrame, true},
    {0x09, &ProtocolCommonV2::parse09CommandFrame, true},
    {0x0B, &ProtocolCommonV2::parse0BCommandFrame, true},
    {0x0C, &ProtocolCommonV2::parse0CCommandFrame, true},
    {0x0D, &ProtocolCommonV2::parse0DCommandFrame, true},
    {0x0E, &ProtocolCommonV2::parse0ECommandFrame, true},
    {0x0F, &ProtocolCommonV2::parse0FCommandFrame, true},
    {0x47, &ProtocolCommonV2::parse47CommandFrame, false},
    {0x48, &ProtocolCommonV2::parse48CommandFrame, false},
    {0x51, &ProtocolCommonV2::parse51CommandFrame, false},
    {0x52, &ProtocolCommonV2::parse52CommandFrame, false},
    {0x55, &ProtocolCommonV2::parse55CommandFrame, false},
    {0x56, &ProtocolCommonV2::parse56CommandFrame, false},
    {0x70, &ProtocolCommonV2::parse70CommandFrame, false},
    {0x77, &ProtocolCommonV2::parse77CommandFrame, false},
    {0x78, &ProtocolCommonV2::parse0x78CommandFrame, false},
    {0x79, &ProtocolCommonV2::parse0x79CommandFrame, false},
    {0x7B, &ProtocolCommonV2::parse7BCommandFrame, false},
    {0x7C, &ProtocolCommonV2::parse7CCommandFrame, false},
    {0x7D, &ProtocolCommonV2::parse7DCommandFrame, false},
    {0x7E, &ProtocolCommonV2::parse7ECommandFrame, false},
    {0xF3, &ProtocolCommonV2::parseF3CommandFrame, false},
};

const Route *routeFor(std::uint8_t code)
{
    const auto it = std::find_if(std::begin(kRoutes), std::end(kRoutes), [code](const Route &r) { return r.code == code; });
    return it == std::end(kRoutes) ? nullptr : it;
}

constexpr int kMaxRelayAttemptsBeforeAlert = 3;

} // namespace

ProtocolCommonV2::ProtocolCommonV2(SharedState &state, NotificationCenter &notifications, QObject *parent)
    : QObject(parent), m_state(state), m_notifications(notifications)
{
}

ProtocolCommonV2::~ProtocolCommonV2() = default;

ProtocolCommonV2 &ProtocolCommonV2::sharedProtocol()
{
    // Never destroyed: sockets and the shared state outlive every screen.
    static ProtocolCommonV2 *const engine = new ProtocolCommonV2;
    return *engine;
}

// ---- Discovery, relay connection, heartbeat ----------------------------------

void ProtocolCommonV2::send41CommandFrame()
{
    const QHostAddress target(Config::discoveryAddress());
    if (target.isNull()) {
        qCInfo(lcLink) << "discovery not sent: no discovery address configured";
        return;
    }
    if (m_discoverySocket) {
        m_discoverySocket->disconnect(this);
        m_discoverySocket->deleteLater();
    }
    auto *socket = new QUdpSocket(this);
    m_discoverySocket = socket;
    if (!socket->bind(QHostAddress::AnyIPv4, 0)) {
        qCWarning(lcLink) << "discovery socket:" << socket->errorString();
        return;
    }
    connect(socket, &QUdpSocket::readyRead, this, [this, socket] {
        while (socket->hasPendingDatagrams()) {
            const QNetworkDatagram datagram = socket->receiveDatagram();
            parse41CommandFrame(datagram.data(), datagram.senderAddress());
        }
    });
    const QByteArray frame = get41CommandFrame();
    if (socket->writeDatagram(frame, target, quint16(Config::discoveryPort())) == frame.size())
        FrameLog::sent(frame, Tag41);
    else
        qCWarning(lcLink) << "discovery not sent:" << socket->errorString();
}

QByteArray ProtocolCommonV2::get41CommandFrame()
{
    return Frame::build(0x41, QString());
}

void ProtocolCommonV2::parse41CommandFrame(const QByteArray &datagram, const QHostAddress &sender)
{
    const auto answer = Discovery::readAnswer(datagram, sender);
    if (!answer) {
        qCInfo(lcLink).noquote() << "discovery answer ignored:" << datagram.size() << "bytes from" << sender.toString();
        return;
    }
    const QString port = QString::number(answer->port);
    for (const KivoWiFiHostPtr &host : std::as_const(m_state.hostList)) {
        if (host->MAC.compare(answer->MAC, Qt::CaseInsensitive) != 0)
            continue;
        if (host->IP == answer->IP && host->port == port)
            return;
        // Moved (or so far reached through the relay): a connection of its
        // own to the new address; the old socket stays with its other owners.
        host->IP = answer->IP;
        host->port = port;
        host->socket = createSocket();
        connectHost(*host);
        return;
    }
    auto host = std::make_shared<KivoWiFiHost>();
    host->MAC = answer->MAC;
    host->IP = answer->IP;
    host->port = port;
    host->socket = createSocket();
    m_state.hostList.append(host);
    connectHost(*host);
}

void ProtocolCommonV2::connectToKivoServer()
{
    m_state.serverSocket = createSocket();
    m_connections[m_state.serverSocket.get()].relay = true;
    const QString relay = Config::relayServer();
    if (relay.isEmpty()) {
        qCInfo(lcLink) << "no relay server configured";
        return;
    }
    connectSocket(m_state.serverSocket, relay, quint16(Config::relayPort()));
    ++m_state.serverConnectAttempts;
}

bool ProtocolCommonV2::reconnectToKivoServer(int timeoutMs)
{
    const QString relay = Config::relayServer();
    if (!m_state.serverSocket || relay.isEmpty())
        return false;
    return connectSocket(m_state.serverSocket, relay, quint16(Config::relayPort()), timeoutMs);
}

bool ProtocolCommonV2::isServerConnected() const
{
    return m_state.serverSocket && m_state.serverSocket->isConnected();
}

void ProtocolCommonV2::sendF3CommandFrame()
{
    for (const KivoWiFiHostPtr &host : std::as_const(m_state.hostList))
        sendToController(*host, getF3CommandFrame(host->MAC), TagF3);
}

QByteArray ProtocolCommonV2::getF3CommandFrame(const QString &mac)
{
    return Frame::build(0xF3, mac);
}

void ProtocolCommonV2::postNotification(const QString &name)
{
    const auto &hosts = m_state.hostList;
    if (!std::all_of(hosts.begin(), hosts.end(), [](const KivoWiFiHostPtr &h) { return h->response; }))
        return;
    for (const KivoWiFiHostPtr &host : hosts)
        host->response = false;
    m_notifications.post(name);
}

// ---- Connections ----------------------------------------------------------

std::shared_ptr<LinkSocket> ProtocolCommonV2::createSocket()
{
    auto socket = LinkSocket::create();
    adopt(socket);
    return socket;
}

ProtocolCommonV2::Connection &ProtocolCommonV2::adopt(const std::shared_ptr<LinkSocket> &socket)
{
    LinkSocket *raw = socket.get();
    const auto [it, added] = m_connections.try_emplace(raw);
    if (added) {
        connect(raw, &LinkSocket::connected, this, [this, raw] { onConnected(*raw); });
        connect(raw, &LinkSocket::closed, this, [this, raw] { onClosed(*raw); });
        connect(raw, &LinkSocket::bytesRead, this, [this, raw](const QByteArray &bytes) { receiveBytes(raw, bytes); });
        connect(raw, &QObject::destroyed, this, [this, raw] { m_connections.erase(raw); });
    }
    return it->second;
}

bool ProtocolCommonV2::connectSocket(const std::shared_ptr<LinkSocket> &socket, const QString &host, quint16 port,
                                     int timeoutMs)
{
    if (!socket || host.isEmpty() || port == 0 || socket->isConnected() || socket->isConnecting())
        return false;
    Connection &connection = adopt(socket);
    const qint64 wait = m_pacer.delayBeforeAttempt(host, port, TimerService::instance().now());
    if (wait <= 0) {
        connection.pendingConnect.stop();
        return startConnect(*socket, host, port, timeoutMs);
    }
    qCDebug(lcLink).noquote() << "connect to" << host << port << "held back for" << wait << "ms";
    const std::weak_ptr<LinkSocket> weak = socket;
    connection.pendingConnect.singleShot(this, int(wait), [this, weak, host, port, timeoutMs] {
        if (const auto held = weak.lock())
            startConnect(*held, host, port, timeoutMs);
    });
    return true;
}

bool ProtocolCommonV2::connectHost(const KivoWiFiHost &host, int timeoutMs)
{
    bool ok = false;
    const quint16 port = host.port.toUShort(&ok);
    return ok && connectSocket(host.socket, host.IP, port, timeoutMs);
}

bool ProtocolCommonV2::startConnect(LinkSocket &socket, const QString &host, quint16 port, int timeoutMs)
{
    if (!socket.connectToHost(host, port, timeoutMs))
        return false;
    m_pacer.attemptMade(host, port, TimerService::instance().now());
    qCDebug(lcLink).noquote() << "connecting to" << host << port;
    return true;
}

void ProtocolCommonV2::onConnected(LinkSocket &socket)
{
    socket.setStayOpenInBackground();
    m_state.serverConnectAttempts = 0;
    m_pacer.connectionOpened(socket.host(), socket.port());
    qCInfo(lcLink).noquote() << "connected to" << socket.host() << socket.port();
}

void ProtocolCommonV2::onClosed(LinkSocket &socket)
{
    m_connections[&socket].cutter.clear();
    qCInfo(lcLink).noquote() << "connection to" << socket.host() << socket.port() << "closed";
    if (m_state.serverConnectAttempts > kMaxRelayAttemptsBeforeAlert) {
        Alerts::showNotice(QStringLiteral("连接断开，请重新登陆"));
        return;
    }
    m_notifications.post(Notification::kConnectTimeout);
}

// ---- Frames -----------------------------------------------------------------

bool ProtocolCommonV2::sendFrame(LinkSocket *connection, const QByteArray &frame, int tag)
{
    if (frame.isEmpty() || !connection)
        return false;
    if (!connection->write(frame)) {
        qCDebug(lcLink).noquote() << "lost (connection not open):" << FrameLog::describe(frame);
        return false;
    }
    FrameLog::sent(frame, tag);
    return true;
}

LinkSocket *ProtocolCommonV2::connectionFor(const KivoWiFiHost &host) const
{
    const auto it = m_connections.find(host.socket.get());
    if (it != m_connections.end() && it->second.relay)
        return m_state.serverSocket.get();
    return host.socket.get();
}

bool ProtocolCommonV2::sendToController(const KivoWiFiHost &host, const QByteArray &frame, int tag)
{
    return sendFrame(connectionFor(host), frame, tag);
}

bool ProtocolCommonV2::sendToRoom(const KivoDevice &room, const QByteArray &frame, int tag)
{
    return room.wifiHost && sendToController(*room.wifiHost, frame, tag);
}

void ProtocolCommonV2::receiveBytes(const LinkSocket *connection, const QByteArray &bytes)
{
    Frame::Cutter &cutter = m_connections[connection].cutter;
    const quint64 droppedBefore = cutter.droppedBytes();
    const std::vector<QByteArray> frames = cutter.feed(bytes);
    if (const quint64 dropped = cutter.droppedBytes() - droppedBefore)
        qCDebug(lcLink) << "skipped" << dropped << "bytes that were not part of a frame";
    // The cutter is not touched again: a handler may end this connection.
    for (const QByteArray &frame : frames)
        dispatchFrame(connection, frame);
}

void ProtocolCommonV2::dispatchFrame(const LinkSocket *connection, const QByteArray &frame)
{
    if (!Frame::checkPacketData(frame))
        return;
    const Route *route = routeFor(Frame::functionCode(frame));
    if (!route) {
        qCDebug(lcLink).noquote() << "ignored, unknown function:" << FrameLog::describe(frame);
        return;
    }
    if (route->relayOnly && (!connection || connection != m_state.serverSocket.get())) {
        qCInfo(lcLink).noquote() << "ignored, not from the relay server:" << FrameLog::describe(frame);
        return;
    }
    FrameLog::received(frame);
    (this->*route->handler)(frame);
}

void ProtocolCommonV2::parse7CCommandFrame(const QByteArray &)
{
}

void ProtocolCommonV2::parseF3CommandFrame(const QByteArray &)
{
}
