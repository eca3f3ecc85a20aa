#include "settings/write_progress.h"

namespace qrl {

std::size_t CommandsSentBy(const CommandList& commands, int sendIntervalMs, long long elapsedMs)
{
    long long due = 0; // when the next command goes out
    std::size_t sent = 0;
    for (const PlannedCommand& command : commands) {
        if (due > elapsedMs)
            break;
        ++sent;
        due += sendIntervalMs + command.pauseAfterMs;
    }
    return sent;
}

} // namespace qrl
