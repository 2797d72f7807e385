#pragma once

#include "frames/Frame.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

// The TCP side of a test peer of the controller link, on 127.0.0.1: accepts
// connections, cuts what each sends into frames, records every frame and
// answers it through the handler registered for its function code (peers
// grow function by function). It can also send any bytes, in any pieces, and
// drop or refuse connections.
class FramePeer : public QObject
{
    Q_OBJECT

public:
    using Handler = std::function<void(QTcpSocket &from, const QByteArray &frame)>;

    explicit FramePeer(QObject *parent = nullptr);
    ~FramePeer() override;

    // Listens on an ephemeral port the first time, on the same port after a
    // refuse(), so the application finds it where it was.
    bool listen();
    // Stops listening: connects are refused (the open connections stay).
    void refuse();
    // Closes every connection as soon as it is accepted (or, false, keeps them).
    void closeOnAccept(bool close) { m_closeOnAccept = close; }
    quint16 port() const { return m_port; }

    // Answers frames of one function code (replacing an earlier handler).
    void on(std::uint8_t code, Handler handler);

    // Every whole frame received, in order of arrival over all connections.
    const QList<QByteArray> &frames() const { return m_frames; }
    QList<QByteArray> frames(std::uint8_t code) const;
    int acceptedConnections() const { return m_accepted; }
    // When each connection was accepted, on the timer service's clock.
    const QList<qint64> &acceptTimes() const { return m_acceptTimes; }
    int openConnections() const { return int(m_clients.size()); }

    // Writes bytes to every open connection. With pieces (sizes), each piece
    // is written and flushed on its own, a moment apart, so that they arrive
    // as separate deliveries; the bytes left over form a last piece.
    void send(const QByteArray &bytes, const QList<int> &pieces = {});
    static void sendTo(QTcpSocket &to, const QByteArray &bytes, const QList<int> &pieces = {});
    void dropConnections();

    // Takes a frame as if it had arrived on the connection from: records it
    // and answers it on that connection (the relay passes frames on this way).
    void deliver(QTcpSocket &from, const QByteArray &frame);

signals:
    void frameReceived(const QByteArray &frame);

private:
    void onNewConnection();
    void onBytes(QTcpSocket *client);

    QTcpServer m_server;
    quint16 m_port = 0;
    int m_accepted = 0;
    QList<qint64> m_acceptTimes;
    bool m_closeOnAccept = false;
    std::map<QTcpSocket *, Frame::Cutter> m_clients;
    std::map<std::uint8_t, Handler> m_handlers;
    QList<QByteArray> m_frames;
};
