/*
 * Tests the tables that turn numbers and frames into display text: modem CME and CMS errors,
 * command results, cloud command names, keybus event names, panel status texts, module identity
 * and USB log event names. Lookups that use language phrases take a PhraseLookup. FakePhrase makes
 * phrase N come out as "<N>", so each expectation shows which phrase an entry used and what fixed
 * text follows it. Unknown input gives either the number in decimal (modem errors) or empty text
 * (the rest).
 */
#include "log/text_tables.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace qrl {
namespace {

// Phrase N of a fake language is "<N>", so a test sees which phrase a table entry used.
WideString FakePhrase(int number)
{
    // Widening byte by byte is enough here because the text is only digits and angle brackets.
    const std::string text = '<' + std::to_string(number) + '>';
    return WideString(text.begin(), text.end());
}

// Widens each byte to one UTF-16 unit, so it is only meant for ASCII expectations.
WideString W(const std::string& text)
{
    return WideString(text.begin(), text.end());
}

TEST(ModemErrorTexts, KnownNumbersAndDecimalFallback)
{
    struct Case
    {
        int n;
        const char* cme;
        const char* cms;
    };
    // Numbers missing from a table come back as their decimal text, negative ones included. Number
    // 300 has an entry in both tables, while most numbers are known to only one.
    const Case cases[] = {
        {0, "Phone failure", "0"},
        {159, "Uplink Busy/ Flow Control", "159"},
        {300, "ME failure", "ME failure"},
        {311, "(U)SIM PIN required", "(U)SIM pin necessary"},
        {512, "512", "(U)SIM not ready"},
        {531, "531", "ME storage full"},
        {702, "Max attempts reached", "702"},
        {1000, "1000", "1000"}, // call-control causes start at 1000 + 1
        {1001, "Unassigned (unallocated) number", "1001"},
        {1283, "CCBS possible", "1283"},
        {1648, "FFS user provided a NULL parameter instead of a suitable buffer", "1648"},
        {4001, "IP type configuration mismatch", "4001"},
        {9999, "9999", "9999"},
        {-1, "-1", "-1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(CmeErrorText(c.n), W(c.cme));
        EXPECT_EQ(CmsErrorText(c.n), W(c.cms));
    }
}

// Every entry of the tables must be reachable by its number: count the numbers that give a text.
TEST(ModemErrorTexts, EveryEntryIsFound)
{
    EXPECT_EQ(CmeErrorCount(), 242u);
    EXPECT_EQ(CmsErrorCount(), 31u);
    std::size_t cme = 0;
    std::size_t cms = 0;
    // Counts the numbers from -10 to 5000 whose text differs from their decimal form. A match with
    // the table size means every entry lies in this range under its own number, since two entries
    // sharing a number would give a smaller count.
    for (int n = -10; n <= 5000; ++n) {
        const WideString number = W(std::to_string(n));
        cme += CmeErrorText(n) != number;
        cms += CmsErrorText(n) != number;
    }
    EXPECT_EQ(cme, CmeErrorCount());
    EXPECT_EQ(cms, CmsErrorCount());
}

TEST(CommandResultTexts, FixedTextsAndPhrases)
{
    struct Case
    {
        std::uint32_t v;
        const char* text;
    };
    // Values past the end of a known group, such as 0x1010C, and values of unknown groups give
    // empty text rather than a number.
    const Case cases[] = {
        {0x10100, "<469>"},
        {0x10101, "WRONG CMD STRUCT"},
        {0x10106, "CMD NOT ALLOWED DUE TIMER STATUS"},
        {0x1010B, "<551>"},
        {0x10603, "PUB KEY $ WRONG SIZE"},
        {0x11F00, "USEP WRONG PIN"},
        {0x10000, ""},
        {0x1010C, ""},
        {0x20100, ""},
        {0xFFFFFFFF, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.v);
        EXPECT_EQ(CommandResultText(c.v, FakePhrase), W(c.text));
    }
}

TEST(CloudCommandNames, FixedTextsPhrasesAndSuffixedPhrases)
{
    struct Case
    {
        std::uint16_t c;
        const char* text;
    };
    // 271 gives phrase 462 followed by a fixed "2", while 266 gives the same phrase alone. Unknown
    // numbers such as 1, 289 and 65535 give empty text.
    const Case cases[] = {
        {0, "<422>"},    {38, "<440>"},     {45, "<440>"}, // two commands share one phrase
        {114, "USEP"},   {124, "TECH LOG"}, {266, "<462>"},
        {271, "<462>2"}, {272, "<463>2"},   {273, "TcpServUpdateMyUserID"},
        {288, "<453>2"}, {1, ""},           {289, ""},
        {65535, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.c);
        EXPECT_EQ(CloudCommandName(c.c, FakePhrase), W(c.text));
    }
    // A language without the phrase (or no language at all) leaves only the fixed part.
    EXPECT_EQ(CloudCommandName(271, [](int) { return WideString(); }), u"2");
    // A default PhraseLookup leaves phrase-only names empty, while fully fixed texts such as
    // "WRONG CMD STRUCT" need no lookup.
    EXPECT_EQ(CloudCommandName(0, PhraseLookup()), u"");
    EXPECT_EQ(CommandResultText(0x10101, PhraseLookup()), u"WRONG CMD STRUCT");
}

TEST(KeybusEventNames, NamedByByteFourOfAnEventFrame)
{
    struct Case
    {
        tduomenys frame;
        const char* name;
    };
    // A name needs at least ten bytes, byte 0 equal to 0x00 and byte 1 equal to 0x1F, and it is
    // chosen by byte 4. The second case shows that bytes 2 and 3 and an eleventh byte do not
    // change the name; it differs from the first only by "_r" when byte 4 is 0x00 instead of 0x80.
    const Case cases[] = {
        {{0x00, 0x1F, 0x00, 0x00, 0x80, 0, 0, 0, 0, 0}, "zi8_PGM_Trouble_PGM1_r"},
        {{0x00, 0x1F, 0x12, 0x34, 0x00, 0, 0, 0, 0, 0, 0xFF}, "zi8_PGM_Trouble_PGM1"},
        {{0x00, 0x1F, 0x00, 0x00, 0x9F, 0, 0, 0, 0, 0}, "zi8_Arm_Prv_Ovrrd: MOD Batt_Low"},
        {{0x00, 0x1F, 0x00, 0x00, 0xCF, 0, 0, 0, 0, 0}, "PGMState generated event"},
        {{0x00, 0x1F, 0x00, 0x00, 0x40, 0, 0, 0, 0, 0}, ""}, // 64 has no name
        {{0x00, 0x1F, 0x00, 0x00, 0xFF, 0, 0, 0, 0, 0}, ""},
        {{0x00, 0x1F, 0x00, 0x00, 0x80, 0, 0, 0, 0}, ""}, // 9 bytes are too few
        {{0x01, 0x1F, 0x00, 0x00, 0x80, 0, 0, 0, 0, 0}, ""},
        {{0x00, 0x1E, 0x00, 0x00, 0x80, 0, 0, 0, 0, 0}, ""},
        {{}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.frame));
        EXPECT_EQ(KeybusEventName(c.frame), c.name);
    }
}

TEST(PanelStatusTexts, PrefixesNumbersSubGroupsAndModuleSuffixes)
{
    struct Case
    {
        int group;
        int n;
        const char* text;
    };
    // The text is the group prefix, " - ", then the sub text, except group 64, which adds "Output
    // n" with no separator. In group 13, n from 1 to 16 is an output, 17–18 a repeater and 19–22 a
    // keypad, and any other n adds nothing. Unknown groups give empty text.
    const Case cases[] = {
        {0, 5, "Zone OK - 5"},
        {1, 255, "Zone open - 255"},
        {2, 1, "Partition status - "}, // a sub-group missing from the list adds nothing
        {2, 2, "Partition status - Silent alarm"},
        {2, 99, "Partition status - Any partition status event"},
        {6, 22, "Non-reportable event - N/A"},
        {6, 24, "Non-reportable event - StayD mode deactivated"},
        {13, 0, "Cold start wireless module (Partition 1 only) - "},
        {13, 1, "Cold start wireless module (Partition 1 only) - Output 1"},
        {13, 16, "Cold start wireless module (Partition 1 only) - Output 16"},
        {13, 17, "Cold start wireless module (Partition 1 only) - Wireless repeater 17"},
        {13, 18, "Cold start wireless module (Partition 1 only) - Wireless repeater 18"},
        {13, 19, "Cold start wireless module (Partition 1 only) - Wireless keypad 19"},
        {13, 22, "Cold start wireless module (Partition 1 only) - Wireless keypad 22"},
        {13, 23, "Cold start wireless module (Partition 1 only) - "},
        {18, 3, "Zone signal strength weak 1 (Partition 1 only) - Zone 3"},
        {21, 3, "Zone signal strength weak 4 (Partition 1 only) - Zone 3"},
        {23, 7, "Button pressed on remote - 7"},
        {27, 3, "Bus module event - 2-way RF Module Communication Restored"},
        {44, 10, "New trouble - "},
        {45, 15, "Trouble restored - GSM supervision lost restore"},
        {47, 0,
         "Bus / EBus / Wireless module trouble restored(Partition 1 only) - "
         "Bus / EBus / Wireless module communication fault restore"},
        {56, 20, "Wireless module tamper restore (Partition 1 only) - Wireless keypad 20"},
        {59, 9, "Zone included - Zone 9"},
        {64, 3, "System StatusOutput 3"},
        {64, 0, "System Status"},
        {4, 1, ""},
        {25, 1, ""},
        {60, 0, ""},
        {255, 255, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.group) + "/" + std::to_string(c.n));
        EXPECT_EQ(PanelStatusText(static_cast<std::uint8_t>(c.group), static_cast<std::uint8_t>(c.n)), c.text);
    }
}

