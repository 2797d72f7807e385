/*
 * Runs the controller link: it finds controllers by a discovery datagram, keeps one entry of state
 * per socket, cuts arriving bytes into frames and hands each frame to the handler of its function
 * code. Requests go through request(), which writes the frame and books its reply as owed, or
 * holds the frame while an earlier answer is due. owedReply() finds the reply an answer belongs
 * to, and answer() ends it and lets the next held frame out. A close, a destroyed socket or the
 * give-up timer ends the replies whose answers did not come.
 */
#include "link/ProtocolCommonV2.h"

#include "frames/Discovery.h"
#include "frames/Frame.h"
#include "link/FrameLog.h"
#include "link/LinkLimits.h"
#include "link/WriteTag.h"
#include "platform/Alerts.h"
#include "platform/Config.h"
#include "platform/LinkSocket.h"
#include "platform/LogCategories.h"
#include "platform/NotificationNames.h"

#include <QCoreApplication>
#include <QNetworkDatagram>
#include <QUdpSocket>

#include <algorithm>
#include <array>

namespace {

using Handler = void (ProtocolCommonV2::*)(const LinkSocket *, QByteArrayView);

// One entry of the dispatch table. A null handler marks a function code the engine does not take,
// and route() drops such frames.
struct Route
{
    Handler handler = nullptr;
    bool relayOnly = false; // an answer of the relay server's account service
};

// The table is indexed by the function byte, so it has an entry for all 256 values and the lookup
// needs no bounds check. Entries written without a second value keep relayOnly false and are taken
// from any connection.
constexpr std::array<Route, 256> makeRoutes()
{
    using E = ProtocolCommonV2;
    std::array<Route, 256> routes{};
    routes[0x01] = {&E::parse01CommandFrame, true};
    routes[0x02] = {&E::parse02CommandFrame, true};
    routes[0x09] = {&E::parse09CommandFrame, true};
    routes[0x0B] = {&E::parse0BCommandFrame, true};
    routes[0x0C] = {&E::parse0CCommandFrame, true};
    routes[0x0D] = {&E::parse0DCommandFrame, true};
    routes[0x0E] = {&E::parse0ECommandFrame, true};
    routes[0x0F] = {&E::parse0FCommandFrame, true};
    routes[0x47] = {&E::parse47CommandFrame};
    routes[0x48] = {&E::parse48CommandFrame};
    routes[0x51] = {&E::parse51CommandFrame};
    routes[0x52] = {&E::parse52CommandFrame};
    routes[0x55] = {&E::parse55CommandFrame};
    routes[0x56] = {&E::parse56CommandFrame};
    routes[0x70] = {&E::parse70CommandFrame};
    routes[0x77] = {&E::parse77CommandFrame};
    routes[0x78] = {&E::parse0x78CommandFrame};
    routes[0x79] = {&E::parse0x79CommandFrame};
    routes[0x7B] = {&E::parse7BCommandFrame};
    routes[0x7C] = {&E::parse7CCommandFrame};
    routes[0x7D] = {&E::parse7DCommandFrame};
    routes[0x7E] = {&E::parse7ECommandFrame};
    routes[0xF3] = {&E::parseF3CommandFrame};
    return routes;
}

constexpr auto kRoutes = makeRoutes();

constexpr int kMaxRelayAttemptsBeforeAlert = 3;

// These two keys share m_failures with the "host:port" texts of destination(). Those contain a
// colon and these do not, so they cannot collide.
const QString kDiscoveryFailure = QStringLiteral("discovery");
const QString kControllerListFull = QStringLiteral("controller list");

// The text is a key in m_failures as well as log output: onClosed() records a failure under it,
// and onConnected() and receiveBytes() look it up again, so all of them must build it here.
QString destination(const QString &host, quint16 port)
{
    return host + QLatin1Char(':') + QString::number(port);
}

} // namespace

// What the engine keeps for one socket. While receiving is set, receiveBytes() holds a reference
// to the entry and its cutter is at work, so a close or a destruction is just noted in the two
// flags and carried out afterwards.
struct ProtocolCommonV2::Connection
{
    Frame::Cutter cutter;
    Timer pendingConnect;  // a connect held back by the rate limit
    bool relay = false;    // made by connectToKivoServer()
    bool opened = false;      // the latest connect succeeded
    bool recovering = false;  // opened to a destination that had failed
    bool receiving = false;   // its frames are being dispatched; meanwhile:
    bool closedMeanwhile = false;
    bool destroyed = false;
    QByteArray backlog;       // bytes that arrived on it
};

