/*
 * Tests how the link parses incoming reports. Byte 1 selects the event, and the payload from byte
 * 2 is cut to a per-code length and handed to the assigned handler. Bulk-read codes then ask for
 * the read to move on. A subclass records AdvanceReadAll calls instead of acting on them, and the
 * fixture points every text and byte event at lambdas that log which member fired and with what
 * bytes. Status reports are checked separately for the state block, the USART text and the
 * sequence that suppresses repeats.
 */
#include "fake_bus.h"
#include "link/qrl2.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace qrl {
namespace {

using T = TQRL2;
using Text = TQRL2::StringArriveEvent TQRL2::*;
using Bytes = TQRL2::DuomenysArriveEvent TQRL2::*;
using Advance = std::tuple<int, int, int>; // code, b, c

// A link that notes how a report would move the bulk read instead of moving it.
class RecordingLink : public TQRL2
{
public:
    using TQRL2::TQRL2;
    // Records the code and the two bytes it was given. The cases compare these with the first
    // payload bytes of the report.
    void AdvanceReadAll(std::uint8_t code, std::uint8_t b, std::uint8_t c) override
    {
        advances.emplace_back(code, b, c);
    }
    std::vector<Advance> advances;
};

// Exactly one of text and bytes is set, naming the event member that fired. Text payloads are
// copied byte for byte into data, so both kinds compare the same way.
struct Raised
{
    Text text = nullptr;
    Bytes bytes = nullptr;
    tduomenys data;
};

class Dispatch : public ::testing::Test
{
protected:
    // Assigns a handler to every event LinkRig lists, so an unexpected event shows up as an extra
    // entry in raised rather than going unseen.
    Dispatch()
    {
        for (Text e : LinkRig::kTextEvents)
            link.*e = [this, e](const AnsiString& s) { raised.push_back({e, nullptr, tduomenys(s.begin(), s.end())}); };
        for (Bytes e : LinkRig::kByteEvents)
            link.*e = [this, e](const tduomenys& d) { raised.push_back({nullptr, e, d}); };
    }

    // A report whose payload bytes count up from 0x40, so every cut shows where it starts and ends.
    static tduomenys CountingReport(std::uint8_t code)
    {
        // 64 bytes with 0x01 at byte 0 and the code at byte 1. Payload byte k holds 0x40 + k, so a
        // cut starting at payload offset 1 begins with 0x41.
        tduomenys r(64);
        r[0] = 0x01;
        r[1] = code;
        for (std::size_t i = 2; i < r.size(); ++i)
            r[i] = static_cast<std::uint8_t>(0x40 + i - 2);
        return r;
    }

