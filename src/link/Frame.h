#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// The controller frame:
//   7E 7E | destination (7) | source (7) | L (2, big-endian) | code | data (L-1) | check
// L counts the function code and the data; the whole frame is L + 19 bytes and
// never more than 1024. The check byte is CRC-8/MAXIM over every byte after the
// two start bytes. Everything here is pure and safe on any input.
namespace Frame {

constexpr int kHeaderSize = 18;      // start, addresses, length
constexpr int kOverhead = 19;        // header plus check byte
constexpr int kMaxFrameSize = 1024;
constexpr int kMaxDataSize = kMaxFrameSize - kOverhead - 1; // data bytes after the code
constexpr int kAddressSize = 7;
constexpr int kDataOffset = 19;      // first data byte
constexpr std::array<std::uint8_t, 7> kClientAddress{0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x00};

std::uint8_t crc8(const char *bytes, qsizetype count);
inline std::uint8_t crc8(const QByteArray &bytes) { return crc8(bytes.constData(), bytes.size()); }

// Builds a frame to the given destination (14 hexadecimal digits, or empty for
// seven zero bytes). Returns an empty array, and builds nothing, when the
// address is not exactly 14 hexadecimal digits or the frame would pass 1024 bytes.
QByteArray build(std::uint8_t code, const QString &destination, const QByteArray &data = {});

// The acceptance test: at least 19 bytes, size equal to L + 19, check byte matching.
bool checkPacketData(const QByteArray &frame);

inline std::uint8_t functionCode(const QByteArray &frame) { return std::uint8_t(frame.at(18)); }
QString sourceAddress(const QByteArray &frame);      // bytes 9-15 as 14 hex digits
QString destinationAddress(const QByteArray &frame); // bytes 2-8 as 14 hex digits

// Hexadecimal text conversions.
// A MAC text is exactly 14 hexadecimal digits (either case); anything else is refused.
std::optional<QByteArray> macBytes(const QString &mac);
bool isMacText(const QString &text);
// Each byte as two upper-case hex digits; the range is clipped to the array.
QString convertBytesToMACString(const QByteArray &bytes, qsizetype begin, qsizetype count);
inline QString convertBytesToNSString(const QByteArray &bytes, qsizetype begin, qsizetype count)
{
    return convertBytesToMACString(bytes, begin, count);
}
// One byte per two hex digits, first digit the high half. Returns false (and
// writes nothing) on an odd count or a character that is not a hex digit.
bool convertASCIIStringToBytes(const QString &text, QByteArray &output);

// Bounds-checked reads of a received frame: a handler reads through a Reader
// and ignores the whole frame when ok() turns false.
class Reader
{
public:
    explicit Reader(const QByteArray &frame) : m_frame(frame) {}
    std::uint8_t byte(qsizetype offset);
    QByteArray bytes(qsizetype offset, qsizetype count);
    QString mac(qsizetype offset) { return convertBytesToMACString(bytes(offset, kAddressSize), 0, kAddressSize); }
    bool ok() const { return m_ok; }
    // The last byte that belongs to the data (the one before the check byte).
    qsizetype dataEnd() const { return m_frame.size() - 1; }

private:
    const QByteArray &m_frame;
    bool m_ok = true;
};

// Cuts a TCP byte stream into frames. Bytes are buffered per connection until a
// whole frame has arrived; a frame is taken by its length and check byte, and a
// bad candidate drops one byte and the search goes on. Between deliveries the
// buffer holds at most one partial frame.
class Cutter
{
public:
    // Appends a delivery and returns every whole accepted frame, in order.
    std::vector<QByteArray> feed(const QByteArray &delivery);
    void clear() { m_buffer.clear(); }
    qsizetype buffered() const { return m_buffer.size(); }
    // Bytes skipped as garbage or dropped as bad candidates since construction.
    quint64 droppedBytes() const { return m_dropped; }

private:
    QByteArray m_buffer;
    quint64 m_dropped = 0;
};

} // namespace Frame
