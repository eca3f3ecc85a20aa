// The write of all settings, the resets and templates against the simulated module: what the module
// stores after a write, what a template carries from one model to another, and what a refused write or
// template leaves alone.

#include "link/commands.h"
#include "link/qrl2.h"
#include "link/sim_bus.h"
#include "link/virtual_clock.h"
#include "settings/module_config.h"
#include "settings/session_ops.h"
#include "settings/template_file.h"
#include "settings/write_all.h"
#include "sim/module_simulator.h"
#include "support/byte_text.h"
#include "support/temp_dir.h"
#include "util/codepage.h"

#include <array>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace qrl {
namespace {

using Store = std::map<sim::SettingKey, tduomenys>;

// Builds the catalogues from tab-separated text: one CID description row and two custom SMS rows,
// which differ only in their first column and in their text.
ConfigCatalogues TestCatalogues()
{
    ConfigCatalogues catalogues;
    catalogues.cidDescriptions = LoadCidDescriptions("Burglary alarm\t1130\tpartition\tzone\t1\t0\t-1\n", {}).entries;
    catalogues.customSms = LoadCustomCidSms("1\t130\tzone\tnull\t-1\t\t\tBurglary zone\n"
                                            "0\t130\tzone\tnull\t-1\t\t\tBurglary zone restored\n");
    return catalogues;
}

WideString TestPhrase(int number)
{
    // Turns a phrase number into "P" followed by the number, so refusals compare as plain text.
    // For example, phrase 92 becomes u"P92".
    return u"P" + AnsiToWide(std::to_string(number));
}

// Every item the module keeps, as it answers a read of it.
Store Snapshot(const sim::SettingsStore& store)
{
    Store items;
    // Walks all 256 codes and 8 groups, up to each one's capacity. Codes with no capacity add
    // nothing. Because the map is keyed and sorted, two snapshots are equal only when they have
    // the same items with the same payloads.
    for (int code = 0; code < 0x100; ++code) {
        for (int group = 0; group < 8; ++group) {
            const auto c = static_cast<std::uint8_t>(code);
            const auto g = static_cast<std::uint8_t>(group);
            for (std::size_t i = 0; i < store.Capacity(c, g); ++i) {
                const sim::SettingKey key{c, g, static_cast<std::uint8_t>(i)};
                items[key] = store.Answer(key);
            }
        }
    }
    return items;
}

tduomenys Prefix(const tduomenys& bytes, std::size_t n)
{
    // Clamps n to the payload size. A payload shorter than the expected prefix then fails on its
    // content instead of reading past its end.
    return tduomenys(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min(n, bytes.size())));
}

tduomenys Ascii(std::string_view text)
{
    return tduomenys(text.begin(), text.end());
}

tduomenys Wide(std::u16string_view text)
{
    return test::WideBytes(text);
}

using test::Cat;

// A user without a number is written as an empty entry: its word and selection do not travel.
std::array<UserEntry, kUserCount> WrittenUsers(const UsersGroup& group)
{
    // Works on a copy, so the group being compared stays untouched.
    std::array<UserEntry, kUserCount> users = group.Users;
    for (UserEntry& user : users) {
        if (user.Number.empty())
            user = UserEntry{};
    }
    return users;
}

