/*
 * Checks the replay of saved communication logs. SplitReplayLine splits a line into a time and a
 * hex part, and ParseRecordHex turns the hex pairs into bytes. LogReplay and ReplayJob pass each
 * record to a LogDecoder, whose AddLogRow fills a LogStore with two rows per record: the decoded
 * row and a DATA row. A replay ends at the first pair that is not hex or when a stop is requested;
 * it keeps the rows already added and reads no later file. ReplayJob does the same work in steps
 * limited by a line count, so events and live records can run between steps.
 */
#include "log/log_decoder.h"
#include "log/log_replay.h"
#include "log/log_store.h"
#include "log/session_logs.h"
#include "support/temp_dir.h"
#include "util/cipher.h"
#include "util/codecs.h"
#include "util/codepage.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace qrl {
namespace {

// The hex is padded with zeros up to padTo but never cut, so a longer record keeps its length.
// With padTo 1, "59" stays one byte long.
tduomenys Record(std::string_view hex, std::size_t padTo = 61)
{
    tduomenys bytes = HexToBytes(hex);
    bytes.resize(std::max(bytes.size(), padTo), 0);
    return bytes;
}

// Joins the fields with '|' and writes the colour as HTML, so whole rows can be compared as single
// strings.
std::string RowText(const LogRow& row)
{
    return row.Time + "|" + WideToUtf8(row.Short) + "|" + WideToUtf8(row.Data) + "|" + std::to_string(row.Code) + "|" +
           ColorToHtml(row.Color);
}

TEST(LogReplayLine, TimePiecesAndHexText)
{
    struct Case
    {
        const char* line;
        const char* time;
        const char* hex;
    };
    // Fields are separated by tabs. The last field is the hex, and any fields before it are joined
    // with ':' to form the time. A line with no tab has no time, and "a\t" has an empty hex part.
    const Case cases[] = {
        {"05.03.2024 10:15:00\t0301", "05.03.2024 10:15:00", "0301"},
        {"a\tb\t0301", "a:b", "0301"},
        {"0301", "", "0301"},
        {"a\t", "a", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const ReplayLine parts = SplitReplayLine(c.line);
        EXPECT_EQ(parts.time, c.time);
        EXPECT_EQ(parts.hex, c.hex);
    }
}

TEST(LogReplayLine, HexPairs)
{
    struct Case
    {
        const char* hex;
        bool ok;
        tduomenys bytes;
        const char* badPair;
    };
    const Case cases[] = {
        {"0301aBfF", true, {0x03, 0x01, 0xAB, 0xFF}, ""},
        {"030", true, {0x03}, ""}, // a final single digit is ignored
        {"", true, {}, ""},
        {"0301G1", false, {0x03, 0x01}, "G1"},
        {"03 01", false, {0x03}, " 0"},
        {"03\xC3\xA9", false, {0x03}, "\xC3\xA9"},
        {"0x", false, {}, "0x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hex);
        // The record starts as EE to show that parsing replaces its contents. On failure, the
        // bytes before the bad pair stay, and bad holds those two characters. "03 01" fails at "
        // 0", and a lone final digit is dropped.
        tduomenys record{0xEE};
        AnsiString bad;
        EXPECT_EQ(ParseRecordHex(c.hex, record, &bad), c.ok);
        EXPECT_EQ(record, c.bytes);
        EXPECT_EQ(bad, c.badPair);
    }
}

// A replaying window: rows go into a store, the clock of rows without a time says "NOW".
class LogReplayTest : public testing::Test
{
protected:
    LogReplayTest()
    {
        // Rows from lines without a time get "NOW", and every decoded row goes into the store.
        decoder.NowText = [] { return AnsiString("NOW"); };
        decoder.AddLogRow = [this](const LogRow& row) { store.AddLogRow(row); };
    }

    std::string File(const std::string& name, const std::vector<AnsiString>& lines)
    {
        const std::string file = dir.File(name);
        // Lines are enciphered with LogFilePassPhrase, the same way saved session logs are.
        EXPECT_TRUE(SaveEncryptedLines(file, LogFilePassPhrase, lines));
        return file;
    }
    std::vector<std::string> Rows() const
    {
        std::vector<std::string> rows;
        for (std::size_t i = 0; i < store.RowCount(); ++i)
            rows.push_back(RowText(store.Row(i)));
        return rows;
    }

    test::TempDir dir;
    LogDecoder decoder;
    LogStore store;
    LogReplay replay;
};

// A live session saved and replayed gives the rows the live log showed with LOGFULL, at the times they
// arrived, followed by the module's identity record.
TEST_F(LogReplayTest, SavedSessionReplaysAsTheDetailedLiveLog)
{
    std::vector<AnsiString> comm;
    std::vector<LogRow> liveRows;
    AnsiString now;
    LogDecoder live;
    live.LogFull = true;
    live.CommList = &comm;
    live.NowText = [&] { return now; };
    live.AddLogRow = [&](const LogRow& row) { liveRows.push_back(row); };
    const tduomenys records[] = {
        Record("0301123413001005"),
        Record("0307123413001005"),
        Record("59", 1),
        Record("0301123413001005", 8),
        Record("14"),
        Record("1C"),
    };
    // Each record gets its own second, so a row's time shows which record produced it.
    int second = 0;
    for (const tduomenys& record : records) {
        now = "05.03.2024 10:15:0" + std::to_string(second++);
        live.OnLog(record);
    }
    // With LOGFULL and a CommList, the live decoder adds one comm line per record.
    ASSERT_EQ(comm.size(), std::size(records));

    SessionLogs logs;
    logs.Folder = [&] { return dir.Path().string(); };
    logs.SessionStart = {2024, 3, 5, 10, 15};
    logs.Now = [] { return LocalStamp{2024, 3, 5, 10, 16}; };
    logs.ModuleIdentity = "QRL1G v1.05.a SN: 1235300017";
    logs.SystemBiText = "BI: 7";
    now = "05.03.2024 10:16:00";
    // Only the middle pointer is set, so the save writes a single file: the comm log.
    const SessionSaveResult saved = logs.SaveSessionLogs({nullptr, &live, nullptr});
    ASSERT_TRUE(saved.ok) << saved.message;
    ASSERT_EQ(saved.files.size(), 1u);

    const ReplayResult result = replay.ReplayLogFile(saved.files[0], decoder);
    EXPECT_EQ(result.status, ReplayStatus::Done);
    // The extra record is the identity record that the save adds, dated with the time set above.
    EXPECT_EQ(result.records, std::size(records) + 1);
    std::vector<std::string> expected;
    for (const LogRow& row : liveRows)
        expected.push_back(RowText(row));
    const std::string info = "QRL1G v1.05.a SN: 1235300017   BI: 7";
    expected.push_back("05.03.2024 10:16:00|TECH INFO|" + info + "|70|#FF88C4");
    // The DATA row starts with 46, the hex of the 'F' in front of the identity text.
    expected.push_back("05.03.2024 10:16:00|DATA|46" + StrToHex(info) + "|254|#C0C0C0");
    EXPECT_EQ(Rows(), expected);
    // The known rows of the first record, so that the comparison above cannot pass on two empty lists.
    EXPECT_EQ(expected[0], "05.03.2024 10:15:00|PSTN IN|E130 01 005 ACC:1234|3|#008000");
    EXPECT_EQ(expected[2], "05.03.2024 10:15:01|PSTN IN|R130 01 005 ACC:1234|3|#008000");
    // The replay leaves the decoder without a CommList, so replayed records are not written to a
    // comm list again.
    EXPECT_TRUE(decoder.CommList == nullptr);
}

TEST_F(LogReplayTest, LinesWithoutTimeAndTimePieces)
{
    const ReplayResult result = replay.ReplayLines({"a\tb\t0301", "0301"}, decoder);
    EXPECT_EQ(result.status, ReplayStatus::Done);
    // Each record gives two rows. Both records decode to the same rows, differing only in the
    // time: "a:b" from the time pieces for the first, and "NOW" for the second, which has no time.
    EXPECT_EQ(Rows(), (std::vector<std::string>{
                          "a:b|PSTN IN|E000 00 000 ACC:|3|#008000",
                          "a:b|DATA|0301|254|#C0C0C0",
                          "NOW|PSTN IN|E000 00 000 ACC:|3|#008000",
                          "NOW|DATA|0301|254|#C0C0C0",
                      }));
}

TEST_F(LogReplayTest, NotHexStopsEveryFileAndKeepsTheRowsBefore)
{
    // The line with "03ZZ01" fails at ZZ after t1 has been decoded. Neither t3 nor the second file
    // is read, so one record and its two rows remain.
    const std::string first = File("first_comm.gsl", {"t1\t59", "t2\t03ZZ01", "t3\t59"});
    const std::string second = File("second_comm.gsl", {"t4\t59"});
    replay.StopRequested = true; // left over from an earlier replay: a new one clears it
    const ReplayResult result = replay.ReplayFiles({first, second}, decoder);
    EXPECT_EQ(result.status, ReplayStatus::BadHex);
    EXPECT_EQ(result.message, "Ne HEX ZZ");
    EXPECT_EQ(result.records, 1u);
    EXPECT_EQ(Rows(),
              (std::vector<std::string>{"t1|GPRS CH1 IN SIA BAD SEQ||22784|#FF0000", "t1|DATA|59|254|#C0C0C0"}));
    // Both LoadingFile and StopRequested are false once the replay returns.
    EXPECT_FALSE(replay.LoadingFile);
    EXPECT_FALSE(replay.StopRequested);
}

TEST_F(LogReplayTest, StopEndsTheReplayOfEveryFile)
{
    const std::string first = File("a_comm.gsl", {"t1\t59", "t2\t59", "t3\t59"});
    const std::string second = File("b_comm.gsl", {"t4\t59"});
    int lines = 0;
    // ProcessEvents runs once per decoded line while LoadingFile is set. A stop requested during
    // the second call ends the replay before the third line, leaving two records and four rows.
    replay.ProcessEvents = [&] {
        EXPECT_TRUE(replay.LoadingFile);
        if (++lines == 2)
            replay.StopRequested = true; // "Stop" pressed while the second line is shown
    };
    const ReplayResult result = replay.ReplayFiles({first, second}, decoder);
    EXPECT_EQ(result.status, ReplayStatus::Stopped);
    EXPECT_EQ(result.records, 2u);
    EXPECT_EQ(store.RowCount(), 4u);
    EXPECT_FALSE(replay.LoadingFile);
    EXPECT_FALSE(replay.StopRequested);
}

TEST_F(LogReplayTest, MissingAndForeignFiles)
{
    // A missing file is not an error: it ends as Done with zero records.
    const ReplayResult missing = replay.ReplayLogFile(dir.File("none_comm.gsl"), decoder);
    EXPECT_EQ(missing.status, ReplayStatus::Done);
    EXPECT_EQ(missing.records, 0u);

    // Enciphered with another pass phrase: unreadable lines fail at their first pair that is not hex.
    const std::string foreign = dir.File("foreign_comm.gsl");
    ASSERT_TRUE(SaveEncryptedLines(foreign, "another phrase", {"05.03.2024 10:15:00\t0301123413001005"}));
    const ReplayResult result = replay.ReplayLogFile(foreign, decoder);
    EXPECT_EQ(result.status, ReplayStatus::BadHex);
    EXPECT_EQ(result.message.rfind("Ne HEX ", 0), 0u);
    EXPECT_EQ(store.RowCount(), 0u);
}

// Steps until the job has decoded `lines` more lines or is over (a step decodes nothing while a file is
// still being read); false once it is over.
bool StepLines(ReplayJob& job, LogDecoder& decoder, std::size_t lines)
{
    // The target counts from the records already decoded, and Step is given only the lines still
    // needed. The loop also ends as soon as Step returns false, which means the job is over.
    const std::size_t target = job.Result().records + lines;
    bool running = true;
    while (running && job.Result().records < target)
        running = job.Step(decoder, target - job.Result().records);
    return running;
}

// "Open log file" in steps: the same rows as one pass, file after file, with the event loop between steps.
TEST_F(LogReplayTest, JobReplaysTheFilesInSteps)
{
    const std::string first = File("a_comm.gsl", {"t1\t59", "t2\t59", "t3\t59"});
    const std::string second = File("b_comm.gsl", {"t4\t59"});
    // The missing file in the middle adds no lines and no error.
    ReplayJob job({first, dir.File("missing_comm.gsl"), second});
    EXPECT_EQ(job.Progress(), 0.0);
    EXPECT_TRUE(StepLines(job, decoder, 2));
    EXPECT_EQ(job.Result().records, 2u);
    EXPECT_EQ(store.RowCount(), 4u);
    // After two of the three lines in the first of three files, progress is (2/3)/3, or about
    // 0.222.
    EXPECT_NEAR(job.Progress(), (2.0 / 3.0) / 3.0, 1e-9);
    // A live record between two steps shows between the replayed rows.
    decoder.DecodeLogRecord(Record("59", 1), false, "live");
    // The rest of the first file, the missing one (no lines) and the last one; its last line ends the job.
    EXPECT_FALSE(StepLines(job, decoder, 10));
    EXPECT_TRUE(job.Finished());
    EXPECT_EQ(job.Result().status, ReplayStatus::Done);
    EXPECT_EQ(job.Result().records, 4u);
    EXPECT_EQ(job.Progress(), 1.0);
    std::vector<std::string> times;
    // The index steps by two because each record adds two rows, so reading the first row of each
    // pair gives the order of decoding.
    for (std::size_t i = 0; i < store.RowCount(); i += 2)
        times.push_back(store.Row(i).Time);
    EXPECT_EQ(times, (std::vector<std::string>{"t1", "t2", "live", "t3", "t4"}));

    // With an empty list, the job is finished from the start, and Step returns false without
    // decoding anything.
    ReplayJob none({});
    EXPECT_TRUE(none.Finished());
    EXPECT_FALSE(none.Step(decoder, 1));
}

TEST_F(LogReplayTest, JobStopsBeforeItsNextLineAndOnTheFirstPairThatIsNotHex)
{
    const std::string first = File("a_comm.gsl", {"t1\t59", "t2\t59"});
    const std::string bad = File("bad_comm.gsl", {"t3\t59", "t4\t5X", "t5\t59"});
    const std::string last = File("c_comm.gsl", {"t6\t59"});

    ReplayJob stopped({first, last});
    EXPECT_TRUE(StepLines(stopped, decoder, 1));
    // After Stop, the next Step decodes no line, returns false and reports Stopped with one
    // record.
    stopped.Stop();
    EXPECT_FALSE(stopped.Step(decoder, 100));
    EXPECT_EQ(stopped.Result().status, ReplayStatus::Stopped);
    EXPECT_EQ(stopped.Result().records, 1u);

    store.Clear();
    // The first file gives two records and the bad file gives t3 before failing at t4, for three
    // records and six rows. The file after the bad one is never opened.
    ReplayJob failed({first, bad, last});
    EXPECT_FALSE(StepLines(failed, decoder, 100));
    EXPECT_EQ(failed.Result().status, ReplayStatus::BadHex);
    EXPECT_EQ(failed.Result().message, "Ne HEX 5X");
    EXPECT_EQ(failed.Result().records, 3u);
    EXPECT_EQ(store.RowCount(), 6u) << "the rows before the bad line stay, no file after it is read";
    EXPECT_EQ(store.Row(4).Time, "t3");
}

} // namespace
} // namespace qrl
