/*
 * Packs a picker's result into a one-entry map for the notification centre and unpacks it again
 * for the editor. Both kinds of answer go through the same template, read, which differs only in
 * the value type it demands.
 */
#include "scenes/PickerAnswers.h"

#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"

#include <QRegularExpression>

namespace PickerAnswers {

namespace {

template <class Value>
std::optional<Answer<Value>> read(const QVariantMap &userInfo)
{
    static const QRegularExpression decimal(QStringLiteral("^[0-9]{1,9}$"));
    // The size is tested first because firstKey needs a map that is not empty. Nine digits at most
    // keep the number within int (999999999), so toInt below cannot overflow, and a minus sign is
    // refused.
    if (userInfo.size() != 1 || !decimal.match(userInfo.firstKey()).hasMatch())
        return std::nullopt;
    const QVariant value = userInfo.first();
    // The type must match exactly; a value that could merely be converted is refused, so a command
    // never passes for rooms.
    if (value.metaType() != QMetaType::fromType<Value>())
        return std::nullopt;
    return Answer<Value>{userInfo.firstKey().toInt(), value.value<Value>()};
}

} // namespace

void postCommand(const QString &row, const CommandDictionary &command)
{
    NotificationCenter::defaultCenter().post(Notification::kAddCommandSuccess, {{row, QVariant::fromValue(command)}});
}

void postRooms(const QString &row, const QList<KivoDevicePtr> &rooms)
{
    NotificationCenter::defaultCenter().post(Notification::kAddRoomSuccess, {{row, QVariant::fromValue(rooms)}});
}

std::optional<Answer<CommandDictionary>> command(const QVariantMap &userInfo)
{
    return read<CommandDictionary>(userInfo);
}

std::optional<Answer<QList<KivoDevicePtr>>> rooms(const QVariantMap &userInfo)
{
    return read<QList<KivoDevicePtr>>(userInfo);
}

} // namespace PickerAnswers
