// The compressed-log read against the simulated module, on a virtual clock.

#include "link/qrl2.h"
#include "link/sim_bus.h"
#include "link/virtual_clock.h"
#include "mlc/compressed_log_transfer.h"
#include "mlc/mlc_texts.h"
#include "sim/compressed_log_data.h"
#include "sim/module_simulator.h"

#include <gtest/gtest.h>
#include <set>

namespace qrl {
namespace {

// Members are built in declaration order, so the clock comes first because every other part takes
// it, and the transfer comes last because it takes the link and the log.
struct Rig
{
    // The fixed formatter makes decoded timestamps independent of the machine's locale.
    Rig() : sim(clock), bus(clock), link(bus, clock, ""), transfer(link, log)
    {
        log.SetDateTimeFormatter(FixedDateTimeFormatter("%d.%m.%Y", "%H:%M:%S"));
        transfer.OnComplete = [this] { ++completions; };
        // Advancing by zero runs the pending work, so the link has found the plugged module before
        // any test starts.
        bus.Plug(sim);
        clock.Advance(0);
        EXPECT_TRUE(link.Connected());
    }

    bool RunToEnd()
    {
        // Returns false when 60,000 ms of virtual time pass without the transfer completing.
        return clock.RunUntil([this] { return transfer.Complete(); }, 60'000);
    }

    // Codes and times of the reports the module received since the start of the read.
    std::vector<std::pair<std::uint8_t, std::int64_t>> Requests() const
    {
        std::vector<std::pair<std::uint8_t, std::int64_t>> requests;
        // Reports before the first 0x48 are skipped, so earlier traffic from the connection does
        // not count, and every report from that point on is kept.
        for (const sim::ReceivedReport& r : sim.Received()) {
            if (r.report[1] == 0x48 || !requests.empty())
                requests.emplace_back(r.report[1], r.timeMs);
        }
        return requests;
    }

    VirtualClock clock;
    sim::ModuleSimulator sim;
    SimBus bus;
    TQRL2 link;
    tLogDecompressor log;
    tCompressedLogTransfer transfer;
    int completions = 0;
};

tduomenys Concatenated(const std::vector<tduomenys>& elements)
{
    tduomenys bytes;
    for (const tduomenys& e : elements)
        bytes.insert(bytes.end(), e.begin(), e.end());
    return bytes;
}

TEST(MlcTransfer, OneEventTakesTwoRequestsThenRestartsTheLiveLog)
{
    Rig rig;
    // A single event gives exactly four reports: one 0x48, two 0x49 and a closing 0x41.
    rig.sim.SetCompressedLog({{3, 8, 1, 0}});
    rig.transfer.Start();
    ASSERT_TRUE(rig.RunToEnd());
    // Gives the report that follows completion time to reach the module before the reports are
    // inspected.
    rig.clock.Advance(200);

    const auto requests = rig.Requests();
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[0].first, 0x48);
    EXPECT_EQ(requests[1].first, 0x49);
    EXPECT_EQ(requests[2].first, 0x49);
    EXPECT_EQ(requests[3].first, 0x41);
    // The start command is followed by its pause on top of the send throttle.
    EXPECT_GE(requests[1].second - requests[0].second, TQRL2::kSendInterval + tCompressedLogTransfer::kStartPauseMs);
    EXPECT_TRUE(rig.sim.IsMonitoring());
    EXPECT_EQ(rig.completions, 1);
    EXPECT_EQ(MlcDoneText(rig.log.EventCount(), rig.log.ByteCount()), u"Done, got 1 events (3 bytes)");
}

TEST(MlcTransfer, DemoLogArrivesWholeAndDecodes)
{
    Rig rig;
    const std::vector<tduomenys> demo = sim::DemoCompressedLog();
    rig.sim.SetCompressedLog(demo);
    rig.log.AddEvent(tduomenys{1, 5}); // a read starts from an empty log
    rig.transfer.Start();
    ASSERT_TRUE(rig.RunToEnd());
    EXPECT_EQ(rig.log.SaveToBytes(), Concatenated(demo));
    // The transfer counts one answer for each event of the demo log.
    EXPECT_EQ(rig.transfer.Answers(), static_cast<int>(demo.size()));

    // A few hundred events of every kind, of a version-2 log that names its commands.
    EXPECT_GE(demo.size(), 200u);
    std::set<int> codes;
    for (const tMLCEvent& e : rig.log.Events())
        codes.insert(e.code);
    for (int code = 1; code <= 42; ++code)
        EXPECT_TRUE(codes.count(code)) << code;
    std::vector<std::string> messages;
    rig.log.OnMessage = [&messages](const std::string& text) { messages.push_back(text); };
    rig.log.DecodeAll();
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(rig.log.Version(), 2);
    EXPECT_FALSE(rig.log.SetupNames().empty());
    EXPECT_FALSE(rig.log.MonitoringNames().empty());
    bool namedSetup = false;
    for (const TMLCItemData& item : rig.log.Items())
        namedSetup |= item.Code == 2 && item.Text2 == u"ERROR" && item.Text3 == u"APNPass_";
    EXPECT_TRUE(namedSetup);
    EXPECT_EQ(MlcTimestampLines(rig.log.Items()).front(), u"Timestamp: Invalid");
}

TEST(MlcTransfer, RefreshResumesAfterALostRequest)
{
    Rig rig;
    const std::vector<tduomenys> demo = sim::DemoCompressedLog();
    rig.sim.SetCompressedLog(demo);
    rig.transfer.Start();
    // Waits for 20 answers, then drops the next request so the read stalls waiting for its answer.
    ASSERT_TRUE(rig.clock.RunUntil([&] { return rig.transfer.Answers() == 20; }, 10'000));
    rig.sim.DropNextRequests(1);
    EXPECT_FALSE(rig.RunToEnd()) << "the read waits for an answer that never comes";
    rig.log.DecodeAll();
    ASSERT_FALSE(rig.log.SetupNames().empty());

    // Refresh clears the decoded names and reads again until the whole log is in, with one
    // completion in total.
    rig.transfer.Refresh();
    EXPECT_TRUE(rig.log.SetupNames().empty());
    ASSERT_TRUE(rig.RunToEnd());
    EXPECT_EQ(rig.log.SaveToBytes(), Concatenated(demo));
    EXPECT_EQ(rig.completions, 1);
}

TEST(MlcTransfer, CancelStopsTheRequestsDropsTheLateAnswerAndRestartsTheLiveLog)
{
    Rig rig;
    const std::vector<tduomenys> demo = sim::DemoCompressedLog();
    rig.sim.SetCompressedLog(demo);
    rig.transfer.Start();
    ASSERT_TRUE(rig.clock.RunUntil([&] { return rig.transfer.Answers() == 20; }, 10'000));
    ASSERT_TRUE(rig.transfer.Running());

    // The request for event 21 is on its way: its answer must not be added.
    EXPECT_TRUE(rig.transfer.Cancel());
    EXPECT_FALSE(rig.transfer.Running());
    EXPECT_FALSE(rig.transfer.Cancel()) << "nothing left to cancel";
    // Request times are compared with this moment to count the 0x49 reports sent after the cancel.
    const std::int64_t cancelledAt = rig.clock.NowMs();
    rig.clock.Advance(1000);
    EXPECT_EQ(rig.log.EventCount(), 20);
    EXPECT_EQ(rig.completions, 0);
    EXPECT_FALSE(rig.transfer.Complete());
    const auto requests = rig.Requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.back().first, 0x41) << "the live log goes on";
    EXPECT_TRUE(rig.sim.IsMonitoring());
    int requestsAfterCancel = 0;
    for (const auto& [code, time] : requests)
        requestsAfterCancel += code == 0x49 && time > cancelledAt;
    EXPECT_LE(requestsAfterCancel, 1) << "only the request already queued may still go out";

    // A new read starts from the first event and gets the whole log.
    rig.transfer.Start();
    ASSERT_TRUE(rig.RunToEnd());
    EXPECT_EQ(rig.log.SaveToBytes(), Concatenated(demo));
    EXPECT_EQ(rig.completions, 1);
}

TEST(MlcTransfer, WithoutAModuleNothingIsSent)
{
    Rig rig;
    rig.bus.Unplug(rig.sim);
    // Lets the link notice the module is gone before the transfer is started.
    rig.clock.Advance(10);
    ASSERT_FALSE(rig.link.Connected());
    const auto received = rig.sim.Received().size();
    rig.transfer.Start();
    EXPECT_FALSE(rig.RunToEnd());
    // The module receives no report, and the log stays empty.
    EXPECT_EQ(rig.sim.Received().size(), received);
    EXPECT_EQ(rig.log.EventCount(), 0);
}

} // namespace
} // namespace qrl
