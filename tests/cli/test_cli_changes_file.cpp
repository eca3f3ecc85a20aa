// The changes file of config apply: a flat or nested JSON object of setting paths and values; anything else
// is refused whole, with one line that names the path where there is one.

#include "cli/changes_file.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace qrl::cli {
namespace {

// Five settings, given once as dotted keys and once as nested objects, must give the same edits;
// the expected list is in ascending byte order of path (uppercase QRL2CR first), unlike either
// input, so both reads must order their edits that way.
TEST(CliChangesFile, FlatAndNestedPathsGiveTheSameEdits)
{
    // Values keep their JSON kind: 900 must arrive as a long long and true as a bool, not as text.
    const std::vector<SettingEdit> expected{
        {"QRL2CR.heartbeatPeriod", 900LL},
        {"gsmModem.apn", "web.example"},
        {"outputs.controlNumbers.5.Number", "37060000005"},
        {"remoteServer.enabled", true},
        {"users.Users[1].Number", "37060000001"},
    };
    const ChangesRead flat = ParseChanges(R"({"gsmModem.apn": "web.example", "QRL2CR.heartbeatPeriod": 900,
        "users.Users[1].Number": "37060000001", "outputs.controlNumbers.5.Number": "37060000005",
        "remoteServer.enabled": true})");
    ASSERT_TRUE(flat.ok()) << flat.error;
    EXPECT_EQ(flat.edits, expected);

    // Nested keys join with dots, so outputs, controlNumbers, 5, Number becomes
    // outputs.controlNumbers.5.Number, and a key with brackets such as Users[1] stays one segment.
    const ChangesRead nested = ParseChanges(R"({"gsmModem": {"apn": "web.example"}, "QRL2CR.heartbeatPeriod": 900,
        "users": {"Users[1]": {"Number": "37060000001"}},
        "outputs": {"controlNumbers": {"5": {"Number": "37060000005"}}}, "remoteServer": {"enabled": true}})");
    ASSERT_TRUE(nested.ok()) << nested.error;
    EXPECT_EQ(nested.edits, expected);

    // An empty object is accepted and gives no edits rather than an error.
    const ChangesRead none = ParseChanges("{}");
    EXPECT_TRUE(none.ok());
    EXPECT_TRUE(none.edits.empty());
}

TEST(CliChangesFile, AnythingElseIsRefusedWhole)
{
    // Qt words the reason of a parse error; where it was is ours.
    for (const char* bytes : {"", R"({"gsmModem.apn": "a",)", "{\"gsmModem.apn\": \"\xFF\"}"}) {
        // Empty input, an object cut off after a comma and a byte that is not UTF-8 must each fail
        // as JSON, name a byte position and leave no edits.
        const ChangesRead read = ParseChanges(bytes);
        EXPECT_TRUE(read.error.starts_with("not JSON: ")) << read.error;
        EXPECT_NE(read.error.find(" at byte "), std::string::npos) << read.error;
        EXPECT_TRUE(read.edits.empty());
    }
    // JSON that parses but breaks a rule gets one exact message, led by the path where there is
    // one; 1e300 is echoed with 17 significant digits, and the size case is one space over
    // kMaxChangesFileBytes.
    const std::pair<std::string, std::string> cases[] = {
        {R"(["gsmModem.apn"])", "the changes are one JSON object of setting paths and values, such as "
                                "{\"gsmModem.apn\": \"web.example\"}"},
        {R"({"gsmModem.apn": {"value": "a"}})", "gsmModem.apn: takes a text in quotes, not an object"},
        {R"({"gsmModem": {"apn": ["a"]}})",
         "gsmModem.apn: an array is not taken; give each item its own path (gsmModem.apn[0], ...)"},
        {R"({"gsmModem.apn": null})", "gsmModem.apn: null is not a value; leave the setting out to keep it"},
        {R"({"QRL2CR.heartbeatPeriod": 900.5})", "QRL2CR.heartbeatPeriod: 900.5 is not a whole number"},
        {R"({"QRL2CR.heartbeatPeriod": 1e300})", "QRL2CR.heartbeatPeriod: 1.0000000000000001e+300 is too large"},
        {R"({"gsmModem.apn": "a", "gsmModem": {"apn": "b"}})", "gsmModem.apn: given twice"},
        {R"({"": 1})", "an empty name is not a setting path"},
        {std::string(kMaxChangesFileBytes + 1, ' '), "larger than 1048576 bytes"},
    };
    for (const auto& [bytes, error] : cases) {
        const ChangesRead read = ParseChanges(bytes);
        // Only the first 60 bytes go into the failure note, so the oversized input does not flood
        // the log.
        EXPECT_EQ(read.error, error) << bytes.substr(0, 60);
        EXPECT_TRUE(read.edits.empty());
    }
}

TEST(CliChangesFile, AFileThatCannotBeReadIsRefused)
{
    test::TempDir dir;
    // A missing path and a directory give the same error.
    EXPECT_EQ(ReadChangesFile(dir.File("missing.json")).error, "cannot be read: not a file");
    EXPECT_EQ(ReadChangesFile(dir.Path().string()).error, "cannot be read: not a file");
    // A real file is read and parsed like ParseChanges input.
    test::WriteFileText(dir.File("c.json"), R"({"gsmModem.apn": "web.example"})");
    const ChangesRead read = ReadChangesFile(dir.File("c.json"));
    ASSERT_TRUE(read.ok()) << read.error;
    EXPECT_EQ(read.edits, (std::vector<SettingEdit>{{"gsmModem.apn", "web.example"}}));
}

} // namespace
} // namespace qrl::cli
