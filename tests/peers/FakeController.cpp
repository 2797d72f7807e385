#include "peers/FakeController.h"

#include "peers/PeerFrames.h"

#include <QHostAddress>
#include <QNetworkDatagram>

FakeController::FakeController(const QString &mac, QObject *parent) : FramePeer(parent), m_mac(mac)
{
    m_responder = [this](const QByteArray &) { return QList<QByteArray>{discoveryAnswer()}; };
    connect(&m_discovery, &QUdpSocket::readyRead, this, &FakeController::onDatagrams);
}

bool FakeController::start()
{
    return listen() && m_discovery.bind(QHostAddress::LocalHost, 0);
}

QByteArray FakeController::discoveryAnswer() const
{
    return PeerFrames::discoveryAnswer(QStringLiteral("127.0.0.1"), port(), m_mac);
}

void FakeController::onDatagrams()
{
    while (m_discovery.hasPendingDatagrams()) {
        const QNetworkDatagram request = m_discovery.receiveDatagram();
        m_requests.append(request.data());
        for (const QByteArray &answer : m_responder(request.data()))
            m_discovery.writeDatagram(answer, request.senderAddress(), quint16(request.senderPort()));
    }
}
