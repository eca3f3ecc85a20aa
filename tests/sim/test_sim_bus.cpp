/*
 * Checks SimBus, which lists the VirtualModules plugged into it, opens at most one at a time and
 * carries reports between the open module and the bus callbacks. Plug, unplug and report
 * notifications reach the callbacks only when the VirtualClock loop runs, never inside the call
 * that caused them. EchoModule answers each output report at once by copying the code into byte 1
 * of its answer, and it counts opens and closes. BusRig records every bus callback as a text line
 * in one list, so each test can compare the exact order in which notifications arrive.
 */
#include "link/sim_bus.h"
#include "link/virtual_clock.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace qrl {
namespace {

// A module that answers every report at once, from inside the write, with its code in byte 1.
class EchoModule : public VirtualModule
{
public:
    explicit EchoModule(std::string serial) : serial_(std::move(serial)) {}

    HidDeviceInfo Info() const override
    {
        // The module vendor and product ids are what make the bus list this module; the serial is
        // the only field that tells two EchoModules apart.
        return {kModuleVendorId, kModuleProductId, 0x0104, "QRL0 v1.04.a", serial_, {}};
    }
    void OnOutputReport(const OutputReport& report) override
    {
        InputReport answer{};
        answer[1] = report[1];
        // sendReport is called only when it is set.
        if (sendReport)
            sendReport(answer);
    }
    void OnOpened() override { ++opened; }
    void OnClosed() override { ++closed; }

    int opened = 0;
    int closed = 0;

private:
    std::string serial_;
};

struct BusRig
{
    BusRig()
    {
        // Each callback appends a short line, so one vector holds the full order of events across
        // all four callbacks.
        bus.onReport = [this](const InputReport& r) { events.push_back("report " + std::to_string(r[1])); };
        bus.onDeviceListChanged = [this] { events.push_back("list changed"); };
        bus.onDeviceRemoved = [this](const HidDeviceInfo& d) { events.push_back("removed " + d.serial); };
        bus.onOpenDeviceLost = [this] { events.push_back("open lost"); };
    }
    // Builds a zeroed report with only the code in byte 1, which EchoModule copies into its
    // answer.
    OutputReport Command(std::uint8_t code)
    {
        OutputReport r{};
        r[1] = code;
        return r;
    }

