#pragma once

#include <memory>

class AppDelegate;
class LinkEngine;
class ProtocolCommonV2;

namespace ui {
class AppWindow;
class Storyboard;
} // namespace ui

// The application's object tree over the process's shared state: the
// screens in the main storyboard, the application delegate and the window.
// It is torn down while Qt and the platform services still exist, in the
// order its parts depend on each other: the window and its screens, then the
// delegate (its timers and observations), then the link (held connects,
// sockets) and the shared state that holds the controllers, rooms and sockets.
class Application
{
public:
    Application();
    ~Application();
    Application(const Application &) = delete;
    Application &operator=(const Application &) = delete;

    // Start-up, then the shell window on screen.
    void start();

    // Every screen of the application and the segues between them.
    static void registerScreens(ui::Storyboard &board, LinkEngine &engine);

    AppDelegate &delegate() { return *m_delegate; }

private:
    ProtocolCommonV2 &m_engine;
    std::unique_ptr<AppDelegate> m_delegate;
    std::unique_ptr<ui::AppWindow> m_window;
};
