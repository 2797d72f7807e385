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
        if (auto *overlay = ui::StatusOverlay::shared())
            overlay->showError(text, durationMs);
    }
    void showSuccess(const QString &text, int durationMs) override
    {
        if (auto *overlay = ui::StatusOverlay::shared())
            overlay->showSuccess(text, durationMs);
    }
    void dismiss() override
    {
        if (auto *overlay = ui::StatusOverlay::shared())
            overlay->dismiss();
    }
};

} // namespace

void installPlatformBridges()
{
    static OverlayPresenter presenter;
    StatusReports::setPresenter(&presenter);
    Pictures::setLoader([](const QString &name) { return ui::Images::named(name).toImage(); });
}
