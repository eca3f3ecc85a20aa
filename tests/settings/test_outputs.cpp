/*
 * Tests for the outputs settings group. Module read payloads go in through ProcessOutputSetting
 * and ProcessPGMPhoneNumber, the setters and ChangeOutputFunction edit the group, and
 * ComposeOutputs and ComposeControlNumbers turn it back into write reports; each test then checks
 * the resulting OutputsGroup, the report bytes or the phrase-built texts. Reads arrive one output
 * at a time, and some rules (forced pulse, help hints) only take effect once the report for the
 * last output, index 2, is in. Phrase renders each phrase as its number, so the expected texts
 * show exactly which phrases were composed and in what order.
 */
#include "link/commands.h"
#include "settings/outputs.h"
#include "util/codecs.h"
#include "util/codepage.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace qrl {
namespace {

// Phrase n reads "P<n>".
WideString Phrase(int number)
{
    return u"P" + AnsiToWide(std::to_string(number));
}

// Builds a read payload for one output: index, flags, then the 16-bit wire duration with the high
// byte first. For example, wire 200 gives {index, flags, 0x00, 0xC8}.
tduomenys OutputPayload(std::uint8_t index, std::uint8_t flags, std::uint16_t wire)
{
    return {index, flags, std::uint8_t(wire >> 8), std::uint8_t(wire & 0xFF)};
}

// Builds a control-number payload: index at byte 0, up to 15 number characters from byte 1, and
// the output mask at byte 16 only when size exceeds 16. A size of 16 therefore yields a payload
// with no mask byte.
tduomenys NumberPayload(std::uint8_t index, std::string_view number, std::uint8_t mask, std::size_t size = 20)
{
    tduomenys payload(size, 0);
    payload[0] = index;
    for (std::size_t i = 0; i < number.size() && i < 15; ++i)
        payload[1 + i] = static_cast<std::uint8_t>(number[i]);
    if (size > 16)
        payload[16] = mask;
    return payload;
}

// Turns a composed write into the payload a read would deliver: it drops the leading command byte
// and keeps length bytes, so the index lands at byte 0 as in the builders above.
tduomenys Echo(const PlannedCommand& command, std::size_t length)
{
    return tduomenys(command.report.begin() + 1, command.report.begin() + 1 + static_cast<long>(length));
}

// kOneOutput drives the single-output path of control-list editing, where the mask follows the
// number; kThreeOutputs keeps the mask under cell control.
const IoModel kThreeOutputs = IoModelFromProduct("QRL0G_(VP) v1.10", true);
const IoModel kOneOutput = IoModelFromProduct("QRL1 v1.10", false);

TEST(OutputResponsesTest, SettingStoresFlagsAndSeconds)
{
    struct Case
    {
        const char* name;
        tduomenys payload;
        int output;
        OutputEntry entry;
        OutputControls controls;
    };
    // Per these cases, the low three flag bits give the function, 0x08 gives pulse and 0x20 gives
    // inversion. For example, 0x0D is code 5 with pulse and 0x28 is code 0 with both. Arm Status
    // stores half the wire value, and a stored 0 is shown as 1 s.
    const Case cases[] = {
        {"pulse with inversion", OutputPayload(0, 0x28, 90), 0, {0x28, 90}, {0, true, true, 90}},
        {"arm status halves the wire value", OutputPayload(1, 0x0D, 200), 1, {0x0D, 100}, {5, true, false, 100}},
        {"biswitch arm/disarm", OutputPayload(2, 0x06, 65535), 2, {0x06, 65535}, {6, false, false, 65535}},
        {"zero seconds show as 00:00:01", OutputPayload(0, 0x08, 0), 0, {0x08, 0}, {0, true, false, 1}},
        {"arm status wire 1 halves to zero", OutputPayload(1, 0x0D, 1), 1, {0x0D, 0}, {5, true, false, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OutputsGroup group;
        ProcessOutputSetting(group, c.payload);
        EXPECT_EQ(group.entries[c.output], c.entry);
        EXPECT_EQ(group.controls[c.output], c.controls);
    }

    OutputsGroup group;
    const OutputsGroup before = group;
    // A 3-byte payload and output index 3 (past kOutputCount) must both leave the group untouched.
    ProcessOutputSetting(group, {0, 0x28, 0});
    ProcessOutputSetting(group, OutputPayload(3, 0x28, 5));
    EXPECT_EQ(group, before);
}

TEST(OutputResponsesTest, LastOutputAppliesThePulseRule)
{
    // "Arm" pulses only: a reported "Biswitch" stays until the last output is in, then becomes "Pulse".
    OutputsGroup group;
    // Flags 0x01 carry code 1 without the 0x08 pulse bit, so output 0 stays non-pulse until the
    // report for output 2 completes the read.
    ProcessOutputSetting(group, OutputPayload(0, 0x01, 5));
    EXPECT_FALSE(group.controls[0].pulse);
    ProcessOutputSetting(group, OutputPayload(1, 0x00, 5));
    ProcessOutputSetting(group, OutputPayload(2, 0x00, 5));
    EXPECT_TRUE(group.controls[0].pulse);
    EXPECT_FALSE(group.controls[1].pulse);
    EXPECT_EQ(group.entries[0].OutputFlags, 0x01); // the report itself stays as it came
}

TEST(OutputResponsesTest, ControlNumbers)
{
    OutputsGroup group;
    ProcessPGMPhoneNumber(group, NumberPayload(0, "37060000000", 0xC0));
    // Trailing spaces are trimmed ("4470 1   " becomes "4470 1") while inner spaces stay; 149 is
    // the last valid index.
    ProcessPGMPhoneNumber(group, NumberPayload(149, "4470 1   ", 0x20));
    // Size 17 is the shortest payload that still carries the mask at byte 16, and all 15
    // characters fit.
    ProcessPGMPhoneNumber(group, NumberPayload(7, "123456789012345", 0x80, 17));
    EXPECT_EQ(group.controlNumbers[0], (ControlNumberEntry{"37060000000", 0xC0}));
    EXPECT_EQ(group.controlNumbers[149], (ControlNumberEntry{"4470 1", 0x20}));
    EXPECT_EQ(group.controlNumbers[7], (ControlNumberEntry{"123456789012345", 0x80}));

    const OutputsGroup before = group;
    // A 16-byte payload lacks the mask byte and index 150 is past the list, so neither call
    // changes anything.
    ProcessPGMPhoneNumber(group, NumberPayload(1, "123", 0x80, 16));
    ProcessPGMPhoneNumber(group, NumberPayload(150, "123", 0x80));
    EXPECT_EQ(group, before);
}

TEST(OutputListsTest, FunctionsPerModuleType)
{
    const auto codes = [](bool alarmSystem) {
        std::vector<int> result;
        for (const OutputFunctionItem& item : OutputFunctionList(alarmSystem, Phrase))
            result.push_back(item.code);
        return result;
    };
    // Alarm-system modules list codes 0, 4 and 5; the others list codes 0 to 3 and 6. The last
    // item of the second list joins two phrases with " / ".
    EXPECT_EQ(codes(true), (std::vector<int>{0, 4, 5}));
    EXPECT_EQ(codes(false), (std::vector<int>{0, 1, 2, 3, 6}));
    EXPECT_EQ(OutputFunctionList(false, Phrase).back().text, u"P98 / P99");
    EXPECT_EQ(OutputFunctionList(true, Phrase)[2].text, u"P102");
    EXPECT_FALSE(OutputFunctionListed(4, false));
    EXPECT_FALSE(OutputFunctionListed(7, false));

    // Help phrase per function code; codes 4 and 5 have none, so value_or yields -1 for them.
    const int helps[] = {506, 507, 508, 509, -1, -1, 510};
    for (int code = 0; code <= 6; ++code)
        EXPECT_EQ(OutputHelpPhrase(code).value_or(-1), helps[code]) << code;
}

TEST(OutputListsTest, ShownOutputsCaptionsAndRows)
{
    struct Case
    {
        const char* product;
        bool supports119i;
        std::array<bool, kOutputCount> shown;
        std::array<const char16_t*, kOutputCount> captions;
        int rows;
    };
    // Shown outputs, captions and row count depend on the product and the 119i flag. The
    // three-output model without the flag hides output 2, and the single-output model shows only
    // output 0, with phrase-based captions.
    const Case cases[] = {
        {"QRL0G_(VP) v1.2", false, {1, 1, 1}, {u"PGM", u"IN1", u"DAT"}, 150},
        {"QRL1PG v1.2", false, {1, 1, 1}, {u"PGM", u"IN1", u"DAT"}, 32},
        {"QRL0E4 v1.2", false, {1, 1, 0}, {u"PGM", u"IN2", u"DAT"}, 32},
        {"QRL0E4 v1.2", true, {1, 1, 1}, {u"PGM", u"IN2", u"DAT"}, 32},
        {"QRL1 v1.2", true, {1, 0, 0}, {u"P87 1", u"DAT", u"P87 3"}, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.product);
        const IoModel model = IoModelFromProduct(c.product, c.supports119i);
        EXPECT_EQ(OutputsShown(model), c.shown);
        // In every case here, a model counts as single-output exactly when output 1 is hidden.
        EXPECT_EQ(SingleOutputModel(model), !c.shown[1]);
        EXPECT_EQ(ControlNumberRows(model), c.rows);
        for (int output = 0; output < kOutputCount; ++output)
            EXPECT_EQ(OutputCaption(output, model, Phrase), c.captions[output]) << output;
    }
}

class FunctionChangeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Mask bit 0x80 marks OC 1 (output 0): entries 0 and 3 control it, entry 5 does not.
        group.controlNumbers[0] = {"37061111111", 0x80};
        group.controlNumbers[3] = {"37062222222", 0xC0};
        group.controlNumbers[5] = {"37063333333", 0x40};
    }

    // Changes OC 1 to code, answering the question with answer; returns the question asked.
    WideString Change(int code, bool answer, bool bulkRead = false)
    {
        WideString asked;
        ChangeOutputFunction(group, 0, code, bulkRead, Phrase, [&](const WideString& question) {
            asked = question;
            return answer;
        });
        return asked;
    }

    OutputsGroup group;
};

TEST_F(FunctionChangeTest, YesRemovesTheOutputFromItsNumbers)
{
    // The question is phrase 109 followed by the numbers controlling OC 1, joined by "; ".
    // Answering yes clears bit 0x80 from each: 0xC0 becomes 0x40, and entry 0, left with mask 0,
    // is freed including its number.
    EXPECT_EQ(Change(kOutputArm, true), u"P109\n\n37061111111; 37062222222");
    EXPECT_EQ(group.controlNumbers[0], ControlNumberEntry{}); // controlled only OC 1: now free
    EXPECT_EQ(group.controlNumbers[3], (ControlNumberEntry{"37062222222", 0x40}));
    EXPECT_EQ(group.controlNumbers[5], (ControlNumberEntry{"37063333333", 0x40}));
    EXPECT_EQ(group.controls[0].function, kOutputArm);
    EXPECT_TRUE(group.controls[0].pulse);
}

TEST_F(FunctionChangeTest, NoQuestionOrNoKeepsTheNumbers)
{
    const auto numbers = group.controlNumbers;
    // A question is asked and answered no: the function still changes, but every mask is kept.
    EXPECT_FALSE(Change(kOutputDisarm, false).empty());
    EXPECT_EQ(group.controlNumbers, numbers);
    EXPECT_EQ(group.controls[0].function, kOutputDisarm) << "the function changes; the numbers keep the output";
    // Switching to Manual asks nothing, and a bulk read never asks, so the returned question stays
    // empty.
    EXPECT_EQ(Change(kOutputManual, true), u"");
    EXPECT_EQ(Change(kOutputClearAlarm, true, true), u""); // never asked during a bulk read
    EXPECT_EQ(group.controlNumbers, numbers);
    EXPECT_EQ(group.controls[0].function, kOutputClearAlarm);
}

// The help image explains the function chosen; "Siren" and "Arm Status" have no hint of their own and keep the
// one before. A read applies the hints once the last output is in.
TEST(OutputRulesTest, HelpImageHintFollowsTheFunction)
{
    OutputsGroup group;
    // Hints by step: Arm sets 507, Siren and Arm Status keep 507, Arm/Disarm sets 510, Disarm 508,
    // Clear Alarm 509, Siren keeps 509, and Manual returns to 506.
    const std::pair<int, int> steps[] = {
        {kOutputArm, 507},    {kOutputSiren, 507},      {kOutputArmStatus, 507}, {kOutputArmDisarm, 510},
        {kOutputDisarm, 508}, {kOutputClearAlarm, 509}, {kOutputSiren, 509},     {kOutputManual, 506},
    };
    EXPECT_EQ(group.helpPhrases[1], 506);
    for (const auto& [code, hint] : steps) {
        ChangeOutputFunction(group, 1, code, false, Phrase, {});
        EXPECT_EQ(group.helpPhrases[1], hint) << code;
    }

    // Flags 0x03 (code 3) and 0x02 (code 2) leave every hint at 506 until output 2 arrives. Then
    // outputs 0 and 1 get 509 and 508, while output 2's Siren (0x04) keeps 506.
    ProcessOutputSetting(group, OutputPayload(0, 0x03, 5));
    ProcessOutputSetting(group, OutputPayload(1, 0x02, 5));
    EXPECT_EQ(group.helpPhrases, (std::array{506, 506, 506}));
    ProcessOutputSetting(group, OutputPayload(2, 0x04, 5));
    EXPECT_EQ(group.helpPhrases, (std::array{509, 508, 506}));
    group.entries[0].OutputFlags = 0x05; // a template with "Arm Status": the hint of "Clear Alarm" stays
    RefreshOutputs(group);
    EXPECT_EQ(group.helpPhrases, (std::array{509, 508, 506}));
    // Rebuilding the function lists resets every hint to 506, as SetOutputDefaults does below.
    RebuildOutputFunctionLists(group);
    EXPECT_EQ(group.helpPhrases, (std::array{506, 506, 506}));
    ChangeOutputFunction(group, 2, kOutputArm, false, Phrase, {});
    SetOutputDefaults(group);
    EXPECT_EQ(group.helpPhrases[2], 506);
}

TEST(OutputRulesTest, PulseAndDurationLimits)
{
    OutputsGroup group;
    // Durations clamp to the range 1 to 65535. Switching to Arm Status caps the duration at 32767
    // at once, since that function is written doubled.
    SetOutputDuration(group, 0, 0);
    EXPECT_EQ(group.controls[0].durationSeconds, 1);
    SetOutputDuration(group, 0, 70000);
    EXPECT_EQ(group.controls[0].durationSeconds, 65535);
    // "Arm Status" halves the range; the duration follows the new limit at once.
    ChangeOutputFunction(group, 0, kOutputArmStatus, false, Phrase, {});
    EXPECT_EQ(group.controls[0].durationSeconds, 32767);
    SetOutputPulse(group, 0, false);
    EXPECT_FALSE(group.controls[0].pulse);

    // These four functions force pulse on, and SetOutputPulse cannot turn it off; Arm/Disarm and
    // Arm Status (output 0 above) let it go off.
    for (const int code : {kOutputArm, kOutputDisarm, kOutputClearAlarm, kOutputSiren}) {
        SCOPED_TRACE(code);
        ChangeOutputFunction(group, 1, code, false, Phrase, {});
        EXPECT_TRUE(group.controls[1].pulse);
        SetOutputPulse(group, 1, false);
        EXPECT_TRUE(group.controls[1].pulse);
    }
    ChangeOutputFunction(group, 1, kOutputArmDisarm, false, Phrase, {});
    SetOutputPulse(group, 1, false);
    EXPECT_FALSE(group.controls[1].pulse);

    SetOutputInversion(group, 2, true);
    EXPECT_TRUE(group.controls[2].inversion);
    // Output index kOutputCount is out of range, and both calls ignore it.
    SetOutputInversion(group, kOutputCount, true);                            // no such output
    ChangeOutputFunction(group, kOutputCount, kOutputArm, false, Phrase, {}); // no such output: nothing happens
}

// A module that reports 0 s gets 00:00:01 back from the next write, after the refresh that follows a read too.
TEST(OutputRulesTest, ZeroDurationIsWrittenAsOneSecond)
{
    OutputsGroup group;
    // All three outputs report wire 0, with flags 0x08, 0x0D and 0x00. After RefreshOutputs each
    // shows 1 s, and Arm Status writes that 1 s as wire 2.
    ProcessOutputSetting(group, OutputPayload(0, 0x08, 0));
    ProcessOutputSetting(group, OutputPayload(1, 0x0D, 0));
    ProcessOutputSetting(group, OutputPayload(2, 0x00, 0));
    RefreshOutputs(group);
    CommandList out;
    ComposeOutputs(group, out);
    ASSERT_EQ(out.size(), 3u);
    const int wire[] = {1, 2, 1}; // "Arm Status" goes out doubled
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(group.controls[i].durationSeconds, 1) << i;
        EXPECT_EQ(out[i].report[3] << 8 | out[i].report[4], wire[i]) << i;
    }
}

