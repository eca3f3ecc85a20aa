#pragma once

// A HID bus for the link tests: a list of present devices, every written report recorded with its time on
// the virtual clock, and a scripted module that answers read requests after a chosen latency.

#include "link/device_bus.h"
#include "link/qrl2.h"
#include "link/virtual_clock.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qrl::test {

inline HidDeviceInfo ModuleInfo(std::string product, std::string serial, std::uint16_t release = 0x0105)
{
    HidDeviceInfo info;
    info.vendorId = kModuleVendorId;
    info.productId = kModuleProductId;
    info.releaseNumber = release;
    info.product = std::move(product);
    info.path = "/dev/hidraw-" + serial + "-" + info.product;
    info.serial = std::move(serial);
    return info;
}

class FakeBus : public DeviceBus
{
public:
    struct Written
    {
        std::int64_t atMs = 0;
        OutputReport report{};
        std::uint8_t Code() const { return report[1]; }
    };

    explicit FakeBus(VirtualClock& clock) : clock_(clock) {}

    std::vector<HidDeviceInfo> devices; // present devices, in enumeration order
    std::optional<HidDeviceInfo> opened;
    std::vector<Written> writes;
    std::function<void(const OutputReport&)> onWrite; // the scripted module listens here

    std::vector<HidDeviceInfo> Enumerate() override { return devices; }
    bool Open(const HidDeviceInfo& device) override
    {
        if (opened)
            return false;
        opened = device;
        return true;
    }
    void Close() override { opened.reset(); }
    bool Write(const OutputReport& report) override
    {
        writes.push_back({clock_.NowMs(), report});
        if (onWrite)
            onWrite(report);
        return true;
    }

    void Plug(const HidDeviceInfo& device)
    {
        devices.push_back(device);
        if (onDeviceListChanged)
            onDeviceListChanged();
    }
    // The device leaves the list: a removal notice, then a list change.
    void Unplug(const std::string& path)
    {
        const auto it = std::find_if(devices.begin(), devices.end(), [&](const auto& d) { return d.path == path; });
        if (it == devices.end())
            return;
        const HidDeviceInfo gone = *it;
        devices.erase(it);
        if (onDeviceRemoved)
            onDeviceRemoved(gone);
        if (onDeviceListChanged)
            onDeviceListChanged();
    }
    // The open device stops answering (a read error).
    void LoseOpenDevice()
    {
        if (opened && onOpenDeviceLost)
            onOpenDeviceLost();
    }

    void Deliver(const InputReport& report)
    {
        if (onReport)
            onReport(report);
    }
    // Delivered later, and only if the device is still open then.
    void DeliverAfter(int ms, const InputReport& report)
    {
        clock_.Post(ms, [this, report] {
            if (opened)
                Deliver(report);
        });
    }

    std::vector<std::uint8_t> WrittenCodes() const
    {
        std::vector<std::uint8_t> codes;
        for (const auto& w : writes)
            codes.push_back(w.Code());
        return codes;
    }

private:
    VirtualClock& clock_;
};

// A module that answers every read request [code, a, b] with [status, code, a, b, 0...], echoing the item
// bytes the way a module does. The status byte's sequence bits advance with every answer sent.
class ScriptedModule
{
public:
    ScriptedModule(FakeBus& bus, VirtualClock& clock) : bus_(bus), clock_(clock)
    {
        bus_.onWrite = [this](const OutputReport& report) { Request(report); };
    }

    int latencyMs = 2;
    // Answer time for one request; -1 loses it. Unset: latencyMs for every request.
    std::function<int(const OutputReport&)> latencyFor;
    // Changes an answer before it leaves (a wrong echo, an odd group).
    std::function<void(InputReport&)> editAnswer;
    std::uint8_t statusBits = 0;    // OR'ed into every status byte besides the sequence
    bool answerInsideWrite = false; // answer before Write returns, as an in-process module may
    int answered = 0;

private:
    static bool IsReadRequest(std::uint8_t code) { return code >= 0x80 || code == 0x45; }

    void Request(const OutputReport& request)
    {
        const std::uint8_t code = request[1];
        if (!IsReadRequest(code))
            return;
        const int latency = latencyFor ? latencyFor(request) : latencyMs;
        if (latency < 0)
            return;
        InputReport answer{};
        answer[1] = code;
        answer[2] = request[2];
        answer[3] = request[3];
        if (editAnswer)
            editAnswer(answer);
        if (answerInsideWrite) {
            Answer(answer);
            return;
        }
        // Stamped when it leaves, so answers overtaking each other still carry fresh sequence numbers.
        clock_.Post(latency, [this, answer]() mutable { Answer(answer); });
    }

