#pragma once

#include "model/ScheduleMold.h"

#include <QList>

// The schedule tab's rows: the records of one name are one schedule. A row
// is a copy of the first record read with its name, whose operations collect
// those of every later record of that name, so that changing a row never
// changes the records as read.
namespace ScheduleRows {

// Takes one record into the rows. A new name makes a new row at the end. A
// known name: the first operation of its row with the record's command (the
// same parameters with the same values) gains the record's rooms that it
// lacks and then moves to the end of the row's operations (a record whose
// rooms it has already changes nothing); a command the row lacks appends the
// record's operations. The row's records gain the record's in every case.
// True when the rows changed as shown.
bool merge(QList<ScheduleMoldPtr> &rows, const ScheduleMold &record);

} // namespace ScheduleRows
