#include "platform/StatusReports.h"

#include <QDebug>

namespace {
StatusPresenter *g_presenter = nullptr;
}

namespace StatusReports {

void showError(const QString &text, int durationMs)
{
    if (g_presenter) {
        g_presenter->showError(text, durationMs);
        return;
    }
    qInfo().noquote() << "status: error" << text;
}

void dismiss()
{
    if (g_presenter)
        g_presenter->dismiss();
}

void setPresenter(StatusPresenter *presenter)
{
    g_presenter = presenter;
}

StatusPresenter *presenter()
{
    return g_presenter;
}

} // namespace StatusReports
