/*
 * Tests SessionLogs, which writes the collected GPRS, comm and debug line lists of a session into
 * files named after the session period, and SessionLogBaseName, which builds those names. The GPRS
 * and comm files are encrypted with LogFilePassPhrase, and the comm file gets an identity record
 * appended; the debug file is plain text with CRLF lines. A list is cleared once its file is
 * written, and a failed write stops the save, leaving that list and the later ones untouched. The
 * fixture fixes the folder, the clock and the decoder's time text, so file names and records are
 * predictable.
 */
#include "log/log_decoder.h"
#include "log/session_logs.h"
#include "support/temp_dir.h"
#include "util/cipher.h"
#include "util/codecs.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace qrl {
namespace {

namespace fs = std::filesystem;

TEST(SessionLogBaseName, DecimalWithoutLeadingZeros)
{
    struct Case
    {
        LocalStamp start, end;
        const char* name;
    };
    // Fields are written in decimal with no zero padding, date parts joined by "_", then a space,
    // the hour and minute, and " - " between start and end.
    const Case cases[] = {
        {{2024, 3, 5, 9, 7}, {2024, 3, 5, 10, 15}, "2024_3_5 9_7 - 2024_3_5 10_15"},
        {{2023, 12, 31, 23, 59}, {2024, 1, 1, 0, 0}, "2023_12_31 23_59 - 2024_1_1 0_0"},
        {{2024, 10, 10, 10, 10}, {2024, 10, 10, 10, 10}, "2024_10_10 10_10 - 2024_10_10 10_10"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SessionLogBaseName(c.start, c.end), c.name);
}

class SessionLogsTest : public testing::Test
{
protected:
    SessionLogsTest()
    {
        // The identity record takes its time from NowText, so fixing it makes the record's text
        // known.
        decoder.NowText = [] { return AnsiString("05.03.2024 10:15:00"); };
        // The save reaches the comm lines only through the decoder's CommList, which is why Lists
        // passes the decoder and not comm.
        decoder.CommList = &comm;
        // Folder and Now are called at save time, so a test that changes folder or now later still
        // takes effect.
        logs.Folder = [this] { return folder.string(); };
        logs.SessionStart = {2024, 3, 5, 9, 7};
        logs.Now = [this] { return now; };
    }

    // Path for the first period, 9:07 to 10:15, matching SessionStart and the initial now.
    std::string Base(const char* suffix) const
    {
        return (folder / ("2024_3_5 9_7 - 2024_3_5 10_15" + std::string(suffix))).string();
    }
    SessionLists Lists() { return {&gprs, &decoder, &debug}; }
    void Fill()
    {
        gprs = {"05.03.2024 10:14:00 >> AT", "05.03.2024 10:14:00 << OK"};
        comm = {"05.03.2024 10:14:01\t0301123413001005"};
        debug = {"05.03.2024 10:14:00 >> 00024154"};
    }

    test::TempDir dir;
    fs::path folder = dir.Path() / "QRL0 QRL1 Loader" / "Logs"; // made by the save
    LocalStamp now{2024, 3, 5, 10, 15};
    std::vector<AnsiString> gprs, comm, debug;
    LogDecoder decoder;
    SessionLogs logs;
};

TEST_F(SessionLogsTest, WritesEachListAndStartsANewPeriod)
{
    Fill();
    logs.ModuleIdentity = "QRL1G v1.05.a SN: 1235300017";
    // The first four bytes read little-endian give 0x12345678, which is 305419896 in the BI text;
    // the fifth byte plays no part in it.
    logs.OnSysBI({0x78, 0x56, 0x34, 0x12, 0xFF});
    logs.OnSysBI({0x01, 0x02}); // too short: ignored
    const SessionSaveResult saved = logs.SaveSessionLogs(Lists());
    ASSERT_TRUE(saved.ok) << saved.message;
    EXPECT_EQ(saved.files, (std::vector<std::string>{Base(".gsl"), Base("_comm.gsl"), Base("_log_debug.txt")}));
    // In these cases SelectPath gives the GPRS .gsl file when it was written, and the folder
    // otherwise.
    EXPECT_EQ(saved.SelectPath(), Base(".gsl"));

    std::vector<AnsiString> lines;
    ASSERT_TRUE(LoadEncryptedLines(Base(".gsl"), LogFilePassPhrase, lines));
    EXPECT_EQ(lines, (std::vector<AnsiString>{"05.03.2024 10:14:00 >> AT", "05.03.2024 10:14:00 << OK"}));
    ASSERT_TRUE(LoadEncryptedLines(Base("_comm.gsl"), LogFilePassPhrase, lines));
    // The record is "F", the identity, then "   BI: " and the number. It is stored hex-encoded
    // after the fixed time and a tab, following the comm lines.
    const AnsiString info = "FQRL1G v1.05.a SN: 1235300017   BI: 305419896";
    EXPECT_EQ(lines, (std::vector<AnsiString>{"05.03.2024 10:14:01\t0301123413001005",
                                              "05.03.2024 10:15:00\t" + StrToHex(info)}));
    EXPECT_EQ(test::ReadFileText(Base("_log_debug.txt")), "05.03.2024 10:14:00 >> 00024154\r\n");
    EXPECT_TRUE(gprs.empty());
    EXPECT_TRUE(comm.empty());
    EXPECT_TRUE(debug.empty());

    // Nothing collected since: no file, and the folder is what the file manager shows.
    now = {2024, 3, 5, 11, 0};
    const SessionSaveResult empty = logs.SaveSessionLogs(Lists());
    EXPECT_TRUE(empty.ok);
    EXPECT_TRUE(empty.files.empty());
    EXPECT_EQ(empty.SelectPath(), folder.string());

    // The next period starts where the last save ended; before any connection the identity is blank.
    comm = {"x\t01"};
    logs.ModuleIdentity.clear();
    logs.SystemBiText.clear();
    now = {2024, 3, 5, 12, 30};
    const SessionSaveResult next = logs.SaveSessionLogs(Lists());
    ASSERT_TRUE(next.ok) << next.message;
    const std::string nextComm = (folder / "2024_3_5 11_0 - 2024_3_5 12_30_comm.gsl").string();
    EXPECT_EQ(next.files, (std::vector<std::string>{nextComm}));
    EXPECT_EQ(next.SelectPath(), folder.string());
    ASSERT_TRUE(LoadEncryptedLines(nextComm, LogFilePassPhrase, lines));
    // With identity and BI text both blank, the identity record is still appended at the fixed
    // time.
    EXPECT_EQ(lines.back(), "05.03.2024 10:15:00\t46202020");
}

// A file that cannot be written ends the save there: that list and the later ones keep their lines, and a
// second save writes them with one identity record.
TEST_F(SessionLogsTest, FailedWriteKeepsThatListAndTheLaterOnes)
{
    struct Case
    {
        const char* blocked;
        bool gprsKept, commKept, debugKept;
    };
    const Case cases[] = {
        {".gsl", true, true, true},
        {"_comm.gsl", false, true, true},
        {"_log_debug.txt", false, false, true},
    };
    // Each case resets the folder and SessionStart, because the failed save and the retry both
    // move the period start to now.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.blocked);
        fs::remove_all(folder);
        logs.SessionStart = {2024, 3, 5, 9, 7};
        Fill();
        // A folder where the file should go: the write fails whatever the user's rights.
        fs::create_directories(Base(c.blocked));
        const SessionSaveResult failed = logs.SaveSessionLogs(Lists());
        EXPECT_FALSE(failed.ok);
        EXPECT_NE(failed.message.find(Base(c.blocked)), std::string::npos) << failed.message;
        EXPECT_EQ(gprs.size(), c.gprsKept ? 2u : 0u);
        EXPECT_EQ(comm, c.commKept ? std::vector<AnsiString>{"05.03.2024 10:14:01\t0301123413001005"}
                                   : std::vector<AnsiString>{});
        EXPECT_EQ(debug.size(), c.debugKept ? 1u : 0u);

        // The failed save already moved the start to 10:15, so the retry writes "10_15 - 10_15"
        // files. These do not collide with the directory still blocking the old name.
        const SessionSaveResult retry = logs.SaveSessionLogs(Lists());
        ASSERT_TRUE(retry.ok) << retry.message;
        EXPECT_TRUE(gprs.empty() && comm.empty() && debug.empty());
        if (c.commKept) {
            std::vector<AnsiString> lines;
            ASSERT_TRUE(LoadEncryptedLines((folder / "2024_3_5 10_15 - 2024_3_5 10_15_comm.gsl").string(),
                                           LogFilePassPhrase, lines));
            // Two lines: the one kept comm line and a single identity record, even though two
            // saves ran.
            EXPECT_EQ(lines.size(), 2u) << "one identity record";
        }
    }
}

TEST_F(SessionLogsTest, FolderThatCannotBeMadeLosesNothing)
{
    // A regular file sits where the Logs folder's parent should be, so the folder cannot be
    // created and no list is written or cleared.
    test::WriteFileText(dir.File("file"), "x");
    folder = dir.Path() / "file" / "Logs";
    Fill();
    const SessionSaveResult failed = logs.SaveSessionLogs(Lists());
    EXPECT_FALSE(failed.ok);
    EXPECT_TRUE(failed.files.empty());
    EXPECT_EQ(gprs.size(), 2u);
    EXPECT_EQ(comm.size(), 1u);
    EXPECT_EQ(debug.size(), 1u);
}

} // namespace
} // namespace qrl
