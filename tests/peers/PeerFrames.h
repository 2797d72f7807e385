#pragma once

#include <QByteArray>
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
