/*
 * Keeps one frame cutter per open connection, so partial frames of different clients never mix.
 * Bytes run from onBytes() through the cutter to deliver(), which records the frame, emits the
 * signal and then calls the handler.
 */
#include "peers/FramePeer.h"

#include "platform/TimerService.h"

#include <QHostAddress>
#include <QTest>

FramePeer::FramePeer(QObject *parent) : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, &FramePeer::onNewConnection);
}

FramePeer::~FramePeer()
{
    for (auto &[client, cutter] : m_clients) {
        // Deleting a connected socket emits disconnected, whose handler would erase from the map
        // during this loop.
        client->disconnect(this);
        delete client;
    }
}

bool FramePeer::listen()
{
    if (m_server.isListening())
        return true;
    // m_port is 0 at first, which lets the system choose a port; the chosen one is kept for later
    // calls.
    if (!m_server.listen(QHostAddress::LocalHost, m_port))
        return false;
    m_port = m_server.serverPort();
    return true;
}

void FramePeer::refuse()
{
    m_server.close();
}

void FramePeer::on(std::uint8_t code, Handler handler)
{
    m_handlers[code] = std::move(handler);
}

QList<QByteArray> FramePeer::frames(std::uint8_t code) const
{
    QList<QByteArray> matching;
    for (const QByteArray &frame : m_frames)
        if (Frame::functionCode(frame) == code)
            matching.append(frame);
    return matching;
}

void FramePeer::send(const QByteArray &bytes, const QList<int> &pieces)
{
    for (auto &[client, cutter] : m_clients)
        sendTo(*client, bytes, pieces);
}

void FramePeer::sendTo(QTcpSocket &to, const QByteArray &bytes, const QList<int> &pieces)
{
    qsizetype at = 0;
    // Ten bytes with pieces {3, 4} go out as 3, 4 and the remaining 3. The wait runs the event
    // loop, so other slots may run before this returns.
    for (int size : pieces) {
        to.write(bytes.mid(at, size));
        to.flush();
        at += size;
        QTest::qWait(20); // lets the receiver read this piece before the next one
    }
    if (at < bytes.size()) {
        to.write(bytes.mid(at));
        to.flush();
    }
}

void FramePeer::dropConnections()
{
    // Works on a copy, because abort() can emit disconnected and so erase the client from the map.
    // The erase below then finds nothing and the socket is not scheduled for deletion again.
    QList<QTcpSocket *> clients;
    for (const auto &[client, cutter] : m_clients)
        clients.append(client);
    for (QTcpSocket *client : clients) {
        client->abort();
        if (m_clients.erase(client))
            client->deleteLater();
    }
}

void FramePeer::onNewConnection()
{
    while (QTcpSocket *client = m_server.nextPendingConnection()) {
        ++m_accepted;
        m_acceptTimes.append(TimerService::instance().now());
        // Such a connection still counts in acceptedConnections() and acceptTimes().
        if (m_closeOnAccept) {
            client->abort();
            client->deleteLater();
            continue;
        }
        // The server is the parent of its pending sockets; without one, the socket is this peer's
        // to delete.
        client->setParent(nullptr);
        m_clients.emplace(client, Frame::Cutter{});
        connect(client, &QTcpSocket::readyRead, this, [this, client] { onBytes(client); });
        connect(client, &QTcpSocket::disconnected, this, [this, client] {
            m_clients.erase(client);
            client->deleteLater();
        });
    }
}

void FramePeer::onBytes(QTcpSocket *client)
{
    const auto it = m_clients.find(client);
    if (it == m_clients.end())
        return;
    for (const QByteArray &frame : it->second.feed(client->readAll()))
        deliver(*client, frame);
}

void FramePeer::deliver(QTcpSocket &from, const QByteArray &frame)
{
    // Recorded before the signal and the handler, so both find the frame in frames(). A code
    // without a handler is recorded but not answered.
    m_frames.append(frame);
    emit frameReceived(frame);
    const auto handler = m_handlers.find(Frame::functionCode(frame));
    if (handler != m_handlers.end())
        handler->second(from, frame);
}
