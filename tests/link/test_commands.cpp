/*
 * Tests the builders that turn settings into fixed-size command buffers, and the helpers that
 * compute values from typed text. Each built buffer is compared with an expected one made from the
 * command code at byte 0 and the listed fields at their positions, with every other byte zero.
 * Comparing as spaced hex makes a failure show the differing bytes. Further tests cover masks too
 * short to send, the PIN and panel-password encodings with the inputs they refuse, and the
 * date-to-bytes conversion with its year wrap.
 */
#include "link/commands.h"
#include "util/codecs.h"

#include <cstdint>
#include <ctime>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace qrl::cmd {
namespace {

tduomenys Ascii(std::string_view text)
{
    return StrToBytes(text);
}

tduomenys Repeat(std::size_t count, std::uint8_t value)
{
    return tduomenys(count, value);
}

// 1, 2, 3, ... count: an array whose every byte shows where it landed.
tduomenys Counting(std::size_t count)
{
    tduomenys bytes(count);
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<std::uint8_t>(i + 1);
    return bytes;
}

// A run of bytes placed at a position in the expected buffer. Positions count from the code byte
// at 0, so the first payload byte is position 1.
struct Field
{
    std::size_t position;
    tduomenys bytes;
};

// built holds the real builder's output. It is computed while the case list is constructed, so a
// builder that throws ends the whole test rather than one case.
struct CommandCase
{
    const char* name;
    tduomenys built;
    std::uint8_t code;
    std::vector<Field> fields; // every byte not listed here must be zero
};

// Starts from kCommandSize zeros, puts the code at byte 0 and copies each field in list order. A
// later field overwrites an earlier one where they overlap. at() throws if a field runs past the
// end, so a misplaced case fails loudly instead of writing out of bounds.
tduomenys Expected(const CommandCase& c)
{
    tduomenys expected(kCommandSize, 0);
    expected[0] = c.code;
    for (const auto& field : c.fields) {
        for (std::size_t i = 0; i < field.bytes.size(); ++i)
            expected.at(field.position + i) = field.bytes[i];
    }
    return expected;
}

TEST(CommandsTest, EverySenderBuildsItsExactBuffer)
{
    // A blank, 48 'a', a blank and 10 'b' make 60 characters. Cutting to 50 leaves the two blanks
    // around the 48 'a', and trimming leaves the 48 'a' the case expects. This shows the cut
    // happens before the trim.
    const std::string sixty = " " + std::string(48, 'a') + " " + std::string(10, 'b');
    // 8 characters plus 30 'x' make 38 UTF-16 units, more than the 30 the input SMS text keeps.
    const std::u16string tooLongWide = u"Ąžuolas " + std::u16string(30, u'x');

    // Worked values in these cases: 57600 is 0x0000E100, sent high byte first. Kiss-off 1500 is 05
    // DC. Phone flags 0x1234 go little-endian as 34 12 at position 17. The heartbeat flag sets the
    // top bit, so 0x0123 becomes 81 23. The USB password is cut to 16 ("...MNO "), and its
    // trailing blank is then trimmed. Item names are two bytes per character, high byte first ('Z'
    // as 00 5A). A TCP user of 16 characters keeps 14, which is 28 bytes from position 10.
    const std::vector<CommandCase> cases = {
        // Text fields: cut first, then trim, then zero fill.
        {"connection string cut to 50 then trimmed", SetConnectionString(sixty), 0x00, {{1, Repeat(48, 'a')}}},
        {"connection string of blanks", SetConnectionString("          "), 0x00, {}},
        {"connection string with control characters",
         SetConnectionString("\t\r\nhost:80\n"),
         0x00,
         {{1, Ascii("host:80")}}},
        {"APN", SetAPN("internet"), 0x01, {{1, Ascii("internet")}}},
        {"user name cut to 32", SetUserName(std::string(40, 'u')), 0x02, {{1, Repeat(32, 'u')}}},
        {"password keeps inner blanks", SetPassword(" pass word "), 0x03, {{1, Ascii("pass word")}}},
        {"connection string 2", SetConnectionString2("10.0.0.1:5000"), 0x05, {{1, Ascii("10.0.0.1:5000")}}},
        {"USB password: a blank at the cut is trimmed away",
         SetUSBPassword("ABCDEFGHIJKLMNO PQRS"),
         0x07,
         {{1, Ascii("ABCDEFGHIJKLMNO")}}},
        {"SIM PIN", SetSIMpin("1234 5678 9"), 0x18, {{1, Ascii("1234 567")}}},
        {"USB login", SendUSBLogin(" secret "), 0x42, {{1, Ascii("secret")}}},

        // Control words.
        {"TCP control word", SetTCPCR(0x12345678), 0x04, {{1, {0x12, 0x34, 0x56, 0x78}}}},
        {"module control word", SetQRL2CR(0x80000001), 0x0A, {{1, {0x80, 0x00, 0x00, 0x01}}}},
        {"SMS/PSTN control word", SetSMSPSTNCR(0x00A0B0C0), 0x0C, {{1, {0x00, 0xA0, 0xB0, 0xC0}}}},
        {"baud rate", SetSerialBaudrate(57600), 0x33, {{1, {0x00, 0x00, 0xE1, 0x00}}}},
        {"module control word 2", SetModuleCr2(0xFEDCBA98), 0x38, {{1, {0xFE, 0xDC, 0xBA, 0x98}}}},
        {"kiss-off time", SetPSTNKissOff(1500), 0x1E, {{1, {0x05, 0xDC}}}},

        // Indexed records.
        {"reserve account padded with '0'", SetReserveAccount(1, "7"), 0x08, {{1, {0x01, 0x37, 0x30, 0x30, 0x30}}}},
        {"reserve account cut to 4", SetReserveAccount(0, "12345"), 0x08, {{2, Ascii("1234")}}},
        {"reserve account empty", SetReserveAccount(1, ""), 0x08, {{1, {0x01}}, {2, Ascii("0000")}}},
        {"phone number: LE16 flags after the number",
         SetPhoneNumber(2, 0x1234, "+37060000000"),
         0x0B,
         {{1, {0x02}}, {2, Ascii("+37060000000")}, {17, {0x34, 0x12}}}},
        {"phone number cut to 15",
         SetPhoneNumber(4, 0, "12345678901234567"),
         0x0B,
         {{1, {0x04}}, {2, Ascii("123456789012345")}}},
        {"input setting: the sixth extra byte is not sent",
         SetInputSetting(3, 0x11, 0x22, 0x33, 0xABCD, {9, 8, 7, 6, 5, 4}),
         0x0F,
         {{1, {0x03, 0x11, 0x22, 0x33, 0xAB, 0xCD, 9, 8, 7, 6, 5}}}},
        {"input setting with a short extra array", SetInputSetting(0, 0, 0, 0, 0, {0x42}), 0x0F, {{7, {0x42}}}},
        {"item name 'Zone 1'",
         SetItemName(1, 0, u"Zone 1"),
         0x10,
         {{1, {0x01, 0x00}}, {3, {0x00, 0x5A, 0x00, 0x6F, 0x00, 0x6E, 0x00, 0x65, 0x00, 0x20, 0x00, 0x31}}}},
        {"item name cut to 16 then trimmed",
         SetItemName(5, 15, u"  Garage door   sensor"),
         0x10,
         {{1, {0x05, 0x0F}}, {3, WideToBytes(u"Garage door")}}},
        {"output control number",
         SetPGMPhoneNumber(149, 0x05, "861234567"),
         0x11,
         {{1, {149}}, {2, Ascii("861234567")}, {17, {0x05}}}},
        {"output setting", SetOutputSetting(2, 0x07, 0x0102), 0x12, {{1, {0x02, 0x07, 0x01, 0x02}}}},
        {"input SMS text: non-Latin letters, cut to 30",
         SetInputSMSText(5, tooLongWide),
         0x13,
         {{1, {0x05}}, {2, WideToBytes(tooLongWide.substr(0, 30))}}},
        {"AES key: raw, cut to 16, not trimmed",
         SetAES128Key(1, " k\x01" + std::string(20, 'z')),
         0x1C,
         {{1, {0x01, ' ', 'k', 0x01}}, {5, Repeat(13, 'z')}}},
        {"AES key shorter than 16", SetAES128Key(0, "key"), 0x1C, {{2, Ascii("key")}}},
        {"unicode phrase cut to 25",
         SetUnicodePhrase(49, std::u16string(30, u'ė')),
         0x2C,
         {{1, {49}}, {2, WideToBytes(std::u16string(25, u'ė'))}}},
        {"custom event SMS cut to 60", SetCustomCIDSMS(19, Counting(70)), 0x2F, {{1, {19}}, {2, Counting(60)}}},
        {"custom event SMS recipients LE32",
         SetCustomCIDSMSPhoneNumberCR(9, 0x01020304),
         0x30,
         {{1, {0x09, 0x04, 0x03, 0x02, 0x01}}}},

        // Owner name goes through the system ANSI code page.
        {"owner name", SetOwnerName(u"Jonas"), 0x09, {{1, WideToBytes(u"Jonas")}}},
        {"owner name: a code-page letter survives, others become '?'",
         SetOwnerName(u"Café Łódź €"),
         0x09,
         {{1, WideToBytes(u"Café ?ód? €")}}},
        {"owner name cut to 16 then trimmed",
         SetOwnerName(u" 123456789012345 67"),
         0x09,
         {{1, WideToBytes(u"123456789012345")}}},

        // Heartbeat flag shares the top bit of the value.
        {"heartbeat with flag", SetHeartBeatEventId(true, 0x0123), 0x19, {{1, {0x81, 0x23}}}},
        {"heartbeat without flag", SetHeartBeatEventId(false, 0x0123), 0x19, {{1, {0x01, 0x23}}}},

        // Values computed from typed text.
        {"access PIN 1234", SetAccessPIN("1234"), 0x14, {{1, {0x12, 0x34, 0xFF, 0xFF}}}},
        {"access PIN empty", SetAccessPIN(""), 0x14, {{1, {0xFF, 0xFF, 0xFF, 0xFF}}}},
        {"panel PC password", SetMagellanPCPassword("1230"), 0x22, {{1, {0x12, 0x3A}}}},

        // Registered GPRS users: untrimmed, exactly 28 bytes from position 10.
        {"TCP user empty deletes the user", SetTCPUser(3, u""), 0x2A, {{1, {0x03}}}},
        {"TCP user not trimmed", SetTCPUser(0, u" admin "), 0x2A, {{10, WideToBytes(u" admin ")}}},
        {"TCP user cut to 28 bytes",
         SetTCPUser(9, u"abcdefghijklmnop"),
         0x2A,
         {{1, {0x09}}, {10, WideToBytes(u"abcdefghijklmn")}}},

        {"no selected network", SetSelectedNetwork(std::nullopt), 0x2B, {}},
        {"selected network", SetSelectedNetwork(AnsiString("24601")), 0x2B, {{2, Ascii("24601")}}},
        {"selected network cut to 7", SetSelectedNetwork(AnsiString("123456789")), 0x2B, {{2, Ascii("1234567")}}},

        // Byte arrays.
        {"recall patrol", SetRecallPatrolSetup(Counting(5)), 0x1B, {{1, Counting(5)}}},
        {"zone voice indexes take 9 bytes", SetZoneVoiceIndex(Counting(12)), 0x1D, {{1, Counting(9)}}},
        {"alarm settings", SetAlarmSettings(Counting(16)), 0x1F, {{1, Counting(16)}}},
        {"remote settings", SetRemoteSettings(Counting(32)), 0x34, {{1, Counting(32)}}},
        {"remote connection string capped at 63", SetRemoteConnectionString(Counting(70)), 0x35, {{1, Counting(63)}}},
        {"remote encryption key", SetRemoteEncryptionKey(Counting(16)), 0x36, {{1, Counting(16)}}},
        {"used users", SetDSCUsedUsers(Counting(9)), 0x25, {{1, Counting(8)}}},
        {"used modules", SetDSCUsedModules(Counting(2)), 0x28, {{1, Counting(2)}}},
        {"used zones", SetDSCUsedZones(Counting(8)), 0x29, {{1, Counting(8)}}},
        {"used outputs", SetDSCUsedPgms(Counting(3)), 0x2D, {{1, Counting(2)}}},
        {"used partitions", SetDSCUsedPartitions({0x0F}), 0x2E, {{1, {0x0F}}}},
        {"date and time of 2024",
         SetDateTime(DateTimeBytes(2024, 3, 5, 13, 7, 9)),
         0x43,
         {{1, {24, 3, 5, 13, 7, 9, 0}}}},
        {"raw command of 70 bytes keeps 63", SendRawCommand(Counting(70)), 0x47, {{1, Counting(63)}}},
        {"raw command text", SendRawCommand("AT+CSQ"), 0x47, {{1, Ascii("AT+CSQ")}}},

        // Single bytes and bare commands.
        {"cloud control", SetCloudControl(2), 0x26, {{1, {0x02}}}},
        {"serial configuration", SetSerialConfiguration(0x21), 0x32, {{1, {0x21}}}},
        {"start monitor", StartMonitor(true), 0x41, {}},
        {"stop monitor", StartMonitor(false), 0x40, {}},
        {"network names page", RequestNetworkNames(7), 0x45, {{1, {0x07}}}},
        {"network scan", StartNetworkScan(), 0x46, {}},
        {"compressed log read", StartCompressedLogRead(), 0x48, {}},
        {"compressed log block", RequestCompressedLogBlock(), 0x49, {}},
        {"factory defaults", ResetToFactoryDefaults(), 0x50, {}},
        {"first bulk-read request", StartReadAll(), 0x80, {}},
        {"read USB password", RequestUSBPassword(), 0x87, {}},
        {"read input setting", RequestInputSetting(4), 0x8F, {{1, {0x04}}}},
        {"read item name", RequestItemName(3, 63), 0x90, {{1, {0x03, 0x3F}}}},
        {"read output control number", RequestPGMPhoneNumber(149), 0x91, {{1, {149}}}},
        {"read output setting", RequestOutputSetting(2), 0x92, {{1, {0x02}}}},
        {"encrypted log request", SendEncLogRequest(2), 0xA3, {{1, {0x02}}}},
        {"read selected network", RequestSelectedNetwork(), 0xAB, {}},
        {"bulk-read item request", RequestItem(0x90, 5, 15), 0x90, {{1, {0x05, 0x0F}}}},
    };

    // Each case is checked in turn. SCOPED_TRACE puts the case name on any failure inside this
    // iteration.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // ASSERT returns from the whole test, so a buffer of the wrong size stops the remaining
        // cases rather than letting Expected be compared against it.
        ASSERT_EQ(c.built.size(), kCommandSize);
        // Both sides are rendered as spaced hex strings, so the failure message shows both buffers
        // byte by byte.
        EXPECT_EQ(BytesToHexSpaced(c.built), BytesToHexSpaced(Expected(c)));
    }
}

