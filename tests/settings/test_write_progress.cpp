/*
 * Checks CommandsSentBy, which counts how many commands of a list have gone out by a given time
 * when each send waits the interval plus the extra delay of the command before it.
 */
#include "settings/write_progress.h"

#include <gtest/gtest.h>

namespace qrl {
namespace {

TEST(WriteProgress, FollowsTheLinkSchedule)
{
    // Sent at 0, 30 + 5 = 35, 35 + 30 + 10 = 75 with a 30 ms send interval.
    const CommandList commands{{{0x01}, 5}, {{0x02}, 10}, {{0x03}, 5}};
    struct Case
    {
        long long elapsedMs;
        std::size_t sent;
    };
    // Each send time is probed on both sides: at 34 only the first has gone, at 35 the second
    // counts, and a negative time counts none.
    const Case cases[] = {{-1, 0}, {0, 1}, {34, 1}, {35, 2}, {74, 2}, {75, 3}, {100000, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.elapsedMs);
        EXPECT_EQ(CommandsSentBy(commands, 30, c.elapsedMs), c.sent);
    }
    EXPECT_EQ(CommandsSentBy({}, 30, 1000), 0u);
}

} // namespace
} // namespace qrl
