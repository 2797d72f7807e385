/*
 * Plays the controller's side of the protocol from in-memory state. Each TCP frame goes to the
 * handler registered for its code, which reads or changes the rooms, records or settings and
 * replies through answer() on the same socket. Discovery runs separately over UDP: a datagram is
 * logged, its sender remembered, and the responder's answers sent back there. All connections
 * share one state, so a change made over one is seen by the next request on another. Requests that
 * are too short or name an unknown room mostly get no answer at all.
 */
#include "peers/FakeController.h"

#include "peers/PeerFrames.h"

#include <QHostAddress>
#include <QNetworkDatagram>

namespace {

constexpr int kData = Frame::kDataOffset;

// Takes the frame's size less kOverhead and one more byte as the length, so the result stops
// before the end of the frame. The handlers' positions, such as data.at(1), count from the start
// of this result.
QByteArray dataOf(const QByteArray &frame)
{
    return frame.mid(kData, frame.size() - Frame::kOverhead - 1);
}

} // namespace

FakeController::FakeController(const QString &mac, QObject *parent) : FramePeer(parent), m_mac(mac)
{
    // discoveryAnswer() runs per request, not here, so it picks up the TCP port that start()
    // obtains later.
    m_responder = [this](const QByteArray &) { return QList<QByteArray>{discoveryAnswer()}; };
    connect(&m_discovery, &QUdpSocket::readyRead, this, &FakeController::onDatagrams);
    using Self = FakeController;
    const std::pair<std::uint8_t, void (Self::*)(QTcpSocket &, const QByteArray &)> handlers[] = {
        {0x51, &Self::onSet},          {0x52, &Self::onPairs},        {0x55, &Self::onRead},
        {0x77, &Self::onGroup},        {0x7B, &Self::onDeviceList},   {0x7E, &Self::onDelete},
        {0x78, &Self::onSchedule},     {0x79, &Self::onScheduleList}, {0x47, &Self::onWifiList},
        {0x48, &Self::onNetworkSettings},
    };
    for (const auto &entry : handlers) {
        // Captured by value, because the table is local and gone once the constructor returns.
        const auto handler = entry.second;
        on(entry.first, [this, handler](QTcpSocket &from, const QByteArray &frame) { (this->*handler)(from, frame); });
    }
}

bool FakeController::start()
{
    // Discovery is bound only if TCP listening succeeded.
    return listen() && m_discovery.bind(QHostAddress::LocalHost, 0);
}

QByteArray FakeController::discoveryAnswer() const
{
    return PeerFrames::discoveryAnswer(QStringLiteral("127.0.0.1"), port(), m_mac);
}

void FakeController::onDatagrams()
{
    // One readyRead can stand for several datagrams, so it reads until none is left.
    while (m_discovery.hasPendingDatagrams()) {
        const QNetworkDatagram request = m_discovery.receiveDatagram();
        m_requests.append(request.data());
        // Stored before the responder runs, since sendDiscoveryAnswers() takes its target from
        // these two members.
        m_requester = request.senderAddress();
        m_requesterPort = quint16(request.senderPort());
        sendDiscoveryAnswers(m_responder(request.data()));
    }
}

void FakeController::sendDiscoveryAnswers(const QList<QByteArray> &answers)
{
    for (const QByteArray &answer : answers)
        m_discovery.writeDatagram(answer, m_requester, m_requesterPort);
}

// The returned reference points into m_rooms, so use it before the list next changes.
FakeController::Room &FakeController::addRoom(const QString &mac, QList<int> groups, int type)
{
    Room room;
    room.MAC = mac;
    room.type = type;
    // One byte for each offset from 0 to 255, so an offset taken from a single byte is always
    // inside the block.
    room.block = QByteArray(256, '\0');
    room.block[16] = char(85);
    room.block[17] = 1;
    room.block[18] = 0x04; // 260 tenths
    room.block[19] = 0x01;
    room.block[20] = 1;
    // Groups past the fifth are ignored. With {2, 7}, offset 6 holds 2, offset 7 holds 7, and 8 to
    // 10 stay 0.
    for (int i = 0; i < groups.size() && i < 5; ++i)
        room.block[6 + i] = char(groups.at(i));
    m_rooms.append(room);
    return m_rooms.last();
}

// The comparison is case-sensitive. The pointer goes into m_rooms and is valid only until that
// list changes; an unknown address gives null.
FakeController::Room *FakeController::room(const QString &mac)
{
    for (Room &room : m_rooms)
        if (room.MAC == mac)
            return &room;
    return nullptr;
}

