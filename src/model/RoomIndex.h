#pragma once

#include "model/KeyPositions.h"
#include "model/KivoDevice.h"
#include "model/ListShape.h"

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
// is no longer the one it was built from (ListShape). A room's address does
// not change while the room is in the list.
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

    static bool parseKey(const QString &mac, Key &key);
    void rebuild(const QList<KivoDevicePtr> &rooms);
    qsizetype checkedPosition(const QList<KivoDevicePtr> &rooms, Key key) const;

    KeyPositions m_positions; // of the first room of each address
    // By position: the room indexed there, to check a hit against the list.
    std::vector<Record> m_records;
    ListShape<KivoDevice> m_shape; // of the list it was built from
};
