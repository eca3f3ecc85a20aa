/*
 * Turns the compressed log's events into chart data. BuildMlcModemChart walks the events once,
 * keeps the time of the last valid time stamp as the current time, and turns each modem status
 * after it into step points for the signal level and for every status flag. AddStep keeps each
 * line flat between changes, and ExtendTo carries the last value on to the latest stamp once every
 * event has been seen. MlcClockSeconds and MlcClockDateTime convert between calendar fields and
 * seconds since the year-2000 epoch. MlcEventCounts turns the per-code statistics into named rows
 * sorted by code.
 */
#include "mlc/mlc_chart.h"

#include "mlc/mlc_decoders.h"
#include "mlc/mlc_tables.h"
#include "mlc/mlc_texts.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>

namespace qrl {
namespace {

constexpr std::int64_t kSecondsPerDay = 86400;
// MlcClockSeconds gives 0 for 2000-01-01 00:00:00, and earlier dates give negative seconds.
constexpr std::chrono::sys_days kClockEpoch{std::chrono::year(2000) / std::chrono::January / 1};

// Appends a value at a time to a step line; an unchanged value adds nothing, since the line stays flat.
void AddStep(std::vector<MlcChartPoint>& points, std::int64_t seconds, int value)
{
    if (!points.empty()) {
        const MlcChartPoint last = points.back();
        if (last.value == value)
            return;
        // From {(100,0)}, a value of 1 at 160 adds (160,0) and then (160,1), which draws a
        // vertical edge at 160. Two statuses under the same stamp push only the new value, so
        // several points can share one time.
        if (last.seconds != seconds)
            points.push_back({seconds, last.value});
    }
    points.push_back({seconds, value});
}

// The last value holds until the end of the log's time.
void ExtendTo(std::vector<MlcChartPoint>& points, std::int64_t end)
{
    // An empty line gets no point. A line whose last point is already at end gets nothing either.
    if (!points.empty() && points.back().seconds < end)
        points.push_back({end, points.back().value});
}

} // namespace

std::int64_t MlcClockSeconds(const MlcDateTime& time)
{
    const std::chrono::sys_days day{std::chrono::year(time.year) / std::chrono::month(time.month) /
                                    std::chrono::day(time.day)};
    // For example, 2000-01-02 01:00:05 gives 1 * 86400 + 3600 + 5 = 90005.
    return (day - kClockEpoch).count() * kSecondsPerDay + time.hour * 3600 + time.minute * 60 + time.second;
}

MlcDateTime MlcClockDateTime(std::int64_t seconds)
{
    std::int64_t days = seconds / kSecondsPerDay;
    std::int64_t rest = seconds % kSecondsPerDay;
    // This makes the division round down for times before the epoch. For -1, C++ gives days 0 and
    // rest -1, which becomes days -1 and rest 86399, that is 1999-12-31 23:59:59.
    if (rest < 0) {
        rest += kSecondsPerDay;
        --days;
    }
    const std::chrono::year_month_day date{kClockEpoch + std::chrono::days(days)};
    return {
        .year = static_cast<int>(date.year()),
        .month = static_cast<int>(static_cast<unsigned>(date.month())),
        .day = static_cast<int>(static_cast<unsigned>(date.day())),
        .hour = static_cast<int>(rest / 3600),
        .minute = static_cast<int>(rest / 60 % 60),
        .second = static_cast<int>(rest % 60),
    };
}

MlcModemChart BuildMlcModemChart(const TMLCEvents& events)
{
    MlcModemChart chart;
    // There is one lane for each flag of the table. Lanes whose flag is never set in a timed
    // status are dropped at the end.
    std::vector<MlcStateLane> lanes;
    for (const tFlagsDescriptor& row : MlcModemStatusFlags())
        lanes.push_back({row.flag, row.name, {}});
    std::uint16_t everSet = 0;
    bool clockKnown = false; // a valid stamp came last
    std::int64_t now = 0;    // its time

    for (const tMLCEvent& event : events) {
        const tMLCEventDescriptor* descriptor = FindMlcEventDescriptor(event.code);
        if (!descriptor)
            continue;
        if (descriptor->decoder == MlcDecoder::T) {
            const MlcTimestamp stamp = ReadMlcTimestamp(event.data);
            // A zero or impossible stamp ends the known time. The statuses that follow are counted
            // as untimed until the next valid stamp, and such a stamp does not move start or end.
            clockKnown = stamp.kind == MlcTimestamp::Kind::Valid;
            if (!clockKnown)
                continue;
            now = MlcClockSeconds(stamp.time);
            // Stamps need not rise through the log, so start and end are the minimum and the
            // maximum, not the first and the last stamp.
            chart.start = chart.hasTime ? std::min(chart.start, now) : now;
            chart.end = chart.hasTime ? std::max(chart.end, now) : now;
            chart.hasTime = true;
            continue;
        }
        const std::optional<MlcModemStatus> status = ReadMlcModemStatus(*descriptor, event.data);
        if (!status)
            continue;
        if (!clockKnown) {
            ++chart.untimedStatuses;
            continue;
        }
        ++chart.timedStatuses;
        AddStep(chart.level, now, status->level);
        chart.maxLevel = std::max<int>(chart.maxLevel, status->level);
        // Every lane gets a step, including a 0 for a clear flag, so a flag that is set later
        // starts from a flat 0 line.
        for (MlcStateLane& lane : lanes)
            AddStep(lane.points, now, (status->flags & lane.flag) ? 1 : 0);
        everSet |= status->flags;
    }

    // Statuses take the time of a stamp that has already been seen, so every point lies at or
    // before end.
    ExtendTo(chart.level, chart.end);
    for (MlcStateLane& lane : lanes) {
        if ((everSet & lane.flag) == 0)
            continue;
        ExtendTo(lane.points, chart.end);
        // Kept lanes are moved out in table order, which fixes the order of the chart's rows.
        chart.lanes.push_back(std::move(lane));
    }
    return chart;
}

WideString MlcChartNote(const MlcModemChart& chart)
{
    std::string text;
    // Without any valid stamp, only that fact is reported, even if statuses were seen. With a
    // stamp and no untimed status, the text stays empty.
    if (!chart.hasTime)
        text = "The log holds no valid time stamp: nothing can be placed on the time axis.";
    else if (chart.untimedStatuses > 0)
        text =
            "Modem status events not drawn (no valid time stamp before them): " + std::to_string(chart.untimedStatuses);
    return WideString(text.begin(), text.end());
}

std::vector<MlcEventCount> MlcEventCounts(const TMLCEvents& events)
{
    std::vector<MlcEventCount> counts;
    for (const MlcCodeStatistics& s : MlcStatistics(events))
        counts.push_back({s.code, tLogDecompressor::EventName(s.code), s.count});
    // Sorting by code gives code order whatever order MlcStatistics returns.
    std::sort(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.code < b.code; });
    return counts;
}

} // namespace qrl
