/*
 * Tests the start-up pieces and the connect flow. Settings.ini keys are read through a callback
 * that returns defaults, and the testing-number list is loaded, added to and saved. The
 * phrase-length report, the debug SMS command file and the clock bytes sent on connect are also
 * checked. ReadOnConnect runs against a module simulator on a virtual clock, and StatusDisplay
 * decodes a 16-byte status block. ReadRig turns every callback of the flow into a counter or a
 * recorded value, so each test can check how many times each ending was reached. Options and
 * module settings must be set before Connect, because Connect plugs the module and starts the flow
 * at once.
 */
#include "link/sim_bus.h"
#include "link/virtual_clock.h"
#include "settings/session_flow.h"
#include "sim/module_simulator.h"
#include "support/temp_dir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qrl {
namespace {

// ---- Settings.ini at start ----

TEST(StartupSettings, KeysAndTheirDefaults)
{
    // One start-up case: the ini keys present and the values expected. moduleLibrary defaults to
    // true, so the first four cases leave it out.
    struct Case
    {
        std::map<std::string, std::string> ini;
        OperatingMode mode;
        bool readOnConnect;
        bool autoUpdate;
        bool moduleLibrary = true;
    };
    // Going by these cases, Code "38507" gives Service, "7" gives Engineering, and "abc" gives
    // Normal, the same as no code. READONCONNECT and ModuleLibrary turn off only for "0", not for
    // "false" or "no". AutoUpdate "0" turns it off.
    const Case cases[] = {
        {{}, OperatingMode::Normal, true, true},
        {{{"Code", "abc"}}, OperatingMode::Normal, true, true},
        {{{"Code", "38507"}, {"READONCONNECT", "0"}}, OperatingMode::Service, false, true},
        {{{"Code", "7"}, {"READONCONNECT", "false"}, {"ModuleLibrary", "no"}}, OperatingMode::Engineering, true, true},
        {{{"READONCONNECT", "no"}, {"AutoUpdate", "0"}, {"ModuleLibrary", "0"}},
         OperatingMode::Normal,
         true,
         false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.ini));
        std::vector<std::string> order;
        // The reader records every key it is asked for and falls back to the given default. So the
        // test checks that ReadStartupSettings asks all eight keys, in this fixed order, whatever
        // the ini holds.
        const StartupSettings s = ReadStartupSettings([&](std::string_view key, std::string_view def) {
            order.emplace_back(key);
            const auto it = c.ini.find(std::string(key));
            return it == c.ini.end() ? AnsiString(def) : it->second;
        });
        EXPECT_EQ(s.mode, c.mode);
        EXPECT_EQ(s.readOnConnect, c.readOnConnect);
        EXPECT_EQ(s.autoUpdate, c.autoUpdate);
        EXPECT_EQ(s.moduleLibrary, c.moduleLibrary);
        // No case sets Language, so this is the default the reader passes back.
        EXPECT_EQ(s.language, "English");
        EXPECT_EQ(order, (std::vector<std::string>{"Language", "Code", "LOGFULL", "LOGDEBUG", "AutoUpdate",
                                                   "MANUALSERIAL", "READONCONNECT", "ModuleLibrary"}));
    }
}

// The length must be exactly eleven: ten and twelve digits are both refused.
TEST(StartupSettings, TestingNumbersHaveElevenCharacters)
{
    EXPECT_TRUE(IsTestingNumber("37061234567"));
    EXPECT_FALSE(IsTestingNumber("3706123456"));
    EXPECT_FALSE(IsTestingNumber("370612345678"));
}

