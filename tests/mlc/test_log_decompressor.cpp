/*
 * Checks tLogDecompressor from raw elements through to display items and files. Each element
 * starts with a length byte that counts the code byte plus the data after it, then the code, then
 * the data. Fixture::Decode stores elements with AddEvent and then runs DecodeAll. The resulting
 * items carry an event name, a status word, a detail text, a colour and the code. A version event
 * (code 32) changes which names set-up and monitoring bits get, and codes 36 and 37 add names
 * defined by the log. The file tests save the stored elements back to back, load them again, and
 * check what survives damaged or unreadable files.
 */
#include "mlc/log_decompressor.h"
#include "mlc/mlc_tables.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace qrl {
namespace {

// Keeps each UTF-16 unit below 0x80 as its byte and turns any other unit into '?', so the ASCII
// expectations in the tables also catch stray non-ASCII output. NUL units pass through unchanged,
// which the even-length module case relies on.
std::string Narrow(const WideString& text)
{
    std::string result;
    for (char16_t c : text)
        result += c < 0x80 ? static_cast<char>(c) : '?';
    return result;
}

// A decompressor that shows dates in one fixed format and collects its messages.
struct Fixture
{
    // A fresh decompressor per fixture, so every case starts at version 1 with only the built-in
    // names.
    tLogDecompressor log;
    // Text passed to OnMessage: the version tests expect the unsupported-version notice here, and
    // the decoder table expects it to stay empty.
    std::vector<std::string> messages;
    // Text passed to OnError: the file tests expect one entry per failed load or save and look for
    // the path in it.
    std::vector<std::string> errors;

    Fixture()
    {
        // A fixed day.month.year hour:minute:second layout, so expected stamps such as 15.03.2024
        // 13:36:25 do not depend on the machine's locale.
        log.SetDateTimeFormatter(FixedDateTimeFormatter("%d.%m.%Y", "%H:%M:%S"));
        // Both handlers capture this, so a Fixture must stay where it was built; a copy would
        // still report into the original's vectors.
        log.OnMessage = [this](const std::string& text) { messages.push_back(text); };
        log.OnError = [this](const std::string& text) { errors.push_back(text); };
    }

