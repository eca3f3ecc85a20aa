#pragma once

// The module's own wired inputs ("Inputs" step). Each input does nothing, sends a Contact ID event
// ("Send CID") or sends a fixed SMS text ("Send SMS").
//
// Two layers, as on the page:
//   `InputEntry`    what the module reported (0x8F and 0x93 answers, template records). Only reading,
//                   template loading and the SMS text field change it.
//   InputControls   what the page shows and the write of all settings sends. RefreshInputs loads the
//                   controls from the entries after a bulk read or a template load; the page rules below
//                   edit them. The SMS text and `MaxViolations` have no control of their own: they are
//                   written straight from the entries.
// The CID catalogue (CID_Descriptions.txt, see catalogues.h) names the events an input can send; an
// input's event list is the catalogue in file order followed by the custom code entry.

#include "settings/catalogues.h"
#include "settings/command_list.h"
#include "util/bytes.h"
#include "util/phrase_source.h"

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

namespace qrl {

// ---- Model facts the input and output pages depend on ----

// Taken from the product string when a module connects or a template is loaded.
struct IoModel
{
    bool qrl1Family = false;      // "QRL1"
    bool qrl0E4 = false;          // "QRL0E4"
    bool gModel = false;          // "QRL0G", "QRL1G" or "QRL1PG"
    bool fourthInput = false;     // "QRL1PG" or "QRL0G": a G model with the RIN+ terminal as input 4
    bool extraTerminals = false;  // firmware supports 119 "i": QRL0E4 uses its CLK and DAT+ terminals too
    bool longControlList = false; // "QRL0G_(VP)": 150 output control numbers instead of 32

    bool operator==(const IoModel&) const = default;
};

// supports119i is TQRL2::IsSupported(119, "i") of the connected module.
IoModel IoModelFromProduct(std::string_view product, bool supports119i);

// ---- Values ----

inline constexpr int kInputCount = 6;
inline constexpr int kInputSmsTextLength = 30; // characters of `SmsText`

// `Flags` bits.
inline constexpr std::uint8_t kInputModeMask = 0x07;  // position in the mode list
inline constexpr std::uint8_t kInputContactNC = 0x08; // contact type NC (clear: NO)
inline constexpr std::uint8_t kInput24Hours = 0x20;   // "24H"
inline constexpr std::uint8_t kInputRestore = 0x40;   // "Restore"

// Input modes (`Flags` bits 0-2).
inline constexpr int kInputNotUsed = 0;
inline constexpr int kInputSendCid = 1;
inline constexpr int kInputSendSms = 2;
inline constexpr int kInputSpecial = 3; // the fourth mode of input 6 on the "Alarm System" module type

// Sensitivity control, milliseconds (the module counts in 100 ms units).
inline constexpr int kMinSensitivityMs = 400;
inline constexpr int kMaxSensitivityMs = 2500;
inline constexpr int kSensitivityUnitMs = 100;
// "No reaction" holds 00:00:00 to 18:12:15.
inline constexpr int kMaxNoReactionSeconds = 65535;

using CidCodeBytes = std::array<std::uint8_t, 5>;

struct InputEntry
{
    WideString SmsText;                  // sent in "Send SMS" mode, at most 30 characters
    std::uint8_t Flags = 0;              // mode, contact type, "24H", "Restore"
    std::uint8_t MaxViolations = 0;      // no control: carried from reading to writing
    std::uint8_t Sensitivity = 0;        // 100 ms units
    std::uint16_t NoReactionSeconds = 0; // the input does not react again for this long
    CidCodeBytes CidCode{};              // the Contact ID message, digits as nibbles

    bool operator==(const InputEntry&) const = default;
};

// The fields of a `CidCode`. Byte 0 holds the qualifier in its low nibble, then come the three event
// digits, the two group digits and the three zone digits, one nibble each.
struct CidFields
{
    int qualifier = 6; // 6 event ("E"), 7 restore ("R")
    int event = 100;   // three digits
    int group = 0;     // two digits
    int zone = 0;      // three digits

    bool operator==(const CidFields&) const = default;
};
inline constexpr int kCidEventQualifier = 6;
inline constexpr int kCidRestoreQualifier = 7;

// Nibble digits above 9 count as their value (a corrupt code decodes to numbers beyond the digits).
CidFields DecodeCidCode(const CidCodeBytes& code);
// Each number is taken modulo its digit count (event 1234 keeps 234).
CidCodeBytes EncodeCidCode(const CidFields& fields);
// The code as four characters: "3" for qualifier 7, else "1", then the event digits ("1130"). The all-zero
// code reads "1000": no event chosen. A nibble above 9 shows as a hex letter, which no catalogue code has.
AnsiString CidCodeText(const CidCodeBytes& code);

// What the page shows for one input and what the write of all settings sends for it.
struct InputControls
{
    int mode = kInputNotUsed;
    bool contactNC = false;
    bool restore = false;
    bool hours24 = false; // "24H" has no visible control: the chosen event or the stored flag sets it
    int sensitivityMs = kMinSensitivityMs;
    int noReactionSeconds = 0;
    int eventIndex = 0;  // position in the event list; the catalogue's size is the custom code entry
    CidCodeBytes code{}; // the chosen event with its cells (or the custom code row), as it is written

