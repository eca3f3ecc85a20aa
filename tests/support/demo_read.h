#pragma once

// The demo module read into a configuration model over a link on a virtual clock, as the program reads a
// module it connects to, in microseconds. Header only: the test links the settings, link and simulator.

#include "link/qrl2.h"
#include "link/sim_bus.h"
#include "link/virtual_clock.h"
#include "settings/catalogues.h"
#include "settings/module_config.h"
#include "sim/demo_module.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

namespace qrl::test {

// The delivered CID catalogues, as beside the installed program.
inline ConfigCatalogues DeliveredCatalogues()
{
    const std::filesystem::path data(QRL_DATA_DIR);
    ConfigCatalogues catalogues;
    catalogues.cidDescriptions = LoadCidDescriptionsFile(data / kCidDescriptionsFileName, {}).entries;
    catalogues.customSms = LoadCustomCidSmsFile(data / kCustomCidSmsFileName);
    return catalogues;
}

struct DemoRead
{
    DemoRead() : config(DeliveredCatalogues(), {})
    {
        config.Attach(link, clock);
        bus.Plug(*module);
        clock.Advance(0);
        EXPECT_TRUE(link.Connected());
        link.StartReadAll();
        EXPECT_TRUE(clock.RunUntil([this] { return !link.ReadingAll(); }, 120000));
        EXPECT_FALSE(link.ReadTimedOut());
        config.ApplyReadResults(false);
    }
    ~DemoRead() { config.Detach(); }
    DemoRead(const DemoRead&) = delete;
    DemoRead& operator=(const DemoRead&) = delete;

    VirtualClock clock;
    std::unique_ptr<sim::ModuleSimulator> module = sim::MakeDemoModule(clock);
    SimBus bus{clock};
    TQRL2 link{bus, clock, ""};
    ModuleConfig config;
};

} // namespace qrl::test
