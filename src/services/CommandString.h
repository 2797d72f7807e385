#pragma once

#include "model/CommandDictionary.h"
#include "model/KivoDevice.h"
#include "model/Operation.h"
#include "model/ParameterTable.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The command-string codec: the text form in which scenes keep their
// operation lists, "16:170,18:260-MAC1,MAC2;..." (pairs, "-", target rooms;
// operations joined by ";"; a two-byte parameter written once under its low
// offset with value low + 256 * high), and the helpers around it.
namespace CommandString {

// Encodes the operations; an operation without command or without target
// list is left out.
QString getCommandToStr(const QList<Operation> &operations);

// Decodes a command string; target rooms are looked up in rooms (by default
// the shared roomList) by address, ignoring letter case. A piece without "-"
// has no target list. Items whose parameter id is outside 0 to 255 are dropped.
QList<Operation> getStrToCommand(const QString &commandString);
QList<Operation> getStrToCommand(const QString &commandString, const QList<KivoDevicePtr> &rooms);

// The pieces of text between separators (empty pieces kept); a null text
// gives no pieces.
QStringList getStrToArray(const QString &text, const QString &str);

// "id:value" items joined by ","; the first item without ":" ends the dictionary.
CommandDictionary getStrToDictionary(const QString &pairs);

// The byte under the key, 0 when absent.
int valueFor(const CommandDictionary &command, int andKey);

// Display text of a command dictionary, from the parameter table.
QString converTextForDisplay(const CommandDictionary &command);
// Display text of one parameter value.
QString getValue(int offset, int value);
// The label of the value in a range text "value:label,value:label", or empty.
using ::getStringWithinRange;

// "offset:value" per key, high bytes of two-byte parameters included.
QStringList getDictionaryToArray(const CommandDictionary &command);

// The command dictionary of a schedule record's (offset, value) pairs.
CommandDictionary getByteToDictionary(const QByteArray &data);

// Weekday masks as binary digits, most significant first, at least 7 of them.
QStringList toBinarySystemWithDecimalSystem(int number);
QString toDecimalSystemWithBinarySystem(const QString &digits);

} // namespace CommandString
