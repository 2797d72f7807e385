#include "platform/StatusReports.h"

#include <QDebug>

namespace {
StatusPresenter *g_presenter = nullptr;
}

void StatusPresenter::showSuccess(const QString &text, int)
{
    qInfo().noquote() << "status: success" << text;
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

void showSuccess(const QString &text, int durationMs)
{
    if (g_presenter) {
        g_presenter->showSuccess(text, durationMs);
        return;
    }
    qInfo().noquote() << "status: success" << text;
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
