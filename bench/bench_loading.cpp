// Loading an installation: the engine, the room tab and its grid take the
// answers of N rooms on C controllers straight into the engine's receive
// path (the device lists, one parameter read answer per room, then a burst
// of status reports), headless. Each size runs in a process of its own, so
// that its peak memory is its own; the parent prints the figures and the
// ratio of the largest to the smallest size (linear is 16).
//
//     bench_loading              64, 256 and 1,024 rooms, with the goals
//     bench_loading --rooms N    one size, one line of figures

#include "app/PlatformBridges.h"
#include "link/ProtocolCommonV2.h"
#include "model/SharedState.h"
#include "peers/PeerFrames.h"
#include "platform/CredentialStore.h"
#include "platform/LinkSocket.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/SettingsStore.h"
#include "rooms/RoomViewController.h"
#include "ui/Animations.h"
#include "ui/AppWindow.h"
#include "ui/Appearance.h"
#include "ui/NavigationController.h"
#include "ui/Storyboard.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QLoggingCategory>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

constexpr int kRoomsPerController = 64; // what one device list frame holds comfortably
constexpr int kAnswersPerDelivery = 8;  // parameter read answers that arrive in one read
constexpr int kReportsPerRoom = 4;
constexpr int kReportsPerDelivery = 64;
constexpr int kIdleMs = 2000;

struct Figures
{
    int rooms = 0;
    double wallMs = 0;
    double cpuMs = 0;
    double peakRssMb = 0;
    int widgets = 0;
    int nativeWindows = 0;
    double idleCpuPercent = 0;
    bool complete = false;
};

double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double peakRssMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

QString controllerMac(int c) { return QStringLiteral("B53715C01E%1").arg(c, 4, 16, QLatin1Char('0')).toUpper(); }
QString roomMac(int c, int r)
{
    return (QStringLiteral("0A") + QStringLiteral("%1").arg(c, 2, 16, QLatin1Char('0'))
            + QStringLiteral("%1").arg(r, 4, 16, QLatin1Char('0')) + QStringLiteral("000000"))
        .toUpper();
}

QByteArray macBytes(const QString &mac) { return QByteArray::fromHex(mac.toLatin1()); }

// One radio module with every room of the controller.
QByteArray deviceList(int c, int rooms)
{
    QByteArray data(1, char(1));
    data += macBytes(controllerMac(c)) + QByteArray::fromHex("0100") + char(rooms);
    for (int r = 0; r < rooms; ++r)
        data += macBytes(roomMac(c, r)) + QByteArray::fromHex("0001" "0100" "01");
    return PeerFrames::build(0x7B, controllerMac(c), data);
}

// The whole parameter block of a room: on or off, a mode, 22 to 29 °C, in one of eight groups.
QByteArray parameterAnswer(int c, int r)
{
    QByteArray values(71, '\0');
    values[6] = char(1 + (c * kRoomsPerController + r) % 8);
    values[16] = char(r % 3 == 0 ? 85 : 170);
    values[17] = char(1 + r % 5);
    const int tenths = 220 + 10 * (r % 8);
    values[18] = char(tenths & 0xFF);
    values[19] = char(tenths >> 8);
    QByteArray data;
    for (int offset = 0; offset < values.size(); ++offset)
        data.append('\0').append(char(offset)).append(values[offset]);
    return PeerFrames::build(0x55, roomMac(c, r), data);
}

QByteArray statusReport(int c, int r, int round)
{
    const int tenths = 200 + 10 * ((r + round) % 10);
    const char data[] = {0, 16, char(round % 2 ? 170 : 85), 0, 17, char(1 + round % 5),
                         0, 18, char(tenths & 0xFF), 0, 19, char(tenths >> 8)};
    return PeerFrames::build(0x70, roomMac(c, r), QByteArray(data, sizeof data));
}

