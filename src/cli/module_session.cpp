/*
 * Prepares what a command-line sub-command needs to reach a module on the calling thread.
 * TakeModuleOptions moves the module options out of the arguments into a ModuleChoice.
 * ModuleSession then makes a Qt application when none exists, a timer service, a bus (the
 * simulator's bus with a demo module, or the HID bus) and one TQRL2 on that bus. RunUntil pumps
 * events until a condition holds or a deadline passes, and WaitForModule waits on it for a
 * connection.
 */
#include "cli/module_session.h"

#include "link/hidapi_bus.h"
#include "link/qt_timer_service.h"
#include "link/sim_bus.h"
#include "settings/module_config.h"
#include "sim/demo_module.h"
#include "sim/fault_spec.h"
#include "sim/module_simulator.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QObject>
#include <QTimer>

namespace qrl::cli {

std::string TakeModuleOptions(Args& args, ModuleChoice& choice)
{
    Args rest;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--demo") {
            choice.demo = true;
        } else if (a.rfind("--demo=", 0) == 0) {
            choice.demo = true;
            choice.product = a.substr(7);
            if (choice.product.empty())
                return "--demo= needs a product string, for example --demo=\"QRL1G v1.05.a\"";
        } else if (a == "--demo-faults" || a.rfind("--demo-faults=", 0) == 0) {
            if (a == "--demo-faults" && i + 1 >= args.size())
                return "--demo-faults needs a SPEC such as drop=0.05,repeat=0.05,garbage=0.05,seed=1";
            choice.faults = a == "--demo-faults" ? args[++i] : a.substr(14);
            // The spec is only checked here, against throwaway options; the constructor applies it
            // again to the real ones.
            sim::SimulatorOptions check;
            if (const auto error = sim::ApplyFaultSpec(choice.faults, check))
                return "--demo-faults " + *error;
        } else if (a == "--serial") {
            if (i + 1 >= args.size())
                return "--serial needs a serial number";
            choice.serial = args[++i];
        } else if (a.rfind("--serial=", 0) == 0) {
            choice.serial = a.substr(9);
        } else {
            rest.push_back(a);
        }
    }
    // args is replaced only on success; every error returns before this point and leaves args as
    // it was given.
    args = std::move(rest);
    // This is checked after the loop, so --demo may come before or after --demo-faults.
    if (!choice.faults.empty() && !choice.demo)
        return "--demo-faults needs --demo";
    return {};
}

// The Qt side of a command-line session: an application object when the program has none yet, and the
// timer service on its event loop.
struct ModuleSession::Loop
{
    Loop()
    {
        // QCoreApplication keeps references to argc and argv for its lifetime, so they are static.
        // timers is declared after app, so it is destroyed first.
        if (!QCoreApplication::instance())
            app = std::make_unique<QCoreApplication>(argc, argv);
    }
    static inline int argc = 1;
    static inline char name[] = "qrl-tool";
    static inline char* argv[] = {name, nullptr};
    std::unique_ptr<QCoreApplication> app;
    QtTimerService timers;
};

ModuleSession::ModuleSession(const ModuleChoice& choice) : ModuleSession(choice, sim::SimulatorOptions{}) {}

ModuleSession::ModuleSession(const ModuleChoice& choice, const sim::SimulatorOptions& simulatorOptions)
    : loop_(std::make_unique<Loop>())
{
    if (choice.demo) {
        auto bus = std::make_unique<SimBus>(loop_->timers);
        sim::SimulatorOptions options = simulatorOptions;
        if (!choice.product.empty())
            options.product = choice.product;
        if (!choice.serial.empty())
            options.serial = choice.serial;
        sim::ApplyFaultSpec(choice.faults, options); // checked when the options were taken
        simulator_ = sim::MakeDemoModule(loop_->timers, options);
        bus->Plug(*simulator_);
        bus_ = std::move(bus);
    } else {
        bus_ = std::make_unique<HidapiBus>();
    }
    // The serial filter reaches the link in both cases. With --demo it also became the simulator's
    // serial, so the filter matches the demo module.
    link_ = std::make_unique<TQRL2>(*bus_, loop_->timers, choice.serial);
}

ModuleSession::~ModuleSession()
{
    // The configuration is detached before the link it was attached to goes. loop_ is released
    // only after this body, so the timers outlive the link, the simulator and the bus.
    if (attached_)
        attached_->Detach();
    // The link goes first (it closes the device), then the module and the bus it sits on.
    link_.reset();
    simulator_.reset();
    bus_.reset();
}

TimerService& ModuleSession::Timers()
{
    return loop_->timers;
}

void ModuleSession::AttachConfig(ModuleConfig& config)
{
    config.Attach(*link_, loop_->timers);
    attached_ = &config;
}

bool ModuleSession::RunUntil(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    // Every timer of the link, the bus and the simulator is an event of this loop, so waiting for the next
    // event never oversleeps; the deadline timer wakes the loop when nothing else happens.
    bool expired = false;
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.setTimerType(Qt::PreciseTimer);
    QObject::connect(&deadline, &QTimer::timeout, [&expired] { expired = true; });
    deadline.start(static_cast<int>(limit.count()));
    // done() is checked before expired, so a condition that is already true returns true even with
    // a zero limit, and done() winning at the deadline still counts as success.
    while (!done()) {
        if (expired)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

bool ModuleSession::WaitForModule(std::ostream& err, std::chrono::milliseconds limit)
{
    if (RunUntil([this] { return link_->Connected(); }, limit))
        return true;
    err << "No module found";
    if (!link_->SerialFilter().empty())
        err << " with serial number " << link_->SerialFilter();
    err << " (vendor 6B72, product 4730). Is it plugged in, and may this user open its HID device?\n";
    return false;
}

} // namespace qrl::cli
