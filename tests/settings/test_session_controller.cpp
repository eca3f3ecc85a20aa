// The session as the main window runs it, against the simulator on the virtual clock: what connect starts in
// each operating mode, the read options, and one long operation at a time.

#include "link/commands.h"
#include "link/qrl2.h"
#include "link/sim_bus.h"
#include "link/virtual_clock.h"
#include "settings/session_controller.h"
#include "sim/module_simulator.h"
#include "support/temp_dir.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>

namespace qrl {
namespace {

// Write commands of settings are the read codes with the top bit cleared; the session's own commands (the
// monitor, the clock, requests) lie at 0x40 and above.
bool IsSettingWrite(const sim::ReceivedReport& r)
{
    // Received reports carry the command code in byte 1, the same byte Received checks below.
    // Reports marked lost never reached the module and are not counted.
    return !r.lost && r.report[1] < 0x40;
}

// Wires one simulator, bus, link, configuration and session to a shared virtual clock, and records
// the session's events as counts and lists.
struct SessionRig
{
    // Members are built in declaration order, so the clock, declared first, exists before the
    // module, bus, link and session that take it.
    explicit SessionRig(OperatingMode mode = OperatingMode::Normal)
        : module(clock), bus(clock), link(bus, clock, ""), config({}, {}), session(config, link, clock, mode)
    {
        SessionEvents& e = session.Events;
        // Each handler only counts or appends, so a test can check what happened, and in what
        // order, after it advances the clock.
        e.ModelApplied = [this] { ++applied; };
        e.ReadEnded = [this](bool completed) { ended.push_back(completed); };
        // Records what is running at each busy change, so a final None shows that an operation has
        // finished.
        e.BusyChanged = [this] { busy.push_back(session.Running()); };
        e.Connected = [this] { ++connected; };
    }
    void Plug()
    {
        bus.Plug(module);
        // Advancing by zero runs whatever the plug scheduled for now, which the link needs before
        // it reports being connected.
        clock.Advance(0);
        ASSERT_TRUE(link.Connected());
    }
    bool RunUntilIdle(int limitMs = 120000)
    {
        // Runs the virtual clock until the session is not busy. False means the limit, in virtual
        // milliseconds, passed first.
        return clock.RunUntil([&] { return !session.Busy(); }, limitMs);
    }
    std::size_t SettingWrites() const
    {
        return static_cast<std::size_t>(
            std::count_if(module.Received().begin(), module.Received().end(), IsSettingWrite));
    }
    bool Received(std::uint8_t code) const
    {
        return std::any_of(module.Received().begin(), module.Received().end(),
                           [code](const sim::ReceivedReport& r) { return !r.lost && r.report[1] == code; });
    }