// Ends the turn: the posted work of the answers read in it runs.
void endTurn()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// Whether every tile shows its room's state and, when on, its set temperature.
bool everyTileShowsItsStatus(const RoomViewController &tab)
{
    const auto &rooms = SharedState::shared().roomList;
    int count = 0;
    for (const auto &page : tab.launcherView()->pages())
        for (const TiloItem *tile : page) {
            const KivoDevicePtr room = rooms.value(tile->itemIndex());
            if (!room)
                return false;
            const QWidget *face = tile->viewForItem();
            const auto shown = [face](const char *name) {
                const QWidget *layer = face->findChild<QWidget *>(QLatin1String(name));
                return layer && layer->isVisibleTo(face);
            };
            const bool on = shown("onOverlay");
            if (on != (room->state == 170) || shown("offOverlay") != (room->state == 85))
                return false;
            const auto *temperature = face->findChild<QLabel *>(QStringLiteral("tempLabel"));
            if (on && (!temperature || temperature->text() != QString::number(room->curTemp)))
                return false;
            ++count;
        }
    return count == rooms.size();
}

Figures load(int roomCount)
{
    Figures figures;
    figures.rooms = roomCount;
    QTemporaryDir dir;
    SettingsStore::setFilePath(dir.path() + "/kivo.ini");
    QDir().mkpath(dir.path() + "/Documents");
    SettingsStore::setDocumentsDirectory(dir.path() + "/Documents");
    MemoryCredentialStore credentials;
    CredentialStore::setInstance(&credentials);
    installPlatformBridges();
    ui::Appearance::install();
    ui::Animations::setEnabled(false);

    SharedState &state = SharedState::shared();
    ProtocolCommonV2 engine(state, NotificationCenter::defaultCenter());
    RoomViewController::registerScreens(ui::Storyboard::main(), engine);
    ui::Storyboard::main().registerScreen(QStringLiteral("LoginViewController"), [] { return new ui::ViewController; });
    ui::AppWindow window;
    auto *tab = new RoomViewController(engine);
    window.setRootViewController(new ui::NavigationController(tab));
    window.show();
    for (ui::ViewController *modal : window.presentedControllers())
        modal->dismiss(false);
    endTurn();

    const int controllers = (roomCount + kRoomsPerController - 1) / kRoomsPerController;
    std::vector<std::shared_ptr<LinkSocket>> sockets;
    for (int c = 0; c < controllers; ++c) {
        auto host = std::make_shared<KivoWiFiHost>();
        host->MAC = controllerMac(c);
        host->IP = QStringLiteral("127.0.0.1");
        host->port = QStringLiteral("4196");
        host->socket = LinkSocket::create();
        sockets.push_back(host->socket);
        state.hostList << host;
    }
    auto roomsOf = [&](int c) { return std::min(kRoomsPerController, roomCount - c * kRoomsPerController); };

    QElapsedTimer wall;
    wall.start();
    const double cpuStart = cpuMs();

    NotificationCenter::defaultCenter().post(Notification::kLoginSucceed);
    for (int c = 0; c < controllers; ++c) {
        engine.receiveBytes(sockets[c].get(), deviceList(c, roomsOf(c)));
        endTurn();
    }
    for (int c = 0; c < controllers; ++c) {
        QByteArray delivery;
        for (int r = 0; r < roomsOf(c); ++r) {
            delivery += parameterAnswer(c, r);
            if ((r + 1) % kAnswersPerDelivery == 0 || r + 1 == roomsOf(c)) {
                engine.receiveBytes(sockets[c].get(), std::exchange(delivery, {}));
                endTurn();
            }
        }
    }
    for (int round = 0; round < kReportsPerRoom; ++round)
        for (int c = 0; c < controllers; ++c) {
            QByteArray delivery;
            for (int r = 0; r < roomsOf(c); ++r) {
                delivery += statusReport(c, r, round);
                if ((r + 1) % kReportsPerDelivery == 0 || r + 1 == roomsOf(c)) {
                    engine.receiveBytes(sockets[c].get(), std::exchange(delivery, {}));
                    endTurn();
                }
            }
        }
    endTurn();
    window.repaint();

    figures.wallMs = double(wall.nsecsElapsed()) / 1e6;
    figures.cpuMs = cpuMs() - cpuStart;
    figures.complete = int(state.roomList.size()) == roomCount && everyTileShowsItsStatus(*tab);
    const QWidgetList widgets = QApplication::allWidgets();
    figures.widgets = int(widgets.size());
    for (const QWidget *widget : widgets)
        figures.nativeWindows += widget->internalWinId() != 0;

    // Idle: the event loop runs with nothing arriving.
    const double idleStart = cpuMs();
    QElapsedTimer idle;
    idle.start();
    QEventLoop loop;
    QTimer::singleShot(kIdleMs, &loop, &QEventLoop::quit);
    loop.exec();
    figures.idleCpuPercent = 100.0 * (cpuMs() - idleStart) / double(idle.elapsed());
    figures.peakRssMb = peakRssMb();

    ui::Storyboard::main().clear();
    state.reset();
    CredentialStore::setInstance(nullptr);
    return figures;
}

