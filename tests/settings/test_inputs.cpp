/*
 * Tests the input settings logic. ProcessInputSetting and ProcessInputSMSText store module
 * responses in InputsGroup entries, and RefreshInputs turns the entries into per-input controls
 * using a CID event catalogue and a model from IoModelFromProduct. Setters then edit the controls
 * within what the module can hold, and ComposeInputs turns them back into write commands. The
 * catalogue, phrase table and item names are small fixtures, so expected texts can be read off
 * directly. Echo feeds composed writes back through the response parsers to check the round trip.
 * Tests process responses, then refresh, then edit, describe or compose.
 */
#include "link/commands.h"
#include "settings/inputs.h"
#include "util/codecs.h"
#include "util/codepage.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace qrl {
namespace {

// Builds a catalogue entry from a four-character code. A leading '1' gives qualifier 6 and any
// other character 7, and the last three characters become Digits, so code needs at least four
// digits.
TCIDDescription Event(const char* description, const char* code, const char* groupWord, const char* zoneWord,
                      bool restore, bool hours24, int phrase = -1, const char16_t* help = u"")
{
    TCIDDescription event;
    event.Description = AnsiToWide(description);
    event.FileDescription = event.Description;
    event.HelpText = help;
    event.Code = code;
    event.Qualifier = code[0] == '1' ? 6 : 7;
    for (int i = 0; i < 3; ++i)
        event.Digits[i] = code[i + 1] - '0';
    event.GroupWord = groupWord;
    event.ZoneWord = zoneWord;
    event.Restore = restore;
    event.Hours24 = hours24;
    event.Phrase = phrase;
    return event;
}

// A small catalogue: index 5 is the custom code entry.
const std::vector<TCIDDescription> kCatalogue{
    Event("Medical alarm", "1100", "partition", "zone", true, true, 1001, u"Call a doctor"),
    Event("Duress alarm", "1121", "partition", "user", false, true),
    Event("Burglary alarm", "1130", "partition", "zone", true, false),
    Event("Disarmed by user", "1401", "partition", "user", false, false),
    Event("System trouble", "1300", "null", "module", true, false),
};
// One past the five fixture entries. Passing this index picks the custom code row; kCustom + 1 is
// refused as a corrupt catalogue.
constexpr int kCustom = 5;

// Only phrases 23 and 86 have texts; any other number renders as "P" plus the number.
WideString Phrase(int number)
{
    static const std::map<int, std::u16string> texts{{23, u"Input"}, {86, u"Custom code"}};
    const auto it = texts.find(number);
    return it == texts.end() ? u"P" + AnsiToWide(std::to_string(number)) : it->second;
}

// Item names "K<kind>#<index>" and additional phrases "[k]".
const InputNames kNames{
    [](int kind, int index) { return AnsiToWide("K" + std::to_string(kind) + "#" + std::to_string(index)); },
    [](int index) { return AnsiToWide("[" + std::to_string(index) + "]"); },
};

// Response layout: index, flags, max violations, sensitivity, no-reaction seconds as two
// big-endian bytes, then the five code bytes. That is 11 bytes in all, the length Echo copies for
// setting writes.
tduomenys SettingPayload(std::uint8_t index, std::uint8_t flags, std::uint8_t maxViolations, std::uint8_t sensitivity,
                         std::uint16_t noReaction, CidCodeBytes code)
{
    tduomenys payload{
        index, flags, maxViolations, sensitivity, std::uint8_t(noReaction >> 8), std::uint8_t(noReaction & 0xFF)};
    payload.reserve(payload.size() + code.size());
    payload.insert(payload.end(), code.begin(), code.end());
    return payload;
}

// Index byte, then the text as WideToBytes encodes it, cut or zero padded to size. 61 is the full
// response length, and 60 is used to build a response one byte too short.
tduomenys TextPayload(std::uint8_t index, std::u16string_view text, std::size_t size = 61)
{
    tduomenys payload{index};
    const tduomenys bytes = WideToBytes(text);
    payload.insert(payload.end(), bytes.begin(), bytes.end());
    payload.resize(size, 0);
    return payload;
}

// The response a module gives to a write: the code with its top bit set and the written payload.
tduomenys Echo(const PlannedCommand& command, std::size_t length)
{
    // Drops byte 0 of the report and copies the next length bytes, so the result starts at the
    // index byte as the parsers expect.
    return tduomenys(command.report.begin() + 1, command.report.begin() + 1 + static_cast<long>(length));
}

class InputsTest : public ::testing::Test
{
protected:
    // The second IoModelFromProduct argument is fixed to true, and the catalogue is always the
    // five-entry fixture.
    InputsContext Context(const char* product = "QRL0G v1.10", bool alarmSystem = false, bool esim = false) const
    {
        InputsContext context;
        context.model = IoModelFromProduct(product, true);
        context.alarmSystem = alarmSystem;
        context.esim = esim;
        context.catalogue = kCatalogue;
        return context;
    }

