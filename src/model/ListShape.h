#pragma once

#include <QList>

#include <memory>

// What an index built from a list of shared records checks, cheaply, to know
// that the list is still the one it was built from: the same buffer, size,
// first and last record. The records are held weakly and compared by owner,
// so that a new record at the address of one that went is not taken for it.
template <class Record>
class ListShape
{
public:
    using Pointer = std::shared_ptr<Record>;

    static bool isSame(const Pointer &record, const std::weak_ptr<Record> &held)
    {
        return !record.owner_before(held) && !held.owner_before(record);
    }

    void take(const QList<Pointer> &list)
    {
        m_data = list.isEmpty() ? nullptr : list.constData();
        m_size = list.size();
        m_first = list.isEmpty() ? Pointer() : list.first();
        m_last = list.isEmpty() ? Pointer() : list.last();
    }

    bool matches(const QList<Pointer> &list) const
    {
        if (list.size() != m_size)
            return false;
        return list.isEmpty()
               || (list.constData() == m_data && isSame(list.first(), m_first) && isSame(list.last(), m_last));
    }

private:
    const Pointer *m_data = nullptr;
    qsizetype m_size = -1; // before the first build
    std::weak_ptr<Record> m_first;
    std::weak_ptr<Record> m_last;
};
