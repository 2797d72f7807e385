#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>

// The weekday toggles of a schedule: seven texts "0" or "1", index 0
// Saturday, 1 Friday ... 5 Monday, 6 Sunday. Read as binary digits, index 0
// first, they are the record's weekday mask (bit 0 Sunday ... bit 6 Saturday).
namespace Weekdays {

constexpr int kDays = 7;

// The day's short name by index: 六 五 四 三 二 一 日.
QString dayName(int index);
// Seven "0".
QStringList none();
// The toggles of a mask (its low seven bits) and the mask of the toggles.
QStringList fromMask(int week);
int toMask(const QStringList &week);
// The chosen days Sunday first, joined by "、" ("日、一、五"); empty for none.
QString text(const QStringList &week);

} // namespace Weekdays

// The texts of a schedule's time and dates: "07:30 AM" (AM and PM whatever
// the system's language) and "2025-05-01".
namespace ScheduleTexts {
QString timeText(const QTime &time);
QString dateText(const QDate &date);
} // namespace ScheduleTexts
