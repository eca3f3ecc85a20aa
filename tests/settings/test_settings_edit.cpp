// Settings changed by name: each listing path reaches the field its page edits, through the page's setter;
// values a setter would change, paths and items that do not exist and values of the wrong type are refused
// with the path and leave the model alone; a list of changes does not depend on its order; and every setting
// that can be changed by name travels in a template.

#include "link/qrl2.h"
#include "link/sim_bus.h"
#include "link/virtual_clock.h"
#include "settings/module_config.h"
#include "settings/session_ops.h"
#include "settings/settings_edit.h"
#include "settings/settings_listing.h"
#include "settings/template_file.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace qrl {
namespace {

// A model as the program has it with no module connected, set up for a model word by a template header.
struct OfflineModel
{
    // A link with no module plugged in, a model set up from the model word as a template header
    // would give it, then all defaults. Every case starts from the same values.
    explicit OfflineModel(std::string_view model = "QRL0G_(VP) v1.05")
    {
        config.Attach(link, clock);
        config.SetUpModel(model, /*fromTemplate=*/true, {});
        SetAllDefaults(config, false);
    }
    // Detach runs in the destructor body, while link and clock still exist; config is destroyed
    // first since it is declared last.
    ~OfflineModel() { config.Detach(); }

    VirtualClock clock;
    // The order of declaration matters: bus needs clock, and link needs bus and clock.
    SimBus bus{clock};
    TQRL2 link{bus, clock, ""};
    ModuleConfig config{{}, {}};
};

std::string Listed(const ModuleConfig& config)
{
    // The whole listing as text, so a before-and-after comparison covers every setting at once.
    return Render(ModelJson(config));
}

// ---- Each path changes its own field ----

struct Accepted
{
    const char* path;
    SettingValue value;
    // Reads the field the page edits, as text that can be compared with Expected(value).
    std::function<std::string(const ModuleConfig&)> field; // the field the page edits, as text
};

// The Text overloads give each field type the same form Expected gives a SettingValue:
// "true"/"false", decimal numbers, and ChannelUsage by its name.
std::string Text(const AnsiString& text)
{
    return text;
}
std::string Text(const WideString& text)
{
    return WideToUtf8(text);
}
std::string Text(bool flag)
{
    return flag ? "true" : "false";
}
std::string Text(int number)
{
    return std::to_string(number);
}
std::string Text(ChannelUsage usage)
{
    return kChannelUsageNames[static_cast<std::size_t>(usage)];
}

const std::vector<Accepted>& AcceptedCases()
{
    // Each value must differ from the default, which the test checks first. The OutputMask field
    // is cast to int so it prints in decimal: 0xC0 gives "192", as Expected does for 0xC0LL.
    static const std::vector<Accepted> cases{
        {"users.Users[1].Number", "37060000001", [](auto& c) { return Text(c.Users().Users[1].Number); }},
        {"users.Users[4].Number", "37060000004", [](auto& c) { return Text(c.Users().Users[4].Number); }},
        {"users.AccessPIN", "4321", [](auto& c) { return Text(c.Users().AccessPIN); }},
        {"users.AnswerOnlyRegistered", true, [](auto& c) { return Text(c.Users().SmsPstn.AnswerOnlyRegistered); }},
        {"reporting.channels[0].usage", "Used", [](auto& c) { return Text(c.Reporting().channels[0].usage); }},
        {"reporting.channels[0].address", "alarm.example",
         [](auto& c) { return Text(c.Reporting().channels[0].address); }},
        {"reporting.channels[0].port", "7600", [](auto& c) { return Text(c.Reporting().channels[0].port); }},
        {"reporting.channels[0].useEncryptionKey", true,
         [](auto& c) { return Text(c.Reporting().channels[0].useEncryptionKey); }},
        {"reporting.channels[1].usage", "Reserve", [](auto& c) { return Text(c.Reporting().channels[1].usage); }},
        {"reporting.channels[1].address", "backup.example",
         [](auto& c) { return Text(c.Reporting().channels[1].address); }},
        {"reporting.channels[1].port", "7601", [](auto& c) { return Text(c.Reporting().channels[1].port); }},
        {"reporting.channels[1].account", "BCDE", [](auto& c) { return Text(c.Reporting().channels[1].account); }},
        {"reporting.channels[1].key", "00112233445566778899AABBCCDDEEFF",
         [](auto& c) { return Text(c.Reporting().channels[1].key); }},
        {"reporting.usbPassword", "secret", [](auto& c) { return Text(c.Reporting().usbPassword); }},
        {"QRL2CR.heartbeatCheckEnabled", true, [](auto& c) { return Text(c.ControlWord().heartbeatCheckEnabled); }},
        {"QRL2CR.heartbeatPeriod", 900LL, [](auto& c) { return Text(c.ControlWord().heartbeatPeriod); }},
        {"QRL2CR.useSimPin", true, [](auto& c) { return Text(c.ControlWord().useSimPin); }},
        {"gsmModem.simPin", "1234", [](auto& c) { return Text(c.Gsm().simPin); }},
        {"gsmModem.apn", "web.example", [](auto& c) { return Text(c.Gsm().apn); }},
        {"gsmModem.userName", "site", [](auto& c) { return Text(c.Gsm().userName); }},
        {"gsmModem.password", "pa55", [](auto& c) { return Text(c.Gsm().password); }},
        {"names.ownerName", "Jonas Petraitis", [](auto& c) { return Text(c.Names().ownerName); }},
        {"names.names.zones[2]", "Svetainė", [](auto& c) { return Text(c.Names().Name(ElementKind::Zone, 2)); }},
        {"names.names.pgms[1]", "Siren", [](auto& c) { return Text(c.Names().Name(ElementKind::Pgm, 1)); }},
        {"names.names.users[0]", "Master", [](auto& c) { return Text(c.Names().Name(ElementKind::User, 0)); }},
        {"names.phrases[3]", "Gaisras", [](auto& c) { return Text(c.Names().phrases[3]); }},
        {"outputs.controlNumbers.149.Number", "37060000009",
         [](auto& c) { return Text(c.Outputs().controlNumbers[149].Number); }},
        {"outputs.controlNumbers.149.OutputMask", 0xC0LL,
         [](auto& c) { return Text(static_cast<int>(c.Outputs().controlNumbers[149].OutputMask)); }},
        {"remoteServer.enabled", true, [](auto& c) { return Text(c.Remote().enabled); }},
        {"remoteServer.address", "rs.example", [](auto& c) { return Text(c.Remote().address); }},
        {"remoteServer.port", "9100", [](auto& c) { return Text(c.Remote().port); }},
        {"remoteServer.account", "4711AB", [](auto& c) { return Text(c.Remote().account); }},
        {"remoteServer.key", "0123456789ABCDEF0123456789ABCDEF", [](auto& c) { return Text(c.Remote().key); }},
        {"remoteServer.pingMinutes", 30LL, [](auto& c) { return Text(c.Remote().pingMinutes); }},
    };
    return cases;
}

std::string Expected(const SettingValue& value)
{
    // Anything other than bool or long long is read as a string; std::get throws if the value
    // holds some other type.
    if (const bool* flag = std::get_if<bool>(&value))
        return Text(*flag);
    if (const long long* number = std::get_if<long long>(&value))
        return std::to_string(*number);
    return std::get<std::string>(value);
}

TEST(SettingsEdit, EachPathChangesItsFieldThroughThePageSetter)
{
    for (const Accepted& a : AcceptedCases()) {
        SCOPED_TRACE(a.path);
        OfflineModel model;
        // The mask needs a number.
        if (std::string_view(a.path).ends_with("OutputMask"))
            SetControlNumber(model.config.Outputs(), 149, "37060000009", model.config.Io());
        // Checking the field differs beforehand means a match afterwards can only come from
        // ApplySetting.
        ASSERT_NE(a.field(model.config), Expected(a.value)) << "the case must change something";
        // nullopt means the value was taken; a refusal comes back as its message.
        EXPECT_EQ(ApplySetting(model.config, a.path, a.value), std::nullopt);
        EXPECT_EQ(a.field(model.config), Expected(a.value));
    }
}

// ---- Refusals name the path and change nothing ----

TEST(SettingsEdit, RefusedChangesNameThePathAndLeaveTheModelAlone)
{
    struct Refused
    {
        const char* path;
        SettingValue value;
        std::string message;
    };
    // Among the reworked values: "76a0" keeps only its digits, "760". A heartbeat period of 5 is
    // raised to 10 and 2^40 is lowered to 65000. A 51-letter APN is cut to 50 and a 17-letter zone
    // name to 16. The index "[01]", with its leading zero, counts as an unknown path, not as item
    // 1.
    const std::vector<Refused> cases{
        {"gsmModem.apnx", "a", "gsmModem.apnx: unknown setting path"},
        {"users.Users[01].Number", "1", "users.Users[01].Number: unknown setting path"},
        {"users.Users", "1", "users.Users: this setting cannot be changed by name"},
        {"users.TestIntervalDays", 2LL, "users.TestIntervalDays: this setting cannot be changed by name"},
        {"users.Users[5].Number", "1", "users.Users[5].Number: no such item: the model has 5 (0 to 4)"},
        {"reporting.channels[2].port", "1", "reporting.channels[2].port: no such item: the model has 2 (0 to 1)"},
        {"reporting.channels[0].port", 7600LL, "reporting.channels[0].port: takes a text in quotes, not 7600"},
        {"QRL2CR.heartbeatPeriod", "900", "QRL2CR.heartbeatPeriod: takes a whole number, not \"900\""},
        {"remoteServer.enabled", 1LL, "remoteServer.enabled: takes true or false, not 1"},
        // What a setter cleans, cuts, clamps or ignores.
        {"reporting.channels[0].port", "76a0",
         "reporting.channels[0].port: \"76a0\" is not taken as it is: the setting would hold \"760\""},
        {"reporting.channels[0].account", "bcde",
         "reporting.channels[0].account: \"bcde\" is not taken as it is: the setting would hold \"BCDE\""},
        {"QRL2CR.heartbeatPeriod", 5LL, "QRL2CR.heartbeatPeriod: 5 is not taken as it is: the setting would hold 10"},
        {"QRL2CR.heartbeatPeriod", 1LL << 40,
         "QRL2CR.heartbeatPeriod: 1099511627776 is not taken as it is: the setting would hold 65000"},
        {"reporting.channels[0].usage", "Reserve",
         "reporting.channels[0].usage: \"Reserve\" is not taken as it is: the setting would hold \"NotUsed\""},
        {"reporting.channels[1].usage", "Spare",
         "reporting.channels[1].usage: takes \"NotUsed\", \"Used\" or \"Reserve\""},
        {"gsmModem.apn", std::string(51, 'a'),
         "gsmModem.apn: \"" + std::string(51, 'a') + "\" is not taken as it is: the setting would hold \"" +
             std::string(50, 'a') + "\""},
        {"gsmModem.apn", "Ā.example",
         "gsmModem.apn: \"Ā.example\" is not taken as it is: the setting would hold \"?.example\""},
        {"gsmModem.apn", "web\texample", "gsmModem.apn: control characters are not taken"},
        {"names.names.zones[2]", "Seventeen letters",
         "names.names.zones[2]: \"Seventeen letters\" is not taken as it is: the setting would hold "
         "\"Seventeen letter\""},
        {"names.names.zones[64]", "Z", "names.names.zones[64]: no such item: the model has 64 (0 to 63)"},
        {"names.ownerName", "Ąžuolas",
         "names.ownerName: has characters the module's code page (Windows-1252) cannot hold"},
        {"users.AccessPIN", "123", "users.AccessPIN: an access PIN has 4 to 8 digits"},
        {"outputs.controlNumbers.7.OutputMask", 128LL,
         "outputs.controlNumbers.7.OutputMask: an entry without a number switches no output"},
        {"remoteServer.key", "abc", "remoteServer.key: \"abc\" is not taken as it is: the setting would hold \"ABC\""},
    };
    for (const Refused& r : cases) {
        SCOPED_TRACE(r.path);
        OfflineModel model;
        // Comparing the whole listing text shows that a refusal changed no setting at all.
        const std::string before = Listed(model.config);
        EXPECT_EQ(ApplySetting(model.config, r.path, r.value), r.message);
        EXPECT_EQ(Listed(model.config), before);
    }
}

TEST(SettingsEdit, ANumberAnotherUserHoldsIsRefusedByItsOwner)
{
    OfflineModel model;
    // User 0 takes the number first. The same number for user 3 is then refused with the owner
    // named, and user 3 stays empty.
    ASSERT_EQ(ApplySetting(model.config, "users.Users[0].Number", "37061234567"), std::nullopt);
    EXPECT_EQ(ApplySetting(model.config, "users.Users[3].Number", "37061234567"),
              "users.Users[3].Number: users.Users[0] has this number already");
    EXPECT_EQ(model.config.Users().Users[3].Number, "");
}

// A model with the short control list: its last rows do not exist.
TEST(SettingsEdit, ControlNumbersFollowTheRowsOfTheModel)
{
    OfflineModel model("QRL1G v1.05");
    // Going by the message below, the short list has 32 rows, 0 to 31.
    ASSERT_EQ(model.config.Outputs().controlNumberRows, kShortControlNumberCount);
    EXPECT_EQ(ApplySetting(model.config, "outputs.controlNumbers.31.Number", "1"), std::nullopt);
    EXPECT_EQ(ApplySetting(model.config, "outputs.controlNumbers.32.Number", "1"),
              "outputs.controlNumbers.32.Number: no such item: the model has 32 (0 to 31)");
}

// ---- A list of changes ----

TEST(SettingsEdit, AListDoesNotDependOnItsOrder)
{
    OfflineModel model;
    // The starting numbers make the list conflict with the model unless its edits are taken in a
    // workable order.
    ASSERT_EQ(ApplySetting(model.config, "users.Users[0].Number", "111"), std::nullopt);
    ASSERT_EQ(ApplySetting(model.config, "users.Users[1].Number", "222"), std::nullopt);
    // User 1 gives up "222" only with the second change; a mask needs the entry's number first.
    const std::vector<SettingEdit> edits{
        {"users.Users[0].Number", "222"},
        {"outputs.controlNumbers.3.OutputMask", 0x80LL},
        {"users.Users[1].Number", "333"},
        {"outputs.controlNumbers.3.Number", "444"},
    };
    // An empty result means every edit was taken. User 0 can have "222" only once user 1 has moved
    // to "333", and the mask on entry 3 needs the number "444" listed after it. So the listed
    // order is not the order of applying.
    EXPECT_EQ(ApplySettings(model.config, edits), std::vector<std::string>{});
    EXPECT_EQ(model.config.Users().Users[0].Number, "222");
    EXPECT_EQ(model.config.Users().Users[1].Number, "333");
    EXPECT_EQ(model.config.Outputs().controlNumbers[3].OutputMask, 0x80);
}

TEST(SettingsEdit, AListReportsEveryRefusalAndAValueALaterChangeUndid)
{
    OfflineModel model;
    ASSERT_EQ(ApplySetting(model.config, "users.Users[0].Number", "111"), std::nullopt);
    ASSERT_EQ(ApplySetting(model.config, "users.Users[1].Number", "222"), std::nullopt);
    // Two users swapping numbers would hold the same number in between: both refused, both kept.
    // "Use password on USB connect" clears the GPRS settings password that came before it.
    const std::vector<SettingEdit> edits{
        {"users.Users[0].Number", "222"},      {"users.Users[1].Number", "111"}, {"QRL2CR.gprsSettingsPassword", true},
        {"QRL2CR.usbPasswordOnConnect", true}, {"gsmModem.apn", "web.example"},  {"gsmModem.apnx", "x"},
    };
    // One message per edit that was refused or undone, in list order. The APN edit is taken
    // regardless.
    EXPECT_EQ(ApplySettings(model.config, edits),
              (std::vector<std::string>{
                  "users.Users[0].Number: users.Users[1] has this number already",
                  "users.Users[1].Number: users.Users[0] has this number already",
                  "QRL2CR.gprsSettingsPassword: true did not stay: another change of the list made it false",
                  "gsmModem.apnx: unknown setting path",
              }));
    // The refused swap leaves both users with the numbers they started with.
    EXPECT_EQ(model.config.Users().Users[0].Number, "111");
    EXPECT_EQ(model.config.Users().Users[1].Number, "222");
    EXPECT_EQ(model.config.Gsm().apn, "web.example");
}

// ---- Through a template ----

// The template the program records from the model, loaded into a model of its own.
Json ThroughTemplate(OfflineModel& from, std::string_view modelWord)
{
    // The model is recorded, built into file text, parsed and checked for its model word, then
    // applied to a fresh "QRL0" model. So the listing returned can hold only what came through the
    // template.
    const TemplateRecording recording = RecordTemplate(from.config, from.link, modelWord);
    EXPECT_FALSE(recording.refusal);
    const TemplateLoadResult loaded = ParseTemplateFile(BuildTemplateFile(recording.records));
    EXPECT_TRUE(loaded.ok());
    EXPECT_EQ(loaded.model->modelWord, modelWord);
    OfflineModel to("QRL0");
    ApplyTemplate(to.config, to.link, loaded);
    return ModelJson(to.config);
}

TEST(SettingsEdit, EverySettingChangedByNameTravelsInATemplate)
{
    OfflineModel model;
    std::vector<SettingEdit> edits;
    for (const Accepted& a : AcceptedCases())
        edits.push_back({a.path, a.value});
    ASSERT_EQ(ApplySettings(model.config, edits), std::vector<std::string>{});
    // An empty result means every accepted path kept its value through recording, building,
    // parsing and applying.
    EXPECT_EQ(EditsNotHeld(ThroughTemplate(model, "QRL0G_(VP)"), edits), std::vector<std::string>{});
}

TEST(SettingsEdit, ASettingTheWriteDoesNotCarryIsNotHeldWithTheReason)
{
    OfflineModel model;
    const std::vector<SettingEdit> edits{
        {"gsmModem.simPin", "1234"},
        {"gsmModem.apn", "web.example"},
        {"outputs.controlNumbers.9.Number", ""}, // a free entry: not listed, and held as empty
    };
    ASSERT_EQ(ApplySettings(model.config, edits), std::vector<std::string>{});
    // The SIM PIN is lost because useSimPin stays false by default. The empty number of entry 9
    // reads back as empty, so it brings no message.
    EXPECT_EQ(EditsNotHeld(ThroughTemplate(model, "QRL0G_(VP)"), edits),
              std::vector<std::string>{"gsmModem.simPin: \"1234\" is not kept: it reads back as \"\" (written only "
                                       "while QRL2CR.useSimPin is true)"});
}

// ---- Paths of the listing ----

TEST(SettingsListing, FindInListingFollowsThePathsDiffNames)
{
    OfflineModel model;
    SetApn(model.config.Gsm(), "web.example");
    model.config.Users().Users[2].Number = "37060000002";
    SetControlNumber(model.config.Outputs(), 5, "37060000005", model.config.Io());
    const Json listing = ModelJson(model.config);
    // Leaves come back as rendered JSON: texts in quotes, numbers bare. 600 is the default
    // heartbeat period, and zoneVoice takes two indices.
    const std::vector<std::pair<std::string, std::string>> found{
        {"gsmModem.apn", "\"web.example\""},
        {"users.Users[2].Number", "\"37060000002\""},
        {"outputs.controlNumbers.5.Number", "\"37060000005\""},
        {"QRL2CR.heartbeatPeriod", "600"},
        {"zoneVoice.zones[1][7]", "0"},
    };
    for (const auto& [path, value] : found) {
        const Json* leaf = FindInListing(listing, path);
        ASSERT_NE(leaf, nullptr) << path;
        EXPECT_EQ(Render(*leaf), value) << path;
    }
    // Refused in turn: empty path, index past the end, leading zero, empty segment, index run into
    // a name, going below a leaf, starting with an index, entry 6 with no number (not listed),
    // index that is not a number, unclosed bracket and trailing dot.
    for (const char* path : {"", "users.Users[5].Number", "users.Users[02].Number", "users..Users",
                             "users.Users[2]Number", "gsmModem.apn.more", "[0]", "outputs.controlNumbers.6.Number",
                             "users.Users[x]", "users.Users[2", "gsmModem."})
        EXPECT_EQ(FindInListing(listing, path), nullptr) << path;
}

} // namespace
} // namespace qrl