TEST(OutputRulesTest, ModuleTypeChangeAndRefresh)
{
    OutputsGroup group;
    // 0x0C is code 4 with the pulse bit. The rebuilt list here lacks code 4, so the control falls
    // back to Manual, while the stored entry keeps 0x0C for RefreshOutputs to reapply.
    ProcessOutputSetting(group, OutputPayload(0, 0x0C, 40)); // "Siren", pulse
    RebuildOutputFunctionLists(group);
    EXPECT_EQ(group.controls[0].function, kOutputManual);
    // The refresh after a read restores the module's value, even one the list lacks.
    RefreshOutputs(group);
    EXPECT_EQ(group.controls[0], (OutputControls{kOutputSiren, true, false, 40}));
}

TEST(ControlListTest, EditingNumbersAndMasks)
{
    OutputsGroup group;
    // Single-output models: the mask follows the number.
    SetControlNumber(group, 2, "+370 (600) 12-345", kOneOutput);
    EXPECT_EQ(group.controlNumbers[2], (ControlNumberEntry{"37060012345", 0x80}));
    SetControlNumber(group, 2, "", kOneOutput);
    EXPECT_EQ(group.controlNumbers[2], (ControlNumberEntry{"", 0x00}));

    // Elsewhere the mask stays and the cells toggle it.
    SetControlNumber(group, 3, "1234567890123456789", kThreeOutputs);
    EXPECT_EQ(group.controlNumbers[3], (ControlNumberEntry{"123456789012345", 0x00}));
    ToggleControlOutput(group, 3, 1);
    ToggleControlOutput(group, 3, 2);
    EXPECT_EQ(group.controlNumbers[3].OutputMask, 0x60);
    ToggleControlOutput(group, 3, 1);
    EXPECT_EQ(group.controlNumbers[3].OutputMask, 0x20);
    ToggleControlOutput(group, 4, 0); // no number: nothing to control
    EXPECT_EQ(group.controlNumbers[4].OutputMask, 0x00);

    SetControlNumber(group, kControlNumberCount, "1", kThreeOutputs); // beyond the list: ignored
}

