#include "frames/Frame.h"

#include "model/HexDigit.h"

#include <QtEndian>

#include <cstring>

// Carry-less multiplication where the compiler can target it; the table
// serves everywhere else, and where the processor lacks it.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define KIVO_CRC_FOLDING 1
#include <immintrin.h>
#else
#define KIVO_CRC_FOLDING 0
#endif

namespace Frame {

namespace {

// CRC-8/MAXIM by table, sixteen (then eight) bytes per step: kCrcTables[k][b]
// is the CRC of the byte b followed by k zero bytes, so the lookups of a step
// are independent of each other.
using CrcTable = std::array<std::uint8_t, 256>;

constexpr std::array<CrcTable, 16> makeTables()
{
    std::array<CrcTable, 16> tables{};
    for (int i = 0; i < 256; ++i) {
        std::uint8_t c = std::uint8_t(i);
        for (int bit = 0; bit < 8; ++bit)
            c = (c & 1) ? std::uint8_t((c >> 1) ^ 0x8C) : std::uint8_t(c >> 1);
        tables[0][std::size_t(i)] = c;
    }
    for (std::size_t k = 1; k < tables.size(); ++k)
        for (std::size_t i = 0; i < 256; ++i)
            tables[k][i] = tables[0][tables[k - 1][i]];
    return tables;
}

constexpr auto kCrcTables = makeTables();

// The eight bytes of word, first byte in the low bits, each looked up K + 7 ... K.
// Written out and combined pairwise, so that the eight look-ups run side by
// side instead of one after the other.
template <std::size_t K>
inline std::uint8_t crcOfWord(quint64 word)
{
    const auto at = [word](std::size_t i) { return kCrcTables[K + 7 - i][(word >> (8 * i)) & 0xFF]; };
    return std::uint8_t(((at(0) ^ at(1)) ^ (at(2) ^ at(3))) ^ ((at(4) ^ at(5)) ^ (at(6) ^ at(7))));
}

// The CRC of sixteen bytes, given as two words (first byte in the low bits of lo).
inline std::uint8_t crcOfBlock(quint64 lo, quint64 hi)
{
    return crcOfWord<8>(lo) ^ crcOfWord<0>(hi);
}

std::uint8_t crcByTable(const char *p, qsizetype count)
{
    std::uint8_t crc = 0;
    for (; count >= 16; p += 16, count -= 16)
        crc = crcOfBlock(qFromLittleEndian<quint64>(p) ^ crc, qFromLittleEndian<quint64>(p + 8));
    if (count >= 8) {
        crc = crcOfWord<0>(qFromLittleEndian<quint64>(p) ^ crc);
        p += 8;
        count -= 8;
    }
    for (; count > 0; ++p, --count)
        crc = kCrcTables[0][crc ^ std::uint8_t(*p)];
    return crc;
}

#if KIVO_CRC_FOLDING
// CRC-8/MAXIM by folding with carry-less multiplication, sixteen bytes a
// step. The CRC (initial value 0, no final XOR) is the remainder of the
// message polynomial times x^8 modulo P = x^8 + x^5 + x^4 + 1, with the
// first byte's lowest bit as the highest power. A 16-byte accumulator that
// stands for X(x) = L(x) x^64 + H(x) (L its first eight bytes) is carried
// over the next sixteen bytes Y by X' = L (x^192 mod P) + H (x^128 mod P) + Y,
// which leaves the remainder unchanged (over n bits: x^(n+64) and x^n); the
// last accumulator's sixteen bytes are then reduced by table. A product of
// two operands in this bit order comes out multiplied by x once more, hence
// the powers one lower in foldFactors().
// Leading zero bytes do not change this CRC, so a message whose length is
// not a multiple of sixteen starts with a block padded at its front.

// x^n mod P, the coefficient of x^d at bit d.
constexpr unsigned powerModP(int n)
{
    unsigned r = 1;
    for (int i = 0; i < n; ++i) {
        r <<= 1;
        if (r & 0x100)
            r ^= 0x131;
    }
    return r;
}

// x^n mod P as an operand of the carry-less product: the coefficient of x^d at bit 63 - d.
constexpr quint64 foldFactor(int n)
{
    quint64 k = 0;
    for (int d = 0; d < 8; ++d)
        if ((powerModP(n) >> d) & 1)
            k |= quint64(1) << (63 - d);
    return k;
}

// Shuffle masks: from kPadFront[h], the first h bytes moved behind 16 - h zeros (0x80 gives zero).
constexpr std::array<std::uint8_t, 32> kPadFront = [] {
    std::array<std::uint8_t, 32> masks{};
    for (std::size_t i = 0; i < masks.size(); ++i)
        masks[i] = i < 16 ? 0x80 : std::uint8_t(i - 16);
    return masks;
}();

// The factors that carry an accumulator over `bits` more bits of the message.
struct FoldFactors
{
    quint64 lo;
    quint64 hi;
};

constexpr FoldFactors foldFactors(int bits)
{
    return {foldFactor(bits + 63), foldFactor(bits - 1)};
}

constexpr FoldFactors kBy128 = foldFactors(128);
constexpr FoldFactors kBy256 = foldFactors(256);
constexpr FoldFactors kBy384 = foldFactors(384);
constexpr FoldFactors kBy512 = foldFactors(512);

[[gnu::target("pclmul,ssse3,sse4.1")]] inline __m128i factors(FoldFactors f)
{
    return _mm_set_epi64x(qint64(f.hi), qint64(f.lo));
}

[[gnu::target("pclmul,ssse3,sse4.1")]] inline __m128i fold(__m128i x, __m128i factors)
{
    return _mm_xor_si128(_mm_clmulepi64_si128(x, factors, 0x00), _mm_clmulepi64_si128(x, factors, 0x11));
}

[[gnu::target("pclmul,ssse3,sse4.1")]] inline __m128i block(const char *p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
}

[[gnu::target("pclmul,ssse3,sse4.1")]] std::uint8_t crcByFolding(const char *p, qsizetype count)
{
    const qsizetype head = count % 16;
    // The first block: the first head bytes behind 16 - head zero bytes
    // (byte j of the block is byte j + head - 16 of the message, or zero).
    __m128i x = head == 0 ? block(p)
                          : _mm_shuffle_epi8(block(p), block(reinterpret_cast<const char *>(kPadFront.data()) + head));
    qsizetype at = head == 0 ? 16 : head;
    // Four accumulators side by side while four blocks follow: each step's
    // products do not wait for the one before. Then joined into one.
    if (count - at >= 48 + 64) {
        const __m128i by512 = factors(kBy512);
        __m128i x1 = block(p + at);
        __m128i x2 = block(p + at + 16);
        __m128i x3 = block(p + at + 32);
        for (at += 48; count - at >= 64; at += 64) {
            x = _mm_xor_si128(fold(x, by512), block(p + at));
            x1 = _mm_xor_si128(fold(x1, by512), block(p + at + 16));
            x2 = _mm_xor_si128(fold(x2, by512), block(p + at + 32));
            x3 = _mm_xor_si128(fold(x3, by512), block(p + at + 48));
        }
        x = _mm_xor_si128(_mm_xor_si128(fold(x, factors(kBy384)), fold(x1, factors(kBy256))),
                          _mm_xor_si128(fold(x2, factors(kBy128)), x3));
    }
    const __m128i by128 = factors(kBy128);
    for (; at < count; at += 16)
        x = _mm_xor_si128(fold(x, by128), block(p + at));
    return crcOfBlock(quint64(_mm_cvtsi128_si64(x)), quint64(_mm_extract_epi64(x, 1)));
}

// Folding pays from one block on; shorter messages go by table.
constexpr qsizetype kFoldFrom = 16;

const bool kCanFold = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("ssse3") && __builtin_cpu_supports("sse4.1");
}();
#endif

int lengthField(const char *p)
{
    return (std::uint8_t(p[16]) << 8) | std::uint8_t(p[17]);
}

bool startsFrame(const char *p)
{
    return p[0] == '\x7E' && p[1] == '\x7E';
}

// The first position from `from` where 7E 7E starts, or -1.
qsizetype findStart(const char *p, qsizetype size, qsizetype from)
{
    while (from + 1 < size) {
        if (startsFrame(p + from))
            return from;
        const void *next = std::memchr(p + from + 1, 0x7E, std::size_t(size - from - 1));
        if (!next)
            return -1;
        from = static_cast<const char *>(next) - p;
        if (from + 1 < size && p[from + 1] == '\x7E')
            return from;
        ++from;
    }
    return -1;
}

// The size its length field gives a candidate at p (whose header is whole),
// or 0 when no frame can have it.
qsizetype candidateSize(const char *p)
{
    const int length = lengthField(p);
    const qsizetype size = qsizetype(length) + kOverhead;
    return (length < 1 || size > kMaxFrameSize) ? 0 : size;
}

bool checkByteMatches(const char *p, qsizetype size)
{
    return crc8(p + 2, size - 3) == std::uint8_t(p[size - 1]);
}

} // namespace

