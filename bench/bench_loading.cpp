// Loading an installation: the engine, the room tab and its grid take the
// answers of N rooms on C controllers straight into the engine's receive
// path (see LoadedTab), headless. Each size runs in a process of its own, so
// that its peak memory is its own; the parent prints the figures, the ratios
// of the largest size to 1,024 rooms, and the goals.
//
//     bench_loading                      64, 256, 1,024 and 5,248 rooms, with the goals
//     bench_loading --rooms N --per M    one size (M rooms a controller), one line of figures

#include "LoadedTab.h"

#include "link/LinkLimits.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kIdleMs = 2000;

struct Size
{
    int rooms;
    int perController;
};

// The largest installation the limits allow: 64 controllers of 82 rooms.
constexpr Size kLargest{LinkLimits::kRooms, LinkLimits::kRoomsPerController};
constexpr Size kSizes[] = {{64, 64}, {256, 64}, {1024, 64}, kLargest};

// The goals: 1,024 rooms and the largest, and how the largest may grow past 1,024.
constexpr double kGoalCpuMs1024 = 100;
constexpr double kGoalRssMb1024 = 50;
constexpr double kGoalCpuMsLargest = 500;
constexpr double kGoalRssMbLargest = 80;
constexpr double kGoalCpuRatio = 6;
constexpr double kGoalRssRatio = 1.6;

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

Figures load(const Size &size)
{
    Figures figures;
    figures.rooms = size.rooms;
    bench::LoadedTab tab;

    QElapsedTimer wall;
    wall.start();
    const double cpuStart = bench::cpuMs();
    figures.complete = tab.load(size.rooms, size.perController);
    figures.wallMs = double(wall.nsecsElapsed()) / 1e6;
    figures.cpuMs = bench::cpuMs() - cpuStart;
    const QWidgetList widgets = QApplication::allWidgets();
    figures.widgets = int(widgets.size());
    for (const QWidget *widget : widgets)
        figures.nativeWindows += widget->internalWinId() != 0;

    // Idle: the event loop runs with nothing arriving.
    const double idleStart = bench::cpuMs();
    QElapsedTimer idle;
    idle.start();
    QEventLoop loop;
    QTimer::singleShot(kIdleMs, &loop, &QEventLoop::quit);
    loop.exec();
    figures.idleCpuPercent = 100.0 * (bench::cpuMs() - idleStart) / double(idle.elapsed());
    figures.peakRssMb = bench::peakRssMb();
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
bool runChild(const QString &program, const Size &size, Figures &figures)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(program, {QStringLiteral("--rooms"), QString::number(size.rooms), QStringLiteral("--per"),
                          QString::number(size.perController)});
    if (!child.waitForFinished(120000) || child.exitCode() != 0)
        return false;
    const QList<QByteArray> lines = child.readAllStandardOutput().trimmed().split('\n');
    return !lines.isEmpty() && parse(lines.last(), figures);
}

using bench::verdict;

} // namespace

int main(int argc, char **argv)
{
    bench::startHeadless();
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (const qsizetype at = args.indexOf(QStringLiteral("--rooms")); at >= 0 && at + 1 < args.size()) {
        const qsizetype per = args.indexOf(QStringLiteral("--per"));
        const int rooms = args.at(at + 1).toInt();
        print(load({rooms, per >= 0 && per + 1 < args.size() ? args.at(per + 1).toInt() : 64}));
        return 0;
    }

    QList<Figures> all;
    std::printf("Loading N rooms: device lists, one parameter read each, %d reports each; 64 rooms a controller,"
                " %d for the largest installation (%d controllers)\n",
                bench::LoadedTab::kReportsPerRoom, kLargest.perController, kLargest.rooms / kLargest.perController);
    printHeader();
    for (const Size &size : kSizes) {
        Figures figures;
        if (!runChild(app.applicationFilePath(), size, figures)) {
            std::printf("%8d failed\n", size.rooms);
            return 1;
        }
        print(figures);
        all << figures;
    }
    const Figures &mid = all.at(2);
    const Figures &large = all.last();
    const double timeRatio = large.cpuMs / mid.cpuMs;
    const double memoryRatio = large.peakRssMb / mid.peakRssMb;
    std::printf("ratio %d/%d: wall %.1f, cpu %.1f, peak RSS %.2f (linear is %.1f)\n", large.rooms, mid.rooms,
                large.wallMs / mid.wallMs, timeRatio, memoryRatio, double(large.rooms) / mid.rooms);
    std::printf("goal: %d rooms in cpu <= %.0f ms and peak RSS <= %.0f MB: %s\n", mid.rooms, kGoalCpuMs1024,
                kGoalRssMb1024, verdict(mid.cpuMs <= kGoalCpuMs1024 && mid.peakRssMb <= kGoalRssMb1024));
    std::printf("goal: %d rooms in cpu <= %.0f ms and peak RSS <= %.0f MB: %s\n", large.rooms, kGoalCpuMsLargest,
                kGoalRssMbLargest, verdict(large.cpuMs <= kGoalCpuMsLargest && large.peakRssMb <= kGoalRssMbLargest));
    std::printf("goal: ratio %d/%d cpu <= %.1f and peak RSS <= %.1f: %s\n", large.rooms, mid.rooms, kGoalCpuRatio,
                kGoalRssRatio, verdict(timeRatio <= kGoalCpuRatio && memoryRatio <= kGoalRssRatio));
    std::printf("goal: one native window and idle cpu < 0.5 %% at %d rooms: %s\n", large.rooms,
                verdict(large.nativeWindows <= 1 && large.idleCpuPercent < 0.5));
    // The figures are for reading; a grid that did not show every room's status is a failure.
    return std::all_of(all.cbegin(), all.cend(), [](const Figures &f) { return f.complete; }) ? 0 : 1;
}