// "Clear selected" frees the entry: number and outputs.
TEST(ControlListTest, ClearSelectedFreesTheEntry)
{
    OutputsGroup group;
    group.controlNumbers[3] = {"37061111111", 0xE0};
    // Clearing frees both the number and its mask.
    ClearControlNumber(group, 3);
    EXPECT_EQ(group.controlNumbers[3], ControlNumberEntry{});

    group.controlNumbers[3] = {"37061111111", 0xE0};
    const OutputsGroup before = group;
    // Indexes kControlNumberCount and -1 are out of range and leave the group as it was.
    ClearControlNumber(group, kControlNumberCount);
    ClearControlNumber(group, -1);
    EXPECT_EQ(group, before);
}

TEST(OutputDefaultsTest, SetDefaultEmptiesTheListAndResetsOutputs)
{
    OutputsGroup group;
    group.controls[1] = {kOutputArmDisarm, true, true, 500};
    group.controlNumbers[10] = {"123", 0x80};
    group.controlNumberRows = kControlNumberCount;
    // Defaults reset each output to Manual, no pulse, no inversion and 1 s, and free every number,
    // but keep controlNumberRows.
    SetOutputDefaults(group);
    for (const OutputControls& controls : group.controls)
        EXPECT_EQ(controls, (OutputControls{kOutputManual, false, false, 1}));
    EXPECT_EQ(group.controlNumbers[10], ControlNumberEntry{});
    EXPECT_EQ(group.controlNumberRows, kControlNumberCount);
}

