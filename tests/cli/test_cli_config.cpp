// qrl-tool with templates: read -o, template dump, config show, diff and apply, write and bench write against
// the demo module, and the messages of templates, changes and writes that are refused.

#include "cli/subcommand.h"
#include "cli_runner.h"
#include "link/qrl2.h"
#include "link/sim_bus.h"
#include "link/virtual_clock.h"
#include "settings/module_config.h"
#include "settings/session_ops.h"
#include "settings/template_file.h"
#include "support/temp_dir.h"
#include "util/ini.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace qrl::cli {
namespace {

// A template made the way the program makes one with no module connected: the delivered catalogues,
// "Set default", then a few edits.
std::string MakeTemplate(const std::string& fileName, const std::function<void(ModuleConfig&)>& edit)
{
    // The clock, simulated bus and link exist only so the configuration has something to attach to
    // and SaveTemplate has a link to record through; they live for this call alone, and Detach
    // runs at the end while they still exist.
    VirtualClock clock;
    SimBus bus(clock);
    TQRL2 link(bus, clock, "");
    const std::filesystem::path data(QRL_DATA_DIR);
    ConfigCatalogues catalogues;
    // The catalogues come from the data folder the build names, the same files the fixture points
    // the program at, so the template is made against the catalogues the tool itself loads.
    catalogues.cidDescriptions = LoadCidDescriptionsFile(data / kCidDescriptionsFileName, {}).entries;
    catalogues.customSms = LoadCustomCidSmsFile(data / kCustomCidSmsFileName);
    // An empty description list would mean the data files were not found; EXPECT rather than
    // ASSERT lets the template still be made, so the failure shows here and not only as odd output
    // later.
    EXPECT_FALSE(catalogues.cidDescriptions.empty());
    // The catalogues are moved into the configuration and must not be used after this line.
    ModuleConfig config(std::move(catalogues), {});
    config.Attach(link, clock);
    // The baseline every test shares: defaults, then APN "m2m.example", zone 2 named "Kitchen" and
    // the remote address "remote.example"; show and diff expectations below quote exactly these
    // values.
    SetAllDefaults(config, false);
    SetApn(config.Gsm(), "m2m.example");
    SetName(config.Names(), ElementKind::Zone, 2, u"Kitchen");
    config.Remote().address = "remote.example";
    // The caller's edit runs after the baseline edits, so it can overwrite them: b in the first
    // test changes the APN to "other.apn", and diff reports "m2m.example" -> "other.apn".
    edit(config);
    const TemplateSave save = SaveTemplate(config, link, fileName);
    // A failed save is recorded but the name is still returned, so a later RunCli on it fails as a
    // bad file instead of the helper aborting.
    EXPECT_TRUE(save.ok()) << save.error;
    config.Detach();
    return fileName;
}

// A template loaded, edited and saved again.
std::string EditTemplate(const std::string& from, const std::string& to, const std::function<void(ModuleConfig&)>& edit)
{
    VirtualClock clock;
    SimBus bus(clock);
    TQRL2 link(bus, clock, "");
    // No catalogues are given here; LoadTemplate fills the configuration from the file, so the
    // edit sees what the template held rather than fresh defaults.
    ModuleConfig config({}, {});
    config.Attach(link, clock);
    EXPECT_TRUE(LoadTemplate(config, link, from).ok());
    edit(config);
    const TemplateSave save = SaveTemplate(config, link, to);
    EXPECT_TRUE(save.ok()) << save.error;
    config.Detach();
    return to;
}

// A template of records made by hand: the header for "QRL0 v9.99", then each record [L][code][L + 1 bytes].
std::string MakeRecordTemplate(const std::string& fileName, const std::vector<tduomenys>& records)
{
    // The header text is 16 characters long; the model it names is what later checks on the header
    // and the model compare against.
    const std::string header = "L:QRL0 v9.99\tP:1";
    // The length byte is one less than the bytes that follow the code, as the format above says:
    // 16 header characters give L = 15.
    tduomenys bytes{static_cast<std::uint8_t>(header.size() - 1), kTemplateHeaderCode};
    // The full size is summed first so one reserve covers the header and all records before any
    // insert.
    std::size_t size = bytes.size() + header.size();
    for (const tduomenys& record : records)
        size += record.size();
    bytes.reserve(size);
    bytes.insert(bytes.end(), header.begin(), header.end());
    for (const tduomenys& record : records)
        bytes.insert(bytes.end(), record.begin(), record.end());
    // BuildTemplateFile wraps the raw record bytes in the template file format; the records are
    // written as given, with no checking of their lengths.
    test::WriteFileText(fileName, BuildTemplateFile(bytes));
    return fileName;
}

// The names of the top-level groups of a JSON listing, in order.
std::vector<std::string> TopLevelGroups(const std::string& json)
{
    std::vector<std::string> groups;
    // Pretty-printed JSON puts each top-level key on a line indented by exactly two spaces; a
    // deeper key has more leading spaces, so its third character is a space, not a quote, and it
    // does not match.
    const std::regex group("^  \"([^\"]+)\": .*");
    std::smatch m;
    for (const std::string& line : Lines(json))
        if (std::regex_match(line, m, group))
            groups.push_back(m[1]);
    return groups;
}

// Each test gets its own temporary folder; dir.File builds paths inside it, so files such as
// out.mpf never leak from one test into another.
class CliConfig : public ::testing::Test
{
protected:
    // The delivered language file and catalogues, as beside the installed program.
    CliConfig() { SetProgramFolderForTesting(QRL_DATA_DIR); }
    // The folder is reset so tests that run later do not inherit this fixture's program folder.
    ~CliConfig() override { SetProgramFolderForTesting(""); }

