/*
 * Hands an alert to whichever presenter is installed, or logs its title and message at debug level
 * when there is none.
 */
#include "platform/Alerts.h"

#include "platform/LogCategories.h"

namespace {
AlertPresenter *g_presenter = nullptr;
}

namespace Alerts {

void show(const AlertRequest &request)
{
    if (g_presenter) {
        g_presenter->present(request);
        return;
    }
    qCDebug(lcStatus).noquote() << "alert:" << request.title << "-" << request.message;
}

void showNotice(const QString &message)
{
    show({QStringLiteral("温馨提示"), message, {QStringLiteral("确定")}, {}});
}

void setPresenter(AlertPresenter *p)
{
    // Borrowed, never deleted here: pass null before the presenter is destroyed.
    g_presenter = p;
}

AlertPresenter *presenter()
{
    return g_presenter;
}

} // namespace Alerts