// An identity frame of the panel: name at 28..33, version at 9 and 10, serial number at 12..15.
tduomenys IdentityFrame(std::uint8_t first, const std::string& name, std::uint8_t major, std::uint8_t minor)
{
    // Builds a 37-byte frame with a fixed serial number, so only the first byte, name and version
    // vary between cases.
    tduomenys p(37, 0);
    p[0] = first;
    p[9] = major;
    p[10] = minor;
    p[12] = 0x12;
    p[13] = 0x34;
    p[14] = 0xAB;
    p[15] = 0x0D;
    // The name is cut at six bytes, the width of the field at 28..33.
    for (std::size_t i = 0; i < name.size() && i < 6; ++i)
        p[28 + i] = static_cast<std::uint8_t>(name[i]);
    return p;
}

TEST(ModuleInfoTexts, NameVersionAndSerialOfIdentityFrames)
{
    struct Case
    {
        tduomenys frame;
        const char* text;
    };
    tduomenys shortFrame = IdentityFrame(0x70, "ABC", 2, 0);
    shortFrame.resize(31);
    // Within these cases, first bytes 0x70 to 0x7F are accepted and 0x62 and 0x87 are not. The
    // name is trimmed of spaces and NULs, and an all-blank name gives nothing. The minor version
    // has at least two digits (1.05, 7.123), and the serial number is upper-case hex. A 31-byte
    // frame still works because "ABC" fits in 28..30.
    const Case cases[] = {
        {IdentityFrame(0x72, " MG50 ", 1, 5), "MG50 v1.05 SN:1234AB0D"},
        {IdentityFrame(0x7F, "SP6000", 7, 123), "SP6000 v7.123 SN:1234AB0D"},
        {IdentityFrame(0x70, std::string("SP\0\0\0\0", 6), 0, 0), "SP v0.00 SN:1234AB0D"},
        {shortFrame, "ABC v2.00 SN:1234AB0D"},
        {IdentityFrame(0x62, "MG50", 1, 5), ""},
        {IdentityFrame(0x87, "MG50", 1, 5), ""},
        {IdentityFrame(0x72, "      ", 1, 5), ""},
        {tduomenys(20, 0x70), ""}, // the name lies past the end
        {{}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ModuleInfoText(c.frame), c.text);
    }
}

