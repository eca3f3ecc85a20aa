#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qrl {

inline constexpr std::uint16_t kModuleVendorId = 0x6B72;
inline constexpr std::uint16_t kModuleProductId = 0x4730;
inline constexpr std::size_t kOutputReportSize = 64; // command code + 63 payload bytes, after report ID 0
inline constexpr std::size_t kInputReportSize = 64;  // status byte, response code, 62 payload bytes

using OutputReport = std::array<std::uint8_t, kOutputReportSize + 1>; // byte 0 is the report ID (0x00)
using InputReport = std::array<std::uint8_t, kInputReportSize>;      // without the report ID

// One HID device as enumeration shows it.
struct HidDeviceInfo
{
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    std::uint16_t releaseNumber = 0;
    std::string product;
    std::string serial;
    std::string path; // identifies the device on its bus
};

// What the link needs of a HID layer: enumerate, open one device exclusively, write output reports,
// and receive each input report on the main thread, in order. Notifications arrive on the main thread.
class DeviceBus
{
public:
    virtual ~DeviceBus() = default;

    virtual std::vector<HidDeviceInfo> Enumerate() = 0;
    // Opens the device exclusively; false when it cannot be opened. At most one device is open.
    virtual bool Open(const HidDeviceInfo& device) = 0;
    virtual void Close() = 0;
    // One blocking write of 65 bytes; the result is not examined by the link.
    virtual bool Write(const OutputReport& report) = 0;

    // Set by the link before it opens anything.
    std::function<void(const InputReport&)> onReport; // one input report of the open device
    std::function<void()> onDeviceListChanged;        // devices came or went (also once after start)
    std::function<void(const HidDeviceInfo&)> onDeviceRemoved; // a device disappeared
    // The open device stopped answering (read error or removal): it is gone, whatever its serial.
    std::function<void()> onOpenDeviceLost;
};

} // namespace qrl