    test::TempDir dir;
};

TEST_F(CliConfig, DumpShowAndDiffTemplates)
{
    const std::string a = MakeTemplate(dir.File("a.mpf"), [](ModuleConfig&) {});
    const std::string b = MakeTemplate(dir.File("b.mpf"), [](ModuleConfig& c) {
        SetApn(c.Gsm(), "other.apn");
        SetName(c.Names(), ElementKind::Zone, 2, u"Garage");
        // Entry 7 holds no control number in a, so diff reports both its fields from "(none)", and
        // the mask 0x80 appears in decimal as 128.
        c.Outputs().controlNumbers[7] = {"37061111111", 0x80};
    });

    const ToolResult dump = RunCli({"template", "dump", a});
    ASSERT_EQ(dump.status, kExitOk) << dump.err;
    const std::vector<std::string> lines = Lines(dump.out);
    ASSERT_FALSE(lines.empty());
    // The first line of the dump is the header text itself, not a hex record.
    EXPECT_EQ(lines[0], "L:QRL0 v9.99\tP:1");
    // Each other line is two hex digits, a space, then one or more bytes in upper-case hex with no
    // gaps.
    const std::regex record("[0-9A-F]{2} ([0-9A-F]{2})+");
    for (std::size_t i = 1; i < lines.size(); ++i)
        EXPECT_TRUE(std::regex_match(lines[i], record)) << lines[i];
    // The APN record: the text, zero-filled to the 50 bytes of its field.
    const std::string apnHex = "6D326D2E6578616D706C65";
    // The APN is 11 characters, so 50 - 11 = 39 zero bytes, 78 hex zeros, pad the record to its
    // field; a shorter padding would mean the field width is wrong.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "81 " + apnHex + std::string(2 * (50 - 11), '0')), lines.end());
    // One line for the header plus one per record that LoadTemplateFile reports, so the dump
    // neither drops nor merges records.
    EXPECT_EQ(lines.size(), 1 + LoadTemplateFile(a).records.size());

    // "AccessPIN": "2604" is set by none of MakeTemplate's edits, so it shows that the default
    // values reach the listing.
    const ToolResult show = RunCli({"config", "show", a});
    ASSERT_EQ(show.status, kExitOk) << show.err;
    for (const char* expected :
         {"\"users\": {", "\"reporting\": {", "\"QRL2CR\": {", "\"gsmModem\": {", "\"panelLink\": {", "\"names\": {",
          "\"inputs\": [", "\"outputs\": {", "\"cloud\": {", "\"remoteServer\": {", "\"apn\": \"m2m.example\"",
          "\"Kitchen\"", "\"address\": \"remote.example\"", "\"AccessPIN\": \"2604\""})
        EXPECT_NE(show.out.find(expected), std::string::npos) << expected;

    const ToolResult diff = RunCli({"config", "diff", a, b});
    ASSERT_EQ(diff.status, kExitOk) << diff.err;
    // Only the three edits appear, in the order of the model's groups; the control number counts
    // as two lines, one per field.
    EXPECT_EQ(Lines(diff.out), (std::vector<std::string>{
                                   "gsmModem.apn: \"m2m.example\" -> \"other.apn\"",
                                   "names.names.zones[2]: \"Kitchen\" -> \"Garage\"",
                                   "outputs.controlNumbers.7.Number: (none) -> \"37061111111\"",
                                   "outputs.controlNumbers.7.OutputMask: (none) -> 128",
                               }));
    // Identical templates give one sentence and no change lines.
    EXPECT_EQ(RunCli({"config", "diff", a, a}).out, "The templates hold the same settings.\n");
}

// Every group of the configuration model is listed, and diff compares each of them: the users' words as the
// notification tree shows them, the output controls the write sends, the zone voice slots and the module's
// voice language.
TEST_F(CliConfig, ShowListsAndDiffComparesEveryGroup)
{
    const std::string a = MakeTemplate(dir.File("a.mpf"), [](ModuleConfig&) {});
    const std::string b = MakeTemplate(dir.File("b.mpf"), [](ModuleConfig& c) {
        // One notification word carries both the notifications and the phone type: diff shows it
        // as 16581 and also splits it into the notification names and PhoneType "iPhone".
        c.Users().Users[2] = {"37060012345", notify::DefaultWord | notify::ArmingSms | notify::PhoneIPhone, 0, {}};
        // One duration change shows under two paths, outputs[0].Duration and
        // outputs[0].controls.durationSeconds, both 1 -> 90.
        SetOutputDuration(c.Outputs(), 0, 90);
    });
    const ToolResult show = RunCli({"config", "show", a});
    ASSERT_EQ(show.status, kExitOk) << show.err;
    // All twelve groups, in this fixed order; zoneVoice and moduleState are the two the first test
    // did not look for.
    EXPECT_EQ(TopLevelGroups(show.out),
              (std::vector<std::string>{"users", "reporting", "QRL2CR", "gsmModem", "panelLink", "names", "inputs",
                                        "outputs", "cloud", "remoteServer", "zoneVoice", "moduleState"}));
    // A fresh template lists zone voice rows of eight zeros, an empty voice language name, a
    // one-second output duration and loadedFromTemplate true.
    for (const char* expected : {"\"loadedFromTemplate\": true", "\"voiceLanguageName\": \"\"",
                                 "      [0, 0, 0, 0, 0, 0, 0, 0]", "\"durationSeconds\": 1", "\"eventIndex\": "})
        EXPECT_NE(show.out.find(expected), std::string::npos) << expected;

    const ToolResult diff = RunCli({"config", "diff", a, b});
    ASSERT_EQ(diff.status, kExitOk) << diff.err;
    // The user change comes out as four lines and the duration as two, and nothing else differs
    // between a and b.
    EXPECT_EQ(Lines(diff.out),
              (std::vector<std::string>{
                  "users.Users[2].Number: \"\" -> \"37060012345\"",
                  "users.Users[2].NotificationWord: 0 -> 16581",
                  "users.Users[2].Notifications: [] -> [\"ArmingSms\", \"CallOnAlarm\", \"AlarmSms\", \"TroubleSms\"]",
                  "users.Users[2].PhoneType: \"Simple\" -> \"iPhone\"",
                  "outputs.outputs[0].Duration: 1 -> 90",
                  "outputs.outputs[0].controls.durationSeconds: 1 -> 90",
              }));

    // Templates never carry zone voice slots: hand-made records stand in for a module's answers.
    const std::string bare = MakeRecordTemplate(dir.File("bare.mpf"), {});
    // The length byte 19 means 20 bytes follow the code, so the record is resized to 2 + 20 with
    // zero fill; the 7 before the name matches the seven letters of "English".
    tduomenys language{19, 0xA0, 0, 0, 7, 'E', 'n', 'g', 'l', 'i', 's', 'h'};
    language.resize(2 + 20, 0);
    // The zone voice record has length 8 and nine bytes after its code; diff reports it as
    // zones[3], the same zone as the record's first byte.
    const std::string voiced =
        MakeRecordTemplate(dir.File("voiced.mpf"), {{8, 0x9D, 3, 1, 254, 0, 0, 0, 0, 0, 11}, language});
    // bare holds only the header, so the diff shows only what the two hand-made records add.
    const ToolResult voice = RunCli({"config", "diff", bare, voiced});
    ASSERT_EQ(voice.status, kExitOk) << voice.err;
    EXPECT_EQ(Lines(voice.out), (std::vector<std::string>{
                                    "zoneVoice.zones[3]: [0, 0, 0, 0, 0, 0, 0, 0] -> [701, 954, 0, 0, 0, 0, 0, 711]",
                                    "zoneVoice.voiceLanguageName: \"\" -> \"English\"",
                                }));
}

TEST_F(CliConfig, RefusedTemplatesAndWrites)
{
    const std::string good = MakeTemplate(dir.File("good.mpf"), [](ModuleConfig&) {});
    std::string bytes = test::ReadFileText(good);
    // Flipping the lowest bit of one byte just past the file header is enough for the load to
    // report "File is corrupted".
    bytes[kTemplateFileHeaderSize + 3] = static_cast<char>(bytes[kTemplateFileHeaderSize + 3] ^ 0x01);
    const std::string corrupted = dir.File("corrupted.mpf");
    test::WriteFileText(corrupted, bytes);
    // The same valid bytes under a name ending in ".mp" are refused for the name alone.
    const std::string wrongName = dir.File("good.mp");
    test::WriteFileText(wrongName, test::ReadFileText(good));
    // A header naming QRL3 with no other records; the refusal quotes both the file's model and the
    // QRL0 the tool expects.
    const std::string header = "L:QRL3 v1.00\tP:1";
    // L = 15 again, since this header is also 16 characters.
    tduomenys records{static_cast<std::uint8_t>(header.size() - 1), kTemplateHeaderCode};
    records.reserve(records.size() + header.size());
    records.insert(records.end(), header.begin(), header.end());
    const std::string foreign = dir.File("foreign.mpf");
    test::WriteFileText(foreign, BuildTemplateFile(records));
    // Templates are recorded without the PIN length check; a write to a module makes it.
    const std::string shortPin =
        MakeTemplate(dir.File("short_pin.mpf"), [](ModuleConfig& c) { c.Users().AccessPIN = "12"; });

    // This path is never created, so every command meets a file that cannot be read.
    const std::string missing = dir.File("missing.mpf");
    const std::string empty = dir.File("empty.mpf");
    // An empty file gives the same "File is corrupted" message as the damaged one.
    test::WriteFileText(empty, "");
    // The changes file is valid and empty, so the apply cases fail on the template, not on the
    // changes.
    test::WriteFileText(dir.File("c.json"), "{}");

    // A template that does not load is bad input: one line naming the file and what is wrong, exit 2.
    struct Case
    {
        const char* what;
        Args args;
        int status;
        // The last line is compared, because a refused write may print lines before its verdict.
        std::string err; // the last line of standard error
    };
    // One suffix is shared by the empty and the damaged file.
    const std::string isCorrupted = ": not a template file (File is corrupted)";
    std::vector<Case> cases{
        {"name without .mpf",
         {"config", "show", wrongName},
         kExitUsage,
         wrongName + ": not a template file (the name must end in .mpf)"},
        {"foreign model",
         {"write", foreign, "--demo"},
         kExitUsage,
         foreign + ": not a template file (Template file is for QRL3 but it must be for QRL0)"},
        // A template the program takes, but a write to a module refuses.
        {"short PIN",
         {"write", shortPin, "--demo"},
         kExitFailure,
         "qrl-tool write: nothing was written; see the \"Users\" settings"},
    };
    // Each unreadable file is paired with the one line that every command must give for it.
    const std::vector<std::pair<std::string, std::string>> badFiles{
        {missing, missing + ": cannot be read (No such file or directory)"},
        {empty, empty + isCorrupted},
        {corrupted, corrupted + isCorrupted},
    };
    for (const auto& [file, line] : badFiles) {
        // Each bad file goes through five commands; in diff it is the second template, so the
        // refusal must name it even when the first loads. With the three cases above this makes 18
        // cases.
        for (const Args& args : {Args{"config", "show", file}, Args{"config", "diff", good, file},
                                 Args{"config", "apply", file, dir.File("c.json"), "-o", dir.File("out.mpf")},
                                 Args{"template", "dump", file}, Args{"write", file, "--demo"}})
            cases.push_back({"bad file", args, kExitUsage, line});
    }
    for (const Case& c : cases) {
        // Every case has at least three arguments, so c.args[2] is in range.
        SCOPED_TRACE(testing::Message() << c.what << ": " << c.args[0] << " " << c.args[1] << " " << c.args[2]);
        const ToolResult r = RunCli(c.args);
        EXPECT_EQ(r.status, c.status);
        // No case may print anything on standard output, not even a partial listing.
        EXPECT_EQ(r.out, "") << "nothing is shown or written";
        const std::vector<std::string> lines = Lines(r.err);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), c.err);
        // Usage errors are a single line; the short-PIN write is a failure and may explain itself
        // first.
        if (c.status == kExitUsage)
            EXPECT_EQ(lines.size(), 1u) << r.err;
        // Checked after every case, although only the apply cases name out.mpf; a refused apply
        // must not leave it behind.
        EXPECT_FALSE(std::filesystem::exists(dir.File("out.mpf")));
    }
}

