/*
 * Builds a synthetic installation from protocol frames and feeds it to the engine's receive path,
 * giving a benchmark a populated room tab. The frame builders derive addresses and values from
 * controller, room and round numbers alone. LoadedTab prepares process-wide state before its
 * engine and window exist; load then delivers device lists, parameter answers and status reports
 * in that order, with endTurn after each delivery, and finally compares the tiles with the shared
 * room list.
 */
#include "LoadedTab.h"

#include "app/PlatformBridges.h"
#include "model/SharedState.h"
#include "peers/PeerFrames.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/SettingsStore.h"
#include "ui/Animations.h"
#include "ui/Appearance.h"
#include "ui/NavigationController.h"
#include "ui/Storyboard.h"
#include "ui/TileFace.h"

#include <QCoreApplication>
#include <QDir>
#include <QLoggingCategory>

#include <sys/resource.h>

#include <algorithm>
#include <ctime>

namespace bench {

QString controllerMac(int c) { return QStringLiteral("B53715C01E%1").arg(c, 4, 16, QLatin1Char('0')).toUpper(); }

// Controller 1, room 10 gives 0A01000A000000. The widths are minimums, so a controller number
// above 255 would lengthen the address.
QString roomMac(int c, int r)
{
    return (QStringLiteral("0A") + QStringLiteral("%1").arg(c, 2, 16, QLatin1Char('0'))
            + QStringLiteral("%1").arg(r, 4, 16, QLatin1Char('0')) + QStringLiteral("000000"))
        .toUpper();
}

namespace {
QByteArray macBytes(const QString &mac) { return QByteArray::fromHex(mac.toLatin1()); }
} // namespace

QByteArray deviceList(int c, int rooms)
{
    QByteArray data(1, char(1));
    // The room count travels in one byte, so it must not exceed 255. This header takes 11 bytes
    // and each room adds 12.
    data += macBytes(controllerMac(c)) + QByteArray::fromHex("0100") + char(rooms);
    for (int r = 0; r < rooms; ++r)
        data += macBytes(roomMac(c, r)) + QByteArray::fromHex("0001" "0100" "01");
    return PeerFrames::build(0x7B, controllerMac(c), data);
}

QByteArray parameterAnswer(int c, int r)
{
    QByteArray values(71, '\0');
    values[6] = char(1 + (c * 64 + r) % 8); // eight groups, spread over the rooms
    values[16] = char(r % 3 == 0 ? 85 : 170);
    values[17] = char(1 + r % 5);
    const int tenths = 220 + 10 * (r % 8);
    // Low byte first: room 7 has 290 tenths, 0x0122, stored as 0x22 and then 0x01.
    values[18] = char(tenths & 0xFF);
    values[19] = char(tenths >> 8);
    QByteArray data;
    // Each value goes out as a two-byte offset and the value itself, so 71 values make 213 bytes.
    for (int offset = 0; offset < values.size(); ++offset)
        data.append('\0').append(char(offset)).append(values[offset]);
    return PeerFrames::build(0x55, roomMac(c, r), data);
}

QByteArray statusReport(int c, int r, int round)
{
    // The round shifts the temperature, so consecutive reports for a room differ: room 9 goes from
    // 290 to 200 between rounds 0 and 1.
    const int tenths = 200 + 10 * ((r + round) % 10);
    const char data[] = {0, 16, char(round % 2 ? 170 : 85), 0, 17, char(1 + round % 5),
                         0, 18, char(tenths & 0xFF), 0, 19, char(tenths >> 8)};
    return PeerFrames::build(0x70, roomMac(c, r), QByteArray(data, sizeof data));
}

void startHeadless()
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QLoggingCategory::setFilterRules(QStringLiteral("kivo.*.debug=false"));
}

void endTurn()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double peakRssMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in KiB. It is a high-water mark that never falls, so a later, smaller
    // load in the same process would still show the earlier peak.
    return double(usage.ru_maxrss) / 1024.0;
}

LoadedTab::Environment::Environment()
{
    SettingsStore::setFilePath(dir.path() + "/kivo.ini");
    QDir().mkpath(dir.path() + "/Documents");
    SettingsStore::setDocumentsDirectory(dir.path() + "/Documents");
    CredentialStore::setInstance(&credentials);
    installPlatformBridges();
    ui::Appearance::install();
    ui::Animations::setEnabled(false);
}