TEST(OutputComposeTest, ExactCommandsForASmallConfiguration)
{
    OutputsGroup group; // a 32-row model: rows 32-149 still go out, empty
    group.controlNumbers[0] = {"37061111111", 0xC0};
    group.controlNumbers[40] = {};
    group.controls[0] = {kOutputArmStatus, true, false, 100};
    group.controls[1] = {kOutputManual, false, true, 7200};
    group.controls[2] = {kOutputArmDisarm, true, true, 1};

    CommandList numbers;
    // All 150 rows go out regardless of the model's row count. Each report is 0x11 and the row
    // index, padded with zeros to cmd::kCommandSize, with a 5 ms pause after it.
    ComposeControlNumbers(group, numbers);
    ASSERT_EQ(numbers.size(), 150u);
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        EXPECT_EQ(numbers[i].pauseAfterMs, 5);
        EXPECT_EQ(numbers[i].report[0], 0x11);
        EXPECT_EQ(numbers[i].report[1], i);
    }
    tduomenys first(cmd::kCommandSize, 0);
    // Row 0 holds its digits from report byte 2 and its mask at byte 17.
    const tduomenys head{0x11, 0, '3', '7', '0', '6', '1', '1', '1', '1', '1', '1', '1'};
    std::copy(head.begin(), head.end(), first.begin());
    first[17] = 0xC0;
    EXPECT_EQ(numbers[0].report, first);
    tduomenys empty40(cmd::kCommandSize, 0);
    empty40[0] = 0x11;
    empty40[1] = 40;
    EXPECT_EQ(numbers[40].report, empty40);

    CommandList outputs;
    ComposeOutputs(group, outputs);
    ASSERT_EQ(outputs.size(), 3u);
    // Each output report is 0x12, index, flags, then duration high and low. Arm Status 100 s goes
    // out doubled as 0x00C8, Manual with inversion 7200 s as 0x20 and 0x1C20, and code 6 with
    // pulse and inversion as flags 0x2E.
    const tduomenys expected[] = {
        {0x12, 0, 0x0D, 0x00, 0xC8}, {0x12, 1, 0x20, 0x1C, 0x20}, {0x12, 2, 0x2E, 0x00, 0x01}};
    for (int i = 0; i < 3; ++i) {
        tduomenys report(cmd::kCommandSize, 0);
        std::copy(expected[i].begin(), expected[i].end(), report.begin());
        EXPECT_EQ(outputs[i].report, report) << i;
        EXPECT_EQ(outputs[i].pauseAfterMs, 5);
    }
}

