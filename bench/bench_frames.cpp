// The receive path of the link against what a pass over the same bytes costs.
//
// The stream is what the controller connections of 1,024 rooms on 16
// controllers deliver: per room one 233-byte parameter read answer (0x55)
// and four 28-byte status reports (0x70) that each set another temperature,
// in deliveries of 1,460 bytes (one TCP segment). The receive path is cut,
// check, dispatch and record update, measured without an observer (the link
// alone) and with the observers the application has while the room tab is
// shown (the services, which resolve each answered room, and the tab, which
// brings its tile up to date). Work a turn of the event loop does afterwards (the grid's and the
// group list's once-per-turn refresh) is not part of it: bench_loading counts it.
//
// The yardstick is a pass that touches every byte once, one byte a step, in
// a way the compiler cannot vectorise: the receive path must look at every
// byte through a byte-wise check byte, so memcpy's rate is no limit it could
// approach. Each is also run over a copy of the stream far larger than the
// caches, which must cost nothing: the path is bound by its work, not by memory.

#include "LoadedTab.h"

#include "frames/Frame.h"
#include "model/SharedState.h"
#include "peers/PeerFrames.h"
#include "platform/NotificationCenter.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

// Every allocation, counted while a measured section asks for it: Qt's
// containers allocate with malloc, C++ with operator new, which calls it.
extern "C" void *__libc_malloc(std::size_t size);
extern "C" void *__libc_calloc(std::size_t count, std::size_t size);
extern "C" void *__libc_realloc(void *pointer, std::size_t size);

namespace {
bool g_counting = false;
std::size_t g_allocations = 0;
} // namespace

extern "C" void *malloc(std::size_t size)
{
    g_allocations += g_counting;
    return __libc_malloc(size);
}

extern "C" void *calloc(std::size_t count, std::size_t size)
{
    g_allocations += g_counting;
    return __libc_calloc(count, size);
}

extern "C" void *realloc(void *pointer, std::size_t size)
{
    g_allocations += g_counting;
    return __libc_realloc(pointer, size);
}

namespace {

constexpr int kControllers = 16;
constexpr int kRoomsPerController = 64;
constexpr int kRooms = kControllers * kRoomsPerController;
constexpr int kReportsPerRoom = 4;
constexpr qsizetype kDeliverySize = 1460;
// Far past the last-level cache (32 MiB here): every byte comes from memory.
constexpr qsizetype kLargeStreamSize = qsizetype(256) << 20;

constexpr double kGoalAlone = 0.35;    // of the byte pass, without an observer
constexpr double kGoalObserved = 0.25; // of the byte pass, with the room tab's observers
constexpr double kGoalFromMemory = 0.95; // of the figure from cache: no drop beyond noise

// A status report of 28 bytes: on, and a set temperature in tenths.
QByteArray temperatureReport(int c, int r, int tenths)
{
    const char data[] = {0, 16, char(170), 0, 18, char(tenths), 0, 0};
    return PeerFrames::build(0x70, bench::roomMac(c, r), QByteArray(data, sizeof data));
}

struct Stream
{
    std::vector<QByteArray> frames;
    QByteArray bytes;
    QByteArray large; // the bytes again and again, up to kLargeStreamSize
};

const Stream &stream()
{
    static const Stream s = [] {
        Stream out;
        for (int c = 0; c < kControllers; ++c)
            for (int r = 0; r < kRoomsPerController; ++r) {
                out.frames.push_back(bench::parameterAnswer(c, r));
                for (int k = 0; k < kReportsPerRoom; ++k)
                    out.frames.push_back(temperatureReport(c, r, 220 + 10 * k));
            }
        for (const QByteArray &f : out.frames)
            out.bytes += f;
        out.large.reserve(kLargeStreamSize);
        while (out.large.size() + out.bytes.size() <= kLargeStreamSize)
            out.large += out.bytes;
        return out;
    }();
    return s;
}

// One byte a step: each byte is added into a sum that the empty asm pins to
// a register of its own at every step, so that no two bytes are combined.
std::uint64_t bytePass(const char *bytes, qsizetype size)
{
    std::uint64_t sum = 0;
    for (qsizetype i = 0; i < size; ++i) {
        sum += std::uint8_t(bytes[i]);
        asm volatile("" : "+r"(sum));
    }
    return sum;
}

void report(benchmark::State &state, const QByteArray &bytes)
{
    state.SetBytesProcessed(std::int64_t(bytes.size()) * std::int64_t(state.iterations()));
}

void deliver(ProtocolCommonV2 &engine, const LinkSocket *connection, const QByteArray &bytes)
{
    for (qsizetype at = 0; at < bytes.size(); at += kDeliverySize)
        engine.receiveBytes(connection, QByteArrayView(bytes).sliced(at, std::min(kDeliverySize, bytes.size() - at)));
}

// The engine with the rooms of the stream, each behind its controller, and
// no observer: the cost of the link alone.
struct Alone
{
    SharedState state;
    NotificationCenter center;
    ProtocolCommonV2 engine{state, center};
    std::shared_ptr<LinkSocket> connection = engine.createSocket();

