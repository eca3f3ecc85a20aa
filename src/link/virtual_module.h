#pragma once

#include "link/device_bus.h"

#include <functional>

namespace qrl {

// A module that lives in the program instead of on USB (the simulator). SimBus plugs it into the
// link like a HID device.
class VirtualModule
{
public:
    virtual ~VirtualModule() = default;

    virtual HidDeviceInfo Info() const = 0;
    // A report that the PC wrote (report ID at byte 0).
    virtual void OnOutputReport(const OutputReport& report) = 0;
    // The PC opened or closed the module (status streams start and stop with it).
    virtual void OnOpened() {}
    virtual void OnClosed() {}

    // The module sends its input reports through sendReport and pulls its plug through unplug;
    // both are set by the bus that hosts it.
    std::function<void(const InputReport&)> sendReport;
    std::function<void()> unplug;
};

} // namespace qrl
