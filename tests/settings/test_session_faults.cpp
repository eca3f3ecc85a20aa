// The session against a misbehaving module on the virtual clock: requests lost, reports repeated, damaged
// reports between the real ones, the plug pulled in the middle. Whatever happens, the model is the one read
// or the one before, a write is verified only when the module holds what was sent, and an operation the
// unplug cut off is named.

#include "link/qrl2.h"
#include "link/sim_bus.h"
#include "link/virtual_clock.h"
#include "settings/gsm_modem.h"
#include "settings/session_controller.h"
#include "settings/settings_listing.h"
#include "sim/module_simulator.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace qrl {
namespace {

struct FaultRig
{
    explicit FaultRig(sim::SimulatorOptions options = {})
        : module(clock, std::move(options)), bus(clock), link(bus, clock, ""), config({}, {}),
          session(config, link, clock, OperatingMode::Normal)
    {
        SessionEvents& e = session.Events;
        e.Connected = [this] {
            beforeRead = Listing();
            beforeReadWritten = Listing(ModelView::Written);
        };
        e.ReadEnded = [this](bool completed) { ended.push_back(completed); };
        e.WriteChecked = [this](const WriteCheck& check) { checks.push_back(check); };
        e.Interrupted = [this](LongOperation op) { interrupted.push_back(op); };
    }
    Json Listing(ModelView view = ModelView::Everything) const { return ModelJson(config, view); }
    void Plug()
    {
        bus.Plug(module);
        clock.Advance(0);
    }
    bool RunUntilIdle(int limitMs = 300000)
    {
        return clock.RunUntil([&] { return !session.Busy(); }, limitMs);
    }