TEST(UsbLogEventNames, MainNamesAndSubCodeNames)
{
    struct Case
    {
        int a;
        int b;
        const char* name;
    };
    // An event with sub-code names falls back to its main name when b has none, as with 34/0 and
    // 34/60.
    const Case cases[] = {
        {1, 0, "GC_USB_LOG_PARADOX_SEND"},
        {1, 1, "GC_USB_LOG_PARADOX_SEND"}, // events without sub-code names ignore b
        {34, 0, "GC_USB_LOG_TECH_INFO"},
        {34, 1, "GC_USB_LOG_TECH_SUB_MODEM_RESTART"},
        {34, 60, "GC_USB_LOG_TECH_INFO"},
        {34, 63, "GC_USB_LOG_TECH_SUB_SERVICE_ON_SMS"},
        {34, 64, "GC_USB_LOG_TECH_SUB_SERVICE_OFF_SMS"},
        {38, 4, "GC_USB_LOG_INPUT_SUB_RESTORED_NO_REACT"},
        {39, 5, "GC_USB_LOG_OUTPUT_EVENT"},
        {40, 11, "GC_USB_LOG_PARADOX_INFO_CANNOT_CONNECT"},
        {53, 4, "GC_USB_LOG_GPRS_KV_CONNECTING"},
        {54, 1, "GC_USB_LOG_REGISTERS"},
        {88, 0, "GC_USB_LOG_ALARM_REC_WRONG_SEQ"},
        {254, 0, "GC_USB_LOG_RAW_DATA"},
        {0, 0, ""},
        {49, 0, ""},
        {82, 0, ""},
        {255, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + "/" + std::to_string(c.b));
        EXPECT_EQ(UsbLogEventName(c.a, c.b), c.name);
    }
}

} // namespace
} // namespace qrl
