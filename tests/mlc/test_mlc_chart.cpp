// What the compressed-log chart shows: the time of each modem status, its signal level and flags as step
// lines, and the events per code.

#include "mlc/mlc_chart.h"
#include "mlc/mlc_decoders.h"
#include "mlc/mlc_tables.h"
#include "mlc/mlc_texts.h"
#include "sim/compressed_log_data.h"

#include <gtest/gtest.h>

namespace qrl {
namespace {

// A time stamp of 2024 as the module packs it.
tMLCEvent Stamp(int month, int day, int hour, int minute, int second)
{
    // Byte 0 holds year 24 in its low six bits and the minute's top two bits above them. Byte 1
    // holds the month and the minute's low four bits. Byte 2 holds the day and the second's top
    // bits. Byte 3 holds the hour and the second's low three bits. Stamp(3, 15, 13, 36, 25) gives
    // 0x98, 0x43, 0x6F, 0x2D.
    return {1,
            {static_cast<std::uint8_t>(24 | (minute >> 4) << 6), static_cast<std::uint8_t>(month | (minute & 15) << 4),
             static_cast<std::uint8_t>(day | (second >> 3) << 5), static_cast<std::uint8_t>(hour | (second & 7) << 5)}};
}
tMLCEvent Status(std::uint16_t flags, std::uint8_t level)
{
    // Code 4 data: flags low byte first, then the signal level.
    return {4, {static_cast<std::uint8_t>(flags), static_cast<std::uint8_t>(flags >> 8), level}};
}
tMLCEvent ShortStatus(std::uint8_t flags, std::uint8_t level)
{
    // Code 41 puts the flags in the low five bits and the level in the top three, so only levels
    // up to 7 fit. Flags 0x03 with level 3 give 0x63, and 0x87 reads back as flags 7, level 4.
    return {41, {static_cast<std::uint8_t>(flags | level << 5)}};
}

// Seconds on the MlcClock scale, whose zero is 2000-01-01 00:00:00, for 15 March 2024.
std::int64_t At(int hour, int minute)
{
    return MlcClockSeconds({2024, 3, 15, hour, minute, 0});
}

constexpr std::uint16_t kPresent = 0x01, kAttached = 0x02, kTcpConnected = 0x08;

TEST(MlcChart, TimestampsAndModemStatusesAreReadFromTheirEvents)
{
    const MlcTimestamp valid = ReadMlcTimestamp({0x98, 0x43, 0x6F, 0x2D});
    EXPECT_EQ(valid.kind, MlcTimestamp::Kind::Valid);
    EXPECT_EQ(valid.time, (MlcDateTime{2024, 3, 15, 13, 36, 25}));
    EXPECT_EQ(ReadMlcTimestamp({0x18, 0x4F, 0x71, 0xA3}).kind, MlcTimestamp::Kind::Impossible);
    EXPECT_EQ(ReadMlcTimestamp({0x98, 0x43, 0x00, 0x2D}).kind, MlcTimestamp::Kind::ClockNotSet);
    // An empty stamp counts as an unset clock, not an impossible date.
    EXPECT_EQ(ReadMlcTimestamp({}).kind, MlcTimestamp::Kind::ClockNotSet);

    struct Case
    {
        std::uint8_t code;
        tduomenys data;
        bool isStatus;
        std::uint16_t flags;
        std::uint8_t level;
    };
    const Case cases[] = {
        {4, {0x07, 0x20, 0x04}, true, 0x2007, 4},
        {4, {}, true, 0, 0},
        {41, {0x87}, true, 0x07, 4},
        {41, {0xFF}, true, 0x1F, 7},
        {8, {0x01, 0x00}, false, 0, 0},
        {1, {0x98, 0x43, 0x6F, 0x2D}, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.code));
        // Only codes 4 and 41 read as statuses; code 4 with no data gives zero flags and level.
        const auto status = ReadMlcModemStatus(*FindMlcEventDescriptor(c.code), c.data);
        ASSERT_EQ(status.has_value(), c.isStatus);
        if (status) {
            EXPECT_EQ(status->flags, c.flags);
            EXPECT_EQ(status->level, c.level);
        }
    }

