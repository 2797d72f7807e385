#pragma once

#include "model/KivoDevice.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

// Finds rooms of a room list by their 7-byte address in constant time, so
// that an answer about one room costs the same among 7 rooms as among 1,024.
// The list stays a plain QList that many places change, so the index trusts
// only what it can check cheaply: a hit is checked against the list (the same
// record at the same position), and a miss rebuilds the index once the list
// is no longer the one it was built from (another buffer, size, first or last
// room). Records are compared by owner, held weakly, so that a new record at
// the address of one that went is not taken for it. A room's address does not
// change while the room is in the list.
class RoomIndex
{
public:
    using Key = quint64; // the 7 address bytes, first byte highest

    static Key keyOf(const char *address); // 7 bytes
    // 14 hexadecimal digits, either case; nullopt for any other text.
    static std::optional<Key> keyOf(const QString &mac);

    // Position of the first room of rooms with this address, or -1.
    qsizetype indexOf(const QList<KivoDevicePtr> &rooms, Key key);
    qsizetype indexOf(const QList<KivoDevicePtr> &rooms, const QString &mac);

    // Appends the room to rooms and indexes it at once.
    void append(QList<KivoDevicePtr> &rooms, KivoDevicePtr room);

private:
    using Record = std::weak_ptr<KivoDevice>;
    // One address and the position of its first room; an empty slot has position -1.
    struct Slot
    {
        Key key = 0;
        qsizetype position = -1;
    };
    // The list the index was built from; size -1 before the first build.
    struct Shape
    {
        const KivoDevicePtr *data = nullptr;
        qsizetype size = -1;
        Record first;
        Record last;
    };

    static bool parseKey(const QString &mac, Key &key);
    static bool sameRecord(const KivoDevicePtr &room, const Record &record);
    static Shape shapeOf(const QList<KivoDevicePtr> &rooms);
    bool isBuiltFrom(const QList<KivoDevicePtr> &rooms) const;
    void rebuild(const QList<KivoDevicePtr> &rooms);
    qsizetype checkedPosition(const QList<KivoDevicePtr> &rooms, Key key) const;
    // The slot of the key, or null.
    const Slot *find(Key key) const;
    // Adds the key at the position unless it is there; the table grows to stay at most half full.
    void insert(Key key, qsizetype position);
    void resize(std::size_t slotCount);

    // Open addressing with linear probing, a power of two of slots: an
    // answer's look-up is one multiplication and, as a rule, one slot.
    std::vector<Slot> m_slots;
    int m_shift = 64;         // 64 - log2 of the slot count
    std::size_t m_count = 0;  // slots in use
    // By position: the room indexed there, to check a hit against the list.
    std::vector<Record> m_records;
    Shape m_shape;
};
