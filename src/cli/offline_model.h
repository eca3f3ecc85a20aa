#pragma once

// A configuration model with a link that never sees a module: templates are loaded into it as into the program
// with no module connected (config show, diff, apply, report).

#include "link/qrl2.h"
#include "link/sim_bus.h"
#include "link/virtual_clock.h"
#include "settings/module_config.h"

#include <memory>
#include <ostream>
#include <string>

namespace qrl::cli {

struct OfflineModel
{
    VirtualClock clock;
    SimBus bus{clock};
    TQRL2 link{bus, clock, ""};
    std::unique_ptr<ModuleConfig> config;
    std::string modelWord;  // of the loaded template's header
    std::string headerText; // the loaded template's first header, UTF-8 ("L:QRL0 v9.99\tP:1")

    ~OfflineModel()
    {
        if (config)
            config->Detach();
    }
};

// The tool's model (MakeToolConfig) attached to an offline link.
std::unique_ptr<OfflineModel> MakeOfflineModel(std::ostream& err);

// A template loaded into an offline model; the notes of the load go to err. A template that does not load is
// bad input: one line naming the file on err, status kExitUsage, and null.
std::unique_ptr<OfflineModel> LoadOffline(const std::string& fileName, std::ostream& err, int& status);

} // namespace qrl::cli