TEST(StartupSettings, TestingNumbersLoadAddAndSave)
{
    std::map<std::string, std::string> ini{
        {"PhoneNumber1", "37061234567"}, {"PhoneNumber2", "3706123456"}, {"PhoneNumber3", "37069999999"}};
    const IniReader read = [&](std::string_view key, std::string_view def) {
        const auto it = ini.find(std::string(key));
        return it == ini.end() ? AnsiString(def) : it->second;
    };
    // PhoneNumber2 has only ten digits and is skipped, so two numbers are loaded and their order
    // is kept.
    std::vector<AnsiString> numbers = LoadTestingNumbers(read);
    EXPECT_EQ(numbers, (std::vector<AnsiString>{"37061234567", "37069999999"})) << "10 digits are not loaded";

    struct Case
    {
        const char* typed;
        bool taken;
    };
    // Traced from {…4567, …9999}: "3706123" and "3706123456a" are refused. " 37060000001 " is
    // trimmed and put first, giving {0001, 4567, 9999}. Adding 9999 again is accepted and moves it
    // to the front, giving {9999, 0001, 4567}. Adding 0002 gives {0002, 9999, 0001}, and 4567 is
    // dropped because three is the limit.
    for (const Case c : {Case{"3706123", false}, Case{"3706123456a", false}, Case{" 37060000001 ", true},
                         Case{"37069999999", true}, Case{"37060000002", true}}) {
        SCOPED_TRACE(c.typed);
        const std::vector<AnsiString> before = numbers;
        EXPECT_EQ(AddTestingNumber(numbers, c.typed), c.taken);
        // Only a refusal is checked for leaving the list untouched; an accepted number reorders
        // it.
        if (!c.taken) {
            EXPECT_EQ(numbers, before);
        }
    }
    // The newest first, no repeats, three at the most.
    EXPECT_EQ(numbers, (std::vector<AnsiString>{"37060000002", "37069999999", "37060000001"}));

    ini.clear();
    // The map is cleared first, so afterwards it holds exactly the keys SaveTestingNumbers writes:
    // PhoneNumber1 to PhoneNumber3, in list order.
    SaveTestingNumbers(numbers, [&](std::string_view key, std::string_view value) { ini[std::string(key)] = value; });
    EXPECT_EQ(ini,
              (std::map<std::string, std::string>{
                  {"PhoneNumber1", "37060000002"}, {"PhoneNumber2", "37069999999"}, {"PhoneNumber3", "37060000001"}}));
}

TEST(StartupSettings, PhraseLengthReportOnlyInTheServiceModes)
{
    TCustomCIDSMS entry;
    entry.Code = 130;
    entry.Phrase = 7;
    const WideString tooLong(30, u'x');
    // The lookup gives a 30-character text for phrase 7 and an empty one for every other phrase.
    // The entry uses phrase 7, so its text is over the 25 the report names.
    const std::vector<PhraseLanguage> languages{
        {u"English", 10, [&](int n) { return n == 7 ? tooLong : WideString(); }}};
    // In Normal mode nothing is reported, even for a phrase that is too long.
    EXPECT_TRUE(PhraseLengthReport(OperatingMode::Normal, {entry}, languages).empty());
    for (const OperatingMode mode : {OperatingMode::Service, OperatingMode::Engineering}) {
        const WideString report = PhraseLengthReport(mode, {entry}, languages);
        EXPECT_NE(report.find(u"is longer than 25 (30) symbols. Language: English"), WideString::npos);
    }
}

TEST(StartupSettings, DebugSmsCommandsFillTheGridRows)
{
    test::TempDir folder;
    const std::filesystem::path file = folder.Path() / kDebugSmsCommandsFile;
    EXPECT_TRUE(LoadDebugSmsCommands(file, 3).empty()) << "a missing file gives none";
    // The file mixes CRLF and LF endings and has four lines. With a limit of 3, both kinds of
    // ending split lines, no CR is kept, and "MORE" is cut off.
    std::ofstream(file, std::ios::binary) << "STATUS\r\nINFO 1\nRESET\r\nMORE";
    EXPECT_EQ(LoadDebugSmsCommands(file, 3), (std::vector<AnsiString>{"STATUS", "INFO 1", "RESET"}));
}

TEST(ClockAtConnect, YearByteAndFields)
{
    std::tm t{};
    t.tm_year = 2026 - 1900;
    // tm_mon counts from zero, so 11 is December; the expected second byte, 12, shows the month
    // goes out counted from one. The first byte holds the year within the century: 2026 gives 26.
    t.tm_mon = 11;
    t.tm_mday = 31;
    t.tm_hour = 23;
    t.tm_min = 59;
    t.tm_sec = 58;
    EXPECT_EQ(ClockBytesOf(t), (tduomenys{26, 12, 31, 23, 59, 58, 0}));
    t.tm_year = 2208 - 1900; // (2208 + 48) mod 256 wraps to 208
    EXPECT_EQ(ClockBytesOf(t)[0], 208);
}

// ---- Read on connect against the simulator ----

