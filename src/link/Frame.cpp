/*
 * Builds, checks and cuts the frames of the live link, and converts addresses between bytes and
 * text. Outgoing data passes through build, which adds addresses, length and check byte. Incoming
 * deliveries go to Cutter::feed, which keeps unfinished bytes between calls and returns only
 * frames that pass checkPacketData. Reader then takes fields out of a frame with bounds checks.
 */
#include "link/Frame.h"

namespace Frame {

namespace {

// Entry i is the CRC of the single byte i, lowest bit first, with 0x8C as the bit-reversed
// polynomial. Entry 1 runs through 8C, 46, 23, 9D, C2, 61, BC and ends as 5E.
constexpr std::array<std::uint8_t, 256> makeTable()
{
    std::array<std::uint8_t, 256> table{};
    for (int i = 0; i < 256; ++i) {
        std::uint8_t c = std::uint8_t(i);
        for (int bit = 0; bit < 8; ++bit)
            c = (c & 1) ? std::uint8_t((c >> 1) ^ 0x8C) : std::uint8_t(c >> 1);
        table[std::size_t(i)] = c;
    }
    return table;
}

constexpr auto kCrcTable = makeTable();

int hexValue(QChar ch)
{
    const ushort c = ch.unicode();
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The caller must guarantee 18 bytes. Without the casts, a signed char of 0x80 or more would make
// the result negative.
int lengthField(const char *p)
{
    return (std::uint8_t(p[16]) << 8) | std::uint8_t(p[17]);
}

} // namespace

std::uint8_t crc8(const char *bytes, qsizetype count)
{
    std::uint8_t crc = 0;
    for (qsizetype i = 0; i < count; ++i)
        crc = kCrcTable[crc ^ std::uint8_t(bytes[i])];
    return crc;
}

// An empty result means refusal, for too much data or a bad address. An empty destination is no
// error: it stands for the all-zero address.
QByteArray build(std::uint8_t code, const QString &destination, const QByteArray &data)
{
    if (data.size() > kMaxDataSize)
        return {};
    QByteArray address(kAddressSize, '\0');
    if (!destination.isEmpty()) {
        const auto parsed = macBytes(destination);
        if (!parsed)
            return {};
        address = *parsed;
    }
    // The length counts the function code too: 3 data bytes give 00 04 and a frame of 23 bytes.
    const int length = int(data.size()) + 1;
    QByteArray frame;
    frame.reserve(length + kOverhead);
    frame.append('\x7E').append('\x7E');
    frame.append(address);
    frame.append(reinterpret_cast<const char *>(kClientAddress.data()), kAddressSize);
    frame.append(char(length >> 8)).append(char(length & 0xFF));
    frame.append(char(code));
    frame.append(data);
    // The check byte isn't appended yet, so size - 2 here covers the same bytes as n - 3 in
    // checkPacketData.
    frame.append(char(crc8(frame.constData() + 2, frame.size() - 2)));
    return frame;
}

bool checkPacketData(const QByteArray &frame)
{
    const qsizetype n = frame.size();
    // Must come first, because lengthField reads positions 16 and 17.
    if (n < kOverhead)
        return false;
    if (n != lengthField(frame.constData()) + kOverhead)
        return false;
    return crc8(frame.constData() + 2, n - 3) == std::uint8_t(frame.at(n - 1));
}

// The address stays in wire order with all its bytes, where the earlier engine reverses six. A
// frame that is too short gives a shortened or empty text.
QString sourceAddress(const QByteArray &frame)
{
    return convertBytesToMACString(frame, 9, kAddressSize);
}

QString destinationAddress(const QByteArray &frame)
{
    return convertBytesToMACString(frame, 2, kAddressSize);
}

bool isMacText(const QString &text)
{
    if (text.size() != 2 * kAddressSize)
        return false;
    for (QChar ch : text)
        if (hexValue(ch) < 0)
            return false;
    return true;
}

std::optional<QByteArray> macBytes(const QString &mac)
{
    if (!isMacText(mac))
        return std::nullopt;
    QByteArray out;
    // The result can be ignored, since isMacText has already ruled out odd lengths and non-digits.
    convertASCIIStringToBytes(mac, out);
    return out;
}

QString convertBytesToMACString(const QByteArray &bytes, qsizetype begin, qsizetype count)
{
    if (begin < 0 || count <= 0 || begin >= bytes.size())
        return {};
    count = std::min(count, bytes.size() - begin);
    return QString::fromLatin1(bytes.mid(begin, count).toHex().toUpper());
}

// The output changes only on success; an empty text succeeds with no bytes.
bool convertASCIIStringToBytes(const QString &text, QByteArray &output)
{
    if (text.size() % 2 != 0)
        return false;
    QByteArray out;
    out.reserve(text.size() / 2);
    for (qsizetype i = 0; i < text.size(); i += 2) {
        const int hi = hexValue(text.at(i));
        const int lo = hexValue(text.at(i + 1));
        if (hi < 0 || lo < 0)
            return false;
        out.append(char((hi << 4) | lo));
    }
    output = out;
    return true;
}

// A read outside the data gives 0 and clears m_ok. Neither read sets it again, so one bad read
// marks the whole series.
std::uint8_t Reader::byte(qsizetype offset)
{
    if (offset < 0 || offset >= dataEnd()) {
        m_ok = false;
        return 0;
    }
    return std::uint8_t(m_frame.at(offset));
}

QByteArray Reader::bytes(qsizetype offset, qsizetype count)
{
    if (offset < 0 || count < 0 || offset + count > dataEnd()) {
        m_ok = false;
        // Keeps the requested size, so callers can still index the result.
        return QByteArray(std::max<qsizetype>(count, 0), '\0');
    }
    return m_frame.mid(offset, count);
}

// A 23-byte frame that arrives as 10 and 13 bytes comes out of the second call. The bytes passed
// to drop are counted in m_dropped; those of accepted frames are not.
std::vector<QByteArray> Cutter::feed(const QByteArray &delivery)
{
    std::vector<QByteArray> frames;
    m_buffer.append(delivery);
    qsizetype pos = 0;
    const auto drop = [&](qsizetype count) {
        pos += count;
        m_dropped += quint64(count);
    };
    for (;;) {
        const qsizetype start = m_buffer.indexOf("\x7E\x7E", pos);
        if (start < 0) {
            // Keep a lone trailing 7E: it may start the next frame.
            const qsizetype keep = (m_buffer.size() > pos && m_buffer.endsWith('\x7E')) ? 1 : 0;
            drop(m_buffer.size() - pos - keep);
            break;
        }
        drop(start - pos);
        const qsizetype available = m_buffer.size() - pos;
        if (available < kHeaderSize)
            break;
        const int length = lengthField(m_buffer.constData() + pos);
        const qsizetype size = qsizetype(length) + kOverhead;
        // Refusing an impossible length at once avoids waiting for bytes that may never come.
        if (length < 1 || size > kMaxFrameSize) {
            drop(1);
            continue;
        }
        if (available < size)
            break;
        QByteArray candidate = m_buffer.mid(pos, size);
        if (!checkPacketData(candidate)) {
            // Skips one byte, not the whole candidate, because a real frame may begin inside a
            // false one.
            drop(1);
            continue;
        }
        frames.push_back(std::move(candidate));
        pos += size;
    }
    // What stays is at most one partial frame, so under kMaxFrameSize bytes.
    m_buffer.remove(0, pos);
    return frames;
}

} // namespace Frame
