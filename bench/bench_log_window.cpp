// "Open log file" in the live log window with a long communication log: a 1,000,000-line "_comm.gsl" of the
// simulated module's live records replayed into the window (rows decoded in detailed form, stored, shown
// in the table), with the event loop running. Besides the time it reports how responsive the window
// stayed: the longest pause between two ticks of a 1 ms timer while the replay ran.

#include "gui/log_window.h"
#include "link/qrl2.h"
#include "link/sim_bus.h"
#include "link/virtual_clock.h"
#include "log/live_log_session.h"
#include "offscreen_app.h"
#include "session_log.h"
#include "settings/module_config.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <string>

namespace qrl::gui {
namespace {

constexpr std::size_t kLines = 1000000;
constexpr qint64 kLongPauseMs = 50;

struct Session
{
    VirtualClock clock;
    SimBus bus{clock};
    TQRL2 link{bus, clock, ""};
    ModuleConfig config{ConfigCatalogues{}, [](int) { return WideString(); }};
    LiveLogSession logs{link, config, LiveLogOptions{}};
};

void BM_ReplayIntoWindow(benchmark::State& state)
{
    bench::OffscreenApp();
    const QString file = QString::fromStdString(bench::SessionCommFile(kLines));
    Session session;
    qint64 longestPauseMs = 0;
    int longPauses = 0;
    std::size_t rows = 0;
    for (auto _ : state) {
        LogWindow window(session.logs, LogWindowOptions{true, {}});
        window.Open();
        QApplication::processEvents(); // the first paint is not part of the replay
        QElapsedTimer sinceTick;
        QTimer ticker;
        ticker.setInterval(1);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            const qint64 pause = sinceTick.restart();
            longestPauseMs = std::max(longestPauseMs, pause);
            longPauses += pause > kLongPauseMs ? 1 : 0;
        });
        sinceTick.start();
        ticker.start();
        window.ReplayFiles({file});
        while (window.Replaying())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        ticker.stop();
        window.FlushRows();
        rows = window.Store().RowCount();
    }
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["longest_pause_ms"] = static_cast<double>(longestPauseMs);
    state.counters["pauses_over_50ms"] = longPauses;
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kLines));
}
BENCHMARK(BM_ReplayIntoWindow)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

} // namespace
} // namespace qrl::gui