std::vector<std::uint8_t> ControlWordWith(const sim::SettingsStore& store, std::uint32_t bits)
{
    // Starts from the item's stored bytes, or four zeros when the store lacks it. The store's
    // control word, with the bits ORed in, goes into the first four bytes, most significant first:
    // i = 0 takes bits 24 to 31. Any bytes after the fourth are kept as stored.
    tduomenys word = store.Get({0x8A, 0, 0}).value_or(tduomenys(4, 0));
    const std::uint32_t value = store.ModuleControlWord() | bits;
    for (int i = 0; i < 4; ++i)
        word[i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
    return word;
}

struct ReadRig
{
    explicit ReadRig(sim::SimulatorOptions options = {}) : module(clock, options), bus(clock), link(bus, clock, "")
    {
        // The bulk read moves on only after an assigned response event; these tests count, nothing more.
        link.HandleEveryResponse([](std::uint8_t, const tduomenys&) {});
        flow.Progress = [this](ReadProgress p) { progress.push_back(p); };
        flow.CloseProgress = [this] { ++closed; };
        flow.Completed = [this] { ++completed; };
        flow.TimedOut = [this] { ++timedOut; };
        flow.PasswordCancelled = [this] { ++cancelled; };
        // Each ask takes the next queued answer. A queued nullopt, like an empty queue, answers
        // with no password, and asked counts every call.
        flow.AskPassword = [this]() -> std::optional<std::string> {
            ++asked;
            if (answers.empty())
                return std::nullopt;
            std::optional<std::string> a = answers.front();
            answers.erase(answers.begin());
            return a;
        };
    }
    void Connect()
    {
        bus.Plug(module);
        clock.Advance(0);
        // A failed ASSERT inside this void helper returns only from Connect, so flow.Start is
        // skipped and the test itself goes on.
        ASSERT_TRUE(link.Connected());
        flow.Start();
    }
    // Only the three real endings count. CloseProgress is left out because it also fires when no
    // read starts at all.
    bool Ended() const { return completed + timedOut + cancelled > 0; }

    VirtualClock clock;
    sim::ModuleSimulator module;
    SimBus bus;
    TQRL2 link;
    ReadOnConnect flow{link, clock};
    std::vector<ReadProgress> progress;
    std::vector<std::optional<std::string>> answers;
    int closed = 0, completed = 0, timedOut = 0, cancelled = 0, asked = 0;
};

TEST(ReadOnConnect, ReadsTheWholeModuleWithRisingProgress)
{
    ReadRig rig;
    rig.Connect();
    ASSERT_TRUE(rig.clock.RunUntil([&] { return rig.Ended(); }, 60000));
    EXPECT_EQ(rig.completed, 1);
    EXPECT_EQ(rig.asked, 0);
    EXPECT_GE(rig.closed, 1);
    EXPECT_FALSE(rig.flow.Active());
    ASSERT_FALSE(rig.progress.empty());
    // The total comes from the first report. Every later report must carry the same total, and
    // done must never go down.
    const std::size_t total = rig.progress.front().total;
    EXPECT_GT(total, 100u);
    for (std::size_t i = 1; i < rig.progress.size(); ++i) {
        ASSERT_GE(rig.progress[i].done, rig.progress[i - 1].done) << i;
        ASSERT_EQ(rig.progress[i].total, total);
    }
    // The last report may be up to two items short of the total.
    EXPECT_GE(rig.progress.back().done, total - 2) << "the last view is of the last items";
}

TEST(ReadOnConnect, UsbPasswordAnswers)
{
    struct Case
    {
        const char* name;
        std::vector<std::optional<std::string>> answers;
        int asked;
        int completed;
        int cancelled;
    };
    const Case cases[] = {
        {"right at once", {"1234"}, 1, 1, 0},
        {"wrong, then right", {"9999", "1234"}, 2, 1, 0},
        {"cancelled", {std::nullopt}, 1, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReadRig rig;
        // The module gets the password "1234" and bit 0 of its control word, after which the flow
        // asks for a password. A wrong answer brings a second ask, and nullopt cancels the read.
        rig.module.Settings().Set({0x87, 0, 0}, std::vector<std::uint8_t>{'1', '2', '3', '4'});
        rig.module.Settings().Set({0x8A, 0, 0}, ControlWordWith(rig.module.Settings(), 1u << 0));
        rig.answers = c.answers;
        rig.Connect();
        ASSERT_TRUE(rig.clock.RunUntil([&] { return rig.Ended(); }, 60000));
        EXPECT_EQ(rig.asked, c.asked);
        EXPECT_EQ(rig.completed, c.completed);
        EXPECT_EQ(rig.cancelled, c.cancelled);
        // Whatever the ending, the link must not be left in its bulk-read state.
        EXPECT_EQ(rig.link.ReadingAll(), false);
    }
}

TEST(ReadOnConnect, SilentModuleTimesOut)
{
    ReadRig rig;
    // With every request dropped, only the timeout can end the flow, so the limit is raised to 120
    // s.
    rig.module.SetDropProbability(1.0);
    rig.Connect();
    ASSERT_TRUE(rig.clock.RunUntil([&] { return rig.Ended(); }, 120000));
    EXPECT_EQ(rig.timedOut, 1);
    EXPECT_EQ(rig.completed, 0);
    EXPECT_FALSE(rig.flow.Active());
}

TEST(ReadOnConnect, WaitsTenStepsForTheFirstReportThenReadsAnyway)
{
    sim::SimulatorOptions options;
    options.firstStatusDelayMs = 60000; // the module stays silent until asked
    ReadRig rig(options);
    bool started = false;
    std::int64_t startedAt = 0;
    rig.flow.ReadStarting = [&] {
        started = true;
        startedAt = rig.clock.NowMs();
    };
    const std::int64_t t0 = rig.clock.NowMs();
    rig.Connect();
    ASSERT_TRUE(rig.clock.RunUntil([&] { return started; }, 5000));
    // The flow waits kFirstReportWaits steps for a report and starts reading on the next step. So
    // the start comes (kFirstReportWaits + 1) × kReadStepMs after connecting.
    EXPECT_EQ(rig.flow.FirstReportWaits(), kFirstReportWaits);
    EXPECT_EQ(startedAt - t0, (kFirstReportWaits + 1) * kReadStepMs);
}

TEST(ReadOnConnect, NothingIsReadWhenTheOptionIsOffOrTheModuleLeft)
{
    for (const bool unplug : {false, true}) {
        SCOPED_TRACE(unplug ? "module left" : "option off");
        ReadRig rig;
        bool started = false;
        rig.flow.ReadStarting = [&] { started = true; };
        rig.flow.ReadEnabled = [] { return false; };
        // In the unplug case the option callback is cleared, so only the module's leaving is
        // tested as what keeps the read from starting.
        if (unplug)
            rig.flow.ReadEnabled = {};
        rig.Connect();
        if (unplug) {
            rig.bus.Unplug(rig.module);
            // Advance(0) runs the unplug's events before the three-second wait.
            rig.clock.Advance(0);
        }
        rig.clock.Advance(3000);
        EXPECT_FALSE(started);
        // The progress view is closed exactly once, whether the option was off or the module left.
        EXPECT_EQ(rig.closed, 1);
        EXPECT_FALSE(rig.flow.Active());
    }
}

TEST(ReadOnConnect, UnplugDuringTheReadEndsTheWatchQuietly)
{
    ReadRig rig;
    rig.Connect();
    // More than 20 progress reports means the bulk read is well under way when the plug is pulled.
    ASSERT_TRUE(rig.clock.RunUntil([&] { return rig.progress.size() > 20; }, 10000));
    rig.bus.Unplug(rig.module);
    rig.clock.Advance(500);
    EXPECT_FALSE(rig.flow.Active());
    // The unplug ends the watch without reporting completion or a timeout.
    EXPECT_EQ(rig.completed + rig.timedOut, 0);
}

// ---- Status display ----

tduomenys Block(std::uint8_t hw, std::uint32_t modem, std::uint16_t conn, int level, int buffered, int sent,
                int channel)
{
    // Status block layout as built here: byte 0 hardware, bytes 1–4 the modem word (least
    // significant first), bytes 7–8 the connection word (least significant first), 9 signal level,
    // 10 buffered, 11 sent, 12 channel. Bytes 5, 6 and 13–15 stay zero.
    tduomenys b(16, 0);
    b[0] = hw;
    for (int i = 0; i < 4; ++i)
        b[1 + i] = static_cast<std::uint8_t>(modem >> (8 * i));
    b[7] = static_cast<std::uint8_t>(conn);
    b[8] = static_cast<std::uint8_t>(conn >> 8);
    b[9] = static_cast<std::uint8_t>(level);
    b[10] = static_cast<std::uint8_t>(buffered);
    b[11] = static_cast<std::uint8_t>(sent);
    b[12] = static_cast<std::uint8_t>(channel);
    return b;
}

TEST(StatusDisplay, GridLedsAndChannelPanel)
{
    StatusDisplay d;
    // A 15-byte block is refused and the grid stays empty.
    EXPECT_FALSE(d.Apply(tduomenys(15, 0xFF)));
    EXPECT_EQ(d.grid[0][1], "");

    // Registered (bit 1), Configured (bit 5), NetworkModeManual (bit 19); Created and Connected.
    ASSERT_TRUE(d.Apply(Block(0x02, (1u << 1) | (1u << 5) | (1u << 19), (1u << 7) | (1u << 8), 3, 2, 5, 0)));
    EXPECT_EQ(d.grid[0][0], "CDGF_MHW");
    EXPECT_EQ(d.grid[0][1], "Ready: 0");
    EXPECT_EQ(d.grid[0][3], "PoweredUp: 1") << "either of the two lowest bits";
    EXPECT_EQ(d.grid[0][14], "Created: 1");
    EXPECT_EQ(d.grid[0][17], "DirectLink: 0");
    EXPECT_EQ(d.grid[0][19], "GPRS1: BUFF-2 SENT-5");
    EXPECT_EQ(d.grid[1][2], "Registered: 1");
    EXPECT_EQ(d.grid[1][20], "NetworkModeManual: 1");
    EXPECT_TRUE(d.powerLed && d.configuredLed && d.registeredLed);
    ASSERT_TRUE(d.channel);
    EXPECT_EQ(*d.channel, (ChannelPanel{"GPRS CH1:", true, false, true, false, 2, 5}));
    // While registered, the picture is the level plus one: level 3 gives picture 4 here, and level
    // 2 gives 3 in the last test. When not registered it is 0.
    EXPECT_EQ(d.signalPicture, 4);
    EXPECT_TRUE(d.signalChanged);

    // Another channel: its buffer line changes, the first channel's stays, the panel stays on channel 0.
    ASSERT_TRUE(d.Apply(Block(0x02, 1u << 1, 0, 3, 7, 0, 3)));
    EXPECT_EQ(d.grid[0][21], "SKRL: BUFF-7 SENT-0");
    EXPECT_EQ(d.grid[0][19], "GPRS1: BUFF-2 SENT-5");
    EXPECT_EQ(d.channel->caption, "GPRS CH1:");
    EXPECT_FALSE(d.signalChanged) << "same picture";

    // Not registered: the "no network" picture.
    ASSERT_TRUE(d.Apply(Block(0, 0, 0, 3, 0, 0, 1)));
    EXPECT_EQ(d.signalPicture, 0);
    EXPECT_FALSE(d.powerLed);
}

TEST(StatusDisplay, DisplayedChannelFallsBackToTheFirst)
{
    struct Case
    {
        int displayed;
        int channel;
        int sent;
        int expected;
    };
    const Case cases[] = {
        {3, 1, 4, 0}, // a lower channel that sent something
        {3, 1, 0, 3}, // nothing sent
        {1, 3, 4, 1}, // a higher channel
        {4, 4, 1, 0}, // the remote server always
        {0, 4, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.displayed << " " << c.channel << " " << c.sent);
        StatusDisplay d;
        d.displayedChannel = c.displayed;
        // Only where displayedChannel ends up matters here; Apply's result is not checked.
        d.Apply(Block(0, 0, 0, 0, 0, c.sent, c.channel));
        EXPECT_EQ(d.displayedChannel, c.expected);
    }
}

TEST(StatusDisplay, SignalLevelsBeyondThePicturesAreNotShown)
{
    StatusDisplay d;
    d.Apply(Block(0, 1u << 1, 0, 2, 0, 0, 0));
    EXPECT_EQ(d.signalPicture, 3);
    // Level kSignalPictureCount − 1 would give picture kSignalPictureCount, one past the last
    // picture. So the picture stays at 3 and counts as unchanged.
    d.Apply(Block(0, 1u << 1, 0, kSignalPictureCount - 1, 0, 0, 0));
    EXPECT_FALSE(d.signalChanged);
    EXPECT_EQ(d.signalPicture, 3);
}

} // namespace
} // namespace qrl
