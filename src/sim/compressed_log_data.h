#pragma once

// The stored compressed log of the demo module: a day of a module's modem driver, from power-up and modem
// set-up through GPRS reporting, calls, SMS and a restart, in a few hundred events of every kind. It is a
// version-2 log, so it names its own set-up and monitoring commands (events 36 and 37).

#include "util/bytes.h"

#include <vector>

namespace qrl::sim {

// Event elements (L, event code, L - 1 data bytes) in log order; each fits one answer of the module.
std::vector<tduomenys> DemoCompressedLog();

} // namespace qrl::sim
