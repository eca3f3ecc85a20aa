/*
 * Tests TQRL2 on FakeBus with a VirtualClock, with no threads and no real time: clock.Advance runs
 * the link's due timers, including its first look for a module. bus.Plug, Unplug, Deliver and
 * LoseOpenDevice raise bus events synchronously, so link state can be checked on the next line.
 * The tests cover parsing the product string, choosing and losing a module, handling status bytes
 * and report sequences, the throttled send queue, and recording templates. LinkRig bundles a
 * clock, bus and link. By default it holds a connected module with serial S1; an empty product
 * gives a rig with no module.
 */
#include "fake_bus.h"
#include "link/qrl2.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace qrl {
namespace {

using test::FakeBus;
using test::LinkRig;
using test::ModuleInfo;

// Byte 0 is the status: its low two bits are the sequence (0x75 & 3 gives 1), and higher bits
// carry the four flags. The payload starts at byte 2.
InputReport Report(std::uint8_t status, std::uint8_t code, std::vector<std::uint8_t> payload = {})
{
    InputReport r{};
    r[0] = status;
    r[1] = code;
    std::copy(payload.begin(), payload.end(), r.begin() + 2);
    return r;
}

tduomenys Command(std::vector<std::uint8_t> bytes)
{
    // Pads to the 64 bytes that follow the report ID in an output report.
    bytes.resize(64, 0);
    return bytes;
}

// ---- Product string

TEST(TQRL2Firmware, VersionAndVariantFromTheProductString)
{
    struct Case
    {
        const char* product;
        int version;
        const char* variant;
    };
    // Version: digits after the first lower-case v, dots skipped, at most four, with the last
    // character of the string never examined. "QRL0 v1.04" examines "1.0" and gives 10. With no
    // digits the result is 100. Variant: the character after the last dot, lower-cased. "QRL1PG.Z
    // v2" gives "z"; "QRL1G v1.04." ends on its dot and gives "".
    const Case cases[] = {
        {"QRL1G v1.04.h", 104, "h"},
        {"QRL1G v1.05.a", 105, "a"},
        {"QRL0 v1.04.H", 104, "h"},
        {"QRL0 v1.04", 10, ""}, // the last character is never looked at
        {"QRL1G v1.0", 1, ""},
        {"QRL0 v12345.x", 1234, "x"}, // four digits at most
        {"QRL0 V1.04.h", 100, "h"},   // only a lower-case v starts the version
        {"QRL0E4", 100, ""},
        {"x v", 100, ""},
        {"", 100, ""},
        {"QRL1G v1.04.", 104, ""}, // no letter after the first dot
        {"QRL0.", 100, ""},        // a dot at the end does not count
        {"QRL1PG.Z v2", 100, "z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.product);
        EXPECT_EQ(TQRL2::ParseFirmwareVersion(c.product), c.version);
        EXPECT_EQ(TQRL2::ParseFirmwareVariant(c.product), c.variant);
    }
}

TEST(TQRL2Firmware, IsSupportedComparesVersionThenVariant)
{
    struct Case
    {
        const char* product;
        int minVersion;
        const char* minVariant;
        bool supported;
    };
    // A higher version passes whatever the variant (103 "z" passes against 104h). At an equal
    // version the variants are compared: "h" and "" pass, "i" does not. For "QRL0 v1.04" (version
    // 10, no variant), asking for "a" fails.
    const Case cases[] = {
        {"QRL1G v1.04.h", 104, "", true},   {"QRL1G v1.04.h", 105, "", false}, {"QRL1G v1.04.h", 104, "h", true},
        {"QRL1G v1.04.h", 104, "i", false}, {"QRL1G v1.04.h", 103, "z", true}, {"QRL1G v1.04.h", 105, "a", false},
        {"QRL1G v1.04.h", 0, "", true},     {"QRL0 v1.04", 10, "", true},      {"QRL0 v1.04", 10, "a", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.product) + " / " + std::to_string(c.minVersion) + c.minVariant);
        // A rig built from a product string connects at once, as the assertion checks.
        LinkRig rig(c.product);
        ASSERT_TRUE(rig.link.Connected());
        EXPECT_EQ(rig.link.IsSupported(c.minVersion, c.minVariant), c.supported);
    }

    // Without a module every feature counts as supported, and so while recording a template.
    LinkRig none("");
    // With no module, or while a template is being recorded, even version 999 "z" counts as
    // supported.
    EXPECT_TRUE(none.link.IsSupported(999, "z"));
    LinkRig old("QRL0 v1.04");
    old.link.BeginTemplate("QRL0");
    EXPECT_TRUE(old.link.IsSupported(999, "z"));
}

// ---- Finding and losing the module

TEST(TQRL2Connection, ConnectFillsTheSessionAndUnplugEmptiesIt)
{
    VirtualClock clock;
    FakeBus bus(clock);
    // This ModuleInfo takes product, serial and release in that order. Release 0x01AB should
    // appear as VersionHex "01AB".
    bus.devices.push_back(ModuleInfo("QRL0E4 v1.04.h", "S1", 0x01AB));
    TQRL2 link(bus, clock, "");
    int connects = 0, disconnects = 0;
    std::vector<int> inputsAtConnect; // the model is applied before OnConnect
    link.OnConnect = [&] {
        ++connects;
        // The count of row 0x8F is 5 for v1.04.h and 6 for v1.05.a, as the final check expects.
        // This shows the table follows the firmware before OnConnect runs.
        inputsAtConnect.push_back(link.CommandTable().RowOf(0x8F)->count);
    };
    link.OnDisconnect = [&] { ++disconnects; };
    EXPECT_FALSE(link.Connected()) << "no look for a module inside the constructor";

    // The link's first look for a module is a timer, so Advance(0) is what opens it.
    clock.Advance(0);
    ASSERT_TRUE(link.Connected());
    EXPECT_EQ(connects, 1);
    EXPECT_TRUE(link.AwaitingFirstReport());
    EXPECT_EQ(link.ProductName(), "QRL0E4 v1.04.h");
    EXPECT_EQ(link.SerialNumber(), "S1");
    EXPECT_EQ(link.VersionHex(), "01AB");
    EXPECT_EQ(link.FirmwareVersion(), 104);
    EXPECT_EQ(link.FirmwareVariant(), "h");
    EXPECT_TRUE(bus.opened.has_value());

    bus.Deliver(Report(0x75, 0x00)); // rejected, indicator, required, locked; sequence 1
    // The unplug empties the product, serial, version and the rejected and indicator bits.
    // PasswordRequired, SettingsLocked, FirmwareVersion and ReportSequence are kept.
    bus.Unplug(bus.devices[0].path);
    EXPECT_FALSE(link.Connected());
    EXPECT_EQ(disconnects, 1);
    EXPECT_FALSE(bus.opened.has_value());
    EXPECT_EQ(link.ProductName(), "");
    EXPECT_EQ(link.SerialNumber(), "");
    EXPECT_EQ(link.VersionHex(), "");
    EXPECT_FALSE(link.PasswordRejected());
    EXPECT_FALSE(link.IndicatorBit());
    EXPECT_TRUE(link.PasswordRequired()) << "kept for the main window";
    EXPECT_TRUE(link.SettingsLocked());
    EXPECT_EQ(link.FirmwareVersion(), 104);
    EXPECT_EQ(link.ReportSequence(), 1);

    // A module plugged in later is found on the device-list change.
    bus.Plug(ModuleInfo("QRL1G v1.05.a", "S2"));
    EXPECT_TRUE(link.Connected());
    EXPECT_EQ(link.SerialNumber(), "S2");
    EXPECT_EQ(connects, 2);
    EXPECT_EQ(inputsAtConnect, (std::vector<int>{5, 6}));
}

TEST(TQRL2Connection, SerialFilterComparesTheTrimmedDeviceSerial)
{
    struct Device
    {
        const char* serial;
        bool isModule;
    };
    struct Case
    {
        const char* filter;
        std::vector<Device> devices;
        const char* opened; // nullptr: none
    };
    // Tab and space are trimmed from the device serial only. A device with a non-module product ID
    // is skipped even when its serial matches the filter, so "Z" opens the later, real module.
    const Case cases[] = {
        {"A1", {{"A1 ", true}}, "A1 "},
        {"A1", {{"\tA1", true}}, "\tA1"},
        {" A1", {{"A1", true}, {" A1", true}}, nullptr},
        {"a1", {{"A1", true}}, nullptr},
        {"", {{"X", false}, {"Y", true}, {"Z", true}}, "Y"},
        {"Z", {{"Y", true}, {"Z", false}, {"Z", true}}, "Z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("filter '") + c.filter + "'");
        VirtualClock clock;
        FakeBus bus(clock);
        for (const Device& d : c.devices) {
            HidDeviceInfo info = ModuleInfo("QRL1G v1.05.a", d.serial);
            if (!d.isModule)
                info.productId = 0x4731;
            bus.devices.push_back(info);
        }
        TQRL2 link(bus, clock, c.filter);
        clock.Advance(0);
        EXPECT_EQ(link.Connected(), c.opened != nullptr);
        if (c.opened) {
            EXPECT_EQ(link.SerialNumber(), c.opened);
            EXPECT_EQ(bus.opened->productId, kModuleProductId);
        }
    }
}

TEST(TQRL2Connection, FirstOfTwoModulesWinsAndTheSecondsUnplugChangesNothing)
{
    LinkRig rig;
    // A second module plugged while S1 is open does not take over, and its removal leaves the
    // session alone.
    rig.bus.Plug(ModuleInfo("QRL0 v1.04", "S2"));
    int disconnects = 0;
    rig.link.OnDisconnect = [&] { ++disconnects; };
    ASSERT_EQ(rig.link.SerialNumber(), "S1");

    rig.bus.Unplug(rig.bus.devices[1].path);
    EXPECT_TRUE(rig.link.Connected());
    EXPECT_EQ(rig.link.SerialNumber(), "S1");
    EXPECT_EQ(disconnects, 0);

    // With the first one gone, the list change opens the other.
    rig.bus.Plug(ModuleInfo("QRL0 v1.04", "S3"));
    // devices[0] is S1 here. Removing it ends the session once, and the same list change opens S3.
    rig.bus.Unplug(rig.bus.devices[0].path);
    EXPECT_EQ(disconnects, 1);
    EXPECT_TRUE(rig.link.Connected());
    EXPECT_EQ(rig.link.SerialNumber(), "S3");
}

TEST(TQRL2Connection, ModuleWithoutSerialIsLostOnlyThroughTheOpenDevice)
{
    VirtualClock clock;
    FakeBus bus(clock);
    bus.devices.push_back(ModuleInfo("QRL1G v1.05.a", ""));
    TQRL2 link(bus, clock, "");
    clock.Advance(0);
    ASSERT_TRUE(link.Connected());

    bus.Unplug(bus.devices[0].path); // a removal notice cannot name it
    EXPECT_TRUE(link.Connected());
    bus.LoseOpenDevice(); // but its reader failing can
    EXPECT_FALSE(link.Connected());
    EXPECT_FALSE(bus.opened.has_value());
}

TEST(TQRL2Connection, HandlerExceptionsDoNotEscapeIntoTheEventLoop)
{
    VirtualClock clock;
    FakeBus bus(clock);
    bus.devices.push_back(ModuleInfo("QRL1G v1.05.a", "S1"));
    TQRL2 link(bus, clock, "");
    // Both handlers throw. The link must catch the exceptions and still finish connecting and
    // disconnecting.
    link.OnConnect = [] { throw std::runtime_error("connect handler"); };
    link.OnDisconnect = [] { throw std::runtime_error("disconnect handler"); };
    EXPECT_NO_THROW(clock.Advance(0));
    EXPECT_TRUE(link.Connected());
    EXPECT_NO_THROW(bus.Unplug(bus.devices[0].path));
    EXPECT_FALSE(link.Connected());
}

// ---- Input reports

TEST(TQRL2Reports, StatusBitsAlwaysAndDispatchOnlyOnANewSequence)
{
    LinkRig rig;
    int logs = 0;
    rig.link.OnLog = [&](const tduomenys&) { ++logs; };
    struct Step
    {
        std::uint8_t status;
        bool dispatched;
        bool rejected, indicator, required, locked;
    };
    // The four flags follow every report, dropped ones included, and the first report of any kind
    // clears AwaitingFirstReport. A report is dispatched, here to OnLog for code 0xB9, only when
    // its sequence differs from the last one seen. A fresh link starts at sequence 0, so status
    // 0x00 is dropped and 0x71 (sequence 1) is dispatched.
    const Step steps[] = {
        {0x00, false, false, false, false, false}, // equals the sequence of a fresh link: dropped
        {0x71, true, true, true, true, false},
        {0x05, false, false, false, false, true}, // a repeat still updates the four bits
        {0x02, true, false, false, false, false},
        {0x03, true, false, false, false, false},
        {0x03, false, false, false, false, false},
    };
    ASSERT_TRUE(rig.link.AwaitingFirstReport());
    for (const Step& s : steps) {
        SCOPED_TRACE(s.status);
        const int before = logs;
        rig.bus.Deliver(Report(s.status, 0xB9));
        EXPECT_EQ(logs - before, s.dispatched ? 1 : 0);
        EXPECT_EQ(rig.link.PasswordRejected(), s.rejected);
        EXPECT_EQ(rig.link.IndicatorBit(), s.indicator);
        EXPECT_EQ(rig.link.PasswordRequired(), s.required);
        EXPECT_EQ(rig.link.SettingsLocked(), s.locked);
        EXPECT_FALSE(rig.link.AwaitingFirstReport());
    }

    // The sequence survives a reconnect: the new module's first report is dropped when it matches.
    rig.bus.Unplug(rig.bus.devices[0].path);
    rig.bus.Plug(ModuleInfo("QRL1G v1.05.a", "S2"));
    ASSERT_TRUE(rig.link.AwaitingFirstReport());
    EXPECT_EQ(rig.link.ReportSequence(), 3);
    rig.bus.Deliver(Report(0x03, 0xB9));
    EXPECT_EQ(logs, 3);
    EXPECT_FALSE(rig.link.AwaitingFirstReport());
    rig.bus.Deliver(Report(0x00, 0xB9));
    EXPECT_EQ(logs, 4);
}

TEST(TQRL2Reports, HandlerExceptionIsSwallowedAndTheReportCountsAsSeen)
{
    LinkRig rig;
    int calls = 0;
    // The exception is swallowed, but the sequence has already moved to 1, so the same sequence
    // next time counts as a repeat. AwaitingFirstReport clears only on the report after the failed
    // one.
    rig.link.OnLog = [&](const tduomenys&) {
        ++calls;
        throw std::runtime_error("handler failed");
    };
    EXPECT_NO_THROW(rig.bus.Deliver(Report(0x01, 0xB9)));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(rig.link.ReportSequence(), 1);
    EXPECT_TRUE(rig.link.AwaitingFirstReport()) << "left as it was for the failed report";

    rig.bus.Deliver(Report(0x01, 0xB9)); // same sequence: a repeat
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(rig.link.AwaitingFirstReport());
}

TEST(TQRL2Reports, ReportsAfterTheModuleClosedAreIgnored)
{
    LinkRig rig;
    int logs = 0;
    rig.link.OnLog = [&](const tduomenys&) { ++logs; };
    // Once the open device is lost, delivered reports are ignored completely: 0x21 neither reaches
    // OnLog nor sets IndicatorBit.
    rig.bus.LoseOpenDevice();
    rig.bus.Deliver(Report(0x21, 0xB9));
    EXPECT_EQ(logs, 0);
    EXPECT_FALSE(rig.link.IndicatorBit());
}

// ---- Send queue

class TQRL2Send : public ::testing::Test
{
protected:
    LinkRig rig{"QRL1G v1.05.a"};
    // The virtual times at which the bus took each write, in order.
    std::vector<std::int64_t> WriteTimes() const
    {
        std::vector<std::int64_t> t;
        for (const auto& w : rig.bus.writes)
            t.push_back(w.atMs);
        return t;
    }
};

TEST_F(TQRL2Send, ThrottleSpacesReportsAndPausesComeOnTop)
{
    std::vector<std::int64_t> idleAt;
    rig.link.OnSendQueueEmpty = [&] { idleAt.push_back(rig.clock.NowMs()); };
    const std::int64_t t0 = rig.clock.NowMs();
    ASSERT_TRUE(rig.link.IsSendIdle());

    rig.link.Send(Command({0x01}));
    EXPECT_EQ(rig.bus.writes.size(), 1u) << "an idle line writes at once";
    rig.link.Send(Command({0x02}), 10);
    rig.link.Send(Command({0x03}));
    EXPECT_FALSE(rig.link.IsSendQueueEmpty());
    EXPECT_FALSE(rig.link.IsSendIdle());
    rig.clock.Advance(200);
    rig.link.Send(Command({0x04}), 5);
    rig.link.Send(Command({0x05}));
    rig.link.SetSendInterval(50);
    rig.link.Send(Command({0x06}));
    rig.clock.Advance(500);

    // The default interval is 30 ms, and a pause is added to the gap after the report that carries
    // it. Report 1 goes at 0, report 2 at 30, report 3 at 30+30+10=70, and the queue is empty at
    // 70+30=100. At 200 the idle line writes report 4 at once, report 5 follows at 200+30+5=235,
    // and report 6 at 235+50=285. The queue empties at 335.
    std::vector<std::int64_t> expected = {0, 30, 70, 200, 235, 285};
    for (auto& t : expected)
        t += t0;
    EXPECT_EQ(WriteTimes(), expected);
    EXPECT_EQ(rig.bus.WrittenCodes(), (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(idleAt, (std::vector<std::int64_t>{t0 + 100, t0 + 335}));
    EXPECT_TRUE(rig.link.IsSendIdle());
}

TEST_F(TQRL2Send, ReportIsFramedAfterReportIdZeroAndZeroFilled)
{
    tduomenys longReport(70);
    for (std::size_t i = 0; i < longReport.size(); ++i)
        longReport[i] = static_cast<std::uint8_t>(i + 1);
    // A 70-byte report is cut to 64 bytes after the report ID, so output bytes 1..64 hold 1..64. A
    // 2-byte report is zero-filled, and an empty one writes nothing.
    rig.link.Send(longReport);
    rig.link.Send({0x47, 0xAA});
    rig.link.Send({}); // nothing to send
    rig.clock.Advance(100);

    ASSERT_EQ(rig.bus.writes.size(), 2u);
    const OutputReport& first = rig.bus.writes[0].report;
    EXPECT_EQ(first[0], 0x00);
    for (std::size_t i = 1; i < first.size(); ++i)
        EXPECT_EQ(first[i], i) << "byte " << i;
    OutputReport second{};
    second[1] = 0x47;
    second[2] = 0xAA;
    EXPECT_EQ(rig.bus.writes[1].report, second);
}

TEST_F(TQRL2Send, AbortOrDisconnectDropsTheQueue)
{
    int idle = 0;
    rig.link.OnSendQueueEmpty = [&] { ++idle; };
    for (std::uint8_t code : {1, 2, 3})
        rig.link.Send(Command({code}));
    // Report 1 went out on the idle line. Aborting drops 2 and 3, refuses 4, and raises
    // OnSendQueueEmpty once.
    rig.link.SetSendAborted(true);
    rig.link.Send(Command({4}));
    rig.clock.Advance(100);
    EXPECT_EQ(rig.bus.WrittenCodes(), (std::vector<std::uint8_t>{1}));
    EXPECT_EQ(idle, 1) << "a waiting operation learns that nothing is left";

    rig.link.SetSendAborted(false);
    for (std::uint8_t code : {5, 6, 7})
        rig.link.Send(Command({code}));
    // Report 5 went out at once. The unplug drops 6 and 7, report 8 is refused with no module, and
    // plugging S2 does not revive any of them.
    rig.bus.Unplug(rig.bus.devices[0].path);
    rig.link.Send(Command({8}));
    rig.bus.Plug(ModuleInfo("QRL1G v1.05.a", "S2"));
    rig.clock.Advance(100);
    EXPECT_EQ(rig.bus.WrittenCodes(), (std::vector<std::uint8_t>{1, 5})) << "nothing meant for the old module";
}

TEST(TQRL2SendNoModule, NothingIsWrittenWithoutAModule)
{
    LinkRig rig("");
    ASSERT_FALSE(rig.link.IsConnected());
    rig.link.Send(Command({0x01}));
    rig.clock.Advance(100);
    EXPECT_TRUE(rig.bus.writes.empty());
    EXPECT_TRUE(rig.link.IsSendIdle());
}

// ---- Template recording

TEST(TQRL2Template, HeaderRecordNamesTheProduct)
{
    struct Case
    {
        std::string product;
        std::string text;
    };
    const Case cases[] = {
        {"", "L:QRL0 v9.99\tP:1"},
        {"QRL1G", "L:QRL1G v9.99\tP:1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.product);
        LinkRig rig("");
        rig.link.BeginTemplate(c.product);
        // The record is a length byte equal to the text size minus one, then 0xFE, then the text.
        // "L:QRL0 v9.99\tP:1" is 16 characters, so the length byte is 15. An empty product is
        // written as QRL0.
        tduomenys expected(c.text.begin(), c.text.end());
        expected.insert(expected.begin(), {static_cast<std::uint8_t>(c.text.size() - 1), 0xFE});
        EXPECT_EQ(rig.link.GetTemplateData(), expected);
        // Recording makes the link report itself connected even with no module.
        EXPECT_TRUE(rig.link.TemplateFlag());
        EXPECT_TRUE(rig.link.IsConnected());
    }

    // A product name too long for one record is cut so the length byte stays true.
    LinkRig rig("");
    rig.link.BeginTemplate(std::string(300, 'X'));
    const tduomenys data = rig.link.GetTemplateData();
    // The 300 X's are cut so the text is 256 bytes: the length byte is 255 and the total is 2 +
    // 256 = 258. The "\tP:1" ending survives the cut.
    ASSERT_EQ(data.size(), 258u);
    EXPECT_EQ(data[0], 255);
    EXPECT_EQ(std::string(data.end() - 4, data.end()), "\tP:1");
}

TEST(TQRL2Template, WritesBecomeRecordsOfTheMatchingResponse)
{
    tduomenys phone = Command({0x0B, 2, '1', '2', '3'});
    phone[17] = 0x34;
    phone[18] = 0x12;
    phone[19] = 0xEE; // beyond the 20 recorded payload bytes
    // The record is length byte 19 (20 payload bytes minus one), response code 0x8B for command
    // 0x0B, then report bytes 1..20.
    tduomenys phoneRecord = {19, 0x8B};
    phoneRecord.insert(phoneRecord.end(), phone.begin() + 1, phone.begin() + 21);

    // Command 0x01 records as 0x81 with 50 payload bytes: length byte 49, then 'a', then zeros, 52
    // bytes in all. The payload length depends on the command.
    tduomenys shortApn = {49, 0x81, 'a'}; // a 2-byte report still makes a full record
    shortApn.resize(52, 0);

    struct Case
    {
        const char* what;
        tduomenys report;
        tduomenys record; // empty: nothing recorded
    };
    // 0x8A records as itself with four payload bytes, so the fifth byte, 5, is dropped. Codes
    // 0x42, 0x41 and 0x17 add no record, and neither does a report of one byte or none.
    const Case cases[] = {
        {"phone number", phone, phoneRecord},
        {"short APN", {0x01, 'a'}, shortApn},
        {"a response code passes as itself", {0x8A, 1, 2, 3, 4, 5}, {3, 0x8A, 1, 2, 3, 4}},
        {"USB login has no row", Command({0x42, 'p'}), {}},
        {"start monitor has no row", Command({0x41}), {}},
        {"modem data is never written", Command({0x17, 1}), {}},
        {"a single byte", {0x01}, {}},
        {"empty", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The rig has a module open, yet while recording nothing reaches the bus.
        LinkRig rig; // with a module open: recording still writes nothing
        rig.link.BeginTemplate("QRL1G");
        const tduomenys header = rig.link.GetTemplateData();
        rig.link.Send(c.report);
        rig.clock.Advance(100);
        tduomenys expected = header;
        expected.insert(expected.end(), c.record.begin(), c.record.end());
        EXPECT_EQ(rig.link.GetTemplateData(), expected);
        EXPECT_TRUE(rig.bus.writes.empty());
    }

    LinkRig rig("");
    rig.link.BeginTemplate("");
    // EndTemplate clears the flag and the recorded data. With no module the link is no longer
    // connected.
    rig.link.EndTemplate();
    EXPECT_FALSE(rig.link.TemplateFlag());
    EXPECT_TRUE(rig.link.GetTemplateData().empty());
    EXPECT_FALSE(rig.link.IsConnected());
}

} // namespace
} // namespace qrl
