#include "services/ControllerList.h"

#include <QSet>

namespace ControllerList {

QList<KivoWiFiHostPtr> uniqueByMac(const QList<KivoWiFiHostPtr> &hosts)
{
    QList<KivoWiFiHostPtr> unique;
    QSet<QString> seen; // in upper case: one address whatever the letter case (sameAddress)
    for (const KivoWiFiHostPtr &host : hosts) {
        if (!host || seen.contains(host->MAC.toUpper()))
            continue;
        seen.insert(host->MAC.toUpper());
        unique.append(host);
    }
    return unique;
}

QString rowTitle(int number, const QString &mac)
{
    return QStringLiteral("中央控制器%1(%2)").arg(number).arg(mac);
}

} // namespace ControllerList
