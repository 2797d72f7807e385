#pragma once

#include "peers/FramePeer.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QString>
#include <QUdpSocket>

#include <functional>

// A central controller on 127.0.0.1: the TCP side of FramePeer plus a
// discovery responder on its own UDP port (tests point the discovery address
// and port there). It keeps a parameter block per room, schedule records and
// its network settings, and answers every controller function as the
// application relies on; answers go back on the connection a request came on
// (its own, or the relay's when the relay passes frames on).
class FakeController : public FramePeer
{
    Q_OBJECT

public:
    // The datagrams to send back for one discovery request.
    using DiscoveryResponder = std::function<QList<QByteArray>(const QByteArray &request)>;

    struct Room
    {
        QString MAC;
        QString deviceID = QStringLiteral("0001");
        QString version = QStringLiteral("0100");
        int type = 1;
        QByteArray block; // parameters 0 to 255
        quint8 parameter(int offset) const { return quint8(block.at(offset)); }
        int groupSlot(int index) const { return parameter(5 + index); } // slots 1 to 5 at 6 to 10
    };

    struct Record
    {
        int ID = 0;
        QByteArray body; // what an add carries from its name on
    };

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
    // Sends datagrams to where the latest discovery request came from, as an
    // answer that comes late.
    void sendDiscoveryAnswers(const QList<QByteArray> &answers);

    // A unit behind the controller: off, cooling, 26 °C, fan auto, in the given groups.
    Room &addRoom(const QString &mac, QList<int> groups = {}, int type = 1);
    Room *room(const QString &mac);
    const QList<Room> &rooms() const { return m_rooms; }
    bool serves(const QString &address) const; // the controller's or one of its rooms' address

    const QList<Record> &records() const { return m_records; }
    // Stores a record as an add would, under the lowest free record number.
    void addRecord(const QByteArray &body);
    // Answers adds with a refusal (byte 21 not 0) and stores nothing.
    void setRefuseAdds(bool refuse) { m_refuseAdds = refuse; }

    // One network of its Wi-Fi list (0x47): name, security byte, signal.
    void addWifiNetwork(const QByteArray &name, int security, int signal);
    // The data of the latest network settings written (0x48), and the result to answer.
    QByteArray networkSettings() const { return m_networkSettings; }
    void setNetworkResult(int result) { m_networkResult = result; }
    // The seven bytes of the latest clock setting: weekday, year, month, day, hour, minute, second.
    QByteArray clock() const { return m_clock; }

    // 0x7D on the controller's own initiative, to every open connection.
    void sendNames(const QList<QPair<QString, QByteArray>> &names);

private:
    void onDatagrams();
    void answer(QTcpSocket &to, std::uint8_t code, const QString &source, const QByteArray &data);
    void report(QTcpSocket &to, const Room &room, const QList<int> &offsets);

    void onSet(QTcpSocket &from, const QByteArray &frame);
    void onPairs(QTcpSocket &from, const QByteArray &frame);
    void onRead(QTcpSocket &from, const QByteArray &frame);
    void onGroup(QTcpSocket &from, const QByteArray &frame);
    void onDeviceList(QTcpSocket &from, const QByteArray &frame);
    void onDelete(QTcpSocket &from, const QByteArray &frame);
    void onSchedule(QTcpSocket &from, const QByteArray &frame);
    void onScheduleList(QTcpSocket &from, const QByteArray &frame);
    void onWifiList(QTcpSocket &from, const QByteArray &frame);
    void onNetworkSettings(QTcpSocket &from, const QByteArray &frame);

    QString m_mac;
    QUdpSocket m_discovery;
    DiscoveryResponder m_responder;
    QList<QByteArray> m_requests;
    QHostAddress m_requester;
    quint16 m_requesterPort = 0;
    QList<Room> m_rooms;
    QList<Record> m_records;
    bool m_refuseAdds = false;
    QList<QByteArray> m_networks; // the data of each 0x47 answer
    QByteArray m_networkSettings;
    int m_networkResult = 0;
    QByteArray m_clock;
};
