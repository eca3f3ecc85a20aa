// The link reads a whole simulated module: TQRL2 over SimBus against the ModuleSimulator.

#include "link/qrl2.h"
#include "link/sim_bus.h"
#include "link/virtual_clock.h"
#include "sim/module_simulator.h"

#include <gtest/gtest.h>
#include <set>
#include <tuple>

namespace qrl::sim::test {
namespace {

// pairs is the number of distinct items the simulated product must answer in one full read,
// latencyMs is how long the simulator waits before each answer, and loseOneRequest drops one
// request partway through.
struct ReadCase
{
    const char* product;
    std::size_t pairs;
    int latencyMs;
    bool loseOneRequest;
};

class SimBulkRead : public ::testing::TestWithParam<ReadCase>
{
};

// Registers an empty handler for every response code, so the link accepts all answers while the
// test checks only what went over the bus.
void AssignAllResponseEvents(TQRL2& link)
{
    link.HandleEveryResponse([](std::uint8_t, const tduomenys&) {});
}

TEST_P(SimBulkRead, CompletesWithEveryItemOnce)
{
    const ReadCase& c = GetParam();
    VirtualClock clock;
    SimulatorOptions options;
    options.product = c.product;
    options.answerLatencyMs = c.latencyMs;
    ModuleSimulator sim(clock, options);
    SimBus bus(clock);
    TQRL2 link(bus, clock, "");
    AssignAllResponseEvents(link);
    bus.Plug(sim);
    // Running the loop once delivers the plug notification, which the link needs before it reports
    // Connected.
    clock.Advance(0);
    ASSERT_TRUE(link.Connected());
    EXPECT_EQ(link.ProductName(), c.product);

    link.StartReadAll();
    if (c.loseOneRequest) {
        // Waiting for 100 answers puts the dropped request in the middle of the read, so the link
        // has to notice the loss and resend it.
        ASSERT_TRUE(clock.RunUntil([&] { return sim.Counters().answers >= 100; }, 60000));
        sim.DropNextRequests(1);
    }
    // Both waits use virtual milliseconds, so the 50 ms latency cases with a lost request still
    // finish quickly in real time.
    ASSERT_TRUE(clock.RunUntil([&] { return !link.ReadingAll(); }, 120000));
    clock.Advance(200); // the closing StartMonitor goes out
    EXPECT_FALSE(link.ReadTimedOut());
    EXPECT_TRUE(sim.IsMonitoring()) << "the read ends with StartMonitor";

    // Every item answered exactly once: the resend of a lost request is the only extra request.
    std::set<std::tuple<int, int, int>> items;
    std::size_t answers = 0;
    for (const SentReport& s : sim.Sent()) {
        if (s.kind != SentKind::Answer)
            continue;
        ++answers;
        // Each answer is keyed by code, index and sub-index: Single codes use index 0 and only
        // code 0x90 reads a sub-index from byte 3, so two answers for the same item collapse into
        // one set entry.
        const int code = s.report[1];
        const int b = SettingsStore::AddressingOf(code) == Addressing::Single ? 0 : s.report[2];
        const int cIndex = code == 0x90 ? s.report[3] : 0;
        items.emplace(code, b, cIndex);
    }
    // Equal answer and item counts mean no item was answered twice, and matching pairs means none
    // was skipped.
    EXPECT_EQ(answers, c.pairs);
    EXPECT_EQ(items.size(), c.pairs);
    EXPECT_EQ(sim.Counters().requestsLost, c.loseOneRequest ? 1u : 0u);
    EXPECT_EQ(sim.Counters().requestsIgnored, 0u);
}

INSTANTIATE_TEST_SUITE_P(Models, SimBulkRead,
                         ::testing::Values(ReadCase{"QRL1G v1.05.a", 353, 5, false},
                                           ReadCase{"QRL0E4 v1.04.g", 321, 5, false},
                                           ReadCase{"QRL1G v1.05.a", 353, 50, true},
                                           ReadCase{"QRL0E4 v1.04.g", 321, 50, true}));

} // namespace
} // namespace qrl::sim::test
