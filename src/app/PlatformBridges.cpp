/*
 * Installs the overlay's presenter by address and a loader that looks pictures up by name.
 */
#include "app/PlatformBridges.h"

#include "platform/Pictures.h"
#include "platform/StatusReports.h"
#include "ui/Images.h"
#include "ui/StatusOverlay.h"

void installPlatformBridges()
{
    StatusReports::setPresenter(&ui::StatusOverlay::presenter());
    Pictures::setLoader([](const QString &name) { return ui::Images::named(name).toImage(); });
}
