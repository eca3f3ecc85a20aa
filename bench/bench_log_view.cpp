// The log window's list over a million rows: a change of a category box rebuilds the visible rows, the
// search box narrows them by text, and a repaint asks for the texts of one screenful. The rows are those of a
// replayed session of the simulated module (each record with its detailed "DATA" row).

#include "log/log_decoder.h"
#include "log/log_replay.h"
#include "log/log_store.h"
#include "sim/live_log.h"
#include "util/codepage.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>
#include <vector>

namespace qrl {
namespace {

constexpr std::size_t kRecords = 500000; // two rows each
constexpr int kScreenRows = 40;

// The store, filled once per run.
LogStore& MillionRows()
{
    static LogStore store = [] {
        LogStore s;
        LogDecoder decoder;
        decoder.Phrase = [](int number) { return number % 2 ? WideString(u"Receiver acknowledgement") : WideString(); };
        decoder.AddLogRow = [&s](const LogRow& row) { s.AddLogRow(row); };
        sim::LiveLogScript script;
        tduomenys record;
        char time[32];
        for (std::size_t i = 0; i < kRecords; ++i) {
            const std::size_t seconds = i * 2 / 5; // a record every 400 ms
            std::snprintf(time, sizeof time, "05.03.2024 %02zu:%02zu:%02zu", 10 + seconds / 3600 % 14,
                          seconds / 60 % 60, seconds % 60);
            decoder.DecodeLogRecord(script.Next().bytes, false, time);
        }
        return s;
    }();
    return store;
}

void RowCounters(benchmark::State& state, const LogStore& store)
{
    state.counters["rows"] = static_cast<double>(store.RowCount());
    state.counters["visible"] = static_cast<double>(store.VisibleRows().size());
    state.counters["bytes_per_row"] =
        static_cast<double>(store.MemoryUsage()) / static_cast<double>(std::max<std::size_t>(store.RowCount(), 1));
}

// Unchecking and checking "SMS", as a click on the box does.
void BM_Refilter(benchmark::State& state)
{
    LogStore& store = MillionRows();
    store.SetSearchText(u"");
    store.SetChecked(LogCategory::RawData, true);
    bool on = true;
    for (auto _ : state) {
        store.SetChecked(LogCategory::Sms, on = !on);
        store.RefilterRows();
        benchmark::DoNotOptimize(store.VisibleRows().data());
    }
    RowCounters(state, store);
    store.SetChecked(LogCategory::Sms, true);
}
BENCHMARK(BM_Refilter)->Unit(benchmark::kMillisecond);

// A search over every row (RAW DATA on, so the hex rows are searched too): a text that a few rows hold, one
// that many hold, and one that none holds.
void BM_Search(benchmark::State& state)
{
    static const char16_t* const kTexts[] = {u"zone1", u"acc:", u"no such text"};
    LogStore& store = MillionRows();
    store.SetChecked(LogCategory::RawData, true);
    const char16_t* text = kTexts[state.range(0)];
    for (auto _ : state) {
        store.SetSearchText(text);
        store.RefilterRows();
        benchmark::DoNotOptimize(store.VisibleRows().data());
    }
    state.SetLabel(WideToUtf8(text));
    RowCounters(state, store);
    store.SetSearchText(u"");
    store.RefilterRows();
}
BENCHMARK(BM_Search)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// What a repaint of the list asks for: the three texts and the colour of one screenful of rows, here the
// last one (the auto-scrolled view).
void BM_ScreenfulTexts(benchmark::State& state)
{
    LogStore& store = MillionRows();
    store.RefilterRows();
    const std::vector<std::uint32_t>& visible = store.VisibleRows();
    for (auto _ : state) {
        std::size_t characters = 0;
        for (std::size_t r = visible.size() - kScreenRows; r < visible.size(); ++r) {
            const std::uint32_t row = visible[r];
            characters += store.Time(row).size() + store.Short(row).size() + store.Data(row).size();
            benchmark::DoNotOptimize(store.Color(row));
        }
        benchmark::DoNotOptimize(characters);
    }
    RowCounters(state, store);
}
BENCHMARK(BM_ScreenfulTexts)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace qrl
