#pragma once

#include "platform/NetworkWatch.h"
#include "platform/TimerService.h"
#include "services/RoomRecords.h"

#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <QWidget>

class ProtocolCommonV2;

// The application delegate: starts the process (shared state, network watch,
// discovery, relay connection) and from then on supervises the links: every
// 0.5 s it drains every controller connection, every 60 s it sends the
// heartbeat and reopens lost connections; a lost connection reported by the
// engine ("ConnectTimeout") is reopened at once, within the engine's
// reconnect rate limit. It keeps the room records finished as their answers
// come (RoomRecords). Main thread only.
class AppDelegate : public QObject
{
    Q_OBJECT

public:
    static constexpr int kReadIntervalMs = 500;
    static constexpr int kHeartbeatIntervalMs = 60000;
    static constexpr int kKeepAliveIntervalMs = 600000;
    static constexpr int kControllerConnectTimeoutMs = 3000;

    explicit AppDelegate(ProtocolCommonV2 &engine, QObject *parent = nullptr);

    // Start-up; true as the platform expects.
    bool application(const QVariantMap &didFinishLaunchingWithOptions = {});

    void checkNetWork();
    void connectTimout();
    void readServerData();
    void holdHeartBeat();
    void applicationDidEnterBackground();
    void applicationWillEnterForeground();

    // The application's state changes stand in for the phone's: hidden or
    // suspended is the background, active again after that the foreground.
    // Focus changes (inactive) do not count.
    void applicationStateChanged(Qt::ApplicationState state);

    QWidget *window() const { return m_window; }
    void setWindow(QWidget *window) { m_window = window; }

private:
    ProtocolCommonV2 &m_engine;
    RoomRecords m_roomRecords;
    NetworkWatch m_networkWatch;
    Timer m_readTimer;
    Timer m_heartbeatTimer;
    Timer m_keepAliveTimer;
    QPointer<QWidget> m_window;
    bool m_inBackground = false;
};