TEST(OutputComposeTest, ComposedWritesReadBackAsTheSameGroup)
{
    OutputsGroup group;
    // 32767 is the Arm Status maximum: doubled it fits 16 bits as 65534 and halves back exactly.
    group.controls[0] = {kOutputArmStatus, true, true, 32767};
    group.controls[1] = {kOutputClearAlarm, true, false, 65535};
    group.controls[2] = {kOutputManual, false, true, 3};
    // Every 7th row gets a 12-digit number and mask 0x80 shifted by i % 4. Row 7 thus gets 0x10, a
    // bit outside the three output bits, which must still survive the round trip.
    for (int i = 0; i < kControlNumberCount; i += 7)
        group.controlNumbers[i] = {std::to_string(370600000000LL + i), std::uint8_t(0x80 >> (i % 4))};

    CommandList out;
    ComposeControlNumbers(group, out);
    ComposeOutputs(group, out);
    OutputsGroup loaded;
    // Reports are routed by their command byte and echoed with 20 or 4 payload bytes, the sizes
    // the read tests above use.
    for (const PlannedCommand& command : out) {
        if (command.report[0] == 0x11)
            ProcessPGMPhoneNumber(loaded, Echo(command, 20));
        else
            ProcessOutputSetting(loaded, Echo(command, 4));
    }
    EXPECT_EQ(loaded.controls, group.controls);
    EXPECT_EQ(loaded.controlNumbers, group.controlNumbers);
}

