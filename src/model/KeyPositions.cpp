#include "model/KeyPositions.h"

#include <utility>

void KeyPositions::insert(quint64 key, qsizetype position)
{
    if (2 * (m_count + 1) > m_slots.size())
        resize(2 * (m_count + 1));
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t i = home(key);; i = (i + 1) & mask) {
        Slot &slot = m_slots[i];
        if (slot.position < 0) {
            slot = {key, position};
            ++m_count;
            return;
        }
        if (slot.key == key)
            return;
    }
}

void KeyPositions::clear(std::size_t count)
{
    m_slots.clear();
    resize(2 * count);
}

void KeyPositions::resize(std::size_t atLeast)
{
    int bits = 4;
    while ((std::size_t(1) << bits) < atLeast)
        ++bits;
    std::vector<Slot> old = std::exchange(m_slots, std::vector<Slot>(std::size_t(1) << bits));
    m_shift = 64 - bits;
    m_count = 0;
    for (const Slot &slot : old)
        if (slot.position >= 0)
            insert(slot.key, slot.position);
}