    // A rejected AddEvent fails the test, so every element given must be accepted. The returned
    // reference points into this fixture's own decompressor and is only usable while the Fixture
    // lives.
    const TMLCItemDataArray& Decode(const std::vector<tduomenys>& elements)
    {
        for (const tduomenys& element : elements)
            EXPECT_TRUE(log.AddEvent(element));
        log.DecodeAll();
        return log.Items();
    }
};

// Expected output of one item. Text1 is not listed, because the loop always compares it with
// EventName of the element's code.
struct ExpectedItem
{
    // Status column, such as OK, ERROR or GSM: 5.
    std::string text2;
    // Detail column, compared after Narrow.
    std::string text3;
    // Colour written as 0xRRGGBB and compared through MlcColor.
    std::uint32_t rgb;
};

struct DecoderCase
{
    // Label shown by SCOPED_TRACE when a case fails.
    const char* what;
    // A whole element, length byte first and code second, as AddEvent takes it.
    tduomenys element;
    // Items in decode order; an empty list means the event is expected to decode to nothing.
    std::vector<ExpectedItem> items;
};

// Red as 0xRRGGBB; error, failure and no-signal items use it.
constexpr std::uint32_t kRed = 0xFF0000;

// Each event alone in a version-1 log.
TEST(MlcDecoders, EachEventKind)
{
    // With the packing that Stamp in the chart tests builds, {5, 1, 0x98, 0x43, 0x6F, 0x2D} is
    // code 1 with four bytes. They give year 24 (0x98 & 0x3F), month 3 (0x43 & 0x0F), day 15 (0x6F
    // & 0x1F) and hour 13 (0x2D & 0x1F). The minute is 2 << 4 | 4 = 36 and the second is 3 << 3 |
    // 1 = 25, hence 15.03.2024 13:36:25. Month 15, day 0, 29 February 2023 or minute 60 give no
    // item at all, while a cut-short stamp or an unset clock shows Invalid.
    const DecoderCase cases[] = {
        // Time stamps
        {"time stamp", {5, 1, 0x98, 0x43, 0x6F, 0x2D}, {{"", "15.03.2024 13:36:25", 0xFF88C4}}},
        {"month 15", {5, 1, 0x18, 0x4F, 0x71, 0xA3}, {}},
        {"clock not set", {5, 1, 0x98, 0x43, 0x00, 0x2D}, {{"", "Invalid", 0xFF88C4}}},
        {"time stamp cut short", {3, 1, 0x98, 0x43}, {{"", "Invalid", 0xFF88C4}}},
        {"29 February of a leap year", {5, 1, 0x18, 0x02, 0x1D, 0x01}, {{"", "29.02.2024 01:00:00", 0xFF88C4}}},
        {"29 February otherwise", {5, 1, 0x17, 0x02, 0x1D, 0x01}, {}},
        {"day 0", {5, 1, 0x18, 0x02, 0x20, 0x01}, {}},
        {"minute 60", {5, 1, 0xD8, 0xC3, 0x0F, 0x01}, {}},
        {"second 60", {5, 1, 0x18, 0x03, 0xEF, 0x8D}, {}},
        {"hour 24", {5, 1, 0x18, 0x03, 0x0F, 0x18}, {}},
        // Command sets of version 1
        {"set-up ok", {9, 2, 3, 0, 0, 0, 0, 0, 0, 0}, {{"OK", "GPIOLED\t_GMM\t_", 0x8080C0}}},
        {"set-up error", {9, 2, 1, 0, 0, 0, 4, 0, 0, 1}, {{"ERROR", "GMR\t_CSGT\t_", kRed}}},
        {"set-up unnamed bit", {9, 2, 0, 0, 0, 0x80, 0, 0, 0, 0x80}, {{"OK", "", 0x8080C0}}},
        {"get flags ok", {5, 3, 0x41, 0, 0, 0}, {{"OK", "CREG_CSQ_", 0}}},
        {"get flags error", {5, 3, 0x01, 0, 0, 0x02}, {{"ERROR", "USORD_U_Quer1_", kRed}}},
        {"get flags unnamed error bit", {5, 3, 0x01, 0, 0, 0x80}, {{"OK", "CREG_", 0}}},
        // Modem status
        {"modem status", {4, 4, 0x03, 0x00, 5}, {{"GSM: 5", "Present Attached ", 0}}},
        {"no signal", {4, 4, 0x01, 0x00, 0}, {{"GSM: 0", "Present ", kRed}}},
        {"no signal, connecting", {4, 4, 0x11, 0x00, 0}, {{"GSM: 0", "Present TCPConnecting ", 0xE87400}}},
        {"last flag paints", {4, 4, 0x88, 0x10, 9}, {{"GSM: 9", "TCPConnected MakingCall UnreadMessage ", 0x71D0FF}}},
        {"call", {4, 4, 0x00, 0x02, 9}, {{"GSM: 9", "CallInProgress ", 0x00A6A6}}},
        {"no SIM", {4, 4, 0x01, 0x20, 3}, {{"GSM: 3", "Present SIMAbsent ", kRed}}},
        {"short status", {2, 41, 0x63}, {{"GSM: 3", "Present Attached ", 0}}},
        {"short status, no signal", {2, 41, 0x10}, {{"GSM: 0", "TCPConnecting ", 0xE87400}}},
        // Command status
        {"ok and busy", {2, 6, 0x05}, {{"OK", "", 0x007080}, {"BUSY", "", kRed}}},
        {"all four",
         {2, 12, 0x0F},
         {{"OK", "", 0x0087DF}, {"ERROR", "", kRed}, {"BUSY", "", kRed}, {"NO CARIER", "", kRed}}},
        {"no status bit", {2, 11, 0xF0}, {}},
        {"no data", {1, 16}, {}},
        {"with a number", {3, 8, 0x03, 7}, {{"OK", "7", 0xB74B00}, {"ERROR", "7", kRed}}},
        {"number missing", {2, 14, 0x01}, {{"OK", "0", 0xB75B00}}},
        // TCP send
        {"cloud ping", {6, 10, 0x01, 15 << 2, 0x19, 0x10, 0x00}, {{"OK", "Cmd:PING Len: 16 Prot:KRB", 0x910091}}},
        {"other protocol", {6, 10, 0x01, (1 << 2) | 3, 0x19, 0x34, 0x12}, {{"OK", "Cmd: Len: 4660 Prot:E2", 0xB74B00}}},
        {"unknown protocol and command", {6, 10, 0x01, 7 << 2, 0x01, 1, 0}, {{"OK", "Cmd: Len: 1 Prot:", 0xB74B00}}},
        {"cloud error", {6, 10, 0x02, 15 << 2, 0x20, 2, 0}, {{"ERROR", "Cmd:CompressedLog Len: 2 Prot:KRB", kRed}}},
        {"ok and error", {6, 10, 0x03, 3 << 2, 0, 0, 1}, {{"OKERROR", "Cmd: Len: 256 Prot:Fibro", kRed}}},
        {"no status", {6, 10, 0x00, 4 << 2, 0, 0, 0}, {{"", "Cmd: Len: 0 Prot:SIA", kRed}}},
        {"send cut short", {2, 10, 0x01}, {{"OK", "Cmd: Len: 0 Prot:", 0xB74B00}}},
        // Identity
        {"compressor version", {3, 32, 0x01, 0xAB}, {{"", "01 AB ", 0}}},
        {"modem", {5, 33, 'S', 'A', 'R', 'A'}, {{"", "SARA", 0}}},
        {"module, even length", {7, 34, 'Q', 0, 'R', 0, 'L', 0}, {{"", std::string("QRL\0", 4), 0}}},
        {"serial, odd length, leading blanks", {8, 35, ' ', 0, ' ', 0, '1', 0, '2'}, {{"", "12", 0}}},
        {"serial of two", {3, 35, 'A', 'B'}, {{"", "AB", 0}}},
        {"serial empty", {1, 35}, {{"", "", 0}}},
        // Names defined by the log
        {"set-up name", {6, 36, 3, 0, 'X', 'Y', 'Z'}, {}},
        {"monitoring name", {6, 37, 3, 0, 'X', 'Y', 'Z'}, {}},
        // Custom events
        {"contact id restore",
         {6, 38, 3, 0x71, 0x30, 0x01, 0x02},
         {{"", "GC_USB_LOG_PSTN_CID_EVENT Event: R130 01 02", 0x8000FF}}},
        {"contact id event",
         {6, 39, 45, 0x11, 0x31, 0xAA, 0x0B},
         {{"", "GC_USB_LOG_PARADOX_EVO_EVENT_CID Event: E131 AA 0B", 0x8000FF}}},
        {"phone digits",
         {6, 40, 15, 0x21, 0x43, 0x65, 0x87},
         {{"", "GC_USB_LOG_SMS_OUT_HEAD_PDUPhone: 12345678", 0x8000FF}}},
        {"short phone", {6, 40, 15, 0, 0, 0, 0x10}, {{"", "GC_USB_LOG_SMS_OUT_HEAD_PDUPhone: 0001", 0x8000FF}}},
        {"dtmf", {4, 42, 34, 37, '5'}, {{"", "GC_USB_LOG_TECH_SUB_CALL_DTMF DTMF: 5", 0x8000FF}}},
        {"dtmf missing", {3, 42, 34, 37}, {{"", "GC_USB_LOG_TECH_SUB_CALL_DTMF DTMF: ", 0x8000FF}}},
        {"tech info", {4, 42, 34, 60, 9}, {{"", "GC_USB_LOG_TECH_INFO", 0x8000FF}}},
        {"call out", {6, 38, 35, 0x00, 0x00, 0x30, 0x39}, {{"", "GC_USB_LOG_CALL_OUT Phone: 12345", 0x8000FF}}},
        {"call in",
         {6, 38, 36, 0xFF, 0xFF, 0xFF, 0xFF},
         {{"", "GC_USB_LOG_CALL_IN_NUMBER Phone: 4294967295", 0x8000FF}}},
        {"cme error", {4, 38, 77, 0x01, 0x2C}, {{"", "GC_USB_LOG_CME_ERROR: ME failure", kRed}}},
        {"cme unknown", {4, 38, 77, 0x27, 0x0F}, {{"", "GC_USB_LOG_CME_ERROR: 9999", kRed}}},
        {"cms error", {4, 38, 78, 0x02, 0x00}, {{"", "GC_USB_LOG_CMS_ERROR: (U)SIM not ready", kRed}}},
        {"unnamed event", {3, 38, 200, 5}, {{"", "200 5", 0x8000FF}}},
        {"unnamed event with a third byte", {4, 38, 200, 5, 7}, {{"", "200 5 7", 0x8000FF}}},
        {"named event with a third byte", {4, 38, 38, 1, 4}, {{"", "GC_USB_LOG_INPUT_SUB_VIOLATED 4", 0x8000FF}}},
        {"custom event without data", {1, 42}, {{"", "0 0", 0x8000FF}}},
        // Events without items
        {"soft restart", {3, 5, 1, 2}, {}},
        {"code 0", {2, 0, 1}, {}},
        {"code 43", {2, 43, 1}, {}},
        {"code 255", {2, 255, 1}, {}},
    };
    // Each case gets its own Fixture, so version 1 and the built-in names apply. One event can
    // give several items: status byte 0x05 yields OK then BUSY, 0x0F yields all four, and 0xF0
    // yields none.
    for (const DecoderCase& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        const TMLCItemDataArray& items = f.Decode({c.element});
        // ASSERT rather than EXPECT, so the indexing below never runs past either list.
        ASSERT_EQ(items.size(), c.items.size());
        for (std::size_t i = 0; i < items.size(); ++i) {
            SCOPED_TRACE(i);
            // Every item of an event carries that event's name and code, even when one status byte
            // yields several items.
            EXPECT_EQ(items[i].Text1, tLogDecompressor::EventName(c.element[1]));
            EXPECT_EQ(Narrow(items[i].Text2), c.items[i].text2);
            // Multi-byte numbers in the detail texts read as follows. TCP send lengths are
            // little-endian (0x34, 0x12 gives 4660). Call numbers are big-endian (0x00, 0x00,
            // 0x30, 0x39 gives 12345). Phone digits come low nibble first (0x21, 0x43 gives 1234).
            // CME codes are big-endian too (0x27, 0x0F shows 9999).
            EXPECT_EQ(Narrow(items[i].Text3), c.items[i].text3);
            EXPECT_EQ(items[i].Color, MlcColor(c.items[i].rgb));
            EXPECT_EQ(items[i].Code, c.element[1]);
        }
        // None of these single events raises a message.
        EXPECT_TRUE(f.messages.empty());
    }
}

// Byte 0xE9 is expected to become U+00E9, both in a module name and in a set-up name defined by
// the log. That holds where the system code page maps that byte to é. The set-up name gets mask 1
// from its leading zero byte and keeps only N and é of the bytes after it.
TEST(MlcDecoders, TextOfTheModuleUsesTheSystemCodePage)
{
    Fixture f;
    const TMLCItemDataArray& items = f.Decode({{3, 33, 'A', 0xE9}, {7, 36, 0, 0, 'N', 0x01, 0xFF, 0xE9}});
    ASSERT_EQ(items.size(), 1u);
    // Compared without Narrow, which would turn é into '?'.
    EXPECT_EQ(items[0].Text3, u"A\u00E9");
    ASSERT_EQ(f.log.SetupNames().size(), 1u);
    EXPECT_EQ(f.log.SetupNames()[0], (MlcCommandName{1, u"N\u00E9"}));
}

// A bare decompressor, to reach its default formatter; the 13:36:25 stamp from the table is
// reused.
TEST(MlcDecoders, DefaultFormatterShowsTheTimeStamp)
{
    tLogDecompressor log;
    log.AddEvent(tduomenys{5, 1, 0x98, 0x43, 0x6F, 0x2D});
    log.DecodeAll();
    ASSERT_EQ(log.Items().size(), 1u);
    // The locale decides the layout; any locale shows the seconds.
    EXPECT_NE(log.Items()[0].Text3.find(u"25"), WideString::npos);
}

// The first data byte of a name event picks the bit, stored as a mask: 3 gives 8, 1 gives 2, and
// 17, past 16 bits, gives 0. Control bytes in the name are dropped, so 9, 'M', 0x0D leaves M.
TEST(MlcVersion, LogDefinedNamesReplaceTheBuiltInOnes)
{
    Fixture f;
    const TMLCItemDataArray& items = f.Decode({
        {9, 2, 8, 0, 0, 0, 0, 0, 0, 0}, // version 1: bit 3 is CGSN
        {2, 32, 2},
        {9, 2, 8, 0, 0, 0, 0, 0, 0, 0}, // version 2, no names yet
        {6, 36, 3, 0, 'X', 'Y', 'Z'},
        {4, 36, 3, 0, 'Q'},       // too short to name a command
        {5, 37, 1, 9, 'M', 0x0D}, // control characters are dropped
        {5, 37, 17, 9, 'H', 'I'}, // beyond 16 bits: matches nothing
        {9, 2, 8, 0, 0, 0, 0, 0, 0, 0},
        {5, 3, 0, 0, 0x02, 0x00},
        {5, 3, 0, 0, 0x00, 0x00},
    });
    // The {2, 32, 2} element set the version.
    EXPECT_EQ(f.log.Version(), 2);
    // Ten elements give six items: set-up, version event, set-up, set-up, then two flag reads. The
    // four name events add none.
    ASSERT_EQ(items.size(), 6u);
    EXPECT_EQ(items[0].Text3, u"CGSN\t_");
    EXPECT_EQ(items[1].Text3, u"02 ");
    EXPECT_EQ(items[2].Text2, u"OK");
    EXPECT_EQ(items[2].Text3, u"");
    EXPECT_EQ(items[3].Text2, u"OK");
    EXPECT_EQ(items[3].Text3, u"XYZ_");
    // A named bit keeps the set-up colour 0x8080C0 used at version 1.
    EXPECT_EQ(items[3].Color, MlcColor(0x8080C0));
    // Data 0, 0, 0x02, 0x00 sets the bit that M names (mask 2), so the item reads ERROR with M_.
    EXPECT_EQ(items[4].Text2, u"ERROR");
    EXPECT_EQ(items[4].Text3, u"M_");
    EXPECT_EQ(items[5].Text2, u"OK");
    EXPECT_EQ(items[5].Text3, u"");
    // Only one set-up name is kept: the four-byte element naming Q is too short.
    EXPECT_EQ(f.log.SetupNames(), (std::vector<MlcCommandName>{{8, u"XYZ"}}));
    // Monitoring names keep their arrival order, and the one past 16 bits is stored with mask 0.
    EXPECT_EQ(f.log.MonitoringNames(), (std::vector<MlcCommandName>{{2, u"M"}, {0, u"HI"}}));

    // Clearing the name tables leaves the ten stored events in place.
    f.log.ClearNameTables();
    EXPECT_TRUE(f.log.SetupNames().empty());
    EXPECT_TRUE(f.log.MonitoringNames().empty());
    EXPECT_EQ(f.log.EventCount(), 10);
    // Reset returns the version to 1.
    f.log.Reset();
    EXPECT_EQ(f.log.Version(), 1);
}

// A version event with byte 0 is reported and ignored, so the version stays at the 3 set before
// it. One with no data byte at all is reported too and leaves the default 1.
TEST(MlcVersion, VersionZeroIsReportedAndKept)
{
    Fixture f;
    f.Decode({{2, 32, 3}, {2, 32, 0}, {9, 2, 8, 0, 0, 0, 0, 0, 0, 0}});
    EXPECT_EQ(f.log.Version(), 3);
    EXPECT_EQ(f.messages, (std::vector<std::string>{"Compressor version not supported: 0"}));
    // The event still shows, and set-up names stay those of the log.
    ASSERT_EQ(f.log.Items().size(), 3u);
    // The rejected version event still decodes to an item showing its byte.
    EXPECT_EQ(f.log.Items()[1].Text3, u"00 ");
    // At version 3, bit 3 of a set-up has no name, unlike CGSN at version 1.
    EXPECT_EQ(f.log.Items()[2].Text3, u"");

    Fixture g;
    g.Decode({{1, 32}});
    EXPECT_EQ(g.log.Version(), 1);
    EXPECT_EQ(g.messages.size(), 1u);
}

// AddEvent returns true only for what it stores: the code plus the data bytes that the length
// covers and that are present.
TEST(MlcEvents, AddEventCountsWhatItStores)
{
    Fixture f;
    EXPECT_TRUE(f.log.AddEvent(tduomenys{1, 5}));
    EXPECT_TRUE(f.log.AddEvent(tduomenys{3, 8, 1, 2, 0xEE})); // bytes after the element are not part of it
    EXPECT_TRUE(f.log.AddEvent(tduomenys{5, 9, 1}));          // cut short: keeps what is there
    EXPECT_FALSE(f.log.AddEvent(tduomenys{}));
    EXPECT_FALSE(f.log.AddEvent(tduomenys{0, 8, 1})); // the end marker of a transfer
    EXPECT_FALSE(f.log.AddEvent(tduomenys{2}));       // no code byte
    EXPECT_EQ(f.log.EventCount(), 3);
    // ByteCount adds the stored code and data per event, not the length byte. That is 1 for {1,
    // 5}, 3 for {3, 8, 1, 2, 0xEE} whose length stops before 0xEE, and 2 for {5, 9, 1}, which
    // claims five bytes but has two.
    EXPECT_EQ(f.log.ByteCount(), 1 + 3 + 2);
    EXPECT_EQ(f.log.Events(), (TMLCEvents{{5, {}}, {8, {1, 2}}, {9, {1}}}));

    f.log.DecodeAll();
    // Reset empties events, counts and decoded items together.
    f.log.Reset();
    EXPECT_EQ(f.log.EventCount(), 0);
    EXPECT_EQ(f.log.ByteCount(), 0);
    EXPECT_TRUE(f.log.Events().empty());
    EXPECT_TRUE(f.log.Items().empty());
}

TEST(MlcEvents, EventNames)
{
    EXPECT_EQ(MlcEventDescriptors().size(), 42u);
    EXPECT_EQ(tLogDecompressor::EventName(1), u"Timestamp");
    EXPECT_EQ(tLogDecompressor::EventName(18), u"SMS setup ");
    EXPECT_EQ(tLogDecompressor::EventName(41), u"Modem Status (MC55iFlags)");
    EXPECT_EQ(tLogDecompressor::EventName(42), u"Custom event");
    // Codes without a descriptor, such as 0 and 43, have an empty name.
    EXPECT_EQ(tLogDecompressor::EventName(0), u"");
    EXPECT_EQ(tLogDecompressor::EventName(43), u"");
}

// A version change, a restart, a set-up name, a time stamp, an unknown code and a code-8 event.
// The file tests thus see events with and without items and a version other than 1.
const std::vector<tduomenys> kSampleLog = {
    {2, 32, 2}, {1, 5}, {6, 36, 3, 0, 'X', 'Y', 'Z'}, {5, 1, 0x98, 0x43, 0x6F, 0x2D}, {1, 200}, {3, 8, 1, 7},
};

// The expected file image: each element back to back with its own length byte.
std::string Concatenated(const std::vector<tduomenys>& elements)
{
    std::string bytes;
    for (const tduomenys& e : elements)
        bytes.append(e.begin(), e.end());
    return bytes;
}

// Loading the saved file into a second fixture gives equal events and, after DecodeAll, equal
// items, because version and names are rebuilt from the events. Saving again gives the same bytes.
TEST(MlcFiles, SaveThenLoadGivesTheSameBytes)
{
    test::TempDir dir;
    Fixture f;
    f.Decode(kSampleLog);
    const std::string name = dir.File("a.glc");
    ASSERT_TRUE(f.log.SaveToFile(name, false, false));
    EXPECT_EQ(test::ReadFileText(name), Concatenated(kSampleLog));

    Fixture g;
    ASSERT_TRUE(g.log.LoadFromFile(name));
    EXPECT_EQ(g.log.Events(), f.log.Events());
    EXPECT_EQ(g.log.EventCount(), 6);
    EXPECT_EQ(g.log.ByteCount(), f.log.ByteCount());
    g.log.DecodeAll();
    EXPECT_EQ(g.log.Items(), f.log.Items());
    ASSERT_TRUE(g.log.SaveToFile(dir.File("b.glc"), false, false));
    EXPECT_EQ(test::ReadFileText(dir.File("b.glc")), test::ReadFileText(name));
    EXPECT_TRUE(f.errors.empty());
    EXPECT_TRUE(g.errors.empty());
}

// The second argument lets SaveToFile create missing folders, and the third lets it replace an
// existing file. Each of the three refusals here adds one error and leaves the events as they
// were.
TEST(MlcFiles, SaveHonoursFolderAndOverwriteFlags)
{
    test::TempDir dir;
    Fixture f;
    f.Decode(kSampleLog);
    const std::string nested = dir.File("x/y/log.glc");

    EXPECT_FALSE(f.log.SaveToFile(nested, false, true));
    // A refused save creates no folder either.
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "x"));
    EXPECT_TRUE(f.log.SaveToFile(nested, true, false));
    EXPECT_EQ(test::ReadFileText(nested), Concatenated(kSampleLog));

    test::WriteFileText(nested, "old");
    EXPECT_FALSE(f.log.SaveToFile(nested, true, false));
    // Without overwriting, the existing file keeps its content.
    EXPECT_EQ(test::ReadFileText(nested), "old");
    EXPECT_TRUE(f.log.SaveToFile(nested, false, true));
    EXPECT_EQ(test::ReadFileText(nested), Concatenated(kSampleLog));

    EXPECT_FALSE(f.log.SaveToFile(dir.Path().string(), true, true)); // a folder cannot be replaced
    EXPECT_EQ(f.errors.size(), 3u);
    EXPECT_EQ(f.log.EventCount(), 6); // a failed save leaves the events alone
}

