// qrl-tool against a misbehaving demo module, in real time: a module pulled out in the middle of a read, a
// write or a compressed-log read ends the command with exit 1, one line that says so and no file; a read
// through lost, repeated and damaged reports gives the clean read's settings or the time-out.

#include "cli/subcommand.h"
#include "cli_runner.h"
#include "support/temp_dir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace qrl::cli {
namespace {

TEST(CliFaults, AnUnplugEndsEveryModuleCommandWithoutAFile)
{
    test::TempDir dir;
    const std::string source = dir.File("source.mpf");
    ASSERT_EQ(RunCli({"read", "--demo", "-o", source}).status, kExitOk);

    struct Case
    {
        Args args;
        const char* said;
        std::string file; // must not exist afterwards ("" for none)
    };
    const Case cases[] = {
        {{"read", "--demo", "--demo-faults", "unplug=100", "-o", dir.File("cut.mpf")},
         "disconnected during the read",
         dir.File("cut.mpf")},
        {{"write", source, "--demo", "--demo-faults", "unplug=100"}, "went away during the write", ""},
        {{"glc", "read", "--demo", "--demo-faults", "unplug=60", "-o", dir.File("cut.glc")},
         "disconnected during the read",
         dir.File("cut.glc")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        const ToolResult r = RunCli(c.args);
        EXPECT_EQ(r.status, kExitFailure);
        const auto lines = Lines(r.err);
        ASSERT_FALSE(lines.empty());
        EXPECT_NE(lines.back().find(c.said), std::string::npos) << r.err;
        if (!c.file.empty())
            EXPECT_FALSE(std::filesystem::exists(c.file)) << "a cut read saves nothing";
    }
}

TEST(CliFaults, AReadThroughFaultsIsTheCleanReadOrATimeOut)
{
    test::TempDir dir;
    const std::string clean = dir.File("clean.mpf");
    ASSERT_EQ(RunCli({"read", "--demo", "-o", clean}).status, kExitOk);
    const ToolResult cleanShown = RunCli({"config", "show", clean});
    ASSERT_EQ(cleanShown.status, kExitOk);

    // Seed 1 recovers from every fault it meets; seed 2 loses one request twice and times out.
    for (const char* seed : {"1", "2"}) {
        SCOPED_TRACE(std::string("seed ") + seed);
        const std::string file = dir.File(std::string("faulty") + seed + ".mpf");
        const ToolResult r = RunCli({"read", "--demo", "--demo-faults",
                                     std::string("drop=0.05,repeat=0.05,garbage=0.05,seed=") + seed, "-o", file});
        if (r.status == kExitOk) {
            const ToolResult shown = RunCli({"config", "show", file});
            ASSERT_EQ(shown.status, kExitOk);
            EXPECT_EQ(shown.out, cleanShown.out) << "a completed read holds exactly the module's settings";
        } else {
            EXPECT_EQ(r.status, kExitFailure);
            EXPECT_NE(r.err.find("timed out"), std::string::npos) << r.err;
            EXPECT_FALSE(std::filesystem::exists(file));
        }
    }
}

} // namespace
} // namespace qrl::cli
