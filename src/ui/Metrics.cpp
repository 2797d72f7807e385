/*
 * Serves layout sizes from a fixed width and a height that comes from an override or, without one,
 * from the setting.
 */
#include "ui/Metrics.h"

#include "platform/Config.h"

namespace ui::Metrics {

namespace {
int g_height = 0;
qreal g_contentTopInset = 65.0;

int configuredHeight()
{
    const int h = Config::value("ScreenHeight").toInt();
    return h == 480 || h == 568 || h == 667 ? h : 568;
}
} // namespace

int width()
{
    return 320;
}

int height()
{
    // Zero or a negative override means none; the setting is then read anew on every call.
    return g_height > 0 ? g_height : configuredHeight();
}

QSize screenSize()
{
    return {width(), height()};
}

QRect screenBounds()
{
    return {QPoint(0, 0), screenSize()};
}

void setHeight(int h)
{
    g_height = h;
}

bool isTallScreen()
{
    return height() == 568;
}

qreal contentTopInset()
{
    return g_contentTopInset;
}

void setContentTopInset(qreal inset)
{
    g_contentTopInset = inset;
}

} // namespace ui::Metrics