// A mask shorter than its field gives an empty buffer instead of a zero-padded command. Users and
// zones need 8 bytes (7 given), modules and outputs 2 (1 given), and partitions 1 (none given).
// Longer masks are cut, as the cases above show with 9 kept as 8 and 3 kept as 2.
TEST(CommandsTest, UsedElementMasksShorterThanTheFieldAreSkipped)
{
    const struct
    {
        const char* name;
        tduomenys built;
    } cases[] = {
        {"users", SetDSCUsedUsers(Counting(7))},           {"modules", SetDSCUsedModules(Counting(1))},
        {"zones", SetDSCUsedZones(Counting(7))},           {"outputs", SetDSCUsedPgms(Counting(1))},
        {"partitions", SetDSCUsedPartitions(tduomenys{})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(c.built.empty());
    }
}

// Each digit becomes one nibble from the top, and unused nibbles stay F. So "1234" gives
// 0x1234FFFF, "0" gives 0x0FFFFFFF, and "" gives all F. Eight digits fill the word exactly.
TEST(CommandsTest, AccessPINValue)
{
    const struct
    {
        const char* digits;
        std::uint32_t value;
    } cases[] = {
        {"1234", 0x1234FFFF}, {"", 0xFFFFFFFF}, {"0", 0x0FFFFFFF}, {"12345678", 0x12345678}, {"9999999", 0x9999999F},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.digits);
        EXPECT_EQ(AccessPINValue(c.digits), c.value);
    }

    // A letter, a leading blank, a dash or a ninth digit is refused. The builder must throw the
    // same ConvertError as the value helper rather than send a partial PIN.
    for (const char* bad : {"12a4", " 123", "12-4", "123456789"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(AccessPINValue(bad), ConvertError);
        EXPECT_THROW(SetAccessPIN(bad), ConvertError);
    }
}

// Hex digits are read in either case and padded with 'A' to four. A '0' digit also becomes 'A', so
// "1230" gives 0x123A and "0000" gives 0xAAAA. Text past the fourth character is dropped from the
// value, so "123456" gives 0x1234.
TEST(CommandsTest, MagellanPCPasswordValue)
{
    const struct
    {
        const char* text;
        std::uint16_t value;
    } cases[] = {
        {"1230", 0x123A}, {"12", 0x12AA},   {"", 0xAAAA},       {"0000", 0xAAAA},
        {"abcd", 0xABCD}, {"F9e1", 0xF9E1}, {"123456", 0x1234},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(MagellanPCPasswordValue(c.text), c.value);
    }

    // The message names the text as typed; a bad character after the fourth is still refused.
    for (const char* bad : {"12G", "10G", "1234G", " 12"}) {
        SCOPED_TRACE(bad);
        try {
            SetMagellanPCPassword(bad);
            ADD_FAILURE() << "no error";
        } catch (const ConvertError& e) {
            // Only ConvertError is caught, so any other exception type escapes and fails the test.
            EXPECT_EQ(std::string(e.what()), std::string("Ne HEX ") + bad);
        }
    }
}

// The year byte is the year minus 2000, kept modulo 256. So 2255 gives 255, 2256 wraps to 0, and
// 1999 wraps to 255. The seventh byte is 0 in every case.
TEST(CommandsTest, DateTimeBytes)
{
    const struct
    {
        int year;
        std::uint8_t yearByte;
    } cases[] = {{2000, 0}, {2024, 24}, {2255, 255}, {2256, 0}, {1999, 255}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.year);
        EXPECT_EQ(DateTimeBytes(c.year, 12, 31, 23, 59, 58), (tduomenys{c.yearByte, 12, 31, 23, 59, 58, 0}));
    }

    // tm_year counts from 1900 and tm_mon from 0. The expected 24 and 1 show that the overload
    // taking std::tm undoes both offsets.
    std::tm local{};
    local.tm_year = 2024 - 1900;
    local.tm_mon = 0; // January
    local.tm_mday = 2;
    local.tm_hour = 3;
    local.tm_min = 4;
    local.tm_sec = 5;
    EXPECT_EQ(DateTimeBytes(local), (tduomenys{24, 1, 2, 3, 4, 5, 0}));
}

} // namespace
} // namespace qrl::cmd
