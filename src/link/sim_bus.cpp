/*
 * Simulates a device bus on which in-process modules are plugged and unplugged. Each plugged
 * module gets a shared Slot, and the module's sendReport and unplug callbacks hold it only weakly.
 * At most one slot is open at a time, and openSession_ moves on at every open, close or loss so
 * that reports queued for an earlier session are dropped. Reports and notifications go out through
 * the timer service with zero delay and check weak copies of alive_, which expire when the bus is
 * destroyed.
 */
#include "link/sim_bus.h"

#include <algorithm>
#include <string>
#include <utility>

namespace qrl {

// One plugged module. The module's sendReport and unplug hold the slot weakly, so they fall silent once
// the module is unplugged or the bus is gone.
struct SimBus::Slot
{
    SimBus* bus = nullptr;
    VirtualModule* module = nullptr;
    unsigned id = 0;
    bool plugged = false;
};

SimBus::SimBus(TimerService& timers) : timers_(timers) {}

SimBus::~SimBus()
{
    // Only the open module hears that it is closed; clearing bus and plugged on every slot makes a
    // callback that still locks a slot find nothing to call.
    if (open_)
        open_->module->OnClosed();
    for (const auto& slot : slots_) {
        slot->bus = nullptr;
        slot->plugged = false;
    }
}

void SimBus::Plug(VirtualModule& module)
{
    if (IsPlugged(module))
        return;
    auto slot = std::make_shared<Slot>();
    slot->bus = this;
    slot->module = &module;
    // Ids start at 1 and only grow, so a path such as "sim:3" names one plugging; a replugged
    // module gets a new path.
    slot->id = nextSlotId_++;
    slot->plugged = true;
    slots_.push_back(slot);

    const std::weak_ptr<Slot> weak = slot;
    module.sendReport = [weak](const InputReport& report) {
        if (auto s = weak.lock(); s && s->plugged && s->bus)
            s->bus->Deliver(s, report);
    };
    module.unplug = [weak] {
        if (auto s = weak.lock(); s && s->plugged && s->bus)
            s->bus->Unplug(*s->module);
    };
    // Posted rather than called, so the listener never runs inside Plug.
    PostNotification([this] {
        if (onDeviceListChanged)
            onDeviceListChanged();
    });
}

void SimBus::Unplug(VirtualModule& module)
{
    const auto it =
        std::find_if(slots_.begin(), slots_.end(), [&](const auto& slot) { return slot->module == &module; });
    if (it == slots_.end())
        return;
    const std::shared_ptr<Slot> slot = *it; // keeps the slot alive while the module's own callback runs
    // Taken before the slot is erased, so the removal notification still carries the path the link
    // knew.
    const HidDeviceInfo info = InfoOf(*slot);
    slot->plugged = false;
    slots_.erase(it);

    const bool wasOpen = open_ == slot;
    // Moving the session on drops reports the module already queued, e.g. one sent in session 4
    // finds 5 when it runs.
    if (wasOpen) {
        open_.reset();
        ++openSession_;
        module.OnClosed();
        PostNotification([this] {
            if (onOpenDeviceLost)
                onOpenDeviceLost();
        });
    }
    PostNotification([this, info] {
        if (onDeviceRemoved)
            onDeviceRemoved(info);
    });
    PostNotification([this] {
        if (onDeviceListChanged)
            onDeviceListChanged();
    });
}

bool SimBus::IsPlugged(const VirtualModule& module) const
{
    return std::any_of(slots_.begin(), slots_.end(), [&](const auto& slot) { return slot->module == &module; });
}

HidDeviceInfo SimBus::InfoOf(const Slot& slot) const
{
    HidDeviceInfo info = slot.module->Info();
    info.path = "sim:" + std::to_string(slot.id);
    return info;
}

std::vector<HidDeviceInfo> SimBus::Enumerate()
{
    std::vector<HidDeviceInfo> devices;
    devices.reserve(slots_.size());
    for (const auto& slot : slots_)
        devices.push_back(InfoOf(*slot));
    return devices;
}

bool SimBus::Open(const HidDeviceInfo& device)
{
    if (open_)
        return false;
    // Devices match by path alone; the path of an unplugged module finds no slot and Open fails.
    const auto it =
        std::find_if(slots_.begin(), slots_.end(), [&](const auto& slot) { return InfoOf(*slot).path == device.path; });
    if (it == slots_.end())
        return false;
    open_ = *it;
    ++openSession_;
    open_->module->OnOpened();
    return true;
}

void SimBus::Close()
{
    if (!open_)
        return;
    // The local copy keeps the slot alive while OnClosed runs, even if the module unplugs itself
    // from inside it.
    const std::shared_ptr<Slot> slot = std::move(open_);
    open_.reset();
    ++openSession_;
    slot->module->OnClosed();
}

bool SimBus::Write(const OutputReport& report)
{
    if (!open_)
        return false;
    ++writeCount_;
    const std::shared_ptr<Slot> slot = open_; // the module may pull its plug while it handles the report
    slot->module->OnOutputReport(report);
    return true;
}

void SimBus::Deliver(const std::shared_ptr<Slot>& slot, const InputReport& report)
{
    // A device that is not open has no reader: what it sends is lost, as on USB.
    if (slot != open_)
        return;
    // The report is copied into the posted call; session and alive are checked only when it runs,
    // so a close, reopen or destroyed bus in between discards it.
    const unsigned session = openSession_;
    const std::weak_ptr<bool> alive = alive_;
    timers_.Post(0, [this, alive, session, report] {
        if (alive.expired() || !open_ || openSession_ != session)
            return;
        if (onReport) {
            const auto handler = onReport; // the handler may reassign onReport
            handler(report);
        }
    });
}

void SimBus::PostNotification(std::function<void()> notify)
{
    const std::weak_ptr<bool> alive = alive_;
    timers_.Post(0, [alive, notify = std::move(notify)] {
        if (!alive.expired())
            notify();
    });
}

} // namespace qrl