    // Stores a reported setting for input 0 and refreshes the page.
    const InputControls& Load(std::uint8_t flags, CidCodeBytes code, std::uint8_t sensitivity = 4,
                              const InputsContext* context = nullptr)
    {
        ProcessInputSetting(group, SettingPayload(0, flags, 0, sensitivity, 0, code));
        RefreshInputs(group, context ? *context : Context());
        return group.controls[0];
    }

    InputsGroup group;
};

// Byte 0 holds the qualifier; the following nibbles, in order, are three event digits, two
// partition digits and three zone digits. For 06 13 00 10 05 that gives event 130, partition 01
// and zone 005, so the fields are {6, 130, 1, 5}. The text starts with 3 for qualifier 7 and with
// 1 otherwise. Nibbles above 9 still add up: 1, A, F make event 100 + 100 + 15 = 215.
TEST(CidCodeTest, NibblesDecodeToTextAndFields)
{
    struct Case
    {
        CidCodeBytes code;
        const char* text;
        CidFields fields;
    };
    const Case cases[] = {
        {{0x06, 0x13, 0x00, 0x10, 0x05}, "1130", {6, 130, 1, 5}},
        {{0x07, 0x40, 0x10, 0x81, 0x23}, "3401", {7, 401, 8, 123}},
        {{0x00, 0x00, 0x00, 0x00, 0x00}, "1000", {0, 0, 0, 0}},
        {{0x06, 0x1A, 0xF0, 0x00, 0x00}, "11AF", {6, 215, 0, 0}}, // corrupt digits never match a catalogue code
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CidCodeText(c.code), c.text);
        EXPECT_EQ(DecodeCidCode(c.code), c.fields);
    }
    // The corrupt-digit case is left out, because event 215 cannot be encoded back into nibbles A
    // and F.
    for (const Case& c : {cases[0], cases[1], cases[2]})
        EXPECT_EQ(EncodeCidCode(c.fields), c.code);
}

// A response is stored only when it has full length and an index below kInputCount. A shorter,
// out-of-range or empty payload leaves the whole group equal to its earlier copy.
TEST_F(InputsTest, SettingResponsesStoreOnlyWhenLongEnoughAndInRange)
{
    const CidCodeBytes code{0x06, 0x13, 0x00, 0x10, 0x05};
    ProcessInputSetting(group, SettingPayload(3, 0x69, 7, 12, 0x1234, code));
    const InputEntry& entry = group.entries[3];
    EXPECT_EQ(entry.Flags, 0x69);
    EXPECT_EQ(entry.MaxViolations, 7);
    EXPECT_EQ(entry.Sensitivity, 12);
    EXPECT_EQ(entry.NoReactionSeconds, 0x1234);
    EXPECT_EQ(entry.CidCode, code);

    const InputsGroup before = group;
    tduomenys shortPayload = SettingPayload(1, 0x01, 1, 1, 1, code);
    shortPayload.pop_back();
    ProcessInputSetting(group, shortPayload);
    ProcessInputSetting(group, SettingPayload(6, 0x01, 1, 1, 1, code));
    ProcessInputSetting(group, {});
    EXPECT_EQ(group, before);
}

// SmsText starts as "Input" plus the one-based input number. Trailing spaces and control
// characters are trimmed, leading spaces stay, and 30 characters fit. A 60-byte response or index
// 6 changes nothing.
TEST_F(InputsTest, SmsTextResponsesDropTrailingBlanksAndControls)
{
    EXPECT_EQ(group.entries[0].SmsText, u"Input1");
    ProcessInputSMSText(group, TextPayload(2, u"  Door open \t "));
    EXPECT_EQ(group.entries[2].SmsText, u"  Door open");
    const std::u16string thirty(30, u'x');
    ProcessInputSMSText(group, TextPayload(5, thirty));
    EXPECT_EQ(group.entries[5].SmsText, thirty);

    const InputsGroup before = group;
    ProcessInputSMSText(group, TextPayload(1, u"Short", 60));
    ProcessInputSMSText(group, TextPayload(6, u"Beyond"));
    EXPECT_EQ(group, before);
}

