#pragma once

#include "model/KivoDevice.h"
#include "model/KivoGroup.h"
#include "model/KivoRFModule.h"
#include "model/KivoWiFiHost.h"
#include "model/ScheduleMold.h"

#include <QByteArray>
#include <QList>

#include <optional>

// Keyed archives of the records: a versioned QDataStream of a map from
// property name to value per record, with the record's class name. Only the
// archived fields of each record are written; the others come back with their
// initial values and a controller comes back without a connection. Pictures
// travel as PNG bytes.
//
// Archives are read back from the settings store, so decoding treats them as
// outside input: a corrupt, truncated, oversized or foreign archive (another
// class, another format) decodes as std::nullopt and never reads past its end.
namespace Archive {

// One record (a null pointer archives as null) or a list of records of one class.
QByteArray encode(const KivoDevicePtr &device);
QByteArray encode(const KivoGroupPtr &group);
QByteArray encode(const KivoWiFiHostPtr &host);
QByteArray encode(const KivoRFModulePtr &module);
QByteArray encode(const QList<KivoDevicePtr> &devices);
QByteArray encode(const QList<KivoGroupPtr> &groups);
QByteArray encode(const ScheduleMoldPtr &schedule);

// Defined for exactly the types encode() takes.
template <class T>
std::optional<T> decode(const QByteArray &data);

// Limits on what a decoder accepts.
constexpr qsizetype kMaxPictureBytes = 20 * 1024 * 1024;
constexpr int kMaxPictureSide = 2048; // larger pictures are scaled down when archived

} // namespace Archive
