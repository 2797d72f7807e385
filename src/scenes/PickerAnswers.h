#pragma once

#include "model/CommandDictionary.h"
#include "model/KivoDevice.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

// The hand-back of the operation picker ("AddCommandSuccess") and of the
// target-room picker ("AddRoomSuccess") to the editor that opened them for
// one row of its operation list: one entry whose key is the row in decimal
// and whose value is the command dictionary or the chosen rooms. The scene
// and schedule editors read the answers here; an answer that names no row
// (another key, more entries, a value of another kind) is no answer.
namespace PickerAnswers {

template <class Value>
struct Answer
{
    int row = 0;
    Value value;
};

void postCommand(const QString &row, const CommandDictionary &command);
void postRooms(const QString &row, const QList<KivoDevicePtr> &rooms);

std::optional<Answer<CommandDictionary>> command(const QVariantMap &userInfo);
std::optional<Answer<QList<KivoDevicePtr>>> rooms(const QVariantMap &userInfo);

// The row a picker is opened for, as it travels: decimal text.
inline QString rowText(int row) { return QString::number(row); }

} // namespace PickerAnswers