TEST_F(CliConfig, ApplyChangesSettingsByTheirPaths)
{
    const std::string base = MakeTemplate(dir.File("base.mpf"), [](ModuleConfig&) {});
    const std::string changes = dir.File("site.json");
    // Flat paths and a nested object mix freely: "reporting": {"channels[0]": {"usage": ...}}
    // joins into the path reporting.channels[0].usage.
    test::WriteFileText(changes, R"({
        "gsmModem.apn": "web.example",
        "users.Users[1].Number": "37060000001",
        "reporting": {"channels[0]": {"usage": "Used", "address": "alarm.example", "port": "7600", "account": "1234"}},
        "QRL2CR.heartbeatPeriod": 900,
        "names.ownerName": "Jonas Petraitis",
        "names.names.zones[2]": "Svetainė",
        "outputs.controlNumbers.5.Number": "37060000005",
        "remoteServer.address": "rs.example",
        "remoteServer.enabled": true
    })");
    const std::string site = dir.File("site.mpf");
    const ToolResult r = RunCli({"config", "apply", base, changes, "-o", site});
    ASSERT_EQ(r.status, kExitOk) << r.err;
    // Thirteen changes come from the entries: the reporting object gives four, and the control
    // number gives two because its mask appears as 128 with the number. The lines follow the
    // model's group order, not the file's: remoteServer.enabled comes before address.
    EXPECT_EQ(Lines(r.out), (std::vector<std::string>{
                                "users.Users[1].Number: \"\" -> \"37060000001\"",
                                "reporting.channels[0].usage: \"NotUsed\" -> \"Used\"",
                                "reporting.channels[0].address: \"\" -> \"alarm.example\"",
                                "reporting.channels[0].port: \"\" -> \"7600\"",
                                "reporting.channels[0].account: \"0000\" -> \"1234\"",
                                "QRL2CR.heartbeatPeriod: 600 -> 900",
                                "gsmModem.apn: \"m2m.example\" -> \"web.example\"",
                                "names.names.zones[2]: \"Kitchen\" -> \"Svetainė\"",
                                "names.ownerName: \"\" -> \"Jonas Petraitis\"",
                                "outputs.controlNumbers.5.Number: (none) -> \"37060000005\"",
                                "outputs.controlNumbers.5.OutputMask: (none) -> 128",
                                "remoteServer.enabled: false -> true",
                                "remoteServer.address: \"remote.example\" -> \"rs.example\"",
                                "13 settings changed, saved as " + site,
                            }));
    // The saved template must hold the new values when it is loaded again, not only in apply's
    // listing.
    const ToolResult show = RunCli({"config", "show", site});
    ASSERT_EQ(show.status, kExitOk) << show.err;
    for (const char* expected : {"\"apn\": \"web.example\"", "\"Number\": \"37060000001\"",
                                 "\"address\": \"alarm.example\"", "\"port\": \"7600\"", "\"heartbeatPeriod\": 900",
                                 "\"ownerName\": \"Jonas Petraitis\"", "\"Svetainė\"", "\"address\": \"rs.example\""})
        EXPECT_NE(show.out.find(expected), std::string::npos) << expected;
    // The new template differs from the old one in exactly what was listed.
    EXPECT_EQ(Lines(RunCli({"config", "diff", base, site}).out).size(), 13u);
}

