// The module library with thousands of entries: 1,000 modules of 5 kept configurations each (5,000 template
// files and rows). How long the index takes to open (with SQLite's check), to list the modules, to give one
// module's history, to keep one more configuration, and the "Modules" window to show it all again.

#include "gui/library_window.h"
#include "library/module_library.h"
#include "link/qrl2.h"
#include "link/sim_bus.h"
#include "link/virtual_clock.h"
#include "offscreen_app.h"
#include "settings/module_config.h"
#include "settings/session_ops.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <QApplication>
#include <QTableView>
#include <QTemporaryDir>
#include <string>

namespace qrl::library {
namespace {

constexpr int kModules = 1000;
constexpr int kEntriesPerModule = 5;
constexpr std::int64_t kStart = 1'797'000'000'000;

// A model with no module and the template it records.
struct OfflineModel
{
    OfflineModel() { config.Attach(link, clock); }
    ~OfflineModel() { config.Detach(); }

    VirtualClock clock;
    SimBus bus{clock};
    TQRL2 link{bus, clock, ""};
    ModuleConfig config{ConfigCatalogues{}, [](int) { return WideString(); }};
};

std::string Serial(int module)
{
    return "S" + std::to_string(1000000 + module);
}

// The library, filled once for every benchmark of the run.
struct Filled
{
    Filled()
    {
        folder = dir.filePath("Library").toStdString();
        ModuleLibrary library(folder);
        const tduomenys records = RecordTemplate(model.config, model.link).records;
        for (int e = 0; e < kEntriesPerModule; ++e)
            for (int m = 0; m < kModules; ++m)
                library.Add({Serial(m), "QRL1G v1.05.a", "v1.05.a", "Owner " + std::to_string(m)},
                            e == 0 ? EntryKind::Read : EntryKind::ChangesWritten, records,
                            kStart + (e * kModules + m) * 1000LL);
    }

    QTemporaryDir dir{QDir::tempPath() + "/qrl-bench-library-XXXXXX"};
    std::string folder;
    OfflineModel model;
};

Filled& Library()
{
    static Filled filled;
    return filled;
}

void BM_LibraryOpen(benchmark::State& state)
{
    const std::string& folder = Library().folder;
    for (auto _ : state) {
        ModuleLibrary library(folder);
        benchmark::DoNotOptimize(library.Available());
    }
}
BENCHMARK(BM_LibraryOpen)->Unit(benchmark::kMillisecond);

void BM_LibraryModules(benchmark::State& state)
{
    ModuleLibrary library(Library().folder);
    for (auto _ : state)
        benchmark::DoNotOptimize(library.Modules());
    state.counters["modules"] = static_cast<double>(library.Modules().size());
}
BENCHMARK(BM_LibraryModules)->Unit(benchmark::kMillisecond);

void BM_LibraryHistory(benchmark::State& state)
{
    ModuleLibrary library(Library().folder);
    int m = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(library.History(Serial(m++ % kModules)));
}
BENCHMARK(BM_LibraryHistory)->Unit(benchmark::kMicrosecond);

void BM_LibraryAdd(benchmark::State& state)
{
    Filled& filled = Library();
    ModuleLibrary library(filled.folder);
    const tduomenys records = RecordTemplate(filled.model.config, filled.model.link).records;
    std::int64_t time = kStart + 1'000'000'000;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            library.Add({"S-added", "QRL1G v1.05.a", "v1.05.a", ""}, EntryKind::Read, records, ++time));
    state.counters["entries/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LibraryAdd)->Unit(benchmark::kMillisecond);

// The "Modules" window read again: every module listed, the first one's history shown.
void BM_ModulesWindowRefresh(benchmark::State& state)
{
    bench::OffscreenApp();
    Filled& filled = Library();
    ModuleLibrary library(filled.folder);
    gui::LibraryWindow window(library, filled.model.config, filled.model.link);
    window.show();
    for (auto _ : state) {
        window.Refresh();
        QApplication::processEvents();
    }
    state.counters["rows"] = window.ModulesView()->model()->rowCount();
}
BENCHMARK(BM_ModulesWindowRefresh)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace qrl::library