    VirtualClock clock;
    EchoModule first{"A1"};
    EchoModule second{"B2"};
    // The bus is declared after the clock and the modules, so it is destroyed first, as in the
    // test where modules outlive the bus.
    SimBus bus{clock};
    std::vector<std::string> events;
};

TEST(SimBus, EnumeratesPluggedModulesAndOpensOneAtATime)
{
    BusRig rig;
    rig.bus.Plug(rig.first);
    rig.bus.Plug(rig.second);
    // Plugging a module that is already plugged changes nothing, so there are two list-changed
    // events and two devices, not three.
    rig.bus.Plug(rig.first); // already plugged
    EXPECT_TRUE(rig.events.empty()) << "notifications come from the loop";
    rig.clock.Advance(0);
    EXPECT_EQ(rig.events, (std::vector<std::string>{"list changed", "list changed"}));

    const auto devices = rig.bus.Enumerate();
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(devices[0].serial, "A1");
    EXPECT_EQ(devices[1].serial, "B2");
    EXPECT_EQ(devices[0].vendorId, kModuleVendorId);
    EXPECT_NE(devices[0].path, devices[1].path);

    EXPECT_FALSE(rig.bus.Write(rig.Command(0x80))) << "nothing open";
    HidDeviceInfo unknown = devices[0];
    unknown.path = "elsewhere";
    // Open matches on path, so an info with a known serial but an unknown path is refused.
    EXPECT_FALSE(rig.bus.Open(unknown));
    EXPECT_TRUE(rig.bus.Open(devices[1]));
    EXPECT_FALSE(rig.bus.Open(devices[0])) << "one device at a time";
    EXPECT_EQ(rig.second.opened, 1);
    EXPECT_EQ(rig.first.opened, 0);
    rig.bus.Close();
    EXPECT_EQ(rig.second.closed, 1);
    EXPECT_TRUE(rig.bus.Open(devices[0]));
}

TEST(SimBus, ReportsArriveFromTheLoopInOrderAndOnlyForTheOpenSession)
{
    BusRig rig;
    rig.bus.Plug(rig.first);
    rig.bus.Plug(rig.second);
    rig.clock.Advance(0);
    rig.events.clear();
    ASSERT_TRUE(rig.bus.Open(rig.bus.Enumerate()[0]));

    EXPECT_TRUE(rig.bus.Write(rig.Command(0x80)));
    EXPECT_TRUE(rig.bus.Write(rig.Command(0x81)));
    EXPECT_TRUE(rig.events.empty()) << "a report never arrives inside Write";
    rig.clock.Advance(0);
    // Both answers were queued during the writes, and the loop delivers them in write order: 0x80
    // is 128 and 0x81 is 129.
    EXPECT_EQ(rig.events, (std::vector<std::string>{"report 128", "report 129"}));

    // Sent before the close, delivered after it: a closed device has no reader.
    rig.events.clear();
    // The echo of 0x82 is queued before Close and dropped at delivery because no session is open.
    rig.bus.Write(rig.Command(0x82));
    rig.bus.Close();
    rig.clock.Advance(0);
    EXPECT_TRUE(rig.events.empty());

    // A module that is plugged but not open talks to nobody.
    ASSERT_TRUE(rig.bus.Open(rig.bus.Enumerate()[0]));
    InputReport unsolicited{};
    // The second module is plugged but not open, so its report never reaches onReport.
    rig.second.sendReport(unsolicited);
    rig.clock.Advance(0);
    EXPECT_TRUE(rig.events.empty());
    // Only the three writes made while a device was open count: 0x80, 0x81 and 0x82.
    EXPECT_EQ(rig.bus.WriteCount(), 3u);
}

TEST(SimBus, UnplugRemovesTheModuleAndTellsTheLink)
{
    BusRig rig;
    rig.bus.Plug(rig.first);
    rig.bus.Plug(rig.second);
    rig.clock.Advance(0);
    ASSERT_TRUE(rig.bus.Open(rig.bus.Enumerate()[0]));
    rig.events.clear();

    rig.bus.Unplug(rig.second); // not the open one
    rig.clock.Advance(0);
    // Unplugging a module that is not open gives "removed" and then "list changed", and leaves the
    // open session alone.
    EXPECT_EQ(rig.events, (std::vector<std::string>{"removed B2", "list changed"}));
    EXPECT_TRUE(rig.bus.IsOpen());

    rig.events.clear();
    // An unplug started by the open module closes the session at once, but the three notifications
    // still wait for the loop and arrive as open lost, removed, list changed.
    rig.first.unplug(); // the module pulls its own plug
    EXPECT_EQ(rig.first.closed, 1);
    EXPECT_FALSE(rig.bus.IsOpen());
    EXPECT_TRUE(rig.bus.Enumerate().empty());
    EXPECT_FALSE(rig.bus.Write(rig.Command(0x80)));
    rig.clock.Advance(0);
    EXPECT_EQ(rig.events, (std::vector<std::string>{"open lost", "removed A1", "list changed"}));

    // Its callbacks are dead now; plugging it again brings it back.
    rig.events.clear();
    rig.first.sendReport(InputReport{});
    rig.first.unplug();
    rig.clock.Advance(0);
    EXPECT_TRUE(rig.events.empty());
    rig.bus.Plug(rig.first);
    EXPECT_EQ(rig.bus.Enumerate().size(), 1u);
}

TEST(SimBus, ModulesOutliveTheBusSilently)
{
    VirtualClock clock;
    EchoModule module{"C3"};
    {
        SimBus bus(clock);
        bus.Plug(module);
        // Any report delivered after the bus is destroyed would fail the test here.
        bus.onReport = [](const InputReport&) { FAIL() << "bus is gone"; };
        ASSERT_TRUE(bus.Open(bus.Enumerate()[0]));
    }
    EXPECT_EQ(module.closed, 1) << "the bus closes its open device";
    // After the bus has closed the module in its destructor, these module calls and the clock
    // advance must have no effect on the destroyed bus.
    module.sendReport(InputReport{});
    module.unplug();
    clock.Advance(10);
}

} // namespace
} // namespace qrl