// A template made for another model keeps its model: what a setting means depends on it.
TEST_F(CliConfig, ApplyKeepsTheModelOfTheTemplate)
{
    VirtualClock clock;
    SimBus bus(clock);
    TQRL2 link(bus, clock, "");
    ModuleConfig config({}, {});
    config.Attach(link, clock);
    // The model is set before the defaults, so SetAllDefaults applies the QRL1G defaults to it.
    config.SetUpModel("QRL1G", /*fromTemplate=*/true, {});
    SetAllDefaults(config, false);
    const TemplateRecording recording = RecordTemplate(config, link, "QRL1G");
    config.Detach();
    const std::string base = dir.File("qrl1g.mpf");
    // Saved straight from the recorded records, so the header names QRL1G rather than the QRL0 of
    // MakeTemplate.
    ASSERT_TRUE(SaveTemplateFile(base, recording.records));
    const std::string changes = dir.File("none.json");
    test::WriteFileText(changes, "{}");

    const std::string copy = dir.File("copy.mpf");
    // An empty changes object still writes a copy and reports 0 changes.
    const ToolResult r = RunCli({"config", "apply", base, changes, "-o", copy});
    ASSERT_EQ(r.status, kExitOk) << r.err;
    EXPECT_EQ(r.out, "0 settings changed, saved as " + copy + "\n");
    // The copy keeps the QRL1G header; writing the tool's own model instead would change what its
    // settings mean.
    EXPECT_EQ(LoadTemplateFile(copy).headerText, "L:QRL1G v9.99\tP:1");
    EXPECT_EQ(RunCli({"config", "diff", base, copy}).out, "The templates hold the same settings.\n");
}

