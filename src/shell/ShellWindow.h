#pragma once

#include <memory>

namespace ui {
class AppWindow;
}

class CustomTabBar;

// The application's window with the five-tab shell as its root: the CJK font,
// the alert presenter, and one navigation stack per tab. Each tab's root is
// the screen its area registers in the main storyboard ("RoomViewController",
// "GroupViewController", "SceneViewController", "ScheduleViewController",
// "SettingViewController"), else an empty screen with the tab's title.
namespace ShellWindow {

std::unique_ptr<ui::AppWindow> create();
CustomTabBar *createShell();

} // namespace ShellWindow
