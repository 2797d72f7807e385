// Building, checking and cutting controller frames, beside a plain copy of
// the same bytes (what no framer can beat).

#include "link/Frame.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

const QString kRoom = QStringLiteral("0A0B0C0D0E0F10");

// A set-temperature command (22 bytes) and a full parameter read answer (233 bytes).
const QByteArray kShortData = QByteArray::fromHex("01120401");
const QByteArray kLongData = QByteArray(214 - 1, '\x01');

// What a controller connection delivers: short and long frames mixed.
struct Stream
{
    std::vector<QByteArray> frames;
    QByteArray bytes;
};

const Stream &stream()
{
    static const Stream s = [] {
        Stream out;
        for (int i = 0; i < 100; ++i) {
            out.frames.push_back(Frame::build(0x51, kRoom, kShortData));
            out.frames.push_back(Frame::build(0x70, kRoom, QByteArray::fromHex("0010AA0111040113")));
            out.frames.push_back(Frame::build(0x55, kRoom, kLongData));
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

void buildFrame(benchmark::State &state, const QByteArray &data)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(Frame::build(0x51, kRoom, data));
    report(state, 1, double(data.size() + Frame::kOverhead + 1));
}

void BM_BuildShort(benchmark::State &state) { buildFrame(state, kShortData); }
void BM_BuildLong(benchmark::State &state) { buildFrame(state, kLongData); }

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
    for (auto _ : state)
        benchmark::DoNotOptimize(cutter.feed(s.bytes));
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

} // namespace

BENCHMARK(BM_BuildShort);
BENCHMARK(BM_BuildLong);
BENCHMARK(BM_Check);
BENCHMARK(BM_Cut);
BENCHMARK(BM_Memcpy);