    using LinkRig = test::LinkRig;
    // Members are built in declaration order. The clock must come before the bus and the link,
    // which both take it, and the bus before the link.
    VirtualClock clock;
    test::FakeBus bus{clock};
    RecordingLink link{bus, clock, ""};
    std::vector<Raised> raised;
};

TEST_F(Dispatch, EveryCodeCutsItsBytesAndMovesTheReadOn)
{
    // How the read is expected to move. None means no call. Zero means (code, 0, 0). P0 passes the
    // first payload byte as b, and P0P1 passes the first two as b and c.
    enum Adv
    {
        None,
        Zero,
        P0,
        P0P1
    };
    struct Case
    {
        std::uint8_t code;
        Text text;
        Bytes bytes;
        // n payload bytes are taken, starting first bytes into the payload. Only 0xAB starts at 1.
        int n;
        int first;
        Adv advance;
    };
    const Case cases[] = {
        {0x45, nullptr, &T::OnNetworkNames, 31, 0, P0},
        {0x49, nullptr, &T::OnMLCEvent, 62, 0, None},
        {0x4A, nullptr, &T::OnEEPROM, 62, 0, None},
        {0x80, &T::OnConnectionString, nullptr, 50, 0, Zero},
        {0x81, &T::OnAPN, nullptr, 50, 0, Zero},
        {0x82, &T::OnUserName, nullptr, 32, 0, Zero},
        {0x83, &T::OnPassword, nullptr, 32, 0, Zero},
        {0x84, nullptr, &T::OnTCPCR, 4, 0, Zero},
        {0x85, &T::OnConnectionString2, nullptr, 50, 0, Zero},
        {0x86, &T::OnConnectionString3, nullptr, 50, 0, Zero},
        {0x87, nullptr, &T::OnUSBPassword, 16, 0, Zero},
        {0x88, nullptr, &T::OnReserveAccount, 5, 0, P0},
        {0x89, nullptr, &T::OnQRLOwnerName, 32, 0, Zero},
        {0x8A, nullptr, &T::OnQRL2CR, 4, 0, Zero},
        {0x8B, nullptr, &T::OnPhoneNumber, 20, 0, P0},
        {0x8C, nullptr, &T::OnSMSPSTNCR, 4, 0, Zero},
        {0x8F, nullptr, &T::OnInputSetting, 11, 0, P0},
        {0x90, nullptr, &T::OnItemName, 34, 0, P0P1},
        {0x91, nullptr, &T::OnPGMPhoneNumber, 20, 0, P0},
        {0x92, nullptr, &T::OnOutputSetting, 4, 0, P0},
        {0x93, nullptr, &T::OnInputSMSText, 61, 0, P0},
        {0x94, nullptr, &T::OnAccessPIN, 4, 0, Zero},
        {0x97, nullptr, &T::OnModemData, 60, 0, Zero},
        {0x98, &T::OnSIMpin, nullptr, 8, 0, Zero},
        {0x99, nullptr, &T::OnHeartBeatEventId, 2, 0, Zero},
        {0x9B, nullptr, &T::OnRecallPatrolSetup, 5, 0, Zero},
        {0x9C, nullptr, &T::OnAES128Key, 17, 0, P0},
        {0x9D, nullptr, &T::OnZoneVoiceIndex, 9, 0, P0},
        {0x9E, nullptr, &T::OnPSTNKissOff, 2, 0, Zero},
        {0x9F, nullptr, &T::OnAlarmSettings, 16, 0, Zero},
        {0xA0, nullptr, &T::OnVoiceLanguageName, 20, 0, P0},
        {0xA2, nullptr, &T::OnMagellanPCPassword, 2, 0, Zero},
        {0xA3, nullptr, &T::OnEncLog, 61, 0, None},
        {0xA5, nullptr, &T::OnDSCUsedUsers, 8, 0, Zero},
        {0xA6, nullptr, &T::OnKVStatus, 3, 0, None},
        {0xA7, nullptr, &T::OnSysBI, 4, 0, Zero},
        {0xA8, nullptr, &T::OnDSCUsedModules, 2, 0, Zero},
        {0xA9, nullptr, &T::OnDSCUsedZones, 8, 0, Zero},
        {0xAA, nullptr, &T::OnTCPUser, 59, 0, P0},
        {0xAB, nullptr, &T::OnSelectedNetwork, 7, 1, Zero},
        {0xAC, nullptr, &T::OnUnicodePhrase, 51, 0, P0},
        {0xAD, nullptr, &T::OnDSCUsedPgms, 2, 0, Zero},
        {0xAE, nullptr, &T::OnDSCUsedPartitions, 1, 0, Zero},
        {0xAF, nullptr, &T::OnCustomCIDSMS, 61, 0, P0},
        {0xB0, nullptr, &T::OnCustomCIDSMSPhoneNumberCR, 5, 0, P0},
        {0xB1, nullptr, &T::OnAutoMode, 1, 0, Zero},
        {0xB2, nullptr, &T::OnSerialConfiguration, 1, 0, Zero},
        {0xB3, nullptr, &T::OnSerialBaudrate, 4, 0, Zero},
        {0xB4, nullptr, &T::OnRemoteSettings, 32, 0, Zero},
        {0xB5, nullptr, &T::OnRemoteConnectionString, 50, 0, Zero},
        {0xB6, nullptr, &T::OnRemoteEncryptionKey, 16, 0, Zero},
        {0xB8, nullptr, &T::OnModuleCr2, 4, 0, Zero},
        {0xB9, nullptr, &T::OnLog, 61, 0, None},
        // Nothing happens for codes outside the table.
        {0x00, nullptr, nullptr, 0, 0, None},
        {0x4B, nullptr, nullptr, 0, 0, None},
        {0xC0, nullptr, nullptr, 0, 0, None},
        {0xFE, nullptr, nullptr, 0, 0, None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "code 0x" << std::hex << int(c.code));
        raised.clear();
        link.advances.clear();
        const tduomenys report = CountingReport(c.code);
        link.ParseReport(report);

        const bool hasEvent = c.text || c.bytes;
        // ASSERT ends the whole test here, since indexing raised[0] below would be invalid if the
        // count were wrong.
        ASSERT_EQ(raised.size(), hasEvent ? 1u : 0u);
        std::vector<Advance> expectedAdvance;
        // With CountingReport the first two payload bytes are 0x40 and 0x41. So P0 expects (code,
        // 0x40, 0) and P0P1 expects (code, 0x40, 0x41).
        if (c.advance == Zero)
            expectedAdvance = {{c.code, 0, 0}};
        else if (c.advance == P0)
            expectedAdvance = {{c.code, 0x40, 0}};
        else if (c.advance == P0P1)
            expectedAdvance = {{c.code, 0x40, 0x41}};
        EXPECT_EQ(link.advances, expectedAdvance);
        if (!hasEvent)
            continue;
        EXPECT_TRUE(raised[0].text == c.text && raised[0].bytes == c.bytes) << "another event was raised";
        // For 0xAB, with first 1 and n 7, this is report bytes 3 to 9, which are 0x41 to 0x47.
        const tduomenys expected(report.begin() + 2 + c.first, report.begin() + 2 + c.first + c.n);
        EXPECT_EQ(raised[0].data, expected);

        // Without a handler the event is not raised and the read does not move.
        raised.clear();
        link.advances.clear();
        // The event member is cleared through the same member pointer the case names. The report
        // is then parsed again to show that the advance depends on a handler being present.
        if (c.text)
            link.*c.text = nullptr;
        else
            link.*c.bytes = nullptr;
        link.ParseReport(report);
        EXPECT_TRUE(raised.empty());
        EXPECT_TRUE(link.advances.empty());
    }
}

// The 16-character address plus 34 zeros makes 50, the 0x80 length. The handler must receive the
// zeros rather than a string ending at the first one.
TEST_F(Dispatch, StringEventsKeepTheirZeroCharacters)
{
    const std::string address = "NET:1.2.3.4:5000";
    tduomenys report = {0x01, 0x80};
    report.insert(report.end(), address.begin(), address.end());
    report.resize(64, 0);
    AnsiString got;
    link.OnConnectionString = [&](const AnsiString& s) { got = s; };
    link.ParseReport(report);
    EXPECT_EQ(got, address + std::string(34, '\0'));
}

// The first report has 0x00 at byte 0 yet is still parsed. Its payload is 03 '5', padded with
// zeros to the 20 bytes of 0x8B, and b is the first payload byte, 3. A one-byte or empty report
// raises nothing. Of 300 bytes with code 0xB9, only the 61-byte cut is used.
TEST_F(Dispatch, ShortOrLongDataReadsAsOneReport)
{
    // A template record is shorter than a report: the rest reads as zeros.
    link.ParseReport(tduomenys{0x00, 0x8B, 0x03, '5'});
    ASSERT_EQ(raised.size(), 1u);
    tduomenys phone(20, 0);
    phone[0] = 0x03;
    phone[1] = '5';
    EXPECT_EQ(raised[0].data, phone);
    EXPECT_EQ(link.advances, (std::vector<Advance>{{0x8B, 3, 0}}));

    raised.clear();
    link.ParseReport(tduomenys{0x00});
    link.ParseReport(tduomenys{});
    EXPECT_TRUE(raised.empty());

    tduomenys longer(300, 0xEE);
    longer[1] = 0xB9;
    link.ParseReport(longer);
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_EQ(raised[0].data, tduomenys(61, 0xEE));
}

// ---- Status reports

TEST_F(Dispatch, StatusReportRaisesStateAndNewUsartTextOnly)
{
    // Builds a status report: 16 state bytes counting 1 to 16 at bytes 2 to 17, flags at 18, text
    // length at 19, and fill everywhere else.
    auto status = [](std::uint8_t flags, std::uint8_t length, std::uint8_t fill) {
        tduomenys r(64, fill);
        r[0] = 0x01;
        r[1] = 0xB7;
        for (std::size_t i = 0; i < 16; ++i)
            r[2 + i] = static_cast<std::uint8_t>(i + 1);
        r[18] = flags;
        r[19] = length;
        return r;
    };
    // usartBytes is the flags byte, the length byte, then the text. Length 5 gives 7 bytes. A
    // length of 200 is cut to 44, the 64-byte report minus its 20 header bytes, which gives 46.
    struct Step
    {
        const char* what;
        std::uint8_t flags;
        std::uint8_t length;
        std::size_t usartBytes; // size of the USART block raised, 0: none
        int sequenceAfter;
    };
    // Text is raised in these steps only when a second 0x41 does not repeat it and the length is
    // nonzero. 0x02 with length 0 raises no text and leaves the sequence at 1.
    const Step steps[] = {
        {"sequence 0 equals the start value", 0x40, 5, 0, 0},
        {"new text", 0x41, 5, 7, 1},
        {"the same text repeated", 0x41, 5, 0, 1},
        {"no text", 0x02, 0, 0, 1},
        {"new text, direction flag", 0x42, 44, 46, 2},
        {"longer than the report: cut", 0x43, 200, 46, 3},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        raised.clear();
        const tduomenys report = status(s.flags, s.length, 0x55);
        link.ParseReport(report);
        ASSERT_GE(raised.size(), 1u);
        EXPECT_EQ(raised[0].bytes, &T::OnState);
        EXPECT_EQ(raised[0].data, tduomenys(report.begin() + 2, report.begin() + 18));
        EXPECT_EQ(link.UsartSequence(), s.sequenceAfter);
        if (s.usartBytes == 0) {
            EXPECT_EQ(raised.size(), 1u);
            continue;
        }
        ASSERT_EQ(raised.size(), 2u);
        EXPECT_EQ(raised[1].bytes, &T::OnUsart);
        tduomenys block = {s.flags, static_cast<std::uint8_t>(s.usartBytes - 2)};
        block.resize(s.usartBytes, 0x55);
        EXPECT_EQ(raised[1].data, block);
        // advances is never cleared in this test, so this checks that no status report has moved
        // the bulk read so far.
        EXPECT_TRUE(link.advances.empty());
    }

    // Without an OnUsart handler the sequence is left alone, so the text shows once one is assigned.
    link.OnUsart = nullptr;
    link.ParseReport(status(0x40, 3, 0x55));
    // 3 is the sequence left by the last step, unchanged by this report because no OnUsart handler
    // is assigned.
    EXPECT_EQ(link.UsartSequence(), 3);
}

} // namespace
} // namespace qrl