    Alone()
    {
        for (int c = 0; c < kControllers; ++c) {
            auto host = std::make_shared<KivoWiFiHost>();
            host->MAC = bench::controllerMac(c);
            host->socket = connection;
            state.hostList.append(host);
            for (int r = 0; r < kRoomsPerController; ++r) {
                auto room = std::make_shared<KivoDevice>();
                room->MAC = bench::roomMac(c, r);
                room->type = QStringLiteral("1");
                room->wifiHost = host;
                state.roomList.append(room);
            }
        }
    }
    void receive(const QByteArray &bytes) { deliver(engine, connection.get(), bytes); }
};

// The room tab shown with the installation's 1,024 rooms loaded in its grid,
// on the process's engine: the observers the application has.
bench::LoadedTab &observed()
{
    static bench::LoadedTab *const tab = [] {
        auto *loaded = new bench::LoadedTab;
        if (!loaded->load(kRooms, kRoomsPerController))
            std::fprintf(stderr, "bench_frames: the room tab did not load\n");
        return loaded;
    }();
    return *tab;
}

void receiveObserved(const QByteArray &bytes)
{
    bench::LoadedTab &tab = observed();
    deliver(tab.engine(), tab.socketOf(0).get(), bytes);
}

// Ends the turn outside the measurement: what the tab left for it runs there.
void endTurnUntimed(benchmark::State &state)
{
    state.PauseTiming();
    bench::endTurn();
    state.ResumeTiming();
}

void BM_BytePass(benchmark::State &state, const QByteArray &bytes)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(bytePass(bytes.constData(), bytes.size()));
    report(state, bytes);
}

void BM_Check(benchmark::State &state)
{
    const Stream &s = stream();
    for (auto _ : state)
        for (const QByteArray &f : s.frames)
            benchmark::DoNotOptimize(Frame::checkPacketData(f));
    report(state, s.bytes);
}

void BM_Cut(benchmark::State &state)
{
    const Stream &s = stream();
    Frame::Cutter cutter;
    std::size_t frames = 0;
    const Frame::Cutter::OnFrame count = [&](QByteArrayView) { ++frames; };
    for (auto _ : state)
        for (qsizetype at = 0; at < s.bytes.size(); at += kDeliverySize)
            cutter.feed(QByteArrayView(s.bytes).sliced(at, std::min(kDeliverySize, s.bytes.size() - at)), count);
    benchmark::DoNotOptimize(frames);
    report(state, s.bytes);
}

void BM_Receive(benchmark::State &state, const QByteArray &bytes)
{
    Alone alone;
    for (auto _ : state)
        alone.receive(bytes);
    report(state, bytes);
}

void BM_ReceiveObserved(benchmark::State &state, const QByteArray &bytes)
{
    observed();
    for (auto _ : state) {
        receiveObserved(bytes);
        endTurnUntimed(state);
    }
    report(state, bytes);
}

// The throughput of each benchmark, kept for the comparison after the table.
class ComparingReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            const auto it = run.counters.find("bytes_per_second");
            if (it != run.counters.end() && run.run_type == Run::RT_Iteration)
                m_bytesPerSecond[run.benchmark_name()] = it->second.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    double rate(const std::string &name) const
    {
        const auto it = m_bytesPerSecond.find(name);
        return it == m_bytesPerSecond.end() ? 0.0 : it->second;
    }

private:
    std::map<std::string, double> m_bytesPerSecond;
};

