#pragma once

#include "cli/subcommand.h"
#include "link/qrl2.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace qrl {
class ModuleConfig;
}

namespace qrl::sim {
class ModuleSimulator;
struct SimulatorOptions;
} // namespace qrl::sim

namespace qrl::cli {

// Where a sub-command finds its module: the demo module of the built-in simulator (--demo[=PRODUCT], the
// same module qrl-loader --demo attaches) or a USB module (optionally the one with --serial S).
struct ModuleChoice
{
    bool demo = false;
    std::string product; // empty: the simulator's default product
    std::string serial;
    std::string faults; // --demo-faults SPEC: the simulator's misbehaviour (see sim/fault_spec.h)
};

// Takes --demo, --demo=PRODUCT, --demo-faults SPEC and --serial S out of args; the rest stays. Returns an
// error text for a malformed option (a fault SPEC is checked here, and needs --demo).
std::string TakeModuleOptions(Args& args, ModuleChoice& choice);

// A live session for a command-line run: a Qt event loop in real time, the chosen bus and one TQRL2.
// Everything runs on the calling thread.
class ModuleSession
{
public:
    // simulatorOptions apply to --demo only (product and serial of the choice win when given).
    explicit ModuleSession(const ModuleChoice& choice);
    ModuleSession(const ModuleChoice& choice, const sim::SimulatorOptions& simulatorOptions);
    ~ModuleSession();
    ModuleSession(const ModuleSession&) = delete;
    ModuleSession& operator=(const ModuleSession&) = delete;

    TQRL2& Link() { return *link_; }
    TimerService& Timers();
    // The simulator when --demo was chosen, else null.
    sim::ModuleSimulator* Simulator() { return simulator_.get(); }

    // Connects the configuration model to the link for the rest of the session; it is detached when the
    // session ends, so the model must outlive the session.
    void AttachConfig(ModuleConfig& config);

    // Runs the event loop until done() is true or the time limit passes; true when done() became true.
    bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds limit);
    // Waits for a module to connect; false (and a message on err) when none came within the limit.
    bool WaitForModule(std::ostream& err, std::chrono::milliseconds limit = std::chrono::seconds(3));

private:
    struct Loop;
    std::unique_ptr<Loop> loop_;
    std::unique_ptr<DeviceBus> bus_;
    std::unique_ptr<sim::ModuleSimulator> simulator_;
    std::unique_ptr<TQRL2> link_;
    ModuleConfig* attached_ = nullptr;
};

} // namespace qrl::cli
