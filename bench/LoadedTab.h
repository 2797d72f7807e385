#pragma once

// The room tab of an installation of N rooms on C controllers, loaded
// headless as the application loads it: the engine takes the controllers'
// answers straight into its receive path (the device lists, one parameter
// read answer per room, then a burst of status reports), a turn of the event
// loop after each delivery. The loading and the tap benchmarks start from it.

#include "link/ProtocolCommonV2.h"
#include "platform/CredentialStore.h"
#include "platform/LinkSocket.h"
#include "platform/NotificationCenter.h"
#include "rooms/RoomViewController.h"
#include "services/RoomRecords.h"
#include "ui/AppWindow.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace bench {

QString controllerMac(int c);
QString roomMac(int c, int r);
// One radio module with every room of the controller.
QByteArray deviceList(int c, int rooms);
// The whole parameter block of a room: on or off, a mode, 22 to 29 °C, in one of eight groups.
QByteArray parameterAnswer(int c, int r);
// A report that turns the room on or off and sets another temperature.
QByteArray statusReport(int c, int r, int round);

// Before the application object: headless unless a platform is named (a
// virtual display shows what native windows cost), and frame traces off, as
// the application runs by default.
void startHeadless();
// How a goal is printed.
inline const char *verdict(bool met) { return met ? "met" : "NOT MET"; }

// Ends the turn: the posted work of the answers read in it runs.
void endTurn();
double cpuMs();       // of the process
double peakRssMb();   // of the process

// The engine of the benchmarks: its controllers are not connected (but the
// one a benchmark connects), so what goes to them counts as written and
// their answers are owed as on a real connection.
class BenchEngine : public ProtocolCommonV2
{
public:
    using ProtocolCommonV2::ProtocolCommonV2;

protected:
    bool writeFrame(LinkSocket *connection, const QByteArray &frame) override
    {
        ProtocolCommonV2::writeFrame(connection, frame);
        return true;
    }
};

class LoadedTab
{
public:
    static constexpr int kAnswersPerDelivery = 8; // parameter read answers that arrive in one read
    static constexpr int kReportsPerRoom = 4;
    static constexpr int kReportsPerDelivery = 64;

    // The settings, documents and credentials of a fresh installation, the
    // engine on the process's state, and the room tab shown in its window.
    LoadedTab();
    ~LoadedTab();

    // The controllers (roomsPerController rooms each, the last one the rest)
    // and their rooms' answers; returns whether every tile shows its room's status.
    bool load(int rooms, int roomsPerController);

    ProtocolCommonV2 &engine() { return m_engine; }
    RoomViewController &tab() { return *m_tab; }
    const std::shared_ptr<LinkSocket> &socketOf(int controller) const { return m_sockets.at(std::size_t(controller)); }

private:
    // Made first and gone last: what every other part uses.
    struct Environment
    {
        QTemporaryDir dir;
        MemoryCredentialStore credentials;
        Environment();
        ~Environment();
    };

    bool everyTileShowsItsStatus() const;

    Environment m_environment;
    BenchEngine m_engine;
    RoomRecords m_records{NotificationCenter::defaultCenter()}; // as the application delegate makes them
    ui::AppWindow m_window;
    RoomViewController *m_tab = nullptr;
    std::vector<std::shared_ptr<LinkSocket>> m_sockets;
};

} // namespace bench