bool FakeController::serves(const QString &address) const
{
    return address == m_mac
           || std::any_of(m_rooms.cbegin(), m_rooms.cend(), [&](const Room &r) { return r.MAC == address; });
}

void FakeController::addWifiNetwork(const QByteArray &name, int security, int signal)
{
    // Two zero bytes, name length, name, security, a zero and the signal: a four-byte name makes
    // ten bytes.
    m_networks.append(QByteArray(2, '\0') + char(name.size()) + name + char(security) + '\0' + char(signal));
}

void FakeController::sendNames(const QList<QPair<QString, QByteArray>> &names)
{
    QByteArray data(1, char(names.size()));
    data.append('\0');
    // Names take exactly 20 bytes, zero-padded or cut. Each address must be one that macBytes()
    // can convert.
    for (const auto &[mac, name] : names)
        data.append(*Frame::macBytes(mac)).append(name.leftJustified(20, '\0', true));
    send(PeerFrames::build(0x7D, m_mac, data));
}

void FakeController::answer(QTcpSocket &to, std::uint8_t code, const QString &source, const QByteArray &data)
{
    sendTo(to, PeerFrames::build(code, source, data));
}

// Reads the values from the room's block, so store them before calling. Offset 18 holding 4
// becomes 00 12 04.
void FakeController::report(QTcpSocket &to, const Room &room, const QList<int> &offsets)
{
    QByteArray groups;
    for (int offset : offsets)
        groups.append('\0').append(char(offset)).append(char(room.parameter(offset)));
    answer(to, 0x70, room.MAC, groups);
}

// 0x51: a run of values for a room, then its report; at 195 for the controller itself, its clock.
void FakeController::onSet(QTcpSocket &from, const QByteArray &frame)
{
    const QString target = Frame::destinationAddress(frame);
    const QByteArray data = dataOf(frame);
    if (data.size() < 2)
        return;
    // Through quint8 because char may be signed: 0xC3 must read as 195, not -61.
    const int start = quint8(data.at(1));
    const QByteArray values = data.mid(2);
    if (target == m_mac) {
        if (start == 195)
            m_clock = values;
        answer(from, 0x51, m_mac, QByteArray(1, '\0'));
        return;
    }
    Room *room = this->room(target);
    // A run may end exactly at 255: six values from 250 fit, while seven are dropped whole and get
    // no answer.
    if (!room || start + values.size() > 256)
        return;
    QList<int> offsets;
    for (int i = 0; i < values.size(); ++i) {
        room->block[start + i] = values.at(i);
        offsets.append(start + i);
    }
    // The acknowledgement goes out before the report, which lists every offset written even if its
    // value stayed the same.
    answer(from, 0x51, room->MAC, QByteArray(1, '\0'));
    report(from, *room, offsets);
}

// 0x52: (offset, value) pairs for a room; its answer is not read.
void FakeController::onPairs(QTcpSocket &from, const QByteArray &frame)
{
    Room *room = this->room(Frame::destinationAddress(frame));
    if (!room)
        return;
    // The pairs start after the first data byte; a last offset without a value is skipped.
    const QByteArray pairs = dataOf(frame).mid(1);
    for (qsizetype i = 0; i + 1 < pairs.size(); i += 2)
        room->block[quint8(pairs.at(i))] = pairs.at(i + 1);
    answer(from, 0x52, room->MAC, QByteArray(1, '\0'));
}

// 0x55: three bytes per parameter of the run asked for.
void FakeController::onRead(QTcpSocket &from, const QByteArray &frame)
{
    const Room *room = this->room(Frame::destinationAddress(frame));
    const QByteArray data = dataOf(frame);
    if (!room || data.size() < 3)
        return;
    const int start = quint8(data.at(1));
    const int count = quint8(data.at(2));
    QByteArray values;
    // A run past the block is cut short: 10 parameters from 250 return six.
    for (int k = 0; k < count && start + k < 256; ++k)
        values.append('\0').append(char(start + k)).append(char(room->parameter(start + k)));
    answer(from, 0x55, room->MAC, values);
}

