/*
 * Forwards status reports to the shared overlay and picture requests to the UI's named images, so
 * the platform code needs no knowledge of the UI classes.
 */
#include "app/PlatformBridges.h"

#include "platform/Pictures.h"
#include "platform/StatusReports.h"
#include "ui/Images.h"
#include "ui/StatusOverlay.h"

namespace {

class OverlayPresenter : public StatusPresenter
{
public:
    void showError(const QString &text, int durationMs) override
    {
        ui::StatusOverlay::shared().showError(text, durationMs);
    }
    void showSuccess(const QString &text, int durationMs) override
    {
        ui::StatusOverlay::shared().showSuccess(text, durationMs);
    }
    void dismiss() override
    {
        ui::StatusOverlay::shared().dismiss();
    }
};

} // namespace

void installPlatformBridges()
{
    // Static because only its address is handed over, and it must stay valid after this function
    // returns.
    static OverlayPresenter presenter;
    StatusReports::setPresenter(&presenter);
    Pictures::setLoader([](const QString &name) { return ui::Images::named(name).toImage(); });
}
