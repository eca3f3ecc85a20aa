/*
 * Holds the state of the Outputs page: the 0x92 and 0x91 answers fill the reported entries and the
 * control number list, and the page setters edit the controls within each function's rules. Those
 * rules are forcing "Pulse" for functions 1-4, fitting the duration to the function's limit and
 * updating the help hint. The compose functions send the controls and the whole list back. The
 * help texts are built as lists of lines joined by LF. RefreshOutputs and
 * RebuildOutputFunctionLists reload or reset the controls after a bulk read, a template load or a
 * change of module type.
 */
#include "settings/outputs.h"

#include "link/commands.h"
#include "util/codecs.h"
#include "util/codepage.h"
#include "util/phrase_ids.h"

#include <algorithm>
#include <cstddef>
#include <string>

namespace qrl {
namespace {

constexpr int kOutputPauseMs = 5;
constexpr std::size_t kOutputSettingMinPayload = 4;  // index, flags, duration word
constexpr std::size_t kControlNumberMinPayload = 17; // index, 15 number characters, mask
// The four output bits of a control number's mask; bits below 0x10 do not count, so a number whose
// mask keeps only those is freed by RemoveOutputFromControlNumbers.
constexpr std::uint8_t kAllOutputBits = 0xF0;
// Marks an absent second phrase or help hint; every real phrase id in the tables differs from it.
constexpr int kNoPhrase = -1;

// The function selector: code, text (one phrase, or two joined by " / "), and the module types that offer it.
struct OutputFunction
{
    int code;
    int phrase;
    int secondPhrase;
    bool alarmSystem;
    bool otherTypes;
    int helpPhrase; // hint of the output's help image; kNoPhrase leaves the hint as it was
};
// The table order is the order of the function selector built by OutputFunctionList, and
// FindFunction returns the first row with a matching code.
constexpr std::array kOutputFunctions{
    OutputFunction{kOutputManual, phrase::OutputManual, kNoPhrase, true, true, phrase::OutputHelpManual},
    OutputFunction{kOutputArm, phrase::OutputArm, kNoPhrase, false, true, phrase::OutputHelpArm},
    OutputFunction{kOutputDisarm, phrase::OutputDisarm, kNoPhrase, false, true, phrase::OutputHelpDisarm},
    OutputFunction{kOutputClearAlarm, phrase::OutputClearAlarm, kNoPhrase, false, true, phrase::OutputHelpClearAlarm},
    OutputFunction{kOutputSiren, phrase::OutputSiren, kNoPhrase, true, false, kNoPhrase},
    OutputFunction{kOutputArmStatus, phrase::OutputArmStatus, kNoPhrase, true, false, kNoPhrase},
    OutputFunction{kOutputArmDisarm, phrase::OutputArm, phrase::OutputDisarm, false, true, phrase::OutputHelpArmDisarm},
};

using TerminalRow = std::array<std::string_view, kOutputCount>;
// Indexed by output; the G model row wins over the QRL0E4 row because OutputTerminalName tests
// gModel first, and an empty name makes OutputCaption fall back to a numbered caption.
constexpr TerminalRow kGModelTerminals{"PGM", "IN1", "DAT"};
constexpr TerminalRow kQrl0E4Terminals{"PGM", "IN2", "DAT"};
constexpr TerminalRow kOtherTerminals{"", "DAT", ""};

// The SMS commands that manage the control list, with their help phrases.
struct SmsCommand
{
    int phrase;
    std::string_view command;
};
constexpr std::array kControlListCommands{
    SmsCommand{phrase::OcAddHelp, "2604OCADD:37000000000"},
    SmsCommand{phrase::OcRemoveHelp, "2604OCREM:37000000000"},
    SmsCommand{phrase::OcRemoveAllHelp, "2604OCREM:ALL"},
    SmsCommand{phrase::OcGetHelp, "2604OCGET"},
};

constexpr std::array kExampleHeadings{phrase::OutputExamplesHeading1, phrase::OutputExamplesHeading2};
// Two example blocks, each a heading from kExampleHeadings followed by three lines that
// OutputControlExamples indents with kExampleIndent.
constexpr std::array<std::array<int, 3>, 2> kExampleLines{{
    {phrase::OutputExamples1Line1, phrase::OutputExamples1Line2, phrase::OutputExamples1Line3},
    {phrase::OutputExamples2Line1, phrase::OutputExamples2Line2, phrase::OutputExamples2Line3},
}};
constexpr std::u16string_view kExampleIndent = u"   ";

// The setters use this to ignore out-of-range output indexes without any change.
bool ValidOutput(int output)
{
    return output >= 0 && output < kOutputCount;
}

bool ValidEntry(int entry)
{
    return entry >= 0 && entry < kControlNumberCount;
}

// Returns nullptr for a code the table lacks, such as 7, which kOutputFunctionMask still allows;
// callers then treat it as unlisted and without a hint.
const OutputFunction* FindFunction(int code)
{
    const auto it = std::find_if(kOutputFunctions.begin(), kOutputFunctions.end(),
                                 [code](const OutputFunction& f) { return f.code == code; });
    return it == kOutputFunctions.end() ? nullptr : &*it;
}

// Puts LF only between lines, never after the last one; an empty element yields a blank line, and
// an empty vector yields an empty string.
WideString JoinLines(const std::vector<WideString>& lines)
{
    WideString text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            text += u'\n';
        text += lines[i];
    }
    return text;
}

// What the duration field holds for a time: at most the function's limit, and never zero (00:00:01).
int FittedDuration(int seconds, int function)
{
    // For example, 40000 s for "Arm Status" gives 32767, 70000 s for "Manual" gives 65535, and 0
    // gives 1.
    return std::clamp(seconds, kMinOutputDuration, OutputDurationLimit(function));
}

// Pulse-only functions force "Pulse"; the duration fits the function's limit; the help image explains the
// function, where it has a hint of its own.
void ApplyFunctionRules(OutputsGroup& group, int output)
{
    OutputControls& controls = group.controls[output];
    // OutputBiswitchAllowed is false for codes 1-4, so those functions always end up with pulse
    // set, whatever the module reported.
    if (!OutputBiswitchAllowed(controls.function))
        controls.pulse = true;
    controls.durationSeconds = FittedDuration(controls.durationSeconds, controls.function);
    if (const std::optional<int> help = OutputHelpPhrase(controls.function))
        group.helpPhrases[output] = *help;
}

void LoadOutput(OutputsGroup& group, int output)
{
    const OutputEntry& entry = group.entries[output];
    OutputControls& controls = group.controls[output];
    // Only the function code, "Pulse" and "Inversion" bits reach the controls, so ComposeOutputs
    // writes only these three and no other bit of the reported flags.
    controls.function = entry.OutputFlags & kOutputFunctionMask;
    controls.pulse = (entry.OutputFlags & kOutputPulse) != 0;
    controls.inversion = (entry.OutputFlags & kOutputInversion) != 0;
    // A module that reports 0 s (or 1 on the wire for "Arm Status", halved to 0) shows 00:00:01, and that is
    // what the next write sends; the entry keeps the value as it came.
    controls.durationSeconds = FittedDuration(entry.Duration, controls.function);
}

void RemoveOutputFromControlNumbers(OutputsGroup& group, int output)
{
    // If the mask is 0xC0 and output 0 is removed, 0x40 is left and the number stays; if it is
    // 0x80, nothing is left and the whole entry, number included, becomes free.
    const std::uint8_t bit = ControlMaskBit(output);
    for (ControlNumberEntry& entry : group.controlNumbers) {
        if ((entry.OutputMask & bit) == 0)
            continue;
        entry.OutputMask &= static_cast<std::uint8_t>(~bit);
        if ((entry.OutputMask & kAllOutputBits) == 0)
            entry = ControlNumberEntry{};
    }
}

} // namespace

