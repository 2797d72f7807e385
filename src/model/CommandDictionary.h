#pragma once

#include <QByteArray>
#include <QMap>
#include <QVariantMap>

// A command dictionary: room parameter offsets and the one-byte values to set.
// A two-byte parameter keeps its low byte under its offset and its high byte
// under the offset + 1.
using CommandDictionary = QMap<int, quint8>;

namespace CommandPairs {

// Builds the (offset, value) pairs that 0x52 frames and schedule records carry:
// one pair per one-byte parameter; a two-byte parameter as (offset, low),
// (offset + 1, high), high 0 when absent. A high byte on its own gives no pair,
// and neither does a key outside 0 to 255.
QByteArray fromDictionary(const CommandDictionary &command);

// Reads (offset, value) pairs; a last odd byte is ignored and a later pair
// with the same offset replaces the earlier one.
CommandDictionary toDictionary(const QByteArray &pairs);

// The user information of the notifications that hand a dictionary back
// ("command_dic", "WindCommandChoose"): the dictionary itself, each offset as
// its decimal text. Reading keeps only offsets and values of 0 to 255.
QVariantMap toUserInfo(const CommandDictionary &command);
CommandDictionary fromUserInfo(const QVariantMap &userInfo);

} // namespace CommandPairs