    for (const MlcDateTime t : {MlcDateTime{2000, 1, 1, 0, 0, 0}, MlcDateTime{2024, 2, 29, 23, 59, 59},
                                MlcDateTime{2024, 3, 1, 0, 0, 0}, MlcDateTime{2063, 12, 31, 12, 30, 1}})
        EXPECT_EQ(MlcClockDateTime(MlcClockSeconds(t)), t);
    EXPECT_EQ(MlcClockSeconds({2000, 1, 1, 0, 0, 0}), 0);
    // Two days from 28 February to 1 March 2024, because 29 February exists that year.
    EXPECT_EQ(MlcClockSeconds({2024, 3, 1, 0, 0, 0}) - MlcClockSeconds({2024, 2, 28, 0, 0, 0}), 2 * 86400);
}

// At each change a line holds the old value up to the new time, then steps to the new one. An
// unchanged status adds no point, and the last valid stamp (09:30) closes every line. Four
// statuses follow a valid stamp; the one before the first stamp and the one after the impossible
// stamp are untimed. A lane starts at the first timed status even when its flag is clear then, as
// TCPConnected does at 0.
TEST(MlcChart, StatusesTakeTheTimeOfTheLastValidStampAsStepLines)
{
    const TMLCEvents log = {
        {1, {0, 0, 0, 0}},                    // the clock is not set
        Status(kPresent, 0),                  // untimed
        Stamp(3, 15, 7, 0, 0),                //
        Status(kPresent | kAttached, 3),      // 07:00 level 3
        ShortStatus(kPresent | kAttached, 3), // no change
        {8, {0x01, 0x00}},                    // not a status
        Status(kPresent, 0),                  // 07:00 level 0, detached
        {200, {1, 2, 3}},                     // unknown code
        Stamp(3, 15, 8, 0, 0),                //
        Status(kPresent | kAttached | kTcpConnected, 4),
        Stamp(3, 15, 9, 30, 0),        // the end of the log's time
        {1, {0x18, 0x4F, 0x71, 0xA3}}, // a stamp that makes no date: the time is unknown again
        ShortStatus(kPresent, 1),      // untimed
    };
    const MlcModemChart chart = BuildMlcModemChart(log);

    EXPECT_TRUE(chart.hasTime);
    EXPECT_EQ(chart.start, At(7, 0));
    EXPECT_EQ(chart.end, At(9, 30));
    EXPECT_EQ(chart.timedStatuses, 4);
    EXPECT_EQ(chart.untimedStatuses, 2);
    EXPECT_EQ(chart.maxLevel, 4);
    using P = std::vector<MlcChartPoint>;
    EXPECT_EQ(chart.level, (P{{At(7, 0), 3}, {At(7, 0), 0}, {At(8, 0), 0}, {At(8, 0), 4}, {At(9, 30), 4}}));
    ASSERT_EQ(chart.lanes.size(), 3u) << "flags never set get no lane";
    EXPECT_EQ(chart.lanes[0].name, "Present");
    EXPECT_EQ(chart.lanes[0].points, (P{{At(7, 0), 1}, {At(9, 30), 1}}));
    EXPECT_EQ(chart.lanes[1].name, "Attached");
    EXPECT_EQ(chart.lanes[1].points, (P{{At(7, 0), 1}, {At(7, 0), 0}, {At(8, 0), 0}, {At(8, 0), 1}, {At(9, 30), 1}}));
    EXPECT_EQ(chart.lanes[2].name, "TCPConnected");
    EXPECT_EQ(chart.lanes[2].points, (P{{At(7, 0), 0}, {At(8, 0), 0}, {At(8, 0), 1}, {At(9, 30), 1}}));

    // Without any valid stamp nothing is drawn, and the status counts as untimed; code 5 is not a
    // status.
    const MlcModemChart empty = BuildMlcModemChart({Status(kPresent, 2), {5, {}}});
    EXPECT_FALSE(empty.hasTime);
    EXPECT_TRUE(empty.level.empty());
    EXPECT_TRUE(empty.lanes.empty());
    EXPECT_EQ(empty.untimedStatuses, 1);
}

TEST(MlcChart, TheDemoLogChartsEveryTimedStatusAndCountsEveryEvent)
{
    TMLCEvents events;
    for (const tduomenys& element : sim::DemoCompressedLog())
        events.push_back({element[1], tduomenys(element.begin() + 2, element.end())});
    const MlcModemChart chart = BuildMlcModemChart(events);

    // Only the status written between power-up and the first network time has no time.
    EXPECT_EQ(chart.untimedStatuses, 1);
    EXPECT_EQ(chart.start, MlcClockSeconds({2024, 3, 15, 6, 58, 4}));
    EXPECT_EQ(chart.end, MlcClockSeconds({2024, 3, 15, 22, 0, 0}));
    EXPECT_EQ(chart.maxLevel, 4);
    int statuses = 0;
    for (const tMLCEvent& e : events)
        statuses += ReadMlcModemStatus(*FindMlcEventDescriptor(e.code), e.data).has_value();
    EXPECT_EQ(chart.timedStatuses + chart.untimedStatuses, statuses);
    std::vector<std::string_view> names;
    for (const MlcStateLane& lane : chart.lanes)
        names.push_back(lane.name);
    EXPECT_EQ(names,
              (std::vector<std::string_view>{"Present", "Attached", "Configured", "TCPConnected", "TCPConnecting",
                                             "MakingCall", "IncomingCall", "CallInProgress", "UnreadMessage"}));
    // lanes[3] is TCPConnected, by the name order checked above.
    for (const auto* series : {&chart.level, &chart.lanes[3].points}) {
        for (std::size_t i = 1; i < series->size(); ++i)
            EXPECT_LE((*series)[i - 1].seconds, (*series)[i].seconds) << "the demo's clock only goes forward";
    }

    // The loop requires one count per distinct code, ascending by code, named by EventName and
    // summing to the number of events.
    const std::vector<MlcEventCount> counts = MlcEventCounts(events);
    int total = 0;
    for (std::size_t i = 0; i < counts.size(); ++i) {
        if (i > 0) {
            EXPECT_LT(counts[i - 1].code, counts[i].code);
        }
        EXPECT_EQ(counts[i].name, tLogDecompressor::EventName(counts[i].code));
        total += counts[i].count;
    }
    EXPECT_EQ(total, static_cast<int>(events.size()));
    EXPECT_EQ(counts.size(), MlcStatistics(events).size());
    // Code 200 appears twice and has no name, and it sorts after 4 although it came first.
    EXPECT_EQ(MlcEventCounts({{200, {}}, {4, {}}, {200, {1}}}),
              (std::vector<MlcEventCount>{{4, u"Modem status (MC55iFlags)", 1}, {200, u"", 2}}));
}

} // namespace
} // namespace qrl