// ---- Responses ----

void ProcessOutputSetting(OutputsGroup& group, const tduomenys& payload)
{
    // Index 3 or more would fall outside entries, so such an answer is ignored like a short one.
    if (payload.size() < kOutputSettingMinPayload || payload[0] >= kOutputCount)
        return;
    const int output = payload[0];
    OutputEntry& entry = group.entries[output];
    entry.OutputFlags = payload[1];
    // Big-endian: the bytes 0x00 0x3C give 60. For "Arm Status" this is stored halved as 30 s, and
    // ComposeOutputs doubles it back to 60.
    const auto wire = static_cast<std::uint16_t>(payload[2] << 8 | payload[3]);
    entry.Duration =
        static_cast<std::uint16_t>((entry.OutputFlags & kOutputFunctionMask) == kOutputArmStatus ? wire / 2 : wire);
    LoadOutput(group, output);
    // Answers come per output. Until index 2 arrives, outputs 0 and 1 show the reported "Pulse"
    // bit and the hint stays as it was. The arrival of index 2 then forces "Pulse" and sets the
    // hints for all three.
    if (output == kOutputCount - 1) {
        for (int o = 0; o < kOutputCount; ++o)
            ApplyFunctionRules(group, o);
    }
}

void ProcessPGMPhoneNumber(OutputsGroup& group, const tduomenys& payload)
{
    if (payload.size() < kControlNumberMinPayload || payload[0] >= kControlNumberCount)
        return;
    // Bytes 1-15 hold the number; trailing blanks and NULs are stripped, and the mask at byte 16
    // is stored unchanged, including 0x10 or the low bits.
    AnsiString number = BytesToStr(payload, 1, kControlNumberLength);
    while (!number.empty() && (number.back() == ' ' || number.back() == '\0'))
        number.pop_back();
    ControlNumberEntry& entry = group.controlNumbers[payload[0]];
    entry.Number = std::move(number);
    entry.OutputMask = payload[16];
}

