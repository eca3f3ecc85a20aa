#pragma once

// How far a queued command list has got, for the progress bar of a long write. The link writes the first
// command at once and each further one a send interval plus the previous command's pause later, never
// sooner, so the schedule tells how many commands can have gone out by a given time. A slow module only
// holds the bar back (the list's end is reported by the link itself).

#include "settings/command_list.h"

#include <cstddef>

namespace qrl {

// Commands written by elapsedMs after the list was queued on an idle line: at most the whole list, and
// none for a negative time.
std::size_t CommandsSentBy(const CommandList& commands, int sendIntervalMs, long long elapsedMs);

} // namespace qrl
