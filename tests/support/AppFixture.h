#pragma once

#include "link/ProtocolCommonV2.h"
#include "peers/FakeController.h"
#include "peers/FakeRelay.h"
#include "peers/FakeWebService.h"
#include "services/RoomRecords.h"
#include "support/UiTestSupport.h"
#include "ui/AppWindow.h"

#include <QString>

#include <list>
#include <memory>

class CustomTabBar;

namespace ui {
class NavigationController;
class ViewController;
} // namespace ui

// The application end to end, for the tests that walk its roads: the UI
// test environment (own files, manual clock, animations off), the test peers
// on 127.0.0.1 (the relay, the web service and the controllers a test adds),
// the real engine on the process's shared state and notification centre,
// the services the application delegate makes, every screen registered as
// the application registers them, and the window: the five-tab shell, or
// one screen as its root. The application has been started on this machine
// before (no first-launch guide). The peers are made before the window and
// go after it; the alerts are recorded (env.alerts).
//     struct Road : AppFixture {
//         FakeController &local = addController(kLocalMac);
//         bool open() { return start() && findControllers(1) && connectRelay(); }
//     };
class AppFixture
{
public:
    explicit AppFixture(int screenHeight = 568);
    virtual ~AppFixture();

    // A controller with this address; start() starts it.
    FakeController &addController(const QString &mac = QStringLiteral("B53715C01E0000"));
    // The peers listen, and the settings name them: the relay, the web
    // service, and the first controller's discovery port (discoverThrough
    // names another's).
    bool start();
    void discoverThrough(const FakeController &controller);

    // Discovery, until this many controllers are found and connected.
    bool findControllers(int count);
    // The relay connection, until it is up.
    bool connectRelay();

    // The five-tab shell on the window. The rooms tab presents the login
    // screen at once; without keepLogin it is dismissed (the links are made
    // by the test).
    void showShell(bool keepLogin = false);
    // One screen at the root of a navigation stack, the window's root.
    ui::NavigationController *showRoot(ui::ViewController *root);

    // The root screen of a tab of the shell (0 the rooms tab ... 4 the settings tab).
    ui::NavigationController *tabStack(int tab) const;
    ui::StatusOverlay *overlay() const { return window->statusOverlay(); }

    UiTestEnvironment env;
    FakeRelay relay;
    FakeWebService web;
    std::list<FakeController> controllers;
    ProtocolCommonV2 engine;
    RoomRecords roomRecords{engine.notifications()};
    std::unique_ptr<ui::AppWindow> window;
    CustomTabBar *shell = nullptr;
};