std::uint8_t crc8(const char *bytes, qsizetype count)
{
#if KIVO_CRC_FOLDING
    if (count >= kFoldFrom && kCanFold)
        return crcByFolding(bytes, count);
#endif
    return crcByTable(bytes, count);
}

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
    const int length = int(data.size()) + 1;
    QByteArray frame;
    frame.reserve(length + kOverhead);
    frame.append('\x7E').append('\x7E');
    frame.append(address);
    frame.append(reinterpret_cast<const char *>(kClientAddress.data()), kAddressSize);
    frame.append(char(length >> 8)).append(char(length & 0xFF));
    frame.append(char(code));
    frame.append(data);
    frame.append(char(crc8(frame.constData() + 2, frame.size() - 2)));
    return frame;
}

bool checkPacketData(QByteArrayView frame)
{
    const qsizetype n = frame.size();
    return n >= kOverhead && n == lengthField(frame.data()) + kOverhead && checkByteMatches(frame.data(), n);
}

QString sourceAddress(QByteArrayView frame)
{
    return convertBytesToMACString(frame, kSourceOffset, kAddressSize);
}

QString destinationAddress(QByteArrayView frame)
{
    return convertBytesToMACString(frame, kDestinationOffset, kAddressSize);
}

bool isMacText(const QString &text)
{
    if (text.size() != 2 * kAddressSize)
        return false;
    for (QChar ch : text)
        if (hexDigitValue(ch.unicode()) < 0)
            return false;
    return true;
}

