/*
 * Start-up empties the shared lists and login flags, sends the discovery frame, opens the relay
 * connection, and then sets up the observer and the timers. From there events drive the work on
 * the engine's shared state. The read timer drains sockets, while the heartbeat timer and the
 * timeout notification meet in connectTimout(). That method reads the isRemoteLogin flag which the
 * network watch sets. Application state changes pass through m_inBackground, which pairs the
 * background and foreground handlers.
 */
#include "app/AppDelegate.h"

#include "link/ProtocolCommonV2.h"
#include "model/SharedState.h"
#include "platform/LinkSocket.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "services/Settings.h"
#include "services/SettingsKeys.h"
#include "ui/Appearance.h"
#include "ui/Metrics.h"
#include "ui/NavigationController.h"

#include <QGuiApplication>

#include <set>

AppDelegate::AppDelegate(ProtocolCommonV2 &engine, QObject *parent)
    : QObject(parent), m_engine(engine), m_roomRecords(engine.notifications())
{
    // The cast gives null when no GUI application object exists; state changes are then not
    // followed.
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::applicationStateChanged, this, &AppDelegate::applicationStateChanged);
    // The watch's reports arrive on the main thread, where the flag lives.
    connect(&m_networkWatch, &NetworkWatch::reachabilityChanged, this,
            [this](bool reachable) { m_engine.state().isRemoteLogin = reachable; });
}

bool AppDelegate::application(const QVariantMap &)
{
    checkNetWork();

    // The desktop has the look of the phone's system version 7 and later:
    // that bar background and content below the 65-point bars. It has no
    // status bar to style.
    ui::Metrics::setContentTopInset(65.0);
    ui::NavigationBar::Style &bars = ui::NavigationBar::style();
    bars.background = QStringLiteral("nav_bg7");
    bars.titleColor = ui::Appearance::kWhite;
    bars.titleSize = 18;

    SharedState &state = m_engine.state();
    state.lanHostList.clear();
    state.userHostList.clear();
    state.hostList.clear();
    state.roomList.clear();
    state.groupList.clear();
    state.webRoomList.clear();
    state.webGroupList.clear();
    state.scheduleRecordList.clear();

    // These flags live in the settings, so values from an earlier run are overwritten here;
    // applicationWillEnterForeground() later relies on AppHaveLogin.
    Settings::saveBool(false, SettingsKeys::AppHaveLogin);
    Settings::saveBool(false, SettingsKeys::FromGroup);
    Settings::saveBool(false, SettingsKeys::GroupControl);

    m_engine.send41CommandFrame();
    m_engine.connectToKivoServer();

    m_engine.notifications().observe(this, Notification::kConnectTimeout, [this](const QVariantMap &) { connectTimout(); });
    m_readTimer.start(this, kReadIntervalMs, true, [this] { readServerData(); });
    m_heartbeatTimer.start(this, kHeartbeatIntervalMs, true, [this] { holdHeartBeat(); });
    return true;
}

void AppDelegate::checkNetWork()
{
    m_networkWatch.start();
}

void AppDelegate::connectTimout()
{
    SharedState &state = m_engine.state();
    // A missing server socket counts as not connected. While isRemoteLogin is false the server is
    // left alone.
    if (state.isRemoteLogin && !(state.serverSocket && state.serverSocket->isConnected()))
        m_engine.reconnectToKivoServer();
    // Relay proxies reopen the relay connection too, whatever isRemoteLogin says.
    m_engine.connectHosts(kControllerConnectTimeoutMs);
}

void AppDelegate::readServerData()
{
    // Relay proxies share one connection: drain each connection once.
    std::set<LinkSocket *> drained;
    // Iterates over a copy, so the loop stays valid if reading changes the shared host list.
    const auto hosts = m_engine.state().hostList;
    // insert() reports false for a socket already in the set, so two hosts on one socket lead to a
    // single read; hosts without a socket are skipped.
    for (const KivoWiFiHostPtr &host : hosts)
        if (host->socket && drained.insert(host->socket.get()).second)
            host->socket->readAvailable();
}

void AppDelegate::holdHeartBeat()
{
    m_engine.sendF3CommandFrame();
    connectTimout();
}

void AppDelegate::applicationDidEnterBackground()
{
    m_keepAliveTimer.start(this, kKeepAliveIntervalMs, true,
                           [this] { m_engine.notifications().post(Notification::kCreatSocket); });
}

void AppDelegate::applicationWillEnterForeground()
{
    m_keepAliveTimer.stop();
    // With a login in place the host list and its connections are kept; otherwise the list is
    // emptied first and discovery fills it afresh.
    if (Settings::getBoolForKey(SettingsKeys::AppHaveLogin))
        return;
    m_engine.state().hostList.clear();
    m_engine.send41CommandFrame();
    m_engine.connectToKivoServer();
}

void AppDelegate::applicationStateChanged(Qt::ApplicationState state)
{
    // Hidden followed by Suspended enters the background once, because the flag is already set.
    // Active without a preceding background does nothing, so the keep-alive timer is stopped only
    // after it was started.
    if (state == Qt::ApplicationHidden || state == Qt::ApplicationSuspended) {
        if (!m_inBackground) {
            m_inBackground = true;
            applicationDidEnterBackground();
        }
    } else if (state == Qt::ApplicationActive && m_inBackground) {
        m_inBackground = false;
        applicationWillEnterForeground();
    }
}
