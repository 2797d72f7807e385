#include "model/RoomIndex.h"

#include "model/HexDigit.h"

namespace {

constexpr int kAddressSize = 7;

bool sameRecord(const KivoDevicePtr &room, const std::weak_ptr<KivoDevice> &record)
{
    return ListShape<KivoDevice>::isSame(room, record);
}

} // namespace

RoomIndex::Key RoomIndex::keyOf(const char *address)
{
    Key key = 0;
    // The unsigned cast stops a byte of 0x80 or more from being sign-extended over the bytes
    // already shifted in.
    for (int i = 0; i < kAddressSize; ++i)
        key = (key << 8) | std::uint8_t(address[i]);
    return key;
}

bool RoomIndex::parseKey(const QString &mac, Key &key)
{
    // Fourteen digits fill 56 bits, so the shifts below lose nothing. On a bad digit the key is
    // left half built, and callers use it only after true.
    if (mac.size() != 2 * kAddressSize)
        return false;
    key = 0;
    for (QChar ch : mac) {
        const int digit = hexDigitValue(ch.unicode());
        if (digit < 0)
            return false;
        key = (key << 4) | Key(digit);
    }
    return true;
}

std::optional<RoomIndex::Key> RoomIndex::keyOf(const QString &mac)
{
    Key key = 0;
    return parseKey(mac, key) ? std::optional<Key>(key) : std::nullopt;
}

qsizetype RoomIndex::indexOf(const QList<KivoDevicePtr> &rooms, Key key)
{
    if (const qsizetype position = m_positions.find(key); position >= 0) {
        if (position < rooms.size() && sameRecord(rooms.at(position), m_records[std::size_t(position)]))
            return position;
    } else if (m_shape.matches(rooms)) {
        return -1;
    }
    rebuild(rooms);
    return checkedPosition(rooms, key);
}

qsizetype RoomIndex::indexOf(const QList<KivoDevicePtr> &rooms, const QString &mac)
{
    Key key = 0;
    return parseKey(mac, key) ? indexOf(rooms, key) : -1;
}

void RoomIndex::append(QList<KivoDevicePtr> &rooms, KivoDevicePtr room)
{
    const bool current = m_shape.matches(rooms);
    rooms.append(std::move(room));
    if (!current)
        return; // rebuilt at the next miss
    const KivoDevicePtr &added = rooms.last();
    m_records.push_back(added);
    Key key = 0;
    if (added && parseKey(added->MAC, key))
        m_positions.insert(key, rooms.size() - 1);
    m_shape.take(rooms);
}

void RoomIndex::rebuild(const QList<KivoDevicePtr> &rooms)
{
    m_positions.clear(std::size_t(rooms.size()));
    m_records.assign(rooms.cbegin(), rooms.cend());
    for (qsizetype i = 0; i < rooms.size(); ++i) {
        const KivoDevicePtr &room = rooms.at(i);
        Key key = 0;
        if (room && parseKey(room->MAC, key))
            m_positions.insert(key, i);
    }
    m_shape.take(rooms);
}

qsizetype RoomIndex::checkedPosition(const QList<KivoDevicePtr> &rooms, Key key) const
{
    const qsizetype position = m_positions.find(key);
    if (position < 0 || position >= rooms.size() || !sameRecord(rooms.at(position), m_records[std::size_t(position)]))
        return -1;
    return position;
}
