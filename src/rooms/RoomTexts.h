#pragma once

#include "model/KivoDevice.h"
#include "model/UnitFunctions.h"

#include <QStringList>

// The texts the room screens make from a record.
namespace RoomTexts {

// The fault ticker's rows: one text per fault present, in the order of the
// fault table, and the first text once more at the end (empty without faults).
QStringList getAllRoomFaultInfo(const KivoDevice &room);

// The functions that are on, in the order of the function list. Auxiliary
// heat (0 is on) counts only for the mode it belongs to: its field of
// dehumidify mode (2) or of heat mode (4); auxHeatMode 0 leaves it out.
QStringList functionNames(const UnitFunctions &functions, int auxHeatMode);

} // namespace RoomTexts
