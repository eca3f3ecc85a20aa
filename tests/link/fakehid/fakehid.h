#pragma once

// A stand-in for libhidapi-hidraw: the same C functions, backed by in-process modules instead of USB.
// A test links this library in place of hidapi and drives the real HidapiBus against it.
//
// The modules run on one thread of this library with a real-time timer service of their own, as a
// module runs on its own clock beside the PC. hid_write hands the report to that thread; what a module
// sends goes into a queue per open handle, which hid_read_timeout pops. An unplugged device, or one whose
// reads were made to fail, answers every read with -1.

#include "link/timer_service.h"
#include "link/virtual_module.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace qrl::fakehid {

// Builds a module on the module thread; the module must use only the timer service it is given.
using ModuleFactory = std::function<std::unique_ptr<VirtualModule>(TimerService& timers)>;

// Plugs a module and returns the path hid_enumerate shows for it: `path` when given (a real file path
// lets a test exercise the bus's node lock), else a generated one. Vendor, product, release number and
// strings come from the module's Info().
std::string Plug(const ModuleFactory& make, const std::string& path = {});
// Pulls the plug: the device leaves the enumeration, reads and writes fail from now on, and the module
// is destroyed on its thread. False when no such device is plugged. A module may also pull its own plug.
bool Unplug(const std::string& path);
// Every read of the device fails from now on, while it stays in the enumeration (a broken link).
void FailReads(const std::string& path);
// Unplugs every device; for the end of a test.
void UnplugAll();

// Handles opened and not yet closed.
std::size_t OpenHandleCount();
// Runs fn on the module thread and waits for it: the safe way for a test to look at its modules.
void RunOnModuleThread(const std::function<void()>& fn);

} // namespace qrl::fakehid
