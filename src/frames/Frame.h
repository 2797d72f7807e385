#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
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
constexpr int kDestinationOffset = 2;
constexpr int kSourceOffset = 9;
constexpr int kCodeOffset = 18;
constexpr int kDataOffset = 19;      // first data byte
constexpr std::array<std::uint8_t, 7> kClientAddress{0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x00};

// Whether a builder may write the value as one byte; builders refuse a frame
// rather than wrap a value.
constexpr bool fitsByte(int value) { return value >= 0 && value <= 255; }

std::uint8_t crc8(const char *bytes, qsizetype count);
inline std::uint8_t crc8(QByteArrayView bytes) { return crc8(bytes.data(), bytes.size()); }

// Builds a frame to the given destination (14 hexadecimal digits, or empty for
// seven zero bytes). Returns an empty array, and builds nothing, when the
// address is not exactly 14 hexadecimal digits or the frame would pass 1024 bytes.
QByteArray build(std::uint8_t code, const QString &destination, const QByteArray &data = {});

// The acceptance test: at least 19 bytes, size equal to L + 19, check byte matching.
bool checkPacketData(QByteArrayView frame);

// Of a frame that passed the acceptance test.
inline std::uint8_t functionCode(QByteArrayView frame) { return std::uint8_t(frame.at(kCodeOffset)); }
QString sourceAddress(QByteArrayView frame);      // bytes 9-15 as 14 hex digits
QString destinationAddress(QByteArrayView frame); // bytes 2-8 as 14 hex digits

// Hexadecimal text conversions.
// A MAC text is exactly 14 hexadecimal digits (either case); anything else is refused.
std::optional<QByteArray> macBytes(const QString &mac);
bool isMacText(const QString &text);
// Each byte as two upper-case hex digits; the range is clipped to the array.
QString convertBytesToMACString(QByteArrayView bytes, qsizetype begin, qsizetype count);
inline QString convertBytesToNSString(QByteArrayView bytes, qsizetype begin, qsizetype count)
{
    return convertBytesToMACString(bytes, begin, count);
}
// One byte per two hex digits, first digit the high half. Returns false (and
// writes nothing) on an odd count or a character that is not a hex digit.
bool convertASCIIStringToBytes(const QString &text, QByteArray &output);

// Bounds-checked reads of a received frame, in place: a handler reads through
// a Reader and ignores the whole frame when ok() turns false.
class Reader
{
public:
    explicit Reader(QByteArrayView frame) : m_frame(frame) {}
    std::uint8_t byte(qsizetype offset) { return holds(offset, 1) ? std::uint8_t(m_frame[offset]) : 0; }
    QByteArray bytes(qsizetype offset, qsizetype count);
    // Seven address bytes from offset: as text, or as RoomIndex::Key.
    QString mac(qsizetype offset) { return convertBytesToMACString(bytes(offset, kAddressSize), 0, kAddressSize); }
    quint64 address(qsizetype offset);
    bool ok() const { return m_ok; }
    // The last byte that belongs to the data (the one before the check byte).
    qsizetype dataEnd() const { return m_frame.size() - 1; }

private:
    bool holds(qsizetype offset, qsizetype count)
    {
        if (offset >= 0 && count >= 0 && offset + count <= dataEnd())
            return true;
        m_ok = false;
        return false;
    }

    QByteArrayView m_frame;
    bool m_ok = true;
};

// Cuts a TCP byte stream into frames. A frame is taken by its length and
// check byte where it starts with 7E 7E; a bad candidate drops one byte and
// the search goes on. A candidate that has not arrived whole is kept until it
// has, unless a whole good frame starts at a later 7E 7E of the bytes held:
// that frame is taken and the candidate dropped, so that a corrupted length
// cannot hold back the frames behind it. Between deliveries at most one
// partial frame is kept. Frames are checked where they lie: a delivery of
// whole frames is neither copied nor allocated for.
class Cutter
{
public:
    // Called with each accepted frame, in order. The view lies in the
    // delivery or in the cutter's buffer and is valid during the call only;
    // the callback must not feed or clear this cutter.
    using OnFrame = std::function<void(QByteArrayView frame)>;

    void feed(QByteArrayView delivery, const OnFrame &onFrame);
    // The same, returning copies of the accepted frames.
    std::vector<QByteArray> feed(QByteArrayView delivery);
    void clear();
    qsizetype buffered() const { return m_held.size(); }
    // Bytes skipped as garbage or dropped as bad candidates since construction.
    quint64 droppedBytes() const { return m_dropped; }

private:
    struct Stop
    {
        qsizetype position; // first byte not consumed
        bool waiting;       // an incomplete candidate starts there
    };
    Stop cut(const char *bytes, qsizetype size, qsizetype from, qsizetype stopAt, qsizetype examined,
             const OnFrame &onFrame);
    qsizetype laterFrame(const char *bytes, qsizetype size, qsizetype from, qsizetype examined) const;
    // When the bytes held are the start of a whole good frame that the
    // delivery's first bytes complete: that frame passed on, and the number
    // of bytes it took from the delivery; else -1, and nothing taken.
    qsizetype completeHeld(QByteArrayView delivery, const OnFrame &onFrame);
    void keep(const char *bytes, qsizetype size, Stop stop); // bytes from outside m_held
    void keepHeld(Stop stop);

    QByteArray m_held;         // the start of a frame that has not arrived whole
    qsizetype m_examined = 0;  // later candidates in m_held that end before here were checked and failed
    quint64 m_dropped = 0;
};

} // namespace Frame
