// "Send changes" against the simulator: the commands that differ from the write composed at the read, what
// they change in a person's words, that exactly they reach the module, and the check that reads back what
// was written, for the changes and for the write of all settings.

#include "link/qrl2.h"
#include "link/sim_bus.h"
#include "link/virtual_clock.h"
#include "settings/session_controller.h"
#include "settings/write_changes.h"
#include "sim/module_simulator.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <ostream>

namespace qrl {

void PrintTo(const SettingChange& c, std::ostream* out)
{
    *out << c.place.page << " | " << c.place.setting << ": " << c.before << " -> " << c.after;
}

namespace {

constexpr std::uint8_t kApnWrite = 0x01;
constexpr std::uint8_t kPhoneNumberWrite = 0x0B;

struct ChangesRig
{
    explicit ChangesRig(sim::SimulatorOptions options = {})
        : module(clock, options), bus(clock), link(bus, clock, ""), config({}, {}),
          session(config, link, clock, OperatingMode::Normal)
    {
        session.Events.WriteChecked = [this](const WriteCheck& c) { checks.push_back(c); };
        session.Events.Settled = [this](Settlement how) { settled.push_back(how); };
        bus.Plug(module);
        EXPECT_TRUE(clock.RunUntil([&] { return session.ReadsCompleted() == 1 && !session.Busy(); }, 120000));
        clock.Advance(500); // the read's closing commands go out
    }
    // Edits the APN and the second user's number, as the pages do.
    void EditTwoSettings()
    {
        SetApn(config.Gsm(), "web.example");
        ASSERT_EQ(EditNumber(config.Users(), 1, "37060000042"), NumberEdit::Stored);
    }
    // The setting writes the module received from `from` on: write codes lie below 0x40.
    std::vector<tduomenys> SettingWrites(std::size_t from) const
    {
        std::vector<tduomenys> writes;
        for (std::size_t i = from; i < module.Received().size(); ++i)
            if (const auto& r = module.Received()[i]; !r.lost && r.report[1] < 0x40)
                writes.emplace_back(r.report.begin() + 1, r.report.end());
        return writes;
    }

