#pragma once

#include "link/device_bus.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <QObject>
#include <QTimer>
#include <string>
#include <thread>
#include <vector>

class QSocketNotifier;
struct hid_device_;
struct udev;
struct udev_monitor;

namespace qrl {

// The device bus for real modules: hidapi on its hidraw backend.
//
// hidapi 0.13 has no hot-plug notifications, so the bus enumerates about once a second and compares
// the list with the previous one; a udev monitor, when one can be created, only makes that happen
// sooner after a kernel event. The open device is read by a thread of its own; each input report is
// posted to the thread that created the bus (the main thread) and handed to onReport there, in order.
// A failing read means the module is gone, whatever its serial-number string says: the bus closes it
// and raises onOpenDeviceLost.
//
// hidraw does not lock a device: two programs may open the same node, and their commands would then
// interleave in one session with the module. The bus therefore takes an advisory flock on the node
// while it has it open, so that a second instance of this program finds the module busy.
class HidapiBus final : public DeviceBus
{
public:
    struct Options
    {
        int pollIntervalMs = 1000; // enumeration period that notices plugs and unplugs
        int readTimeoutMs = 100;   // longest a read blocks, so Close never waits long for the reader
        bool watchUdev = true;     // rescan soon after a udev event for hidraw nodes
    };

    HidapiBus();
    explicit HidapiBus(Options options);
    ~HidapiBus() override;

    HidapiBus(const HidapiBus&) = delete;
    HidapiBus& operator=(const HidapiBus&) = delete;

    // The modules present (vendor 0x6B72, product 0x4730), strings converted to UTF-8.
    std::vector<HidDeviceInfo> Enumerate() override;
    bool Open(const HidDeviceInfo& device) override;
    void Close() override;
    bool Write(const OutputReport& report) override;

    bool IsOpen() const { return device_ != nullptr; }

private:
    void Rescan();
    void StartUdevMonitor();
    void StopUdevMonitor();
    void OnReaderReport(std::uint64_t session, const InputReport& report);
    void OnReaderFailed(std::uint64_t session);
    void ReadLoop(hid_device_* device, std::uint64_t session);

    Options options_;
    QObject context_; // receiver of everything posted to the main thread; dies with the bus
    QTimer pollTimer_;
    QTimer rescanSoon_;

    std::vector<HidDeviceInfo> known_; // the list of the last enumeration

    hid_device_* device_ = nullptr;
    int lockFd_ = -1;
    std::uint64_t session_ = 0; // changes with every open and close; stale posts are dropped
    std::atomic<bool> stopReader_{false};
    std::thread reader_;

    struct udev* udev_ = nullptr;
    struct udev_monitor* monitor_ = nullptr;
    std::unique_ptr<QSocketNotifier> notifier_;
};

} // namespace qrl