    VirtualClock clock;
    sim::ModuleSimulator module;
    SimBus bus;
    TQRL2 link;
    ModuleConfig config;
    SessionController session;
    int applied = 0;
    int connected = 0;
    std::vector<bool> ended;
    std::vector<LongOperation> busy;
};

TEST(SessionController, ConnectReadsTheModuleInNormalMode)
{
    SessionRig rig;
    // The box is cleared first to show that normal mode ticks it again when the module connects.
    rig.session.SetReadOnConnect(false); // normal mode ticks it at connect
    rig.Plug();
    EXPECT_EQ(rig.connected, 1);
    EXPECT_TRUE(rig.session.ReadOnConnect());
    EXPECT_EQ(rig.session.Running(), LongOperation::Read);
    ASSERT_TRUE(rig.RunUntilIdle());
    EXPECT_EQ(rig.applied, 1);
    EXPECT_EQ(rig.session.ReadsCompleted(), 1);
    EXPECT_EQ(rig.ended, std::vector<bool>{true});
    EXPECT_EQ(rig.busy, (std::vector<LongOperation>{LongOperation::Read, LongOperation::None}));
    EXPECT_TRUE(rig.module.Clock().has_value()) << "the clock is set at connect";
    // The connect read sends no setting write.
    EXPECT_EQ(rig.SettingWrites(), 0u);
}

TEST(SessionController, ReadOptionsOfTheServiceModes)
{
    struct Case
    {
        const char* name;
        bool readOnConnect; // the service page's box
        bool readOption;    // the wizard's "Read QRL5 settings on connect"
        int readsAtConnect;
        int readsOnRequest; // after "Read QRL5 Settings"
    };
    // Reads accumulate, so readsOnRequest includes the connect read: a ticked box gives 1, then 2.
    // With the option unticked, ReadSettings still returns true, yet no read completes.
    const Case cases[] = {
        {"box ticked", true, true, 1, 2},
        {"box unticked: the button still reads", false, true, 0, 1},
        {"option unticked: nothing reads", true, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SessionRig rig(OperatingMode::Service);
        rig.session.SetReadOnConnect(c.readOnConnect);
        rig.session.SetReadSettingsOption(c.readOption);
        rig.Plug();
        rig.clock.Advance(1000);
        ASSERT_TRUE(rig.RunUntilIdle());
        EXPECT_EQ(rig.session.ReadsCompleted(), c.readsAtConnect);
        EXPECT_TRUE(rig.module.IsMonitoring()) << "without a read the monitor is started on its own";

        EXPECT_TRUE(rig.session.ReadSettings());
        rig.clock.Advance(1000);
        ASSERT_TRUE(rig.RunUntilIdle());
        EXPECT_EQ(rig.session.ReadsCompleted(), c.readsOnRequest);
    }
}

TEST(SessionController, NothingElseStartsWhileTheModuleIsRead)
{
    SessionRig rig;
    test::TempDir folder;
    const std::string file = (folder.Path() / "t.mpf").string();
    rig.Plug();
    // Half way through the read.
    ASSERT_TRUE(
        rig.clock.RunUntil([&] { return rig.link.ReadingAll() && rig.link.LastRequest().code >= 0x8B; }, 60000));
    // By now the link is reading and has requested code 0x8B or a later one, so the read has begun
    // but is not done.
    ASSERT_EQ(rig.session.Running(), LongOperation::Read);
    // Kept to show that the refused ChooseModuleType below changes nothing.
    const ModuleType typeBefore = rig.config.ControlWord().moduleType;

    // SendData returns a struct rather than a bool; its busy field says it was refused because an
    // operation is running.
    EXPECT_TRUE(rig.session.SendData().busy);
    EXPECT_FALSE(rig.session.StartReset(ResetKind::FactoryDefault));
    EXPECT_FALSE(rig.session.StartReset(ResetKind::SetDefault));
    EXPECT_FALSE(rig.session.LoadTemplate(file).has_value());
    EXPECT_FALSE(rig.session.SaveTemplate(file).has_value());
    // The refused save must not have created the file in the temporary folder.
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_FALSE(rig.session.ChooseModuleType(ModuleType::Magellan, [] { return true; }));
    EXPECT_EQ(rig.config.ControlWord().moduleType, typeBefore);
    EXPECT_EQ(rig.session.RefreshOperators(true, true), RefreshRefusal::Busy);
    EXPECT_FALSE(rig.session.ReadSettings());

    ASSERT_TRUE(rig.RunUntilIdle());
    EXPECT_EQ(rig.SettingWrites(), 0u) << "the module got nothing built from a half-read model";
    EXPECT_FALSE(rig.Received(0x50)) << "nor a reset";
    // The refused requests added no second read.
    EXPECT_EQ(rig.session.ReadsCompleted(), 1);
}

TEST(SessionController, WriteRunsAloneAndIsReadBack)
{
    SessionRig rig;
    rig.Plug();
    ASSERT_TRUE(rig.RunUntilIdle());
    // The model is changed after the connect read, so the write carries values the module did not
    // have.
    rig.config.Users().AccessPIN = "1234";
    SetApn(rig.config.Gsm(), "written.apn");

    const WriteAllStart start = rig.session.SendData();
    ASSERT_TRUE(start.Started());
    EXPECT_EQ(rig.session.Running(), LongOperation::WriteAll);
    EXPECT_FALSE(rig.session.SendData().Started()) << "a second write is refused";
    EXPECT_FALSE(rig.session.StartReset(ResetKind::SetDefault));
    EXPECT_FALSE(rig.session.ReadSettings());

    // The session starts a read after the write, and waiting for Running to become Read checks
    // that order.
    ASSERT_TRUE(rig.clock.RunUntil([&] { return rig.session.Running() == LongOperation::Read; }, 60000))
        << "the write is followed by a read";
    ASSERT_TRUE(rig.RunUntilIdle());
    // One read at connect and one after the write.
    EXPECT_EQ(rig.session.ReadsCompleted(), 2);
    EXPECT_EQ(rig.config.Gsm().apn, "written.apn");
    // The connect read sent no setting writes, so every setting write the module received came
    // from this write's commands.
    EXPECT_EQ(rig.SettingWrites(), start.commands.size());
}

TEST(SessionController, PageCommandsGoAtOnceWithTheMonitorAfter)
{
    SessionRig rig;
    // A one-command list with no pause after it.
    const CommandList clear{{cmd::StartNetworkScan(), 0}};
    EXPECT_FALSE(rig.session.SendNow(clear)) << "no module";
    rig.Plug();
    EXPECT_FALSE(rig.session.SendNow(clear)) << "refused during the read";
    ASSERT_TRUE(rig.RunUntilIdle());
    rig.clock.Advance(200); // the read's own last command goes out first
    const std::size_t before = rig.module.Received().size();
    EXPECT_TRUE(rig.session.SendNow(clear));
    rig.clock.Advance(200);
    // Exactly two reports go out within 200 ms: the page's command, then the monitor code 0x41.
    ASSERT_EQ(rig.module.Received().size(), before + 2);
    EXPECT_EQ(rig.module.Received()[before].report[1], clear[0].report[0]);
    EXPECT_EQ(rig.module.Received()[before + 1].report[1], 0x41) << "then the monitor";
}

// A write of what was read changes on the module only what the write's own rules change, and a second write
// after the read-back changes nothing at all.
TEST(SessionController, WritingBackWhatWasReadKeepsTheModulesSettings)
{
    // What the first write of a fresh module may change, and why.
    const std::map<std::uint8_t, const char*> ruled{
        {0x8B, "a user without a number is written with no notifications"},
        {0x9F, "staying connected to the cloud ticks \"Every event\" and turns technical info \"No\" into 24 hours"},
        {0xB3, "the panel's baud rate is 57600 unless the module type is Magellan"},
        {0xB4, "a module without remote-server settings gets their defaults"},
        {0xB5, "a module without a remote-server address gets an empty one"},
    };
    // Each product string gives the simulator a different module, so the rules are checked against
    // each one.
    for (const char* product : {"QRL1G v1.05.a", "QRL0G v1.05.a", "QRL0E4 v1.19.i"}) {
        SCOPED_TRACE(product);
        sim::SimulatorOptions options;
        options.product = product;
        VirtualClock clock;
        // Built here rather than as a SessionRig because the simulator takes its options at
        // construction; the clock is still declared first.
        sim::ModuleSimulator module(clock, options);
        SimBus bus(clock);
        TQRL2 link(bus, clock, "");
        ModuleConfig config({}, {});
        SessionController session(config, link, clock, OperatingMode::Normal);
        // What the module answers for each item (the index echoed as the module echoes it).
        const auto answers = [&] {
            // Collects each item's current answer keyed by setting, so two snapshots can be
            // compared item by item.
            std::map<sim::SettingKey, tduomenys> all;
            for (const auto& item : module.Settings().Items())
                all[item.first] = module.Settings().Answer(item.first);
            return all;
        };
        const auto writeAndReadBack = [&] {
            // Counting from the reads already done makes the wait end only after the read that
            // follows this write.
            const int reads = session.ReadsCompleted();
            ASSERT_TRUE(session.SendData().Started());
            ASSERT_TRUE(
                clock.RunUntil([&] { return session.ReadsCompleted() == reads + 1 && !session.Busy(); }, 120000));
        };
        bus.Plug(module);
        // Nothing is requested: in normal mode, plugging in alone starts the connect read.
        ASSERT_TRUE(clock.RunUntil([&] { return session.ReadsCompleted() == 1 && !session.Busy(); }, 120000));

        // A snapshot taken before any write, as the connect read left the module.
        const auto read = answers();
        ASSERT_NO_FATAL_FAILURE(writeAndReadBack());
        const auto written = answers();
        for (const auto& [key, payload] : written) {
            SCOPED_TRACE(testing::Message() << std::hex << int(key.code) << " " << int(key.index));
            // After the first write, only items whose code has an entry in ruled may differ; any
            // other change fails here.
            if (payload != read.at(key)) {
                EXPECT_TRUE(ruled.count(key.code)) << "changed by the write without a rule";
            }
        }

        // The first write's changes are now on the module and in the read-back model, so writing
        // again must leave every answer equal.
        ASSERT_NO_FATAL_FAILURE(writeAndReadBack());
        EXPECT_EQ(answers(), written) << "a second write changes nothing";
    }
}

TEST(SessionController, ResetsWithAndWithoutAModule)
{
    SessionRig rig;
    EXPECT_FALSE(rig.session.StartReset(ResetKind::FactoryDefault)) << "the factory default needs a module";
    EXPECT_TRUE(rig.session.StartReset(ResetKind::SetDefault)) << "the pages' defaults need none";
    EXPECT_EQ(rig.session.Running(), LongOperation::Reset);
    // The pages' defaults run as a Reset operation even without a module. The limit allows the
    // factory reset wait plus 100 ms.
    ASSERT_TRUE(rig.RunUntilIdle(kFactoryResetWaitMs + 100));

    rig.Plug();
    ASSERT_TRUE(rig.RunUntilIdle());
    // After the connect read, the factory default sends reset code 0x50 and then reads the module
    // again.
    EXPECT_TRUE(rig.session.StartReset(ResetKind::FactoryDefault));
    ASSERT_TRUE(rig.RunUntilIdle());
    EXPECT_TRUE(rig.Received(0x50));
    EXPECT_EQ(rig.session.ReadsCompleted(), 2) << "a factory default is read back";
}

// Splits a word most significant byte first, the order ProcessQRL2CR reads in: 1u << 25 gives
// 0x02, 0, 0, 0.
tduomenys BigEndian32(std::uint32_t word)
{
    return {static_cast<std::uint8_t>(word >> 24), static_cast<std::uint8_t>(word >> 16),
            static_cast<std::uint8_t>(word >> 8), static_cast<std::uint8_t>(word)};
}

// A module whose reporting settings are guarded by a password: a wrong password keeps them locked and says
// so; the right one lifts the lock, and the stored password is read so that its field fills.
TEST(SessionController, UnlockPollsTheModulesLock)
{
    SessionRig rig;
    // The module stores a password under 0x87 and a control word under 0x8A. That word has bit 25
    // set, the bit the control word tests map to gprsSettingsPassword.
    rig.module.Settings().Set({0x87, 0, 0}, tduomenys{'s', 'e', 'c', 'r', 'e', 't'});
    rig.module.Settings().Set({0x8A, 0, 0}, BigEndian32(1u << 25)); // the password guards the GPRS settings
    int lockKnown = 0;
    rig.session.Events.LockStateKnown = [&] { ++lockKnown; };
    EXPECT_FALSE(rig.session.Unlock("secret")) << "no module";
    rig.Plug();
    ASSERT_TRUE(rig.RunUntilIdle());
    rig.clock.Advance(1000);
    // After the connect read, the link reports the settings locked, and the stored password has
    // not been read into the model.
    ASSERT_TRUE(rig.link.SettingsLocked());
    EXPECT_EQ(rig.config.Reporting().usbPassword, "") << "a locked module keeps its password";
    // Lock events raised during connect are the baseline for the counts below.
    const int afterConnect = lockKnown;

    ASSERT_TRUE(rig.session.Unlock("wrong"));
    // A wrong password sets unlockRefused, ends the pending unlock and raises no lock event.
    rig.clock.Advance(2000);
    EXPECT_TRUE(rig.config.State().unlockRefused);
    EXPECT_FALSE(rig.session.UnlockPending());
    EXPECT_EQ(lockKnown, afterConnect);

    // A new attempt clears the refusal at once, before any answer arrives.
    ASSERT_TRUE(rig.session.Unlock("secret"));
    EXPECT_FALSE(rig.config.State().unlockRefused) << "a new try forgets the refusal";
    rig.clock.Advance(2000);
    EXPECT_FALSE(rig.link.SettingsLocked());
    // The right password unlocks the settings and raises LockStateKnown once; the stored password
    // is then read into the reporting model.
    EXPECT_EQ(lockKnown, afterConnect + 1);
    EXPECT_EQ(rig.config.Reporting().usbPassword, "secret");
}

// "Try to connect" sends the panel's serial settings as the module type allows, and from then on the
// panel's answers reach the status line.
TEST(SessionController, TryPanelConnectStartsAnAttempt)
{
    SessionRig rig;
    EXPECT_EQ(rig.session.TryPanelConnect(), PanelConnectStart::Refused) << "no module";
    rig.Plug();
    ASSERT_TRUE(rig.RunUntilIdle());
    // The connect read's last command is given time to leave before a status is reported.
    rig.clock.Advance(200);
    // A Connecting report with no attempt running leaves the status Clear.
    rig.config.PanelLinkReported(static_cast<int>(PanelLinkStatus::Connecting));
    EXPECT_EQ(rig.config.PanelLink().status, PanelLinkStatus::Clear) << "no attempt runs";

    rig.config.PanelLink().pcPassword = "12G4";
    // A password with a character other than a digit is refused before anything is sent.
    EXPECT_EQ(rig.session.TryPanelConnect(), PanelConnectStart::BadPassword);
    rig.config.PanelLink().pcPassword = "1204";
    rig.config.PanelLink().panelSeries = PanelSeries::EVO;
    const std::size_t before = rig.module.Received().size();
    // Within 500 ms the attempt sends its commands, ending with the monitor code 0x41.
    ASSERT_EQ(rig.session.TryPanelConnect(), PanelConnectStart::Sent);
    rig.clock.Advance(500);
    std::vector<std::uint8_t> codes;
    for (std::size_t i = before; i < rig.module.Received().size(); ++i)
        codes.push_back(rig.module.Received()[i].report[1]);
    EXPECT_EQ(codes, (std::vector<std::uint8_t>{0x0A, 0x32, 0x33, 0x22, 0x41}));
    // The EVO choice is replaced with Auto because the module type is not Magellan.
    EXPECT_EQ(rig.config.PanelLink().panelSeries, PanelSeries::Auto) << "the module type is not Magellan";
    // The password is checked as the module stored it under 0xA2, first two bytes only.
    const tduomenys password = rig.module.Settings().Get({0xA2, 0, 0}).value_or(tduomenys{});
    ASSERT_GE(password.size(), 2u);
    EXPECT_EQ(tduomenys(password.begin(), password.begin() + 2), (tduomenys{0x12, 0xA4}));

    // Connected ends the attempt, so a later NoAnswer no longer changes the status.
    rig.config.PanelLinkReported(static_cast<int>(PanelLinkStatus::Connected));
    EXPECT_EQ(rig.config.PanelLink().status, PanelLinkStatus::Connected);
    EXPECT_FALSE(rig.config.PanelLink().connectionAttempt);
    rig.config.PanelLinkReported(static_cast<int>(PanelLinkStatus::NoAnswer));
    EXPECT_EQ(rig.config.PanelLink().status, PanelLinkStatus::Connected) << "the attempt has ended";
}

// The compressed log window's read is a long operation like the others: it waits for them, and nothing starts
// while it runs; a disconnect ends it.
TEST(SessionController, CompressedLogReadRunsAlone)
{
    SessionRig rig;
    EXPECT_FALSE(rig.session.BeginCompressedLogRead()) << "no module";
    rig.Plug();
    EXPECT_FALSE(rig.session.BeginCompressedLogRead()) << "the settings are being read";
    ASSERT_TRUE(rig.RunUntilIdle());

    // Once the session is idle, the log read takes the single long-operation slot, and BusyChanged
    // reports it.
    ASSERT_TRUE(rig.session.BeginCompressedLogRead());
    EXPECT_EQ(rig.session.Running(), LongOperation::CompressedLogRead);
    EXPECT_EQ(rig.busy.back(), LongOperation::CompressedLogRead);
    EXPECT_FALSE(rig.session.ReadSettings());
    EXPECT_TRUE(rig.session.SendData().busy);
    EXPECT_FALSE(rig.session.BeginCompressedLogRead());
    // Ending the log read frees the slot, so the next begin succeeds.
    rig.session.EndCompressedLogRead();
    EXPECT_EQ(rig.session.Running(), LongOperation::None);

    ASSERT_TRUE(rig.session.BeginCompressedLogRead());
    // Unplugging during the log read frees the slot, as a disconnect does for a settings read.
    rig.bus.Unplug(rig.module);
    rig.clock.Advance(10);
    EXPECT_EQ(rig.session.Running(), LongOperation::None);
}

TEST(SessionController, DisconnectEndsTheReadQuietly)
{
    SessionRig rig;
    int disconnected = 0;
    rig.session.Events.Disconnected = [&] { ++disconnected; };
    rig.Plug();
    // Unplugging once the link is reading cuts the connect read part way through.
    ASSERT_TRUE(rig.clock.RunUntil([&] { return rig.link.ReadingAll(); }, 5000));
    rig.bus.Unplug(rig.module);
    rig.clock.Advance(10);
    EXPECT_EQ(disconnected, 1);
    EXPECT_FALSE(rig.session.Busy());
    // No model is applied from a read cut short, and the busy list still ends at None.
    EXPECT_EQ(rig.applied, 0);
    EXPECT_EQ(rig.busy.back(), LongOperation::None);
}

} // namespace
} // namespace qrl
