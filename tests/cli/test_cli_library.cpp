// qrl-tool library: a library whose index is built from kept files (as after a lost index), listed, shown,
// compared and exported; bad serials and entry numbers are usage errors.

#include "cli/subcommand.h"
#include "cli_runner.h"
#include "support/temp_dir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace qrl::cli {
namespace {

namespace fs = std::filesystem;

TEST(CliLibrary, ListsShowsComparesAndExportsKeptConfigurations)
{
    test::TempDir dir;
    const std::string library = dir.File("Library");
    // The module's folder is named by its serial number, the name that list, show, diff and export
    // are given.
    const fs::path module = fs::path(library) / "0001234";
    fs::create_directories(module);
    // A read of the demo module, then the same with another APN, kept as the program keeps them.
    const std::string read = (module / "20261213-091500-000-read.mpf").string();
    ASSERT_EQ(RunCli({"read", "--demo", "-o", read}).status, kExitOk);
    test::WriteFileText(dir.File("apn.json"), R"({"gsmModem.apn": "site.example"})");
    const std::string changed = (module / "20261213-093000-000-changes.mpf").string();
    // config apply writes a copy of the read with the APN from apn.json, so the two entries differ
    // in that one setting.
    ASSERT_EQ(RunCli({"config", "apply", read, dir.File("apn.json"), "-o", changed}).status, kExitOk);

    const ToolResult list = RunCli({"library", "list", "--library", library});
    ASSERT_EQ(list.status, kExitOk) << list.err;
    const auto rows = Lines(list.out);
    // One header line plus one row for the single module; the row ends in 2, matching the two kept
    // files.
    ASSERT_EQ(rows.size(), 2u) << list.out;
    EXPECT_TRUE(rows[1].starts_with("0001234")) << rows[1];
    EXPECT_TRUE(rows[1].ends_with(" 2")) << rows[1];

    const ToolResult show = RunCli({"library", "show", "0001234", "--library", library});
    ASSERT_EQ(show.status, kExitOk) << show.err;
    const auto entries = Lines(show.out);
    // A header and the two entries in order; entry 2 is the changes file and ends with its full
    // path.
    ASSERT_EQ(entries.size(), 3u) << show.out;
    EXPECT_NE(entries[1].find(" read "), std::string::npos) << entries[1];
    EXPECT_TRUE(entries[2].starts_with("2 ")) << entries[2];
    EXPECT_NE(entries[2].find("changes written"), std::string::npos) << entries[2];
    EXPECT_TRUE(entries[2].ends_with(changed)) << entries[2];

    const ToolResult diff = RunCli({"library", "diff", "0001234", "1", "2", "--library", library});
    ASSERT_EQ(diff.status, kExitOk) << diff.err;
    // diff prints one line per changed setting, as section / name: old -> new.
    EXPECT_EQ(Lines(diff.out),
              (std::vector<std::string>{"GSM Modem / APN: \"internet.demo-telecom.example\" -> \"site.example\""}));

    const std::string exported = dir.File("out.mpf");
    ASSERT_EQ(RunCli({"library", "export", "0001234", "2", "-o", exported, "--library", library}).status, kExitOk);
    // export copies the chosen entry's file byte for byte.
    EXPECT_EQ(test::ReadFileText(exported), test::ReadFileText(changed));

    struct Bad
    {
        Args args;
        const char* said;
    };
    // Each bad call is a usage error with exactly one line on standard error naming the problem,
    // e.g. entry 3 when only entries 1 to 2 exist.
    const Bad bad[] = {
        {{"library", "show", "0009999", "--library", library}, "no module 0009999"},
        {{"library", "diff", "0001234", "1", "3", "--library", library}, "entries 1 to 2"},
        {{"library", "diff", "0001234", "x", "1", "--library", library}, "no entry 'x'"},
        {{"library", "export", "0001234", "1", "-o", dir.File("out.txt"), "--library", library}, "ends in .mpf"},
        {{"library", "list", "--library"}, "--library needs a folder"},
    };
    for (const Bad& b : bad) {
        // For the list case, args[2] is "--library", which still tells the cases apart.
        SCOPED_TRACE(b.args[1] + " " + b.args[2]);
        const ToolResult r = RunCli(b.args);
        EXPECT_EQ(r.status, kExitUsage);
        ASSERT_EQ(Lines(r.err).size(), 1u) << r.err;
        EXPECT_NE(r.err.find(b.said), std::string::npos) << r.err;
    }
}

TEST(CliLibrary, ALibraryThatCannotBeUsedSaysWhy)
{
    test::TempDir dir;
    // A plain file where the library folder should be is a failure (kExitFailure), not a usage
    // error.
    test::WriteFileText(dir.File("Library"), "a file, not a folder");
    const ToolResult r = RunCli({"library", "list", "--library", dir.File("Library")});
    EXPECT_EQ(r.status, kExitFailure);
    ASSERT_EQ(Lines(r.err).size(), 1u) << r.err;
    EXPECT_NE(r.err.find("module library is off"), std::string::npos) << r.err;
}

} // namespace
} // namespace qrl::cli
