#pragma once

#include "peers/FramePeer.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUdpSocket>

#include <functional>

// A central controller on 127.0.0.1: the TCP side of FramePeer plus a
// discovery responder on its own UDP port (tests point the discovery address
// and port there).
class FakeController : public FramePeer
{
    Q_OBJECT

public:
    // The datagrams to send back for one discovery request.
    using DiscoveryResponder = std::function<QList<QByteArray>(const QByteArray &request)>;

    explicit FakeController(const QString &mac = QStringLiteral("B53715C01E0000"), QObject *parent = nullptr);

    // Listens on TCP and UDP, both on ephemeral ports.
    bool start();
    QString mac() const { return m_mac; }
    quint16 discoveryPort() const { return m_discovery.localPort(); }

    // By default every request is answered with discoveryAnswer().
    void setDiscoveryResponder(DiscoveryResponder responder) { m_responder = std::move(responder); }
    // The answer of a controller at 127.0.0.1 on its TCP port.
    QByteArray discoveryAnswer() const;
    const QList<QByteArray> &discoveryRequests() const { return m_requests; }

private:
    void onDatagrams();

    QString m_mac;
    QUdpSocket m_discovery;
    DiscoveryResponder m_responder;
    QList<QByteArray> m_requests;
};
