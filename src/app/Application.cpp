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
#include "scenes/CommandViewController.h"
#include "scenes/SceneViewController.h"
#include "schedules/ScheduleViewController.h"
#include "settings/SettingViewController.h"
#include "shell/ShellWindow.h"
#include "ui/AppWindow.h"
#include "ui/Storyboard.h"

Application::Application() : m_engine(ProtocolCommonV2::sharedProtocol())
{
    installPlatformBridges();
    ui::Storyboard &board = ui::Storyboard::main();
    RoomViewController::registerScreens(board, m_engine);
    LoginViewController::registerScreens(board, m_engine);
    ExplainViewController::registerScreens(board, m_engine);
    GuideViewController::registerScreens(board);
    UserQuestionView::registerScreens(board);
    RoomScrollViewController::registerScreens(board);
    RoomMoreViewController::registerScreens(board);
    RoomWindViewController::registerScreens(board);
    RoomEditViewController::registerScreens(board, m_engine);
    SceneViewController::registerScreens(board, m_engine);
    CommandViewController::registerScreens(board);
    SettingViewController::registerScreens(board, m_engine);
    GroupViewController::registerScreens(board, m_engine);
    GroupEditViewController::registerScreens(board, m_engine);
    ScheduleViewController::registerScreens(board, m_engine);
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
