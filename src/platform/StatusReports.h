#pragma once

#include <QString>

// Requests for the status overlay without pixels: the services report
// outcomes here; the UI layer installs the presenter that draws them.
// Without a presenter a request is only logged.
class StatusPresenter
{
public:
    virtual ~StatusPresenter() = default;
    virtual void showError(const QString &text, int durationMs) = 0;
    // A success text (the overlay's success style); by default only logged.
    virtual void showSuccess(const QString &text, int durationMs);
    virtual void dismiss() = 0;
    // Whether a busy state is shown now (some screen's wait).
    virtual bool isBusy() const { return false; }
};

namespace StatusReports {
void showError(const QString &text, int durationMs);
// The error of work no screen waits for (a synchronisation in the background):
// shown unless a busy state is up, which it would take over and end with
// itself; then it is only logged.
void showBackgroundError(const QString &text, int durationMs);
void showSuccess(const QString &text, int durationMs);
void dismiss();
void setPresenter(StatusPresenter *presenter);
StatusPresenter *presenter();
} // namespace StatusReports
