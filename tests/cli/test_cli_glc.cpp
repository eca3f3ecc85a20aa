/*
 * Runs the qrl-tool glc sub-commands in-process through RunCli and checks their exact standard
 * output, standard error and exit status. show decodes a compressed log file into tab-separated
 * item lines, then per-type statistics and a global total. read fetches a module's stored log into
 * a file. Each test writes its input into a fresh TempDir, and RunGlc fixes the locale first
 * because the timestamp line is compared character for character.
 */
#include "cli/subcommand.h"
#include "cli_runner.h"
#include "sim/compressed_log_data.h"
#include "support/temp_dir.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>

namespace qrl::cli {
namespace {

ToolResult RunGlc(const Args& args)
{
    // Dates in the classic locale, whatever the environment says.
    ::setenv("LC_ALL", "C", 1);
    return RunCli(args);
}

// The explicit length of 34 is needed because the bytes contain NULs; built from the literal
// alone, the string would stop at the first NUL.
const std::string kSampleFile = std::string("\x02\x20\x00"             // compressor version 0
                                            "\x05\x01\x98\x43\x6F\x2D" // time stamp
                                            "\x09\x02\x03\x00\x00\x00\x00\x00\x00\x00"
                                            "\x01\x05" // soft restart: no item
                                            "\x03\x08\x03\x07"
                                            "\x04\x22Q\x00R"
                                            "\x03\x21\xC3\xA9",
                                            34);

TEST(CliGlc, ShowPrintsItemsStatusAndStatistics)
{
    test::TempDir dir;
    test::WriteFileText(dir.File("log.glc"), kSampleFile);
    const ToolResult r = RunGlc({"glc", "show", dir.File("log.glc")});
    // ASSERT rather than EXPECT: if show failed, the comparisons below would only add noise.
    ASSERT_EQ(r.status, kExitOk) << r.err;
    // The per-type sizes in the statistics add up to the global figure: 2 + 5 + 9 + 1 + 3 + 4 + 3
    // = 27 bytes over 7 events.
    EXPECT_EQ(r.out, "Compressor version\t\t00 \t#000000\t32\n"
                     "Timestamp\t\t03/15/24 13:36:25\t#FF88C4\t1\n"
                     "MODEM SETUP (MC55iSetUp)\tOK\tGPIOLED\t_GMM\t_\t#8080C0\t2\n"
                     "TCP connect (MC55iConnect)\tOK\t7\t#B74B00\t8\n"
                     "TCP connect (MC55iConnect)\tERROR\t7\t#FF0000\t8\n"
                     "Module\t\tQR\t#000000\t34\n"
                     "Modem\t\t\xC3\x83\xC2\xA9\t#000000\t33\n"
                     "Done, got 7 events (27 bytes)\n"
                     "-32 Count: 1 Size: 2\t\tCompressor version\n"
                     "1 Count: 1 Size: 5\t\tTimestamp\n"
                     "2 Count: 1 Size: 9\t\tMODEM SETUP (MC55iSetUp)\n"
                     "5 Count: 1 Size: 1\t\tModem soft restart (MC55iReset)\n"
                     "8 Count: 1 Size: 3\t\tTCP connect (MC55iConnect)\n"
                     "-34 Count: 1 Size: 4\t\tModule\n"
                     "-33 Count: 1 Size: 3\t\tModem\n"
                     "Global Count: 7 Global size: 27\n");
    // An unsupported compressor version is only a warning on standard error: the status stays
    // kExitOk and every item is still printed.
    EXPECT_EQ(r.err, "qrl-tool glc show: Compressor version not supported: 0\n");
}

TEST(CliGlc, BadFilesAndArguments)
{
    test::TempDir dir;
    test::WriteFileText(dir.File("damaged.glc"), std::string("\x03\x08\x01\x07\x00\x01\x05", 7));
    const ToolResult damaged = RunGlc({"glc", "show", dir.File("damaged.glc")});
    EXPECT_EQ(damaged.status, kExitUsage);
    // A decode error ends with kExitUsage and names the offset where reading stopped, but what was
    // decoded before it is still printed, statistics included.
    EXPECT_NE(damaged.err.find("offset 4"), std::string::npos) << damaged.err;
    EXPECT_EQ(damaged.out, "TCP connect (MC55iConnect)\tOK\t7\t#B74B00\t8\n"
                           "Done, got 1 events (3 bytes)\n"
                           "8 Count: 1 Size: 3\t\tTCP connect (MC55iConnect)\n"
                           "Global Count: 1 Global size: 3\n");

    // Each case must fail as a usage error before any output: no file, a missing file, a folder,
    // an unknown option, and two files where one is taken.
    const Args cases[] = {
        {"glc", "show"},
        {"glc", "show", dir.File("missing.glc")},
        {"glc", "show", dir.Path().string()},
        {"glc", "show", "--all"},
        {"glc", "show", dir.File("damaged.glc"), dir.File("damaged.glc")},
    };
    for (const Args& args : cases) {
        // args.back() tells the failing case apart in the test log.
        SCOPED_TRACE(args.back());
        const ToolResult r = RunGlc(args);
        EXPECT_EQ(r.status, kExitUsage);
        EXPECT_EQ(r.out, "");
        EXPECT_TRUE(r.err.starts_with("qrl-tool glc show: ")) << r.err;
    }
}

// The demo module's whole stored log arrives, one request per event at the link's pace (a few seconds).
TEST(CliGlc, ReadFromTheDemoModuleGetsEveryEvent)
{
    test::TempDir dir;
    // The test never creates the logs subfolder, so read must make it.
    const std::string file = dir.File("logs/demo.glc");
    const ToolResult r = RunGlc({"glc", "read", "--demo", "-o", file});
    ASSERT_EQ(r.status, kExitOk) << r.err;
    std::string expected;
    int bytes = 0;
    for (const tduomenys& e : sim::DemoCompressedLog()) {
        expected.append(e.begin(), e.end());
        // The first element of each event is taken as its byte count; their sum is the figure the
        // Done line reports.
        bytes += e[0];
    }
    EXPECT_EQ(test::ReadFileText(file), expected);
    EXPECT_EQ(r.out, "Done, got " + std::to_string(sim::DemoCompressedLog().size()) + " events (" +
                         std::to_string(bytes) + " bytes)\n");
    EXPECT_EQ(r.err, "");
}

TEST(CliGlc, ReadNeedsAnOutputAndAModule)
{
    test::TempDir dir;
    const std::string file = dir.File("out.glc");
    for (const Args& args : {Args{"glc", "read", "--demo"}, Args{"glc", "read", "--demo", "-o"},
                             Args{"glc", "read", "--demo", "-o", file, "extra"}, Args{"glc", "read", "--demo="}}) {
        SCOPED_TRACE(args.back());
        const ToolResult r = RunGlc(args);
        EXPECT_EQ(r.status, kExitUsage);
        EXPECT_TRUE(r.err.starts_with("qrl-tool glc read: ")) << r.err;
    }
    // No USB module on this machine with this serial number.
    const ToolResult r = RunGlc({"glc", "read", "--serial", "NO-SUCH-MODULE", "-o", file});
    // A module that cannot be found is a failure, not a usage error, and the output file must not
    // be created.
    EXPECT_EQ(r.status, kExitFailure);
    EXPECT_NE(r.err.find("No module found with serial number NO-SUCH-MODULE"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(file));
}

} // namespace
} // namespace qrl::cli