// The groups a template carries, compared field by field: everything the write sends.
void ExpectSameWrittenModel(const ModuleConfig& a, const ModuleConfig& b)
{
    // Reporting, GSM and Outputs are compared only on the fields listed here. Any other field may
    // differ between a saved and a loaded model without failing the test.
    EXPECT_EQ(WrittenUsers(a.Users()), WrittenUsers(b.Users()));
    EXPECT_EQ(a.Users().SmsPstn, b.Users().SmsPstn);
    EXPECT_EQ(a.Users().AccessPIN, b.Users().AccessPIN);
    EXPECT_EQ(a.Users().Slots, b.Users().Slots);
    EXPECT_EQ(a.Reporting().channels, b.Reporting().channels);
    EXPECT_EQ(a.Reporting().usbPassword, b.Reporting().usbPassword);
    EXPECT_EQ(a.Reporting().heartbeatEventEnabled, b.Reporting().heartbeatEventEnabled);
    EXPECT_EQ(a.Reporting().heartbeatEventId, b.Reporting().heartbeatEventId);
    EXPECT_EQ(a.Reporting().pstnKissOffMs, b.Reporting().pstnKissOffMs);
    EXPECT_EQ(a.ControlWord(), b.ControlWord());
    EXPECT_EQ(a.PanelLink(), b.PanelLink());
    EXPECT_EQ(a.Inputs(), b.Inputs());
    EXPECT_EQ(a.Outputs().entries, b.Outputs().entries);
    EXPECT_EQ(a.Outputs().controls, b.Outputs().controls);
    EXPECT_EQ(a.Outputs().controlNumbers, b.Outputs().controlNumbers);
    EXPECT_EQ(a.Names(), b.Names());
    EXPECT_EQ(a.Cloud().alarmSettings, b.Cloud().alarmSettings);
    EXPECT_EQ(a.Remote(), b.Remote());
    EXPECT_EQ(a.Gsm().apn, b.Gsm().apn);
    EXPECT_EQ(a.Gsm().userName, b.Gsm().userName);
    EXPECT_EQ(a.Gsm().password, b.Gsm().password);
    EXPECT_EQ(a.Gsm().simPin, b.Gsm().simPin);
    EXPECT_EQ(a.Gsm().simType, b.Gsm().simType);
    EXPECT_EQ(a.Gsm().radioTechnology, b.Gsm().radioTechnology);
    EXPECT_EQ(a.Gsm().manual, b.Gsm().manual);
    // Compares the network choice derived from each GSM group, not the fields it is made from.
    EXPECT_EQ(SelectedNetworkChoice(a.Gsm()), SelectedNetworkChoice(b.Gsm()));
}

// A simulated module on a link with the model attached.
struct Rig
{
    // The members are built in declaration order. clock comes first, so sim, bus and link get a
    // clock that already exists. Reordering the fields would break this.
    Rig() : sim(clock, Options()), bus(clock), link(bus, clock, ""), config(TestCatalogues(), TestPhrase)
    {
        // Runs whatever the plug left due at the current time, so that ReadModule can find the
        // link connected without advancing time.
        config.Attach(link, clock);
        bus.Plug(sim);
        clock.Advance(0);
    }
    // Unhooks the model from the link and clock before any member is destroyed.
    ~Rig() { config.Detach(); }

    static sim::SimulatorOptions Options()
    {
        sim::SimulatorOptions options;
        // This product string also decides the model named in a saved template's header and the
        // factory values the reset test compares against.
        options.product = "QRL0G_(VP) v1.05.a";
        return options;
    }

    void ReadModule()
    {
        ASSERT_TRUE(link.Connected());
        link.StartReadAll();
        // Both the 120000 limit and the wait run on the virtual clock. A read that never ends
        // fails the assert instead of hanging the test.
        ASSERT_TRUE(clock.RunUntil([&] { return !link.ReadingAll(); }, 120000));
        ASSERT_FALSE(link.ReadTimedOut());
        config.ApplyReadResults(false);
    }

    // A value of its own in groups all over the write.
    void Edit()
    {
        config.Tree().FocusUser(config.Users(), 1);
        // The number is stored with its plus sign and spaces removed. "+370 600 12345" is written
        // and read back as "37060012345".
        ASSERT_EQ(EditNumber(config.Users(), 1, "+370 600 12345"), NumberEdit::Stored);
        // Loads user 1 into the tree after the edit, which this test does in the order shown.
        config.Tree().LoadUserIntoTree(config.Users(), 1);
        SetAccessPINText(config.Users(), "1357");
        ReportingChannel& channel = config.Reporting().channels[0];
        channel.usage = ChannelUsage::Used;
        channel.address = "cms.example.lt";
        channel.port = "5001";
        SetApn(config.Gsm(), "m2m.example");
        SetName(config.Names(), ElementKind::Zone, 2, u"Kitchen");
        SetAdditionalPhrase(config.Names(), 5, u"Garage");
        // Sets control number 9. The toggle on the next line shows up in the last byte of the
        // record 0x91/0/9 that is written.
        SetControlNumber(config.Outputs(), 9, "37061111111", config.Io());
        ToggleControlOutput(config.Outputs(), 9, 1);
        SetInputSmsText(config.Inputs(), 0, u"Door open");
        config.Remote().address = "remote.example";
        config.Remote().port = "8080";
    }