// Even with overwriting allowed, the save fails in a read-only folder. The old content survives,
// and the error text includes the file path.
TEST(MlcFiles, AWriteThatFailsKeepsTheOldFileAndNamesIt)
{
    test::TempDir dir;
    Fixture f;
    f.Decode(kSampleLog);
    const std::string name = dir.File("kept.glc");
    test::WriteFileText(name, "old");
    {
        // readOnly ends with the inner block, before the file is read back.
        test::ReadOnlyFolder readOnly(dir.Path());
        EXPECT_FALSE(f.log.SaveToFile(name, false, true));
    }
    EXPECT_EQ(test::ReadFileText(name), "old");
    ASSERT_EQ(f.errors.size(), 1u);
    EXPECT_NE(f.errors[0].find(name), std::string::npos) << f.errors[0];
}

// A damaged load returns false, keeps the events read before the fault, and names the offset of
// the bad length byte. In "last event cut short", the length 5 at offset 3 has only three bytes
// after it, so code 10 is kept with {1, 2}. A lone length byte at the end is dropped.
TEST(MlcFiles, DamagedFilesKeepWhatWasRead)
{
    struct Case
    {
        const char* what;
        std::string bytes;
        bool ok;
        TMLCEvents events;
        const char* error; // part of the message
    };
    // Literals with an embedded zero byte are built with an explicit size, since a C string would
    // end at it.
    const Case cases[] = {
        {"empty file", "", true, {}, nullptr},
        {"events of L = 1", "\x01\x05\x01\x2A", true, {{5, {}}, {42, {}}}, nullptr},
        {"length 0 inside", std::string("\x02\x08\x01\x00\x02\x08\x02", 7), false, {{8, {1}}}, "offset 3"},
        {"length 0 first", std::string("\x00\x02\x08\x01", 4), false, {}, "offset 0"},
        {"last event cut short", "\x02\x08\x01\x05\x0A\x01\x02", false, {{8, {1}}, {10, {1, 2}}}, "offset 3"},
        {"only a length byte", "\x02\x08\x01\x05", false, {{8, {1}}}, "offset 3"},
    };
    test::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::WriteFileText(dir.File("in.glc"), c.bytes);
        Fixture f;
        // The version 2 decoded here shows that any load, good or bad, puts the version back to 1
        // and clears the items.
        f.Decode({{2, 32, 2}});
        EXPECT_EQ(f.log.LoadFromFile(dir.File("in.glc")), c.ok);
        EXPECT_EQ(f.log.Events(), c.events);
        EXPECT_EQ(f.log.EventCount(), static_cast<int>(c.events.size()));
        EXPECT_EQ(f.log.Version(), 1);
        EXPECT_TRUE(f.log.Items().empty());
        if (c.error) {
            ASSERT_EQ(f.errors.size(), 1u);
            EXPECT_NE(f.errors[0].find(c.error), std::string::npos) << f.errors[0];
        } else {
            EXPECT_TRUE(f.errors.empty());
        }
    }
}

// A missing file and a folder path both fail before anything changes. Events, version, items and
// names stay as decoded, and one error names the path.
TEST(MlcFiles, UnreadableFileChangesNothing)
{
    test::TempDir dir;
    for (const std::string& name : {dir.File("missing.glc"), dir.Path().string()}) {
        SCOPED_TRACE(name);
        Fixture f;
        f.Decode(kSampleLog);
        // Copied, so the check after the failed load compares against the earlier contents.
        const TMLCItemDataArray items = f.log.Items();
        EXPECT_FALSE(f.log.LoadFromFile(name));
        EXPECT_EQ(f.log.EventCount(), 6);
        EXPECT_EQ(f.log.Version(), 2);
        EXPECT_EQ(f.log.Items(), items);
        EXPECT_EQ(f.log.SetupNames().size(), 1u);
        ASSERT_EQ(f.errors.size(), 1u);
        EXPECT_NE(f.errors[0].find(name), std::string::npos);
    }
}

} // namespace
} // namespace qrl
