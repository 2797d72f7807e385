// The framing path against a plain copy of the same bytes (what no framer can
// beat): building frames, checking them, cutting a stream, and the whole
// receive path of the engine (cut, check, dispatch by function code and, for
// a status report, the update of its room among 1,024). The receive path's
// share of memcpy and its allocations per frame are printed after the table.

#include "link/Frame.h"
#include "link/ProtocolCommonV2.h"
#include "platform/LinkSocket.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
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

constexpr int kRooms = 1024;
constexpr int kControllers = 16;
constexpr int kReportsPerRoom = 4;
constexpr qsizetype kDeliverySize = 16 * 1024; // what one socket read hands over

QString roomMac(int i)
{
    return QStringLiteral("0A0B0C0D%1").arg(i, 6, 16, QLatin1Char('0')).toUpper();
}

// A frame as a controller sends it: its own address as the source.
QByteArray fromRoom(std::uint8_t code, int room, const QByteArray &data)
{
    QByteArray frame = Frame::build(code, QString(), data);
    frame.replace(Frame::kSourceOffset, Frame::kAddressSize, *Frame::macBytes(roomMac(room)));
    frame[frame.size() - 1] = char(Frame::crc8(frame.constData() + 2, frame.size() - 3));
    return frame;
}

// What the controller connections of a large installation deliver: per room
// one 280-byte parameter read answer (0x55), then 28-byte status reports.
struct Stream
{
    std::vector<QByteArray> frames;
    QByteArray bytes;
};

const Stream &stream()
{
    static const Stream s = [] {
        Stream out;
        QByteArray answer;
        for (int k = 0; answer.size() < 260; ++k)
            answer.append('\0').append(char(k)).append(char(k * 7));
        answer.truncate(260);
        for (int room = 0; room < kRooms; ++room) {
            out.frames.push_back(fromRoom(0x55, room, answer));
            for (int r = 0; r < kReportsPerRoom; ++r)
                out.frames.push_back(fromRoom(0x70, room, QByteArray::fromHex("0010AA0011010000")));
        }
        for (const QByteArray &f : out.frames)
            out.bytes += f;
        return out;
    }();
    return s;
}

void report(benchmark::State &state, double frames, double bytes)
{
    state.counters["frames"] = benchmark::Counter(frames * double(state.iterations()), benchmark::Counter::kIsRate);
    state.SetBytesProcessed(std::int64_t(bytes) * state.iterations());
}

// The engine with the rooms of the stream, each behind its controller, and
// no observer: the cost of the link alone.
struct Installation
{
    SharedState state;
    NotificationCenter center;
    ProtocolCommonV2 engine{state, center};
    std::shared_ptr<LinkSocket> connection = engine.createSocket();

    Installation()
    {
        for (int c = 0; c < kControllers; ++c) {
            auto host = std::make_shared<KivoWiFiHost>();
            host->MAC = QStringLiteral("C0C0C0C0C0C0%1").arg(c, 2, 16, QLatin1Char('0')).toUpper();
            host->socket = connection;
            state.hostList.append(host);
        }
        for (int i = 0; i < kRooms; ++i) {
            auto room = std::make_shared<KivoDevice>();
            room->MAC = roomMac(i);
            room->type = QStringLiteral("1");
            room->wifiHost = state.hostList.at(i % kControllers);
            state.roomList.append(room);
        }
    }

    void receive(const QByteArray &bytes)
    {
        for (qsizetype at = 0; at < bytes.size(); at += kDeliverySize)
            engine.receiveBytes(connection.get(), QByteArrayView(bytes).sliced(at, std::min(kDeliverySize, bytes.size() - at)));
    }
};

void buildFrame(benchmark::State &state, const QByteArray &data)
{
    const QString room = roomMac(0);
    for (auto _ : state)
        benchmark::DoNotOptimize(Frame::build(0x51, room, data));
    report(state, 1, double(data.size() + Frame::kOverhead + 1));
}

void BM_BuildShort(benchmark::State &state) { buildFrame(state, QByteArray::fromHex("01120401")); }
void BM_BuildLong(benchmark::State &state) { buildFrame(state, QByteArray(260, '\x01')); }

void BM_Check(benchmark::State &state)
{
    const Stream &s = stream();
    for (auto _ : state)
        for (const QByteArray &f : s.frames)
            benchmark::DoNotOptimize(Frame::checkPacketData(f));
    report(state, double(s.frames.size()), double(s.bytes.size()));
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
    report(state, double(s.frames.size()), double(s.bytes.size()));
}

void BM_Receive(benchmark::State &state)
{
    const Stream &s = stream();
    Installation installation;
    for (auto _ : state)
        installation.receive(s.bytes);
    report(state, double(s.frames.size()), double(s.bytes.size()));
}

void BM_Memcpy(benchmark::State &state)
{
    const Stream &s = stream();
    std::vector<char> target(std::size_t(s.bytes.size()));
    for (auto _ : state) {
        std::memcpy(target.data(), s.bytes.constData(), target.size());
        benchmark::ClobberMemory();
    }
    report(state, double(s.frames.size()), double(s.bytes.size()));
}

// The console table, and the throughput of each benchmark kept for the comparison.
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
    double bytesPerSecond(const std::string &name) const
    {
        const auto it = m_bytesPerSecond.find(name);
        return it == m_bytesPerSecond.end() ? 0.0 : it->second;
    }

private:
    std::map<std::string, double> m_bytesPerSecond;
};

double allocationsPerFrame()
{
    const Stream &s = stream();
    Installation installation;
    installation.receive(s.bytes); // the index is built, the buffers grown
    g_allocations = 0;
    g_counting = true;
    installation.receive(s.bytes);
    g_counting = false;
    return double(g_allocations) / double(s.frames.size());
}

} // namespace

BENCHMARK(BM_BuildShort);
BENCHMARK(BM_BuildLong);
BENCHMARK(BM_Check);
BENCHMARK(BM_Cut);
BENCHMARK(BM_Receive);
BENCHMARK(BM_Memcpy);

int main(int argc, char **argv)
{
    int qtArgc = 1;
    QCoreApplication app(qtArgc, argv);
    benchmark::Initialize(&argc, argv);
    ComparingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double receive = reporter.bytesPerSecond("BM_Receive");
    const double copy = reporter.bytesPerSecond("BM_Memcpy");
    if (receive > 0 && copy > 0)
        std::printf("receive path %.0f MB/s, memcpy of the same %lld bytes %.0f MB/s: %.1f %% of memcpy\n",
                    receive / 1e6, static_cast<long long>(stream().bytes.size()), copy / 1e6, 100.0 * receive / copy);
    std::printf("receive path allocations per frame: %.3f (%zu frames of 28 and 280 bytes, %d rooms)\n",
                allocationsPerFrame(), stream().frames.size(), kRooms);
    benchmark::Shutdown();
    return 0;
}
