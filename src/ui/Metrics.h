#pragma once

#include <QRect>
#include <QSize>

// The phone-sized screen every layout is written for. Screens read sizes only
// from here, never from the real display, so tests choose the layout.
// The height comes from the setting Config/ScreenHeight (480, 568 or 667;
// 568 when unset or anything else); tests may set it directly.
namespace ui::Metrics {

int width();  // 320
int height(); // 568 by default
QSize screenSize();
QRect screenBounds();
void setHeight(int height); // 0 returns to the setting

// The 568-point screen, on which the grids hold 6 tiles a page and several
// screens use their taller layout.
bool isTallScreen();

// The vertical offset of content below the navigation bar (65 on the current
// look), set at start-up.
qreal contentTopInset();
void setContentTopInset(qreal inset);

constexpr int navigationBarHeight = 64; // status strip and bar, as the pictures are drawn
constexpr int tabBarHeight = 50;

} // namespace ui::Metrics
