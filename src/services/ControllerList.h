#pragma once

#include "model/KivoWiFiHost.h"

#include <QList>
#include <QString>

// Lists of controllers as the account screens show them.
namespace ControllerList {

// The controllers in order, each address once: the first entry of an
// address wins (discovery and the relay may report one controller several
// times).
QList<KivoWiFiHostPtr> uniqueByMac(const QList<KivoWiFiHostPtr> &hosts);

// The text of a controller's row: "中央控制器<number>(<MAC>)", numbered from 1.
QString rowTitle(int number, const QString &mac);

} // namespace ControllerList
