/*
 * Decides whether a datagram is a believable discovery answer, and reads address, port and MAC
 * from it. readAnswer() checks size, port and sender before isControllerAddress() walks the
 * network interfaces.
 */
#include "frames/Discovery.h"

#include "frames/Frame.h"

#include <QNetworkInterface>

namespace Discovery {

namespace {

bool isLocalBroadcast(const QHostAddress &address)
{
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &interface : interfaces)
        for (const QNetworkAddressEntry &entry : interface.addressEntries())
            if (!entry.broadcast().isNull() && entry.broadcast().isEqual(address, QHostAddress::ConvertV4MappedToIPv4))
                return true;
    return false;
}

} // namespace

bool isControllerAddress(const QHostAddress &address)
{
    bool isIPv4 = false;
    const quint32 ip = address.toIPv4Address(&isIPv4);
    if (!isIPv4 || ip == 0 || ip == 0xFFFFFFFFu || address.isMulticast())
        return false;
    return !isLocalBroadcast(QHostAddress(ip));
}

std::optional<Answer> readAnswer(const QByteArray &datagram, const QHostAddress &sender)
{
    if (datagram.size() < kMinimumAnswerSize)
        return std::nullopt;
    // The unsigned cast keeps bytes from 0x80 up from sign-extending in the shifts below.
    const auto byte = [&](int offset) { return std::uint8_t(datagram.at(offset)); };
    const quint32 ip = (quint32(byte(24)) << 24) | (quint32(byte(25)) << 16) | (quint32(byte(26)) << 8) | byte(27);
    // For example, bytes 90 1F give 0x1F90, port 8080.
    const auto port = quint16(byte(28) | (byte(29) << 8));
    bool senderIsIPv4 = false;
    const quint32 senderIp = sender.toIPv4Address(&senderIsIPv4);
    if (port == 0 || !senderIsIPv4 || senderIp != ip || !isControllerAddress(QHostAddress(ip)))
        return std::nullopt;
    return Answer{QHostAddress(ip).toString(), port, Frame::convertBytesToMACString(datagram, 30, Frame::kAddressSize)};
}

} // namespace Discovery
