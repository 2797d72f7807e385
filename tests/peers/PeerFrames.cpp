/*
 * Puts together test frames byte by byte. Most functions only assemble the data and pass it to
 * build, which takes a finished frame from Frame::build and swaps in the peer's address as source.
 * toRelay bypasses both and shares only the checksum function.
 */
#include "peers/PeerFrames.h"

#include "frames/Frame.h"

#include <QHostAddress>

namespace PeerFrames {

QByteArray build(std::uint8_t code, const QString &source, const QByteArray &data, const QString &destination)
{
    QByteArray frame = Frame::build(code, destination, data);
    const auto from = Frame::macBytes(source);
    if (frame.isEmpty() || !from)
        return {};
    // The source follows two start bytes and the seven-byte destination: 2 + 7 = 9.
    frame.replace(9, Frame::kAddressSize, *from);
    // The new source invalidates the checksum, which covers everything but the start bytes and
    // itself.
    frame[frame.size() - 1] = char(Frame::crc8(frame.constData() + 2, frame.size() - 3));
    return frame;
}

QByteArray accepted(std::uint8_t code, const QString &source)
{
    return build(code, source, QByteArray(1, '\0'));
}

QByteArray statusAnswer(const QString &mac, const QMap<int, int> &values)
{
    QByteArray data;
    // Always 71 triples, 213 bytes; entries of values past offset 70 are ignored.
    for (int offset = 0; offset <= 70; ++offset)
        data.append('\0').append(char(offset)).append(char(values.value(offset, 0)));
    return build(0x55, mac, data);
}

QByteArray statusReport(const QString &mac, const QList<QPair<int, int>> &pairs)
{
    QByteArray data;
    for (const auto &[offset, value] : pairs)
        data.append('\0').append(char(offset)).append(char(value));
    return build(0x70, mac, data);
}

QByteArray relayText(const QString &text)
{
    // "AB" gives 04 00 41 00 42; one count byte limits the text to 127 UTF-16 units.
    QByteArray bytes(1, char(text.size() * 2));
    for (QChar c : text)
        bytes.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
    return bytes;
}

QByteArray toRelay(std::uint8_t code, const QByteArray &data)
{
    QByteArray frame = QByteArray::fromHex("7E7E" "00000000000000" "01020304050600");
    // The length includes the code byte.
    const int length = int(data.size()) + 1;
    frame.append(char(length >> 8)).append(char(length & 0xFF)).append(char(code)).append(data);
    frame.append(char(Frame::crc8(frame.mid(2))));
    return frame;
}

QByteArray discoveryAnswer(const QString &ip, quint16 port, const QString &mac)
{
    const quint32 address = QHostAddress(ip).toIPv4Address();
    QByteArray data(5, '\0'); // bytes 19-23 are not read
    for (int shift = 24; shift >= 0; shift -= 8)
        data.append(char((address >> shift) & 0xFF));
    data.append(char(port & 0xFF)).append(char(port >> 8));
    // With an invalid mac the zeros go unused, as build returns an empty frame.
    data.append(Frame::macBytes(mac).value_or(QByteArray(Frame::kAddressSize, '\0')));
    return build(0x41, mac, data);
}

} // namespace PeerFrames
