// HidapiBus and TQRL2 over the hidapi functions of the fake HID library: the real backend code, reader
// thread and Qt hand-off included, against in-process modules. Runs in real time, so every wait is a loop
// with a generous deadline.
//
// Only qrl_hidapi_bus_tests (tests/link/fakehid) defines QRL_FAKEHID_TESTS: that binary links the fake in
// place of hidapi and has the main() below. Anywhere else this file is empty.

#ifdef QRL_FAKEHID_TESTS

#include "fake_bus.h"
#include "fakehid.h"
#include "link/hidapi_bus.h"
#include "link/qrl2.h"
#include "link/qt_timer_service.h"
#include "sim/module_simulator.h"
#include "support/temp_dir.h"

#include <chrono>
#include <dlfcn.h>
#include <fstream>
#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <thread>

namespace qrl {
namespace {

// Runs the event loop for about ms.
void Pump(int ms)
{
    // The nested loop runs until the single-shot timer quits it, so anything queued for the main
    // thread meanwhile, such as reports handed over from the reader, is delivered during these ms.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop until done() holds; false when timeoutMs passed first.
bool WaitFor(const std::function<bool()>& done, int timeoutMs = 5000)
{
    QElapsedTimer clock;
    clock.start();
    // done() is checked before any pumping, so a condition that already holds returns at once. The
    // loop pumps in 5 ms slices, so it can run past timeoutMs by about one slice.
    while (!done()) {
        if (clock.elapsed() > timeoutMs) {
            return false;
        }
        Pump(5);
    }
    return true;
}

// Carries the module vendor and product IDs so HidapiBus lists the device. path stays empty: the
// fake assigns one when the info is plugged, and Plug returns it.
HidDeviceInfo ModuleInfo(std::string serial, std::string product = "QRL1G v1.04.h", std::uint16_t release = 0x0104)
{
    HidDeviceInfo info;
    info.vendorId = kModuleVendorId;
    info.productId = kModuleProductId;
    info.releaseNumber = release;
    info.product = std::move(product);
    info.serial = std::move(serial);
    return info;
}

// Answers every report with one that echoes its code and payload; code kBurst asks for a run of numbered
// reports instead. Touched only on the module thread.
class ScriptedModule : public VirtualModule
{
public:
    static constexpr std::uint8_t kBurst = 0x7E;

    explicit ScriptedModule(HidDeviceInfo info) : info_(std::move(info)) {}

    HidDeviceInfo Info() const override { return info_; }
    void OnOpened() override { ++opened; }
    void OnClosed() override { ++closed; }

    // Every report is kept in written before it is answered. Byte 0 of an output report is the
    // report ID and byte 1 the command code.
    void OnOutputReport(const OutputReport& report) override
    {
        written.push_back(report);
        if (report[1] == kBurst) {
            // The count is big-endian in bytes 2 and 3: Burst(300) puts 0x01 and 0x2C there,
            // giving 300.
            const int count = report[2] << 8 | report[3];
            for (int i = 0; i < count; ++i) {
                InputReport in{};
                // Byte 0 cycles 0..3, so neighbouring reports never repeat it. Bytes 2 and 3 carry
                // i big-endian, so the receiver can check the order. A burst leaves sequence
                // untouched.
                in[0] = static_cast<std::uint8_t>(i & 3);
                in[1] = kBurst;
                in[2] = static_cast<std::uint8_t>(i >> 8);
                in[3] = static_cast<std::uint8_t>(i);
                sendReport(in);
            }
            return;
        }
        InputReport in{};
        // The pre-increment gives the first echo 1 in the low two bits of byte 0, then 2, 3, 0,
        // and so on.
        in[0] = static_cast<std::uint8_t>(++sequence & 3);
        std::copy(report.begin() + 1, report.end() - 1, in.begin() + 1); // the last payload byte has no room
        sendReport(in);
    }

    // The tests read these only through OnModuleThread, because the module changes them on the
    // module thread.
    std::vector<OutputReport> written;
    int opened = 0;
    int closed = 0;

private:
    HidDeviceInfo info_;
    int sequence = 0;
};

OutputReport Command(std::uint8_t code, std::uint8_t b = 0, std::uint8_t c = 0)
{
    OutputReport report{};
    report[1] = code;
    report[2] = b;
    report[3] = c;
    return report;
}

OutputReport Burst(int count)
{
    return Command(ScriptedModule::kBurst, static_cast<std::uint8_t>(count >> 8), static_cast<std::uint8_t>(count));
}

class FakeHidTest : public ::testing::Test
{
protected:
    // By now the test body's buses are destroyed, so any handle still counted after everything is
    // unplugged was left open by a bus that did not close it.
    void TearDown() override
    {
        fakehid::UnplugAll();
        EXPECT_EQ(fakehid::OpenHandleCount(), 0u) << "a handle was left open";
    }

    // Plugs a scripted module; module (when given) receives it, valid until it is unplugged.
    static std::string Plug(const HidDeviceInfo& info, ScriptedModule** module = nullptr, const std::string& path = {})
    {
        // An empty path lets the fake choose one. The returned string is the path the bus later
        // reports for this device; the enumeration test compares the two.
        return fakehid::Plug(
            [&](TimerService&) {
                auto m = std::make_unique<ScriptedModule>(info);
                if (module != nullptr) {
                    *module = m.get();
                }
                return m;
            },
            path);
    }

    template <class T>
    static T OnModuleThread(const std::function<T()>& read)
    {
        // Value-initialised and then assigned by the callback run on the module thread. It is read
        // only after RunOnModuleThread returns.
        T value{};
        fakehid::RunOnModuleThread([&] { value = read(); });
        return value;
    }
};

// Counts what a bus raises.
struct BusEvents
{
    explicit BusEvents(DeviceBus& bus)
    {
        // Each handler captures this, so the object must stay alive while the bus can still raise
        // events. Constructing it replaces whatever handlers the bus had before.
        bus.onReport = [this](const InputReport& r) { reports.push_back(r); };
        bus.onDeviceListChanged = [this] { ++listChanged; };
        bus.onDeviceRemoved = [this](const HidDeviceInfo& d) { removed.push_back(d); };
        bus.onOpenDeviceLost = [this] { ++lost; };
    }
    std::vector<InputReport> reports;
    int listChanged = 0;
    std::vector<HidDeviceInfo> removed;
    int lost = 0;
};

// ---- The fake itself

TEST(FakeHid, StandsInForTheHidapiLibrary)
{
    // dladdr names the shared object that holds the resolved symbol. If hid_read_timeout came from
    // a real hidapi, every test below would miss the fake.
    Dl_info where{};
    void* symbol = dlsym(RTLD_DEFAULT, "hid_read_timeout");
    ASSERT_NE(symbol, nullptr);
    ASSERT_NE(dladdr(symbol, &where), 0);
    EXPECT_NE(std::string(where.dli_fname).find("fakehid"), std::string::npos)
        << "hid_read_timeout resolves to " << where.dli_fname;
}

// ---- HidapiBus

using HidapiBusTest = FakeHidTest;

TEST_F(HidapiBusTest, EnumeratesModulesWithReleaseNumberAndStrings)
{
    // Only the vendor ID differs from a module, so this device must be left out of the list.
    HidDeviceInfo foreign = ModuleInfo("X9");
    foreign.vendorId = 0x1234;
    const struct
    {
        HidDeviceInfo info;
        bool listed;
    } devices[] = {
        {ModuleInfo("A1 ", "QRL1G v1.04.h", 0x0104), true},
        {foreign, false},
        {ModuleInfo("\xC3\x9C-7", "QRL0 v1.05 \xC3\xA9", 0xAB0C), true}, // non-ASCII comes back as UTF-8
        {ModuleInfo("", "QRL1PE v2.01.a", 0x0000), true},
    };
    std::vector<HidDeviceInfo> expected;
    for (const auto& d : devices) {
        HidDeviceInfo info = d.info;
        // The info handed to Plug has no path, so expected takes the one the fake assigned.
        // Devices are compared index by index, so Enumerate must list modules in plug order. The
        // trailing space, empty serial and UTF-8 strings must all come back unchanged.
        info.path = Plug(d.info);
        if (d.listed) {
            expected.push_back(info);
        }
    }

    HidapiBus bus;
    const std::vector<HidDeviceInfo> listed = bus.Enumerate();
    ASSERT_EQ(listed.size(), expected.size());
    for (std::size_t i = 0; i < listed.size(); ++i) {
        SCOPED_TRACE(expected[i].path);
        EXPECT_EQ(listed[i].vendorId, kModuleVendorId);
        EXPECT_EQ(listed[i].productId, kModuleProductId);
        EXPECT_EQ(listed[i].releaseNumber, expected[i].releaseNumber);
        EXPECT_EQ(listed[i].product, expected[i].product);
        EXPECT_EQ(listed[i].serial, expected[i].serial);
        EXPECT_EQ(listed[i].path, expected[i].path);
    }
}

TEST_F(HidapiBusTest, NoticesPlugAndUnplugByItself)
{
    Plug(ModuleInfo("A1"));
    HidapiBus bus;
    BusEvents events(bus);
    // The constructor raises nothing. The first list change arrives only once the event loop runs.
    EXPECT_EQ(events.listChanged, 0) << "raised inside the constructor";
    ASSERT_TRUE(WaitFor([&] { return events.listChanged == 1; }));

    const std::string second = Plug(ModuleInfo("B2"));
    ASSERT_TRUE(WaitFor([&] { return events.listChanged == 2; }, 3000));
    // Pumping past another poll with an unchanged device set must raise no further change.
    Pump(1300); // a poll that finds the same devices stays quiet
    EXPECT_EQ(events.listChanged, 2);
    EXPECT_TRUE(events.removed.empty());

    // An unplug raises both a list change and a removal that carries the serial and path of the
    // vanished device.
    fakehid::Unplug(second);
    ASSERT_TRUE(WaitFor([&] { return events.listChanged == 3; }, 3000));
    ASSERT_EQ(events.removed.size(), 1u);
    EXPECT_EQ(events.removed[0].serial, "B2");
    EXPECT_EQ(events.removed[0].path, second);
    EXPECT_EQ(events.lost, 0) << "no device was open";
}

TEST_F(HidapiBusTest, WritesReachTheModuleAndReportsArriveInOrder)
{
    ScriptedModule* module = nullptr;
    const std::string path = Plug(ModuleInfo("A1"), &module);
    HidapiBus bus;
    BusEvents events(bus);
    ASSERT_TRUE(bus.Open(bus.Enumerate().at(0)));
    EXPECT_TRUE(bus.IsOpen());

    // Payload bytes 4..64 hold their own index, so a byte that is shifted or dropped on the way
    // shows up in the comparison.
    OutputReport command = Command(0x8B, 2);
    for (std::size_t i = 4; i < command.size(); ++i) {
        command[i] = static_cast<std::uint8_t>(i);
    }
    EXPECT_TRUE(bus.Write(command));
    ASSERT_TRUE(WaitFor([&] { return events.reports.size() == 1; }));
    const auto written = OnModuleThread<std::vector<OutputReport>>([&] { return module->written; });
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0], command) << "all 65 bytes, report ID first";
    // The echo drops the last payload byte, so only output bytes 1..63 are compared with the input
    // report from byte 1.
    EXPECT_TRUE(std::equal(command.begin() + 1, command.end() - 1, events.reports[0].begin() + 1));

