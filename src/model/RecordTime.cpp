#include "model/RecordTime.h"

namespace RecordTime {

QString getNowDate(const QDateTime &now)
{
    // By hand: the shape is fixed whatever the locale or Qt's pattern letters do.
    const QDate d = now.date();
    const QTime t = now.time();
    return QString::asprintf("%04d/%02d/%02d %02d:%02d:%02d", d.year(), d.month(), d.day(), t.hour(), t.minute(),
                             t.second());
}

} // namespace RecordTime