    // Writes all settings and waits for the read-back.
    WriteAllStart WriteAndReadBack()
    {
        // The runner lives only in this call. The waits below keep it running until it has
        // finished.
        CommandListRunner runner(link, clock);
        // A refused write returns without starting, so none of the waits run and the caller checks
        // the refusal itself.
        WriteAllStart start = StartWriteAll(config, link, runner);
        if (start.Started()) {
            EXPECT_TRUE(clock.RunUntil([&] { return !runner.Running(); }, 600000));
            EXPECT_TRUE(runner.Completed());
            // After the commands finish, the link reads everything back. The model only shows the
            // module's values once that read is applied.
            EXPECT_TRUE(clock.RunUntil([&] { return !link.ReadingAll(); }, 120000));
            config.ApplyReadResults(false);
        }
        return start;
    }

    VirtualClock clock;
    sim::ModuleSimulator sim;
    SimBus bus;
    TQRL2 link;
    ModuleConfig config;
};

// Each TEST_F gets a fresh Rig with its own clock, simulator and model.
class SessionOps : public ::testing::Test, protected Rig
{
};

TEST_F(SessionOps, WriteStoresExactlyTheEditedValues)
{
    ASSERT_NO_FATAL_FAILURE(ReadModule());
    // Taken after the first read and before any edit, so it holds the module's own values.
    const Store before = Snapshot(sim.Settings());
    ASSERT_NO_FATAL_FAILURE(Edit());

    const WriteAllStart start = WriteAndReadBack();
    ASSERT_TRUE(start.Started());
    // No SIM PIN, no recall patrol and no cloud control: 447 less 3.
    EXPECT_EQ(start.commands.size(), 444u);

    // Each edited item holds the new value; every other item is as the module had it.
    struct Edited
    {
        sim::SettingKey key;
        tduomenys prefix;
    };
    // Only a prefix of each item is checked. This covers the part the edit decides, not any bytes
    // that follow.
    const std::vector<Edited> edited{
        {{0x80, 0, 0}, Cat({Ascii("cms.example.lt:5001"), {0}})},
        {{0x81, 0, 0}, Cat({Ascii("m2m.example"), {0}})},
        {{0x8B, 0, 1}, Cat({{1}, Ascii("37060012345"), {0, 0, 0, 0}})},
        {{0x94, 0, 0}, {0x13, 0x57, 0xFF, 0xFF}},
        {{0x90, 1, 2}, Cat({{1, 2}, Wide(u"Kitchen"), {0, 0}})},
        {{0xAC, 0, 5}, Cat({{5}, Wide(u"Garage"), {0, 0}})},
        {{0x91, 0, 9}, Cat({{9}, Ascii("37061111111"), {0, 0, 0, 0, 0x40}})},
        {{0x93, 0, 0}, Cat({{0}, Wide(u"Door open"), {0, 0}})},
        {{0xB5, 0, 0}, Cat({Ascii("remote.example:8080"), {0}})},
        // What the write puts right of its own: users without a number get word 0, a module that is not of
        // type "Magellan" gets 57600 baud, and the remote server record replaces the module's "none yet".
        {{0x8B, 0, 0}, Cat({{0}, tduomenys(17, 0)})},
        {{0x8B, 0, 2}, Cat({{2}, tduomenys(17, 0)})},
        {{0x8B, 0, 3}, Cat({{3}, tduomenys(17, 0)})},
        {{0x8B, 0, 4}, Cat({{4}, tduomenys(17, 0)})},
        {{0xB3, 0, 0}, {0x00, 0x00, 0xE1, 0x00}},
        {{0xB4, 0, 0}, {0x04, 0, 0, 0, 0, 0, 0, 0, 0x0A, 0x00, '0', 0}},
    };
    const Store after = Snapshot(sim.Settings());
    // A write must neither add nor remove items.
    ASSERT_EQ(after.size(), before.size());
    std::map<sim::SettingKey, bool> expectedChange;
    for (const Edited& e : edited) {
        SCOPED_TRACE(std::to_string(e.key.code) + "/" + std::to_string(e.key.index));
        expectedChange[e.key] = true;
        ASSERT_TRUE(after.count(e.key));
        EXPECT_EQ(Prefix(after.at(e.key), e.prefix.size()), e.prefix);
    }
    for (const auto& [key, payload] : before) {
        // Every 0x84 item is skipped here because it changes with channel usage. Only item 0/0 is
        // checked below, and only for being different.
        if (expectedChange.count(key) || key.code == 0x84)
            continue;
        EXPECT_EQ(after.at(key), payload) << "item " << int(key.code) << "/" << int(key.group) << "/" << int(key.index);
    }
    // Channel 1 is now in use, which `TCPCR` carries.
    EXPECT_NE(after.at({0x84, 0, 0}), before.at({0x84, 0, 0}));
    EXPECT_EQ(config.Reporting().channels[0].usage, ChannelUsage::Used);

    // The read-back shows the same values.
    EXPECT_EQ(config.Users().Users[1].Number, "37060012345");
    // Zone index 2 is the third zone, and the name written there reads back unchanged.
    EXPECT_EQ(config.Names().Name(ElementKind::Zone, 2), u"Kitchen");
    EXPECT_EQ(config.Remote().address, "remote.example");
}

