#include "log/gprs_log.h"
#include "log/log_decoder.h"
#include "log/session_logs.h"
#include "support/temp_dir.h"
#include "util/cipher.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace qrl {
namespace {

// A USART block: flags, length byte, text (the length byte may lie, as a damaged report would).
tduomenys Usart(std::uint8_t flags, std::string_view text, int length = -1)
{
    tduomenys report{flags, static_cast<std::uint8_t>(length < 0 ? text.size() : length)};
    report.reserve(report.size() + text.size());
    report.insert(report.end(), text.begin(), text.end());
    return report;
}

class GprsLogTest : public testing::Test
{
protected:
    GprsLogTest()
    {
        log.NowText = [] { return AnsiString("NOW"); };
    }
    GprsLog log;
};

TEST_F(GprsLogTest, LinesShowDirectionAndCleanedText)
{
    struct Case
    {
        tduomenys report;
        const char* line;
    };
    const Case cases[] = {
        {Usart(0x00, "AT+CSQ\r"), "NOW >> AT+CSQ"},
        {Usart(0x40, "\r\n+CSQ: 20,0\r\n\r\nOK\r\n"), "NOW << +CSQ: 20,0  OK"},
        {Usart(0x43, "OK"), "NOW << OK"},     // sequence bits do not matter
        {Usart(0xBF, "ATE0"), "NOW >> ATE0"}, // only bit 6 gives the direction
        {Usart(0x40, std::string_view(" \0A\0B\0 ", 7)), "NOW << .A.B."},
        {Usart(0x00, "  \r\n "), "NOW >> "},
        // A length past the end of the report gives no text; the direction still counts.
        {Usart(0x40, "OK", 3), "NOW << "},
        {Usart(0x00, "OK+", 2), "NOW >> OK"},
        // Fewer than three bytes: no text, towards the PC.
        {tduomenys{0x00, 0x00}, "NOW << "},
        {tduomenys{}, "NOW << "},
    };
    for (const Case& c : cases) {
        log.GprsLogList.clear();
        log.OnUsart(c.report);
        ASSERT_EQ(log.GprsLogList.size(), 1u);
        EXPECT_EQ(log.GprsLogList[0], c.line);
    }
}

TEST_F(GprsLogTest, RegistersFormParserAndMemo)
{
    std::vector<std::string> events;
    log.ModemResponse = [&](const AnsiString& text) {
        events.push_back("parse:" + text + " lines:" + std::to_string(log.GprsLogList.size()));
    };
    log.LineAdded = [&](const AnsiString& line) { events.push_back("memo:" + line); };
    log.PutRegisters = true;
    log.OnUsart(Usart(0x00, "AT^SNFOTA?\r"));
    log.OnUsart(Usart(0x40, "OK\r\n"));
    EXPECT_EQ(log.GprsLogList, (std::vector<AnsiString>{
                                   "MC55iCR:00 MC55iSR00 MC55iFlags00 TCPSR0000\r\n>>AT^SNFOTA?",
                                   "NOW << OK",
                               }));
    // The parser sees the raw text before the line is logged.
    EXPECT_EQ(events, (std::vector<std::string>{
                          "parse:AT^SNFOTA?\r lines:0",
                          "memo:MC55iCR:00 MC55iSR00 MC55iFlags00 TCPSR0000\r\n>>AT^SNFOTA?",
                          "parse:OK\r\n lines:1",
                          "memo:NOW << OK",
                      }));
}

TEST_F(GprsLogTest, DebugTraceOnlyWhenItExists)
{
    log.OnUsart(Usart(0x41, "OK"));
    EXPECT_FALSE(log.DebugLogList.has_value());
    log.DebugLogList.emplace();
    log.OnUsart(Usart(0x41, "OK"));
    log.OnUsart(Usart(0x02, std::string_view("A\0", 2)));
    EXPECT_EQ(*log.DebugLogList, (std::vector<AnsiString>{"NOW << 41024F4B", "NOW >> 02024100"}));
}

// The line that makes the list longer than 15000 lines saves every list into files and starts afresh;
// the debug trace of that report goes into the new period.
TEST_F(GprsLogTest, LongListIsSavedWithTheOtherLists)
{
    test::TempDir dir;
    std::vector<AnsiString> comm = {"t\t0301123413001005"};
    LogDecoder decoder;
    decoder.NowText = [] { return AnsiString("NOW"); };
    decoder.CommList = &comm;
    SessionLogs logs;
    logs.Folder = [&] { return dir.Path().string(); };
    logs.SessionStart = {2024, 3, 5, 9, 7};
    logs.Now = [] { return LocalStamp{2024, 3, 5, 10, 15}; };
    log.DebugLogList.emplace();
    int full = 0;
    log.ListFull = [&] {
        ++full;
        const SessionSaveResult saved = logs.SaveSessionLogs({&log.GprsLogList, &decoder, &*log.DebugLogList});
        EXPECT_TRUE(saved.ok) << saved.message;
    };

    for (std::size_t i = 0; i < kGprsLogMaxLines; ++i)
        log.OnUsart(Usart(0x00, "AT"));
    EXPECT_EQ(full, 0);
    EXPECT_EQ(log.GprsLogList.size(), kGprsLogMaxLines);
    log.OnUsart(Usart(0x40, "OK"));
    EXPECT_EQ(full, 1);
    EXPECT_TRUE(log.GprsLogList.empty());
    EXPECT_TRUE(comm.empty());
    EXPECT_EQ(*log.DebugLogList, (std::vector<AnsiString>{"NOW << 40024F4B"}));

    const std::string base = (dir.Path() / "2024_3_5 9_7 - 2024_3_5 10_15").string();
    std::vector<AnsiString> lines;
    ASSERT_TRUE(LoadEncryptedLines(base + ".gsl", LogFilePassPhrase, lines));
    ASSERT_EQ(lines.size(), kGprsLogMaxLines + 1);
    EXPECT_EQ(lines.front(), "NOW >> AT");
    EXPECT_EQ(lines.back(), "NOW << OK");
    ASSERT_TRUE(LoadEncryptedLines(base + "_comm.gsl", LogFilePassPhrase, lines));
    EXPECT_EQ(lines.size(), 2u);
    const std::string debug = test::ReadFileText(base + "_log_debug.txt");
    EXPECT_EQ(debug.size(), kGprsLogMaxLines * std::string("NOW >> 00024154\r\n").size());
    EXPECT_EQ(debug.substr(0, 17), "NOW >> 00024154\r\n");
}

} // namespace
} // namespace qrl