ProtocolCommonV2::ProtocolCommonV2(SharedState &state, NotificationCenter &notifications, QObject *parent)
    : QObject(parent), m_state(state), m_notifications(notifications), m_frameTrace(lcLinkFrames())
{
}

ProtocolCommonV2::~ProtocolCommonV2() = default;

ProtocolCommonV2 &ProtocolCommonV2::sharedProtocol()
{
    // Never destroyed: the process's sockets and shared state outlive every
    // screen, and shutDown() ends them in order.
    static ProtocolCommonV2 *const engine = new ProtocolCommonV2;
    return *engine;
}

void ProtocolCommonV2::shutDown()
{
    endDiscovery();
    m_giveUp.stop();
    for (const auto &[socket, connection] : m_connections)
        abortReplies(socket);
    // A connect held back by the rate limit would otherwise still start after the shutdown.
    for (auto &[socket, connection] : m_connections)
        connection->pendingConnect.stop();
    // Schedule adds in progress, the discovery socket and the engine's timers.
    const QObjectList children = this->children();
    // The list is a copy because each deleted child removes itself from the parent's own list.
    qDeleteAll(children);
    m_state.reset();
    m_failures.clear();
    // The sockets let go are deleted from the event loop; delete them now,
    // while the timer service and Qt that they use are still there.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// ---- Discovery, relay connection, heartbeat ----------------------------------

void ProtocolCommonV2::send41CommandFrame()
{
    const QHostAddress target(Config::discoveryAddress());
    if (target.isNull()) {
        qCDebug(lcLink) << "discovery not sent: no discovery address configured";
        return;
    }
    // A new search replaces a running one. The old socket goes with its port, so late answers to
    // the earlier frame are not read.
    endDiscovery();
    auto *socket = new QUdpSocket(this);
    m_discoverySocket = socket;
    // Port 0 lets the system pick a free port; answers are read on the same socket the frame is
    // sent from.
    if (!socket->bind(QHostAddress::AnyIPv4, 0)) {
        if (m_failures.failed(kDiscoveryFailure))
            qCWarning(lcLink) << "discovery socket:" << socket->errorString();
        endDiscovery();
        return;
    }
    connect(socket, &QUdpSocket::readyRead, this, [this, socket] {
        // Qt does not emit readyRead again while a datagram is left unread, so the queue is
        // emptied on each signal.
        while (socket->hasPendingDatagrams()) {
            const QNetworkDatagram datagram = socket->receiveDatagram();
            parse41CommandFrame(datagram.data(), datagram.senderAddress());
        }
    });
    // Started before the send, so the socket is let go at the end of the window even if the frame
    // could not go out.
    m_discoveryWindow.singleShot(this, LinkLimits::kDiscoveryWindowMs, [this] { endDiscovery(); });
    const QByteArray frame = get41CommandFrame();
    // writeDatagram() returns -1 on an error, so any result other than the full frame size counts
    // as a failure.
    if (socket->writeDatagram(frame, target, quint16(Config::discoveryPort())) == frame.size()) {
        m_failures.recovered(kDiscoveryFailure);
        FrameLog::sent(frame, Tag41);
    } else if (m_failures.failed(kDiscoveryFailure)) {
        qCWarning(lcLink) << "discovery not sent:" << socket->errorString();
    }
}

QByteArray ProtocolCommonV2::get41CommandFrame()
{
    // An empty destination becomes seven zero bytes. With no data L is 1, so the frame is 1 + 19 =
    // 20 bytes long.
    return Frame::build(0x41, QString());
}

void ProtocolCommonV2::parse41CommandFrame(const QByteArray &datagram, const QHostAddress &sender)
{
    const auto answer = Discovery::readAnswer(datagram, sender);
    if (!answer) {
        qCDebug(lcLink).noquote() << "discovery answer ignored:" << datagram.size() << "bytes from" << sender.toString();
        return;
    }
    addController(*answer);
}

// Returns the first host with this MAC in either letter case, or null. addController() relies on
// it to update a known controller instead of listing it twice.
KivoWiFiHostPtr ProtocolCommonV2::findHost(const QList<KivoWiFiHostPtr> &hosts, const QString &mac)
{
    const auto it = std::find_if(hosts.cbegin(), hosts.cend(), [&](const KivoWiFiHostPtr &h) {
        return h->MAC.compare(mac, Qt::CaseInsensitive) == 0;
    });
    return it == hosts.cend() ? nullptr : *it;
}

bool ProtocolCommonV2::isDiscovering() const
{
    return m_discoverySocket;
}

void ProtocolCommonV2::endDiscovery()
{
    m_discoveryWindow.stop();
    if (m_discoverySocket) {
        // deleteLater() leaves the socket alive until the event loop runs again; disconnecting
        // first keeps datagrams that arrive in between from being parsed.
        m_discoverySocket->disconnect(this);
        m_discoverySocket->deleteLater();
        m_discoverySocket = nullptr;
    }
}

// Returns true when a host was added or moved, whether or not its connect could start. An answer
// that repeats a known MAC at its known address changes nothing.
bool ProtocolCommonV2::addController(const Discovery::Answer &answer)
{
    const QString port = QString::number(answer.port);
    const auto at = [&](const KivoWiFiHostPtr &h) { return h->IP == answer.IP && h->port == port; };
    const auto &hosts = m_state.hostList;
    const KivoWiFiHostPtr same = findHost(hosts, answer.MAC);
    if (same && at(same))
        return false;
    // The host with this MAC has been ruled out above, so a match here is another controller.
    // Refusing it keeps two entries of hostList from being given the same address and port.
    if (std::any_of(hosts.cbegin(), hosts.cend(), at)) {
        qCDebug(lcLink).noquote() << "discovery answer ignored:" << answer.MAC << "names"
                                  << destination(answer.IP, answer.port) << "of another controller";
        return false;
    }
    if (same) {
        // Moved (or so far reached through the relay): a connection of its
        // own to the new address; the old socket stays with its other owners.
        KivoWiFiHost &host = *same;
        host.IP = answer.IP;
        host.port = port;
        // The new socket's entry is not marked as relay, so connectionFor() sends this
        // controller's frames straight to it from now on.
        host.socket = createSocket();
        connectHost(host);
        return true;
    }
    // The limit is tested after the known MACs are handled, so a full list still follows a listed
    // controller to a new address.
    if (hosts.size() >= LinkLimits::kControllers) {
        if (m_failures.failed(kControllerListFull))
            qCWarning(lcLink) << "controller list full:" << LinkLimits::kControllers
                              << "controllers; discovery answers of further controllers are ignored";
        return false;
    }
    m_failures.recovered(kControllerListFull);
    auto host = std::make_shared<KivoWiFiHost>();
    host->MAC = answer.MAC;
    host->IP = answer.IP;
    host->port = port;
    host->socket = createSocket();
    m_state.hostList.append(host);
    connectHost(*host);
    return true;
}

void ProtocolCommonV2::connectToKivoServer()
{
    // What the replaced connection owed can no longer be told apart from
    // what the new one will owe.
    if (m_state.serverSocket)
        abortReplies(m_state.serverSocket.get());
    // The socket is replaced even when no relay is configured; isServerConnected() then reports
    // false because the new one was not told to connect.
    m_state.serverSocket = createSocket();
    entryOf(m_state.serverSocket.get()).relay = true;
    const QString relay = Config::relayServer();
    if (relay.isEmpty()) {
        qCDebug(lcLink) << "no relay server configured";
        return;
    }
    connectSocket(m_state.serverSocket, relay, quint16(Config::relayPort()));
    // Counts calls, not successes. onConnected() sets the count back to 0, and onClosed() compares
    // it with the alert limit.
    ++m_state.serverConnectAttempts;
}

// Reopens the existing relay socket, so unlike connectToKivoServer() it aborts no replies and does
// not raise the attempt count. Returns false if the connection is open or opening.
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

// Posts the name once every controller in hostList has its response flag set, then begins a new
// round. With an empty list the condition holds at once and the notification is posted.
void ProtocolCommonV2::postNotification(const QString &name)
{
    const auto &hosts = m_state.hostList;
    if (!std::all_of(hosts.begin(), hosts.end(), [](const KivoWiFiHostPtr &h) { return h->response; }))
        return;
    // The flags are cleared before the post, so an observer that starts another round does not
    // have its new flags wiped.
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
    // Read before entryOf() creates the entry. It makes a second adopt() of a socket harmless:
    // connecting the signals again would run every handler twice.
    const bool added = !m_connections.contains(raw);
    Connection &connection = entryOf(raw);
    if (added) {
        connect(raw, &LinkSocket::connected, this, [this, raw] { onConnected(*raw); });
        connect(raw, &LinkSocket::closed, this, [this, raw] { onClosed(*raw); });
        connect(raw, &LinkSocket::bytesRead, this, [this, raw](const QByteArray &bytes) { receiveBytes(raw, bytes); });
        // By the time destroyed is emitted the LinkSocket part of the object is gone, so
        // onDestroyed() uses the pointer as a key and does not call through it.
        connect(raw, &QObject::destroyed, this, [this, raw] { onDestroyed(raw); });
    }
    return connection;
}

// Creates the entry on first use. It is held by pointer, so a reference to it stays valid while
// entries for other sockets are added.
ProtocolCommonV2::Connection &ProtocolCommonV2::entryOf(const LinkSocket *socket)
{
    std::unique_ptr<Connection> &entry = m_connections[socket];
    if (!entry)
        entry = std::make_unique<Connection>();
    return *entry;
}

// True means that a connect was started or is waiting for its turn, not that the connection is
// open. An open or opening socket is left alone.
bool ProtocolCommonV2::connectSocket(const std::shared_ptr<LinkSocket> &socket, const QString &host, quint16 port,
                                     int timeoutMs)
{
    if (!socket || host.isEmpty() || port == 0 || socket->isConnected() || socket->isConnecting())
        return false;
    adopt(socket);
    return connectWhenAllowed(socket, host, port, timeoutMs);
}

bool ProtocolCommonV2::connectWhenAllowed(const std::shared_ptr<LinkSocket> &socket, const QString &host,
                                          quint16 port, int timeoutMs)
{
    Connection &connection = entryOf(socket.get());
    const qint64 now = TimerService::instance().now();
    const qint64 wait = m_pacer.delayBeforeAttempt(host, port, now);
    if (wait > 0) {
        qCDebug(lcLink).noquote() << "connect to" << destination(host, port) << "held back for" << wait << "ms";
        // Another socket may take the destination's turn first: asked again then.
        const std::weak_ptr<LinkSocket> weak = socket;
        // The weak pointer keeps the wait from extending the socket's life. The call goes through
        // the pacer again when the time is up, and may be held back once more.
        connection.pendingConnect.singleShot(this, int(wait), [this, weak, host, port, timeoutMs] {
            const auto held = weak.lock();
            if (held && !held->isConnected() && !held->isConnecting())
                connectWhenAllowed(held, host, port, timeoutMs);
        });
        return true;
    }
    // This attempt takes the place of one still waiting for the same socket.
    connection.pendingConnect.stop();
    if (!socket->connectToHost(host, port, timeoutMs))
        return false;
    connection.opened = false;
    // Recorded after connectToHost() has accepted, so a refused call does not delay the next
    // attempt to this destination.
    m_pacer.attemptMade(host, port, now);
    qCDebug(lcLink).noquote() << "connecting to" << destination(host, port);
    return true;
}

bool ProtocolCommonV2::connectHost(const KivoWiFiHost &host, int timeoutMs)
{
    bool ok = false;
    // The port is kept as text. "70000" does not fit 16 bits and an empty text is no number, so
    // both leave ok false; "0" converts but is refused by connectSocket().
    const quint16 port = host.port.toUShort(&ok);
    return ok && connectSocket(host.socket, host.IP, port, timeoutMs);
}

void ProtocolCommonV2::connectHosts(int timeoutMs)
{
    // A relay proxy's socket is the relay connection it was made with, so
    // this reopens that one too.
    const auto hosts = m_state.hostList;
    // The loop runs over a copy, so a change to hostList while connects are started does not
    // disturb it.
    for (const KivoWiFiHostPtr &host : hosts)
        if (host->socket)
            connectHost(*host, timeoutMs);
}

void ProtocolCommonV2::onConnected(LinkSocket &socket)
{
    socket.setStayOpenInBackground();
    // Any connection that opens resets the count, a controller's as well as the relay's.
    m_state.serverConnectAttempts = 0;
    Connection &connection = entryOf(&socket);
    connection.opened = true;
    // A destination that failed counts as reached again once it sends a frame.
    connection.recovering = m_failures.isFailing(destination(socket.host(), socket.port()));
    qCDebug(lcLink).noquote() << "connected to" << destination(socket.host(), socket.port());
}

void ProtocolCommonV2::onClosed(LinkSocket &socket)
{
    Connection &connection = entryOf(&socket);
    // During dispatch the cutter is still working through its buffer, so receiveBytes() clears it
    // once the frames are done.
    if (connection.receiving)
        connection.closedMeanwhile = true;
    else
        connection.cutter.clear();
    connection.recovering = false;
    // Tells a connection that had been open from a connect that did not succeed; the warning is
    // worded accordingly.
    const bool lost = std::exchange(connection.opened, false);
    abortReplies(&socket);
    const QString where = destination(socket.host(), socket.port());
    if (m_failures.failed(where))
        qCWarning(lcLink).noquote() << (lost ? "connection to" : "cannot connect to") << where
                                    << (lost ? "lost:" : "-") << socket.errorString();
    else
        qCDebug(lcLink).noquote() << "connection to" << where << "closed";
    // The notice replaces the notification: with a limit of 3, counts 0 to 3 post kConnectTimeout
    // and a count of 4 or more shows the notice.
    if (m_state.serverConnectAttempts > kMaxRelayAttemptsBeforeAlert) {
        Alerts::showNotice(QStringLiteral("连接断开，请重新登陆"));
        return;
    }
    m_notifications.post(Notification::kConnectTimeout);
}

void ProtocolCommonV2::onDestroyed(const LinkSocket *socket)
{
    abortReplies(socket);
    const auto it = m_connections.find(socket);
    if (it == m_connections.end())
        return;
    if (it->second->receiving)
        it->second->destroyed = true; // erased once its frames are dispatched
    else
        m_connections.erase(it);
}

// ---- Frames -----------------------------------------------------------------

bool ProtocolCommonV2::writeFrame(LinkSocket *connection, const QByteArray &frame)
{
    return connection && connection->write(frame);
}

bool ProtocolCommonV2::sendFrame(LinkSocket *connection, const QByteArray &frame, int tag)
{
    // Frame::build() returns an empty array for a bad address or an oversized frame, so a refused
    // build ends here unsent.
    if (frame.isEmpty())
        return false;
    if (!writeFrame(connection, frame)) {
        qCDebug(lcLinkFrames).noquote() << "lost (connection not open):" << FrameLog::describe(frame);
        return false;
    }
    FrameLog::sent(frame, tag);
    return true;
}

// A relay proxy keeps the relay socket it was made with, which connectToKivoServer() may have
// replaced since. The relay mark on that old socket's entry leads its frames to the current relay
// connection.
LinkSocket *ProtocolCommonV2::connectionFor(const KivoWiFiHost &host) const
{
    const auto it = m_connections.find(host.socket.get());
    if (it != m_connections.end() && it->second->relay)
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

void ProtocolCommonV2::receiveBytes(const LinkSocket *socket, QByteArrayView bytes)
{
    // The entry stays while its frames are dispatched, whatever a handler
    // does to the socket (onClosed and onDestroyed defer to the end).
    Connection &connection = entryOf(socket);
    // A handler that lets events run can cause another delivery on the same socket. Its bytes wait
    // in the backlog, which keeps the frames in order and the cutter from being entered twice.
    if (connection.receiving) {
        connection.backlog.append(bytes);
        return;
    }
    connection.receiving = true;
    // One reference captured, which the function keeps in place: no allocation per delivery.
    struct Delivery
    {
        ProtocolCommonV2 *engine;
        const LinkSocket *socket;
        bool anyFrame = false;
    } delivery{this, socket};
    const Frame::Cutter::OnFrame dispatch = [&delivery](QByteArrayView frame) {
        delivery.anyFrame = true;
        delivery.engine->route(delivery.socket, frame);
    };
    // The cutter counts from its construction, so the difference gives the bytes dropped in this
    // delivery.
    const quint64 droppedBefore = connection.cutter.droppedBytes();
    connection.cutter.feed(bytes, dispatch);
    // Stops once the socket was closed or destroyed, since what is left belongs to an ended
    // connection. The backlog is moved out before each feed, so bytes arriving meanwhile collect
    // in an empty one.
    while (!connection.backlog.isEmpty() && !connection.closedMeanwhile && !connection.destroyed) {
        const QByteArray more = std::exchange(connection.backlog, {});
        connection.cutter.feed(more, dispatch);
    }
    connection.receiving = false;
    if (const quint64 dropped = connection.cutter.droppedBytes() - droppedBefore)
        qCDebug(lcLinkFrames) << "skipped" << dropped << "bytes that were not part of a frame";
    // Tested before anything else: the socket pointer dangles, and the erase ends the entry that
    // connection refers to, so neither may be touched afterwards.
    if (connection.destroyed) {
        m_connections.erase(socket);
        return;
    }
    if (std::exchange(connection.closedMeanwhile, false)) {
        // Half a frame left from the closed connection would otherwise be joined to the first
        // bytes of the next one.
        connection.cutter.clear();
        connection.backlog.clear();
    }
    // A destination counts as recovered after its first accepted frame, not when the connection
    // opens. onClosed() clears the mark, so a close during dispatch leaves the destination
    // failing.
    if (delivery.anyFrame && std::exchange(connection.recovering, false) && socket) {
        const QString where = destination(socket->host(), socket->port());
        if (m_failures.recovered(where))
            qCInfo(lcLink).noquote() << "connected to" << where << "again";
    }
}

// Entry point for a frame that did not come from the cutter: route() reads the function code
// without checks, so the length and check byte are tested here.
void ProtocolCommonV2::dispatchFrame(const LinkSocket *connection, QByteArrayView frame)
{
    if (Frame::checkPacketData(frame))
        route(connection, frame);
}

void ProtocolCommonV2::route(const LinkSocket *connection, QByteArrayView frame)
{
    const Route &route = kRoutes[Frame::functionCode(frame)];
    if (!route.handler) {
        qCDebug(lcLinkFrames).noquote() << "ignored, unknown function:" << FrameLog::describe(frame);
        return;
    }
    // Compared with the current relay socket, so account answers from a controller or from a
    // replaced relay connection are dropped alike.
    if (route.relayOnly && (!connection || connection != m_state.serverSocket.get())) {
        qCDebug(lcLinkFrames).noquote() << "ignored, not from the relay server:" << FrameLog::describe(frame);
        return;
    }
    if (m_frameTrace.isDebugEnabled())
        FrameLog::received(frame);
    (this->*route.handler)(connection, frame);
}

// Does nothing, but its place in the table keeps the code from being logged as unknown.
void ProtocolCommonV2::parse7CCommandFrame(const LinkSocket *, QByteArrayView)
{
}

void ProtocolCommonV2::parseF3CommandFrame(const LinkSocket *, QByteArrayView)
{
}

// ---- Replies ------------------------------------------------------------------

LinkReplyPtr ProtocolCommonV2::newReply(std::uint8_t code)
{
    return std::make_shared<LinkReply>(code);
}

LinkReplyPtr ProtocolCommonV2::sealed(const LinkReplyPtr &reply)
{
    reply->seal();
    return reply;
}

// Adds one frame to the reply, written now or held. A frame that is empty or cannot be written
// adds no part, so a reply left with none finishes as not sent when it is sealed.
void ProtocolCommonV2::request(const LinkReplyPtr &reply, LinkSocket *connection, const QByteArray &frame, int tag,
                               const QString &subject, int kind)
{
    if (frame.isEmpty())
        return;
    const std::uint8_t code = Frame::functionCode(frame);
    const qint64 now = TimerService::instance().now();
    LinkReplyPtr evicted;
    if (!m_replies.mayWriteNow(connection, code)) {
        // Something is owed, so the connection has been open since it was sent.
        reply->partSent();
        evicted = m_replies.hold(connection, code, {reply, frame, tag, subject, kind});
        qCDebug(lcLink).noquote() << "held until the answer owed before it:" << FrameLog::describe(frame);
    } else {
        if (!sendFrame(connection, frame, tag))
            return;
        reply->partSent();
        evicted = m_replies.owe(reply, connection, code, subject, kind, now);
    }
    // Booking or holding an entry can push another one out; its part is ended here, or its reply
    // would keep waiting for it.
    if (evicted)
        evicted->partEnded(LinkReply::Outcome::GivenUp);
    armGiveUp();
}

void ProtocolCommonV2::requestOfController(const LinkReplyPtr &reply, const KivoWiFiHost &host,
                                           const QByteArray &frame, int tag, int kind)
{
    request(reply, connectionFor(host), frame, tag, host.MAC, kind);
}

LinkReplyPtr ProtocolCommonV2::owedReply(const LinkSocket *from, std::uint8_t code, const QString &subject, int kind)
{
    LinkReplyPtr reply = m_replies.take(from, code, subject, kind);
    if (!reply) {
        // One warning per function code, until an answer of that code that is owed resets the bit.
        // A peer that repeats itself therefore does not flood the log.
        if (!m_unaskedSaid.test(code)) {
            m_unaskedSaid.set(code);
            qCWarning(lcLink).noquote() << QStringLiteral("ignored: answers of function %1 nobody asked for")
                                                   .arg(code, 2, 16, QLatin1Char('0'))
                                        << "(first from" << subject << ")";
        }
        return nullptr;
    }
    m_unaskedSaid.reset(code);
    return reply;
}

void ProtocolCommonV2::answer(const LinkReplyPtr &reply, const LinkSocket *from, const QVariant &payload,
                              int resultCode)
{
    // -1 (no result byte) and 0 both accept; 1 and above refuse.
    const bool accepted = resultCode <= 0;
    reply->partEnded(accepted ? LinkReply::Outcome::Answered : LinkReply::Outcome::Refused, payload, resultCode);
    releaseHeld(from, reply->functionCode());
}

void ProtocolCommonV2::releaseHeld(const LinkSocket *connection, std::uint8_t code)
{
    std::optional<ReplyBook::Held> next = m_replies.release(connection, code);
    if (!next)
        return;
    // The frame still counts as a part of its reply: sent now, or lost.
    auto *socket = const_cast<LinkSocket *>(connection);
    // A failed write ends this part and moves on to the next held frame, until one is written or
    // none is left.
    if (!sendFrame(socket, next->frame, next->tag)) {
        next->reply->partEnded(LinkReply::Outcome::Aborted);
        releaseHeld(connection, code);
        return;
    }
    // Booked with the present time, so the wait for the answer counts from the write and not from
    // when the frame was held.
    if (const LinkReplyPtr evicted = m_replies.owe(next->reply, connection, code, next->subject, next->kind,
                                                   TimerService::instance().now()))
        evicted->partEnded(LinkReply::Outcome::GivenUp);
    armGiveUp();
}

void ProtocolCommonV2::abortReplies(const LinkSocket *connection)
{
    // takeAll() empties the book for this connection before the first reply ends, so a handler
    // that sends again does not meet the old entries.
    for (const LinkReplyPtr &reply : m_replies.takeAll(connection))
        reply->partEnded(LinkReply::Outcome::Aborted);
}

void ProtocolCommonV2::armGiveUp()
{
    const qint64 oldest = m_replies.oldest();
    if (oldest < 0) {
        m_giveUp.stop();
        return;
    }
    if (m_giveUp.isActive())
        return; // it fires no later than the oldest entry's time
    // An entry booked at 10000 and looked at when the clock is 25000 gives 10000 + 60000 - 25000 =
    // 45000 ms. An overdue one gives a negative number, raised to 0 so that the timer fires at
    // once.
    const qint64 wait = oldest + LinkReply::kGiveUpMs - TimerService::instance().now();
    m_giveUp.singleShot(this, int(std::max<qint64>(wait, 0)), [this] { giveUpOldReplies(); });
}

void ProtocolCommonV2::giveUpOldReplies()
{
    const ReplyBook::Expired expired = m_replies.takeExpired(TimerService::instance().now(), LinkReply::kGiveUpMs);
    for (const LinkReplyPtr &reply : expired.replies)
        reply->partEnded(LinkReply::Outcome::GivenUp);
    // Frames held behind the expired entries may go now. The timer is armed last, for whatever is
    // still owed, including when it fired early because the oldest entry had been answered in the
    // meantime.
    for (const auto &[connection, code] : expired.freed)
        releaseHeld(connection, code);
    armGiveUp();
}