    // 300 reports cross from the reader thread to the main thread. Each carries its index in bytes
    // 2 and 3, so any reordering in the hand-off fails the loop below.
    constexpr int kCount = 300;
    events.reports.clear();
    EXPECT_TRUE(bus.Write(Burst(kCount)));
    ASSERT_TRUE(WaitFor([&] { return events.reports.size() == kCount; }));
    for (int i = 0; i < kCount; ++i) {
        ASSERT_EQ(events.reports[i][2] << 8 | events.reports[i][3], i) << "report " << i << " out of order";
    }

    // A deliberate Close reaches the module exactly once and raises no onOpenDeviceLost. After it,
    // Write returns false.
    bus.Close();
    EXPECT_FALSE(bus.IsOpen());
    EXPECT_FALSE(bus.Write(command)) << "nothing to write to";
    EXPECT_EQ(OnModuleThread<int>([&] { return module->opened; }), 1);
    EXPECT_EQ(OnModuleThread<int>([&] { return module->closed; }), 1);
    EXPECT_EQ(events.lost, 0);
    EXPECT_EQ(fakehid::OpenHandleCount(), 0u);
}

TEST_F(HidapiBusTest, OpensOneDeviceAtATimeAndLocksItsNode)
{
    test::TempDir dir;
    const std::string node = dir.File("hidraw7");
    // The fake is plugged at a real file so the bus has a node it can lock. Writing one byte makes
    // the file exist before Plug.
    std::ofstream(node).put('\0');
    Plug(ModuleInfo("A1"), nullptr, node);
    Plug(ModuleInfo("B2"));

    HidapiBus first;
    HidapiBus second;
    const std::vector<HidDeviceInfo> devices = first.Enumerate();
    ASSERT_EQ(devices.size(), 2u);

    // A default info has an empty path, so Open fails.
    EXPECT_FALSE(first.Open(HidDeviceInfo{})) << "no path";
    HidDeviceInfo gone = devices[1];
    gone.path = "fakehid-none";
    EXPECT_FALSE(first.Open(gone)) << "not plugged";

    // The lock belongs to the node, not to the bus object. A second HidapiBus cannot open
    // devices[0] until first.Close() releases it.
    ASSERT_TRUE(first.Open(devices[0]));
    EXPECT_FALSE(first.Open(devices[1])) << "a second device while one is open";
    EXPECT_FALSE(second.Open(devices[0])) << "the node is locked by another bus";
    EXPECT_TRUE(second.Open(devices[1])) << "another device is free";
    second.Close();

    first.Close();
    EXPECT_TRUE(second.Open(devices[0])) << "the lock goes with Close";
    second.Close();
}

TEST_F(HidapiBusTest, CloseStopsTheReaderPromptlyAndDropsItsPendingReports)
{
    ScriptedModule* module = nullptr;
    Plug(ModuleInfo("A1"), &module);
    HidapiBus bus;
    BusEvents events(bus);
    ASSERT_TRUE(bus.Open(bus.Enumerate().at(0)));

    // The burst fills the reader's hand-off with reports. The sleep gives the reader time to post
    // them while the main thread, not pumping, delivers none.
    ASSERT_TRUE(bus.Write(Burst(200)));
    // Without running the event loop: the reader has posted reports that the main thread has not seen yet.
    ASSERT_TRUE(WaitFor([&] { return OnModuleThread<std::size_t>([&] { return module->written.size(); }) == 1; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));

    QElapsedTimer clock;
    clock.start();
    // Close must not wait for the reader to work through the queued burst; a second is the bound.
    bus.Close();
    EXPECT_LT(clock.elapsed(), 1000) << "Close waited for the reader too long";
    EXPECT_EQ(fakehid::OpenHandleCount(), 0u);

    // Any hand-offs still queued run here. All of them belong to the closed device, so none may
    // reach onReport.
    Pump(200);
    EXPECT_TRUE(events.reports.empty()) << events.reports.size() << " reports of a closed device were delivered";
    EXPECT_EQ(events.lost, 0);
}

TEST_F(HidapiBusTest, LosesTheOpenDeviceOnAReadErrorOrAnUnplug)
{
    const struct
    {
        const char* name;
        bool unplug; // else the reads start failing while the device stays listed
    } cases[] = {{"read error", false}, {"unplug", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty serial is used, so the bus cannot match the device by serial.
        const std::string path = Plug(ModuleInfo(""));
        HidapiBus bus;
        BusEvents events(bus);
        // The bus's first list change is awaited before the device is opened.
        ASSERT_TRUE(WaitFor([&] { return events.listChanged == 1; }));
        ASSERT_TRUE(bus.Open(bus.Enumerate().at(0)));

        // In both cases the bus must raise onOpenDeviceLost once and close the handle itself.
        // Failing reads keep the device listed, so only the unplug case adds a removal.
        if (c.unplug) {
            fakehid::Unplug(path);
        } else {
            fakehid::FailReads(path);
        }
        ASSERT_TRUE(WaitFor([&] { return events.lost == 1; }, 3000));
        EXPECT_FALSE(bus.IsOpen());
        EXPECT_EQ(fakehid::OpenHandleCount(), 0u) << "the lost device stays open";

        Pump(1200); // one more poll: a vanished device is reported removed, but lost only once
        EXPECT_EQ(events.lost, 1);
        EXPECT_EQ(events.removed.size(), c.unplug ? 1u : 0u);
        EXPECT_EQ(bus.Enumerate().size(), c.unplug ? 0u : 1u);
        // Each case ends with nothing plugged, so the next one starts from an empty device list.
        fakehid::UnplugAll();
    }
}

// ---- TQRL2 on HidapiBus

class LinkOverHidapiTest : public FakeHidTest
{
protected:
    // One timer service serves the link of each test. As a fixture member it outlives the links
    // declared in the test bodies.
    QtTimerService timers_;
};

TEST_F(LinkOverHidapiTest, OpensTheModuleTheSerialFilterNames)
{
    const struct
    {
        const char* filter;
        const char* opened; // nullptr: none
    } cases[] = {
        {"", "A1 "},      // the first module listed
        {"B2", "B2"},     // a later one
        {"A1", "A1 "},    // the module's serial number is trimmed
        {" A1", nullptr}, // the filter is not
        {"b2", nullptr},  // and compared case-sensitively
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("filter '") + c.filter + "'");
        Plug(ModuleInfo("A1 ", "QRL1G v1.04.h", 0x0104));
        Plug(ModuleInfo("B2", "QRL0 v1.05.a", 0x00AF));
        {
            HidapiBus bus;
            // The link opens a module through the event loop, never inside its constructor.
            TQRL2 link(bus, timers_, c.filter);
            int connects = 0;
            link.OnConnect = [&] { ++connects; };
            if (c.opened != nullptr) {
                ASSERT_TRUE(WaitFor([&] { return link.Connected(); }));
                EXPECT_EQ(link.SerialNumber(), c.opened);
                // VersionHex is the release number as four upper-case hex digits (0x00AF gives
                // "00AF"). FirmwareVersion comes from the product string ("v1.05.a" gives 105).
                const bool b2 = std::string(c.opened) == "B2";
                EXPECT_EQ(link.VersionHex(), b2 ? "00AF" : "0104");
                EXPECT_EQ(link.ProductName(), b2 ? "QRL0 v1.05.a" : "QRL1G v1.04.h");
                EXPECT_EQ(link.FirmwareVersion(), b2 ? 105 : 104);
            }
            // The extra pumping shows that OnConnect fires once and that a case with no match
            // never opens a handle.
            Pump(300);
            EXPECT_EQ(connects, c.opened != nullptr ? 1 : 0);
            EXPECT_EQ(fakehid::OpenHandleCount(), c.opened != nullptr ? 1u : 0u);
        }
        // The bus and link are already destroyed when the inner block ends, so unplugging here
        // leaves a clean fake for the next case.
        fakehid::UnplugAll();
    }
}

TEST_F(LinkOverHidapiTest, AReadErrorEndsTheSessionOfAModuleWithoutSerialNumber)
{
    const std::string nameless = Plug(ModuleInfo(""));
    HidapiBus bus;
    TQRL2 link(bus, timers_, "");
    int disconnects = 0;
    link.OnDisconnect = [&] { ++disconnects; };
    ASSERT_TRUE(WaitFor([&] { return link.Connected(); }));
    EXPECT_EQ(link.SerialNumber(), "");

    // Failing reads while the module stays listed must still end the session with one
    // OnDisconnect.
    fakehid::FailReads(nameless);
    ASSERT_TRUE(WaitFor([&] { return disconnects == 1; }, 3000));
    EXPECT_FALSE(link.Connected());

    // The link is free again: once the broken module goes, the next one is opened.
    fakehid::Unplug(nameless);
    Plug(ModuleInfo("C3"));
    ASSERT_TRUE(WaitFor([&] { return link.Connected(); }, 3000));
    EXPECT_EQ(link.SerialNumber(), "C3");
    EXPECT_EQ(disconnects, 1);
}

TEST_F(LinkOverHidapiTest, ReadsAllSettingsFromTheSimulatorAndNoticesItsUnplug)
{
    const struct
    {
        const char* name;
        std::optional<std::uint64_t> unplugAfterReports; // the module pulls its own plug in the middle
    } cases[] = {{"full read, then unplugged", std::nullopt}, {"unplugged during the read", 60}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim::ModuleSimulator* module = nullptr;
        // The simulator is built with the fake's timer service. unplugAfterReports makes it unplug
        // itself after that many reports.
        const std::string path = fakehid::Plug([&](TimerService& timers) {
            sim::SimulatorOptions options;
            options.faults.unplugAfterReports = c.unplugAfterReports;
            auto m = std::make_unique<sim::ModuleSimulator>(timers, options);
            module = m.get();
            return m;
        });
        HidapiBus bus;
        TQRL2 link(bus, timers_, "");
        // Every text and byte event of the link gets a handler that does nothing.
        for (auto event : test::LinkRig::kTextEvents) {
            link.*event = [](const AnsiString&) {};
        }
        for (auto event : test::LinkRig::kByteEvents) {
            link.*event = [](const tduomenys&) {};
        }
        int disconnects = 0;
        link.OnDisconnect = [&] { ++disconnects; };
        link.SetSendInterval(5); // the throttle is the link's business; keep the test short
        ASSERT_TRUE(WaitFor([&] { return link.Connected(); }));
        // The expected number of requests is taken before StartReadAll, for the firmware version
        // and variant the link read from the product string.
        const std::size_t pairs = link.CommandTable().PairsToRead(link.FirmwareVersion(), link.FirmwareVariant());
        link.StartReadAll();

        // When the simulator unplugs itself mid-read, the link must disconnect and close its
        // handle. The full-read checks are skipped, and the bus and link are destroyed at the end
        // of the iteration.
        if (c.unplugAfterReports) {
            ASSERT_TRUE(WaitFor([&] { return disconnects == 1; }, 10000));
            EXPECT_FALSE(link.Connected());
            EXPECT_EQ(fakehid::OpenHandleCount(), 0u);
            continue;
        }
        ASSERT_TRUE(WaitFor([&] { return !link.ReadingAll(); }, 60000));
        EXPECT_FALSE(link.ReadTimedOut());
        std::vector<std::uint8_t> codes;
        // Received() belongs to the simulator, so it is read on the module thread.
        fakehid::RunOnModuleThread([&] {
            for (const sim::ReceivedReport& r : module->Received()) {
                codes.push_back(r.report[1]);
            }
        });
        // A count of pairs + 1 means every item was requested exactly once, followed by the final
        // StartMonitor, code 0x41.
        ASSERT_EQ(codes.size(), pairs + 1) << "one request per item, none resent, then StartMonitor";
        EXPECT_EQ(codes.front(), 0x80);
        EXPECT_EQ(codes.back(), 0x41);

        fakehid::Unplug(path);
        ASSERT_TRUE(WaitFor([&] { return disconnects == 1; }, 3000));
        EXPECT_FALSE(link.Connected());
    }
}

} // namespace
} // namespace qrl

int main(int argc, char** argv)
{
    // QCoreApplication is created before any test, since QEventLoop and QTimer need an application
    // instance. InitGoogleTest then removes its own flags from argv.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

#endif // QRL_FAKEHID_TESTS
