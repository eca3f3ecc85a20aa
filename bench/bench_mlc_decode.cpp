// Decoding a large compressed log: one million events of the kinds a module stores most.

#include "mlc/log_decompressor.h"

#include <benchmark/benchmark.h>
#include <vector>

namespace {

using qrl::tduomenys;

// One round of a busy module's log: a time stamp, status polls, a GPRS connection with sends, an SMS, a
// call and a few of the module's own events. The log starts with its version and command names.
std::vector<tduomenys> Round()
{
    return {
        {5, 1, 0x98, 0x43, 0x6F, 0x2D},
        {4, 4, 0x07, 0x00, 4},
        {5, 3, 0x41, 0x00, 0x00, 0x00},
        {2, 41, 0x87},
        {9, 2, 0xFF, 0x0F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
        {2, 24, 0x01},
        {2, 26, 0x01},
        {3, 8, 0x01, 1},
        {6, 10, 0x01, 15 << 2, 0x19, 0x10, 0x00},
        {6, 10, 0x01, 3 << 2, 0x00, 0x40, 0x00},
        {3, 14, 0x01, 1},
        {6, 10, 0x02, 15 << 2, 0x0F, 0x20, 0x00},
        {3, 9, 0x01, 1},
        {4, 4, 0x8F, 0x10, 3},
        {2, 12, 0x01},
        {2, 6, 0x05},
        {2, 15, 0x01},
        {6, 38, 3, 0x71, 0x30, 0x01, 0x02},
        {6, 39, 35, 0x00, 0x00, 0x30, 0x39},
        {4, 40, 77, 0x01, 0x2C},
        {4, 42, 38, 1, 4},
        {2, 41, 0x63},
        {5, 3, 0x41, 0x00, 0x02, 0x00},
        {1, 5},
        {2, 16, 0x01},
    };
}

qrl::tLogDecompressor& BigLog()
{
    static qrl::tLogDecompressor log = [] {
        qrl::tLogDecompressor l;
        const std::vector<tduomenys> header = {
            {2, 32, 2},
            {9, 34, 'Q', 0, 'R', 0, 'L', 0, '1', 0},
            {6, 36, 0, 0, 'L', 'E', 'D'},
            {6, 36, 1, 0, 'G', 'M', 'M'},
            {7, 37, 0, 0, 'C', 'R', 'E', 'G'},
            {6, 37, 6, 0, 'C', 'S', 'Q'},
        };
        for (const tduomenys& e : header)
            l.AddEvent(e);
        const std::vector<tduomenys> round = Round();
        while (l.EventCount() < 1'000'000) {
            for (const tduomenys& e : round)
                l.AddEvent(e);
        }
        return l;
    }();
    return log;
}

void BM_DecodeMillionEvents(benchmark::State& state)
{
    qrl::tLogDecompressor& log = BigLog();
    for (auto _ : state) {
        log.ClearItems();
        log.ClearNameTables();
        log.DecodeAll();
        benchmark::DoNotOptimize(log.Items().data());
    }
    state.counters["events"] = log.EventCount();
    state.counters["items"] = static_cast<double>(log.Items().size());
}
BENCHMARK(BM_DecodeMillionEvents)->Unit(benchmark::kMillisecond);

void BM_LoadMillionEvents(benchmark::State& state)
{
    const tduomenys bytes = BigLog().SaveToBytes();
    qrl::tLogDecompressor log;
    for (auto _ : state) {
        log.LoadFromBytes(bytes);
        benchmark::DoNotOptimize(log.Events().data());
    }
}
BENCHMARK(BM_LoadMillionEvents)->Unit(benchmark::kMillisecond);

} // namespace
