/*
 * Runs the qrl-tool log sub-commands. decode turns hex records, from arguments or standard input,
 * into tab-separated event rows. replay decrypts communication log files and decodes their lines
 * with their times. save-demo writes a simulated session's log files. The CliLog fixture points
 * the program at the delivered data folder, so phrases and frame definitions load, and fixes the
 * locale for every test; each refusal must stop with kExitUsage and a message naming the
 * sub-command.
 */
#include "cli/subcommand.h"
#include "cli_runner.h"
#include "support/temp_dir.h"
#include "util/cipher.h"
#include "util/ini.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <iostream>
#include <sstream>

namespace qrl::cli {
namespace {

namespace fs = std::filesystem;

// Runs qrl-tool with the delivered language file and frame definitions, standard input given.
class CliLog : public testing::Test
{
protected:
    CliLog()
    {
        ::setenv("LC_ALL", "C", 1);
        SetProgramFolderForTesting(QRL_DATA_DIR);
    }
    // Setting the folder back to empty keeps tests outside this fixture from inheriting the data
    // folder.
    ~CliLog() override { SetProgramFolderForTesting(""); }

    // input becomes the command's standard input; it defaults to empty.
    static ToolResult Run(const Args& args, const std::string& input = "") { return RunCli(args, input); }

    test::TempDir dir;
};

TEST_F(CliLog, DecodePrintsOneLinePerRow)
{
    struct Case
    {
        Args args;
        const char* out;
    };
    // A record may be a plain hex argument or spaced hex bytes in one argument; --detailed and
    // --logfull add a DATA row carrying the record's hex without spaces.
    const Case cases[] = {
        {{"log", "decode", "0301123413001005", "59", "14", "1C"},
         "PSTN IN\tE130 01 005\t3\t#008000\n"
         "GPRS CH1 IN SIA BAD SEQ\t\t22784\t#FF0000\n"},
        {{"log", "decode", "--detailed", "03 07 12 34 13 00 10 05"},
         "PSTN IN\tR130 01 005 ACC:1234\t3\t#008000\n"
         "DATA\t0307123413001005\t254\t#C0C0C0\n"},
        {{"log", "decode", "--logfull", "0301123413001005"},
         "PSTN IN\tE130 01 005 ACC:1234\t3\t#008000\n"
         "DATA\t0301123413001005\t254\t#C0C0C0\n"},
        // Phrases of the chosen language, converted with its code page.
        {{"log", "decode", "08010203040506070809"}, "KEYBUS EVENT\tPanel event (030E10)\t8\t#FF8040\n"},
        {{"log", "decode", "--lang", "Lithuanian", "08010203040506070809"},
         "KEYBUS EVENT\tCentral\xC4\x97s \xC4\xAFvykis (030E10)\t8\t#FF8040\n"},
        {{"log", "decode", "--lang=Russian", "08010203040506070809"},
         "KEYBUS EVENT\t\xD0\xA1\xD0\xBE\xD0\xB1\xD1\x8B\xD1\x82\xD0\xB8\xD0\xB5 "
         "\xD0\xBF\xD0\xB0\xD0\xBD\xD0\xB5\xD0\xBB\xD0\xB8 (030E10)\t8\t#FF8040\n"},
        // One decoder state for the whole run: the header record sets the coding of the texts after it,
        // and only the first chunk of a received text is masked.
        {{"log", "decode", "0C07917360000000F1000B917360214365F700046221226095050009446174612038626974",
          "25446174612038626974", "25446174612038626974"},
         "SMS IN NR\t37061234567\t12\t#0097DF\n"
         "SMS IN TEXT\t**** 8bit\t37\t#0097DF\n"
         "SMS IN TEXT\tData 8bit\t37\t#0097DF\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        const ToolResult r = Run(c.args);
        EXPECT_EQ(r.status, kExitOk) << r.err;
        EXPECT_EQ(r.out, c.out);
        // Every case must succeed without any standard error.
        EXPECT_EQ(r.err, "");
    }
}

TEST_F(CliLog, DecodeReadsStandardInputUntilABadLine)
{
    const ToolResult r = Run({"log", "decode"}, "0301123413001005\r\n\n  \n59\nzz\n0301123413001005\n");
    EXPECT_EQ(r.status, kExitUsage);
    EXPECT_EQ(r.out, "PSTN IN\tE130 01 005\t3\t#008000\nGPRS CH1 IN SIA BAD SEQ\t\t22784\t#FF0000\n");
    EXPECT_EQ(r.err, "qrl-tool log decode: line 5 is not a record in hex: 'zz'\n");
}

TEST_F(CliLog, BadArgumentsDecodeNothing)
{
    // Each case is refused before any row is printed. The cases are a non-hex digit, an odd number
    // of digits, an unknown option or language, --lang without a value, replay with no file or a
    // missing one, and save-demo without a folder or with minutes of 0 or 5x.
    const Args cases[] = {
        {"log", "decode", "0301", "03G1"},
        {"log", "decode", "0301", "030"},
        {"log", "decode", "--verbose", "0301"},
        {"log", "decode", "--lang", "Klingon", "0301"},
        {"log", "decode", "0301", "--lang"},
        {"log", "replay"},
        {"log", "replay", dir.File("missing_comm.gsl")},
        {"log", "save-demo"},
        {"log", "save-demo", "--minutes", "0", dir.File("demo")},
        {"log", "save-demo", "--minutes", "5x", dir.File("demo")},
    };
    for (const Args& args : cases) {
        SCOPED_TRACE(args.back());
        const ToolResult r = Run(args);
        EXPECT_EQ(r.status, kExitUsage);
        EXPECT_EQ(r.out, "");
        // rfind at position 0 is a starts-with check.
        EXPECT_EQ(r.err.rfind("qrl-tool log ", 0), 0u) << r.err;
    }
    // The refused save-demo calls must not create their folder.
    EXPECT_FALSE(fs::exists(dir.File("demo")));
}

TEST_F(CliLog, ReplayPrintsTimesAndStopsAtANonHexPair)
{
    const std::string good = dir.File("good_comm.gsl");
    const std::string bad = dir.File("bad_comm.gsl");
    // Lines are stored as date, time and record separated by tabs; replay prints date and time
    // joined by a colon in front of each decoded row.
    ASSERT_TRUE(SaveEncryptedLines(good, LogFilePassPhrase, {"05.03.2024\t10:15:00\t0301123413001005"}));
    ASSERT_TRUE(SaveEncryptedLines(bad, LogFilePassPhrase, {"t1\t59", "t2\t03ZZ", "t3\t59"}));
    const std::string goodRows = "05.03.2024:10:15:00\tPSTN IN\tE130 01 005 ACC:1234\t3\t#008000\n"
                                 "05.03.2024:10:15:00\tDATA\t0301123413001005\t254\t#C0C0C0\n";

    // The bad file stops the replay at its second line, so the third file is never read: the good
    // rows appear once and t3 never shows. Replay also prints a DATA row for each record.
    const ToolResult r = Run({"log", "replay", good, bad, good});
    EXPECT_EQ(r.status, kExitUsage);
    EXPECT_EQ(r.out, goodRows + "t1\tGPRS CH1 IN SIA BAD SEQ\t\t22784\t#FF0000\nt1\tDATA\t59\t254\t#C0C0C0\n");
    EXPECT_EQ(r.err, "qrl-tool log replay: Ne HEX ZZ\n");

    // The same file twice decodes to the same rows twice.
    const ToolResult twice = Run({"log", "replay", good, good});
    EXPECT_EQ(twice.status, kExitOk) << twice.err;
    EXPECT_EQ(twice.out, goodRows + goodRows);
}

// The demo session's files: a GPRS log with both directions and a communication log that replays to the
// simulated module's rows, ending with its identity.
TEST_F(CliLog, SaveDemoWritesAReplayableSession)
{
    const fs::path folder = dir.Path() / "logs";
    const ToolResult saved = Run({"log", "save-demo", "--minutes", "2", folder.string()});
    ASSERT_EQ(saved.status, kExitOk) << saved.err;
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(folder))
        files.push_back(entry.path().filename().string());
    // Sorting puts X.gsl before X_comm.gsl, since '.' comes before '_' in ASCII.
    std::sort(files.begin(), files.end());
    ASSERT_EQ(files.size(), 2u);
    const std::string comm = (folder / files[1]).string();
    EXPECT_TRUE(files[1].ends_with("_comm.gsl")) << files[1];
    // Nine is the length of "_comm.gsl", so both files share one base name.
    EXPECT_EQ(files[1].substr(0, files[1].size() - 9) + ".gsl", files[0]);
    // save-demo prints the two paths, GPRS log first.
    EXPECT_EQ(saved.out, (folder / files[0]).string() + "\n" + comm + "\n");

    std::vector<AnsiString> gprs;
    ASSERT_TRUE(LoadEncryptedLines((folder / files[0]).string(), LogFilePassPhrase, gprs));
    EXPECT_GT(gprs.size(), 60u);
    // The GPRS lines mark their direction: the first holds " >> " and the second " << ".
    EXPECT_NE(gprs[0].find(" >> "), std::string::npos) << gprs[0];
    EXPECT_NE(gprs[1].find(" << "), std::string::npos) << gprs[1];

    const ToolResult replayed = Run({"log", "replay", comm});
    ASSERT_EQ(replayed.status, kExitOk) << replayed.err;
    const std::size_t rows = std::count(replayed.out.begin(), replayed.out.end(), '\n');
    // Two minutes at one record per 400 ms is 300 records, or 600 rows with their DATA rows; more
    // than 500 leaves some margin.
    EXPECT_GT(rows, 2u * 250); // a record every 400 ms, each with its DATA row
    EXPECT_NE(replayed.out.find("\tPSTN IN\t"), std::string::npos);
    EXPECT_NE(replayed.out.find("\tTECH INFO\tQRL1G v1.05.a SN: 1235300017   BI: "), std::string::npos);
}

} // namespace
} // namespace qrl::cli