// ---- Lists and captions ----

std::vector<OutputFunctionItem> OutputFunctionList(bool alarmSystem, const PhraseLookup& phrases)
{
    std::vector<OutputFunctionItem> list;
    for (const OutputFunction& function : kOutputFunctions) {
        // The module type chooses a column of the table; "Manual" is in both, so each list starts
        // with it.
        if (!(alarmSystem ? function.alarmSystem : function.otherTypes))
            continue;
        WideString text = phrases(function.phrase);
        // Only "Arm / Disarm" (code 6) has a second phrase; its text is the two phrases joined by
        // " / ".
        if (function.secondPhrase != kNoPhrase)
            text += u" / " + phrases(function.secondPhrase);
        list.push_back({function.code, std::move(text)});
    }
    return list;
}

bool OutputFunctionListed(int code, bool alarmSystem)
{
    const OutputFunction* function = FindFunction(code);
    return function != nullptr && (alarmSystem ? function->alarmSystem : function->otherTypes);
}

std::array<bool, kOutputCount> OutputsShown(const IoModel& model)
{
    // Output 0 is always shown; output 1 is shown on QRL0E4 or G models; output 2 is shown on G
    // models, or on QRL0E4 models with extra terminals.
    return {true, model.qrl0E4 || model.gModel, model.gModel || (model.qrl0E4 && model.extraTerminals)};
}

bool SingleOutputModel(const IoModel& model)
{
    return !OutputsShown(model)[1];
}

int ControlNumberRows(const IoModel& model)
{
    return model.longControlList ? kControlNumberCount : kShortControlNumberCount;
}

std::string_view OutputTerminalName(int output, const IoModel& model)
{
    if (!ValidOutput(output))
        return {};
    if (model.gModel)
        return kGModelTerminals[output];
    return model.qrl0E4 ? kQrl0E4Terminals[output] : kOtherTerminals[output];
}

WideString OutputCaption(int output, const IoModel& model, const PhraseLookup& phrases)
{
    const std::string_view name = OutputTerminalName(output, model);
    if (!name.empty())
        return AnsiToWide(name);
    // For example, an unnamed second output (index 1) gets phrase OutputWord, a blank and "2".
    return phrases(phrase::OutputWord) + u" " + AnsiToWide(std::to_string(output + 1));
}

std::optional<int> OutputHelpPhrase(int code)
{
    const OutputFunction* function = FindFunction(code);
    if (function == nullptr || function->helpPhrase == kNoPhrase)
        return std::nullopt;
    return function->helpPhrase;
}

