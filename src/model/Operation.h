#pragma once

#include "model/CommandDictionary.h"
#include "model/KivoDevice.h"

#include <QList>
#include <QString>

#include <optional>

// One operation of a scene or a schedule: a command dictionary for a list of
// target rooms. While an editor fills a new row either part may be absent
// (the null object); only complete operations are saved, sent or written.
struct Operation
{
    std::optional<CommandDictionary> schedule_command;
    std::optional<QList<KivoDevicePtr>> schedule_macAdrs;
    // Records read from a controller: their parameter pairs as upper-case hex.
    QString command_string;

    bool isComplete() const { return schedule_command.has_value() && schedule_macAdrs.has_value(); }
};
