// Input reports from a module that may send anything: the input is cut into 64-byte reports and fed to a
// connected link in the middle of a bulk read, with a handler on every event. Each report is also parsed
// as a template record of some length. Nothing may read outside a report, and every event must carry the
// number of bytes its code promises.

#include "link/qrl2.h"
#include "link/virtual_clock.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace {

using qrl::HidDeviceInfo;
using qrl::InputReport;
using qrl::OutputReport;
using qrl::tduomenys;
using qrl::TQRL2;

class FuzzBus : public qrl::DeviceBus
{
public:
    std::vector<HidDeviceInfo> Enumerate() override
    {
        HidDeviceInfo info;
        info.vendorId = qrl::kModuleVendorId;
        info.productId = qrl::kModuleProductId;
        info.product = "QRL1G v1.05.a";
        info.serial = "F1";
        return {info};
    }
    bool Open(const HidDeviceInfo&) override { return true; }
    void Close() override {}
    bool Write(const OutputReport& report) override
    {
        sink += report[1];
        return true;
    }
    unsigned sink = 0;
};

// The bytes each response code promises its event, as the protocol describes them (string events count
// their characters, zero bytes included).
constexpr std::pair<std::uint8_t, std::uint8_t> kPromised[] = {
    {0x45, 31}, {0x49, 62}, {0x4A, 62}, {0x80, 50}, {0x81, 50}, {0x82, 32}, {0x83, 32}, {0x84, 4},  {0x85, 50},
    {0x86, 50}, {0x87, 16}, {0x88, 5},  {0x89, 32}, {0x8A, 4},  {0x8B, 20}, {0x8C, 4},  {0x8F, 11}, {0x90, 34},
    {0x91, 20}, {0x92, 4},  {0x93, 61}, {0x94, 4},  {0x97, 60}, {0x98, 8},  {0x99, 2},  {0x9B, 5},  {0x9C, 17},
    {0x9D, 9},  {0x9E, 2},  {0x9F, 16}, {0xA0, 20}, {0xA2, 2},  {0xA3, 61}, {0xA5, 8},  {0xA6, 3},  {0xA7, 4},
    {0xA8, 2},  {0xA9, 8},  {0xAA, 59}, {0xAB, 7},  {0xAC, 51}, {0xAD, 2},  {0xAE, 1},  {0xAF, 61}, {0xB0, 5},
    {0xB1, 1},  {0xB2, 1},  {0xB3, 4},  {0xB4, 32}, {0xB5, 50}, {0xB6, 16}, {0xB8, 4},  {0xB9, 61},
};

std::size_t Promised(std::uint8_t code)
{
    for (const auto& [c, n] : kPromised)
        if (c == code)
            return n;
    __builtin_trap(); // an event for a code that has none
}

volatile unsigned gSink = 0;

void Touch(const tduomenys& data, std::size_t maxSize)
{
    if (data.size() > maxSize)
        __builtin_trap();
    unsigned sum = 0;
    for (std::uint8_t b : data)
        sum += b;
    gSink = gSink + sum;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    qrl::VirtualClock clock;
    FuzzBus bus;
    TQRL2 link(bus, clock, "");
    link.SetSendInterval(3); // more requests per input

    // Every response event gets a handler that reads all it was given.
    link.HandleEveryResponse([](std::uint8_t code, const tduomenys& d) {
        if (d.size() != Promised(code))
            __builtin_trap();
        Touch(d, 62);
    });
    link.USBCommandNotDescribedEvent = [](const qrl::AnsiString& s) { Touch(tduomenys(s.begin(), s.end()), 62); };
    link.OnState = [](const tduomenys& d) {
        if (d.size() != 16)
            __builtin_trap();
        Touch(d, 16);
    };
    link.OnUsart = [](const tduomenys& d) {
        // Flags byte, length byte, and exactly that many text bytes, all inside the report.
        if (d.size() < 3 || d.size() > 46 || d[1] + 2u != d.size())
            __builtin_trap();
        Touch(d, 46);
    };
    link.OnLog = [&link](const tduomenys& d) {
        if (d.size() != Promised(0xB9))
            __builtin_trap();
        Touch(d, 61);
        link.Send(d, d[0] % 11); // handlers may send
    };

    clock.Advance(0); // connect
    if (!link.Connected())
        __builtin_trap();
    link.StartReadAll();

    constexpr std::size_t kReport = qrl::kInputReportSize;
    for (std::size_t pos = 0; pos < size; pos += kReport) {
        const std::size_t n = std::min(kReport, size - pos);
        InputReport report{};
        std::copy_n(data + pos, n, report.begin());
        bus.onReport(report);
        // The same bytes as a template record of whatever length the input gives.
        const std::size_t recordLength = std::min<std::size_t>(n, report[kReport - 2] % 70);
        link.ParseReport(std::span<const std::uint8_t>(data + pos, recordLength));
        clock.Advance(report[kReport - 1] * 40); // sometimes long enough for a resend or a time-out
    }
    clock.Advance(30000);
    return 0;
}
