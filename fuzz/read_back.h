#pragma once

// What the settings fuzz targets share for their round trips: the commands of a write played back through a
// link as the module's answers to them, and the comparison of two writes.

#include "link/qrl2.h"
#include "settings/command_list.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>

namespace qrl::fuzz {

// Each command [code, payload] comes back as the answer [status, code | 0x80, payload] that a read of the
// same item gives; the link cuts from it what the answer's code promises and raises its event.
inline void ReadBack(TQRL2& link, const CommandList& writes)
{
    for (const PlannedCommand& command : writes) {
        if (command.report.empty())
            continue;
        InputReport answer{};
        answer[1] = static_cast<std::uint8_t>(command.report[0] | 0x80);
        const std::size_t payload = std::min(command.report.size() - 1, answer.size() - 2);
        std::copy_n(command.report.begin() + 1, payload, answer.begin() + 2);
        link.ParseReport(answer);
    }
}

// Same reports with the same pauses, in the same order.
inline bool SameCommands(const CommandList& a, const CommandList& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const PlannedCommand& x, const PlannedCommand& y) {
        return x.report == y.report && x.pauseAfterMs == y.pauseAfterMs;
    });
}

// For groups where a rule of the page or of the write changes some values as read, so that the first write
// need not read back as itself: the commands with a code in `settling` may change once, every other command
// must read back as itself, and the write composed after a read-back must read back as itself whole.
// readBackAndCompose(commands) reads the commands into fresh groups and composes their write; it depends on
// the commands alone, so a first write that reads back as itself needs no second read.
template <class ReadBackAndCompose>
void CheckReadBackSettles(const CommandList& first, std::initializer_list<std::uint8_t> settling,
                          const ReadBackAndCompose& readBackAndCompose)
{
    const CommandList second = readBackAndCompose(first);
    const auto sameOrSettling = [settling](const PlannedCommand& x, const PlannedCommand& y) {
        if (x.report.empty() || y.report.empty() || x.report[0] != y.report[0] || x.pauseAfterMs != y.pauseAfterMs)
            return false;
        return x.report == y.report || std::find(settling.begin(), settling.end(), x.report[0]) != settling.end();
    };
    if (!std::equal(first.begin(), first.end(), second.begin(), second.end(), sameOrSettling))
        __builtin_trap();
    if (!SameCommands(second, first) && !SameCommands(readBackAndCompose(second), second))
        __builtin_trap();
}

} // namespace qrl::fuzz