LoadedTab::Environment::~Environment()
{
    // The shared state outlives this object, so its hosts and rooms are dropped here; the store
    // pointer is cleared before the credentials member it refers to is destroyed.
    SharedState::shared().reset();
    CredentialStore::setInstance(nullptr);
}

LoadedTab::LoadedTab() : m_engine(SharedState::shared(), NotificationCenter::defaultCenter())
{
    RoomViewController::registerScreens(ui::Storyboard::main(), m_engine);
    ui::Storyboard::main().registerScreen(QStringLiteral("LoginViewController"), [] { return new ui::ViewController; });
    m_tab = new RoomViewController(m_engine);
    m_window.setRootViewController(new ui::NavigationController(m_tab));
    m_window.show();
    for (ui::ViewController *modal : m_window.presentedControllers())
        modal->dismiss(false);
    endTurn();
}

LoadedTab::~LoadedTab()
{
    // The storyboard is process-wide and its screens were registered with m_engine, so they are
    // cleared while the engine still exists.
    ui::Storyboard::main().clear();
}

bool LoadedTab::load(int roomCount, int roomsPerController)
{
    SharedState &state = SharedState::shared();
    // Rounds up: 1,000 rooms at 64 each need 16 controllers, the last with 40. roomsPerController
    // must be positive.
    const int controllers = (roomCount + roomsPerController - 1) / roomsPerController;
    for (int c = 0; c < controllers; ++c) {
        auto host = std::make_shared<KivoWiFiHost>();
        host->MAC = controllerMac(c);
        host->IP = QStringLiteral("127.0.0.1");
        host->port = QStringLiteral("4196");
        host->socket = m_engine.createSocket();
        m_sockets.push_back(host->socket);
        state.hostList << host;
    }
    const auto roomsOf = [&](int c) { return std::min(roomsPerController, roomCount - c * roomsPerController); };

    NotificationCenter::defaultCenter().post(Notification::kLoginSucceed);
    m_engine.send7BCommandFrame(); // as the tab does once the account's controllers are known
    for (int c = 0; c < controllers; ++c) {
        m_engine.receiveBytes(m_sockets[std::size_t(c)].get(), deviceList(c, roomsOf(c)));
        endTurn();
    }
    for (int c = 0; c < controllers; ++c) {
        QByteArray delivery;
        for (int r = 0; r < roomsOf(c); ++r) {
            delivery += parameterAnswer(c, r);
            // The second condition flushes a short remainder: 82 rooms arrive as ten deliveries of
            // eight and one of two.
            if ((r + 1) % kAnswersPerDelivery == 0 || r + 1 == roomsOf(c)) {
                m_engine.receiveBytes(m_sockets[std::size_t(c)].get(), std::exchange(delivery, {}));
                endTurn();
            }
        }
    }
    // The last round is 3, an odd one, whose reports turn every room on, so the final check
    // compares temperatures on all tiles.
    for (int round = 0; round < kReportsPerRoom; ++round)
        for (int c = 0; c < controllers; ++c) {
            QByteArray delivery;
            for (int r = 0; r < roomsOf(c); ++r) {
                delivery += statusReport(c, r, round);
                if ((r + 1) % kReportsPerDelivery == 0 || r + 1 == roomsOf(c)) {
                    m_engine.receiveBytes(m_sockets[std::size_t(c)].get(), std::exchange(delivery, {}));
                    endTurn();
                }
            }
        }
    endTurn();
    m_window.repaint();
    return int(state.roomList.size()) == roomCount && everyTileShowsItsStatus();
}

bool LoadedTab::everyTileShowsItsStatus() const
{
    const auto &rooms = SharedState::shared().roomList;
    int count = 0;
    for (const auto &page : m_tab->launcherView()->pages())
        for (const TiloItem *tile : page) {
            const KivoDevicePtr room = rooms.value(tile->itemIndex());
            // An index outside the room list yields a null pointer, which fails the check.
            if (!room)
                return false;
            const auto *face = static_cast<const ui::TileFace *>(tile->viewForItem());
            const std::optional<bool> state = face->shownState();
            // A room state other than 170 or 85 requires the tile to show no state at all.
            if (state != (room->state == 170 ? std::optional(true) : room->state == 85 ? std::optional(false) : std::nullopt))
                return false;
            if (state == true && face->shownTemperature() != room->curTemp)
                return false;
            ++count;
        }
    // Catches rooms that have no tile, which the loop alone would miss.
    return count == rooms.size();
}

} // namespace bench
