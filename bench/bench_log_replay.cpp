// Replay of a long communication log: a 100,000-line "_comm.gsl" of the simulated module's live records is
// deciphered, its hex read, every record decoded in detailed form and the rows stored, as the log window
// does it. Also the refiltering of a window with a million rows.

#include "log/log_decoder.h"
#include "log/log_replay.h"
#include "log/log_store.h"
#include "sim/live_log.h"
#include "util/cipher.h"
#include "util/codecs.h"
#include "util/file_io.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace qrl {
namespace {

constexpr std::size_t kLines = 100000;

// The communication lines of a session: one live record every 400 ms.
std::vector<AnsiString> SessionLines(std::size_t count)
{
    sim::LiveLogScript script;
    std::vector<AnsiString> lines;
    lines.reserve(count);
    char time[32];
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t seconds = i * 2 / 5;
        std::snprintf(time, sizeof time, "05.03.2024 %02zu:%02zu:%02zu", 10 + seconds / 3600 % 14, seconds / 60 % 60,
                      seconds % 60);
        const tduomenys record = script.Next().bytes;
        lines.push_back(AnsiString(time) + "\t" + BytesToHex(record, 0, static_cast<int>(record.size())));
    }
    return lines;
}

// The file, written once per run.
const std::string& CommFile()
{
    static const std::string file = [] {
        const auto path =
            std::filesystem::temp_directory_path() / ("bench_log_replay_" + std::to_string(::getpid()) + "_comm.gsl");
        if (!SaveEncryptedLines(path.string(), LogFilePassPhrase, SessionLines(kLines)))
            std::abort();
        std::atexit([] { std::filesystem::remove(CommFile()); });
        return path.string();
    }();
    return file;
}

void BM_ReplayCommFile(benchmark::State& state)
{
    const std::string& file = CommFile();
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

void BM_RefilterMillionRows(benchmark::State& state)
{
    LogStore store;
    LogDecoder decoder;
    decoder.AddLogRow = [&store](const LogRow& row) { store.AddLogRow(row); };
    LogReplay replay;
    const std::vector<AnsiString> lines = SessionLines(500000); // two rows each in detailed form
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
