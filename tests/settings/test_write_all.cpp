// The write of all settings for a model with a value of its own in every group: the order, codes, pauses
// and payloads of every command, checked against hand-made expectations, the checks that refuse a write,
// and the template recorded from the same model.

#include "link/qrl2.h"
#include "link/sim_bus.h"
#include "link/virtual_clock.h"
#include "settings/module_config.h"
#include "settings/session_ops.h"
#include "settings/write_all.h"
#include "support/byte_text.h"
#include "util/phrase_ids.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace qrl {
namespace {

// A one-entry catalogue: restore code 130 with a zone as its first word, which becomes custom slot
// 0 in the write.
ConfigCatalogues Catalogues()
{
    TCustomCIDSMS restore;
    restore.Event = false;
    restore.Code = 130;
    restore.Word1 = "zone";
    restore.Word2 = "null";
    restore.DefaultDescription = u"Alarm restored";
    ConfigCatalogues catalogues;
    catalogues.customSms = {restore};
    return catalogues;
}

// "#92" for phrase 92.
WideString PhraseText(int number)
{
    const std::string digits = std::to_string(number);
    return u"#" + WideString(digits.begin(), digits.end());
}

// A value of its own in every group that the write sends.
void Populate(ModuleConfig& config)
{
    // Channel 1 is used with a 32-digit hex key; channel 2 is the reserve with a two-character
    // account, so the write's padding and the empty-key case are both covered.
    ReportingGroup& r = config.Reporting();
    r.channels[0] = {ChannelUsage::Used,
                     "cms.example.lt",
                     "5001",
                     1,
                     Transport::Tcp,
                     "1234",
                     true,
                     "00112233445566778899AABBCCDDEEFF",
                     false};
    r.channels[1] = {ChannelUsage::Reserve, "10.0.0.2", "6000", 0, Transport::Udp, "B5", false, "", false};
    r.usbPassword = "secret";
    r.heartbeatEventEnabled = true;
    r.heartbeatEventId = "603";
    r.pstnKissOffMs = 1200;
    r.recallPatrolShown = true;
    // Matches the expected recall patrol report for E406, group 01, 005.
    r.recallPatrol = {true, false, 406, 1, 5};
    r.controlWord.useSimPin = true;
    r.controlWord.moduleType = ModuleType::Magellan;

    GsmModemGroup& g = config.Gsm();
    g.apn = "internet.lt";
    g.userName = "gprs";
    g.password = "pw";
    g.simPin = "4321";
    g.manual = true;
    g.networks = {NetworkEntry{1, u"Tele2", "24602", 20, 0, true}};

    UsersGroup& u = config.Users();
    // User 0's selection holds catalogue index 0, so its slot mask has bit 0 set.
    u.Users[0] = {"37060000001", notify::DefaultWord, 0, {0}};
    u.AccessPIN = "2604";

    NamesGroup& n = config.Names();
    n.ownerName = u"Owner";
    n.names[0][0] = u"Door";
    n.phrases[0] = u"Alarm";
    n.used[0] = 0x81; // zones 1 and 8

    OutputsGroup& o = config.Outputs();
    // Index 7 is control number 8 and controls[1] is output 2, matching the names of the payload
    // cases.
    o.controlNumbers[7] = {"37061111111", 0xA0};
    o.controls[1] = {kOutputArm, true, false, 45};

    config.PanelLink().pcPassword = "1230";
    config.PanelLink().panelSeries = PanelSeries::EVO;
    config.PanelLink().baudRate = kBaudRate38400;
    config.Remote() = {true, true, true, true, 10, "12", "rs.example", "7000", kDefaultRemoteKey};
    config.Cloud().stayConnected = true;
    config.Inputs().controls[1].mode = kInputSendSms;
    config.Inputs().entries[1].SmsText = u"Door open";
}

// One run of a command code: how many commands in a row carry it and the pause expected after each
// of them.
struct CommandRun
{
    std::uint8_t code;
    int count;
    int pause;
};

// The write in order: runs of one code with the pause after each of its commands.
std::vector<CommandRun> ExpectedRuns()
{
    // These runs come to 32 commands before the users, 10 for the five users, 388 in the middle,
    // 12 for the six inputs and 5 at the end, 447 in all.
    std::vector<CommandRun> runs{
        {0x00, 1, 5}, {0x05, 1, 5}, {0x01, 1, 5}, {0x02, 1, 5}, {0x03, 1, 5}, {0x07, 1, 5},
        {0x08, 2, 5}, {0x09, 1, 5}, {0x04, 1, 5}, {0x0A, 1, 5}, {0x18, 1, 5}, {0x2F, 20, 5},
    };
    // Each user sends its number and then its slot mask before the next user starts.
    for (int user = 0; user < 5; ++user) {
        runs.push_back({0x0B, 1, 5});
        runs.push_back({0x30, 1, 5});
    }
    const std::vector<CommandRun> middle{
        {0x0C, 1, 5},  {0x10, 168, 5}, {0x11, 150, 5}, {0x38, 1, 5},  {0x14, 1, 5},  {0x19, 1, 5},
        {0x1C, 2, 5},  {0x1E, 1, 5},   {0x1F, 1, 5},   {0x22, 1, 5},  {0x2C, 49, 5}, {0x2C, 1, 15},
        {0x25, 1, 10}, {0x28, 1, 10},  {0x29, 1, 10},  {0x2D, 1, 10}, {0x2E, 1, 10}, {0x2B, 1, 5},
        {0x32, 1, 5},  {0x33, 1, 5},   {0x34, 1, 10},  {0x35, 1, 10}, {0x36, 1, 10},
    };
    runs.insert(runs.end(), middle.begin(), middle.end());
    // Each input sends both of its commands before the next input starts.
    for (int input = 0; input < 6; ++input) {
        runs.push_back({0x0F, 1, 5});
        runs.push_back({0x13, 1, 5});
    }
    runs.insert(runs.end(), {{0x12, 3, 5}, {0x26, 1, 10}, {0x1B, 1, 10}});
    return runs;
}

// Expands the runs into one element per command so the list can be compared index by index.
std::vector<CommandRun> Flatten(const std::vector<CommandRun>& runs)
{
    std::vector<CommandRun> flat;
    for (const CommandRun& run : runs)
        flat.insert(flat.end(), static_cast<std::size_t>(run.count), CommandRun{run.code, 1, run.pause});
    return flat;
}

void ExpectRuns(const CommandList& list, const std::vector<CommandRun>& runs)
{
    const std::vector<CommandRun> expected = Flatten(runs);
    ASSERT_EQ(list.size(), expected.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        SCOPED_TRACE("command " + std::to_string(i));
        // Every planned report must be 64 bytes long, whatever its payload.
        ASSERT_EQ(list[i].report.size(), 64u);
        EXPECT_EQ(list[i].report[0], expected[i].code);
        EXPECT_EQ(list[i].pauseAfterMs, expected[i].pause);
    }
}

// The nth command with the code.
const tduomenys& Nth(const CommandList& list, std::uint8_t code, int nth = 0)
{
    for (const PlannedCommand& command : list) {
        // nth counts down only on matching codes, so nth = 1 skips the first command with that
        // code.
        if (command.report[0] == code && nth-- == 0)
            return command.report;
    }
    // On a miss the test is failed and an empty report is returned, so the caller's size check
    // also fails unless its prefix is empty.
    static const tduomenys none;
    ADD_FAILURE() << "no command " << int(code);
    return none;
}

tduomenys Text(std::string_view text)
{
    return tduomenys(text.begin(), text.end());
}

tduomenys Wide(std::u16string_view text)
{
    return test::WideBytes(text);
}

using test::Cat;

class WriteAll : public ::testing::Test
{
protected:
    // With PhraseText, refusals carry the phrase number, such as "#92", instead of translated
    // text.
    WriteAll() : config(Catalogues(), PhraseText) { Populate(config); }
    ModuleConfig config;
};

TEST_F(WriteAll, OrderCodesAndPausesOfAFullyPopulatedModel)
{
    // The second argument is the settings-locked flag; with it false every group is written.
    const WriteAllPlan plan = PlanWriteAll(config, false, WriteAllMode::Module);
    ASSERT_FALSE(plan.refusal);
    ExpectRuns(plan.commands, ExpectedRuns());
    EXPECT_EQ(plan.commands.size(), 447u);
    // 447 commands at 30 ms, 436 pauses of 5 ms, 10 of 10 ms and the 15 ms after the last phrase.
    EXPECT_EQ(MandatedSpacingMs(plan.commands, 30), 447 * 30 + 436 * 5 + 10 * 10 + 15);
}

TEST_F(WriteAll, PayloadsOfEveryGroup)
{
    // Only the report prefixes are compared, so bytes past each expected prefix may hold anything.
    const CommandList list = ComposeWriteAll(config, false, WriteAllMode::Module);
    struct Case
    {
        const char* what;
        std::uint8_t code;
        int nth;
        tduomenys prefix; // the report's first bytes
    };
    // Four zero bytes: an 11-digit number padded out to 15.
    const tduomenys zero15(15 - 11, 0);
    const std::vector<Case> cases{
        {"channel 1", 0x00, 0, Cat({{0x00}, Text("cms.example.lt:5001"), {0}})},
        {"channel 2", 0x05, 0, Cat({{0x05}, Text("10.0.0.2:6000"), {0}})},
        {"APN", 0x01, 0, Cat({{0x01}, Text("internet.lt"), {0}})},
        {"USB password", 0x07, 0, Cat({{0x07}, Text("secret"), {0}})},
        {"account of channel 2 first, padded", 0x08, 0, Cat({{0x08, 1}, Text("B500")})},
        {"account of channel 1", 0x08, 1, Cat({{0x08, 0}, Text("1234")})},
        {"owner name", 0x09, 0, Cat({{0x09}, Wide(u"Owner"), {0, 0}})},
        {"QRL2CR: SIM PIN, 600 s, Magellan", 0x0A, 0, {0x0A, 0x0C, 0x02, 0x58, 0x40}},
        {"SIM PIN", 0x18, 0, Cat({{0x18}, Text("4321"), {0}})},
        {"custom slot 0: restore 130, zone", 0x2F, 0, Cat({{0x2F, 0, 0x03, 0x82, 0x00, 0x01, 0x00}, Wide(u"Alarm")})},
        {"custom slot 1 unused", 0x2F, 1, tduomenys{0x2F, 1, 0, 0, 0, 0, 0, 0}},
        {"user 1", 0x0B, 0, Cat({{0x0B, 0}, Text("37060000001"), zero15, {0xC4, 0x00}})},
        {"user 1 slot mask", 0x30, 0, {0x30, 0, 0x01, 0, 0, 0}},
        {"user 2 without number", 0x0B, 1, {0x0B, 1, 0, 0}},
        {"SMS/PSTN: limited trouble SMS, daily test", 0x0C, 0, {0x0C, 0x80, 0x00, 0x00, 0x00}},
        {"zone 1 name", 0x10, 0, Cat({{0x10, 1, 0}, Wide(u"Door"), {0, 0}})},
        {"first module name", 0x10, 64, {0x10, 2, 0}},
        {"control number 8", 0x11, 7, Cat({{0x11, 7}, Text("37061111111"), zero15, {0xA0}})},
        {"access PIN", 0x14, 0, {0x14, 0x26, 0x04, 0xFF, 0xFF}},
        {"heartbeat 603, on", 0x19, 0, {0x19, 0x86, 0x03}},
        {"key of channel 1",
         0x1C,
         0,
         {0x1C, 0, 0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF}},
        {"key of channel 2 empty", 0x1C, 1, {0x1C, 1, 0, 0, 0, 0}},
        {"kiss-off 1200 ms", 0x1E, 0, {0x1E, 0x04, 0xB0}},
        {"PC password 1230", 0x22, 0, {0x22, 0x12, 0x3A}},
        {"phrase 0", 0x2C, 0, Cat({{0x2C, 0}, Wide(u"Alarm"), {0, 0}})},
        {"used zones", 0x29, 0, {0x29, 0x81, 0, 0}},
        {"operator", 0x2B, 0, Cat({{0x2B, 0}, Text("24602"), {0, 0}})},
        {"panel series EVO", 0x32, 0, {0x32, 2}},
        {"38400 baud", 0x33, 0, {0x33, 0x00, 0x00, 0x96, 0x00}},
        {"remote address", 0x35, 0, Cat({{0x35}, Text("rs.example:7000"), {0}})},
        {"remote key", 0x36, 0, {0x36, 0x9C, 0x41, 0xD0, 0x7A, 0x2E, 0x6B, 0x58, 0xF3}},
        {"input 2 SMS text", 0x13, 1, Cat({{0x13, 1}, Wide(u"Door open"), {0, 0}})},
        {"output 2: arm, pulse, 45 s", 0x12, 1, {0x12, 1, 0x09, 0x00, 0x2D}},
        {"stay connected to the cloud", 0x26, 0, {0x26, 2}},
        {"recall patrol E406 01 005", 0x1B, 0, {0x1B, 0x86, 0x40, 0x60, 0x10, 0x05}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const tduomenys& report = Nth(list, c.code, c.nth);
        ASSERT_GE(report.size(), c.prefix.size());
        // Compares the leading bytes of the nth report with the case's prefix; for example the
        // kiss-off of 1200 ms is 0x04B0, and the output time of 45 s is 0x2D.
        EXPECT_EQ(tduomenys(report.begin(), report.begin() + static_cast<std::ptrdiff_t>(c.prefix.size())), c.prefix);
    }
}

// What leaves commands out or moves a pause.
TEST_F(WriteAll, OptionalCommands)
{
    // The four changes remove the USB password, SIM PIN, cloud control and recall patrol commands,
    // the four codes skipped below.
    config.Reporting().recallPatrolShown = false;
    config.Reporting().controlWord.useSimPin = false;
    config.Cloud().stayConnected = false;
    std::vector<CommandRun> runs;
    for (CommandRun run : ExpectedRuns()) {
        if (run.code == 0x07 || run.code == 0x18 || run.code == 0x26 || run.code == 0x1B)
            continue;
        runs.push_back(run);
    }
    // With no cloud control to send, its 10 ms follow the last output.
    ASSERT_FALSE(runs.empty());
    // The last three outputs became the end of the write: two keep 5 ms and the last one gets 15
    // ms.
    runs.back() = {0x12, 2, 5};
    runs.push_back({0x12, 1, 15});
    ExpectRuns(ComposeWriteAll(config, /*settingsLocked=*/true, WriteAllMode::Module), runs);
}

TEST_F(WriteAll, ChecksNameTheStepAndComeBeforeAnyCommand)
{
    struct Case
    {
        const char* what;
        std::function<void(ModuleConfig&)> edit;
        std::optional<WriteAllRefusal> module;   // the refusal of a write to a module
        std::optional<WriteAllRefusal> recorded; // the refusal of a template recording
    };
    // Each refusal pairs a phrase text or error message with the name of the step that failed.
    const WriteAllRefusal pinTooShort{u"#92", "Users"};
    const WriteAllRefusal noAddress{u"#82", "GPRS"};
    const std::vector<Case> cases{
        {"three-digit PIN", [](ModuleConfig& c) { c.Users().AccessPIN = "260"; }, pinTooShort, std::nullopt},
        {"channel 1 without port", [](ModuleConfig& c) { c.Reporting().channels[0].port.clear(); }, noAddress,
         std::nullopt},
        {"reserve channel without address", [](ModuleConfig& c) { c.Reporting().channels[1].address.clear(); },
         noAddress, std::nullopt},
        {"unused channel without address",
         [](ModuleConfig& c) {
             c.Reporting().channels[1].usage = ChannelUsage::NotUsed;
             c.Reporting().channels[1].address.clear();
         },
         std::nullopt, std::nullopt},
        {"the PIN check comes first",
         [](ModuleConfig& c) {
             c.Users().AccessPIN = "1";
             c.Reporting().channels[0].port.clear();
         },
         pinTooShort, std::nullopt},
        {"PIN with a letter", [](ModuleConfig& c) { c.Users().AccessPIN = "12a4"; },
         WriteAllRefusal{u"'a' is not a valid integer value", "Users"},
         WriteAllRefusal{u"'a' is not a valid integer value", "Users"}},
        {"key of channel 2", [](ModuleConfig& c) { c.Reporting().channels[1].key = "00G1"; },
         WriteAllRefusal{u"Ne HEX G1", "GPRS"}, WriteAllRefusal{u"Ne HEX G1", "GPRS"}},
        {"PC password", [](ModuleConfig& c) { c.PanelLink().pcPassword = "12X4"; },
         WriteAllRefusal{u"Ne HEX X", "GSM Modem"}, WriteAllRefusal{u"Ne HEX X", "GSM Modem"}},
        {"remote key", [](ModuleConfig& c) { c.Remote().key = "9C41Z0"; },
         WriteAllRefusal{u"Ne HEX Z0", "Remote server"}, WriteAllRefusal{u"Ne HEX Z0", "Remote server"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from a freshly populated model so that edits from earlier cases do not
        // carry over.
        ModuleConfig edited(Catalogues(), PhraseText);
        Populate(edited);
        c.edit(edited);
        const WriteAllPlan toModule = PlanWriteAll(edited, false, WriteAllMode::Module);
        EXPECT_EQ(toModule.refusal, c.module);
        // A refused plan holds no commands at all, showing that the checks run before any command
        // is composed.
        EXPECT_EQ(toModule.commands.empty(), c.module.has_value());
        // Template mode skips the short-PIN and missing-address checks but still refuses a PIN
        // with a letter and keys or passwords that are not hex.
        const WriteAllPlan recorded = PlanWriteAll(edited, false, WriteAllMode::Template);
        EXPECT_EQ(recorded.refusal, c.recorded);
        EXPECT_EQ(recorded.commands.empty(), c.recorded.has_value());
    }
}

// A template holds the header and one record per command of the same write: the read code and the first
// bytes of the payload the command table gives that code. The cloud control (0x26) has no read row.
TEST_F(WriteAll, TemplateRecordsAreTheWriteAsModuleAnswers)
{
    VirtualClock clock;
    SimBus bus(clock);
    TQRL2 link(bus, clock, "");
    // The model is attached to a link on a simulated bus, which RecordTemplate uses for the
    // command table and the template flag.
    config.Attach(link, clock);

    // Commands composed for a template carry no pauses.
    const CommandList written = ComposeWriteAll(config, false, WriteAllMode::Template);
    for (const PlannedCommand& command : written)
        EXPECT_EQ(command.pauseAfterMs, 0);
    const TemplateRecording recording = RecordTemplate(config, link);
    ASSERT_FALSE(recording.refusal);
    EXPECT_EQ(recording.commandCount, 447u);
    // The link's template flag is clear again once the recording ends.
    EXPECT_FALSE(link.TemplateFlag());

    const std::string header = "L:QRL0 v9.99\tP:1";
    // The header record is its length minus one, the marker 0xFE and the header text.
    tduomenys expected = Cat({{static_cast<std::uint8_t>(header.size() - 1), 0xFE}, Text(header)});
    std::size_t records = 0;
    for (const PlannedCommand& command : written) {
        // Records use the read code, which is the write code with 0x80 set.
        const std::uint8_t code = command.report[0] | 0x80;
        const std::size_t n = link.CommandTable().ResponseLength(code);
        // A code with no response length writes no record; only the cloud control, 0xA6, is
        // expected here.
        if (n == 0) {
            EXPECT_EQ(code, 0xA6);
            continue;
        }
        ++records;
        expected.push_back(static_cast<std::uint8_t>(n - 1));
        expected.push_back(code);
        // Each record is the length minus one, the read code and the n payload bytes that follow
        // the write code in the report.
        expected.insert(expected.end(), command.report.begin() + 1, command.report.begin() + 1 + n);
    }
    // 447 commands minus the cloud control give 446 records.
    EXPECT_EQ(records, 446u);
    EXPECT_EQ(recording.records, expected);
    // Detaching releases the link before the local bus and clock go out of scope.
    config.Detach();
}

} // namespace
} // namespace qrl