template <class Receive>
double allocationsPerFrame(Receive receive)
{
    const Stream &s = stream();
    receive(s.bytes); // indexes built, buffers grown
    bench::endTurn();
    g_allocations = 0;
    g_counting = true;
    receive(s.bytes);
    g_counting = false;
    bench::endTurn();
    return double(g_allocations) / double(s.frames.size());
}

using bench::verdict;

} // namespace

int main(int argc, char **argv)
{
    bench::startHeadless();
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    benchmark::Initialize(&argc, argv);

    const Stream &s = stream();
    benchmark::RegisterBenchmark("BM_BytePass/cache", BM_BytePass, s.bytes);
    benchmark::RegisterBenchmark("BM_BytePass/memory", BM_BytePass, s.large);
    benchmark::RegisterBenchmark("BM_Check", BM_Check);
    benchmark::RegisterBenchmark("BM_Cut", BM_Cut);
    benchmark::RegisterBenchmark("BM_Receive/cache", BM_Receive, s.bytes);
    benchmark::RegisterBenchmark("BM_Receive/memory", BM_Receive, s.large);
    benchmark::RegisterBenchmark("BM_ReceiveObserved/cache", BM_ReceiveObserved, s.bytes);
    benchmark::RegisterBenchmark("BM_ReceiveObserved/memory", BM_ReceiveObserved, s.large);
    ComparingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    const auto rate = [&](const char *name) { return reporter.rate(name) / 1e9; };
    const double pass = rate("BM_BytePass/cache");
    if (pass <= 0) {
        benchmark::Shutdown();
        return 0;
    }
    std::printf("\nthe stream: %d rooms on %d controllers, per room one 233-byte 0x55 and %d 28-byte 0x70, %lld bytes"
                " in %lld-byte deliveries; from memory: %lld MiB\n",
                kRooms, kControllers, kReportsPerRoom, static_cast<long long>(s.bytes.size()),
                static_cast<long long>(kDeliverySize), static_cast<long long>(s.large.size() >> 20));
    std::printf("%-44s %12s %12s %14s %14s\n", "", "cache GB/s", "memory GB/s", "of byte pass", "memory/cache");
    const auto row = [&](const char *label, const char *cache, const char *memory) {
        const double c = rate(cache);
        const double m = memory ? rate(memory) : 0;
        std::printf("%-44s %12.3f %12s %13.1f%% %14s\n", label, c, memory ? QByteArray::number(m, 'f', 3).constData() : "",
                    100.0 * c / pass, memory && c > 0 ? (QByteArray::number(100.0 * m / c, 'f', 1) + " %").constData() : "");
    };
    row("byte pass (one byte a step)", "BM_BytePass/cache", "BM_BytePass/memory");
    row("check byte alone", "BM_Check", nullptr);
    row("cutter alone", "BM_Cut", nullptr);
    row("receive path, no observer", "BM_Receive/cache", "BM_Receive/memory");
    row("receive path, the room tab's observers", "BM_ReceiveObserved/cache", "BM_ReceiveObserved/memory");

    Alone alone;
    std::printf("allocations per frame: %.3f without an observer, %.3f with the room tab's observers\n",
                allocationsPerFrame([&](const QByteArray &b) { alone.receive(b); }),
                allocationsPerFrame(receiveObserved));

    const double fromMemory = std::min({rate("BM_BytePass/memory") / pass,
                                        rate("BM_Receive/memory") / rate("BM_Receive/cache"),
                                        rate("BM_ReceiveObserved/memory") / rate("BM_ReceiveObserved/cache")});
    std::printf("goal: receive path without an observer >= %.0f %% of the byte pass: %s\n", 100 * kGoalAlone,
                verdict(rate("BM_Receive/cache") >= kGoalAlone * pass));
    std::printf("goal: receive path with the room tab's observers >= %.0f %% of the byte pass: %s\n",
                100 * kGoalObserved, verdict(rate("BM_ReceiveObserved/cache") >= kGoalObserved * pass));
    std::printf("goal: no drop from memory larger than the caches (each >= %.0f %% of its figure from cache): %s\n",
                100 * kGoalFromMemory, verdict(fromMemory >= kGoalFromMemory));
    benchmark::Shutdown();
    return 0;
}
