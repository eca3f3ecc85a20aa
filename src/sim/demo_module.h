#pragma once

// The module that --demo attaches, in qrl-loader and in qrl-tool alike: a simulator that looks like a module
// an installer has set up and that has been running for a while, rather than one fresh from the factory.

#include "link/timer_service.h"
#include "sim/module_simulator.h"
#include "sim/simulator_options.h"

#include <memory>

namespace qrl::sim {

// What the demo module holds beyond the factory values.
inline constexpr const char* kDemoApn = "internet.demo-telecom.example";
inline constexpr const char* kDemoReceiver = "alarm.receiver.example:7600"; // channel 1, address:port
inline constexpr const char* kDemoAccount = "1234";                         // channel 1
inline constexpr const char* kDemoOwnerName = "Anna Berg";
inline constexpr const char* kDemoPanelPcPassword = "6951";                     // the panel's factory value
inline constexpr const char* kDemoRegisteredUsers[] = {"Anna", "Tomas"};        // cloud users
inline constexpr const char* kDemoRemoteServer = "remote.service.example:9000"; // address:port
inline constexpr const char* kDemoRemoteAccount = "4711";
inline constexpr const char* kDemoInputSms = "Garage door opened"; // input 2 sends it
inline constexpr const char* kDemoUserNumber = "37061234567";      // user 1, with the factory notifications
inline constexpr const char* kDemoZoneNames[] = {"Front door", "Hallway PIR", "Kitchen", "Garage"}; // zones 1-4

// The demo module for options (product, serial and the rest as given): factory values, then its own APN,
// receiver, owner name, first user's number and the names of its first zones, and a day of stored history
// in the compressed log.
std::unique_ptr<ModuleSimulator> MakeDemoModule(TimerService& timers, SimulatorOptions options = {});

} // namespace qrl::sim
