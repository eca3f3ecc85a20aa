#pragma once

// A simulated module plugged into a SimBus on a virtual clock and opened, with every report it delivers
// collected: the common set-up of the simulator tests.

#include "link/sim_bus.h"
#include "link/virtual_clock.h"
#include "sim/module_simulator.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <vector>

namespace qrl::sim::test {

struct SimRig
{
    explicit SimRig(SimulatorOptions options = {}) : sim(clock, std::move(options)), bus(clock)
    {
        bus.onReport = [this](const InputReport& report) { reports.push_back(report); };
        bus.Plug(sim);
        Open();
    }

    void Open()
    {
        const auto devices = bus.Enumerate();
        EXPECT_FALSE(devices.empty());
        if (!devices.empty()) {
            EXPECT_TRUE(bus.Open(devices.front()));
        }
    }
    void Reopen()
    {
        bus.Close();
        Open();
    }

    // Writes [code, bytes...] zero-filled, as the link frames a command.
    void Write(std::initializer_list<std::uint8_t> command) { Write(std::vector<std::uint8_t>(command)); }
    void Write(const std::vector<std::uint8_t>& command)
    {
        OutputReport report{};
        std::copy_n(command.begin(), std::min(command.size(), report.size() - 1), report.begin() + 1);
        bus.Write(report);
    }

    // Reports with the given response code received so far.
    std::vector<InputReport> With(std::uint8_t code) const
    {
        std::vector<InputReport> found;
        std::copy_if(reports.begin(), reports.end(), std::back_inserter(found),
                     [code](const InputReport& r) { return r[1] == code; });
        return found;
    }

    // Sends a command and lets the answer latency pass; returns the answers with that code that arrived.
    std::vector<InputReport> Exchange(const std::vector<std::uint8_t>& command, std::uint8_t answerCode)
    {
        reports.clear();
        Write(command);
        clock.Advance(sim.Options().answerLatencyMs + 1);
        return With(answerCode);
    }

    VirtualClock clock;
    ModuleSimulator sim;
    SimBus bus;
    std::vector<InputReport> reports;
};

// The payload of a report (everything after status byte and code).
inline std::vector<std::uint8_t> PayloadOf(const InputReport& report)
{
    return std::vector<std::uint8_t>(report.begin() + 2, report.end());
}

// Text bytes of a payload range up to the first zero.
inline std::string TextAt(const InputReport& report, std::size_t payloadOffset, std::size_t size)
{
    const auto* begin = report.data() + 2 + payloadOffset;
    const auto* end = std::find(begin, begin + size, std::uint8_t{0});
    return std::string(begin, end);
}

// UTF-16 big-endian text of a payload range, as ASCII, up to the first zero character.
inline std::string WideTextAt(const InputReport& report, std::size_t payloadOffset, std::size_t chars)
{
    std::string text;
    for (std::size_t i = 0; i < chars; ++i) {
        const std::uint16_t c = report[2 + payloadOffset + 2 * i] << 8 | report[3 + payloadOffset + 2 * i];
        if (c == 0)
            break;
        text.push_back(static_cast<char>(c));
    }
    return text;
}

} // namespace qrl::sim::test
