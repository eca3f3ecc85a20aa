#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>

namespace qrl::sim {

// Ways the simulated module can misbehave, to exercise the link's recovery. Random choices come from
// the simulator's own generator seeded with SimulatorOptions::seed, so a run repeats exactly.
struct FaultOptions
{
    int dropNextRequests = 0;        // the next N reports from the PC are lost
    double dropProbability = 0.0;    // each report from the PC is lost with this probability
    int repeatNextReports = 0;       // the next N reports to the PC are sent twice with the same sequence bits
    double repeatProbability = 0.0;  // each report to the PC is repeated with this probability
    double garbageProbability = 0.0; // before each report a report of random bytes is sent with this probability
    std::optional<std::uint64_t> unplugAfterReports; // the module pulls its plug after sending this many reports
};

struct SimulatorOptions
{
    std::string product = "QRL1G v1.05.a";
    std::string serial = "1235300017";
    std::uint16_t releaseNumber = 0x0105;
    std::uint32_t seed = 1;

    int answerLatencyMs = 5;          // from a request to its answer
    int firstStatusDelayMs = 50;      // from opening to the first status report
    int statusIntervalMs = 1000;      // status reports while open
    int logIntervalMs = 400;          // live log records while the monitor runs
    int scanDelayMs = 4000;           // an operator scan takes this long
    int encryptEvery = 3;             // every Nth live record goes out encrypted (0: none, unless asked for)
    std::size_t historyLimit = 20000; // reports kept in each of the received and sent logs

    // A Paradox panel on the module's serial port, with this PC password (four digits); none: nothing is
    // attached. When the PC sends the serial settings and then the PC password ("Try to connect"), the
    // module's live log tells how the panel answered.
    std::optional<std::string> panelPcPassword;

    // Settings (by read code) whose writes the module takes without storing them, as a module with a fault
    // or with firmware that ignores a setting would; their reads still answer the old value.
    std::set<std::uint8_t> ignoredWrites;

    FaultOptions faults;
};

} // namespace qrl::sim
