#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QString>

#include <optional>

// Answers to the discovery frame 0x41. A controller answers with one datagram
// of at least 37 bytes: its IPv4 address at bytes 24-27, its TCP port at bytes
// 28-29 (low byte first) and its 7-byte address at bytes 30-36. Start bytes,
// length and check byte are not tested: controllers are not bound to send a
// well-formed frame here.
namespace Discovery {

constexpr int kMinimumAnswerSize = 37;

struct Answer
{
    QString IP;   // dotted decimal
    quint16 port = 0;
    QString MAC;  // 14 upper-case hexadecimal digits
};

// Reads one datagram. Anyone on the network can answer, so an answer counts
// only when the address it names is the address it came from, and never for
// port 0 or an address no controller can have.
std::optional<Answer> readAnswer(const QByteArray &datagram, const QHostAddress &sender);

// False for the unspecified address, broadcast (limited or of a local
// network) and multicast addresses, and anything that is not IPv4.
bool isControllerAddress(const QHostAddress &address);

} // namespace Discovery
