#pragma once

// Plays composed writes back as the module's answers through the link's own dispatcher: each write becomes
// the report the module sends once it has stored it (the code with the top bit set, the write's payload),
// so a test sees exactly the cut and the event a real answer or a template record would raise.

#include "link/qrl2.h"
#include "link/sim_bus.h"
#include "link/virtual_clock.h"
#include "settings/command_list.h"

#include <algorithm>

namespace qrl::reporting_test {

class AnswerReplay
{
public:
    AnswerReplay() : bus_(clock_), link_(bus_, clock_, "") {}

    // The link whose events the test connects to its processors.
    TQRL2& Link() { return link_; }

    void Replay(const CommandList& commands)
    {
        for (const PlannedCommand& command : commands)
            Answer(command.report);
    }

    void Answer(const tduomenys& write)
    {
        InputReport report{};
        report[1] = static_cast<std::uint8_t>(write.at(0) | 0x80);
        std::copy_n(write.begin() + 1, std::min<std::size_t>(write.size() - 1, report.size() - 2), report.begin() + 2);
        link_.ParseReport(report);
    }

private:
    VirtualClock clock_;
    SimBus bus_;
    TQRL2 link_;
};

// The codes and pauses of a command list, for comparing the order of a composition.
inline std::vector<std::pair<int, int>> CodesAndPauses(const CommandList& commands)
{
    std::vector<std::pair<int, int>> result;
    for (const PlannedCommand& command : commands)
        result.emplace_back(command.report.at(0), command.pauseAfterMs);
    return result;
}

// Payload bytes 1..n of a command.
inline tduomenys PayloadOf(const PlannedCommand& command, std::size_t n)
{
    return tduomenys(command.report.begin() + 1, command.report.begin() + 1 + static_cast<long>(n));
}

} // namespace qrl::reporting_test
