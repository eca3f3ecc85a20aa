/*
 * Exercises the reporting settings group. Processors decode module answers into its two channels
 * and shared fields, Compose functions turn it into link commands, setters and key filters limit
 * what each field keeps, and view functions decide which controls show. Decoding a TCPCR word
 * depends on the list given to SetProtocolList, because protocol codes are indexes into it.
 * CheckReportingConversions is run before composing, because a key that does not convert makes
 * ComposeHeartbeatKeysAndKissOff throw ConvertError. A round-trip test composes every step and
 * replays the commands through the answer handlers, expecting the same group back.
 */
#include "settings/reporting.h"
#include "test_reporting_support.h"
#include "util/codecs.h"

#include <gtest/gtest.h>

namespace qrl {
namespace {

using namespace reporting_test;

// A 50-character connection string as the link delivers it: the text, then zero characters.
AnsiString ZeroPadded(std::string_view text, std::size_t size = 50)
{
    AnsiString padded(text);
    // resize also cuts a text longer than size, so the result always holds exactly size
    // characters.
    padded.resize(size, '\0');
    return padded;
}

// Splits a word into four bytes, most significant first; for example, 0x00000811 becomes {0x00,
// 0x00, 0x08, 0x11}.
tduomenys BE32(std::uint32_t w)
{
    return {static_cast<std::uint8_t>(w >> 24), static_cast<std::uint8_t>(w >> 16), static_cast<std::uint8_t>(w >> 8),
            static_cast<std::uint8_t>(w)};
}

// Every setting of the page away from its default, as a template or a module could hold it.
ReportingGroup NonDefaultGroup()
{
    ReportingGroup g;
    // Four names, so protocol codes 1 to 4 are valid for this group.
    SetProtocolList(g, {u"P1", u"P2", u"P3", u"P4"});
    g.channels[0] = {ChannelUsage::Used,
                     "cms.example.net",
                     "5001",
                     2,
                     Transport::Udp,
                     "12B4",
                     true,
                     "00112233445566778899AABBCCDDEEFF",
                     true};
    // Channel 2 is a TCP reserve while channel 1 is used over UDP, so both usage codes and both
    // transport bits differ from a fresh group.
    g.channels[1] = {ChannelUsage::Reserve,
                     "10.0.0.7",
                     "60000",
                     3,
                     Transport::Tcp,
                     "C0F1",
                     false,
                     "FFEEDDCCBBAA99887766554433221100",
                     false};
    g.accountFromLastPstnEvent = true;
    g.heartbeatEventEnabled = true;
    g.heartbeatEventId = "123";
    // The record fields are enabled, restore, event code, group and zone.
    g.recallPatrol = {true, true, 627, 45, 909};
    g.recallPatrolShown = true;
    g.usbPassword = "Pass 99";
    g.pstnKissOffMs = 1300;
    g.controlWord.usbPasswordOnConnect = true;
    g.controlWord.heartbeatCheckEnabled = true;
    g.controlWord.heartbeatPeriod = 3600;
    g.controlWord.moduleType = ModuleType::Magellan;
    g.controlWord.armWithUserCode = true;
    return g;
}

// A connection string is split at its first ':' into address and port. The address keeps letters,
// digits and '.', the port keeps only digits, and the zero characters after the text are not kept.
// ProcessConnectionString fills channel 1 and ProcessConnectionString2 fills channel 2.
TEST(ReportingProcessors, ConnectionStringSplitsAddressAndPort)
{
    struct Case
    {
        const char* text;
        const char* address;
        const char* port;
    };
    const Case cases[] = {
        {"1.2.3.4:5000", "1.2.3.4", "5000"},
        {"cms.example.net", "cms.example.net", ""},
        {"host:", "host", ""},
        {"host:12345678", "host", "123456"},         // a read port keeps 6 digits
        {"host:50:00", "host", "5000"},              // only the first ":" separates
        {"my-host .net:5 0x1", "myhost.net", "501"}, // the address keeps letters, digits and "."
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ReportingGroup group;
        // A marker in channel 2 shows the first processor never touches it.
        group.channels[1].address = "untouched";
        ProcessConnectionString(group, ZeroPadded(c.text));
        EXPECT_EQ(group.channels[0].address, c.address);
        EXPECT_EQ(group.channels[0].port, c.port);
        EXPECT_EQ(group.channels[1].address, "untouched");

        ReportingGroup second;
        ProcessConnectionString2(second, ZeroPadded(c.text));
        EXPECT_EQ(second.channels[1].address, c.address);
        EXPECT_EQ(second.channels[1].port, c.port);
    }
}

// Bit 11 marks channel 1 as used. Bit 8 marks channel 2 as used, or as a reserve when bit 9 is
// also set, while bit 9 alone means not used. The low nibble is channel 1's protocol code and the
// next nibble channel 2's, and code n selects index n - 1; a code of 0 or one past the list gives
// index 0, as the 0x00, 0x55 and 0xF4 cases show.
TEST(ReportingProcessors, TcpcrSelectsUsageProtocolsAndOptions)
{
    struct Case
    {
        const char* name;
        std::uint32_t word;
        ChannelUsage usage1, usage2;
        int protocol1, protocol2;
    };
    const Case cases[] = {
        {"nothing used", 0x00000000, ChannelUsage::NotUsed, ChannelUsage::NotUsed, 0, 0},
        {"channel 1 used", 0x00000800 | 0x21, ChannelUsage::Used, ChannelUsage::NotUsed, 0, 1},
        {"channel 2 used", 0x00000100 | 0x43, ChannelUsage::NotUsed, ChannelUsage::Used, 2, 3},
        {"channel 2 reserve", 0x00000300, ChannelUsage::NotUsed, ChannelUsage::Reserve, 0, 0},
        {"bit 9 alone is not used", 0x00000200, ChannelUsage::NotUsed, ChannelUsage::NotUsed, 0, 0},
        {"protocol 5 is past a list of 4", 0x00000055, ChannelUsage::NotUsed, ChannelUsage::NotUsed, 0, 0},
        {"protocol 15", 0x000000F4, ChannelUsage::NotUsed, ChannelUsage::NotUsed, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReportingGroup group;
        SetProtocolList(group, {u"A", u"B", u"C", u"D"});
        ProcessTCPCR(group, BE32(c.word));
        EXPECT_EQ(group.channels[0].usage, c.usage1);
        EXPECT_EQ(group.channels[1].usage, c.usage2);
        EXPECT_EQ(group.channels[0].protocol, c.protocol1);
        EXPECT_EQ(group.channels[1].protocol, c.protocol2);
    }

    // Before any module the list holds five protocols, so code 5 names the fifth.
    ReportingGroup designTime;
    ProcessTCPCR(designTime, BE32(0x00000005));
    EXPECT_EQ(designTime.channels[0].protocol, 4);
}

// Each flag is a single bit: 12 and 13 are each channel's same-to-PSTN box, 14 takes the account
// from the last PSTN event, and 25 and 29 turn on each channel's key. Member pointers let one loop
// check either a group flag or a channel flag.
TEST(ReportingProcessors, TcpcrFlagBitsBothWays)
{
    struct Case
    {
        const char* name;
        std::uint32_t bit;
        bool ReportingGroup::*groupFlag;
        int channel;
        bool ReportingChannel::*channelFlag;
    };
    const Case cases[] = {
        {"channel 1 same to PSTN", 1u << 12, nullptr, 0, &ReportingChannel::putSameToPstn},
        {"channel 2 same to PSTN", 1u << 13, nullptr, 1, &ReportingChannel::putSameToPstn},
        {"account from last PSTN event", 1u << 14, &ReportingGroup::accountFromLastPstnEvent, 0, nullptr},
        {"channel 1 key", 1u << 25, nullptr, 0, &ReportingChannel::useEncryptionKey},
        {"channel 2 key", 1u << 29, nullptr, 1, &ReportingChannel::useEncryptionKey},
    };
    // With nothing set, both protocols are written as code 1.
    constexpr std::uint32_t kBase = 0x11;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReportingGroup group;
        ProcessTCPCR(group, BE32(kBase | c.bit));
        const bool set = c.groupFlag ? group.*c.groupFlag : group.channels[c.channel].*c.channelFlag;
        EXPECT_TRUE(set);
        // Composing the decoded group gives back exactly the word that was read, so decoding and
        // encoding agree bit for bit.
        EXPECT_EQ(ComposeTCPCRWord(group), kBase | c.bit);
    }
    // Transports are bits 24 and 28.
    ReportingGroup group;
    ProcessTCPCR(group, BE32(kBase | (1u << 24)));
    // A set transport bit means UDP and a clear one means TCP.
    EXPECT_EQ(group.channels[0].transport, Transport::Udp);
    EXPECT_EQ(group.channels[1].transport, Transport::Tcp);
    group.channels[1].transport = Transport::Udp;
    EXPECT_EQ(ComposeTCPCRWord(group), kBase | (1u << 24) | (1u << 28));
}

TEST(ReportingProcessors, WithoutTelephoneLineThePstnBoxesAreHiddenAndWrittenAsSet)
{
    ReportingGroup group;
    group.telephoneLine = false;
    group.channels[0].putSameToPstn = false;
    group.channels[1].putSameToPstn = true;
    // Without a telephone line, bits 12 and 13 are written set even though channel 1's box is
    // false.
    EXPECT_EQ(ComposeTCPCRWord(group) & 0x3000u, 0x3000u);
    // Reading leaves the hidden boxes as they are.
    ProcessTCPCR(group, BE32(0x11));
    EXPECT_FALSE(group.channels[0].putSameToPstn);
    EXPECT_TRUE(group.channels[1].putSameToPstn);
}

// Each processor has a minimum payload length and ignores anything shorter, leaving the group
// equal to before. A full-length payload of zeros does change the group, which shows that exactly
// this length is accepted, since the fields these processors fill hold values that zeros
// overwrite.
TEST(ReportingProcessors, ShortPayloadsChangeNothing)
{
    struct Case
    {
        const char* name;
        void (*process)(ReportingGroup&, const tduomenys&);
        std::size_t needed;
    };
    const Case cases[] = {
        {"TCPCR", ProcessTCPCR, 4},
        {"account", ProcessReserveAccount, 5},
        {"AES key", ProcessAES128Key, 17},
        {"heartbeat event", ProcessHeartBeatEventId, 2},
        {"recall patrol", ProcessRecallPatrolSetup, 5},
        {"kiss-off", ProcessPSTNKissOff, 2},
    };
    const ReportingGroup before = NonDefaultGroup();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReportingGroup group = before;
        c.process(group, tduomenys(c.needed - 1, 0x00));
        EXPECT_EQ(group, before);
        c.process(group, tduomenys(c.needed, 0x00));
        EXPECT_NE(group, before); // the full length is taken
    }
    ReportingGroup group = before;
    // Three bytes are too few for the control word, so it stays untouched.
    ProcessQRL2CR(group.controlWord, {0, 0, 0});
    EXPECT_EQ(group, before);
}

TEST(ReportingProcessors, AccountsAndKeysGoToTheChannelNamedByByteZero)
{
    ReportingGroup group;
    // Byte 0 picks the channel: 0 is channel 1 and any other value is channel 2. The next four
    // bytes are the account text, which stops at the first zero byte.
    ProcessReserveAccount(group, {0, '1', '2', 'B', '4'});
    ProcessReserveAccount(group, {7, 'C', '0', 0, 0}); // any non-zero byte names channel 2; zeros end the text
    EXPECT_EQ(group.channels[0].account, "12B4");
    EXPECT_EQ(group.channels[1].account, "C0");

    tduomenys key{1};
    // Builds the bytes 0x0F, 0x1F, and so on up to 0xFF after selector 1, so every hex digit
    // appears and its letter case can be checked.
    for (int i = 0; i < 16; ++i)
        key.push_back(static_cast<std::uint8_t>(0x0F + i * 0x10));
    ProcessAES128Key(group, key);
    // The 16 key bytes become 32 upper-case hex digits, and channel 1 keeps its empty key.
    EXPECT_EQ(group.channels[1].key, "0F1F2F3F4F5F6F7F8F9FAFBFCFDFEFFF");
    EXPECT_EQ(group.channels[0].key, "");
}

// The two bytes form a word whose bit 15 is the enabled flag and whose low twelve bits are shown
// as three hex digits; for example, {0x86, 0x02} is 0x8602, which reads as enabled with "602".
TEST(ReportingProcessors, HeartbeatEventReadsThreeNibbles)
{
    struct Case
    {
        tduomenys payload;
        bool enabled;
        const char* id;
    };
    const Case cases[] = {
        {{0x86, 0x02}, true, "602"},
        {{0x06, 0x00}, false, "600"},
        {{0x7F, 0xAB}, false, "FAB"}, // bits 12..14 are not part of the code
        {{0x80, 0x00}, true, "000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ReportingGroup group;
        ProcessHeartBeatEventId(group, c.payload);
        EXPECT_EQ(group.heartbeatEventEnabled, c.enabled);
        EXPECT_EQ(group.heartbeatEventId, c.id);
    }
}

// The typed digits fill the three nibbles from the left, so a short id is padded with 0 on the
// right: "60" gives 0x0600. Only the first three digits count ("1234" gives 0x123), lower case
// converts, and bit 15 follows the flag.
TEST(ReportingLayouts, HeartbeatEventWordFromTheDigitsTyped)
{
    struct Case
    {
        bool enabled;
        const char* id;
        std::uint16_t word;
    };
    const Case cases[] = {
        {true, "602", 0x8602},   {false, "60", 0x0600},
        {false, "", 0x0000},     {false, "6x2", 0x0602}, // an unreadable digit counts as 0
        {false, "1234", 0x0123}, {true, "fab", 0x8FAB},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(HeartbeatEventWord(c.enabled, c.id), c.word);
    }
    // "60" reads back as "600".
    ReportingGroup group;
    group.heartbeatEventId = "60";
    CommandList out;
    // The heartbeat event command is the first of the four this step composes, and it carries two
    // bytes.
    ComposeHeartbeatKeysAndKissOff(group, out);
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(PayloadOf(out[0], 2), (tduomenys{0x06, 0x00}));
    ProcessHeartBeatEventId(group, PayloadOf(out[0], 2));
    EXPECT_EQ(group.heartbeatEventId, "600");
}

// The preview is E or R, then the event code in 3 digits, the group in 2 and the zone in 3, so
// {406, 1, 12} shows "E40601012". The bytes carry the same eight digits as BCD after a first byte
// whose bit 7 is the enabled flag and whose low nibble is 6 for E or 7 for R.
TEST(ReportingLayouts, RecallPatrolRecordAndPreview)
{
    const RecallPatrolRecord record{true, false, 406, 1, 12};
    EXPECT_EQ(RecallPatrolPreview(record), "E40601012");
    EXPECT_EQ(RecallPatrolBytes(record), (tduomenys{0x86, 0x40, 0x60, 0x10, 0x12}));
    EXPECT_EQ(DecodeRecallPatrol(RecallPatrolBytes(record)), record);

    const RecallPatrolRecord restore{false, true, 999, 99, 0};
    EXPECT_EQ(RecallPatrolPreview(restore), "R99999000");
    EXPECT_EQ(RecallPatrolBytes(restore), (tduomenys{0x07, 0x99, 0x99, 0x90, 0x00}));

    // Any qualifier nibble but 7 reads as "E"; nibbles above 9 cannot be shown and are kept within limits.
    const RecallPatrolRecord odd = DecodeRecallPatrol({0x7A, 0xFF, 0xFF, 0xFF, 0xFF});
    EXPECT_FALSE(odd.enabled);
    EXPECT_FALSE(odd.restore);
    EXPECT_EQ(odd.eventCode, 999);
    EXPECT_EQ(odd.group, 99);
    EXPECT_EQ(odd.zone, 999);
    // An event code of 0 reads as 1.
    EXPECT_EQ(DecodeRecallPatrol({0x80, 0, 0, 0, 0}).eventCode, 1);
}

TEST(ReportingProcessors, KissOffIsMillisecondsBothWays)
{
    ReportingGroup group;
    // Kiss-off is a big-endian count of milliseconds: 0x04B0 is 1200, shown in seconds as "1.2".
    ProcessPSTNKissOff(group, {0x04, 0xB0});
    EXPECT_EQ(group.pstnKissOffMs, 1200);
    EXPECT_EQ(KissOffText(group.pstnKissOffMs), "1.2");
    CommandList out;
    ComposeHeartbeatKeysAndKissOff(group, out);
    ASSERT_EQ(out.size(), 4u);
    // The kiss-off command, 0x1E, is the fourth and last command of this step.
    EXPECT_EQ(out[3].report[0], 0x1E);
    EXPECT_EQ(PayloadOf(out[3], 2), (tduomenys{0x04, 0xB0}));

    // SetKissOff clamps to the range 800 to 1500 and rounds to the nearest 100, so 849 goes down
    // to 800 and 851 goes up to 900.
    const std::pair<int, int> edits[] = {{0, 800}, {849, 800}, {851, 900}, {1500, 1500}, {4000, 1500}};
    for (const auto& [typed, kept] : edits) {
        SetKissOff(group, typed);
        EXPECT_EQ(group.pstnKissOffMs, kept) << typed;
    }
}

TEST(ReportingWrite, KeysArePaddedAndCheckedBeforeAnythingIsComposed)
{
    ReportingGroup group;
    // Each key is read as hex pairs behind a channel byte of 0 or 1, and zero-padded to 16 bytes.
    // An odd length gets a '0' added to complete its last pair.
    group.channels[0].key = "0123456789"; // 10 digits: 5 bytes, then 11 zero bytes
    group.channels[1].key = "ab";
    EXPECT_EQ(CheckReportingConversions(group), "");
    CommandList out;
    ComposeHeartbeatKeysAndKissOff(group, out);
    ASSERT_EQ(out.size(), 4u);
    tduomenys first{0x00, 0x01, 0x23, 0x45, 0x67, 0x89};
    first.resize(17, 0x00);
    EXPECT_EQ(out[1].report[0], 0x1C);
    EXPECT_EQ(PayloadOf(out[1], 17), first);
    tduomenys second{0x01, 0xAB};
    second.resize(17, 0x00);
    EXPECT_EQ(PayloadOf(out[2], 17), second);

    struct Bad
    {
        const char* key1;
        const char* key2;
        const char* message;
    };
    // The message names the first pair that fails, with channel 1 checked before channel 2; for
    // example, "00112G" splits into 00, 11 and 2G.
    const Bad bads[] = {
        {"00112G", "", "Ne HEX 2G"},
        {"", "0123456789ABCDEF0123456789ABCDEZ", "Ne HEX EZ"},
        {"0", "-1", "Ne HEX -1"},
        {"X", "Y", "Ne HEX X0"}, // channel 1 is named first; the padding completes its pair
    };
    for (const Bad& bad : bads) {
        SCOPED_TRACE(bad.message);
        group.channels[0].key = bad.key1;
        group.channels[1].key = bad.key2;
        EXPECT_EQ(CheckReportingConversions(group), bad.message);
        CommandList refused;
        // The throw from composing shows that the same check guards the write.
        EXPECT_THROW(ComposeHeartbeatKeysAndKissOff(group, refused), ConvertError);
    }
}

// A channel marked Used or Reserve needs both an address and a port, while a NotUsed channel needs
// neither.
TEST(ReportingWrite, ChannelsInUseNeedAddressAndPort)
{
    struct Case
    {
        const char* name;
        ChannelUsage usage1;
        const char* address1;
        const char* port1;
        ChannelUsage usage2;
        const char* address2;
        const char* port2;
        bool ready;
    };
    const Case cases[] = {
        {"nothing used", ChannelUsage::NotUsed, "", "", ChannelUsage::NotUsed, "", "", true},
        {"channel 1 complete", ChannelUsage::Used, "a", "1", ChannelUsage::NotUsed, "", "", true},
        {"channel 1 without port", ChannelUsage::Used, "a", "", ChannelUsage::NotUsed, "", "", false},
        {"channel 1 without address", ChannelUsage::Used, "", "1", ChannelUsage::NotUsed, "", "", false},
        {"reserve without port", ChannelUsage::Used, "a", "1", ChannelUsage::Reserve, "b", "", false},
        {"channel 2 used without address", ChannelUsage::NotUsed, "", "", ChannelUsage::Used, "", "2", false},
        {"both complete", ChannelUsage::Used, "a", "1", ChannelUsage::Reserve, "b", "2", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReportingGroup group;
        group.channels[0].usage = c.usage1;
        group.channels[0].address = c.address1;
        group.channels[0].port = c.port1;
        group.channels[1].usage = c.usage2;
        group.channels[1].address = c.address2;
        group.channels[1].port = c.port2;
        EXPECT_EQ(ChannelsReadyToWrite(group), c.ready);
    }
}

TEST(ReportingWrite, ComposesTheCommandsOfEachStep)
{
    ReportingGroup group;
    group.channels[0] = {ChannelUsage::Used, "1.2.3.4", "5000", 0, Transport::Tcp, "12", false, "", false};
    group.channels[1].address = "backup"; // no port: the address alone, without ":"
    group.usbPassword = "pw";

    CommandList out;
    ComposeConnectionStrings(group, out);
    ComposeUsbPasswordAndAccounts(group, false, out);
    ComposeControlWords(group, true, out);
    ComposeHeartbeatKeysAndKissOff(group, out);
    ComposeRecallPatrol(group, out); // hidden: nothing
    // The steps run in order: two connection strings, the USB password, two accounts, TCPCR, the
    // control word, the heartbeat event, two keys and the kiss-off. Each pause is 5.
    const std::vector<std::pair<int, int>> expected{{0x00, 5}, {0x05, 5}, {0x07, 5}, {0x08, 5}, {0x08, 5}, {0x04, 5},
                                                    {0x0A, 5}, {0x19, 5}, {0x1C, 5}, {0x1C, 5}, {0x1E, 5}};
    EXPECT_EQ(CodesAndPauses(out), expected);
    // A connection string is "address:port" followed by one zero character.
    EXPECT_EQ(BytesToStr(out[0].report, 1, 13), AnsiString("1.2.3.4:5000\0", 13));
    EXPECT_EQ(BytesToStr(out[1].report, 1, 7), AnsiString("backup\0", 7));
    // The account with selector 1 (channel 2) goes first, and an empty account is written as
    // "0000".
    EXPECT_EQ(PayloadOf(out[3], 5), (tduomenys{1, '0', '0', '0', '0'}));
    EXPECT_EQ(PayloadOf(out[4], 5), (tduomenys{0, '1', '2', '0', '0'})); // "12" is written as "1200"
    EXPECT_EQ(PayloadOf(out[5], 4), BE32(0x00000811));                   // channel 1 in use, both protocols code 1
    // Heartbeat period 600 s, modem restart 1 hour, 2G preferred.
    EXPECT_EQ(PayloadOf(out[6], 4), BE32(0x80025800));
    // 0x0320 is 800 ms, a fresh group's kiss-off.
    EXPECT_EQ(PayloadOf(out[10], 2), (tduomenys{0x03, 0x20}));

    // A locked module keeps its USB password; a shown recall patrol group writes its record with 10 ms.
    group.recallPatrolShown = true;
    CommandList locked;
    // With locked set, the 0x07 command is left out and only the two accounts go.
    ComposeUsbPasswordAndAccounts(group, true, locked);
    ComposeRecallPatrol(group, locked);
    EXPECT_EQ(CodesAndPauses(locked), (std::vector<std::pair<int, int>>{{0x08, 5}, {0x08, 5}, {0x1B, 10}}));
    // The fresh group's record is written as disabled, E, event 406, group 00, zone 001.
    EXPECT_EQ(PayloadOf(locked[2], 5), (tduomenys{0x06, 0x40, 0x60, 0x00, 0x01}));
}

TEST(ReportingWrite, WritesReadBackAsTheSameGroup)
{
    const ReportingGroup written = NonDefaultGroup();
    CommandList out;
    ASSERT_EQ(CheckReportingConversions(written), "");
    ComposeConnectionStrings(written, out);
    ComposeUsbPasswordAndAccounts(written, false, out);
    ComposeControlWords(written, false, out);
    ComposeHeartbeatKeysAndKissOff(written, out);
    ComposeRecallPatrol(written, out);

    ReportingGroup read;
    // TCPCR decoding needs the same list to turn protocol codes back into the indexes that were
    // written.
    SetProtocolList(read, written.protocolNames);
    // The written group shows its recall patrol, so read must show it too for the two groups to
    // compare equal.
    read.recallPatrolShown = true;
    AnswerReplay replay;
    TQRL2& link = replay.Link();
    link.OnConnectionString = [&](const AnsiString& s) { ProcessConnectionString(read, s); };
    link.OnConnectionString2 = [&](const AnsiString& s) { ProcessConnectionString2(read, s); };
    link.OnUSBPassword = [&](const tduomenys& p) { ProcessUSBPassword(read, p); };
    link.OnReserveAccount = [&](const tduomenys& p) { ProcessReserveAccount(read, p); };
    link.OnTCPCR = [&](const tduomenys& p) { ProcessTCPCR(read, p); };
    // The control word processor receives only the controlWord member.
    link.OnQRL2CR = [&](const tduomenys& p) { ProcessQRL2CR(read.controlWord, p); };
    link.OnHeartBeatEventId = [&](const tduomenys& p) { ProcessHeartBeatEventId(read, p); };
    link.OnAES128Key = [&](const tduomenys& p) { ProcessAES128Key(read, p); };
    link.OnPSTNKissOff = [&](const tduomenys& p) { ProcessPSTNKissOff(read, p); };
    link.OnRecallPatrolSetup = [&](const tduomenys& p) { ProcessRecallPatrolSetup(read, p); };
    replay.Replay(out);
    EXPECT_EQ(read, written);
}

TEST(ReportingRules, UsageKeyRowsAndHeartbeat)
{
    ReportingChannel channel;
    // A NotUsed channel needs nothing filled, while a reserve channel flags its empty address and
    // port.
    EXPECT_FALSE(AddressNeedsValue(channel));
    channel.usage = ChannelUsage::Reserve;
    EXPECT_TRUE(AddressNeedsValue(channel));
    EXPECT_TRUE(PortNeedsValue(channel));
    channel.port = "1";
    EXPECT_FALSE(PortNeedsValue(channel));

    // Protocol indexes 0, 2 and 3 show the key row, and -1, 1 and 4 do not. The key field also
    // needs useEncryptionKey to be set.
    const std::pair<int, bool> keyRows[] = {{-1, false}, {0, true}, {1, false}, {2, true}, {3, true}, {4, false}};
    for (const auto& [protocol, shown] : keyRows) {
        channel.protocol = protocol;
        channel.useEncryptionKey = true;
        EXPECT_EQ(KeyRowShown(channel), shown) << protocol;
        EXPECT_EQ(KeyFieldShown(channel), shown) << protocol;
        channel.useEncryptionKey = false;
        EXPECT_FALSE(KeyFieldShown(channel));
    }

    ReportingGroup group;
    EXPECT_FALSE(AnyChannelInUse(group));
    group.channels[1].usage = ChannelUsage::Used;
    EXPECT_TRUE(AnyChannelInUse(group));

    group.heartbeatEventEnabled = true;
    group.heartbeatEventId = "130";
    // Turning the event on keeps the typed id, and turning it off resets the id to "602".
    SetHeartbeatEventEnabled(group, true);
    EXPECT_EQ(group.heartbeatEventId, "130");
    SetHeartbeatEventEnabled(group, false);
    EXPECT_EQ(group.heartbeatEventId, "602");
    // The period is clamped to the range 10 to 65000.
    SetHeartbeatPeriod(group, 5);
    EXPECT_EQ(group.controlWord.heartbeatPeriod, 10);
    SetHeartbeatPeriod(group, 70000);
    EXPECT_EQ(group.controlWord.heartbeatPeriod, 65000);
}

TEST(ReportingRules, FieldFilters)
{
    // The whole-text cleaners work as follows: addresses lose '-', ':' and blanks, digit fields
    // keep only digits, and accounts and keys drop anything not hex while keeping letter case.
    EXPECT_EQ(CleanAddress("cms-1.example.com: 80"), "cms1.example.com80");
    EXPECT_EQ(CleanDigits("+370 5-00"), "370500");
    EXPECT_EQ(CleanAccountOrKey("12 b-4\x01"), "12b4");
    // The keystroke filters return '\0' to refuse a character. The account filter upper-cases 'b'
    // but refuses 'A', the key filter takes any hex digit upper-cased, and the address filter
    // takes letters, digits and '.' but refuses ':'.
    const std::tuple<char, char, char, char> keys[] = {
        // typed, account, key, address
        {'b', 'B', 'B', 'b'},   {'A', '\0', 'A', 'A'},  {'7', '7', '7', '7'},
        {'g', '\0', '\0', 'g'}, {'.', '\0', '\0', '.'}, {':', '\0', '\0', '\0'},
    };
    for (const auto& [typed, account, key, address] : keys) {
        EXPECT_EQ(FilterAccountKey(typed), account) << typed;
        EXPECT_EQ(FilterKeyKey(typed), key) << typed;
        EXPECT_EQ(FilterAddressKey(typed), address) << typed;
    }
}

// Whatever reaches a field, typed or pasted, the group keeps only what the module can take.
TEST(ReportingRules, SettersKeepWhatTheFieldsAccept)
{
    ReportingGroup g;
    SetProtocolList(g, {u"A", u"B", u"C", u"D"});
    // The address is cleaned first and then cut to 44 characters.
    SetChannelAddress(g, 0, "cms-1.example.com:5001 " + std::string(50, 'x'));
    EXPECT_EQ(g.channels[0].address, ("cms1.example.com5001" + std::string(50, 'x')).substr(0, 44));
    // A port set this way keeps at most five digits, though a port read from the module keeps six.
    SetChannelPort(g, 1, " 50:01-99");
    EXPECT_EQ(g.channels[1].port, "50019");
    // Accounts are upper-cased and lose anything that is not hex.
    SetChannelAccount(g, 0, "1b-c9z");
    EXPECT_EQ(g.channels[0].account, "1BC9");
    // Keys lose blanks, dashes and non-hex letters, are upper-cased and are cut to 32 digits, so
    // the group always passes the conversion check.
    SetChannelKey(g, 1, "00112233-44556677 8899aabbccddeeff GG 1122");
    EXPECT_EQ(g.channels[1].key, "00112233445566778899AABBCCDDEEFF") << "no letter the write cannot convert";
    EXPECT_TRUE(CheckReportingConversions(g).empty());
    // The setter drops the 'a' and keeps "602".
    SetHeartbeatEventId(g, "6a02");
    EXPECT_EQ(g.heartbeatEventId, "602");
    // The USB password is cut to 16 characters.
    SetUsbPassword(g, "0123456789abcdefXYZ");
    EXPECT_EQ(g.usbPassword, "0123456789abcdef");

    SetChannelUsage(g, 0, ChannelUsage::Reserve);
    EXPECT_EQ(g.channels[0].usage, ChannelUsage::NotUsed) << "only channel 2 can be a reserve";
    SetChannelUsage(g, 1, ChannelUsage::Reserve);
    EXPECT_EQ(g.channels[1].usage, ChannelUsage::Reserve);
    SetChannelProtocol(g, 0, 4);
    EXPECT_EQ(g.channels[0].protocol, -1) << "not in the list";
    SetChannelProtocol(g, 0, 3);
    EXPECT_EQ(g.channels[0].protocol, 3);

    // The GPRS settings password is refused while usbPasswordOnConnect is set, and setting
    // usbPasswordOnConnect also clears it.
    SetUsbPasswordOnConnect(g.controlWord, false);
    SetGprsSettingsPassword(g, true);
    EXPECT_TRUE(g.controlWord.gprsSettingsPassword);
    SetUsbPasswordOnConnect(g.controlWord, true);
    EXPECT_FALSE(g.controlWord.gprsSettingsPassword);
    SetGprsSettingsPassword(g, true);
    EXPECT_FALSE(g.controlWord.gprsSettingsPassword) << "refused while the USB connect box is ticked";
}

TEST(ReportingRules, ViewOfThePage)
{
    ReportingGroup g;
    SetProtocolList(g, {u"A", u"B", u"C", u"D"});
    // One user waits for SMS backup and the other entry is empty.
    const std::array<UserEntry, 2> users{UserEntry{"37061111111", notify::SmsBackup, 0, {}}, UserEntry{}};

    // In a fresh unlocked group channel 1 is not used, so its fields are disabled while the
    // waiting user raises the SMS backup warning.
    ReportingView v = ViewOfReporting(g, users, false);
    EXPECT_FALSE(v.channels[0].fieldsEnabled || v.channels[0].addressMissing || v.channels[0].manageSmsBackupShown);
    EXPECT_TRUE(v.smsBackup.warning) << "a user waits for SMS backup but channel 1 is not used";
    EXPECT_TRUE(v.channels[0].putSameToPstnShown && v.accountFromLastPstnShown);
    EXPECT_FALSE(v.recallPatrolShown || v.unlockPanelShown);

    g.channels[0].usage = ChannelUsage::Used;
    g.channels[0].protocol = 2;
    g.channels[0].useEncryptionKey = true;
    g.channels[1].usage = ChannelUsage::Reserve;
    g.channels[1].protocol = 1; // a receiver without a key
    g.channels[1].address = "cms.example.net";
    // Without a telephone line the box for the account from the last PSTN event is hidden.
    g.telephoneLine = false;
    g.recallPatrolShown = true;
    g.recallPatrol.enabled = true;
    v = ViewOfReporting(g, users, false);
    EXPECT_EQ(v.channels[0], (ChannelView{true, true, true, true, true, true, false, true}));
    EXPECT_EQ(v.channels[1], (ChannelView{true, true, false, true, false, false, false, false}));
    EXPECT_FALSE(v.smsBackup.warning);
    EXPECT_FALSE(v.accountFromLastPstnShown);
    EXPECT_TRUE(v.recallPatrolShown && v.recallPatrolFieldsShown);

    // Locked: the connection settings, channel 1's key row and its SMS backup button go; channel 2's key row,
    // the accounts and the GPRS password box stay.
    g.channels[1].protocol = 0;
    g.channels[1].useEncryptionKey = true;
    v = ViewOfReporting(g, users, true);
    EXPECT_FALSE(v.channels[0].settingsShown || v.channels[0].keyRowShown || v.channels[0].manageSmsBackupShown);
    EXPECT_TRUE(v.channels[1].keyRowShown && v.channels[1].keyFieldShown);
    EXPECT_FALSE(v.heartbeatShown || v.usbPasswordOnConnectShown);
    EXPECT_TRUE(v.unlockPanelShown && v.gprsSettingsPasswordEnabled);
}

TEST(ReportingRules, ANewProtocolListStartsWithNothingChosen)
{
    ReportingGroup group;
    group.channels[0].protocol = 3;
    SetProtocolList(group, {u"A", u"B", u"C", u"D"});
    // A new list clears any chosen index to -1, which composes as code 1 in both nibbles.
    EXPECT_EQ(group.channels[0].protocol, -1);
    EXPECT_EQ(ComposeTCPCRWord(group) & 0xFFu, 0x11u); // written as the first entry
}

TEST(ReportingRules, DefaultsLeaveLockedSettingsAlone)
{
    const ReportingGroup before = NonDefaultGroup();
    ReportingGroup unlocked = before;
    // Unlocked defaults match a fresh group, except that they keep the protocol names and recall
    // patrol visibility and set the modem restart hours to kDefaultModemRestartHours.
    SetReportingDefaults(unlocked, false);
    ReportingGroup expected;
    expected.protocolNames = before.protocolNames;
    expected.recallPatrolShown = before.recallPatrolShown;
    expected.controlWord.modemRestartHours = kDefaultModemRestartHours;
    EXPECT_EQ(unlocked, expected);

    ReportingGroup locked = before;
    // Locked defaults keep each channel's usage, address, port and protocol, channel 1's key, the
    // USB password, the heartbeat id and period, and the USB connect box. They clear the accounts,
    // channel 2's key, the PSTN account flag and the module type.
    SetReportingDefaults(locked, true);
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(locked.channels[i].usage, before.channels[i].usage);
        EXPECT_EQ(locked.channels[i].address, before.channels[i].address);
        EXPECT_EQ(locked.channels[i].port, before.channels[i].port);
        EXPECT_EQ(locked.channels[i].protocol, before.channels[i].protocol);
        EXPECT_EQ(locked.channels[i].account, "");
    }
    EXPECT_EQ(locked.channels[0].key, before.channels[0].key);
    EXPECT_EQ(locked.channels[1].key, "");
    EXPECT_EQ(locked.usbPassword, before.usbPassword);
    EXPECT_EQ(locked.heartbeatEventId, before.heartbeatEventId);
    EXPECT_EQ(locked.controlWord.heartbeatPeriod, before.controlWord.heartbeatPeriod);
    EXPECT_TRUE(locked.controlWord.usbPasswordOnConnect);
    EXPECT_FALSE(locked.accountFromLastPstnEvent);
    EXPECT_EQ(locked.controlWord.moduleType, ModuleType::Auto);
}

// Numbers come from users with the SmsBackup bit and a non-empty number, in user order, joined by
// ", ". The summary shows when any number is found, and it warns when it shows while channel 1 is
// not Used.
TEST(ReportingRules, SmsBackupSummary)
{
    struct Case
    {
        const char* name;
        std::array<UserEntry, 3> users;
        ChannelUsage channel1;
        const char* numbers;
        bool shown;
        bool warning;
    };
    const UserEntry none{};
    const UserEntry backup1{"37061111111", notify::SmsBackup, 0, {}};
    const UserEntry backup2{"37062222222", notify::SmsBackup | notify::AlarmSms, 0, {}};
    const UserEntry noNumber{"", notify::SmsBackup, 0, {}};
    const UserEntry noBackup{"37063333333", notify::AlarmSms, 0, {}};
    const Case cases[] = {
        {"nobody", {none, noBackup, noNumber}, ChannelUsage::NotUsed, "", false, false},
        {"one user, channel used", {noBackup, backup1, none}, ChannelUsage::Used, "37061111111", true, false},
        {"two users, channel not used",
         {backup2, noNumber, backup1},
         ChannelUsage::NotUsed,
         "37062222222, 37061111111",
         true,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SmsBackupSummary summary = BuildSmsBackupSummary(c.users, c.channel1);
        EXPECT_EQ(summary.numbers, c.numbers);
        EXPECT_EQ(summary.shown, c.shown);
        EXPECT_EQ(summary.warning, c.warning);
    }
}

// The notice needs both flags. With both set, serials 1235222531 and 1241513983 hide it while the
// ones just outside, 1235222530 and 1241513984, show it; a longer, non-numeric or empty serial
// also shows it.
TEST(ReportingRules, EsimNotice)
{
    struct Case
    {
        bool qrl1;
        bool esim;
        const char* serial;
        bool shown;
    };
    const Case cases[] = {
        {true, true, "1235222530", true}, {true, true, "1235222531", false}, {true, true, "1241513983", false},
        {true, true, "1241513984", true}, {true, true, "99999999999", true}, {true, true, "12AB", true},
        {true, true, "", true},           {false, true, "1", false},         {true, false, "1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.serial);
        EXPECT_EQ(EsimNoticeShown(c.qrl1, c.esim, c.serial), c.shown);
    }
}

TEST(ReportingRules, LockAndUnlockPoll)
{
    // An unlocked view equals the default view. A locked view hides the channel, heartbeat, USB
    // password and template controls and shows the unlock panel.
    EXPECT_EQ(LockView(false), ReportingLockView{});
    const ReportingLockView locked = LockView(true);
    EXPECT_FALSE(locked.channelSettingsShown || locked.heartbeatShown || locked.usbPasswordShown ||
                 locked.templateButtonsShown);
    EXPECT_TRUE(locked.unlockPanelShown);

    struct Case
    {
        bool connected, rejected, locked;
        UnlockPoll result;
    };
    // Not being connected stops the poll whatever else holds. Once connected, an unlocked module
    // counts as unlocked even after a rejection; while it is still locked, a rejection means a
    // wrong password, and otherwise the poll keeps waiting.
    const Case cases[] = {
        {false, true, true, UnlockPoll::Stop},        {true, true, true, UnlockPoll::WrongPassword},
        {true, false, true, UnlockPoll::KeepWaiting}, {true, true, false, UnlockPoll::Unlocked},
        {true, false, false, UnlockPoll::Unlocked},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UnlockPollTick(c.connected, c.rejected, c.locked), c.result) << c.connected << c.rejected << c.locked;
}

} // namespace
} // namespace qrl
