#include "peers/PeerFrames.h"

#include "link/Frame.h"

#include <QHostAddress>

namespace PeerFrames {

QByteArray build(std::uint8_t code, const QString &source, const QByteArray &data, const QString &destination)
{
    QByteArray frame = Frame::build(code, destination, data);
    const auto from = Frame::macBytes(source);
    if (frame.isEmpty() || !from)
        return {};
    frame.replace(9, Frame::kAddressSize, *from);
    frame[frame.size() - 1] = char(Frame::crc8(frame.constData() + 2, frame.size() - 3));
    return frame;
}

QByteArray discoveryAnswer(const QString &ip, quint16 port, const QString &mac)
{
    const quint32 address = QHostAddress(ip).toIPv4Address();
    QByteArray data(5, '\0'); // bytes 19-23 are not read
    for (int shift = 24; shift >= 0; shift -= 8)
        data.append(char((address >> shift) & 0xFF));
    data.append(char(port & 0xFF)).append(char(port >> 8));
    data.append(Frame::macBytes(mac).value_or(QByteArray(Frame::kAddressSize, '\0')));
    return build(0x41, mac, data);
}

} // namespace PeerFrames
