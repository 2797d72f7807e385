#pragma once

#include <QDateTime>
#include <QString>

// The time stamp of a record (a room's picture, a scene).
namespace RecordTime {

// "yyyy/MM/dd HH:mm:ss": calendar year, 24-hour clock.
QString getNowDate(const QDateTime &now = QDateTime::currentDateTime());

} // namespace RecordTime