    bool operator==(const InputControls&) const = default;
};

struct InputsGroup
{
    std::array<InputEntry, kInputCount> entries;
    std::array<InputControls, kInputCount> controls;

    InputsGroup();
    bool operator==(const InputsGroup&) const = default;
};

// Everything outside the group that the input rules depend on.
struct InputsContext
{
    IoModel model;
    bool alarmSystem = false; // module type "Alarm System"
    bool esim = false;        // "ESIM" chosen on the GSM modem page
    std::span<const TCIDDescription> catalogue;
};

// ---- Responses ----

// 0x8F: index, `Flags`, `MaxViolations`, `Sensitivity`, `NoReactionSeconds` (big-endian), five code bytes.
// Payloads of 10 bytes or fewer and indexes of 6 or more are ignored.
void ProcessInputSetting(InputsGroup& group, const tduomenys& payload);
// 0x93: index, then 30 UTF-16 big-endian characters; trailing blanks and control characters are dropped.
// Payloads of 60 bytes or fewer and indexes of 6 or more are ignored.
void ProcessInputSMSText(InputsGroup& group, const tduomenys& payload);

// ---- Page lists and captions ----

struct InputModeItem
{
    int mode;   // written into `Flags`
    int phrase; // its text
};
// Phrases 93, 94, 95 ("Not Used", "Send CID", "Send SMS"); only the first two on a QRL1-family model with
// "ESIM"; input 6 also offers the fourth mode (phrase 96) on the "Alarm System" module type. Each entry
// carries its mode, so the fourth mode stays mode 3 even where "Send SMS" is left out.
std::vector<InputModeItem> InputModeList(int input, const InputsContext& context);
bool InputModeListed(int input, int mode, const InputsContext& context);

// The catalogue's descriptions in file order, then phrase 86 (the custom code entry).
std::vector<WideString> InputEventList(std::span<const TCIDDescription> catalogue, const PhraseLookup& phrases);
bool IsCustomInputEvent(const InputControls& controls, std::span<const TCIDDescription> catalogue);

// Which inputs the model has (index 0-5).
std::array<bool, kInputCount> InputsShown(const IoModel& model);
// The terminal an input is wired to ("IN1", "CLK", ...); empty when the model has no name for it.
std::string_view InputTerminalName(int input, const IoModel& model);
// The group box caption: the terminal name, or phrase 23, a blank and the index counted from 0.
WideString InputCaption(int input, const IoModel& model, const PhraseLookup& phrases);

// ---- Element cells of a catalogue event ----

// Element 0 fills the code's group, element 1 its zone. The number written is index + offset.
struct InputElementCell
{
    bool on = false;
    int namesKind = 0; // names table kind: 1 zone, 2 module, 3 user, 4 partition
    int offset = 0;
    int count = 0;
    int index = 0;

