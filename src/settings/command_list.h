#pragma once

#include "util/bytes.h"

#include <vector>

namespace qrl {

// One command of a long operation (the write of all settings, a reset, a template): the 64-byte
// report and the pause that must follow it on top of the link's 30 ms send interval.
struct PlannedCommand
{
    tduomenys report;
    int pauseAfterMs = 0;
};

using CommandList = std::vector<PlannedCommand>;

// Appends a report unless it is empty (a builder returns an empty report for a command it skips).
inline void Append(CommandList& list, tduomenys report, int pauseAfterMs = 5)
{
    if (!report.empty())
        list.push_back({std::move(report), pauseAfterMs});
}

} // namespace qrl
