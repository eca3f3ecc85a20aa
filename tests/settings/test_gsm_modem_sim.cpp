// The operator list refresh through the link against the simulated module's operator scan.

#include "link/commands.h"
#include "link/qrl2.h"
#include "link/sim_bus.h"
#include "link/virtual_clock.h"
#include "settings/operator_refresh.h"
#include "sim/module_simulator.h"

#include <gtest/gtest.h>

namespace qrl {
namespace {

// Runs a full refresh over a TQRL2 link on a SimBus against ModuleSimulator, whose operator scan
// takes 2.5 s. The refresh sends through link.Send, and the link's decoded answers are routed back
// into OnNetworkNames and OnSelectedNetwork. The test checks the resulting rows, the checked
// selection and the restarted monitor. It also checks the exact request order the module received
// and that no two reports arrived closer than kSendInterval.
TEST(OperatorRefreshWithSimulator, ScanFillsTheListInOrderAndRestartsTheMonitor)
{
    VirtualClock clock;
    sim::SimulatorOptions options;
    options.scanDelayMs = 2500;
    sim::ModuleSimulator module(clock, options);
    // Five operators collapse to three rows: the second 24601 entry and Hidden (24604) get no row
    // of their own. Of the three rows, only Beta's text carries a suffix.
    module.SetOperators({
        {1, "Gamma", "24603", 10, 0},
        {2, "Beta", "24602", 20, 2},
        {1, "Alpha", "24601", 5, 7},
        {1, "Hidden", "24604", 3, 0x39},
        {3, "Alpha again", "24601", 9, 0},
    });
    SimBus bus(clock);
    TQRL2 link(bus, clock, "");
    GsmModemGroup group;
    int closed = 0;
    OperatorRefresh refresh(
        group, clock, [&](const tduomenys& report, int pause) { link.Send(report, pause); },
        {[](int) {}, [&] { ++closed; }}, [](int) { return WideString(u"Unknown"); });
    link.OnNetworkNames = [&](const tduomenys& p) { refresh.OnNetworkNames(p); };
    link.OnSelectedNetwork = [&](const tduomenys& p) { refresh.OnSelectedNetwork(p); };
    bus.Plug(module);
    // Advance(0) runs what is due at time zero; the link must report Connected before anything
    // else is sent.
    clock.Advance(0);
    ASSERT_TRUE(link.Connected());
    // Stores 24602 as the module's selection first, so the later 0xAB read returns it and the Beta
    // row ends up checked.
    link.Send(cmd::SetSelectedNetwork(AnsiString("24602")));
    clock.Advance(200);

    // Only reports after this index belong to the refresh; earlier ones come from connecting and
    // the selection write.
    const std::size_t receivedBefore = module.Received().size();
    // link.Connected() stands in for the module-open flag, with configured and registered both
    // true.
    ASSERT_EQ(refresh.Start(link.Connected(), true, true), RefreshRefusal::None);
    ASSERT_TRUE(clock.RunUntil([&] { return !refresh.Running(); }, 60000));
    // The extra 200 ms lets the closing monitor command reach the module before IsMonitoring is
    // checked.
    clock.Advance(200);

    std::vector<std::pair<std::string, WideString>> rows;
    for (const NetworkEntry& e : group.networks)
        rows.emplace_back(e.identifier, NetworkRowText(e));
    EXPECT_EQ(rows, (std::vector<std::pair<std::string, WideString>>{
                        {"24601", u"Alpha"}, {"24602", u"Beta 3G"}, {"24603", u"Gamma"}}));
    EXPECT_TRUE(group.manual);
    EXPECT_TRUE(group.networks[1].checked);
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(module.IsMonitoring());

    // What the module saw: scan, monitor, page 0 until the scan is done,
    // pages 1..7, the selection, monitor; never two reports closer than the
    // link's send interval.
    std::vector<std::pair<int, int>> requests;
    // previous starts one interval back, so the first report passes the spacing check whatever its
    // time.
    std::int64_t previous = -TQRL2::kSendInterval;
    for (std::size_t i = receivedBefore; i < module.Received().size(); ++i) {
        const sim::ReceivedReport& r = module.Received()[i];
        // In the module's received reports the command code sits at byte 1 and the page at byte 2,
        // one byte later than in what the refresh passes to Send.
        const int code = r.report[1];
        requests.emplace_back(code, code == 0x45 ? r.report[2] : -1);
        EXPECT_GE(r.timeMs - previous, TQRL2::kSendInterval) << "request " << i;
        previous = r.timeMs;
    }
    ASSERT_GE(requests.size(), 4u);
    EXPECT_EQ(requests[0], std::make_pair(0x46, -1));
    EXPECT_EQ(requests[1], std::make_pair(0x41, -1));
    std::size_t at = 2;
    int page0Asks = 0;
    // Counts the run of page-0 requests that follows the scan and monitor.
    while (at < requests.size() && requests[at] == std::make_pair(0x45, 0)) {
        ++page0Asks;
        ++at;
    }
    // Asked at about 0.06, 1.1, 2.1 s while the 2.5 s scan runs, and at 3.2 s
    // with the result.
    EXPECT_EQ(page0Asks, 4);
    // After the page-0 polls, each of pages 1 to 7 must come once, then the selection read and the
    // closing monitor.
    std::vector<std::pair<int, int>> rest(requests.begin() + static_cast<long>(at), requests.end());
    EXPECT_EQ(
        rest,
        (std::vector<std::pair<int, int>>{
            {0x45, 1}, {0x45, 2}, {0x45, 3}, {0x45, 4}, {0x45, 5}, {0x45, 6}, {0x45, 7}, {0xAB, -1}, {0x41, -1}}));
}

} // namespace
} // namespace qrl