    void Answer(InputReport answer)
    {
        if (!bus_.opened)
            return;
        sequence_ = (sequence_ + 1) & 0x03;
        answer[0] = static_cast<std::uint8_t>((statusBits & ~0x03) | sequence_);
        ++answered;
        bus_.Deliver(answer);
    }

    FakeBus& bus_;
    VirtualClock& clock_;
    int sequence_ = 0;
};

// Clock, bus, module and link, torn down in the right order; one module "S1" present unless product is empty.
struct LinkRig
{
    VirtualClock clock;
    FakeBus bus{clock};
    ScriptedModule module{bus, clock};
    TQRL2 link;

    explicit LinkRig(const std::string& product = "QRL1G v1.05.a", const std::string& filter = "")
        : link(bus, clock, filter)
    {
        if (!product.empty())
            bus.devices.push_back(ModuleInfo(product, "S1"));
        clock.Advance(0); // the link's first look for a module
    }

    // Every response event handled (and ignored), so the bulk read moves on.
    void AssignAllResponseEvents()
    {
        for (auto event : kTextEvents)
            link.*event = [](const AnsiString&) {};
        for (auto event : kByteEvents)
            link.*event = [](const tduomenys&) {};
    }

    // Runs until the bulk read ends (or limitMs pass); true when it ended.
    bool RunRead(std::int64_t limitMs = 600000)
    {
        return clock.RunUntil([this] { return !link.ReadingAll(); }, limitMs);
    }

    static constexpr TQRL2::StringArriveEvent TQRL2::*kTextEvents[] = {
        &TQRL2::OnConnectionString3, &TQRL2::OnConnectionString2, &TQRL2::OnConnectionString, &TQRL2::OnAPN,
        &TQRL2::OnUserName,          &TQRL2::OnPassword,          &TQRL2::OnSIMpin,
    };
    static constexpr TQRL2::DuomenysArriveEvent TQRL2::*kByteEvents[] = {
        &TQRL2::OnUSBPassword,
        &TQRL2::OnQRLOwnerName,
        &TQRL2::OnReserveAccount,
        &TQRL2::OnState,
        &TQRL2::OnTCPCR,
        &TQRL2::OnQRL2CR,
        &TQRL2::OnModuleCr2,
        &TQRL2::OnAutoMode,
        &TQRL2::OnPhoneNumber,
        &TQRL2::OnPGMPhoneNumber,
        &TQRL2::OnSMSPSTNCR,
        &TQRL2::OnInputSetting,
        &TQRL2::OnInputSMSText,
        &TQRL2::OnModemData,
        &TQRL2::OnOutputSetting,
        &TQRL2::OnItemName,
        &TQRL2::OnAccessPIN,
        &TQRL2::OnHeartBeatEventId,
        &TQRL2::OnAES128Key,
        &TQRL2::OnPSTNKissOff,
        &TQRL2::OnZoneVoiceIndex,
        &TQRL2::OnAlarmSettings,
        &TQRL2::OnVoiceLanguageName,
        &TQRL2::OnEncLog,
        &TQRL2::OnLog,
        &TQRL2::OnKVStatus,
        &TQRL2::OnMagellanPCPassword,
        &TQRL2::OnDSCUsedUsers,
        &TQRL2::OnSysBI,
        &TQRL2::OnDSCUsedModules,
        &TQRL2::OnDSCUsedZones,
        &TQRL2::OnTCPUser,
        &TQRL2::OnNetworkNames,
        &TQRL2::OnSelectedNetwork,
        &TQRL2::OnUnicodePhrase,
        &TQRL2::OnDSCUsedPgms,
        &TQRL2::OnDSCUsedPartitions,
        &TQRL2::OnCustomCIDSMS,
        &TQRL2::OnCustomCIDSMSPhoneNumberCR,
        &TQRL2::OnSerialConfiguration,
        &TQRL2::OnSerialBaudrate,
        &TQRL2::OnRemoteSettings,
        &TQRL2::OnRemoteConnectionString,
        &TQRL2::OnRemoteEncryptionKey,
        &TQRL2::OnMLCEvent,
        &TQRL2::OnEEPROM,
        &TQRL2::OnRecallPatrolSetup,
        &TQRL2::OnUsart,
    };
};

} // namespace qrl::test
