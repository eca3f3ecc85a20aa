/*
 * Checks the text helpers of the log view: statistics per code and their lines, the done, progress
 * and stopped messages, NUL removal, time stamp lines, copying chosen rows, and colour text. The
 * items here hold their colour as 0x00BBGGRR, which MlcColorText writes as #RRGGBB.
 */
#include "mlc/mlc_texts.h"

#include <gtest/gtest.h>

namespace qrl {
namespace {

// Events of the given codes whose data is size bytes of 0xAA; only the sizes matter to the
// statistics.
TMLCEvents Events(const std::vector<std::pair<std::uint8_t, std::size_t>>& codesAndSizes)
{
    TMLCEvents events;
    for (const auto& [code, size] : codesAndSizes)
        events.push_back({code, tduomenys(size, 0xAA)});
    return events;
}

TEST(MlcTexts, StatisticsCountCodesInOrderOfFirstAppearance)
{
    // Size adds one for the code byte to each data length. Code 8 has 1+1 and 3+1, so 6, and code
    // 200 with no data counts 1. The global size is 6+4+5+1+6+3 = 25.
    const TMLCEvents events = Events({{8, 1}, {32, 1}, {8, 3}, {33, 4}, {200, 0}, {37, 5}, {38, 2}, {32, 1}});
    EXPECT_EQ(MlcStatistics(events),
              (std::vector<MlcCodeStatistics>{{8, 2, 6}, {32, 2, 4}, {33, 1, 5}, {200, 1, 1}, {37, 1, 6}, {38, 1, 3}}));
    EXPECT_EQ(MlcStatisticsLines(events), (std::vector<WideString>{
                                              u"8 Count: 2 Size: 6\t\tTCP connect (MC55iConnect)",
                                              u"-32 Count: 2 Size: 4\t\tCompressor version",
                                              u"-33 Count: 1 Size: 5\t\tModem",
                                              u"200 Count: 1 Size: 1\t\t",
                                              u"-37 Count: 1 Size: 6\t\tMonitoring commands",
                                              u"38 Count: 1 Size: 3\t\tCustom event",
                                              u"Global Count: 8 Global size: 25",
                                          }));
    // With no events, only the global line remains.
    EXPECT_EQ(MlcStatisticsLines({}), (std::vector<WideString>{u"Global Count: 0 Global size: 0"}));
}

TEST(MlcTexts, StatusTimestampsCopyAndColour)
{
    EXPECT_EQ(MlcDoneText(1, 5), u"Done, got 1 events (5 bytes)");
    EXPECT_EQ(MlcDoneText(0, 0), u"Done, got 0 events (0 bytes)");
    EXPECT_EQ(MlcProgressText(12, 40), u"12 events (40 bytes)");
    EXPECT_EQ(MlcStoppedText(MlcReadStop::Cancelled, 3, 9), u"Cancelled, got 3 events (9 bytes)");
    EXPECT_EQ(MlcStoppedText(MlcReadStop::Disconnected, 0, 0), u"Module disconnected, got 0 events (0 bytes)");
    EXPECT_EQ(MlcWithoutNul(WideString(u"Q\0R\0L", 5)), u"QRL");

    const TMLCItemDataArray items = {
        {u"Timestamp", u"", u"15.03.2024 13:36:25", 0xC488FF, 1},
        {u"Modem", u"", WideString(u"SA\0RA", 5), 0, 33},
        {u"Timestamp", u"", u"Invalid", 0xC488FF, 1},
        {u"TCP connect (MC55iConnect)", u"OK", u"7", 0x004BB7, 8},
    };
    EXPECT_EQ(MlcTimestampLines(items),
              (std::vector<WideString>{u"Timestamp: 15.03.2024 13:36:25", u"Timestamp: Invalid"}));

    // Row 99 is past the end and is skipped. Each copied row joins its three texts with tabs,
    // drops NUL and ends with CRLF.
    const std::size_t rows[] = {1, 3, 99};
    EXPECT_EQ(MlcCopyText(items, rows), u"Modem\t\tSARA\r\nTCP connect (MC55iConnect)\tOK\t7\r\n");
    EXPECT_EQ(MlcCopyText(items, {}), u"");

    // The low byte is red: 0x004BB7 gives #B74B00.
    EXPECT_EQ(MlcColorText(0x004BB7), "#B74B00");
    EXPECT_EQ(MlcColorText(0), "#000000");
    EXPECT_EQ(MlcColorText(0x0000FF), "#FF0000");
}

} // namespace
} // namespace qrl