void printHeader()
{
    std::printf("%8s %10s %10s %12s %9s %8s %10s  %s\n", "rooms", "wall ms", "cpu ms", "peak RSS MB", "widgets",
                "native", "idle cpu%", "every tile shows its status");
}

void print(const Figures &f)
{
    std::printf("%8d %10.1f %10.1f %12.1f %9d %8d %10.2f  %s\n", f.rooms, f.wallMs, f.cpuMs, f.peakRssMb, f.widgets,
                f.nativeWindows, f.idleCpuPercent, f.complete ? "yes" : "NO");
}

bool parse(const QByteArray &line, Figures &f)
{
    char complete[8] = {};
    if (std::sscanf(line.constData(), "%d %lf %lf %lf %d %d %lf %7s", &f.rooms, &f.wallMs, &f.cpuMs, &f.peakRssMb,
                    &f.widgets, &f.nativeWindows, &f.idleCpuPercent, complete) != 8)
        return false;
    f.complete = QByteArray(complete) == "yes";
    return true;
}

// Runs one size in a child process and reads its line of figures.
bool runChild(const QString &program, int rooms, Figures &figures)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(program, {QStringLiteral("--rooms"), QString::number(rooms)});
    if (!child.waitForFinished(120000) || child.exitCode() != 0)
        return false;
    const QList<QByteArray> lines = child.readAllStandardOutput().trimmed().split('\n');
    return !lines.isEmpty() && parse(lines.last(), figures);
}

} // namespace

int main(int argc, char **argv)
{
    // Headless unless a platform is named (a virtual display shows what native windows cost).
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // As the application runs by default: frame traces off.
    QLoggingCategory::setFilterRules(QStringLiteral("kivo.*.debug=false"));
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (const qsizetype at = args.indexOf(QStringLiteral("--rooms")); at >= 0 && at + 1 < args.size()) {
        print(load(args.at(at + 1).toInt()));
        return 0;
    }

    const QList<int> sizes{64, 256, 1024};
    QList<Figures> all;
    std::printf("Loading N rooms (%d a controller): device lists, one parameter read each, %d reports each\n",
                kRoomsPerController, kReportsPerRoom);
    printHeader();
    for (int rooms : sizes) {
        Figures figures;
        if (!runChild(app.applicationFilePath(), rooms, figures)) {
            std::printf("%8d failed\n", rooms);
            return 1;
        }
        print(figures);
        all << figures;
    }
    const Figures &small = all.first();
    const Figures &large = all.last();
    const double timeRatio = large.cpuMs / small.cpuMs;
    const double memoryRatio = large.peakRssMb / small.peakRssMb;
    std::printf("ratio %d/%d: wall %.1f, cpu %.1f, peak RSS %.2f (linear is %d)\n", large.rooms, small.rooms,
                large.wallMs / small.wallMs, timeRatio, memoryRatio, large.rooms / small.rooms);
    const bool met = large.complete && large.cpuMs <= 1000 && large.peakRssMb <= 100 && timeRatio <= 20
                     && memoryRatio <= 2 && large.nativeWindows <= 1 && large.idleCpuPercent < 0.5;
    std::printf("goals (%d rooms: cpu <= 1000 ms, peak RSS <= 100 MB, ratios <= 20 and 2, one native window, "
                "idle cpu < 0.5 %%): %s\n",
                large.rooms, met ? "met" : "NOT MET");
    // The figures are for reading; a grid that did not show every room's status is a failure.
    return std::all_of(all.cbegin(), all.cend(), [](const Figures &f) { return f.complete; }) ? 0 : 1;
}