    VirtualClock clock;
    sim::ModuleSimulator module;
    SimBus bus;
    TQRL2 link;
    ModuleConfig config;
    SessionController session;
    Json beforeRead;
    Json beforeReadWritten;
    std::vector<bool> ended;
    std::vector<WriteCheck> checks;
    std::vector<LongOperation> interrupted;
};

sim::SimulatorOptions Faulty(double p, std::uint32_t seed)
{
    sim::SimulatorOptions options;
    options.seed = seed;
    options.faults.dropProbability = p;
    options.faults.repeatProbability = p;
    options.faults.garbageProbability = p;
    return options;
}

// The first differences between two listings, one per line; empty when they are equal.
std::string Differences(const Json& expected, const Json& actual)
{
    std::string text;
    int shown = 0;
    for (const SettingDifference& d : DiffListings(expected, actual)) {
        if (++shown > 5)
            return text + "...\n";
        text += DiffLine(d) + "\n";
    }
    return text;
}

Json CleanListing()
{
    FaultRig rig;
    rig.Plug();
    EXPECT_TRUE(rig.RunUntilIdle());
    EXPECT_EQ(rig.ended, std::vector<bool>{true});
    return rig.Listing();
}

TEST(SessionFaults, AReadGivesTheModulesSettingsOrTimesOutWithTheOldOnes)
{
    const Json clean = CleanListing();
    int completed = 0;
    for (std::uint32_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        FaultRig rig(Faulty(0.05, seed));
        rig.Plug();
        ASSERT_TRUE(rig.RunUntilIdle());
        ASSERT_EQ(rig.ended.size(), 1u);
        EXPECT_GT(rig.module.Counters().garbageReports, 0u);
        if (rig.ended[0]) {
            ++completed;
            EXPECT_EQ(Differences(clean, rig.Listing()), "")
                << "a completed read is the module's settings, nothing else";
        } else {
            EXPECT_EQ(Differences(rig.beforeRead, rig.Listing()), "") << "a failed read leaves the model as it was";
        }
    }
    // A request lost twice ends a read (one resend), which at 5 % happens in about half of the reads.
    EXPECT_GE(completed, 1);
}

// A read that stops on an answer it cannot place is reported as failed, not completed.
TEST(SessionFaults, AnAnswerTheReadCannotPlaceFailsTheRead)
{
    FaultRig rig;
    // The module names an item-name group the table does not have.
    const auto deliver = rig.bus.onReport;
    rig.bus.onReport = [&](const InputReport& report) {
        InputReport changed = report;
        if (changed[1] == 0x90 && changed[2] == 2 && changed[3] == 5)
            changed[2] = 9;
        deliver(changed);
    };
    rig.Plug();
    ASSERT_TRUE(rig.RunUntilIdle());
    EXPECT_EQ(rig.ended, std::vector<bool>{false});
    EXPECT_EQ(Differences(rig.beforeRead, rig.Listing()), "");
}

// A write under faults: verified only when a clean read of the module afterwards finds what was written.
// With lost requests some writes never reach the module; without them the write and its check get through.
TEST(SessionFaults, AWriteIsVerifiedOnlyWhenTheModuleHoldsIt)
{
    int verified = 0;
    for (const bool drop : {true, false}) {
        for (std::uint32_t seed = 1; seed <= 4; ++seed) {
            SCOPED_TRACE(std::string(drop ? "drop, " : "") + "seed " + std::to_string(seed));
            FaultRig rig(Faulty(0, seed));
            rig.Plug();
            ASSERT_TRUE(rig.RunUntilIdle());
            rig.config.Users().AccessPIN = "1234";
            SetApn(rig.config.Gsm(), "faulty.apn");

            rig.module.SetDropProbability(drop ? 0.05 : 0);
            rig.module.SetRepeatProbability(0.05);
            rig.module.SetGarbageProbability(0.05);
            ASSERT_TRUE(rig.session.SendData().Started());
            ASSERT_TRUE(rig.RunUntilIdle());
            ASSERT_EQ(rig.checks.size(), 1u) << "every write ends with its check";
            const WriteCheck check = rig.checks[0];
            const Json readBack = rig.Listing(ModelView::Written);

            rig.module.SetDropProbability(0);
            rig.module.SetRepeatProbability(0);
            rig.module.SetGarbageProbability(0);
            ASSERT_TRUE(rig.session.ReadSettings());
            ASSERT_TRUE(rig.RunUntilIdle());
            ASSERT_EQ(rig.ended.back(), true);
            if (check.Verified()) {
                ++verified;
                EXPECT_EQ(Differences(readBack, rig.Listing(ModelView::Written)), "")
                    << "verified, yet the module holds something else";
                EXPECT_EQ(rig.config.Gsm().apn, "faulty.apn");
            } else {
                EXPECT_TRUE(!check.readBack || !check.notTaken.empty());
            }
        }
    }
    EXPECT_GE(verified, 1);
}

// The plug pulled in the middle of each long operation: the operation is named, and a read leaves the
// model as it was before it.
TEST(SessionFaults, AnUnplugNamesWhatWasNotFinished)
{
    struct Case
    {
        const char* what;
        LongOperation operation;
    };
    const Case cases[] = {
        {"read", LongOperation::Read},
        {"write", LongOperation::WriteAll},
        {"read-back of a write", LongOperation::WriteAll},
        {"operator refresh", LongOperation::OperatorRefresh},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FaultRig rig;
        rig.session.SetReadOnConnect(true);
        rig.Plug();
        const std::string what = c.what;
        if (what != "read") {
            ASSERT_TRUE(rig.RunUntilIdle());
            rig.config.Users().AccessPIN = "1234";
            SetApn(rig.config.Gsm(), "cut.apn");
        }
        Json before = rig.beforeReadWritten;
        if (what == "write" || what == "read-back of a write") {
            ASSERT_TRUE(rig.session.SendData().Started());
            before = rig.Listing(ModelView::Written);
            if (what == "read-back of a write") {
                ASSERT_TRUE(rig.clock.RunUntil([&] { return rig.link.ReadingAll(); }, 60000));
                before = rig.Listing(ModelView::Written);
            }
        } else if (what == "operator refresh") {
            ASSERT_EQ(rig.session.RefreshOperators(true, true), RefreshRefusal::None);
        }
        rig.clock.Advance(300);
        ASSERT_EQ(rig.session.Running() == LongOperation::Read && what != "read" ? LongOperation::WriteAll
                                                                                 : rig.session.Running(),
                  c.operation);
        rig.bus.Unplug(rig.module);
        rig.clock.Advance(100);
        EXPECT_EQ(rig.interrupted, std::vector<LongOperation>{c.operation});
        EXPECT_FALSE(rig.session.Busy());
        if (what == "read" || what == "read-back of a write")
            EXPECT_EQ(Differences(before, rig.Listing(ModelView::Written)), "") << "nothing of the cut read stays";
        rig.clock.Advance(30000);
        EXPECT_EQ(rig.interrupted.size(), 1u);
    }
}

} // namespace
} // namespace qrl
