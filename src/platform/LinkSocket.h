#pragma once

#include "platform/TimerService.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTcpSocket>

#include <memory>

// One TCP connection of the controller link, with the semantics the engine
// relies on:
// - a connect is refused while the socket is connected or connecting;
// - closed() follows every close, also a connect that failed or timed out, so
//   "disconnected" and "could not connect" are one event;
// - closed() is delivered from the event loop, never from inside Qt's socket
//   handlers, so a receiver may reconnect (or drop the socket) right away;
// - bytes are delivered as they arrive (bytesRead), whatever their framing;
// - a socket let go by its last owner is shut silently: no more signals.
// Sockets are shared (controllers reached through the relay hold the relay's
// socket), so they exist only as shared pointers made by create().
class LinkSocket : public QObject
{
    Q_OBJECT

public:
    static std::shared_ptr<LinkSocket> create();
    ~LinkSocket() override;

    // Starts connecting. Returns false, and changes nothing, while connected
    // or connecting. A positive timeoutMs aborts a connect still pending then
    // (through TimerService, so tests drive it with the manual clock).
    bool connectToHost(const QString &host, quint16 port, int timeoutMs = 0);
    bool isConnected() const;
    bool isConnecting() const;
    void close();

    // Writes the bytes on an open connection and hands them to the system
    // at once, so that they leave before anything the event loop runs next
    // (what the system cannot take yet follows as it drains). On any other
    // socket they are lost and false is returned.
    bool write(const QByteArray &bytes);
    // Bytes written but not yet handed to the system.
    qint64 bytesToWrite() const { return m_socket.bytesToWrite(); }
    // Delivers bytes that arrived but were not delivered yet. Normally there
    // are none, since arriving bytes are delivered at once.
    void readAvailable();
    // Keeps an idle connection open (TCP keep-alive): the desktop counterpart
    // of the phone's "stay open in the background".
    void setStayOpenInBackground();

    // Target of the latest connect, and why it last failed or closed.
    QString host() const { return m_host; }
    quint16 port() const { return m_port; }
    QString errorString() const { return m_socket.errorString(); }

signals:
    void connected();
    void bytesRead(const QByteArray &bytes);
    void closed();

private:
    LinkSocket();
    void release();
    void onStateChanged(QAbstractSocket::SocketState state);

    QTcpSocket m_socket;
    Timer m_connectGuard;
    QString m_host;
    quint16 m_port = 0;
    bool m_active = false;   // a connect was made and its close not yet reported
    bool m_released = false;
};
