#pragma once

class QWidget;

namespace ui {
class ImageView;
} // namespace ui

// The full-screen background picture of the screens.
namespace ui::ScreenBackground {

// A full-screen picture "common_bg" at (0, 0); the caller puts it behind its content.
ImageView *getBackgroundImg(QWidget *parent = nullptr);

} // namespace ui::ScreenBackground
