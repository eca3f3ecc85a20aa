// Replay of a long communication log: a 100,000-line "_comm.gsl" of the simulated module's live records is
// deciphered, its hex read, every record decoded in detailed form and the rows stored, as the log window
// does it. Also the refiltering of a window with a million rows.

#include "log/log_decoder.h"
#include "log/log_replay.h"
#include "log/log_store.h"
#include "session_log.h"
#include "util/cipher.h"
#include "util/file_io.h"

#include <benchmark/benchmark.h>
#include <string>

namespace qrl {
namespace {

constexpr std::size_t kLines = 100000;

void BM_ReplayCommFile(benchmark::State& state)
{
    const std::string& file = bench::SessionCommFile(kLines);
    std::size_t rows = 0;
    for (auto _ : state) {
        LogStore store;
        LogDecoder decoder;
        decoder.Phrase = [](int number) { return number % 2 ? WideString(u"Receiver acknowledgement") : WideString(); };
        decoder.AddLogRow = [&store](const LogRow& row) { store.AddLogRow(row); };
        LogReplay replay;
        const ReplayResult result = replay.ReplayLogFile(file, decoder);
        if (result.status != ReplayStatus::Done || result.records != kLines)
            state.SkipWithError("the replay did not read every line");
        rows = store.RowCount();
        benchmark::DoNotOptimize(store.VisibleRows().data());
    }
    state.counters["rows"] = static_cast<double>(rows);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kLines));
}
BENCHMARK(BM_ReplayCommFile)->Unit(benchmark::kMillisecond);

// Only the reading of the file: its bytes, deciphered, split into lines.
void BM_ReadCommFile(benchmark::State& state)
{
    const std::string& file = bench::SessionCommFile(kLines);
    for (auto _ : state) {
        const auto bytes = ReadFileBytes(file);
        const auto lines = DecodeEncryptedLines(*bytes, LogFilePassPhrase);
        benchmark::DoNotOptimize(lines->data());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kLines));
}
BENCHMARK(BM_ReadCommFile)->Unit(benchmark::kMillisecond);

void BM_RefilterMillionRows(benchmark::State& state)
{
    LogStore store;
    LogDecoder decoder;
    decoder.AddLogRow = [&store](const LogRow& row) { store.AddLogRow(row); };
    LogReplay replay;
    const std::vector<AnsiString> lines = bench::SessionLines(500000); // two rows each in detailed form
    replay.ReplayLines(lines, decoder);
    bool on = false;
    for (auto _ : state) {
        store.SetChecked(LogCategory::RawData, on = !on);
        store.RefilterRows();
        benchmark::DoNotOptimize(store.VisibleRows().data());
    }
    state.counters["rows"] = static_cast<double>(store.RowCount());
    state.counters["MB"] = static_cast<double>(store.MemoryUsage()) / 1e6;
}
BENCHMARK(BM_RefilterMillionRows)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace qrl