TEST(OutputHelpTest, ControlListHelpAndExamples)
{
    const std::vector<AnsiString> users{"+370 611", "", "37062"};
    // With the list enabled, the help names the user numbers stripped to digits, with empty ones
    // dropped ("+370 611" gives 370611). Without it, that part and phrase 486 give way to phrase
    // 487.
    EXPECT_EQ(OutputControlHelp(true, users, Phrase), u"P486.\nP55:\n370611\n37062\n\nP488\n\n"
                                                      u"P489:\n2604OCADD:37000000000\n\n"
                                                      u"P490:\n2604OCREM:37000000000\n\n"
                                                      u"P491:\n2604OCREM:ALL\n\n"
                                                      u"P492:\n2604OCGET");
    const WideString open = OutputControlHelp(false, users, Phrase);
    EXPECT_TRUE(open.starts_with(u"P487\n\nP488\n\nP489:"));
    EXPECT_EQ(open.find(u"370611"), WideString::npos);

    // Examples are two groups of one phrase and three indented phrases each, separated by blank
    // lines, then a closing phrase.
    EXPECT_EQ(OutputControlExamples(Phrase), u"P44\n   P45\n   P46\n   P47\n\nP48\n   P49\n   P50\n   P51\n\nP52");
}

} // namespace
} // namespace qrl
