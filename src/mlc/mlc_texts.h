#pragma once

// The texts of the compressed-log window: its status label, the memo's time stamp and statistics lines,
// the rows put on the clipboard, and a colour as #RRGGBB.

#include "mlc/log_decompressor.h"

#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace qrl {

// The status label before the first read and while a read is running.
inline constexpr char16_t kMlcStatusInitial[] = u"Size";
inline constexpr char16_t kMlcStatusProcessing[] = u"Processing...";

// "Done, got N events (B bytes)".
WideString MlcDoneText(int eventCount, int byteCount);

// While the log is read: "N events (B bytes)" received so far.
WideString MlcProgressText(int eventCount, int byteCount);

// Why a read ended before the end of the log.
enum class MlcReadStop : std::uint8_t
{
    Cancelled,
    Disconnected,
};
// "Cancelled, got N events (B bytes)" or "Module disconnected, got N events (B bytes)".
WideString MlcStoppedText(MlcReadStop why, int eventCount, int byteCount);

// "Timestamp: " + details of every time stamp item, in item order.
std::vector<WideString> MlcTimestampLines(const TMLCItemDataArray& items);

// How often one event code occurs in a log and how many bytes its elements take (without their length
// bytes: data length + 1 each).
struct MlcCodeStatistics
{
    std::uint8_t code;
    int count;
    int size;

    bool operator==(const MlcCodeStatistics&) const = default;
};
// One row per event code, in the order of each code's first event.
std::vector<MlcCodeStatistics> MlcStatistics(const TMLCEvents& events);
// The memo's statistics: one line per code ("-" before the log's own bookkeeping events 32 to 37), then
// "Global Count: N Global size: S".
std::vector<WideString> MlcStatisticsLines(const TMLCEvents& events);

// The clipboard text of the given rows (indexes into items, in list order): TEXT1 TAB TEXT2 TAB TEXT3 CR LF
// each, with NUL characters removed.
WideString MlcCopyText(const TMLCItemDataArray& items, std::span<const std::size_t> rows);

// A text without its NUL characters (what is left of the module's 16-bit texts), as the list shows it.
WideString MlcWithoutNul(const WideString& text);

// 0x00BBGGRR as "#RRGGBB".
std::string MlcColorText(std::uint32_t color);

} // namespace qrl
