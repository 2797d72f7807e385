#include "model/RoomIndex.h"

namespace {

constexpr int kAddressSize = 7;

int hexValue(char16_t c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

RoomIndex::Key RoomIndex::keyOf(const char *address)
{
    Key key = 0;
    for (int i = 0; i < kAddressSize; ++i)
        key = (key << 8) | std::uint8_t(address[i]);
    return key;
}

bool RoomIndex::parseKey(const QString &mac, Key &key)
{
    if (mac.size() != 2 * kAddressSize)
        return false;
    key = 0;
    for (QChar ch : mac) {
        const int digit = hexValue(ch.unicode());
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
    const auto it = m_entries.constFind(key);
    if (it != m_entries.cend()) {
        if (it->position < rooms.size() && rooms.at(it->position).get() == it->room)
            return it->position;
    } else if (shapeOf(rooms) == m_shape) {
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
    const bool current = shapeOf(rooms) == m_shape;
    const KivoDevice *record = room.get();
    rooms.append(std::move(room));
    if (!current)
        return; // rebuilt at the next miss
    Key key = 0;
    if (record && parseKey(record->MAC, key) && !m_entries.contains(key))
        m_entries.insert(key, {rooms.size() - 1, record});
    m_shape = shapeOf(rooms);
}

RoomIndex::Shape RoomIndex::shapeOf(const QList<KivoDevicePtr> &rooms)
{
    if (rooms.isEmpty())
        return {nullptr, 0, nullptr, nullptr};
    return {rooms.constData(), rooms.size(), rooms.first().get(), rooms.last().get()};
}

void RoomIndex::rebuild(const QList<KivoDevicePtr> &rooms)
{
    m_entries.clear();
    m_entries.reserve(rooms.size());
    for (qsizetype i = 0; i < rooms.size(); ++i) {
        const KivoDevicePtr &room = rooms.at(i);
        Key key = 0;
        if (room && parseKey(room->MAC, key) && !m_entries.contains(key))
            m_entries.insert(key, {i, room.get()});
    }
    m_shape = shapeOf(rooms);
}

qsizetype RoomIndex::checkedPosition(const QList<KivoDevicePtr> &rooms, Key key) const
{
    const auto it = m_entries.constFind(key);
    if (it == m_entries.cend() || it->position >= rooms.size() || rooms.at(it->position).get() != it->room)
        return -1;
    return it->position;
}
