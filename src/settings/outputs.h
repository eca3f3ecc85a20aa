#pragma once

// The module's open-collector outputs ("OC 1", "OC 2", "OC DAT") and the list of phone numbers that switch
// them with a short call ("Output control with a short call").
//
// Outputs have two layers like the inputs: `OutputEntry` holds what the module reported, OutputControls
// what the page shows and the write of all settings sends. The 0x92 answer fills both; RefreshOutputs loads
// the controls again after the module type changed the function lists. The control numbers have one layer:
// the list is edited in place.

#include "settings/command_list.h"
#include "settings/inputs.h"
#include "util/bytes.h"
#include "util/phrase_ids.h"
#include "util/phrase_source.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace qrl {

inline constexpr int kOutputCount = 3;

// `OutputFlags` bits.
inline constexpr std::uint8_t kOutputFunctionMask = 0x07;
inline constexpr std::uint8_t kOutputPulse = 0x08;     // "Pulse" (clear: "Biswitch")
inline constexpr std::uint8_t kOutputInversion = 0x20; // "Inversion"

// Function codes.
inline constexpr int kOutputManual = 0; // the only function the control numbers switch
inline constexpr int kOutputArm = 1;
inline constexpr int kOutputDisarm = 2;
inline constexpr int kOutputClearAlarm = 3;
inline constexpr int kOutputSiren = 4;
inline constexpr int kOutputArmStatus = 5; // its duration goes to the module doubled
inline constexpr int kOutputArmDisarm = 6;

// Duration limits in seconds ("Arm Status" has half the range, its wire value being doubled).
inline constexpr int kMaxOutputDuration = 65535;
inline constexpr int kMaxArmStatusDuration = 32767;
inline constexpr int kMinOutputDuration = 1;

// The output control list. The module keeps 150 numbers; models other than QRL0G_(VP) use the first 32.
inline constexpr int kControlNumberCount = 150;
inline constexpr int kShortControlNumberCount = 32;
inline constexpr int kControlNumberLength = 15;

struct OutputEntry
{
    std::uint8_t OutputFlags = 0; // function code, "Pulse", "Inversion"
    std::uint16_t Duration = 1;   // pulse length in seconds (the wire value halved for "Arm Status")

    bool operator==(const OutputEntry&) const = default;
};

struct OutputControls
{
    int function = kOutputManual;
    bool pulse = false;
    bool inversion = false;
    int durationSeconds = kMinOutputDuration;

    bool operator==(const OutputControls&) const = default;
};

struct ControlNumberEntry
{
    AnsiString Number;           // digits only, at most 15; empty: a free entry
    std::uint8_t OutputMask = 0; // 0x80 OC 1, 0x40 OC 2, 0x20 OC DAT, 0x10 a fourth output without control

    bool operator==(const ControlNumberEntry&) const = default;
};

struct OutputsGroup
{
    std::array<OutputEntry, kOutputCount> entries{};
    std::array<OutputControls, kOutputCount> controls{};
    std::array<ControlNumberEntry, kControlNumberCount> controlNumbers{};
    int controlNumberRows = kShortControlNumberCount; // rows the page shows: set at connect
    // The hint of each output's help image (a phrase). "Siren" and "Arm Status" have none of their own: the
    // hint of the function chosen before stays.
    std::array<int, kOutputCount> helpPhrases{phrase::OutputHelpManual, phrase::OutputHelpManual,
                                              phrase::OutputHelpManual};

    bool operator==(const OutputsGroup&) const = default;
};

// ---- Responses ----

// 0x92: index, `OutputFlags`, wire duration (big-endian). Payloads of 3 bytes or fewer and indexes of 3 or
// more are ignored. The output's controls are loaded at once (a duration of 0 shows, and is written, as
// 00:00:01), and after the last output (index 2) the function rules of all three are applied again.
void ProcessOutputSetting(OutputsGroup& group, const tduomenys& payload);
// 0x91: index, 15 number characters, mask. Payloads of 16 bytes or fewer and indexes of 150 or more are
// ignored. Trailing blanks and zero bytes leave the number.
void ProcessPGMPhoneNumber(OutputsGroup& group, const tduomenys& payload);

// ---- Lists and captions ----

struct OutputFunctionItem
{
    int code;
    WideString text;
};
// Phrases 97-102 and 98 " / " 99. The "Alarm System" module type offers "Manual", "Siren" and "Arm Status",
// the others "Manual", "Arm", "Disarm", "Clear Alarm" and "Arm / Disarm". Each entry carries its code.
std::vector<OutputFunctionItem> OutputFunctionList(bool alarmSystem, const PhraseLookup& phrases);
bool OutputFunctionListed(int code, bool alarmSystem);

