/*
 * Checks how the cloud-server and remote-server settings groups turn raw module records into page
 * fields, and how they turn those fields back into write commands. Process functions decode
 * records into CloudGroup or RemoteServerGroup, page setters filter and clamp typed values, and
 * Compose functions append 64-byte write reports to a CommandList. For the cloud group, composing
 * leaves the group as it was, so FinishCloudWrite must run afterwards to bring it to its
 * post-write state. The round-trip tests replay each write as a module answer through
 * TQRL2::ParseReport, whose callbacks feed the Process functions, and then expect the group read
 * back to equal the source.
 */
#include "link/commands.h"
#include "link/qrl2.h"
#include "link/sim_bus.h"
#include "link/virtual_clock.h"
#include "settings/cloud_remote.h"
#include "util/codecs.h"

#include <gtest/gtest.h>

namespace qrl {
namespace {

// A record with every byte the program does not know set, so that a build that touches one shows.
tduomenys AlarmRecord(std::uint8_t byte12, std::uint8_t byte13)
{
    // Bytes 12 and 13 start at zero so the caller's values land there alone; 0xFC and 0x7F leave
    // the three privacy bits clear while every other bit in bytes 6 and 7 is set, so a build that
    // disturbs a neighbouring bit changes the expected bytes.
    tduomenys record{0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0xFC, 0x7F, 0x88, 0x99, 0xAA, 0xBB, 0, 0, 0xEE, 0xFF};
    record[12] = byte12;
    // Both the record fed in and the record expected back carry these two bits, so for example
    // 0x54 becomes 0x57 and 0xA0 becomes 0xA3; a build that clears them would then fail the
    // comparison.
    record[13] = byte13 | 0x03; // bits 1..0 of byte 13 are not the program's
    return record;
}

tduomenys WithByte(tduomenys bytes, std::size_t at, std::uint8_t value)
{
    bytes[at] = value;
    return bytes;
}

// Plays writes back as the module's answers (code | 0x80, the write's payload) through the link's own
// dispatcher, which cuts each answer as a module's or a template's would be cut.
void Replay(TQRL2& link, const CommandList& writes)
{
    // Each planned report holds the write code at index 0; the answer puts that code with bit 7
    // set at index 1 and copies report bytes 1 through 62 from index 2, leaving answer index 0 at
    // zero.
    for (const PlannedCommand& c : writes) {
        InputReport answer{};
        answer[1] = static_cast<std::uint8_t>(c.report[0] | 0x80);
        std::copy(c.report.begin() + 1, c.report.begin() + 63, answer.begin() + 2);
        link.ParseReport(answer);
    }
}

// ---- Cloud server ----

TEST(CloudAlarmSettings, ReadSetsTheControls)
{
    // One row per record: the two bytes handed to AlarmRecord and the controls expected after
    // reading it.
    struct Case
    {
        const char* what;
        std::uint8_t b12, b13;
        int technical, eventLog, motion, ping;
        bool everyEvent, stay, eventLogShown;
    };
    // First row traced: byte 12 0x64 gives technical (bits 7..5) 3 and event log (bits 4..2) 1;
    // byte 13 0x57 gives every event (bit 6) set, stay (bit 5) clear and ping ((0x57 >> 2) & 7) 5.
    // In the second row, motion 7 is bits 1..0 of byte 12 (3) plus byte 13 bit 7 worth 4. In these
    // rows eventLogShown is true exactly where the event-log code is nonzero.
    const Case cases[] = {
        {"24 hours, event log 1, every event, ping 5", 0x64, 0x54, 3, 1, 0, 5, true, false, true},
        {"motion code 7 over both bytes, stay connected", 0x03, 0xA0, 0, 0, 7, 0, false, true, false},
        {"ping code 6 is not in the list", 0x80, 0x18, 4, 0, 0, 0, false, false, false},
        {"codes past the lists are kept", 0xFC, 0x00, 7, 7, 0, 0, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CloudGroup group;
        // Raised before reading so the check below shows that processing a record clears it.
        group.changed = true;
        ProcessAlarmSettings(group, AlarmRecord(c.b12, c.b13));
        // The whole record is kept as read, including the bytes the program does not decode, so a
        // later build can send them back unchanged.
        EXPECT_EQ(group.alarmSettings, AlarmRecord(c.b12, c.b13));
        EXPECT_FALSE(group.changed);
        EXPECT_EQ(group.technicalInfo, c.technical);
        EXPECT_EQ(group.eventLog, c.eventLog);
        EXPECT_EQ(group.motionDetection, c.motion);
        EXPECT_EQ(group.pingPeriod, c.ping);
        EXPECT_EQ(group.everyEvent, c.everyEvent);
        EXPECT_EQ(group.stayConnected, c.stay);
        EXPECT_EQ(group.eventLogShown, c.eventLogShown);
        // The event-log list is enabled only while every event is off, and the ping list only
        // while stay connected is on.
        EXPECT_EQ(EventLogListEnabled(group), !c.everyEvent);
        EXPECT_EQ(PingPeriodListEnabled(group), c.stay);
        // Privacy boxes: byte 6 bits 0 and 1 clear, byte 7 bit 7 clear in AlarmRecord.
        EXPECT_FALSE(group.reportZoneNames);
        EXPECT_FALSE(group.saveEventLog);
        EXPECT_FALSE(group.reportUserNames);
    }

    CloudGroup group;
    // A zero record with just byte 6 bits 0 and 1 and byte 7 bit 7 set, to show that each of those
    // bits alone raises its privacy flag.
    ProcessAlarmSettings(group, WithByte(WithByte(tduomenys(16, 0), 6, 0x03), 7, 0x80));
    EXPECT_TRUE(group.reportZoneNames && group.saveEventLog && group.reportUserNames);
}

TEST(CloudAlarmSettings, ShortRecordChangesNothing)
{
    CloudGroup group;
    ProcessAlarmSettings(group, AlarmRecord(0x64, 0x54));
    // Raised after the first read so that a record which wrongly cleared it would show up in the
    // comparison.
    group.changed = true;
    const CloudGroup before = group;
    // Fifteen bytes, one short of the 16-byte record; even all 0xFF must leave every field, the
    // changed flag included, as it was.
    ProcessAlarmSettings(group, tduomenys(15, 0xFF));
    EXPECT_EQ(group, before);
}

TEST(CloudAlarmSettings, WriteBackWithoutControlClearsEveryEventAndFlagsTheChange)
{
    CloudGroup group;
    ProcessAlarmSettings(group, AlarmRecord(0x64, 0x54));
    // The list starts with a monitor command with a 5 ms pause, to show that the Compose functions
    // append after it and keep its pause.
    CommandList out{{cmd::StartMonitor(true), 5}};
    ComposeAlarmSettings(group, out);
    ComposeCloudControl(group, out);

    tduomenys expected = AlarmRecord(0x64, 0x54);
    // Byte 13 0x57 has stay connected (bit 5) clear, so the write drops every event (bit 6),
    // giving 0x17; since every event was on, the control command sent is 3.
    expected[13] &= ~0x40;
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[1].report, cmd::SetAlarmSettings(expected));
    EXPECT_EQ(out[1].pauseAfterMs, 5);
    EXPECT_EQ(out[2].report, cmd::SetCloudControl(3));
    EXPECT_EQ(out[2].pauseAfterMs, 10);
    EXPECT_TRUE(group.everyEvent) << "composing leaves the group alone";

    // Only here does the group take on the written state: every event off, changed cleared and the
    // stored record equal to what was sent.
    FinishCloudWrite(group);
    EXPECT_FALSE(group.everyEvent);
    EXPECT_FALSE(group.changed);
    EXPECT_EQ(group.alarmSettings, expected);
}

TEST(CloudAlarmSettings, CloudControlCommand)
{
    // Each row gives the record read, the stay-connected tick and privacy flag set afterwards, and
    // the control code expected.
    struct Case
    {
        const char* what;
        std::uint8_t b12, b13;
        bool stay;
        bool privacyChange;
        int action; // 0: none
    };
    // 0x74 has bits 6 and 5 (every event, stay) set and 0x14 has neither. With stay ticked, 2 is
    // sent whatever the record holds; unticking a record that had it gives 3. A changed privacy
    // flag gives 3 while byte 12 0x20 reports technical info at code 1, and nothing when every
    // period is zero.
    const Case cases[] = {
        {"control ticked, nothing changed", 0x60, 0x74, true, false, 2},
        {"control ticked, record changes", 0x00, 0x00, true, false, 2},
        {"control unticked, nothing changed", 0x60, 0x14, false, false, 0},
        {"control switched off", 0x60, 0x74, false, false, 3},
        {"privacy change while reporting", 0x20, 0x00, false, true, 3},
        {"privacy change without any reporting", 0x00, 0x00, false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CloudGroup group;
        ProcessAlarmSettings(group, AlarmRecord(c.b12, c.b13));
        group.stayConnected = c.stay;
        // The record just read has this privacy bit clear, so setting it makes the group differ
        // from the record.
        group.reportZoneNames = c.privacyChange;
        CommandList out{{cmd::StartMonitor(true), 5}};
        ComposeCloudControl(group, out);
        if (c.action == 0) {
            ASSERT_EQ(out.size(), 1u);
            // With no control command, ComposeCloudControl still adds its 10 ms to the last
            // command already in the list, so the monitor's 5 ms becomes 15.
            EXPECT_EQ(out[0].pauseAfterMs, 15) << "the 10 ms pause still follows";
        } else {
            ASSERT_EQ(out.size(), 2u);
            EXPECT_EQ(out[1].report, cmd::SetCloudControl(static_cast<std::uint8_t>(c.action)));
            EXPECT_EQ(out[1].pauseAfterMs, 10);
        }
    }
}

TEST(CloudAlarmSettings, BuildWithControlTicked)
{
    CloudGroup group;
    // Reading a zero record leaves technical info at "No" (0), which the build below must replace.
    ProcessAlarmSettings(group, AlarmRecord(0x00, 0x00));
    group.stayConnected = true;
    group.eventLog = 2;
    group.motionDetection = 3;
    group.pingPeriod = 4;
    group.reportUserNames = true;
    BuildAlarmSettings(group);
    EXPECT_TRUE(group.everyEvent);
    EXPECT_EQ(group.technicalInfo, kPeriod24Hours);
    EXPECT_TRUE(group.changed);
    // technical 3, event log 2, motion 3 = 1 in bits 1..0 and 1 in byte 13 bit 7; ping 4.
    EXPECT_EQ(group.alarmSettings[12], (3 << 5) | (2 << 2) | 1);
    EXPECT_EQ(group.alarmSettings[13], 0x80 | 0x40 | 0x20 | (4 << 2) | 0x03);
    // 0x7F with bit 7 added for reportUserNames; byte 6 keeps 0xFC because zone names and
    // event-log saving stay off.
    EXPECT_EQ(group.alarmSettings[7], 0xFF);
    EXPECT_EQ(group.alarmSettings[6], 0xFC);
    // Every byte the program does not own is sent back as read.
    for (std::size_t i : {0u, 1u, 2u, 3u, 4u, 5u, 8u, 9u, 10u, 11u, 14u, 15u})
        EXPECT_EQ(group.alarmSettings[i], AlarmRecord(0, 0)[i]) << i;

    // A period other than "No" stays.
    group.technicalInfo = 1;
    // A technical period other than 0 is kept: here 1 survives the build with stay connected still
    // on.
    BuildAlarmSettings(group);
    EXPECT_EQ(group.technicalInfo, 1);
}

TEST(CloudDefaults, FactoryDefaultsFollowTheModelFamily)
{
    // Both model families are checked, starting from a record (0xE4, 0xC0) whose periods and
    // every-event bit differ from the defaults, so each default must really be written.
    for (bool qrl1 : {true, false}) {
        SCOPED_TRACE(qrl1);
        CloudGroup group;
        ProcessAlarmSettings(group, AlarmRecord(0xE4, 0xC0));
        SetCloudDefaults(group, qrl1);
        EXPECT_EQ(group.stayConnected, qrl1);
        EXPECT_EQ(group.everyEvent, qrl1);
        EXPECT_EQ(group.technicalInfo, qrl1 ? kPeriod24Hours : kPeriodNo);
        EXPECT_EQ(group.eventLog, kPeriodNo);
        EXPECT_EQ(group.motionDetection, kPeriodNo);
        EXPECT_TRUE(group.reportZoneNames && group.saveEventLog && group.reportUserNames);
        const std::uint8_t control = qrl1 ? 0x60 : 0x00;
        // For the QRL1 family 0x60 is technical code 3 in bits 7..5 of byte 12, and in byte 13 the
        // same 0x60 sets every event and stay; both families put ping 5 in bits 4..2 and keep bits
        // 1..0.
        EXPECT_EQ(group.alarmSettings[12], qrl1 ? 0x60 : 0x00);
        EXPECT_EQ(group.alarmSettings[13], control | (5 << 2) | 0x03);
        EXPECT_EQ(group.alarmSettings[6] & 0x03, 0x03);
        EXPECT_EQ(group.alarmSettings[7] & 0x80, 0x80);
        EXPECT_TRUE(group.changed);
    }
}

TEST(CloudRegisteredUsers, TCPUserAndDelete)
{
    // Builds a 59-byte payload: the row index at byte 0 and the name as UTF-16 bytes from byte 9,
    // cut to 28 bytes, that is 14 characters.
    auto payload = [](std::uint8_t row, std::u16string_view name) {
        tduomenys p(59, 0);
        p[0] = row;
        const tduomenys text = WideToBytes(name);
        std::copy_n(text.begin(), std::min<std::size_t>(text.size(), 28), p.begin() + 9);
        return p;
    };
    CloudGroup group;
    ProcessTCPUser(group, payload(0, u"Jonas"));
    // The 0xFFFF and 0 code units are dropped from the name, so row 9 reads "Ana".
    ProcessTCPUser(group, payload(9, WideString{u'A', 0xFFFF, u'n', 0, u'a'}));
    // Sixteen characters are cut by the 28-byte copy, so the row keeps the first 14.
    ProcessTCPUser(group, payload(3, u"Fourteen chars++"));
    EXPECT_EQ(group.registeredUsers[0], u"Jonas");
    EXPECT_EQ(group.registeredUsers[9], u"Ana");
    EXPECT_EQ(group.registeredUsers[3], u"Fourteen chars");

    const CloudGroup before = group;
    // Row 10 lies past rows 0 to 9, and a 36-byte payload is too short; neither may change any
    // row.
    ProcessTCPUser(group, payload(10, u"x"));
    tduomenys shortPayload = payload(1, u"x");
    shortPayload.resize(36);
    ProcessTCPUser(group, shortPayload);
    EXPECT_EQ(group, before);

    std::vector<CommandList> sent;
    bool accepted = true;
    // Collects each command list DeleteRegisteredUser hands over and answers with the test's
    // current acceptance.
    const auto send = [&](const CommandList& commands) {
        sent.push_back(commands);
        return accepted;
    };
    // Row indexes outside 0 to 9 are refused before anything is sent.
    EXPECT_FALSE(DeleteRegisteredUser(group, 10, send));
    EXPECT_FALSE(DeleteRegisteredUser(group, -1, send));
    EXPECT_TRUE(sent.empty());

    // Refused (a long operation runs, or no module): the module still holds the user, so the row stays.
    accepted = false;
    EXPECT_FALSE(DeleteRegisteredUser(group, 9, send));
    EXPECT_EQ(group.registeredUsers[9], u"Ana");

    accepted = true;
    sent.clear();
    EXPECT_TRUE(DeleteRegisteredUser(group, 9, send));
    EXPECT_EQ(group.registeredUsers[9], u"");
    EXPECT_EQ(group.registeredUsers[0], u"Jonas");
    // The delete command is a 64-byte report: code 0x2A, the row at byte 1 and zeros after it.
    tduomenys expected(64, 0);
    expected[0] = 0x2A;
    expected[1] = 9;
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(sent[0].size(), 1u) << "the sender restarts the monitor";
    EXPECT_EQ(sent[0][0].report, expected);
    EXPECT_EQ(sent[0][0].pauseAfterMs, 10);
}

TEST(CloudAlarmSettings, PageSettersKeepTheRecordsRange)
{
    CloudGroup group;
    // Technical and motion accept codes 0 to 7 and ping accepts 0 to 5; the calls below show that
    // 8, -1 and ping 6 are ignored.
    SetTechnicalInfoPeriod(group, 4);
    SetMotionDetectionPeriod(group, 7);
    SetPingPeriod(group, 5);
    // Codes the record cannot hold and list indexes past the lists change nothing.
    SetTechnicalInfoPeriod(group, 8);
    SetTechnicalInfoPeriod(group, -1);
    SetMotionDetectionPeriod(group, 8);
    SetPingPeriod(group, 6);
    SetPingPeriod(group, -1);
    EXPECT_EQ(group.technicalInfo, 4);
    EXPECT_EQ(group.motionDetection, 7);
    EXPECT_EQ(group.pingPeriod, 5);

    group.everyEvent = group.stayConnected = true;
    group.reportZoneNames = group.saveEventLog = group.reportUserNames = true;
    EXPECT_FALSE(EventLogListEnabled(group));
    EXPECT_TRUE(PingPeriodListEnabled(group));
    BuildAlarmSettings(group);
    // Motion 7 puts 3 in bits 1..0 of byte 12 and its high bit in byte 13 bit 7. The group never
    // read a record, so the bytes the program does not own come out zero, as bytes 6 and 7 show
    // with only their privacy bits set.
    EXPECT_EQ(group.alarmSettings[12], (4 << 5) | 0x03);
    EXPECT_EQ(group.alarmSettings[13], 0x80 | 0x40 | 0x20 | (5 << 2));
    EXPECT_EQ(group.alarmSettings[6], 0x03);
    EXPECT_EQ(group.alarmSettings[7], 0x80);

    // Choosing "No" again keeps the event-log list in sight.
    SetEventLogPeriod(group, 2);
    // eventLogShown, once raised by a nonzero code, does not fall back when the choice returns to
    // "No".
    SetEventLogPeriod(group, kPeriodNo);
    EXPECT_TRUE(group.eventLogShown);
}

TEST(CloudSystemBI, DisplayAndLogTexts)
{
    struct Case
    {
        // Payload bytes handed to ProcessSysBI, followed by the page field text and the log text
        // expected.
        tduomenys payload;
        const char* field;
        const char* log;
    };
    // The first four bytes form a little-endian signed 32-bit value, for example B1 68 DE 3A is
    // 0x3ADE68B1 = 987654321, and a fifth byte is ignored. The field pads to ten characters, a
    // minus sign taking the first place, except that -2147483648 already needs eleven. A
    // three-byte payload leaves both texts empty.
    const Case cases[] = {
        {{0xB1, 0x68, 0xDE, 0x3A}, "0987654321", "BI: 987654321"},
        {{0x07, 0, 0, 0, 0xFF}, "0000000007", "BI: 7"},
        {{0xFB, 0xFF, 0xFF, 0xFF}, "-000000005", "BI: -5"},
        {{0x00, 0x00, 0x00, 0x80}, "-2147483648", "BI: -2147483648"},
        {{0x07, 0, 0}, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        CloudGroup group;
        ProcessSysBI(group, c.payload);
        EXPECT_EQ(SystemBIText(group), c.field);
        EXPECT_EQ(SystemBILogText(group), c.log);
    }
}

TEST(CloudAlarmSettings, WritesReadBackAsTheSameGroup)
{
    CloudGroup source;
    ProcessAlarmSettings(source, AlarmRecord(0x00, 0x00));
    source.technicalInfo = 2;
    // Uses the setter so that eventLogShown is raised as reading code 4 would raise it, which the
    // final group comparison includes.
    SetEventLogPeriod(source, 4);
    source.motionDetection = 5;
    source.stayConnected = true;
    source.pingPeriod = 3;
    source.reportUserNames = true;
    source.saveEventLog = true;

    CommandList out;
    ComposeAlarmSettings(source, out);
    ComposeCloudControl(source, out);
    // Brings the source to its post-write state, so it can equal the group rebuilt from the
    // replayed answers.
    FinishCloudWrite(source);

    VirtualClock clock;
    SimBus bus(clock);
    TQRL2 link(bus, clock, "");
    CloudGroup read;
    // Only the alarm-settings answer is routed to the group read back; the test expects that
    // answer alone to rebuild the whole group.
    link.OnAlarmSettings = [&](const tduomenys& p) { ProcessAlarmSettings(read, p); };
    Replay(link, out);
    EXPECT_EQ(read, source);
}

// ---- Remote server ----

tduomenys RemoteRecord(std::uint8_t flags, std::uint16_t ping, std::string_view account)
{
    // A 32-byte record: the flags at byte 0, the ping minutes little-endian at bytes 8 and 9
    // (0x0102 gives 0x02, 0x01) and the account text from byte 10.
    tduomenys r(32, 0);
    r[0] = flags;
    r[8] = static_cast<std::uint8_t>(ping);
    r[9] = static_cast<std::uint8_t>(ping >> 8);
    std::copy(account.begin(), account.end(), r.begin() + 10);
    return r;
}

tduomenys ConnectionBytes(std::string_view text, std::uint8_t last = 0)
{
    // Fifty bytes with the text from byte 0 and byte 49 given separately, because that last byte
    // is not read as part of the text.
    tduomenys b(50, 0);
    std::copy(text.begin(), text.end(), b.begin());
    b[49] = last;
    return b;
}

RemoteServerGroup NonDefaultRemote()
{
    // Every field differs from the RemoteServerGroup defaults, so a field that a record does or
    // does not overwrite shows in the checks.
    RemoteServerGroup g;
    g.enabled = true;
    g.persistentConnection = true;
    g.reportEvents = false;
    g.useEncryption = true;
    g.pingMinutes = 1440;
    g.account = "12AB5F";
    g.address = "remote.example.org";
    g.port = "65001";
    g.key = "00112233445566778899AABBCCDDEEFF";
    return g;
}

TEST(RemoteServer, SettingsRecord)
{
    RemoteServerGroup group = NonDefaultRemote();
    // Flags 0x05 set bit 0 (enabled) and bit 2 (report events) and leave bit 1 (persistent) and
    // bit 3 (encryption) clear; the key field is enabled only while encryption is on.
    ProcessRemoteSettings(group, RemoteRecord(0x05, 0x0102, "0042"));
    EXPECT_TRUE(group.enabled);
    EXPECT_FALSE(group.persistentConnection);
    EXPECT_TRUE(group.reportEvents);
    EXPECT_FALSE(group.useEncryption);
    EXPECT_FALSE(RemoteKeyFieldEnabled(group));
    EXPECT_EQ(group.pingMinutes, 0x0102);
    EXPECT_EQ(group.account, "0042");
    EXPECT_EQ(group.address, "remote.example.org") << "the record leaves the connection alone";

    const RemoteServerGroup before = group;
    // One byte short of the 32-byte record, so nothing may change.
    ProcessRemoteSettings(group, tduomenys(31, 0xFF));
    EXPECT_EQ(group, before);

    // Nothing stored yet on the module: the remote defaults, address and key included.
    group = NonDefaultRemote();
    // Byte 31 at 0xFF means the module holds no settings: the whole group, address and key
    // included, returns to its defaults whatever the other bytes say.
    ProcessRemoteSettings(group, WithByte(RemoteRecord(0x0F, 5, "9"), 31, 0xFF));
    EXPECT_EQ(group, RemoteServerGroup{});
    EXPECT_EQ(group.key, "9C41D07A2E6B58F3A1C70D4E92B6538E");
    EXPECT_EQ(group.pingMinutes, 10);
    EXPECT_EQ(group.account, "0");
    EXPECT_TRUE(group.reportEvents);
}

TEST(RemoteServer, ConnectionString)
{
    struct Case
    {
        const char* what;
        tduomenys payload;
        const char* address;
        const char* port;
    };
    const Case cases[] = {
        {"address and port", ConnectionBytes("srv.example.com:8080"), "srv.example.com", "8080"},
        {"six-digit port", ConnectionBytes("srv.example.com:123456"), "srv.example.com", ""},
        {"port with a letter", ConnectionBytes("10.1.2.3:80a"), "10.1.2.3", ""},
        {"second colon", ConnectionBytes("10.1.2.3:80:1"), "10.1.2.3", ""},
        {"no colon", ConnectionBytes("10.1.2.3"), "10.1.2.3", ""},
        {"controls and 0xFF dropped",
         ConnectionBytes("a\x01"
                         "b\xFF:\t99"),
         "ab", "99"},
        {"byte 49 is not text", ConnectionBytes("host:1", 'x'), "host", "1"},
        {"nothing stored", ConnectionBytes("host:1", 0x80), "", ""},
        {"49 bytes", tduomenys(49, 'x'), "old", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starting values that each case either keeps or overwrites; designated initializers need
        // C++20.
        RemoteServerGroup group{.address = "old", .port = "1"};
        ProcessRemoteConnectionString(group, c.payload);
        EXPECT_EQ(group.address, c.address);
        EXPECT_EQ(group.port, c.port);
    }
}

TEST(RemoteServer, EncryptionKey)
{
    RemoteServerGroup group;
    // Sixteen bytes become 32 uppercase hex digits, two per byte.
    ProcessRemoteEncryptionKey(group, {0x00, 0x1A, 0xB2, 0xFF, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 0xC3});
    EXPECT_EQ(group.key, "001AB2FF0405060708090A0B0C0D0EC3");
    // Fifteen bytes is one short of the key, so the key text stays as it was.
    ProcessRemoteEncryptionKey(group, tduomenys(15, 0));
    EXPECT_EQ(group.key, "001AB2FF0405060708090A0B0C0D0EC3");

    struct Case
    {
        const char* key;
        tduomenys bytes;
        const char* error;
    };
    // Key text turns into 16 bytes two digits at a time: "ABC" fills byte 0 with 0xAB and drops
    // the odd C, lower case is accepted and digits past 32 are ignored. A pair that is not hex
    // yields an error text ending with that pair, for example "G1".
    const Case cases[] = {
        {"ABC", WithByte(tduomenys(16, 0), 0, 0xAB), ""},
        {"", tduomenys(16, 0), ""},
        {"ab01", WithByte(WithByte(tduomenys(16, 0), 0, 0xAB), 1, 0x01), ""},
        {"00112233445566778899AABBCCDDEEFF0102",
         {0, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF},
         ""},
        {"00G1", {}, "Ne HEX G1"},
        {"0011 2", {}, "Ne HEX  2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        RemoteServerGroup g;
        g.key = c.key;
        EXPECT_EQ(CheckRemoteConversions(g), c.error);
        CommandList out;
        // A nonempty error text means conversion fails; then ComposeRemoteServer must throw before
        // appending any command.
        if (*c.error) {
            EXPECT_THROW(ComposeRemoteServer(g, out), ConvertError);
            EXPECT_TRUE(out.empty()) << "nothing is written before the key is known to convert";
        } else {
            ComposeRemoteServer(g, out);
            ASSERT_EQ(out.size(), 3u);
            EXPECT_EQ(out[2].report, cmd::SetRemoteEncryptionKey(c.bytes));
        }
    }
}

TEST(RemoteServer, ComposeExactCommands)
{
    RemoteServerGroup group = NonDefaultRemote();
    // Seven characters, of which the settings report carries only the first six.
    group.account = "1234567"; // the record holds 6
    CommandList out;
    ComposeRemoteServer(group, out);
    ASSERT_EQ(out.size(), 3u);

    // The settings report is code 0x34 followed by the record bytes shifted up by one: flags at
    // byte 1, ping 1440 = 0x05A0 little-endian at bytes 9 and 10, account from byte 11.
    tduomenys settings(64, 0);
    settings[0] = 0x34;
    settings[1] = 0x0B; // enabled, persistent, encryption
    settings[9] = 0xA0; // 1440 = 0x05A0
    settings[10] = 0x05;
    std::copy_n("123456", 6, settings.begin() + 11);
    EXPECT_EQ(out[0].report, settings);

    tduomenys connection(64, 0);
    connection[0] = 0x35;
    const std::string text = "remote.example.org:65001";
    std::copy(text.begin(), text.end(), connection.begin() + 1);
    EXPECT_EQ(out[1].report, connection);
    // Code 0x36 with the 16 key bytes at 1 to 16: the key starts 0x00 and ends 0xFF, and byte 17
    // lies past it.
    EXPECT_EQ(out[2].report[0], 0x36);
    EXPECT_EQ(out[2].report[1], 0x00);
    EXPECT_EQ(out[2].report[16], 0xFF);
    EXPECT_EQ(out[2].report[17], 0x00);
    for (const PlannedCommand& c : out)
        EXPECT_EQ(c.pauseAfterMs, 10);

    // Without a port no colon; a long address is cut so byte 49 stays 0.
    group.port.clear();
    group.address = std::string(60, 'a');
    // Sixty characters are cut to 49 so that byte 49 stays 0, which the reader takes as "something
    // stored".
    EXPECT_EQ(RemoteConnectionBytes(group), WithByte(tduomenys(50, 'a'), 49, 0));
}

TEST(RemoteServer, PageSettersCleanWhatIsTypedOrPasted)
{
    struct Case
    {
        void (*set)(RemoteServerGroup&, std::string_view);
        AnsiString RemoteServerGroup::*field;
        const char* typed;
        const char* kept;
    };
    // Each row names a setter, the field it writes, the typed text and the text kept. Keys and
    // accounts keep uppercased hex digits, cut to 32 and 6; ports keep digits, cut to 5; the
    // address loses control characters.
    const Case cases[] = {
        {&SetRemoteKey, &RemoteServerGroup::key, "9c41 d0-7a2e6b58f3a1c70d4e92b6538eff",
         "9C41D07A2E6B58F3A1C70D4E92B6538E"},
        {&SetRemoteKey, &RemoteServerGroup::key, "xyz", ""},
        {&SetRemoteAccount, &RemoteServerGroup::account, "12ab5fe", "12AB5F"},
        {&SetRemoteAccount, &RemoteServerGroup::account, "G-0g1", "01"},
        {&SetRemotePort, &RemoteServerGroup::port, "80a80", "8080"},
        {&SetRemotePort, &RemoteServerGroup::port, "123456", "12345"},
        {&SetRemoteAddress, &RemoteServerGroup::address, "srv.\texample.org\n", "srv.example.org"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        RemoteServerGroup group;
        c.set(group, c.typed);
        EXPECT_EQ(group.*c.field, c.kept);
    }

    // The longest address and port still fit the connection string together.
    const std::string longAddress(60, 'h');
    RemoteServerGroup group;
    SetRemoteAddress(group, longAddress);
    EXPECT_EQ(group.address, std::string(kRemoteAddressMaxLength, 'h'));
    SetRemotePort(group, "65535");
    RemoteServerGroup read;
    ProcessRemoteConnectionString(read, RemoteConnectionBytes(group));
    EXPECT_EQ(read.address, group.address);
    EXPECT_EQ(read.port, "65535");

    // Minutes are clamped to 0 through 0xFFFF rather than wrapped.
    SetRemotePingMinutes(group, 70000);
    EXPECT_EQ(group.pingMinutes, 0xFFFF);
    SetRemotePingMinutes(group, -5);
    EXPECT_EQ(group.pingMinutes, 0);

    group.enabled = group.persistentConnection = group.useEncryption = true;
    group.reportEvents = false;
    EXPECT_TRUE(RemoteDetailsShown(group));
    EXPECT_TRUE(RemoteKeyFieldEnabled(group));
    // Enabled, persistent and encryption are bits 0, 1 and 3; report events (bit 2) is off, which
    // gives 0x0B.
    EXPECT_EQ(RemoteSettingsBytes(group)[0], 0x0B);
}

TEST(RemoteServer, WritesReadBackAsTheSameGroup)
{
    // Both the non-default group and the default one must survive the write and read-back.
    for (const RemoteServerGroup& source : {NonDefaultRemote(), RemoteServerGroup{}}) {
        CommandList out;
        ComposeRemoteServer(source, out);
        VirtualClock clock;
        SimBus bus(clock);
        TQRL2 link(bus, clock, "");
        RemoteServerGroup read;
        // A stale address shows that the replayed connection string overwrites the field, even
        // with the empty address of the default group.
        read.address = "stale";
        link.OnRemoteSettings = [&](const tduomenys& p) { ProcessRemoteSettings(read, p); };
        link.OnRemoteConnectionString = [&](const tduomenys& p) { ProcessRemoteConnectionString(read, p); };
        link.OnRemoteEncryptionKey = [&](const tduomenys& p) { ProcessRemoteEncryptionKey(read, p); };
        Replay(link, out);
        EXPECT_EQ(read, source);
    }
}

} // namespace
} // namespace qrl
