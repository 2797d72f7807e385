#pragma once

#include <QtGlobal>

#include <cstddef>
#include <vector>

// Positions found by a 64-bit key (a 7-byte address, a record's address):
// open addressing with linear probing over a power of two of slots, kept at
// most half full, so that a look-up costs one multiplication and, as a rule,
// one slot. A key keeps the first position it was given.
class KeyPositions
{
public:
    // The key's position, or -1.
    qsizetype find(quint64 key) const
    {
        if (m_slots.empty())
            return -1;
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t i = home(key);; i = (i + 1) & mask) {
            const Slot &slot = m_slots[i];
            if (slot.position < 0 || slot.key == key)
                return slot.position;
        }
    }
    // Adds the key at the position, unless the key is there already.
    void insert(quint64 key, qsizetype position);
    // Empty, with room for count keys.
    void clear(std::size_t count = 0);
    std::size_t size() const { return m_count; }

private:
    struct Slot
    {
        quint64 key = 0;
        qsizetype position = -1; // -1: empty
    };
    std::size_t home(quint64 key) const { return std::size_t((key * 0x9E3779B97F4A7C15ULL) >> m_shift); }
    void resize(std::size_t atLeast);

    std::vector<Slot> m_slots;
    int m_shift = 64; // 64 - log2 of the slot count
    std::size_t m_count = 0;
};