std::optional<QByteArray> macBytes(const QString &mac)
{
    if (!isMacText(mac))
        return std::nullopt;
    QByteArray out;
    convertASCIIStringToBytes(mac, out);
    return out;
}

QString convertBytesToMACString(QByteArrayView bytes, qsizetype begin, qsizetype count)
{
    if (begin < 0 || count <= 0 || begin >= bytes.size())
        return {};
    count = std::min(count, bytes.size() - begin);
    return QString::fromLatin1(bytes.sliced(begin, count).toByteArray().toHex().toUpper());
}

bool convertASCIIStringToBytes(const QString &text, QByteArray &output)
{
    if (text.size() % 2 != 0)
        return false;
    QByteArray out;
    out.reserve(text.size() / 2);
    for (qsizetype i = 0; i < text.size(); i += 2) {
        const int hi = hexDigitValue(text.at(i).unicode());
        const int lo = hexDigitValue(text.at(i + 1).unicode());
        if (hi < 0 || lo < 0)
            return false;
        out.append(char((hi << 4) | lo));
    }
    output = out;
    return true;
}

QByteArray Reader::bytes(qsizetype offset, qsizetype count)
{
    if (!holds(offset, count))
        return QByteArray(std::max<qsizetype>(count, 0), '\0');
    return m_frame.sliced(offset, count).toByteArray();
}

quint64 Reader::address(qsizetype offset)
{
    // The seven bytes are followed by at least the check byte: one load of
    // eight bytes, the eighth shifted out.
    return holds(offset, kAddressSize) ? qFromBigEndian<quint64>(m_frame.data() + offset) >> 8 : 0;
}

// ---- Cutter ---------------------------------------------------------------

void Cutter::feed(QByteArrayView delivery, const OnFrame &onFrame)
{
    if (m_held.isEmpty()) {
        const Stop stop = cut(delivery.data(), delivery.size(), 0, delivery.size(), 0, onFrame);
        keep(delivery.data(), delivery.size(), stop);
        return;
    }
    // Bytes held, as a rule the start of a frame that the delivery's first
    // bytes complete: only those are copied, the rest is cut where it lies.
    if (const qsizetype taken = completeHeld(delivery, onFrame); taken >= 0) {
        m_held.resize(0);
        m_examined = 0;
        const Stop rest = cut(delivery.data(), delivery.size(), taken, delivery.size(), 0, onFrame);
        keep(delivery.data(), delivery.size(), rest);
        return;
    }
    // Otherwise complete them from the delivery. A candidate that starts
    // in them ends within kMaxFrameSize bytes of the delivery, so a longer
    // delivery is copied only that far and then cut where it lies.
    const qsizetype held = m_held.size();
    const qsizetype take = std::min<qsizetype>(delivery.size(), kMaxFrameSize);
    m_held.append(delivery.first(take));
    const qsizetype stopAt = take < delivery.size() ? held : m_held.size();
    const Stop stop = cut(m_held.constData(), m_held.size(), 0, stopAt, m_examined, onFrame);
    if (take == delivery.size()) {
        keepHeld(stop);
        return;
    }
    const qsizetype from = stop.position - held;
    const Stop rest = cut(delivery.data(), delivery.size(), from, delivery.size(), 0, onFrame);
    keep(delivery.data(), delivery.size(), rest);
}

