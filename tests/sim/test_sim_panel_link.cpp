// The Paradox panel on the simulated module's serial port: "Try to connect" (the serial settings, then the
// PC password) makes the module's live log report how the panel answered.

#include "sim_rig.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qrl::sim::test {
namespace {

using SerialInfo = std::pair<std::uint8_t, std::uint8_t>; // sub-code, EVO flag

SimulatorOptions PanelOptions(std::optional<std::string> password)
{
    SimulatorOptions options;
    options.encryptEvery = 0; // plain records, read as they are
    options.panelPcPassword = std::move(password);
    return options;
}

// Sends the commands, starts the monitor and returns the serial link records (type 0x28) of the live log.
std::vector<SerialInfo> PanelRecordsAfter(SimRig& rig, const std::vector<std::vector<std::uint8_t>>& commands)
{
    for (const auto& command : commands)
        rig.Write(command);
    rig.Write({0x41});
    rig.reports.clear();
    rig.clock.Advance(4 * rig.sim.Options().logIntervalMs + 10);
    std::vector<SerialInfo> records;
    for (const InputReport& r : rig.With(0xB9))
        if (r[2] == 0x28)
            records.emplace_back(r[3], r[4]);
    return records;
}

TEST(SimulatedPanel, AnswersTryToConnectWithThePanelLinkRecords)
{
    struct Case
    {
        const char* name;
        std::optional<std::string> panelPassword;
        std::uint8_t series; // 0 AUTO, 1 SP, 2 EVO
        std::vector<std::uint8_t> sentPassword;
        std::vector<SerialInfo> expected;
    };
    const Case cases[] = {
        {"SP, right password", "6951", 1, {0x69, 0x51}, {{1, 0}, {9, 0}}},
        {"the digit 0 travels as A", "1230", 0, {0x12, 0x3A}, {{1, 0}, {9, 0}}},
        {"SP, wrong password [911]", "6951", 1, {0x12, 0x34}, {{1, 0}, {10, 0}}},
        {"EVO, right password", "6951", 2, {0x69, 0x51}, {{2, 1}, {9, 1}}},
        {"EVO, wrong password [3012]", "6951", 2, {0x69, 0x52}, {{2, 1}, {8, 1}}},
        {"no panel: it does not answer", std::nullopt, 1, {0x69, 0x51}, {{1, 0}, {11, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimRig rig(PanelOptions(c.panelPassword));
        std::vector<std::uint8_t> password{0x22};
        password.insert(password.end(), c.sentPassword.begin(), c.sentPassword.end());
        const auto records = PanelRecordsAfter(rig, {{0x32, c.series}, {0x33, 0x00, 0x00, 0xE1, 0x00}, password});
        EXPECT_EQ(records, c.expected);
    }
}

TEST(SimulatedPanel, OnlyAPasswordRightAfterTheSerialSettingsAsksThePanel)
{
    const std::vector<std::uint8_t> password{0x22, 0x69, 0x51};
    struct Case
    {
        const char* name;
        std::vector<std::vector<std::uint8_t>> commands;
        std::size_t records;
    };
    const Case cases[] = {
        {"the password alone", {password}, 0},
        // The write of all settings: the password long before the serial settings, other writes after them.
        {"the write of all settings",
         {password, {0x32, 1}, {0x33, 0x00, 0x00, 0xE1, 0x00}, {0x0A, 0, 0, 0, 0}, password},
         0},
        {"series and password, without the baud rate", {{0x32, 1}, password}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimRig rig(PanelOptions("6951"));
        EXPECT_EQ(PanelRecordsAfter(rig, c.commands).size(), c.records);
    }
}

} // namespace
} // namespace qrl::sim::test
