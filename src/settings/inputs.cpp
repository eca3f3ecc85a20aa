/*
 * Keeps the Inputs page's state for each input: ProcessInputSetting and ProcessInputSMSText fill
 * the raw `InputEntry` records from the module, and RefreshInputs turns each entry into
 * `InputControls` (mode, contact, sensitivity, event choice and the five-field CID code). The
 * stored code is matched against the event catalogue by its four-character text; a match becomes a
 * catalogue choice whose group and zone cells are rebuilt from the code, while an unmatched code
 * becomes the custom row placed after the last catalogue entry. The views, previews and setters
 * work only on the controls and the `InputsContext` (catalogue, model, alarm system, eSIM),
 * re-deriving the element cells from the code bytes each time. ComposeInputs writes the controls
 * back, together with the fields the page has no control for (`MaxViolations`, the SMS text kept
 * in the entry).
 */
#include "settings/inputs.h"

#include "link/commands.h"
#include "util/codecs.h"
#include "util/codepage.h"
#include "util/phrase_ids.h"

#include <algorithm>
#include <cstddef>
#include <string>

namespace qrl {
namespace {

// Pause that ComposeInputs puts after each of its two commands for every input.
constexpr int kSetInputPauseMs = 5;
// Payload layout: byte 0 input index, byte 1 flags, byte 2 max violations, byte 3 sensitivity
// units, bytes 4..5 the no-reaction seconds big-endian, then the code bytes from byte 6.
constexpr std::size_t kInputSettingMinPayload = 11; // index, flags, 3 bytes, time word, code
// One index byte plus 60 bytes that BytesToWide reads as 30 two-byte characters.
constexpr std::size_t kInputSmsTextMinPayload = 61; // index and 30 characters
constexpr int kCustomEventMin = 1;
constexpr int kCustomEventMax = 999;
constexpr int kCustomGroupMax = 99;
constexpr int kCustomZoneMax = 999;
// Returned by ChooseInputEvent for an input or event index outside its lists; an empty string
// means success.
constexpr const char* kCorruptedCatalogue = "Corrupted CID_Descriptions.txt file";
// The event a module starts with after a factory reset: burglary.
constexpr std::string_view kDefaultEventCode = "1130";

// ---- Terminal names per model ----

using TerminalRow = std::array<std::string_view, kInputCount>;
// Terminal names by input index; an empty name makes InputCaption fall back to a phrase and a
// number.
constexpr TerminalRow kGModelTerminals{"IN1", "IN2", "PGM", "RIN+", "CLK", "DAT+"};
constexpr TerminalRow kQrl0E4Terminals{"IN1", "IN2", "PGM", "CLK", "DAT+", ""};
// Models that are neither G nor QRL0E4 name only inputs 2 and 3.
constexpr TerminalRow kOtherTerminals{"", "", "CLK", "DAT+", "", ""};

// ---- Element cells ----

// What a catalogue element word makes of a cell. A word the table lacks leaves the cell off, like "null".
struct ElementKind
{
    std::string_view word;
    // Kind passed to `InputNames::itemName` and matched by InputsShowingItem.
    int namesKind; // 0: the cell is off
    // Number of the first item: the menu and the code show index + offset.
    int offset;
    // Item count used when the page serves an alarm system; `countOther` otherwise.
    int countAlarmSystem;
    int countOther;
    bool ownIndexDefault; // the default index is the input's own index (input 3 names zone 3)
};
// Example: "partition" gives names kind 4, numbering from 1, and 1 item with an alarm system or 8
// without; "null" and any word missing here leave the cell off.
constexpr std::array kElementKinds{
    ElementKind{"null", 0, 0, 0, 0, false},     ElementKind{"partition", 4, 1, 1, 8, false},
    ElementKind{"user", 3, 0, 1, 64, false},    ElementKind{"zone", 1, 1, 6, 64, true},
    ElementKind{"module", 2, 0, 16, 16, false},
};

// ---- SMS preview of catalogue events ----

// A part of a preview: an additional phrase [k] (k >= 0) or the name of element 1 or 2.
constexpr int kName1 = -1;
// Negative markers keep the name parts apart from the phrase indexes (k >= 0); kNoPart ends a rule
// with fewer than three parts.
constexpr int kName2 = -2;
constexpr int kNoPart = -3;
struct PreviewRule
{
    std::string_view code;
    std::array<int, 3> parts;
};
// Events get an SMS preview only through this table, keyed by the catalogue code; "1401", for
// example, shows the name of element 2, phrase 3 and the name of element 1.
constexpr std::array kPreviewRules{
    PreviewRule{"1100", {1, 7, kName2}},       PreviewRule{"1101", {1, 7, kName2}},
    PreviewRule{"1110", {1, kName2, kNoPart}}, PreviewRule{"1115", {1, kName2, kNoPart}},
    PreviewRule{"1120", {1, 9, kName2}},       PreviewRule{"1121", {1, 10, kName2}},
    PreviewRule{"1131", {1, kName2, kNoPart}}, PreviewRule{"1132", {1, kName2, kNoPart}},
    PreviewRule{"1134", {1, kName2, kNoPart}}, PreviewRule{"1145", {1, 11, kName2}},
    PreviewRule{"1401", {kName2, 3, kName1}},  PreviewRule{"3401", {kName2, 2, kName1}},
};

// Input indexes run 0..kInputCount - 1.
bool ValidInput(int input)
{
    return input >= 0 && input < kInputCount;
}

bool Contains(std::string_view text, std::string_view part)
{
    return text.find(part) != std::string_view::npos;
}

WideString Number(int value)
{
    return AnsiToWide(std::to_string(value));
}

// Left-pads with zeros to the width without cutting: ZeroPadded(7, 3) gives "007", while 1234
// stays "1234".
WideString ZeroPadded(int value, int width)
{
    std::string digits = std::to_string(value);
    if (static_cast<int>(digits.size()) < width)
        digits.insert(0, width - digits.size(), '0');
    return AnsiToWide(digits);
}

int HighNibble(std::uint8_t b)
{
    return b >> 4;
}

int LowNibble(std::uint8_t b)
{
    return b & 0x0F;
}

// Each argument is masked to four bits: Nibbles(1, 13) gives 0x1D.
std::uint8_t Nibbles(int high, int low)
{
    return static_cast<std::uint8_t>((high & 0x0F) << 4 | (low & 0x0F));
}

// A cell as a catalogue element word sets it up, with its default index.
InputElementCell CellFor(std::string_view word, int input, bool alarmSystem)
{
    InputElementCell cell;
    const auto kind = std::find_if(kElementKinds.begin(), kElementKinds.end(),
                                   [word](const ElementKind& k) { return k.word == word; });
    // An unknown word or "null" returns the default cell, which is off.
    if (kind == kElementKinds.end() || kind->namesKind == 0)
        return cell;
    cell.on = true;
    cell.namesKind = kind->namesKind;
    cell.offset = kind->offset;
    cell.count = alarmSystem ? kind->countAlarmSystem : kind->countOther;
    // Only kinds marked `ownIndexDefault` start at the input's own index, and only while the input
    // is below the item count; with an alarm system "zone" has 6 items, so input 4 starts at index
    // 4.
    cell.index = kind->ownIndexDefault && input < cell.count ? input : 0;
    return cell;
}

std::array<InputElementCell, 2> DefaultCells(const TCIDDescription& event, int input, bool alarmSystem)
{
    // The group word drives cell 0 and the zone word cell 1; CellsFromCode and CatalogueCode rely
    // on this order.
    return {CellFor(event.GroupWord, input, alarmSystem), CellFor(event.ZoneWord, input, alarmSystem)};
}

// Sets a cell's index from the number a code holds, where that number names one of its items.
void TakeNumber(InputElementCell& cell, int number)
{
    // The code holds item numbers, so the offset is removed: partition (offset 1) with group 3
    // gives index 2. A number outside the cell's range, such as group 0 for a partition, keeps the
    // default index.
    const int index = number - cell.offset;
    if (cell.on && index >= 0 && index < cell.count)
        cell.index = index;
}

// The cells of a catalogue event as the stored code fills them.
std::array<InputElementCell, 2> CellsFromCode(const TCIDDescription& event, const CidCodeBytes& code, int input,
                                              bool alarmSystem)
{
    auto cells = DefaultCells(event, input, alarmSystem);
    // Cells start from their defaults and are then overwritten where the stored group and zone
    // name a valid item.
    const CidFields fields = DecodeCidCode(code);
    TakeNumber(cells[0], fields.group);
    TakeNumber(cells[1], fields.zone);
    return cells;
}

// The code a catalogue event writes: its qualifier and digits, group and zone from the cells (0 when off).
CidCodeBytes CatalogueCode(const TCIDDescription& event, const std::array<InputElementCell, 2>& cells)
{
    CidFields fields;
    fields.qualifier = event.Qualifier;
    // The three event digits form the event number: digits 1, 3, 0 give 130.
    fields.event = event.Digits[0] * 100 + event.Digits[1] * 10 + event.Digits[2];
    // An off cell writes 0 into its field.
    fields.group = cells[0].on ? cells[0].Number() : 0;
    fields.zone = cells[1].on ? cells[1].Number() : 0;
    return EncodeCidCode(fields);
}

CidFields ClampCustomCode(const CidFields& fields)
{
    CidFields result;
    // Any qualifier other than the restore one becomes the event qualifier.
    result.qualifier = fields.qualifier == kCidRestoreQualifier ? kCidRestoreQualifier : kCidEventQualifier;
    // The event is kept at 1 or more; group and zone may be 0.
    result.event = std::clamp(fields.event, kCustomEventMin, kCustomEventMax);
    result.group = std::clamp(fields.group, 0, kCustomGroupMax);
    result.zone = std::clamp(fields.zone, 0, kCustomZoneMax);
    return result;
}

const TCIDDescription* ChosenEvent(const InputControls& controls, std::span<const TCIDDescription> catalogue)
{
    // The custom row (index equal to the catalogue size) also gives nullptr, so callers handle it
    // first through IsCustomInputEvent.
    if (controls.eventIndex < 0 || controls.eventIndex >= static_cast<int>(catalogue.size()))
        return nullptr;
    return &catalogue[controls.eventIndex];
}

int FindEventByCode(std::span<const TCIDDescription> catalogue, std::string_view code)
{
    const auto it = std::find_if(catalogue.begin(), catalogue.end(),
                                 [code](const TCIDDescription& event) { return event.Code == code; });
    // First entry whose code matches, or -1.
    return it == catalogue.end() ? -1 : static_cast<int>(it - catalogue.begin());
}

void ChooseCatalogueEvent(InputControls& controls, int input, int eventIndex, const InputsContext& context)
{
    const TCIDDescription& event = context.catalogue[eventIndex];
    controls.eventIndex = eventIndex;
    // An event that cannot report a restore clears the tick; one that can keeps its current state.
    if (!event.Restore)
        controls.restore = false;
    controls.hours24 = event.Hours24;
    // The code is rebuilt from default cells, so the group and zone of the previous code are
    // dropped.
    controls.code = CatalogueCode(event, DefaultCells(event, input, context.alarmSystem));
}

// The custom code row takes the code the module reported, and "24H" its stored flag.
void ChooseCustomEvent(InputControls& controls, const InputEntry& entry, const InputsContext& context)
{
    // The custom row sits just after the last catalogue entry.
    controls.eventIndex = static_cast<int>(context.catalogue.size());
    controls.hours24 = (entry.Flags & kInput24Hours) != 0;
    // Decoding, clamping and encoding again normalises the stored code: event 0 becomes 1, any
    // unknown qualifier becomes the event qualifier.
    controls.code = EncodeCidCode(ClampCustomCode(DecodeCidCode(entry.CidCode)));
}

void LoadInput(InputsGroup& group, int input, const InputsContext& context)
{
    const InputEntry& entry = group.entries[input];
    InputControls& controls = group.controls[input];
    controls.mode = entry.Flags & kInputModeMask;
    controls.contactNC = (entry.Flags & kInputContactNC) != 0;
    // The module stores sensitivity in units of kSensitivityUnitMs; the product is clamped to the
    // page's range.
    controls.sensitivityMs = ClampSensitivityMs(entry.Sensitivity * kSensitivityUnitMs);
    controls.noReactionSeconds = entry.NoReactionSeconds;
    controls.restore = (entry.Flags & kInputRestore) != 0;
    controls.hours24 = (entry.Flags & kInput24Hours) != 0;

    // Four characters: '3' for a restore qualifier or '1' otherwise, then the three event nibbles.
    const AnsiString text = CidCodeText(entry.CidCode);
    const int match = FindEventByCode(context.catalogue, text);
    // Three cases: a catalogue match, any other code as the custom row, and "1000" (event 000),
    // which selects the first catalogue entry.
    if (match >= 0) {
        ChooseCatalogueEvent(controls, input, match, context);
        const TCIDDescription& event = context.catalogue[match];
        // ChooseCatalogueEvent wrote default cells; the code is rebuilt so the stored group and
        // zone survive. `hours24` now comes from the event, not the stored flag.
        controls.code = CatalogueCode(event, CellsFromCode(event, entry.CidCode, input, context.alarmSystem));
    } else if (text != "1000") {
        ChooseCustomEvent(controls, entry, context);
    } else {
        // With an empty catalogue, index 0 is the custom row, so "1000" then loads as a custom
        // code.
        ChooseInputEvent(group, input, 0, context);
    }
}

} // namespace

// ---- Model ----

IoModel IoModelFromProduct(std::string_view product, bool supports119i)
{
    IoModel model;
    // Substring tests: "QRL1PG" also counts as QRL1 family, and "QRL0G_(VP)" also counts as a G
    // model with the fourth input.
    model.qrl1Family = Contains(product, "QRL1");
    model.qrl0E4 = Contains(product, "QRL0E4");
    model.gModel = Contains(product, "QRL0G") || Contains(product, "QRL1G") || Contains(product, "QRL1PG");
    model.fourthInput = Contains(product, "QRL1PG") || Contains(product, "QRL0G");
    model.extraTerminals = supports119i;
    // The long control list is offered only for "QRL0G_(VP)".
    model.longControlList = Contains(product, "QRL0G_(VP)");
    return model;
}

// ---- Codes ----

CidFields DecodeCidCode(const CidCodeBytes& code)
{
    // Fields are packed decimal nibbles: bytes 01 13 00 10 03 decode to qualifier 1, event 130,
    // group 1, zone 3.
    CidFields fields;
    fields.qualifier = LowNibble(code[0]);
    fields.event = HighNibble(code[1]) * 100 + LowNibble(code[1]) * 10 + HighNibble(code[2]);
    fields.group = LowNibble(code[2]) * 10 + HighNibble(code[3]);
    fields.zone = LowNibble(code[3]) * 100 + HighNibble(code[4]) * 10 + LowNibble(code[4]);
    return fields;
}

CidCodeBytes EncodeCidCode(const CidFields& fields)
{
    // Negative fields become 0 and larger ones wrap: event 1130 is written as 130.
    const int event = std::max(fields.event, 0) % 1000;
    const int group = std::max(fields.group, 0) % 100;
    const int zone = std::max(fields.zone, 0) % 1000;
    // Byte 0 carries the qualifier in its low nibble only; its high nibble is always 0.
    return {
        Nibbles(0, fields.qualifier),    Nibbles(event / 100, event / 10 % 10), Nibbles(event % 10, group / 10),
        Nibbles(group % 10, zone / 100), Nibbles(zone / 10 % 10, zone % 10),
    };
}

AnsiString CidCodeText(const CidCodeBytes& code)
{
    constexpr std::string_view kHexDigits = "0123456789ABCDEF";
    // Nibbles above 9 appear as letters A..F, so such a code does not match an all-digit catalogue
    // code.
    AnsiString text(1, LowNibble(code[0]) == kCidRestoreQualifier ? '3' : '1');
    text += kHexDigits[HighNibble(code[1])];
    text += kHexDigits[LowNibble(code[1])];
    text += kHexDigits[HighNibble(code[2])];
    return text;
}

InputsGroup::InputsGroup()
{
    // Default SMS texts are "Input1".."Input6", counted from 1.
    for (int i = 0; i < kInputCount; ++i)
        entries[i].SmsText = u"Input" + Number(i + 1);
}

// ---- Responses ----

void ProcessInputSetting(InputsGroup& group, const tduomenys& payload)
{
    // Short payloads and input indexes outside the page are ignored without a trace.
    if (payload.size() < kInputSettingMinPayload || payload[0] >= kInputCount)
        return;
    InputEntry& entry = group.entries[payload[0]];
    entry.Flags = payload[1];
    entry.MaxViolations = payload[2];
    entry.Sensitivity = payload[3];
    // Big-endian: bytes 0x01 0x2C give 300 seconds.
    entry.NoReactionSeconds = static_cast<std::uint16_t>(payload[4] << 8 | payload[5]);
    std::copy_n(payload.begin() + 6, entry.CidCode.size(), entry.CidCode.begin());
}

void ProcessInputSMSText(InputsGroup& group, const tduomenys& payload)
{
    if (payload.size() < kInputSmsTextMinPayload || payload[0] >= kInputCount)
        return;
    WideString text = BytesToWide(payload, 1, 2 * kInputSmsTextLength);
    // The module pads the text; trailing zeros, spaces and other control characters are cut.
    while (!text.empty() && text.back() <= u' ')
        text.pop_back();
    group.entries[payload[0]].SmsText = std::move(text);
}

// ---- Lists and captions ----

std::vector<InputModeItem> InputModeList(int input, const InputsContext& context)
{
    // The order of this list sets the positions that ChooseInputModeAt and InputModePosition use;
    // since entries drop out by context, the controls keep the mode value, not the position.
    std::vector<InputModeItem> list{{kInputNotUsed, phrase::InputModeNotUsed},
                                    {kInputSendCid, phrase::InputModeSendCid}};
    // An eSIM on a QRL1 module sends no SMS.
    if (!(context.model.qrl1Family && context.esim))
        list.push_back({kInputSendSms, phrase::InputModeSendSms});
    // The alarm-system mode is offered only on the last input and only while the page serves an
    // alarm system.
    if (context.alarmSystem && input == kInputCount - 1)
        list.push_back({kInputSpecial, phrase::InputModeAlarmSystem});
    return list;
}

bool InputModeListed(int input, int mode, const InputsContext& context)
{
    const auto list = InputModeList(input, context);
    return std::any_of(list.begin(), list.end(), [mode](const InputModeItem& item) { return item.mode == mode; });
}

std::vector<WideString> InputEventList(std::span<const TCIDDescription> catalogue, const PhraseLookup& phrases)
{
    std::vector<WideString> list;
    list.reserve(catalogue.size() + 1);
    for (const TCIDDescription& event : catalogue)
        list.push_back(event.Description);
    // The custom entry comes last, so its index equals the catalogue size, as IsCustomInputEvent
    // expects.
    list.push_back(phrases(phrase::CustomCidCode));
    return list;
}

bool IsCustomInputEvent(const InputControls& controls, std::span<const TCIDDescription> catalogue)
{
    return controls.eventIndex == static_cast<int>(catalogue.size());
}

std::array<bool, kInputCount> InputsShown(const IoModel& model)
{
    // Inputs 0 and 1 are always shown; the model flags only add more.
    std::array<bool, kInputCount> shown{true, true, false, false, false, false};
    if (model.qrl0E4) {
        shown[2] = true;
        // On QRL0E4, inputs 3 and 4 need the extra terminals (`supports119i`).
        shown[3] = shown[4] = model.extraTerminals;
    }
    if (model.gModel) {
        // The G-model rules only turn inputs on, so they add to anything the QRL0E4 rule showed.
        shown[2] = shown[4] = shown[5] = true;
        if (model.fourthInput)
            shown[3] = true;
    }
    return shown;
}

std::string_view InputTerminalName(int input, const IoModel& model)
{
    if (!ValidInput(input))
        return {};
    // A G model uses the G table even when it also matches QRL0E4.
    if (model.gModel)
        return kGModelTerminals[input];
    return model.qrl0E4 ? kQrl0E4Terminals[input] : kOtherTerminals[input];
}

WideString InputCaption(int input, const IoModel& model, const PhraseLookup& phrases)
{
    const std::string_view name = InputTerminalName(input, model);
    if (!name.empty())
        return AnsiToWide(name);
    // Unnamed terminals get the phrase followed by the input's index as it stands.
    return phrases(phrase::InputWord) + u" " + Number(input);
}

// ---- Element cells and preview ----

InputEventView DescribeInputEvent(const InputsGroup& group, int input, const InputsContext& context)
{
    InputEventView view;
    if (!ValidInput(input))
        return view;
    const InputControls& controls = group.controls[input];
    // A custom code shows its decoded fields and the restore tick, with no element cells or help.
    if (IsCustomInputEvent(controls, context.catalogue)) {
        view.custom = true;
        view.restoreShown = true;
        view.customCode = DecodeCidCode(controls.code);
        return view;
    }
    const TCIDDescription* event = ChosenEvent(controls, context.catalogue);
    if (event == nullptr)
        return view;
    view.restoreShown = event->Restore;
    // Help is offered only to an alarm system and only for events with a phrase (>= 0).
    view.helpShown = context.alarmSystem && event->Phrase >= 0;
    if (view.helpShown)
        view.help = event->HelpText;
    // Cells are not stored; they are derived from the current code each time.
    view.elements = CellsFromCode(*event, controls.code, input, context.alarmSystem);
    return view;
}

std::vector<WideString> InputElementMenu(const InputElementCell& cell, const InputNames& names)
{
    std::vector<WideString> menu;
    if (!cell.on)
        return menu;
    for (int index = 0; index < cell.count; ++index)
        menu.push_back(Number(index + cell.offset) + u": " + names.itemName(cell.namesKind, index));
    return menu;
}

std::vector<int> InputsShowingItem(const InputsGroup& group, const InputsContext& context, int kind, int index)
{
    std::vector<int> inputs;
    for (int input = 0; input < kInputCount; ++input) {
        // Each input's cells are derived again, so the answer follows the current codes.
        const InputEventView view = DescribeInputEvent(group, input, context);
        const bool shows = std::any_of(view.elements.begin(), view.elements.end(), [&](const InputElementCell& cell) {
            return cell.on && cell.namesKind == kind && cell.index == index;
        });
        if (shows)
            inputs.push_back(input);
    }
    return inputs;
}

WideString InputSmsPreview(const InputsGroup& group, int input, const InputsContext& context, const InputNames& names)
{
    if (!ValidInput(input))
        return {};
    const InputControls& controls = group.controls[input];
    if (IsCustomInputEvent(controls, context.catalogue)) {
        const CidFields fields = DecodeCidCode(controls.code);
        // The custom preview is the qualifier letter and the padded digits: event 130, group 1,
        // zone 3 give "E130001003".
        const bool restore = fields.qualifier == kCidRestoreQualifier;
        const WideString digits =
            ZeroPadded(fields.event, 3) + ZeroPadded(fields.group, 2) + ZeroPadded(fields.zone, 3);
        WideString text = (restore ? u"R" : u"E") + digits;
        // With the restore tick, the opposite letter and the same digits follow, e.g. "E130001003
        // R130001003".
        if (controls.restore)
            text += (restore ? u" E" : u" R") + digits;
        return text;
    }
    const TCIDDescription* event = ChosenEvent(controls, context.catalogue);
    if (event == nullptr)
        return {};
    const auto rule = std::find_if(kPreviewRules.begin(), kPreviewRules.end(),
                                   [event](const PreviewRule& r) { return r.code == event->Code; });
    // Events without a rule get an empty preview, which ViewOfInput hides.
    if (rule == kPreviewRules.end())
        return {};
    const auto cells = CellsFromCode(*event, controls.code, input, context.alarmSystem);
    const auto cellName = [&](const InputElementCell& cell) {
        return cell.on ? names.itemName(cell.namesKind, cell.index) : WideString{};
    };
    WideString text;
    // Parts are joined by single spaces; an off cell adds an empty name but still gets its
    // separating space.
    for (const int part : rule->parts) {
        if (part == kNoPart)
            break;
        if (!text.empty())
            text += u' ';
        if (part == kName1)
            text += cellName(cells[0]);
        else if (part == kName2)
            text += cellName(cells[1]);
        else
            text += names.additionalPhrase(part);
    }
    return text;
}

bool SmsInputReachesNobody(const InputControls& controls, std::span<const std::uint16_t> notificationWords)
{
    // An empty list of notification words also counts as reaching nobody.
    return controls.mode == kInputSendSms &&
           std::none_of(notificationWords.begin(), notificationWords.end(),
                        [](std::uint16_t word) { return (word & kAlarmSmsNotificationBit) != 0; });
}

// ---- Page rules ----

void RefreshInputs(InputsGroup& group, const InputsContext& context)
{
    // Controls are rebuilt from the entries, so responses must be processed first.
    for (int input = 0; input < kInputCount; ++input)
        LoadInput(group, input, context);
}

std::string ChooseInputEvent(InputsGroup& group, int input, int eventIndex, const InputsContext& context)
{
    // The list holds every catalogue event plus the custom row.
    const int listSize = static_cast<int>(context.catalogue.size()) + 1;
    if (!ValidInput(input) || eventIndex < 0 || eventIndex >= listSize)
        return kCorruptedCatalogue;
    InputControls& controls = group.controls[input];
    if (eventIndex == listSize - 1)
        ChooseCustomEvent(controls, group.entries[input], context);
    else
        ChooseCatalogueEvent(controls, input, eventIndex, context);
    return {};
}

bool SetInputElementIndex(InputsGroup& group, int input, int element, int index, const InputsContext& context)
{
    // Element 0 is the group cell, element 1 the zone cell.
    if (!ValidInput(input) || element < 0 || element > 1)
        return false;
    InputControls& controls = group.controls[input];
    const TCIDDescription* event = ChosenEvent(controls, context.catalogue);
    // The custom row has no catalogue event, so its cells cannot be set here.
    if (event == nullptr)
        return false;
    auto cells = CellsFromCode(*event, controls.code, input, context.alarmSystem);
    InputElementCell& cell = cells[element];
    if (!cell.on || index < 0 || index >= cell.count)
        return false;
    cell.index = index;
    // The code is rebuilt from both cells; the other cell keeps the index decoded from the current
    // code.
    controls.code = CatalogueCode(*event, cells);
    return true;
}

bool SetInputCustomCode(InputsGroup& group, int input, const CidFields& fields, const InputsContext& context)
{
    // Only the custom row takes a typed code; it is clamped before it is stored.
    if (!ValidInput(input) || !IsCustomInputEvent(group.controls[input], context.catalogue))
        return false;
    group.controls[input].code = EncodeCidCode(ClampCustomCode(fields));
    return true;
}

void RebuildInputModeLists(InputsGroup& group, const InputsContext& context)
{
    for (int input = 0; input < kInputCount; ++input) {
        InputControls& controls = group.controls[input];
        // A mode the context no longer lists (SMS under a QRL1 eSIM, the alarm-system mode without
        // an alarm system) falls back to "not used".
        if (!InputModeListed(input, controls.mode, context))
            controls.mode = kInputNotUsed;
        // An event index outside the list, as after a catalogue shrinks, is reset to the first
        // entry.
        if (controls.eventIndex < 0 || controls.eventIndex > static_cast<int>(context.catalogue.size()))
            ChooseInputEvent(group, input, 0, context);
    }
}

void ResetInputChoices(InputsGroup& group, const InputsContext& context)
{
    for (int input = 0; input < kInputCount; ++input) {
        group.controls[input].mode = kInputNotUsed;
        ChooseInputEvent(group, input, 0, context);
    }
}

void SetInputSmsText(InputsGroup& group, int input, std::u16string_view text)
{
    if (ValidInput(input))
        group.entries[input].SmsText = WideString(text.substr(0, kInputSmsTextLength));
}

int ClampSensitivityMs(int milliseconds)
{
    return std::clamp(milliseconds, kMinSensitivityMs, kMaxSensitivityMs);
}

int NoReactionSeconds(int hours, int minutes, int seconds)
{
    // Summed in 64 bits so large hour counts cannot overflow; negative totals clamp to 0.
    const long long total = 3600LL * hours + 60LL * minutes + seconds;
    return static_cast<int>(std::clamp<long long>(total, 0, kMaxNoReactionSeconds));
}

void SetInputDefaults(InputsGroup& group, const InputsContext& context)
{
    // Burglary when the catalogue has it, else the first catalogue entry.
    const int defaultEvent = std::max(FindEventByCode(context.catalogue, kDefaultEventCode), 0);
    for (int input = 0; input < kInputCount; ++input) {
        InputControls& controls = group.controls[input];
        controls.mode = kInputNotUsed;
        controls.contactNC = false;
        controls.restore = false;
        controls.sensitivityMs = kMinSensitivityMs;
        controls.noReactionSeconds = 0;
        // ChooseInputEvent also sets `hours24` from the event and the code from default cells.
        ChooseInputEvent(group, input, defaultEvent, context);
        group.entries[input].SmsText = u"Input" + Number(input + 1);
    }
}

// ---- Setters of the page's controls ----

bool ChooseInputModeAt(InputsGroup& group, int input, int position, const InputsContext& context)
{
    if (!ValidInput(input))
        return false;
    const auto list = InputModeList(input, context);
    if (position < 0 || position >= static_cast<int>(list.size()))
        return false;
    group.controls[input].mode = list[static_cast<std::size_t>(position)].mode;
    return true;
}

int InputModePosition(const InputsGroup& group, int input, const InputsContext& context)
{
    if (!ValidInput(input))
        return -1;
    const auto list = InputModeList(input, context);
    const int mode = group.controls[input].mode;
    const auto it =
        std::find_if(list.begin(), list.end(), [mode](const InputModeItem& item) { return item.mode == mode; });
    // -1 when the current mode is not in the current list.
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

bool InputOffersSpecialMode(int input)
{
    // Only the last input can show the alarm-system panel.
    return input == kInputCount - 1;
}

void SetInputContactNC(InputsGroup& group, int input, bool nc)
{
    if (ValidInput(input))
        group.controls[input].contactNC = nc;
}

bool SetInputRestore(InputsGroup& group, int input, bool on, const InputsContext& context)
{
    // The tick can be set only while it is shown: always for the custom row, and for catalogue
    // events that can report a restore.
    if (!ValidInput(input) || !DescribeInputEvent(group, input, context).restoreShown)
        return false;
    group.controls[input].restore = on;
    return true;
}

void SetInputSensitivityMs(InputsGroup& group, int input, int milliseconds)
{
    if (ValidInput(input))
        group.controls[input].sensitivityMs =
            ClampSensitivityMs(milliseconds) / kSensitivityUnitMs * kSensitivityUnitMs;
}

void SetInputNoReactionSeconds(InputsGroup& group, int input, int seconds)
{
    // Kept within 0..kMaxNoReactionSeconds, the range ComposeInputs writes as 16 bits.
    if (ValidInput(input))
        group.controls[input].noReactionSeconds = std::clamp(seconds, 0, kMaxNoReactionSeconds);
}

// ---- What the page shows of one input ----

InputView ViewOfInput(const InputsGroup& group, int input, const InputsContext& context, const InputNames& names,
                      std::span<const std::uint16_t> notificationWords)
{
    InputView view;
    if (!ValidInput(input))
        return view;
    const InputControls& controls = group.controls[input];
    // "Not used" and any unknown mode show nothing.
    switch (controls.mode) {
    case kInputSendCid: {
        const InputEventView event = DescribeInputEvent(group, input, context);
        view.eventShown = true;
        view.cellsShown = !event.custom;
        view.customRowShown = event.custom;
        view.restoreShown = event.restoreShown;
        // A "?" without help text would tell nothing.
        view.helpShown = event.helpShown && !event.help.empty();
        view.help = event.help;
        view.elements = event.elements;
        // Names are looked up only for cells that are on; the others keep empty names.
        for (std::size_t i = 0; i < view.elements.size(); ++i) {
            const InputElementCell& cell = view.elements[i];
            if (cell.on)
                view.elementNames[i] = names.itemName(cell.namesKind, cell.index);
        }
        view.customCode = event.customCode;
        view.preview = InputSmsPreview(group, input, context, names);
        view.previewShown = !view.preview.empty();
        view.parametersShown = true;
        view.cidImageShown = true;
        break;
    }
    case kInputSendSms:
        view.smsTextShown = true;
        view.parametersShown = true;
        // The warning shows when an SMS input would reach no user with SMS notification of alarms.
        view.warningShown = SmsInputReachesNobody(controls, notificationWords);
        break;
    case kInputSpecial:
        // The special panel appears only on the last input, even if the mode was stored on
        // another.
        view.specialShown = InputOffersSpecialMode(input);
        break;
    default:
        break;
    }
    return view;
}

// ---- Write of all settings ----

void ComposeInputs(const InputsGroup& group, CommandList& out)
{
    for (int input = 0; input < kInputCount; ++input) {
        const InputControls& controls = group.controls[input];
        const InputEntry& entry = group.entries[input];
        // The flags are rebuilt from the controls alone, so flag bits outside the mode mask, NC,
        // restore and 24H are not written back.
        const auto flags =
            static_cast<std::uint8_t>((controls.mode & kInputModeMask) | (controls.contactNC ? kInputContactNC : 0) |
                                      (controls.restore ? kInputRestore : 0) | (controls.hours24 ? kInput24Hours : 0));
        // Milliseconds back to the module's units, after clamping to the page's range.
        const auto sensitivity =
            static_cast<std::uint8_t>(ClampSensitivityMs(controls.sensitivityMs) / kSensitivityUnitMs);
        const auto noReaction =
            static_cast<std::uint16_t>(std::clamp(controls.noReactionSeconds, 0, kMaxNoReactionSeconds));
        const auto index = static_cast<std::uint8_t>(input);
        // Max violations has no control on the page; the value read from the module is sent back
        // unchanged.
        Append(out,
               cmd::SetInputSetting(index, flags, entry.MaxViolations, sensitivity, noReaction,
                                    tduomenys(controls.code.begin(), controls.code.end())),
               kSetInputPauseMs);
        // The setting command goes first and the SMS text second for each input, each followed by
        // the 5 ms pause.
        Append(out, cmd::SetInputSMSText(index, entry.SmsText), kSetInputPauseMs);
    }
}

} // namespace qrl