qsizetype Cutter::completeHeld(QByteArrayView delivery, const OnFrame &onFrame)
{
    const qsizetype held = m_held.size();
    if (held < kHeaderSize || !startsFrame(m_held.constData()))
        return -1;
    const qsizetype size = candidateSize(m_held.constData());
    if (size <= held || size - held > delivery.size())
        return -1;
    m_held.append(delivery.first(size - held));
    if (!checkByteMatches(m_held.constData(), size)) {
        m_held.resize(held);
        return -1;
    }
    onFrame(QByteArrayView(m_held.constData(), size));
    return size - held;
}

std::vector<QByteArray> Cutter::feed(QByteArrayView delivery)
{
    std::vector<QByteArray> frames;
    feed(delivery, [&](QByteArrayView frame) { frames.push_back(frame.toByteArray()); });
    return frames;
}

void Cutter::clear()
{
    m_held.clear();
    m_examined = 0;
}

Cutter::Stop Cutter::cut(const char *p, qsizetype size, qsizetype pos, qsizetype stopAt, qsizetype examined,
                         const OnFrame &onFrame)
{
    const auto drop = [&](qsizetype count) {
        pos += count;
        m_dropped += quint64(count);
    };
    while (pos < stopAt) {
        const qsizetype start = findStart(p, size, pos);
        if (start < 0) {
            // Keep a lone trailing 7E: it may start the next frame.
            const qsizetype end = (size > pos && p[size - 1] == '\x7E') ? size - 1 : size;
            drop(end - pos);
            return {pos, false};
        }
        drop(start - pos);
        if (pos >= stopAt)
            break;
        if (size - pos < kHeaderSize)
            return {pos, true};
        const qsizetype frameSize = candidateSize(p + pos);
        if (frameSize == 0) {
            drop(1);
        } else if (size - pos < frameSize) {
            const qsizetype later = laterFrame(p, size, pos + 1, examined);
            if (later < 0)
                return {pos, true};
            drop(later - pos);
        } else if (checkByteMatches(p + pos, frameSize)) {
            onFrame(QByteArrayView(p + pos, frameSize));
            pos += frameSize;
        } else {
            drop(1);
        }
    }
    return {pos, false};
}

// The start of the first whole good frame at a 7E 7E from `from` on, or -1.
// Candidates that end at or before `examined` were checked by an earlier call.
qsizetype Cutter::laterFrame(const char *p, qsizetype size, qsizetype from, qsizetype examined) const
{
    for (qsizetype q = findStart(p, size, from); q >= 0 && size - q >= kHeaderSize; q = findStart(p, size, q + 1)) {
        const qsizetype frameSize = candidateSize(p + q);
        if (frameSize == 0 || size - q < frameSize || q + frameSize <= examined)
            continue;
        if (checkByteMatches(p + q, frameSize))
            return q;
    }
    return -1;
}

// Keeps what a cut left of bytes: an incomplete candidate (whose later
// candidates have all been examined) or a lone 7E. The buffer stays from
// delivery to delivery: a stream of whole and partial frames is cut without
// an allocation.
void Cutter::keep(const char *p, qsizetype size, Stop stop)
{
    m_held.resize(0);
    if (stop.position < size) {
        // Room for a candidate and the bytes that complete it.
        if (m_held.capacity() < 2 * kMaxFrameSize)
            m_held.reserve(2 * kMaxFrameSize);
        m_held.append(p + stop.position, size - stop.position);
    }
    m_examined = stop.waiting ? m_held.size() : 0;
}

void Cutter::keepHeld(Stop stop)
{
    m_held.remove(0, stop.position);
    m_examined = stop.waiting ? m_held.size() : 0;
}

} // namespace Frame
