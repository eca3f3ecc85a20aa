// Random output reports into the module simulator, with virtual time passing between them. The module
// must survive anything the PC could write, and keep its own promises: no report with a repeated sequence
// unless a repeat was asked for, no USART text longer than a status report holds.
//
// Input: byte 0 chooses model and faults; then steps of [time advance in 4 ms units][report length n]
// [n bytes: command code and payload]. The code 0xFF, which no module knows, closes and reopens the device.

#include "link/sim_bus.h"
#include "link/virtual_clock.h"
#include "sim/module_simulator.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

qrl::sim::SimulatorOptions OptionsFrom(std::uint8_t choice)
{
    qrl::sim::SimulatorOptions options;
    options.product = (choice & 0x01) ? "QRL0E4 v1.04.g" : "QRL1G v1.05.a";
    options.faults.garbageProbability = (choice & 0x02) ? 0.1 : 0.0;
    options.faults.repeatProbability = (choice & 0x04) ? 0.1 : 0.0;
    options.faults.dropProbability = (choice & 0x08) ? 0.1 : 0.0;
    options.answerLatencyMs = (choice & 0x10) ? 50 : 5;
    options.historyLimit = 64;
    return options;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    qrl::VirtualClock clock;
    qrl::sim::ModuleSimulator sim(clock, OptionsFrom(data[0]));
    qrl::SimBus bus(clock);
    bus.onReport = [](const qrl::InputReport& report) {
        if (report[1] == 0xB7)
            Check(report[19] <= 44);
    };
    bus.Plug(sim);
    const auto open = [&] {
        const auto devices = bus.Enumerate();
        if (!devices.empty())
            bus.Open(devices.front());
    };
    open();

    std::size_t at = 1;
    while (at + 2 <= size) {
        clock.Advance(std::int64_t(data[at]) * 4);
        const std::size_t length = std::min<std::size_t>(data[at + 1], size - at - 2);
        at += 2;
        qrl::OutputReport report{};
        for (std::size_t i = 0; i < length && i + 1 < report.size(); ++i)
            report[i + 1] = data[at + i];
        at += length;
        if (report[1] == 0xFF) {
            bus.Close();
            open();
        } else {
            bus.Write(report);
        }
        clock.Advance(1);
    }
    clock.Advance(3000);

    // Consecutive reports share their sequence bits only when the second one is a requested repeat.
    const auto& sent = sim.Sent();
    for (std::size_t i = 1; i < sent.size(); ++i)
        if ((sent[i].report[0] & 3) == (sent[i - 1].report[0] & 3))
            Check(sent[i].kind == qrl::sim::SentKind::Repeat);
    return 0;
}