bool OutputBiswitchAllowed(int code)
{
    // Codes 0, 5 and 6 allow "Biswitch"; any code above 4 also passes, including an unlisted 7.
    return code < kOutputArm || code > kOutputSiren;
}

int OutputDurationLimit(int code)
{
    return code == kOutputArmStatus ? kMaxArmStatusDuration : kMaxOutputDuration;
}

std::uint8_t ControlMaskBit(int output)
{
    // Output 0 gives 0x80, 1 gives 0x40 and 2 gives 0x20; an invalid index gives 0, so mask tests
    // with it match no number.
    return ValidOutput(output) ? static_cast<std::uint8_t>(0x80 >> output) : 0;
}

// ---- Page rules ----

void RebuildOutputFunctionLists(OutputsGroup& group)
{
    for (int output = 0; output < kOutputCount; ++output) {
        // "Manual" allows "Biswitch", so the pulse setting is kept; only the duration is refitted
        // and the hint becomes Manual's.
        group.controls[output].function = kOutputManual;
        ApplyFunctionRules(group, output);
    }
}

void RefreshOutputs(OutputsGroup& group)
{
    for (int output = 0; output < kOutputCount; ++output) {
        // Loading first and applying the rules afterwards means a reported "Biswitch" on functions
        // 1-4 shows as "Pulse" at once.
        LoadOutput(group, output);
        ApplyFunctionRules(group, output);
    }
}

AnsiString ControlNumbersUsingOutput(const OutputsGroup& group, int output)
{
    const std::uint8_t bit = ControlMaskBit(output);
    AnsiString numbers;
    for (const ControlNumberEntry& entry : group.controlNumbers) {
        // Entries without the bit, or free entries that still hold a stray bit, are not listed.
        if ((entry.OutputMask & bit) == 0 || entry.Number.empty())
            continue;
        if (!numbers.empty())
            numbers += "; ";
        numbers += entry.Number;
    }
    return numbers;
}

void ChangeOutputFunction(OutputsGroup& group, int output, int code, bool bulkReadRunning, const PhraseLookup& phrases,
                          const ConfirmRemoval& confirm)
{
    if (!ValidOutput(output))
        return;
    // A switch to "Manual" never asks, and neither does a change made while a bulk read runs; an
    // empty confirm callback also leaves the numbers untouched.
    if (code != kOutputManual && !bulkReadRunning) {
        const AnsiString numbers = ControlNumbersUsingOutput(group, output);
        if (!numbers.empty() && confirm &&
            confirm(phrases(phrase::RemoveOutputFromNumbers) + u"\n\n" + AnsiToWide(numbers)))
            RemoveOutputFromControlNumbers(group, output);
    }
    // Only the low three bits are kept as the function code.
    group.controls[output].function = code & kOutputFunctionMask;
    ApplyFunctionRules(group, output);
}

void SetOutputPulse(OutputsGroup& group, int output, bool pulse)
{
    if (!ValidOutput(output))
        return;
    OutputControls& controls = group.controls[output];
    // For functions 1-4 a request for "Biswitch" (pulse false) still leaves pulse set.
    controls.pulse = pulse || !OutputBiswitchAllowed(controls.function);
}

void SetOutputInversion(OutputsGroup& group, int output, bool on)
{
    if (ValidOutput(output))
        group.controls[output].inversion = on;
}

void SetOutputDuration(OutputsGroup& group, int output, int seconds)
{
    if (!ValidOutput(output))
        return;
    OutputControls& controls = group.controls[output];
    controls.durationSeconds = FittedDuration(seconds, controls.function);
}

void SetControlNumber(OutputsGroup& group, int entry, std::string_view text, const IoModel& model)
{
    if (!ValidEntry(entry))
        return;
    ControlNumberEntry& number = group.controlNumbers[entry];
    // For example, "+370 600-12345" becomes "37060012345"; anything beyond 15 digits is cut off.
    number.Number = DigitsOnly(text).substr(0, kControlNumberLength);
    // On single-output models the mask follows the number; on other models the mask is kept even
    // when the number is emptied.
    if (SingleOutputModel(model))
        number.OutputMask = number.Number.empty() ? 0 : ControlMaskBit(0);
}

