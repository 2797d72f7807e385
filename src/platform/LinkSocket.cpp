#include "platform/LinkSocket.h"

#include <QCoreApplication>
#include <QNetworkProxy>

std::shared_ptr<LinkSocket> LinkSocket::create()
{
    // The last owner may let go inside one of the socket's own signals (a
    // handler that rebuilds the controller list), so the object is shut at
    // once but deleted from the event loop.
    return std::shared_ptr<LinkSocket>(new LinkSocket, [](LinkSocket *socket) {
        socket->release();
        if (QCoreApplication::instance())
            socket->deleteLater();
        else
            delete socket;
    });
}

LinkSocket::LinkSocket()
{
    // The frames go straight to the controller or the relay, never through a
    // proxy the environment names (one could not carry them, or could read them).
    m_socket.setProxy(QNetworkProxy::NoProxy);
    connect(&m_socket, &QAbstractSocket::connected, this, [this] {
        m_connectGuard.stop();
        emit connected();
    });
    connect(&m_socket, &QAbstractSocket::stateChanged, this, &LinkSocket::onStateChanged);
    connect(&m_socket, &QIODevice::readyRead, this, [this] { emit bytesRead(m_socket.readAll()); });
}

LinkSocket::~LinkSocket()
{
    // The member socket aborts in its destructor; its signals must not reach
    // this half-destroyed object.
    m_socket.disconnect(this);
}

bool LinkSocket::connectToHost(const QString &host, quint16 port, int timeoutMs)
{
    if (m_released || m_socket.state() != QAbstractSocket::UnconnectedState)
        return false;
    m_host = host;
    m_port = port;
    m_active = true;
    if (timeoutMs > 0) {
        m_connectGuard.singleShot(this, timeoutMs, [this] {
            if (isConnecting())
                m_socket.abort();
        });
    }
    m_socket.connectToHost(host, port);
    return true;
}

bool LinkSocket::isConnected() const
{
    return m_socket.state() == QAbstractSocket::ConnectedState;
}

bool LinkSocket::isConnecting() const
{
    const auto state = m_socket.state();
    return state == QAbstractSocket::HostLookupState || state == QAbstractSocket::ConnectingState;
}

void LinkSocket::close()
{
    m_socket.disconnectFromHost();
}

bool LinkSocket::write(const QByteArray &bytes)
{
    if (!isConnected())
        return false;
    if (m_socket.write(bytes) != bytes.size())
        return false;
    // Qt would hand the bytes over on a later turn of the event loop, after
    // whatever that turn runs first (a whole repaint): a frame waits for nothing.
    m_socket.flush();
    return true;
}

void LinkSocket::readAvailable()
{
    if (m_socket.bytesAvailable() > 0)
        emit bytesRead(m_socket.readAll());
}

void LinkSocket::setStayOpenInBackground()
{
    m_socket.setSocketOption(QAbstractSocket::KeepAliveOption, 1);
}

void LinkSocket::release()
{
    m_released = true;
    blockSignals(true);
    m_connectGuard.stop();
    m_socket.abort();
}

void LinkSocket::onStateChanged(QAbstractSocket::SocketState state)
{
    if (state != QAbstractSocket::UnconnectedState || !m_active)
        return;
    m_active = false;
    m_connectGuard.stop();
    // Reported from the event loop: a receiver that reconnects at once must
    // not re-enter the socket while Qt is still closing it.
    QMetaObject::invokeMethod(this, [this] { emit closed(); }, Qt::QueuedConnection);
}
