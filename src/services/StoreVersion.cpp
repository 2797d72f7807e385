#include "services/StoreVersion.h"

#include "platform/Alerts.h"
#include "platform/Config.h"
#include "platform/LogCategories.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/StatusReports.h"
#include "platform/UrlOpener.h"
#include "services/WebService.h"

#include <QJsonArray>
#include <QUrl>

namespace {

void offerStorePage()
{
    Alerts::show({QStringLiteral("温馨提示"), QStringLiteral("您有新版本，请更新."),
                  {QStringLiteral("取消"), QStringLiteral("确定")}, [](int index) {
                      if (index != 1)
                          return;
                      if (Config::storePageServer().isEmpty()) {
                          qCWarning(lcWeb) << "store: no store page configured";
                          return;
                      }
                      // The identifier is percent-encoded so that a character such as "/" in it
                      // cannot change the path.
                      UrlOpener::open(QUrl(Config::storePageServer() + QStringLiteral("/cn/app/id")
                                           + QString::fromLatin1(QUrl::toPercentEncoding(Config::storeId()))));
                  }});
}

} // namespace

namespace StoreVersion {

const char *bundleVersion()
{
    return KIVO_BUNDLE_VERSION;
}

StoreAnswer readStoreAnswer(const WebAnswer &answer)
{
    const QJsonValue results = answer.object.value(QStringLiteral("results"));
    // The order of these tests matters: at(0) below is reached only with an array that has an
    // entry.
    if (answer.failed || !results.isArray() || results.toArray().isEmpty())
        return StoreAnswer::NoVersion;
    const QJsonValue version = results.toArray().at(0).toObject().value(QStringLiteral("version"));
    // This is equality, not ordering: with "1.2" built in, both "1.1" and "1.2.0" give
    // OtherVersion.
    return WebJson::text(version) == QLatin1String(bundleVersion()) ? StoreAnswer::SameVersion
                                                                    : StoreAnswer::OtherVersion;
}

void onCheckVersion(bool report)
{
    const QUrl lookup(Config::storeLookupServer() + QStringLiteral("/lookup?id=")
                      + QString::fromLatin1(QUrl::toPercentEncoding(Config::storeId())));
    WebService::get(lookup, nullptr, [report](const WebAnswer &answer) {
        if (!answer.failed)
            StatusReports::dismiss();
        switch (readStoreAnswer(answer)) {
        case StoreAnswer::NoVersion:
            // A failed request ends here too, so without report it passes in silence.
            if (report)
                StatusReports::showError(QStringLiteral("未检测到新版本."), 1000);
            break;
        case StoreAnswer::SameVersion:
            if (report)
                Alerts::showNotice(QStringLiteral("当前为最新版本."));
            break;
        case StoreAnswer::OtherVersion:
            // This outcome ignores report: the notification and the offer come from a quiet check
            // as well.
            NotificationCenter::defaultCenter().post(Notification::kNewVersion);
            offerStorePage();
            break;
        }
    });
}

} // namespace StoreVersion