void ToggleControlOutput(OutputsGroup& group, int entry, int output)
{
    // A free entry cannot gain output bits, so an entry with no number keeps whatever mask it
    // already has.
    if (!ValidEntry(entry) || !ValidOutput(output) || group.controlNumbers[entry].Number.empty())
        return;
    group.controlNumbers[entry].OutputMask ^= ControlMaskBit(output);
}

void ClearControlNumber(OutputsGroup& group, int entry)
{
    if (ValidEntry(entry))
        group.controlNumbers[entry] = ControlNumberEntry{};
}

void SetOutputDefaults(OutputsGroup& group)
{
    // Resets the controls, the control list and the help hints; entries and controlNumberRows keep
    // their values.
    group.controls.fill(OutputControls{});
    group.controlNumbers.fill(ControlNumberEntry{});
    group.helpPhrases.fill(phrase::OutputHelpManual);
}

// ---- Help texts ----

WideString OutputControlHelp(bool answerOnlyRegistered, std::span<const AnsiString> userNumbers,
                             const PhraseLookup& phrases)
{
    std::vector<WideString> lines;
    if (answerOnlyRegistered) {
        lines.push_back(phrases(phrase::OnlyRegisteredNumbersAnswered) + u".");
        lines.push_back(phrases(phrase::RegisteredNumbers) + u":");
        for (const AnsiString& number : userNumbers) {
            // A user number with no digits adds no line.
            const AnsiString digits = DigitsOnly(number);
            if (!digits.empty())
                lines.push_back(AnsiToWide(digits));
        }
    } else {
        lines.push_back(phrases(phrase::AnyNumberAnswered));
    }
    // A blank line separates the caller rule from the list of SMS commands, and each command block
    // starts with another blank line.
    lines.emplace_back();
    lines.push_back(phrases(phrase::SmsListCommandsIntro));
    for (const SmsCommand& command : kControlListCommands) {
        lines.emplace_back();
        lines.push_back(phrases(command.phrase) + u":");
        lines.push_back(AnsiToWide(command.command));
    }
    return JoinLines(lines);
}

WideString OutputControlExamples(const PhraseLookup& phrases)
{
    std::vector<WideString> lines;
    for (std::size_t block = 0; block < kExampleHeadings.size(); ++block) {
        lines.push_back(phrases(kExampleHeadings[block]));
        for (const int line : kExampleLines[block])
            lines.push_back(WideString(kExampleIndent) + phrases(line));
        // Every block ends with a blank line, so the closing phrase stands apart.
        lines.emplace_back();
    }
    lines.push_back(phrases(phrase::OutputExamplesClosing));
    return JoinLines(lines);
}

// ---- Write of all settings ----

void ComposeControlNumbers(const OutputsGroup& group, CommandList& out)
{
    // All 150 entries are sent, including free ones and rows the page does not show, so a cleared
    // entry goes out with an empty number and mask 0.
    for (int entry = 0; entry < kControlNumberCount; ++entry) {
        const ControlNumberEntry& number = group.controlNumbers[entry];
        Append(out, cmd::SetPGMPhoneNumber(static_cast<std::uint8_t>(entry), number.OutputMask, number.Number),
               kOutputPauseMs);
    }
}

void ComposeOutputs(const OutputsGroup& group, CommandList& out)
{
    for (int output = 0; output < kOutputCount; ++output) {
        const OutputControls& controls = group.controls[output];
        const int function = controls.function & kOutputFunctionMask;
        const auto flags = static_cast<std::uint8_t>(function | (controls.pulse ? kOutputPulse : 0) |
                                                     (controls.inversion ? kOutputInversion : 0));
        // The duration is fitted again, so a "Arm Status" value doubled on the wire stays at or
        // below 65534 and fits the 16-bit field.
        const int seconds = FittedDuration(controls.durationSeconds, function);
        const int wire = function == kOutputArmStatus ? 2 * seconds : seconds;
        Append(out, cmd::SetOutputSetting(static_cast<std::uint8_t>(output), flags, static_cast<std::uint16_t>(wire)),
               kOutputPauseMs);
    }
}

} // namespace qrl
