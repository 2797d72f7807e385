/*
 * Passes status messages to the one installed presenter, or writes successes and errors to the
 * debug log while there is none.
 */
#include "platform/StatusReports.h"

#include "platform/LogCategories.h"

namespace {
StatusPresenter *g_presenter = nullptr;
}

void StatusPresenter::showSuccess(const QString &text, int)
{
    qCDebug(lcStatus).noquote() << "status: success" << text;
}

namespace StatusReports {

void showError(const QString &text, int durationMs)
{
    if (g_presenter) {
        g_presenter->showError(text, durationMs);
        return;
    }
    qCDebug(lcStatus).noquote() << "status: error" << text;
}

void showBackgroundError(const QString &text, int durationMs)
{
    // A busy presenter keeps its state: the error is logged and dropped, not queued for later.
    if (g_presenter && g_presenter->isBusy()) {
        qCDebug(lcStatus).noquote() << "status: error not shown over a busy state:" << text;
        return;
    }
    showError(text, durationMs);
}

void showSuccess(const QString &text, int durationMs)
{
    if (g_presenter) {
        g_presenter->showSuccess(text, durationMs);
        return;
    }
    qCDebug(lcStatus).noquote() << "status: success" << text;
}

void dismiss()
{
    if (g_presenter)
        g_presenter->dismiss();
}

void setPresenter(StatusPresenter *presenter)
{
    // The pointer is borrowed and not deleted here, so it must be replaced or set to null before
    // the presenter is destroyed.
    g_presenter = presenter;
}

StatusPresenter *presenter()
{
    return g_presenter;
}

} // namespace StatusReports
