/*
 * Builds the texts of the compressed-log window from read counts, decoded items and raw events.
 * The status texts are built on MlcProgressText, and the statistics lines on MlcStatistics, which
 * groups events by code in the order each code first appears. The copy text joins the three text
 * columns of the chosen rows, each passed through MlcWithoutNul. Narrow texts become WideString
 * through Wide, which copies each byte into one char16_t.
 */
#include "mlc/mlc_texts.h"

#include <array>
#include <cstdio>

namespace qrl {
namespace {

WideString Wide(const std::string& ascii)
{
    // Each char is copied unchanged into one char16_t, so only ASCII text comes out right; the
    // callers here pass only digits and fixed English words.
    return WideString(ascii.begin(), ascii.end());
}

// Events that describe the log itself (compressor version, modem, module, serial number, command names)
// rather than a modem step; their statistics lines are marked.
bool IsBookkeepingEvent(std::uint8_t code)
{
    return code >= 32 && code <= 37;
}

} // namespace

WideString MlcDoneText(int eventCount, int byteCount)
{
    return Wide("Done, got " + std::to_string(eventCount) + " events (" + std::to_string(byteCount) + " bytes)");
}

WideString MlcProgressText(int eventCount, int byteCount)
{
    return Wide(std::to_string(eventCount) + " events (" + std::to_string(byteCount) + " bytes)");
}

WideString MlcStoppedText(MlcReadStop why, int eventCount, int byteCount)
{
    // Any reason other than Cancelled gives the disconnection text.
    const char* start = why == MlcReadStop::Cancelled ? "Cancelled, got " : "Module disconnected, got ";
    return Wide(start) + MlcProgressText(eventCount, byteCount);
}

std::vector<WideString> MlcTimestampLines(const TMLCItemDataArray& items)
{
    std::vector<WideString> lines;
    for (const TMLCItemData& item : items) {
        // Only items whose first column is exactly "Timestamp" count; the line shows their third
        // column.
        if (item.Text1 == u"Timestamp")
            lines.push_back(u"Timestamp: " + item.Text3);
    }
    return lines;
}

std::vector<MlcCodeStatistics> MlcStatistics(const TMLCEvents& events)
{
    // row maps a code to the index of its entry in result, or -1 while the code is unseen, so the
    // rows keep the order of each code's first event.
    std::array<int, 256> row;
    row.fill(-1);
    std::vector<MlcCodeStatistics> result;
    for (const tMLCEvent& event : events) {
        if (row[event.code] < 0) {
            row[event.code] = static_cast<int>(result.size());
            result.push_back({event.code, 0, 0});
        }
        MlcCodeStatistics& s = result[row[event.code]];
        ++s.count;
        // The extra byte is the code itself: an event with 4 data bytes adds 5.
        s.size += static_cast<int>(event.data.size() + 1);
    }
    return result;
}

std::vector<WideString> MlcStatisticsLines(const TMLCEvents& events)
{
    std::vector<WideString> lines;
    long long totalCount = 0;
    long long totalSize = 0;
    for (const MlcCodeStatistics& s : MlcStatistics(events)) {
        // For example, code 33 seen twice with 3 data bytes each gives "-33 Count: 2 Size: 8", two
        // TABs, then the event's name.
        std::string text = IsBookkeepingEvent(s.code) ? "-" : "";
        text += std::to_string(s.code);
        text += " Count: " + std::to_string(s.count);
        text += " Size: " + std::to_string(s.size);
        text += "\t\t";
        WideString line = Wide(text) + tLogDecompressor::EventName(s.code);
        lines.push_back(std::move(line));
        totalCount += s.count;
        totalSize += s.size;
    }
    // The total line is always added, so an empty log gives just "Global Count: 0 Global size: 0".
    lines.push_back(Wide("Global Count: " + std::to_string(totalCount) + " Global size: " + std::to_string(totalSize)));
    return lines;
}

WideString MlcCopyText(const TMLCItemDataArray& items, std::span<const std::size_t> rows)
{
    WideString text;
    for (std::size_t row : rows) {
        // Rows past the end of items are skipped without a line.
        if (row >= items.size())
            continue;
        const TMLCItemData& item = items[row];
        for (const WideString* part : {&item.Text1, &item.Text2, &item.Text3}) {
            // The TAB goes between columns, never before the first one.
            if (part != &item.Text1)
                text += u'\t';
            text += MlcWithoutNul(*part);
        }
        text += u"\r\n";
    }
    return text;
}

WideString MlcWithoutNul(const WideString& text)
{
    WideString clean;
    clean.reserve(text.size());
    for (char16_t c : text) {
        if (c != 0)
            clean += c;
    }
    return clean;
}

std::string MlcColorText(std::uint32_t color)
{
    char text[8];
    // The low byte is red, so 0x00FF8000 prints as "#0080FF"; 8 chars hold "#", six hex digits and
    // the NUL.
    std::snprintf(text, sizeof text, "#%02X%02X%02X", color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
    return text;
}

} // namespace qrl
