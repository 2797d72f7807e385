#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

#include <cstdint>

// Frames as the controllers and the relay server send them: their own
// address as the source, the application's address as the destination.
namespace PeerFrames {

inline const QString kApplicationAddress = QStringLiteral("01020304050600");

// An empty result when the frame would pass the size limit or an address is
// not 14 hexadecimal digits.
QByteArray build(std::uint8_t code, const QString &source, const QByteArray &data = {},
                 const QString &destination = kApplicationAddress);

// The one-byte result 0 with which a controller or the relay accepts a
// request of that code.
QByteArray accepted(std::uint8_t code, const QString &source);

// A controller's answer to a read of a room's whole parameter block (0x55):
// (0, offset, value) for offsets 0 to 70, 0 where values names none.
QByteArray statusAnswer(const QString &mac, const QMap<int, int> &values = {});

// A unit's status report (0x70) of the (offset, value) pairs, in their order.
QByteArray statusReport(const QString &mac, const QList<QPair<int, int>> &pairs);

// A text of a relay account frame: its byte count, then UTF-16 big-endian.
QByteArray relayText(const QString &text);

// A frame to the relay server as the application must send it (from its
// address to seven zero bytes), laid out by hand here rather than by the
// link's builder, so that a test compares the link's bytes with its own reading.
QByteArray toRelay(std::uint8_t code, const QByteArray &data);

// A well-formed answer to the discovery frame (38 bytes) naming the
// controller's IPv4 address, TCP port (low byte first) and MAC.
QByteArray discoveryAnswer(const QString &ip, quint16 port, const QString &mac);

} // namespace PeerFrames