    VirtualClock clock;
    sim::ModuleSimulator module;
    SimBus bus;
    TQRL2 link;
    ModuleConfig config;
    SessionController session;
    std::vector<WriteCheck> checks;
    std::vector<Settlement> settled; // what made the model hold what the module holds, in order
};

TEST(SendChanges, OnlyTheEditedSettingsAreSentVerifiedAndBecomeTheBaseline)
{
    ChangesRig rig;
    ASSERT_TRUE(rig.session.ChangesOffered());
    EXPECT_TRUE(rig.session.PlanChanges().commands.empty()) << "nothing edited yet";

    rig.EditTwoSettings();
    const ChangesPlan plan = rig.session.PlanChanges();
    ASSERT_FALSE(plan.refusal);
    ASSERT_EQ(plan.commands.size(), 2u);
    EXPECT_EQ(plan.commands[0].report[0], kApnWrite) << "in the write's order";
    EXPECT_EQ(plan.commands[1].report[0], kPhoneNumberWrite);
    EXPECT_EQ(plan.commands[1].report[1], 1) << "the second user";
    // A user who gets a number also gets the notifications the write sends only with a number.
    EXPECT_EQ(plan.preview,
              (std::vector<SettingChange>{
                  {{"Users", "Users #2 / Number"}, "\"\"", "\"37060000042\""},
                  {{"Users", "Users #2 / Notification word"}, "0", "196"},
                  {{"Users", "Users #2 / Notifications"}, "[]", "[\"CallOnAlarm\", \"AlarmSms\", \"TroubleSms\"]"},
                  {{"GSM Modem", "APN"}, "\"internet\"", "\"web.example\""},
              }));

    const std::size_t before = rig.module.Received().size();
    ASSERT_TRUE(rig.session.SendChanges(plan.commands));
    EXPECT_FALSE(rig.session.ChangesOffered()) << "one operation at a time";
    EXPECT_FALSE(rig.session.SendData().Started());
    ASSERT_TRUE(rig.clock.RunUntil([&] { return !rig.checks.empty(); }, 20000));
    std::vector<tduomenys> expected;
    for (const PlannedCommand& c : plan.commands)
        expected.push_back(c.report);
    EXPECT_EQ(rig.SettingWrites(before), expected) << "exactly the two commands, nothing else";
    EXPECT_TRUE(rig.checks[0].Verified());
    EXPECT_EQ(rig.module.Settings().Get({0x81, 0, 0}).value().at(0), 'w');
    EXPECT_EQ(rig.settled, (std::vector<Settlement>{Settlement::Read, Settlement::ChangesWritten}));

    // What the module now holds is the new baseline.
    EXPECT_TRUE(rig.session.ChangesOffered());
    EXPECT_TRUE(rig.session.PlanChanges().commands.empty());
}

TEST(SendChanges, ASettingTheModuleDoesNotTakeIsTheOneLineOfTheCheck)
{
    sim::SimulatorOptions options;
    options.ignoredWrites = {0x81};
    ChangesRig rig(options);
    rig.EditTwoSettings();
    ASSERT_TRUE(rig.session.SendChanges(rig.session.PlanChanges().commands));
    ASSERT_TRUE(rig.clock.RunUntil([&] { return !rig.checks.empty(); }, 20000));
    const WriteCheck& check = rig.checks[0];
    EXPECT_TRUE(check.readBack);
    EXPECT_EQ(check.notTaken, (std::vector<SettingChange>{{{"GSM Modem", "APN"}, "\"web.example\"", "\"internet\""}}));
    EXPECT_EQ(rig.config.Gsm().apn, "internet") << "the page shows what the module holds";
    EXPECT_EQ(rig.settled, std::vector<Settlement>{Settlement::Read}) << "a write not verified is not settled";
}

TEST(SendChanges, TheWriteOfAllSettingsChecksItselfAndItsOwnRulesAreNoDifference)
{
    // The demo read gives users without numbers whose words the write clears, and a baud rate the write
    // sets: what the module holds after the write is what was sent.
    ChangesRig rig;
    ASSERT_TRUE(rig.session.SendData().Started());
    ASSERT_TRUE(rig.clock.RunUntil([&] { return !rig.checks.empty() && !rig.session.Busy(); }, 120000));
    EXPECT_TRUE(rig.checks[0].Verified());
    EXPECT_TRUE(rig.checks[0].notTaken.empty());
    EXPECT_EQ(rig.settled, (std::vector<Settlement>{Settlement::Read, Settlement::FullWrite}))
        << "the write's read-back is no read of its own";

    sim::SimulatorOptions options;
    options.ignoredWrites = {0x8B};
    ChangesRig refusing(options);
    refusing.EditTwoSettings();
    ASSERT_TRUE(refusing.session.SendData().Started());
    ASSERT_TRUE(refusing.clock.RunUntil([&] { return !refusing.checks.empty(); }, 120000));
    // Only the user whose number changed differs; the number and the notifications it brings.
    ASSERT_FALSE(refusing.checks[0].notTaken.empty());
    for (const SettingChange& c : refusing.checks[0].notTaken)
        EXPECT_TRUE(c.place.setting.starts_with("Users #2 /")) << c.place.setting;
    EXPECT_EQ(refusing.checks[0].notTaken[0],
              (SettingChange{{"Users", "Users #2 / Number"}, "\"37060000042\"", "\"\""}));
    EXPECT_EQ(refusing.settled, std::vector<Settlement>{Settlement::Read});
}

TEST(SendChanges, NotOfferedWithoutABaseline)
{
    ChangesRig rig;
    ASSERT_TRUE(rig.session.ChangesOffered());
    // A module type change forgets the read.
    ModuleType other =
        rig.config.ControlWord().moduleType == ModuleType::Communicator ? ModuleType::Auto : ModuleType::Communicator;
    ASSERT_TRUE(rig.session.ChooseModuleType(other, [] { return true; }));
    EXPECT_FALSE(rig.session.ChangesOffered());
    EXPECT_TRUE(rig.session.PlanChanges().noBaseline);

    // A new read brings it back; a reset forgets it again.
    ASSERT_TRUE(rig.session.ReadSettings());
    ASSERT_TRUE(rig.clock.RunUntil([&] { return rig.session.ReadsCompleted() == 2 && !rig.session.Busy(); }, 120000));
    EXPECT_TRUE(rig.session.ChangesOffered());
    ASSERT_TRUE(rig.session.StartReset(ResetKind::SetDefault));
    ASSERT_TRUE(rig.clock.RunUntil([&] { return !rig.session.Busy(); }, 20000));
    EXPECT_FALSE(rig.session.ChangesOffered());
}

TEST(SendChanges, SettingsAreNamedByTheirStepInWords)
{
    const std::pair<const char*, SettingPlace> cases[] = {
        {"gsmModem.apn", {"GSM Modem", "APN"}},
        {"gsmModem.simPin", {"GSM Modem", "SIM PIN"}},
        {"users.Users[1].Number", {"Users", "Users #2 / Number"}},
        {"outputs.controlNumbers.5.OutputMask", {"Outputs", "Control numbers #6 / Output mask"}},
        {"QRL2CR.heartbeatPeriod", {"GPRS", "Heartbeat period"}},
        {"QRL2CR.modemRestartHours", {"Advanced settings", "Modem restart hours"}},
        {"names.names.zones[2]", {"Phrases", "Names / Zones #3"}},
        {"remoteServer.key", {"Remote server", "Key"}},
    };
    for (const auto& [path, place] : cases)
        EXPECT_EQ(PlaceOf(path), place) << path;
}

// Commands are matched by their item: the same code with another index is another item, and a code the
// write sends twice is matched by occurrence.
TEST(SendChanges, CommandsAreComparedItemByItem)
{
    const auto command = [](std::initializer_list<std::uint8_t> head) {
        tduomenys report(64, 0);
        std::copy(head.begin(), head.end(), report.begin());
        return PlannedCommand{report, 5};
    };
    const CommandList baseline{command({kPhoneNumberWrite, 0, '1'}), command({kPhoneNumberWrite, 1, '2'}),
                               command({0x26, 1}), command({0x26, 2})};
    CommandList current = baseline;
    EXPECT_TRUE(ChangedCommands(baseline, current).empty());
    std::swap(current[0], current[1]); // the same items in another order
    EXPECT_TRUE(ChangedCommands(baseline, current).empty());
    current[0] = command({kPhoneNumberWrite, 1, '3'});
    current[3] = command({0x26, 3});
    const CommandList changed = ChangedCommands(baseline, current);
    ASSERT_EQ(changed.size(), 2u);
    EXPECT_EQ(changed[0].report, current[0].report);
    EXPECT_EQ(changed[1].report, current[3].report) << "the second 0x26 of the list";
    EXPECT_EQ(ReadBackItems(changed), (std::vector<ItemAddress>{{0x8B, 1, 0}})) << "0x26 has no read";
}

} // namespace
} // namespace qrl