    int Number() const { return index + offset; }
    bool operator==(const InputElementCell&) const = default;
};

// How an input's chosen event shows on the page.
struct InputEventView
{
    bool custom = false;       // the custom code row instead of the element cells
    bool restoreShown = false; // "Restore" is offered
    bool helpShown = false;    // the "?" mark, with help as its hint
    WideString help;
    std::array<InputElementCell, 2> elements{}; // both off for the custom entry
    CidFields customCode;                       // the custom code row
};
InputEventView DescribeInputEvent(const InputsGroup& group, int input, const InputsContext& context);

// The names the cells and the SMS preview show.
struct InputNames
{
    std::function<WideString(int kind, int index)> itemName; // names table (kinds 1-5)
    std::function<WideString(int index)> additionalPhrase;   // the module's additional phrases [0..49]
};

// The pop-up menu of an element cell: "number: name" for every index 0 .. count - 1.
std::vector<WideString> InputElementMenu(const InputElementCell& cell, const InputNames& names);

// The inputs (index) whose cells show the names table item (kind, index): after a rename through one cell
// these are repainted and get a new preview.
std::vector<int> InputsShowingItem(const InputsGroup& group, const InputsContext& context, int kind, int index);

// The small "SMS" preview of a CID input; empty when the event has none. Custom code: "E1300100005" (letter,
// event, group, zone), and with "Restore" a blank and the same with the other letter. Catalogue events: a
// few codes build a text from additional phrases and element names.
WideString InputSmsPreview(const InputsGroup& group, int input, const InputsContext& context, const InputNames& names);

// The warning image of a "Send SMS" input: no user has "Alarm SMS" (bit 6 of the notification word), so the
// text would reach nobody.
inline constexpr std::uint16_t kAlarmSmsNotificationBit = 0x0040;
bool SmsInputReachesNobody(const InputControls& controls, std::span<const std::uint16_t> notificationWords);

// ---- Page rules ----

// Loads every input's controls from its entry (after a bulk read or a template load): mode, contact type,
// sensitivity, no-reaction time, "Restore", "24H", then the event: the catalogue entry with the code's text
// (element indexes from the code's group and zone where they fit, else their defaults), the custom code
// entry for any other code, the first entry for "1000". An input whose stored mode is not in its mode list is
// loaded all the same and keeps that mode, so it is written back as the module reported it.
void RefreshInputs(InputsGroup& group, const InputsContext& context);

// Chooses an entry of the event list: a catalogue event sets its cells to their default indexes, "Restore"
// (cleared where the event allows none) and "24H"; the custom code entry takes its row from the stored code.
// An index outside the list changes nothing and returns "Corrupted CID_Descriptions.txt file".
std::string ChooseInputEvent(InputsGroup& group, int input, int eventIndex, const InputsContext& context);
// A pick from an element cell's menu; false (nothing changes) for an element that is off or an index
// outside its count.
bool SetInputElementIndex(InputsGroup& group, int input, int element, int index, const InputsContext& context);
// The custom code row: "E"/"R", event 1-999, group 0-99, zone 0-999 (values outside are clamped). Only
// while the custom code entry is chosen; false otherwise.
bool SetInputCustomCode(InputsGroup& group, int input, const CidFields& fields, const InputsContext& context);

// The mode lists were rebuilt (language or "ESIM" change): an input whose mode left its list falls back
// to "Not Used"; every other choice stays.
void RebuildInputModeLists(InputsGroup& group, const InputsContext& context);
// The module type changed: every input goes back to "Not Used" and the first event.
void ResetInputChoices(InputsGroup& group, const InputsContext& context);

void SetInputSmsText(InputsGroup& group, int input, std::u16string_view text); // kept to 30 characters
int ClampSensitivityMs(int milliseconds);                                      // 400..2500
// hours:minutes:seconds of the "No reaction" control; more than 65535 s becomes 18:12:15.
int NoReactionSeconds(int hours, int minutes, int seconds);

// "Set default": "Not Used", NO contact, 400 ms, no reaction time, SMS texts "Input1" .. "Input6", and the
// event the module itself starts with (burglary 1130, or the first catalogue entry) with default cells.
void SetInputDefaults(InputsGroup& group, const InputsContext& context);

// ---- Setters of the page's controls (an input outside 0-5 changes nothing) ----

// The mode at a position of the input's mode list; false (nothing changes) for a position outside it.
bool ChooseInputModeAt(InputsGroup& group, int input, int position, const InputsContext& context);
// The position of the input's mode in its list; -1 while the mode is not listed (a mode the module reported
// that the list does not offer is kept and written back as it was).
int InputModePosition(const InputsGroup& group, int input, const InputsContext& context);
// Whether the input's mode list can hold the fourth mode (the "Alarm System" module type offers it).
bool InputOffersSpecialMode(int input);
void SetInputContactNC(InputsGroup& group, int input, bool nc);
// "Restore" where the chosen event offers it; false (nothing changes) where it is hidden.
bool SetInputRestore(InputsGroup& group, int input, bool on, const InputsContext& context);
// 400..2500 ms in steps of 100: the module keeps 100 ms units, so 450 ms is kept as 400 ms.
void SetInputSensitivityMs(InputsGroup& group, int input, int milliseconds);
// 0..65535 s: a longer time becomes 18:12:15.
void SetInputNoReactionSeconds(InputsGroup& group, int input, int seconds);

// ---- What the page shows of one input ----

// The controls the input's mode shows, and what they hold. Mode 0 (and any mode beyond the fourth) shows
// nothing but the mode list; "Send CID" the event list with its cells or custom code row, the parameters, the
// CID image and the preview where the event has one; "Send SMS" the SMS text, the parameters and the warning
// image while no user gets "Alarm SMS"; the fourth mode its explanatory label only.
struct InputView
{
    bool smsTextShown = false;
    bool eventShown = false;     // the event list
    bool cellsShown = false;     // the element cells of a catalogue event
    bool customRowShown = false; // the custom code row
    bool restoreShown = false;
    bool helpShown = false; // the "?" mark with help as its hint (an event without help text has none)
    WideString help;
    bool parametersShown = false; // contact type, sensitivity, no-reaction time
    bool previewShown = false;
    WideString preview;
    bool specialShown = false; // the explanatory label of the fourth mode
    bool cidImageShown = false;
    bool warningShown = false; // "Send SMS" while no user gets "Alarm SMS"
    std::array<InputElementCell, 2> elements{};
    std::array<WideString, 2> elementNames{}; // the names of the items the cells show
    CidFields customCode;

    bool operator==(const InputView&) const = default;
};
InputView ViewOfInput(const InputsGroup& group, int input, const InputsContext& context, const InputNames& names,
                      std::span<const std::uint16_t> notificationWords);

// ---- Write of all settings ----

// For inputs 0-5, shown or not: `SetInputSetting` and `SetInputSMSText`, each followed by the 5 ms pause.
void ComposeInputs(const InputsGroup& group, CommandList& out);

} // namespace qrl