TEST_F(SessionOps, AWriteCutShortByAnUnplugEndsWithoutReadBack)
{
    ASSERT_NO_FATAL_FAILURE(ReadModule());
    CommandListRunner runner(link, clock);
    bool finished = false;
    runner.OnFinished = [&] { finished = true; };
    ASSERT_TRUE(StartWriteAll(config, link, runner).Started());
    // After 3000 ms the write is still going, which the next assert confirms. The unplug therefore
    // lands in the middle of the command list.
    clock.Advance(3000);
    ASSERT_TRUE(runner.Running());
    bus.Unplug(sim);
    // The runner must report its end within 1000 ms of the unplug, rather than waiting for answers
    // that never come.
    ASSERT_TRUE(clock.RunUntil([&] { return finished; }, 1000));
    EXPECT_FALSE(runner.Completed());
    EXPECT_FALSE(runner.Running());
    // A write cut short starts no read-back.
    EXPECT_FALSE(link.ReadingAll());
    // A new run needs a module.
    EXPECT_FALSE(runner.Start({}, false));
}

// Each case builds its own Rig, so the edit of one case cannot affect the next. A refusal pairs
// the phrase text from TestPhrase with the page name.
TEST(SessionOpsRefusal, RefusedWritesSendNothing)
{
    struct Case
    {
        const char* what;
        std::function<void(ModuleConfig&)> edit;
        WriteAllRefusal refusal;
    };
    const std::vector<Case> cases{
        {"short PIN", [](ModuleConfig& c) { c.Users().AccessPIN = "12"; }, {u"P92", "Users"}},
        {"channel without port",
         [](ModuleConfig& c) {
             // Channel 1 is marked as used, with an address but an empty port.
             c.Reporting().channels[1] = {
                 ChannelUsage::Used, "backup.example", "", 0, Transport::Tcp, "", false, "", false};
         },
         {u"P82", "GPRS"}},
        // The key goes out long after the first commands: a bad one must stop the write before them.
        {"bad key",
         [](ModuleConfig& c) { c.Reporting().channels[0].key = "0123456789ABCDEFGH"; },
         {u"Ne HEX GH", "GPRS"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        ASSERT_NO_FATAL_FAILURE(rig.ReadModule());
        c.edit(rig.config);

        const Store before = Snapshot(rig.sim.Settings());
        // Counts what the simulator had already received, so only traffic after the refused start
        // is checked.
        const std::size_t received = rig.sim.Received().size();
        CommandListRunner runner(rig.link, rig.clock);
        const WriteAllStart start = StartWriteAll(rig.config, rig.link, runner);
        EXPECT_EQ(start.refusal, c.refusal);
        EXPECT_TRUE(start.commands.empty());
        EXPECT_FALSE(runner.Running());
        // Lets anything queued by the start go out before the traffic is checked.
        rig.clock.Advance(1000);
        for (std::size_t i = received; i < rig.sim.Received().size(); ++i)
            EXPECT_GE(rig.sim.Received()[i].report[1], 0x40) << "a write command went out";
        // The module's items must match what they were before the attempt.
        EXPECT_EQ(Snapshot(rig.sim.Settings()), before);
    }
}

TEST_F(SessionOps, TemplateSaveAndLoadGiveTheSameModelAndWrite)
{
    ASSERT_NO_FATAL_FAILURE(ReadModule());
    ASSERT_NO_FATAL_FAILURE(Edit());
    test::TempDir dir;
    const std::string file = dir.File("site.mpf");
    // The save records the model as it stands after Edit, without writing it to the module.
    const TemplateSave save = SaveTemplate(config, link, file);
    ASSERT_TRUE(save.ok()) << save.error;
    EXPECT_FALSE(link.TemplateFlag());
    // The model part follows the simulator's product string, but the version is v9.99, not the
    // product's v1.05.
    EXPECT_EQ(LoadTemplateFile(file).headerText, "L:QRL0G_(VP) v9.99\tP:1");

    // Loaded twice into a model with no module: the same model each time, and the write it makes is the
    // write the original model makes.
    SimBus idleBus(clock);
    // Nothing is plugged into this bus, so the loaded model has no module behind it.
    TQRL2 idleLink(idleBus, clock, "");
    ModuleConfig loaded(TestCatalogues(), TestPhrase);
    loaded.Attach(idleLink, clock);
    // Loading a second time over the first must give the same result, so a repeated load adds
    // nothing and loses nothing.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const TemplateLoadResult result = LoadTemplate(loaded, idleLink, file);
        ASSERT_TRUE(result.ok());
        EXPECT_TRUE(loaded.State().loadedFromTemplate);
        ExpectSameWrittenModel(loaded, config);
        // Both command lists are composed without a link. Equal reports and pauses mean the loaded
        // model would write the same thing.
        const auto original = ComposeWriteAll(config, false, WriteAllMode::Module);
        const auto replayed = ComposeWriteAll(loaded, false, WriteAllMode::Module);
        ASSERT_EQ(replayed.size(), original.size());
        for (std::size_t i = 0; i < original.size(); ++i) {
            EXPECT_EQ(replayed[i].report, original[i].report) << "command " << i;
            EXPECT_EQ(replayed[i].pauseAfterMs, original[i].pauseAfterMs) << "command " << i;
        }
    }

    // A damaged copy is refused and leaves the model as it was.
    std::string bytes = test::ReadFileText(file);
    // Flips one bit in byte 40, which lies beyond the fixed file header at bytes 0 to 15, so the
    // payload no longer matches its checksum.
    bytes[40] = static_cast<char>(bytes[40] ^ 0x10);
    const std::string damaged = dir.File("damaged.mpf");
    test::WriteFileText(damaged, bytes);
    // An edit made after the load is here to show whether the refused load touches the model.
    SetApn(loaded.Gsm(), "edited.after.load");
    const CommandList beforeRefusal = ComposeWriteAll(loaded, false, WriteAllMode::Module);
    const TemplateLoadResult refused = LoadTemplate(loaded, idleLink, damaged);
    EXPECT_EQ(refused.error, TemplateError::Corrupted);
    EXPECT_EQ(loaded.Gsm().apn, "edited.after.load");
    const CommandList afterRefusal = ComposeWriteAll(loaded, false, WriteAllMode::Module);
    ASSERT_EQ(afterRefusal.size(), beforeRefusal.size());
    for (std::size_t i = 0; i < afterRefusal.size(); ++i)
        EXPECT_EQ(afterRefusal[i].report, beforeRefusal[i].report) << "command " << i;
    // This model was attached by hand outside a Rig, so it is detached by hand.
    loaded.Detach();
}

// The records of a loaded template under another header text.
tduomenys Records(const TemplateLoadResult& loaded, const std::string& header)
{
    // Rebuilds the record bytes with the given header text first, then every loaded record in
    // order. Each length byte is the body size minus 1.
    tduomenys bytes{static_cast<std::uint8_t>(header.size() - 1), kTemplateHeaderCode};
    bytes.insert(bytes.end(), header.begin(), header.end());
    for (const TemplateRecord& r : loaded.records) {
        bytes.push_back(static_cast<std::uint8_t>(r.body.size() - 1));
        bytes.push_back(r.code);
        bytes.insert(bytes.end(), r.body.begin(), r.body.end());
    }
    return bytes;
}

TEST(SessionOpsNoModule, TemplateWithoutAModuleNamesQRL0)
{
    VirtualClock clock;
    SimBus bus(clock);
    TQRL2 link(bus, clock, "");
    ModuleConfig config(TestCatalogues(), TestPhrase);
    config.Attach(link, clock);
    // Recording ignores the checks a module write makes, not the conversions.
    config.Users().AccessPIN = "1";
    test::TempDir dir;
    const TemplateSave save = SaveTemplate(config, link, dir.File("blank.mpf"));
    ASSERT_TRUE(save.ok()) << save.error;
    // With no module, the header names QRL0.
    EXPECT_EQ(LoadTemplateFile(dir.File("blank.mpf")).headerText, "L:QRL0 v9.99\tP:1");

    // A template of another model, loaded and saved again without a module, keeps its model.
    const std::string qrl1 = dir.File("qrl1.mpf");
    // Rewrites the blank template's records under a QRL1G header.
    ASSERT_TRUE(SaveTemplateFile(qrl1, Records(LoadTemplateFile(dir.File("blank.mpf")), "L:QRL1G v9.99\tP:1")));
    ASSERT_TRUE(LoadTemplate(config, link, qrl1).ok());
    // Loading that file switches the model to QRL1.
    EXPECT_TRUE(config.State().flags.QRL1);
    ASSERT_TRUE(SaveTemplate(config, link, dir.File("again.mpf")).ok());
    // Saving again without a module keeps the loaded model's header, not QRL0.
    EXPECT_EQ(LoadTemplateFile(dir.File("again.mpf")).headerText, "L:QRL1G v9.99\tP:1");

    config.Remote().key = "XY";
    // The remote key "XY" is not hex, so the save is refused with the Remote server page named.
    const TemplateSave refused = SaveTemplate(config, link, dir.File("refused.mpf"));
    EXPECT_EQ(refused.refusal, (WriteAllRefusal{u"Ne HEX XY", "Remote server"}));
    // A refused save leaves no file behind.
    EXPECT_FALSE(std::filesystem::exists(dir.File("refused.mpf")));
    config.Detach();
}

TEST_F(SessionOps, FactoryDefaultResetsTheModuleAndReadsItBack)
{
    ASSERT_NO_FATAL_FAILURE(ReadModule());
    ASSERT_NO_FATAL_FAILURE(Edit());
    // The edited values are on the module first, so the reset has something to undo.
    ASSERT_TRUE(WriteAndReadBack().Started());
    ASSERT_EQ(config.Names().Name(ElementKind::Zone, 2), u"Kitchen");

    ResetRunner reset(config, link, clock);
    bool finished = false;
    reset.OnFinished = [&] { finished = true; };
    // The model is reset right away, before anything goes to the module, so the pages show the
    // defaults at once.
    ASSERT_TRUE(reset.Start(ResetKind::FactoryDefault));
    // The pages show the defaults at once; the module is left alone for 2000 ms after 0x50.
    EXPECT_EQ(config.Users().AccessPIN, "2604");
    EXPECT_EQ(config.Reporting().channels[0].address, "");
    // At 1990 ms the pause after 0x50 has not run out. Another 20 ms brings it to 2010, past the
    // 2000 ms pause, which ends the reset and starts the read.
    clock.Advance(1990);
    EXPECT_FALSE(finished);
    EXPECT_FALSE(link.ReadingAll());
    clock.Advance(20);
    EXPECT_TRUE(finished);
    EXPECT_TRUE(link.ReadingAll());
    ASSERT_TRUE(clock.RunUntil([&] { return !link.ReadingAll(); }, 120000));

    // The module's factory values came back.
    sim::SettingsStore factory(Options().product);
    EXPECT_EQ(Snapshot(sim.Settings()), Snapshot(factory));
    // Zone index 2 reads back its factory name, Zone3.
    EXPECT_EQ(config.Names().Name(ElementKind::Zone, 2), u"Zone3");
    EXPECT_EQ(config.Users().Users[1].Number, "");
    EXPECT_EQ(config.Remote().address, "");
}

TEST(SessionOpsDefaults, SetDefaultLeavesLockedSettingsAlone)
{
    for (const bool locked : {false, true}) {
        SCOPED_TRACE(locked);
        ModuleConfig config(TestCatalogues(), TestPhrase);
        // The fields are filled in declaration order. The key is kept when the settings are
        // locked.
        config.Reporting().channels[0] = {ChannelUsage::Used,
                                          "cms.example",
                                          "5001",
                                          1,
                                          Transport::Tcp,
                                          "1234",
                                          true,
                                          "00112233445566778899AABBCCDDEEFF",
                                          false};
        config.Reporting().usbPassword = "secret";
        config.Gsm().apn = "m2m";
        config.Users().AccessPIN = "1357";
        config.Names().phrases[3] = u"Mine";
        // With locked true, the server address, key, USB password and APN are kept. Everything
        // else reset here is reset either way.
        SetAllDefaults(config, locked);
        EXPECT_EQ(config.Users().AccessPIN, "2604");
        // The account is reset even when locked.
        EXPECT_EQ(config.Reporting().channels[0].account, "");
        EXPECT_EQ(config.Reporting().channels[0].address, locked ? "cms.example" : "");
        EXPECT_EQ(config.Reporting().channels[0].key, locked ? "00112233445566778899AABBCCDDEEFF" : "");
        EXPECT_EQ(config.Reporting().usbPassword, locked ? "secret" : "");
        EXPECT_EQ(config.Gsm().apn, locked ? "m2m" : "");
        // Names and phrases are the factory default's business.
        EXPECT_EQ(config.Names().phrases[3], u"Mine");
    }
}

} // namespace
} // namespace qrl