// RefreshInputs picks the catalogue index whose code matches the stored code, or the custom row if
// none does. The code it will write has out-of-range cells and disallowed flags corrected.
TEST_F(InputsTest, RefreshChoosesTheEventTheCodeNames)
{
    struct Case
    {
        const char* name;
        std::uint8_t flags;
        CidCodeBytes code;
        int eventIndex;
        CidCodeBytes controlCode; // what will be written
        bool restore;
        bool hours24;
    };
    const Case cases[] = {
        // Group 1 names partition index 0, zone 5 names zone index 4.
        {"catalogue match", 0x41, {0x06, 0x13, 0x00, 0x10, 0x05}, 2, {0x06, 0x13, 0x00, 0x10, 0x05}, true, false},
        // "1000": the first entry with its default cells (zone = the input's own index + 1).
        {"no event", 0x01, {}, 0, {0x06, 0x10, 0x00, 0x10, 0x01}, false, true},
        // No entry has 1199: the custom row shows the code as it is.
        {"custom", 0x21, {0x06, 0x19, 0x99, 0x21, 0x23}, kCustom, {0x06, 0x19, 0x99, 0x21, 0x23}, false, true},
        {"custom restore", 0x40, {0x07, 0x13, 0x00, 0x10, 0x05}, kCustom, {0x07, 0x13, 0x00, 0x10, 0x05}, true, false},
        // Partition 9 and zone 65 lie beyond their cells: the defaults (partition 1, zone 1) are written.
        {"cells out of range", 0x01, {0x06, 0x13, 0x00, 0x90, 0x65}, 2, {0x06, 0x13, 0x00, 0x10, 0x01}, false, false},
        // 1121 allows no restore: the stored "Restore" is dropped; "24H" comes from the event.
        {"restore not allowed", 0x41, {0x06, 0x12, 0x10, 0x10, 0x07}, 1, {0x06, 0x12, 0x10, 0x10, 0x07}, false, true},
        // The custom row cannot hold event 000: it shows 001.
        {"custom event zero",
         0x01,
         {0x07, 0x00, 0x00, 0x00, 0x00},
         kCustom,
         {0x07, 0x00, 0x10, 0x00, 0x00},
         false,
         false},
        // An element word "null" writes 0 for its number; module numbers count from 0.
        {"null element", 0x01, {0x06, 0x30, 0x04, 0x20, 0x03}, 4, {0x06, 0x30, 0x00, 0x00, 0x03}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const InputControls& controls = Load(c.flags, c.code);
        EXPECT_EQ(controls.eventIndex, c.eventIndex);
        EXPECT_EQ(controls.code, c.controlCode);
        EXPECT_EQ(controls.restore, c.restore);
        EXPECT_EQ(controls.hours24, c.hours24);
    }
}

// Sensitivity is stored in hundreds of milliseconds: 7 gives 700 ms, 30 gives 3000 clamped to
// 2500, and 0 rises to the 400 ms floor.
TEST_F(InputsTest, RefreshLoadsModeContactAndTimes)
{
    ProcessInputSetting(group, SettingPayload(4, 0x0A, 3, 7, 600, {}));
    ProcessInputSetting(group, SettingPayload(5, 0x01, 0, 0, 0, {}));
    ProcessInputSetting(group, SettingPayload(1, 0x02, 0, 30, 65535, {}));
    RefreshInputs(group, Context());
    EXPECT_EQ(group.controls[4].mode, kInputSendSms);
    EXPECT_TRUE(group.controls[4].contactNC);
    EXPECT_EQ(group.controls[4].sensitivityMs, 700);
    EXPECT_EQ(group.controls[4].noReactionSeconds, 600);
    EXPECT_EQ(group.controls[5].sensitivityMs, 400); // the control starts at 400 ms
    EXPECT_EQ(group.controls[1].sensitivityMs, 2500);
    EXPECT_EQ(group.controls[1].noReactionSeconds, 65535);
}

TEST_F(InputsTest, InputWhoseModeIsNotListedIsStillWrittenAsReported)
{
    // An eSIM QRL1 lists no "Send SMS", yet the input goes back to the module as it came.
    const InputsContext esim = Context("QRL1G v1.10", false, true);
    ASSERT_FALSE(InputModeListed(0, kInputSendSms, esim));
    const CidCodeBytes code{0x06, 0x13, 0x00, 0x10, 0x05};
    ProcessInputSetting(group, SettingPayload(0, 0x4A, 2, 9, 30, code));
    ProcessInputSMSText(group, TextPayload(0, u"Garage"));
    RefreshInputs(group, esim);
    CommandList out;
    ComposeInputs(group, out);
    // The 11 setting bytes written back equal the 11 bytes received, even though the context lists
    // no such mode.
    EXPECT_EQ(Echo(out[0], 11), SettingPayload(0, 0x4A, 2, 9, 30, code));

    // Choosing "ESIM" afterwards rebuilds the lists and the input falls back to "Not Used".
    RebuildInputModeLists(group, esim);
    EXPECT_EQ(group.controls[0].mode, kInputNotUsed);
}

// By default each input lists modes 0, 1 and 2. An eSIM QRL1 drops mode 2, and Alarm System adds
// mode 3 only on input index 5.
TEST_F(InputsTest, ModeListsFollowModelEsimAndModuleType)
{
    struct Case
    {
        const char* product;
        bool alarmSystem;
        bool esim;
        int input;
        std::vector<int> modes;
    };
    const Case cases[] = {
        {"QRL0G", false, false, 5, {0, 1, 2}}, {"QRL1G", false, true, 0, {0, 1}},
        {"QRL0G", false, true, 0, {0, 1, 2}},  {"QRL0G", true, false, 5, {0, 1, 2, 3}},
        {"QRL0G", true, false, 4, {0, 1, 2}},  {"QRL1G", true, true, 5, {0, 1, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.product) + " input " + std::to_string(c.input));
        std::vector<int> modes;
        for (const InputModeItem& item : InputModeList(c.input, Context(c.product, c.alarmSystem, c.esim)))
            modes.push_back(item.mode);
        EXPECT_EQ(modes, c.modes);
    }
    // The third item of the default list carries phrase 95.
    EXPECT_EQ(InputModeList(0, Context())[2].phrase, 95);
}

// The product string and the 119i flag decide which of the six inputs show and how they are
// captioned. Where the terminal names shift to lower inputs, the remaining inputs get "Input n",
// with n the zero-based index.
TEST(InputModelTest, ShownInputsTerminalsAndCaptions)
{
    struct Case
    {
        const char* product;
        bool supports119i;
        std::array<bool, kInputCount> shown;
        std::array<const char16_t*, kInputCount> captions;
    };
    const Case cases[] = {
        {"QRL0G_(VP) v1.2", false, {1, 1, 1, 1, 1, 1}, {u"IN1", u"IN2", u"PGM", u"RIN+", u"CLK", u"DAT+"}},
        {"QRL1G v1.2", false, {1, 1, 1, 0, 1, 1}, {u"IN1", u"IN2", u"PGM", u"RIN+", u"CLK", u"DAT+"}},
        {"QRL1PG v1.2", false, {1, 1, 1, 1, 1, 1}, {u"IN1", u"IN2", u"PGM", u"RIN+", u"CLK", u"DAT+"}},
        {"QRL0E4 v1.2", false, {1, 1, 1, 0, 0, 0}, {u"IN1", u"IN2", u"PGM", u"CLK", u"DAT+", u"Input 5"}},
        {"QRL0E4 v1.2", true, {1, 1, 1, 1, 1, 0}, {u"IN1", u"IN2", u"PGM", u"CLK", u"DAT+", u"Input 5"}},
        {"QRL1 v1.2", true, {1, 1, 0, 0, 0, 0}, {u"Input 0", u"Input 1", u"CLK", u"DAT+", u"Input 4", u"Input 5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.product);
        const IoModel model = IoModelFromProduct(c.product, c.supports119i);
        EXPECT_EQ(InputsShown(model), c.shown);
        for (int input = 0; input < kInputCount; ++input)
            EXPECT_EQ(InputCaption(input, model, Phrase), c.captions[input]) << input;
    }
}

// Without Alarm System the partition cell offers 8 items and the zone cell 64; with it, the counts
// shrink to 1 and 6.
TEST_F(InputsTest, ElementCellsFollowTheEventAndModuleType)
{
    // Input 3 with "Medical alarm": partition cell and zone cell, the zone defaulting to the input's own.
    ASSERT_EQ(ChooseInputEvent(group, 3, 0, Context()), "");
    InputEventView view = DescribeInputEvent(group, 3, Context());
    EXPECT_FALSE(view.custom);
    EXPECT_TRUE(view.restoreShown);
    EXPECT_FALSE(view.helpShown);
    EXPECT_EQ(view.elements[0], (InputElementCell{true, 4, 1, 8, 0}));
    EXPECT_EQ(view.elements[1], (InputElementCell{true, 1, 1, 64, 3}));

    // On "Alarm System" the cells shrink and the event's help shows.
    const InputsContext alarm = Context("QRL0G", true);
    ASSERT_EQ(ChooseInputEvent(group, 3, 0, alarm), "");
    view = DescribeInputEvent(group, 3, alarm);
    EXPECT_EQ(view.elements[0].count, 1);
    EXPECT_EQ(view.elements[1].count, 6);
    EXPECT_TRUE(view.helpShown);
    EXPECT_EQ(view.help, u"Call a doctor");

    // Under Alarm System, zone index 5 is the last one accepted; 6 and -1 are refused. The stored
    // code then holds zone 6, the index plus one, with Medical alarm's event 100 and partition 1.
    EXPECT_TRUE(SetInputElementIndex(group, 3, 1, 5, alarm));
    EXPECT_FALSE(SetInputElementIndex(group, 3, 1, 6, alarm));
    EXPECT_FALSE(SetInputElementIndex(group, 3, 0, -1, alarm));
    EXPECT_EQ(DecodeCidCode(group.controls[3].code), (CidFields{6, 100, 1, 6}));

    // "System trouble": the group cell is off, the module cell counts from 0.
    ASSERT_EQ(ChooseInputEvent(group, 3, 4, Context()), "");
    view = DescribeInputEvent(group, 3, Context());
    EXPECT_FALSE(view.elements[0].on);
    // System trouble's group cell is off, so setting it fails. Its module cell lists 16 items,
    // each shown as its number and a kind-2 item name.
    EXPECT_FALSE(SetInputElementIndex(group, 3, 0, 0, Context()));
    EXPECT_EQ(InputElementMenu(view.elements[1], kNames).at(15), u"15: K2#15");
    EXPECT_EQ(InputElementMenu(view.elements[1], kNames).size(), 16u);
}

// The stored code 07 60 21 30 42 decodes to {7, 602, 13, 42}, and it seeds the custom row later in
// this test.
TEST_F(InputsTest, ChoosingEventsAndTheCustomRow)
{
    const InputsContext context = Context();
    group.controls[2].restore = true;
    ProcessInputSetting(group, SettingPayload(2, 0x20, 0, 4, 0, {0x07, 0x60, 0x21, 0x30, 0x42}));

    const InputsGroup before = group;
    // An index past the custom row returns the catalogue error text and changes nothing.
    EXPECT_EQ(ChooseInputEvent(group, 2, kCustom + 1, context), "Corrupted CID_Descriptions.txt file");
    EXPECT_EQ(group, before);

    // "Duress alarm" allows no restore and is a 24-hour event.
    ASSERT_EQ(ChooseInputEvent(group, 2, 1, context), "");
    EXPECT_FALSE(group.controls[2].restore);
    EXPECT_TRUE(group.controls[2].hours24);
    // A custom code is refused while a catalogue event is chosen.
    EXPECT_FALSE(SetInputCustomCode(group, 2, {6, 1, 1, 1}, context));

    // The custom row starts from the stored code, "24H" from the stored flag.
    group.controls[2].hours24 = false;
    ASSERT_EQ(ChooseInputEvent(group, 2, kCustom, context), "");
    EXPECT_TRUE(group.controls[2].hours24);
    EXPECT_EQ(DescribeInputEvent(group, 2, context).customCode, (CidFields{7, 602, 13, 42}));
    // Custom fields are clamped into range: qualifier 5 becomes 6, event 1200 becomes 999,
    // partition 150 becomes 99 and zone -3 becomes 0.
    EXPECT_TRUE(SetInputCustomCode(group, 2, {5, 1200, 150, -3}, context));
    EXPECT_EQ(DecodeCidCode(group.controls[2].code), (CidFields{6, 999, 99, 0}));
}

// Catalogue events with a preview join additional phrases and item names from kNames; 1130 and
// 1300 have none and give empty text.
TEST_F(InputsTest, SmsPreviewTexts)
{
    struct Case
    {
        int event;
        int zoneIndex; // index of element 2
        bool restore;
        const char16_t* preview;
    };
    const Case cases[] = {
        {0, 4, false, u"[1] [7] K1#4"},  // 1100: zone name
        {1, 2, false, u"[1] [10] K3#2"}, // 1121: user name
        {3, 7, false, u"K3#7 [3] K4#0"}, // 1401: user, "disarmed", partition
        {2, 0, false, u""},              // 1130 has no preview
        {4, 0, false, u""},
    };
    const InputsContext context = Context();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        ASSERT_EQ(ChooseInputEvent(group, 0, c.event, context), "");
        ASSERT_TRUE(SetInputElementIndex(group, 0, 1, c.zoneIndex, context));
        EXPECT_EQ(InputSmsPreview(group, 0, context, kNames), c.preview);
    }

    // The custom preview prints E, three event digits, two partition digits and three zone digits:
    // 130, 1, 5 becomes E13001005. With restore set and qualifier 7, an R copy comes first.
    ASSERT_EQ(ChooseInputEvent(group, 0, kCustom, context), "");
    ASSERT_TRUE(SetInputCustomCode(group, 0, {6, 130, 1, 5}, context));
    EXPECT_EQ(InputSmsPreview(group, 0, context, kNames), u"E13001005");
    group.controls[0].restore = true;
    ASSERT_TRUE(SetInputCustomCode(group, 0, {7, 7, 0, 12}, context));
    EXPECT_EQ(InputSmsPreview(group, 0, context, kNames), u"R00700012 E00700012");
}

// InputsShowingItem returns the inputs whose cells name item (kind, index). After input 0's zone
// moves to 2, kind 1 index 2 names inputs 0 and 2. Every input names partition item kind 4 index
// 0, and none names kind 3 index 2.
TEST_F(InputsTest, RenamedZoneRepaintsEveryInputShowingIt)
{
    const InputsContext context = Context();
    ResetInputChoices(group, context); // "Medical alarm" everywhere, zone = own index
    ASSERT_TRUE(SetInputElementIndex(group, 0, 1, 2, context));
    EXPECT_EQ(InputsShowingItem(group, context, 1, 2), (std::vector<int>{0, 2}));
    EXPECT_EQ(InputsShowingItem(group, context, 4, 0), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_TRUE(InputsShowingItem(group, context, 3, 2).empty());
}

// someone differs from nobody only by 0x0040 in its second word. Only a Send SMS input warns, and
// only when no word carries that bit.
TEST(InputWarningTest, SmsInputWithoutAlarmSmsUserReachesNobody)
{
    InputControls sms;
    sms.mode = kInputSendSms;
    InputControls cid;
    cid.mode = kInputSendCid;
    const std::vector<std::uint16_t> nobody{0x0001, 0x0080, 0};
    const std::vector<std::uint16_t> someone{0x0001, 0x0040, 0};
    EXPECT_TRUE(SmsInputReachesNobody(sms, nobody));
    EXPECT_FALSE(SmsInputReachesNobody(sms, someone));
    EXPECT_FALSE(SmsInputReachesNobody(cid, nobody));
}

// NoReactionSeconds adds hours, minutes and seconds and caps at 65535, which is 18:12:15.
// Sensitivity is clamped to 400 to 2500 ms.
TEST(InputTimeTest, LimitsOfSensitivityAndNoReaction)
{
    EXPECT_EQ(NoReactionSeconds(0, 10, 0), 600);
    EXPECT_EQ(NoReactionSeconds(20, 0, 0), 65535); // 18:12:15
    EXPECT_EQ(NoReactionSeconds(18, 12, 15), 65535);
    EXPECT_EQ(NoReactionSeconds(18, 12, 14), 65534);
    EXPECT_EQ(ClampSensitivityMs(100), 400);
    EXPECT_EQ(ClampSensitivityMs(2600), 2500);
}

TEST_F(InputsTest, DefaultsAndModuleTypeReset)
{
    const InputsContext context = Context();
    group.controls[1] = {kInputSendSms, true, true, true, 900, 77, kCustom, {0x07, 0x99, 0x90, 0x00, 0x00}};
    group.entries[1].SmsText = u"Changed";
    SetInputDefaults(group, context);
    for (int input = 0; input < kInputCount; ++input) {
        SCOPED_TRACE(input);
        const InputControls& controls = group.controls[input];
        EXPECT_EQ(controls.mode, kInputNotUsed);
        EXPECT_FALSE(controls.contactNC || controls.restore || controls.hours24);
        EXPECT_EQ(controls.sensitivityMs, 400);
        EXPECT_EQ(controls.noReactionSeconds, 0);
        EXPECT_EQ(controls.eventIndex, 2); // burglary, as a reset module has it
        EXPECT_EQ(DecodeCidCode(controls.code), (CidFields{6, 130, 1, input + 1}));
        EXPECT_EQ(group.entries[input].SmsText, u"Input" + AnsiToWide(std::to_string(input + 1)));
    }

    group.controls[4].mode = kInputSendCid;
    // ResetInputChoices also sets the mode back to not used, but it picks event 0, not the
    // defaults' burglary event.
    ResetInputChoices(group, context);
    EXPECT_EQ(group.controls[4].mode, kInputNotUsed);
    EXPECT_EQ(group.controls[4].eventIndex, 0);
}

TEST_F(InputsTest, ComposeWritesEveryInputWithItsText)
{
    const InputsContext context = Context("QRL1 v1.0"); // a two-input model still writes all six
    ProcessInputSetting(group, SettingPayload(5, 0, 9, 0, 0, {}));
    RefreshInputs(group, context);
    InputControls& controls = group.controls[5];
    controls.mode = kInputSendCid;
    controls.contactNC = true;
    controls.restore = true;
    controls.sensitivityMs = 400;
    controls.noReactionSeconds = NoReactionSeconds(0, 10, 0);
    ASSERT_EQ(ChooseInputEvent(group, 5, 2, context), "");
    SetInputSmsText(group, 5, u"Back door opened by someone unknown"); // kept to 30 characters

    CommandList out;
    ComposeInputs(group, out);
    // Twelve commands, a setting write followed by a text write for each input, so input i's
    // setting is at position 2i.
    ASSERT_EQ(out.size(), 12u);
    for (const PlannedCommand& command : out)
        EXPECT_EQ(command.pauseAfterMs, 5);

    tduomenys setting(cmd::kCommandSize, 0);
    // Code 0x0F, index 5, flags, max violations 9 kept from the response, and sensitivity 4 for
    // 400 ms. Then 600 seconds as 02 58, and the burglary code with zone 6, one past input index
    // 5, all zero padded to kCommandSize.
    const tduomenys fields{0x0F, 5, 0x49, 9, 4, 0x02, 0x58, 0x06, 0x13, 0x00, 0x10, 0x06};
    std::copy(fields.begin(), fields.end(), setting.begin());
    EXPECT_EQ(out[10].report, setting);
    EXPECT_EQ(out[11].report, cmd::SetInputSMSText(5, u"Back door opened by someone un"));
    EXPECT_EQ(out[0].report[0], 0x0F);
    EXPECT_EQ(out[1].report, cmd::SetInputSMSText(0, u"Input1"));
}

TEST_F(InputsTest, ComposedWritesReadBackAsTheSameInputs)
{
    const InputsContext context = Context("QRL0G v1.10");
    const std::uint8_t flags[kInputCount] = {0x01, 0x4A, 0x02, 0x69, 0x00, 0x21};
    for (int i = 0; i < kInputCount; ++i) {
        ProcessInputSetting(group, SettingPayload(std::uint8_t(i), flags[i], std::uint8_t(i * 3), std::uint8_t(4 + i),
                                                  std::uint16_t(100 * i), {}));
        ProcessInputSMSText(group, TextPayload(std::uint8_t(i), u"Zone " + AnsiToWide(std::to_string(i)) + u" é"));
    }
    RefreshInputs(group, context);
    ASSERT_EQ(ChooseInputEvent(group, 0, 2, context), "");
    ASSERT_TRUE(SetInputElementIndex(group, 0, 0, 7, context));
    ASSERT_TRUE(SetInputElementIndex(group, 0, 1, 63, context));
    ASSERT_EQ(ChooseInputEvent(group, 1, 3, context), "");
    ASSERT_TRUE(SetInputElementIndex(group, 1, 1, 41, context));
    ASSERT_EQ(ChooseInputEvent(group, 3, kCustom, context), "");
    ASSERT_TRUE(SetInputCustomCode(group, 3, {7, 987, 65, 432}, context));
    ASSERT_EQ(ChooseInputEvent(group, 4, 4, context), "");
    ASSERT_TRUE(SetInputElementIndex(group, 4, 1, 15, context));
    group.controls[2].sensitivityMs = 2500;
    group.controls[5].noReactionSeconds = 65535;

    CommandList out;
    ComposeInputs(group, out);
    InputsGroup loaded;
    // Setting writes are echoed as 11-byte setting responses and every other write as a 61-byte
    // text response.
    for (const PlannedCommand& command : out) {
        if (command.report[0] == 0x0F)
            ProcessInputSetting(loaded, Echo(command, 11));
        else
            ProcessInputSMSText(loaded, Echo(command, 61));
    }
    RefreshInputs(loaded, context);
    EXPECT_EQ(loaded.controls, group.controls);
    for (int i = 0; i < kInputCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(loaded.entries[i].SmsText, group.entries[i].SmsText);
        EXPECT_EQ(loaded.entries[i].MaxViolations, group.entries[i].MaxViolations);
    }
}

TEST_F(InputsTest, ControlSettersKeepWhatTheModuleCanHold)
{
    // Mode positions map to the list's modes: on a QRL1 with ESIM and "Alarm System" input 6 lists 0, 1, 3.
    const InputsContext qrl1 = Context("QRL1G", true, true);
    EXPECT_TRUE(ChooseInputModeAt(group, 5, 2, qrl1));
    EXPECT_EQ(group.controls[5].mode, kInputSpecial);
    EXPECT_EQ(InputModePosition(group, 5, qrl1), 2);
    EXPECT_FALSE(ChooseInputModeAt(group, 5, 3, qrl1));
    EXPECT_FALSE(ChooseInputModeAt(group, 0, -1, qrl1));
    EXPECT_EQ(group.controls[5].mode, kInputSpecial);
    // A reported "Send SMS" the list does not offer keeps its mode and shows no position.
    group.controls[0].mode = kInputSendSms;
    EXPECT_EQ(InputModePosition(group, 0, qrl1), -1);
    EXPECT_EQ(InputModePosition(group, 0, Context()), 2);

    struct TimeCase
    {
        int typed;
        int sensitivityMs;
        int noReaction;
    };
    // Each typed value goes to both setters. Sensitivity is clamped to 400..2500 and rounded down
    // to hundreds (1599 becomes 1500), and no-reaction seconds are clamped to 0..65535.
    for (const TimeCase& c : {TimeCase{450, 400, 450}, TimeCase{100, 400, 100}, TimeCase{2600, 2500, 2600},
                              TimeCase{1599, 1500, 1599}, TimeCase{72000, 2500, 65535}, TimeCase{-5, 400, 0}}) {
        SCOPED_TRACE(c.typed);
        SetInputSensitivityMs(group, 1, c.typed);
        SetInputNoReactionSeconds(group, 1, c.typed);
        EXPECT_EQ(group.controls[1].sensitivityMs, c.sensitivityMs);
        EXPECT_EQ(group.controls[1].noReactionSeconds, c.noReaction);
    }

    // "Restore" only where the event offers it: not for "Duress alarm", always for the custom code.
    const InputsContext context = Context();
    ASSERT_EQ(ChooseInputEvent(group, 2, 1, context), "");
    EXPECT_FALSE(SetInputRestore(group, 2, true, context));
    EXPECT_FALSE(group.controls[2].restore);
    ASSERT_EQ(ChooseInputEvent(group, 2, kCustom, context), "");
    EXPECT_TRUE(SetInputRestore(group, 2, true, context));
    EXPECT_TRUE(group.controls[2].restore);
    SetInputContactNC(group, 2, true);
    EXPECT_TRUE(group.controls[2].contactNC);
    SetInputContactNC(group, kInputCount, true); // out of range: nothing happens
}

TEST_F(InputsTest, ViewShowsTheControlsOfEachMode)
{
    const std::vector<std::uint16_t> nobody{0x0001, 0, 0, 0, 0};
    const std::vector<std::uint16_t> alarmSms{0, 0, kAlarmSmsNotificationBit, 0, 0};
    const InputsContext alarm = Context("QRL0G", true);
    ASSERT_EQ(ChooseInputEvent(group, 5, 0, alarm), ""); // "Medical alarm": cells, help and a preview

    struct Case
    {
        int mode;
        int input;
        const std::vector<std::uint16_t>* words;
        // sms text, event, parameters, preview, special label, CID image, warning image
        std::array<bool, 7> shown;
    };
    // Flags in array order: SMS text, event, parameters, preview, special label, CID image,
    // warning image. The warning shows only for Send SMS when no word has the alarm SMS bit, and
    // mode 7 shows nothing.
    const Case cases[] = {
        {kInputNotUsed, 5, &nobody, {false, false, false, false, false, false, false}},
        {kInputSendCid, 5, &nobody, {false, true, true, true, false, true, false}},
        {kInputSendSms, 5, &nobody, {true, false, true, false, false, false, true}},
        {kInputSendSms, 5, &alarmSms, {true, false, true, false, false, false, false}},
        {kInputSpecial, 5, &nobody, {false, false, false, false, true, false, false}},
        {kInputSpecial, 0, &nobody, {false, false, false, false, false, false, false}}, // only input 6 has it
        {7, 5, &nobody, {false, false, false, false, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " input " << c.input);
        group.controls[c.input].mode = c.mode;
        const InputView view = ViewOfInput(group, c.input, alarm, kNames, *c.words);
        const std::array<bool, 7> shown{view.smsTextShown, view.eventShown,    view.parametersShown, view.previewShown,
                                        view.specialShown, view.cidImageShown, view.warningShown};
        EXPECT_EQ(shown, c.shown);
        // The cells, custom row, restore and help show together with the event section and never
        // without it.
        EXPECT_EQ(view.cellsShown || view.customRowShown || view.restoreShown || view.helpShown, c.shown[1]);
    }

    // "Send CID" with a catalogue event: its cells with their names, help and preview.
    group.controls[5].mode = kInputSendCid;
    InputView view = ViewOfInput(group, 5, alarm, kNames, nobody);
    EXPECT_TRUE(view.cellsShown);
    EXPECT_FALSE(view.customRowShown);
    EXPECT_TRUE(view.helpShown);
    EXPECT_EQ(view.help, u"Call a doctor");
    // The zone number is the input's own index 5 plus one.
    EXPECT_EQ(view.elements[1].Number(), 6);
    // Partition item K4#0 and zone item K1#5, both named through kNames.
    EXPECT_EQ(view.elementNames, (std::array<WideString, 2>{u"K4#0", u"K1#5"}));
    EXPECT_EQ(view.preview, u"[1] [7] K1#5");
    // An event with a phrase but no help text shows no "?".
    std::vector<TCIDDescription> withoutHelp = kCatalogue;
    withoutHelp[0].HelpText.clear();
    InputsContext noHelp = alarm;
    noHelp.catalogue = withoutHelp;
    // With the help text cleared, the event's phrase alone does not show help.
    EXPECT_FALSE(ViewOfInput(group, 5, noHelp, kNames, nobody).helpShown);

    // The custom code: its row instead of the cells, and "Restore".
    ProcessInputSetting(group, SettingPayload(5, 0x01, 0, 4, 0, {0x06, 0x60, 0x21, 0x30, 0x42}));
    ASSERT_EQ(ChooseInputEvent(group, 5, kCustom, alarm), "");
    view = ViewOfInput(group, 5, alarm, kNames, nobody);
    EXPECT_FALSE(view.cellsShown);
    EXPECT_TRUE(view.customRowShown);
    EXPECT_TRUE(view.restoreShown);
    EXPECT_FALSE(view.helpShown);
    EXPECT_EQ(view.customCode, (CidFields{6, 602, 13, 42}));
    EXPECT_EQ(view.preview, u"E60213042");
}

} // namespace
} // namespace qrl
