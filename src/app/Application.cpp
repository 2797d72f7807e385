/*
 * Builds the application in dependency order: platform bridges, then the screens in the main
 * storyboard, then the delegate, all over the one shared engine. start() runs the delegate's
 * start-up before it creates the window, and the destructor takes things down from the window
 * inwards.
 */
#include "app/Application.h"

#include "account/ExplainViewController.h"
#include "account/GuideViewController.h"
#include "account/LoginViewController.h"
#include "account/UserQuestionView.h"
#include "app/AppDelegate.h"
#include "app/PlatformBridges.h"
#include "groups/GroupEditViewController.h"
#include "groups/GroupViewController.h"
#include "link/ProtocolCommonV2.h"
#include "rooms/RoomEditViewController.h"
#include "rooms/RoomMoreViewController.h"
#include "rooms/RoomScrollViewController.h"
#include "rooms/RoomViewController.h"
#include "rooms/RoomWindViewController.h"
#include "scenes/OperationRows.h"
#include "scenes/SceneViewController.h"
#include "schedules/ScheduleViewController.h"
#include "settings/SettingViewController.h"
#include "shell/ShellWindow.h"
#include "ui/AppWindow.h"
#include "ui/Storyboard.h"

Application::Application() : m_engine(ProtocolCommonV2::sharedProtocol())
{
    installPlatformBridges();
    registerScreens(ui::Storyboard::main(), m_engine);
    m_delegate = std::make_unique<AppDelegate>(m_engine);
}

void Application::registerScreens(ui::Storyboard &board, LinkEngine &engine)
{
    // Screens that talk to the link are given the engine; the others need only the storyboard.
    RoomViewController::registerScreens(board, engine);
    LoginViewController::registerScreens(board, engine);
    ExplainViewController::registerScreens(board, engine);
    GuideViewController::registerScreens(board);
    UserQuestionView::registerScreens(board);
    RoomScrollViewController::registerScreens(board);
    RoomMoreViewController::registerScreens(board);
    RoomWindViewController::registerScreens(board);
    RoomEditViewController::registerScreens(board, engine);
    SceneViewController::registerScreens(board, engine);
    OperationRows::registerScreens(board);
    SettingViewController::registerScreens(board, engine);
    GroupViewController::registerScreens(board, engine);
    GroupEditViewController::registerScreens(board, engine);
    ScheduleViewController::registerScreens(board, engine);
}

Application::~Application()
{
    // The resets are explicit because members are destroyed only after this body ends: without
    // them shutDown() would run while the window and the delegate's timers still existed.
    m_window.reset();
    m_delegate.reset();
    m_engine.shutDown();
}

void Application::start()
{
    // Start-up clears the shared lists and resets the login flags, so it must come before the
    // shell is created.
    m_delegate->application();
    m_window = ShellWindow::create();
    m_delegate->setWindow(m_window.get());
    m_window->show();
}
