#include "schedules/ScheduleRows.h"

#include <algorithm>

namespace ScheduleRows {

bool merge(QList<ScheduleMoldPtr> &rows, const ScheduleMold &record)
{
    const auto row = std::find_if(rows.cbegin(), rows.cend(),
                                  [&](const ScheduleMoldPtr &r) { return r->name == record.name; });
    if (row == rows.cend()) {
        rows.append(std::make_shared<ScheduleMold>(record));
        return true;
    }
    (*row)->records.append(record.records);
    QList<Operation> &operations = (*row)->control_arr;
    const auto match = std::find_if(operations.begin(), operations.end(), [&](const Operation &op) {
        // One value per parameter on both sides: the same pairs is equality.
        return op.schedule_command && *op.schedule_command == record.command_dic;
    });
    if (match == operations.end()) {
        operations.append(record.control_arr);
        return !record.control_arr.isEmpty();
    }
    QList<KivoDevicePtr> rooms = match->schedule_macAdrs.value_or(QList<KivoDevicePtr>());
    const qsizetype known = rooms.size();
    for (const KivoDevicePtr &room : record.room_arr) {
        const bool present = std::any_of(rooms.cbegin(), rooms.cend(), [&](const KivoDevicePtr &r) {
            return r && room && r->MAC == room->MAC;
        });
        if (room && !present)
            rooms.append(room);
    }
    if (rooms.size() == known)
        return false;
    Operation grown;
    grown.schedule_command = match->schedule_command;
    grown.schedule_macAdrs = rooms;
    operations.erase(match);
    operations.append(grown);
    return true;
}

} // namespace ScheduleRows
