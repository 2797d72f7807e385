#include "app/Application.h"

#include "account/LoginViewController.h"
#include "app/AppDelegate.h"
#include "app/PlatformBridges.h"
#include "link/ProtocolCommonV2.h"
#include "rooms/RoomScrollViewController.h"
#include "rooms/RoomViewController.h"
#include "scenes/SceneViewController.h"
#include "shell/ShellWindow.h"
#include "ui/AppWindow.h"
#include "ui/Storyboard.h"

Application::Application() : m_engine(ProtocolCommonV2::sharedProtocol())
{
    installPlatformBridges();
    ui::Storyboard &board = ui::Storyboard::main();
    RoomViewController::registerScreens(board, m_engine);
    LoginViewController::registerScreens(board, m_engine);
    RoomScrollViewController::registerScreens(board, m_engine);
    SceneViewController::registerScreens(board, m_engine);
    m_delegate = std::make_unique<AppDelegate>(m_engine);
}

Application::~Application()
{
    m_window.reset();
    m_delegate.reset();
    m_engine.shutDown();
}

void Application::start()
{
    m_delegate->application();
    m_window = ShellWindow::create();
    m_delegate->setWindow(m_window.get());
    m_window->show();
}