// 0x77: the payload for its rooms of the group (0: all), one answer, then a
// report of each room that changed.
void FakeController::onGroup(QTcpSocket &from, const QByteArray &frame)
{
    const QByteArray data = dataOf(frame);
    if (data.size() < 5)
        return;
    const int group = quint8(data.at(0));
    // The offset is sent relative to 16, so 2 means parameter 18. Bytes 1 and 2 are not read.
    const int offset = quint8(data.at(3)) + 16;
    const QByteArray values = data.mid(4);
    answer(from, 0x77, m_mac, QByteArray(1, char(group)));
    for (Room &room : m_rooms) {
        const QByteArray groupSlots = room.block.mid(6, 5);
        // 0 is tested first because it addresses all rooms, including one whose five slots are all
        // filled.
        if (group != 0 && !groupSlots.contains(char(group)))
            continue;
        QList<int> offsets;
        for (int i = 0; i < values.size() && offset + i < 256; ++i) {
            room.block[offset + i] = values.at(i);
            offsets.append(offset + i);
        }
        report(from, room, offsets);
    }
}

// 0x7B: one module holding every room.
void FakeController::onDeviceList(QTcpSocket &from, const QByteArray &)
{
    QByteArray data = QByteArray(1, '\x01') + *Frame::macBytes(m_mac) + QByteArray::fromHex("0100");
    data.append(char(m_rooms.size()));
    for (const Room &room : std::as_const(m_rooms)) {
        data.append(*Frame::macBytes(room.MAC));
        // Both fields are hex text and are sent as bytes: "0001" becomes 00 01.
        data.append(QByteArray::fromHex(room.deviceID.toLatin1())).append(QByteArray::fromHex(room.version.toLatin1()));
        data.append(char(room.type));
    }
    answer(from, 0x7B, m_mac, data);
}

// 0x7E: byte 19 is 0 when the room was deleted.
void FakeController::onDelete(QTcpSocket &from, const QByteArray &frame)
{
    // The room to delete is named in the data, not by the frame's destination.
    const QString mac = Frame::convertBytesToMACString(frame, kData, Frame::kAddressSize);
    const auto before = m_rooms.size();
    m_rooms.removeIf([&](const Room &r) { return r.MAC == mac; });
    answer(from, 0x7E, m_mac, QByteArray(1, m_rooms.size() < before ? '\0' : '\x01'));
}

// 0x78: stores an add under the lowest free record number, or deletes one;
// answers the manage type, the record number and 0 when done.
void FakeController::onSchedule(QTcpSocket &from, const QByteArray &frame)
{
    const QByteArray data = dataOf(frame);
    if (data.size() < 2)
        return;
    const int manageType = quint8(data.at(0));
    if (manageType == 2) {
        const int id = quint8(data.at(1));
        // The answer below reports success even if no record had this number.
        m_records.removeIf([&](const Record &r) { return r.ID == id; });
        answer(from, 0x78, m_mac, QByteArray::fromHex("02") + char(id) + '\0');
        return;
    }
    // Checked after the delete branch, so deletions still work while adds are refused.
    if (m_refuseAdds) {
        answer(from, 0x78, m_mac, QByteArray::fromHex("00FF01"));
        return;
    }
    // The two leading bytes are not stored. addRecord() appends, so last() below is the new
    // record.
    addRecord(data.mid(2));
    answer(from, 0x78, m_mac, QByteArray(1, char(manageType)) + char(m_records.last().ID) + '\0');
}

void FakeController::addRecord(const QByteArray &body)
{
    // With 0, 1 and 3 taken, the new record gets 2. It still goes to the end of the list, which
    // keeps insertion order.
    int id = 0;
    while (std::any_of(m_records.cbegin(), m_records.cend(), [&](const Record &r) { return r.ID == id; }))
        ++id;
    m_records.append({id, body});
}

// 0x79: one frame per stored record.
void FakeController::onScheduleList(QTcpSocket &from, const QByteArray &)
{
    // With no records stored, no frame is sent at all.
    for (const Record &record : std::as_const(m_records))
        answer(from, 0x79, m_mac, QByteArray::fromHex("0100") + char(record.ID) + record.body);
}

void FakeController::onWifiList(QTcpSocket &from, const QByteArray &)
{
    for (const QByteArray &network : std::as_const(m_networks))
        answer(from, 0x47, m_mac, network);
}

void FakeController::onNetworkSettings(QTcpSocket &from, const QByteArray &frame)
{
    // The settings are kept whatever result is answered, so a test can inspect a write that was
    // reported as failed.
    m_networkSettings = dataOf(frame);
    answer(from, 0x48, m_mac, QByteArray(1, char(m_networkResult)));
}
