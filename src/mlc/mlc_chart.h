#pragma once

// What the compressed-log window draws besides its list: the GSM signal level and the modem state over the
// time of the log, and how often each event occurs.
//
// Only time stamp events carry time. The module writes one whenever its clock is known (once the network
// gave the time, then about every hour), so every other event takes the time of the last valid stamp before
// it, and the events between two stamps share the earlier one. A stamp of zeros (the clock is not set, after
// a power-up) or one that makes no date ends the known time until the next valid stamp; modem statuses in
// that stretch have no place on the time axis and are only counted.
//
// The signal level and the modem state come from the modem status events: the full one (16 flag bits and
// a level byte) and the short one (5 flag bits and a 3-bit level in one byte).

#include "mlc/log_decompressor.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace qrl {

// Seconds of the module's clock since 1 January 2000 00:00; the module's clock knows no time zone.
std::int64_t MlcClockSeconds(const MlcDateTime& time);
MlcDateTime MlcClockDateTime(std::int64_t seconds);

// A corner of a step line: at `seconds` the value is `value`. A change is two points at the same time
// (the old value, then the new one), so the line is flat between changes.
struct MlcChartPoint
{
    std::int64_t seconds;
    int value;

    bool operator==(const MlcChartPoint&) const = default;
};

// One modem status flag over time: value 1 while set, 0 while clear.
struct MlcStateLane
{
    std::uint16_t flag;
    std::string_view name;
    std::vector<MlcChartPoint> points;
};

struct MlcModemChart
{
    // The signal level, from the first timed status to the last valid time stamp.
    std::vector<MlcChartPoint> level;
    // The flags set in at least one timed status, in the order of the modem status flag table.
    std::vector<MlcStateLane> lanes;
    // The highest level seen (0 without statuses).
    int maxLevel = 0;
    // The earliest and the latest valid time stamp; both 0 when the log has none.
    std::int64_t start = 0;
    std::int64_t end = 0;
    bool hasTime = false;
    // Modem statuses placed on the time axis, and those before any valid time stamp.
    int timedStatuses = 0;
    int untimedStatuses = 0;
};

MlcModemChart BuildMlcModemChart(const TMLCEvents& events);

// What the chart cannot show: no valid time stamp at all, or modem statuses without one before them. Empty
// when everything is drawn.
WideString MlcChartNote(const MlcModemChart& chart);

// How many events of one code the log holds.
struct MlcEventCount
{
    std::uint8_t code;
    WideString name; // empty for a code the log format does not know
    int count;

    bool operator==(const MlcEventCount&) const = default;
};

// One row per event code present, in code order.
std::vector<MlcEventCount> MlcEventCounts(const TMLCEvents& events);

} // namespace qrl