std::array<bool, kOutputCount> OutputsShown(const IoModel& model);
// The "O2" column of the control list exists exactly where "OC 2" is shown.
bool SingleOutputModel(const IoModel& model);
int ControlNumberRows(const IoModel& model); // 150 or 32
// The terminal an output drives; empty when the model has no name for it.
std::string_view OutputTerminalName(int output, const IoModel& model);
// The group box caption (and the control list's column header): the terminal name, or phrase 87, a blank
// and the number counted from 1.
WideString OutputCaption(int output, const IoModel& model, const PhraseLookup& phrases);

// The help image hint of a function (phrases 506-510); "Siren" and "Arm Status" leave it as it was.
std::optional<int> OutputHelpPhrase(int code);
// "Biswitch" can be chosen: every function but 1-4, which only pulse.
bool OutputBiswitchAllowed(int code);
int OutputDurationLimit(int code);

// The mask bit of an output in a control number (0x80, 0x40, 0x20).
std::uint8_t ControlMaskBit(int output);

// ---- Page rules ----

// The module type changed the function lists: every output goes back to their first entry, "Manual".
void RebuildOutputFunctionLists(OutputsGroup& group);
// Loads the controls of all outputs from their entries and applies the function rules (after a bulk read
// or a template load). An output whose code the current list lacks keeps that code, so it is written back
// as the module reported it; a duration of 0 becomes 1 s as in the field.
void RefreshOutputs(OutputsGroup& group);

// The numbers (joined by "; ") that lose this output if its function leaves "Manual"; empty when none.
AnsiString ControlNumbersUsingOutput(const OutputsGroup& group, int output);
// Asked with Yes/No before a function change; true removes the output from the control numbers.
using ConfirmRemoval = std::function<bool(const WideString& question)>;
// Changes an output's function. Leaving "Manual" while control numbers name the output (and no bulk read
// runs) asks phrase 109, an empty line and those numbers; on Yes the output's bit leaves every number, and a
// number left without an output becomes a free entry; on No the numbers keep it (a later change back to
// "Manual" lets them switch the output again). The function changes either way. Then "Pulse" is forced for
// functions 1-4, the duration fits the function's limit and the help image takes the function's hint (see
// helpPhrases).
void ChangeOutputFunction(OutputsGroup& group, int output, int code, bool bulkReadRunning, const PhraseLookup& phrases,
                          const ConfirmRemoval& confirm);
// "Biswitch" where the function allows it.
void SetOutputPulse(OutputsGroup& group, int output, bool pulse);
// "Inversion".
void SetOutputInversion(OutputsGroup& group, int output, bool on);
// The duration field: above the function's limit it is the limit, zero becomes 1 s.
void SetOutputDuration(OutputsGroup& group, int output, int seconds);

// The "Phone Number" cell: keeps the digits, at most 15. On single-output models the mask follows the
// number (0x80 with a number, 0 without); elsewhere it stays.
void SetControlNumber(OutputsGroup& group, int entry, std::string_view text, const IoModel& model);
// An "O1", "O2" or "O3" cell of an entry that has a number toggles that output's bit.
void ToggleControlOutput(OutputsGroup& group, int entry, int output);
// "Clear selected": the entry becomes free (number and outputs); the write of all settings sends it.
void ClearControlNumber(OutputsGroup& group, int entry);

// "Set default": every output "Manual", "Biswitch", no inversion, 00:00:01; the control list emptied.
void SetOutputDefaults(OutputsGroup& group);

// ---- Help texts (lines separated by LF) ----

// Beside the control list: who may call (phrase 486 and the users' numbers when only registered numbers
// are answered, else phrase 487), then phrase 488 and the SMS commands that manage the list.
WideString OutputControlHelp(bool answerOnlyRegistered, std::span<const AnsiString> userNumbers,
                             const PhraseLookup& phrases);
// "Examples of output control" on the Users page: phrases 44-52.
WideString OutputControlExamples(const PhraseLookup& phrases);

// ---- Write of all settings ----

// `SetPGMPhoneNumber` for all 150 entries, whatever the model uses, each followed by the 5 ms pause.
void ComposeControlNumbers(const OutputsGroup& group, CommandList& out);
// `SetOutputSetting` for outputs 0-2, each followed by the 5 ms pause.
void ComposeOutputs(const OutputsGroup& group, CommandList& out);

} // namespace qrl
