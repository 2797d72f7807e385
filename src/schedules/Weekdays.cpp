#include "schedules/Weekdays.h"

#include "services/CommandString.h"

#include <QLocale>

namespace Weekdays {

QString dayName(int index)
{
    static const QStringList names{QStringLiteral("六"), QStringLiteral("五"), QStringLiteral("四"),
                                   QStringLiteral("三"), QStringLiteral("二"), QStringLiteral("一"),
                                   QStringLiteral("日")};
    return index >= 0 && index < kDays ? names.at(index) : QString();
}

QStringList none()
{
    return QStringList(kDays, QStringLiteral("0"));
}

QStringList fromMask(int week)
{
    return CommandString::toBinarySystemWithDecimalSystem(week & 0x7F).mid(0, kDays);
}

int toMask(const QStringList &week)
{
    return CommandString::toDecimalSystemWithBinarySystem(week.mid(0, kDays).join(QString())).toInt();
}

QString text(const QStringList &week)
{
    QStringList chosen;
    // Runs backwards because Sunday has the last index; a short list counts as not chosen.
    for (int i = kDays - 1; i >= 0; --i)
        if (i < week.size() && week.at(i).toInt() == 1)
            chosen << dayName(i);
    return chosen.join(QStringLiteral("、"));
}

} // namespace Weekdays

namespace ScheduleTexts {

QString timeText(const QTime &time)
{
    return QLocale::c().toString(time, QStringLiteral("hh:mm AP"));
}

QString dateText(const QDate &date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace ScheduleTexts
