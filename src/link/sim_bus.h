#pragma once

// SimBus: a device bus whose devices are in-process modules (the simulator of the demo mode and of the
// end-to-end tests). It behaves like the HID layer as the link sees it: enumeration lists the plugged
// modules, one of them can be opened at a time, and every input report and every notification reaches the
// link later, from the timer service's loop, never from inside the call that caused it.

#include "link/device_bus.h"
#include "link/timer_service.h"
#include "link/virtual_module.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace qrl {

class SimBus : public DeviceBus
{
public:
    explicit SimBus(TimerService& timers);
    ~SimBus() override;
    SimBus(const SimBus&) = delete;
    SimBus& operator=(const SimBus&) = delete;

    // Connects the module to the bus (a second Plug of a plugged module does nothing). The module keeps
    // working after the bus is gone, its reports then go nowhere; a module destroyed while plugged must be
    // unplugged first (the simulator does that itself).
    void Plug(VirtualModule& module);
    // Pulls the module's plug: it leaves the device list at once, an open session with it ends, and the
    // link hears of the removal (and of the lost open device) from the loop. Unknown modules are ignored.
    void Unplug(VirtualModule& module);
    bool IsPlugged(const VirtualModule& module) const;

    std::vector<HidDeviceInfo> Enumerate() override;
    bool Open(const HidDeviceInfo& device) override;
    void Close() override;
    // Hands the report to the open module; false when no module is open.
    bool Write(const OutputReport& report) override;

    bool IsOpen() const { return open_ != nullptr; }
    // Reports written to open modules, for tests.
    std::size_t WriteCount() const { return writeCount_; }

private:
    struct Slot;

    HidDeviceInfo InfoOf(const Slot& slot) const;
    void Deliver(const std::shared_ptr<Slot>& slot, const InputReport& report);
    // Runs a notification from the loop, unless the bus is gone by then.
    void PostNotification(std::function<void()> notify);

    TimerService& timers_;
    std::vector<std::shared_ptr<Slot>> slots_;
    std::shared_ptr<Slot> open_;
    unsigned openSession_ = 0; // reports of an earlier session are not delivered
    unsigned nextSlotId_ = 1;
    std::size_t writeCount_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace qrl
