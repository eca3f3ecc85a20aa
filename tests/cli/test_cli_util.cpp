/*
 * Runs the small file utilities of qrl-tool: gsl encrypt and decrypt of log-file lines, crc32 of a
 * file, and the help text. Encryption is checked against EncodeEncryptedLines with the log-file
 * pass phrase, and every bad call must fail as a usage error without writing the output file.
 */
#include "cli/subcommand.h"
#include "cli_runner.h"
#include "support/temp_dir.h"
#include "util/cipher.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>

namespace qrl::cli {
namespace {

TEST(CliGsl, EncryptThenDecrypt)
{
    test::TempDir dir;
    // Mixed line ends and a last line without one; each still becomes a separate line.
    test::WriteFileText(dir.File("in.txt"), "first\r\nsecond\nthird");
    // The out folder does not exist yet, so encrypt must create it.
    ToolResult r = RunCli({"gsl", "encrypt", dir.File("in.txt"), dir.File("out/log.gsl")});
    ASSERT_EQ(r.status, kExitOk) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    // The file is the log-file cipher of the lines, each now ended by CR LF.
    EXPECT_EQ(test::ReadFileText(dir.File("out/log.gsl")),
              EncodeEncryptedLines({"first", "second", "third"}, LogFilePassPhrase));

    r = RunCli({"gsl", "decrypt", dir.File("out/log.gsl")});
    ASSERT_EQ(r.status, kExitOk) << r.err;
    // decrypt prints each line ended by LF.
    EXPECT_EQ(r.out, "first\nsecond\nthird\n");
    EXPECT_EQ(r.err, "");
}

TEST(CliCrc32, PrintsUpperCaseHex)
{
    test::TempDir dir;
    test::WriteFileText(dir.File("abc"), "abc");
    test::WriteFileText(dir.File("empty"), "");
    ToolResult r = RunCli({"crc32", dir.File("abc")});
    EXPECT_EQ(r.status, kExitOk);
    // 352441C2 is the standard CRC-32 of "abc"; an empty file gives zero, still padded to eight
    // digits.
    EXPECT_EQ(r.out, "352441C2\n");
    r = RunCli({"crc32", dir.File("empty")});
    EXPECT_EQ(r.status, kExitOk);
    EXPECT_EQ(r.out, "00000000\n");
}

TEST(CliUtil, BadArgumentsAndUnreadableInputWriteNothing)
{
    test::TempDir dir;
    const std::string in = dir.File("in.txt");
    const std::string out = dir.File("out.gsl");
    const std::string missing = dir.File("missing");
    test::WriteFileText(in, "line\n");
    // Wrong argument counts, a missing file, a folder and the unknown --force option.
    const Args cases[] = {
        {"gsl", "decrypt"},
        {"gsl", "decrypt", in, in},
        {"gsl", "decrypt", missing},
        {"gsl", "decrypt", dir.Path().string()},
        {"gsl", "encrypt", in},
        {"gsl", "encrypt", in, out, out},
        {"gsl", "encrypt", missing, out},
        {"gsl", "encrypt", "--force", in, out},
        {"crc32"},
        {"crc32", in, in},
        {"crc32", missing},
        {"crc32", dir.Path().string()},
    };
    for (const Args& args : cases) {
        const ToolResult r = RunCli(args);
        std::string line;
        // Joins the arguments so a failing case names itself.
        for (const std::string& a : args)
            line += a + " ";
        EXPECT_EQ(r.status, kExitUsage) << line;
        EXPECT_EQ(r.out, "") << line;
        EXPECT_TRUE(r.err.starts_with("qrl-tool " + args[0])) << line << r.err;
        EXPECT_FALSE(std::filesystem::exists(out)) << line;
    }
}

TEST(CliUtil, HelpListsTheCommands)
{
    const ToolResult r = RunCli({"--help"});
    EXPECT_EQ(r.status, kExitOk);
    // Help must list each of these command forms.
    for (const char* name : {"gsl decrypt FILE", "gsl encrypt IN OUT", "crc32 FILE"})
        EXPECT_NE(r.out.find(name), std::string::npos) << name;
}

} // namespace
} // namespace qrl::cli
