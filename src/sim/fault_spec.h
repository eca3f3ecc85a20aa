#pragma once

// The simulator's faults as a user writes them on the command line (--demo-faults):
// "drop=P,repeat=P,garbage=P,latency=MS,unplug=N,seed=S", any subset in any order. P is a probability from 0
// to 1 per report (drop: reports from the PC lost; repeat: reports to the PC sent twice; garbage: a report of
// random bytes before a report to the PC), MS the answer latency in milliseconds, N the number of reports
// after which the module pulls its plug, S the seed of the simulator's random choices.

#include "sim/simulator_options.h"

#include <optional>
#include <string>
#include <string_view>

namespace qrl::sim {

// Sets the faults the text names in options; nothing changes and the error (naming the part at fault) is
// returned when the text is malformed.
std::optional<std::string> ApplyFaultSpec(std::string_view spec, SimulatorOptions& options);

} // namespace qrl::sim