// A change that is not taken as given names the changes file and the path, and nothing is written.
TEST_F(CliConfig, ApplyRefusalsWriteNothing)
{
    const std::string base = MakeTemplate(dir.File("base.mpf"), [](ModuleConfig&) {});
    const std::string out = dir.File("out.mpf");
    const std::string changes = dir.File("c.json");
    struct Case
    {
        const char* json;
        std::string error; // the first line of standard error
    };
    // Each case is one kind of refusal. "76a0" would be stored as "760", which differs from what
    // was given; a bare 7600 is refused because the port is text; index 5 is one past the five
    // users numbered 0 to 4; the SIM PIN would not survive the write; arrays and a top-level list
    // are refused.
    const std::vector<Case> cases{
        {R"({"gsmModem.apnx": "a"})", changes + ": gsmModem.apnx: unknown setting path"},
        {R"({"reporting.channels[0].port": "76a0"})",
         changes + ": reporting.channels[0].port: \"76a0\" is not taken as it is: the setting would hold \"760\""},
        {R"({"reporting.channels[0].port": 7600})",
         changes + ": reporting.channels[0].port: takes a text in quotes, not 7600"},
        {R"({"users.Users[5].Number": "1"})",
         changes + ": users.Users[5].Number: no such item: the model has 5 (0 to 4)"},
        // Taken by the model, but the write of all settings leaves it out: the template would not hold it.
        {R"({"gsmModem.simPin": "1234"})", changes + ": gsmModem.simPin: \"1234\" is not kept: it reads back as \"\" "
                                                     "(written only while QRL2CR.useSimPin is true)"},
        {R"({"gsmModem": {"apn": ["a"]}})",
         changes + ": gsmModem.apn: an array is not taken; give each item its own path (gsmModem.apn[0], ...)"},
        {R"(["gsmModem.apn"])", changes + ": the changes are one JSON object of setting paths and values, such as "
                                          "{\"gsmModem.apn\": \"web.example\"}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        test::WriteFileText(changes, c.json);
        const ToolResult r = RunCli({"config", "apply", base, changes, "-o", out});
        EXPECT_EQ(r.status, kExitUsage);
        EXPECT_EQ(r.out, "");
        const std::vector<std::string> lines = Lines(r.err);
        ASSERT_FALSE(lines.empty());
        // Only the first line is checked; the refusal is prefixed with the command and names the
        // changes file and the path.
        EXPECT_EQ(lines[0], "qrl-tool config apply: " + c.error);
        EXPECT_FALSE(std::filesystem::exists(out));
    }
    // Every refusal of a list is named before the verdict.
    test::WriteFileText(changes, R"({"gsmModem.apn": "ok.example", "gsmModem.apnx": "a", "users.AccessPIN": "12"})");
    // The valid APN change is not written either: the refusals come in the file's order, then one
    // verdict counting them.
    const ToolResult both = RunCli({"config", "apply", base, changes, "-o", out});
    EXPECT_EQ(both.status, kExitUsage);
    EXPECT_EQ(Lines(both.err),
              (std::vector<std::string>{
                  "qrl-tool config apply: " + changes + ": gsmModem.apnx: unknown setting path",
                  "qrl-tool config apply: " + changes + ": users.AccessPIN: an access PIN has 4 to 8 digits",
                  "qrl-tool config apply: 2 of the changes not taken; nothing was written",
              }));
    EXPECT_FALSE(std::filesystem::exists(out));
    // A missing changes file is bad input, and so is a template that cannot be loaded.
    const ToolResult noChanges = RunCli({"config", "apply", base, dir.File("missing.json"), "-o", out});
    EXPECT_EQ(noChanges.status, kExitUsage);
    // A missing changes file gives exactly one line.
    EXPECT_EQ(noChanges.err, "qrl-tool config apply: " + dir.File("missing.json") + ": cannot be read: not a file\n");
    test::WriteFileText(changes, "{}");
    // A template that cannot be loaded is bad input even with a valid changes file, and nothing is
    // written.
    const ToolResult noTemplate = RunCli({"config", "apply", dir.File("missing.mpf"), changes, "-o", out});
    EXPECT_EQ(noTemplate.status, kExitUsage);
    EXPECT_FALSE(std::filesystem::exists(out));
}

TEST(CliConfigUsage, BadArgumentsAreUsageErrors)
{
    // Each line is malformed in one way, among them a missing operand or option value, an extra
    // operand, an output name not ending in .mpf, an extra option, and demo fault settings the
    // command refuses.
    const Args cases[] = {
        {"config", "show"},
        {"config", "diff", "a.mpf"},
        {"write"},
        {"write", "a.mpf", "b.mpf"},
        {"bench", "write"},
        {"read", "--demo", "-o"},
        {"read", "--demo", "--raw", "-o", "x.mpf"},
        {"read", "--demo", "-o", "x.txt"},
        {"template", "dump"},
        {"bench", "write", "--demo", "--changes", "0"},
        {"read", "--demo", "--demo-faults", "drop=2", "--raw"},
        {"read", "--demo-faults", "drop=0.1", "--raw"},
        {"read", "--demo", "--raw", "--demo-faults"},
        {"config", "apply", "a.mpf", "c.json"},
        {"config", "apply", "a.mpf", "-o", "b.mpf"},
        {"config", "apply", "a.mpf", "c.json", "-o"},
        {"config", "apply", "a.mpf", "c.json", "-o", "b.txt"},
        {"config", "apply", "a.mpf", "c.json", "-o", "b.mpf", "--force"},
    };
    for (const Args& args : cases) {
        const ToolResult r = RunCli(args);
        // The last argument is enough to tell most cases apart in a failure message.
        EXPECT_EQ(r.status, kExitUsage) << args.back();
        EXPECT_TRUE(r.out.empty());
        EXPECT_FALSE(r.err.empty());
    }
}

// The demo module end to end, in real time: its settings read into a template, and a template of our own
// written to it and read back unchanged.
TEST_F(CliConfig, ReadAndWriteTheDemoModule)
{
    const std::string read = dir.File("demo.mpf");
    // The demo module is named with its model and version; the read reports the same name and a
    // fixed count of 351 request/response pairs.
    const ToolResult r = RunCli({"read", "--demo=QRL0E4 v1.05.a", "-o", read});
    ASSERT_EQ(r.status, kExitOk) << r.err;
    EXPECT_TRUE(std::regex_match(
        r.out, std::regex("QRL0E4 v1\\.05\\.a: 351 request/response pairs in [0-9]+ ms, saved as .*demo\\.mpf\n")))
        << r.out;
    const TemplateLoadResult loaded = LoadTemplateFile(read);
    ASSERT_TRUE(loaded.ok());
    // The header carries the model QRL0E4 with v9.99, not the module's own v1.05.a, the same
    // version MakeTemplate's headers carry.
    EXPECT_EQ(loaded.headerText, "L:QRL0E4 v9.99\tP:1");
    // The demo module is the one qrl-loader --demo shows, set up by an installer, and the pages keep what it
    // holds.
    const ToolResult shown = RunCli({"config", "show", read});
    ASSERT_EQ(shown.status, kExitOk) << shown.err;
    for (const char* expected :
         {"\"apn\": \"internet.demo-telecom.example\"", "\"address\": \"alarm.receiver.example\"", "\"port\": \"7600\"",
          "\"ownerName\": \"Anna Berg\"", "\"Number\": \"37061234567\"", "\"Front door\"", "\"Hallway PIR\"",
          "\"Kitchen\"", "\"Garage\""})
        EXPECT_NE(shown.out.find(expected), std::string::npos) << expected;

    // The template comes from defaults, so a full write to the demo module sends every setting,
    // and the read back must match all of them.
    const std::string ours = MakeTemplate(dir.File("ours.mpf"), [](ModuleConfig& c) {
        c.Users().Users[1].Number = "37060012345";
        c.Users().Users[1].NotificationWord = 0x00C4;
    });
    const ToolResult w = RunCli({"write", ours, "--demo=QRL0E4 v1.05.a"});
    ASSERT_EQ(w.status, kExitOk) << w.out << w.err;
    const std::vector<std::string> lines = Lines(w.out);
    ASSERT_EQ(lines.size(), 2u) << w.out;
    // Only the range 440 to 449 is fixed for the command count; the time varies.
    EXPECT_TRUE(std::regex_match(lines[0], std::regex("44[0-9] commands written in [0-9]+ ms"))) << lines[0];
    EXPECT_EQ(lines[1], "All settings verified");
}

// A template made from the demo module's own settings with one change: only that change is written, and it
// is verified.
TEST_F(CliConfig, WriteChangesSendsOnlyWhatDiffersFromTheModule)
{
    const std::string demo = "--demo=QRL0E4 v1.05.a";
    const std::string read = dir.File("demo.mpf");
    ASSERT_EQ(RunCli({"read", demo, "-o", read}).status, kExitOk);
    const std::string edited =
        EditTemplate(read, dir.File("edited.mpf"), [](ModuleConfig& c) { SetApn(c.Gsm(), "changed.apn.example"); });

    // The template differs from the module only in the APN, so --changes sends one command and
    // lists that change by its display names.
    const ToolResult w = RunCli({"write", edited, "--changes", demo});
    ASSERT_EQ(w.status, kExitOk) << w.out << w.err;
    const std::vector<std::string> lines = Lines(w.out);
    ASSERT_EQ(lines.size(), 3u) << w.out;
    EXPECT_EQ(lines[0], "change: GSM Modem / APN: \"internet.demo-telecom.example\" -> \"changed.apn.example\"");
    EXPECT_TRUE(std::regex_match(lines[1], std::regex("1 commands written in [0-9]+ ms"))) << lines[1];
    EXPECT_EQ(lines[2], "All settings verified");

    // The module's own settings: nothing to write.
    const ToolResult same = RunCli({"write", read, "--changes", demo});
    ASSERT_EQ(same.status, kExitOk) << same.out << same.err;
    EXPECT_EQ(same.out, "The module already holds these settings; nothing was written.\n");
}

// One template, values per site: config apply makes the site's template and write --changes sends the module
// just those settings, verified.
TEST_F(CliConfig, ApplyPerSiteValuesThenWriteOnlyThoseChanges)
{
    const std::string demo = "--demo=QRL0E4 v1.05.a";
    const std::string read = dir.File("demo.mpf");
    ASSERT_EQ(RunCli({"read", demo, "-o", read}).status, kExitOk);
    const std::string changes = dir.File("site.json");
    test::WriteFileText(changes, R"({"gsmModem.apn": "site1.apn.example", "users.Users[1].Number": "37060000001",
        "reporting.channels[1].usage": "Reserve", "reporting.channels[1].address": "backup.example",
        "reporting.channels[1].port": "7601"})");
    const std::string site = dir.File("site1.mpf");
    // The apply changes five settings of the read template; write --changes must then find exactly
    // these five against the module.
    const ToolResult a = RunCli({"config", "apply", read, changes, "-o", site});
    ASSERT_EQ(a.status, kExitOk) << a.err;

    const ToolResult w = RunCli({"write", site, "--changes", demo});
    ASSERT_EQ(w.status, kExitOk) << w.out << w.err;
    const std::vector<std::string> lines = Lines(w.out);
    ASSERT_EQ(lines.size(), 7u) << w.out;
    // Display labels count from one: Users[1] becomes "Users #2" and channels[1] becomes "Channels
    // #2". The lines follow the write's order, not the JSON order.
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 5),
              (std::vector<std::string>{
                  "change: Users / Users #2 / Number: \"\" -> \"37060000001\"",
                  "change: GPRS / Channels #2 / Usage: \"NotUsed\" -> \"Reserve\"",
                  "change: GPRS / Channels #2 / Address: \"\" -> \"backup.example\"",
                  "change: GPRS / Channels #2 / Port: \"\" -> \"7601\"",
                  "change: GSM Modem / APN: \"internet.demo-telecom.example\" -> \"site1.apn.example\"",
              }));
    // The command count is not fixed here, only its form.
    EXPECT_TRUE(std::regex_match(lines[5], std::regex("[0-9]+ commands written in [0-9]+ ms"))) << lines[5];
    EXPECT_EQ(lines[6], "All settings verified");
}

// The figure itself is the benchmark's business (a loaded machine only makes it larger); what must hold
// everywhere is that the write never goes faster than the mandated spacing.
TEST_F(CliConfig, BenchWriteNeverBeatsTheMandatedSpacing)
{
    const ToolResult r = RunCli({"bench", "write", "--demo"});
    ASSERT_EQ(r.status, kExitOk) << r.err;
    std::smatch m;
    // The output is searched for the first "ratio" followed by a number; the test checks only that
    // the write took at least as long as the mandated spacing, so it holds on a loaded machine
    // too.
    ASSERT_TRUE(std::regex_search(r.out, m, std::regex("ratio ([0-9.]+)"))) << r.out;
    const double ratio = std::stod(m[1]);
    EXPECT_GE(ratio, 1.0);
}

} // namespace
} // namespace qrl::cli
