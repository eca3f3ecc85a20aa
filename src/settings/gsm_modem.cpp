/*
 * Turns the module's GSM modem answers into a GsmModemGroup and turns the group back into the
 * commands that write it. Text replies fill the APN fields and the SIM PIN, and a 32-bit control
 * word sets the session, SIM and radio choices. Network pages build an ordered operator list, and
 * a later selected-network reply marks one of its rows. The compose functions read the same group
 * to append write commands, and the page setters keep its values within the limits those commands
 * accept. Raw modem lines update OperatorTexts, whose changed flag TakeOperatorDisplay consumes.
 */
#include "settings/gsm_modem.h"

#include "link/commands.h"
#include "util/codecs.h"
#include "util/codepage.h"
#include "util/phrase_ids.h"

#include <algorithm>
#include <array>

namespace qrl {
namespace {

// `ModuleCr2` bits.
constexpr std::uint32_t kDisableSessionRestarts = 1u << 0;
// Set means a regular SIM and clear means an ESIM, so a zero word decodes as ESIM.
constexpr std::uint32_t kRegularSim = 1u << 1;
// For G models the radio choice is the two-bit field at bits 4..5. 0x10 gives code 1 (2G priority)
// and 0x20 gives code 2 (4G only); for example (0x20 >> 4) & 3 = 2.
constexpr std::uint32_t kRadio2G = 0x10;
constexpr std::uint32_t kRadio4GOnly = 0x20;
constexpr int kRadioShift = 4;
constexpr std::uint32_t kRadioMask = 0x3;
// A word with this bit set is what a module with an unset control word answers: read as all zero.
constexpr std::uint32_t kUnsetWord = 1u << 31;

// The modem information text keeps at most this many payload bytes.
constexpr int kModemDataLength = 60;

// Network page record: page, status, name, identifier, level byte, access technology.
constexpr std::size_t kPageAt = 0;
constexpr std::size_t kStatusAt = 1;
// The name takes bytes 2..21 and the identifier starts right after it.
constexpr int kNameAt = 2;
constexpr int kNameSize = 20;
constexpr int kIdentifierAt = 22;
constexpr std::size_t kLevelAt = 29;
constexpr std::size_t kTechnologyAt = 30;
// Bit 7 of the level byte marks the list as not ready, and the low six bits give the signal level.
constexpr std::uint8_t kNotReady = 0x80;
constexpr std::uint8_t kLevelMask = 0x3F;
constexpr std::uint8_t kLastStatus = 3;
// For example, the character '2' (0x32) minus '0' gives status 2.
constexpr std::uint8_t kStatusDigitZero = '0'; // the status also comes as the characters "1".."3"

// The live log row of a firmware-over-the-air notice of the modem.
constexpr const char* kFotaMarker = "^SNFOTA";
constexpr const char* kFotaShortText = "MFOTA";
constexpr int kFotaCode = 34;
constexpr std::uint32_t kFotaColour = 0xF0CAA6; // #A6CAF0

// Access technology of a +COPS report (3GPP TS 27.007) as the status bar names it.
struct AccessTechnologyName
{
    int value;
    const char* text;
};
// Nine decimal digits are at most 999,999,999, which always fits a 32-bit int, so DigitsValue
// cannot overflow.
constexpr std::size_t kMaxTechnologyDigits = 9;
// Looked up by value, so row order does not matter. Values 0, 1 and 3 give 2G, 2 and 4..6 give 3G,
// and 7 gives LTE; any other value leaves the technology text as it was.
constexpr std::array<AccessTechnologyName, 8> kAccessTechnologyNames{{
    {0, "2G"},
    {1, "2G"},
    {3, "2G"},
    {2, "3G"},
    {4, "3G"},
    {5, "3G"},
    {6, "3G"},
    {7, "LTE"},
}};

// The caller must ensure at least 4 bytes. For example, bytes 00 00 00 12 give 0x12.
std::uint32_t ReadBE32(const tduomenys& payload)
{
    return (std::uint32_t{payload[0]} << 24) | (std::uint32_t{payload[1]} << 16) | (std::uint32_t{payload[2]} << 8) |
           std::uint32_t{payload[3]};
}

AnsiString Cut(std::string_view text, int maxLength)
{
    // substr clamps the count, so a shorter text comes back whole.
    return AnsiString(text.substr(0, static_cast<std::size_t>(maxLength)));
}

// A zero-padded text field of a record without its padding and control characters; a field that runs past
// the end of the record gives what the record holds.
AnsiString CleanField(const tduomenys& bytes, int start, int count)
{
    // The count shrinks to the bytes left after start.
    const int available = std::min(count, static_cast<int>(bytes.size()) - start);
    return PrintableText(BytesToStr(bytes, start, available), true);
}

// The page status: 1..3, also sent as the characters "1".."3"; 0 for anything else (no operator).
std::uint8_t PageStatus(std::uint8_t raw)
{
    // A raw 2 stays 2, '2' becomes 2, and both 0 and '0' give 0.
    if (raw >= 1 && raw <= kLastStatus)
        return raw;
    if (raw > kStatusDigitZero && raw <= kStatusDigitZero + kLastStatus)
        return static_cast<std::uint8_t>(raw - kStatusDigitZero);
    return 0;
}

} // namespace

// ---- Responses ----

void ProcessAPN(GsmModemGroup& group, const AnsiString& text)
{
    group.apn = CutTrim(text, kApnMaxLength);
    // The read APN is also kept separately in rememberedApn.
    group.rememberedApn = group.apn;
}

void ProcessUserName(GsmModemGroup& group, const AnsiString& text)
{
    group.userName = CutTrim(text, kApnUserNameMaxLength);
}

void ProcessPassword(GsmModemGroup& group, const AnsiString& text)
{
    group.password = CutTrim(text, kApnPasswordMaxLength);
}

void ProcessSIMpin(GsmModemGroup& group, const AnsiString& text)
{
    // With no NUL, find gives npos, so min falls back to the maximum length and substr clamps to
    // the text.
    group.simPin = text.substr(0, std::min(text.find('\0'), std::size_t{kSimPinMaxLength}));
}

void ProcessModuleCr2(GsmModemGroup& group, const tduomenys& payload)
{
    // Shorter payloads leave the group unchanged.
    if (payload.size() < 4)
        return;
    DecodeModuleCr2(group, ReadBE32(payload));
}

void ProcessModemData(GsmModemGroup& group, const tduomenys& payload)
{
    const int length = std::min(static_cast<int>(payload.size()), kModemDataLength);
    group.modemInformation = CutTrim(BytesToStr(payload, 0, length), length);
}

bool ProcessNetworkNames(GsmModemGroup& group, const tduomenys& payload)
{
    // Pages too short return false; every other page returns true, even when it adds no row.
    if (payload.size() < static_cast<std::size_t>(kNetworkPageMinLength))
        return false;
    // Page 0 restarts the list, so pages must arrive with page 0 first.
    const bool firstPage = payload[kPageAt] == 0;
    if (firstPage)
        group.networks.clear();
    const std::uint8_t status = PageStatus(payload[kStatusAt]);
    // A page without an operator counts as handled but adds no row.
    if (status == 0)
        return true;

    NetworkEntry entry;
    entry.status = status;
    entry.name = AnsiToWide(CleanField(payload, kNameAt, kNameSize));
    entry.identifier = CleanField(payload, kIdentifierAt, kNetworkIdentifierLength);
    entry.level = payload[kLevelAt] & kLevelMask;
    // A record of exactly 30 bytes has no technology byte: read it as 0 like the zero-filled rest of a report.
    entry.technology = payload.size() > kTechnologyAt ? payload[kTechnologyAt] : 0;

    if (firstPage && !entry.name.empty())
        group.refresh.NamesReady = true;
    // Checked after the name test, so a not-ready flag on page 0 wins over a present name.
    if (payload[kLevelAt] & kNotReady)
        group.refresh.NamesReady = false;

    // The list stays in ascending order of the identifiers' values; a value already listed keeps its row.
    const int value = NetworkIdentifierValue(entry.identifier);
    // Rows are walked until one has a larger identifier value. An equal value ends the call
    // without a row, and identifiers that do not convert all count as 0, so only the first of them
    // is kept.
    auto position = group.networks.begin();
    for (; position != group.networks.end(); ++position) {
        const int rowValue = NetworkIdentifierValue(position->identifier);
        if (rowValue == value)
            return true;
        if (rowValue > value)
            break;
    }
    // The duplicate check runs first, so an excluded-technology page never replaces an existing
    // row either.
    if (entry.technology != kExcludedTechnology)
        group.networks.insert(position, std::move(entry));
    return true;
}

void ProcessSelectedNetwork(GsmModemGroup& group, const tduomenys& payload, const PhraseLookup& phrases)
{
    const AnsiString identifier = CleanField(payload, 0, kNetworkIdentifierLength);
    // An empty identifier means automatic selection.
    if (identifier.empty()) {
        group.manual = false;
    } else {
        auto row = std::find_if(group.networks.begin(), group.networks.end(),
                                [&](const NetworkEntry& e) { return e.identifier == identifier; });
        // An unlisted operator is appended at the end, not in sorted order, named by the
        // unknown-operator phrase (empty when no lookup is given) followed by the identifier in
        // parentheses.
        if (row == group.networks.end()) {
            NetworkEntry unlisted;
            unlisted.name =
                (phrases ? phrases(phrase::UnknownOperator) : WideString()) + u" (" + AnsiToWide(identifier) + u")";
            unlisted.identifier = identifier;
            group.networks.push_back(std::move(unlisted));
            row = std::prev(group.networks.end());
        }
        // Exactly one row stays checked.
        for (NetworkEntry& e : group.networks)
            e.checked = false;
        row->checked = true;
        group.manual = true;
    }
    group.listEnabled = group.manual;
}

// ---- Words and texts ----

void DecodeModuleCr2(GsmModemGroup& group, std::uint32_t word)
{
    // Treated as all zero, which gives session restarts enabled, ESIM and 4G priority.
    if (word & kUnsetWord)
        word = 0;
    group.disableSessionRestarts = (word & kDisableSessionRestarts) != 0;
    group.simType = (word & kRegularSim) ? SimType::Regular : SimType::Esim;
    if (group.model.gModel) {
        switch ((word >> kRadioShift) & kRadioMask) {
        case 1:
            group.radioTechnology = RadioTechnology::Priority2G;
            break;
        case 2:
            group.radioTechnology = RadioTechnology::Only4G;
            break;
        default:
            group.radioTechnology = RadioTechnology::Priority4G;
            break;
        }
    } else {
        // Non-G models read only bit 4, so bit 5 is ignored.
        group.radioTechnology = (word & kRadio2G) ? RadioTechnology::Priority2G : RadioTechnology::Priority4G;
    }
}

std::uint32_t ModuleCr2Word(const GsmModemGroup& group)
{
    std::uint32_t word = 0;
    if (group.disableSessionRestarts)
        word |= kDisableSessionRestarts;
    if (group.simType == SimType::Regular)
        word |= kRegularSim;
    // Only4G is written only when the model offers it; otherwise the word holds 0 there and reads
    // back as 4G priority.
    if (group.radioTechnology == RadioTechnology::Priority2G)
        word |= kRadio2G;
    else if (group.radioTechnology == RadioTechnology::Only4G && group.model.gModel && group.model.only4GChoice)
        word |= kRadio4GOnly;
    return word;
}

bool Prefer2G(const GsmModemGroup& group)
{
    return group.radioTechnology == RadioTechnology::Priority2G;
}

WideString NetworkRowText(const NetworkEntry& entry)
{
    // Only rows with the UTRAN technology value get the " 3G" suffix.
    return entry.technology == kUtranTechnology ? entry.name + u" 3G" : entry.name;
}

int NetworkIdentifierValue(std::string_view identifier)
{
    // An identifier that does not convert sorts as 0.
    try {
        return StrToIntOrZero(identifier);
    } catch (const ConvertError&) {
        return 0;
    }
}

std::optional<AnsiString> SelectedNetworkChoice(const GsmModemGroup& group)
{
    // nullopt means automatic selection. An empty text means manual selection with no row checked.
    if (!group.manual)
        return std::nullopt;
    const auto row =
        std::find_if(group.networks.begin(), group.networks.end(), [](const NetworkEntry& e) { return e.checked; });
    return row == group.networks.end() ? AnsiString() : row->identifier;
}

// ---- Write of all settings ----

void ComposeApnSettings(const GsmModemGroup& group, CommandList& out)
{
    // Append drops empty reports, so a skipped builder adds nothing.
    Append(out, cmd::SetAPN(group.apn));
    Append(out, cmd::SetUserName(group.userName));
    Append(out, cmd::SetPassword(group.password));
}

void ComposeSimPin(const GsmModemGroup& group, const Qrl2cr& word, CommandList& out)
{
    // The PIN goes out only while the Qrl2cr word enables the SIM PIN.
    if (word.useSimPin)
        Append(out, cmd::SetSIMpin(group.simPin));
}

void ComposeModuleCr2(const GsmModemGroup& group, CommandList& out)
{
    Append(out, cmd::SetModuleCr2(ModuleCr2Word(group)));
}

void ComposeSelectedNetwork(const GsmModemGroup& group, CommandList& out)
{
    Append(out, cmd::SetSelectedNetwork(SelectedNetworkChoice(group)));
}

// ---- Page rules ----

void SetGsmModel(GsmModemGroup& group, const GsmModelTraits& model)
{
    group.model = model;
}

void SetSimPin(GsmModemGroup& group, std::string_view text)
{
    // Keeps only the digits, then cuts the result to the PIN length.
    group.simPin = Cut(DigitsOnly(text), kSimPinMaxLength);
}

void SetApn(GsmModemGroup& group, std::string_view text)
{
    group.apn = Cut(text, kApnMaxLength);
}

void SetApnUserName(GsmModemGroup& group, std::string_view text)
{
    group.userName = Cut(text, kApnUserNameMaxLength);
}

void SetApnPassword(GsmModemGroup& group, std::string_view text)
{
    group.password = Cut(text, kApnPasswordMaxLength);
}

void SetRadioTechnology(GsmModemGroup& group, RadioTechnology choice)
{
    // A 4G-only choice the model does not offer leaves the current choice in place.
    if (choice == RadioTechnology::Only4G && !(group.model.gModel && group.model.only4GChoice))
        return;
    group.radioTechnology = choice;
}

void SetManual(GsmModemGroup& group, bool on)
{
    group.manual = on;
    group.listEnabled = on;
}

void CheckNetworkRow(GsmModemGroup& group, std::size_t index)
{
    // An out-of-range index changes nothing.
    if (index >= group.networks.size())
        return;
    for (std::size_t i = 0; i < group.networks.size(); ++i)
        group.networks[i].checked = i == index;
}

bool SimPinEditable(const Qrl2cr& word)
{
    return word.useSimPin;
}

std::optional<bool> ApnHighlighted(const GsmModemGroup& group, bool anyChannelInUse)
{
    // nullopt means no highlight decision while no channel is in use; otherwise the field is
    // highlighted when the APN is empty.
    if (!anyChannelInUse)
        return std::nullopt;
    return group.apn.empty();
}

std::optional<SimTypeLayout> SimTypeEffects(const GsmModemGroup& group)
{
    switch (group.simType) {
    case SimType::Regular:
        // For a regular SIM every part shows, except that the last flag is false for the QRL1
        // family.
        return SimTypeLayout{true, true, true, true, !group.model.qrl1Family};
    case SimType::Esim:
        // An ESIM hides everything only in the QRL1 family; other models get no effect and fall
        // back to the regular layout.
        if (group.model.qrl1Family)
            return SimTypeLayout{false, false, false, false, false};
        return std::nullopt;
    case SimType::None:
        break;
    }
    return std::nullopt;
}

SimTypeLayout SimLayoutNow(const GsmModemGroup& group)
{
    // Without a choice, or "ESIM" outside the QRL1 family, everything is shown as with "Regular SIM".
    return SimTypeEffects(group).value_or(SimTypeLayout{true, true, true, true, !group.model.qrl1Family});
}

bool EsimInEffect(const GsmModemGroup& group)
{
    return group.model.qrl1Family && group.simType == SimType::Esim;
}

// ---- Defaults ----

void SetGsmModemDefaults(GsmModemGroup& group, bool settingsLocked)
{
    // Locked settings keep the APN credentials, while the PIN and the list state are always reset.
    // The manual flag is left as it was.
    if (!settingsLocked) {
        group.apn.clear();
        group.userName.clear();
        group.password.clear();
    }
    group.simPin.clear();
    group.listEnabled = false;
}

// ---- Modem traffic ----

void ParseModemResponse(OperatorTexts& texts, std::string_view line, const ModemLogRowSink& logRow)
{
    const auto contains = [line](std::string_view part) { return line.find(part) != std::string_view::npos; };

    // The FOTA row is logged independently of the operator parsing below, and only when a sink is
    // given.
    if (contains(kFotaMarker) && logRow)
        logRow({kFotaShortText, AnsiString(line), kFotaCode, kFotaColour});

    // A modem reset or a manual operator selection clears the shown operator.
    if (contains("ATE0") || contains("+COPS=1")) {
        texts.name.clear();
        texts.code.clear();
        texts.technology.clear();
        texts.OperatorTextsChanged = true;
    }

    // "+COPS: <mode>,<format>,"<operator>",<AcT>"; "+COPS: (" lists the operators of the test command.
    if (!contains("+COPS:") || contains("+COPS: ("))
        return;
    // For example, +COPS: 0,0,"Op",7 followed by CR leaves 0,0,"Op",7 after the first blank. The
    // mode is dropped, format 0 puts Op into the name, and 7 gives LTE.
    std::string_view rest = line;
    if (const auto blank = rest.find(' '); blank != std::string_view::npos)
        rest.remove_prefix(blank + 1);
    // Text from the carriage return onward is dropped.
    AnsiString fields(rest.substr(0, rest.find('\r')));

    if (fields.empty())
        return;
    SplitAt(fields, ','); // the mode
    if (fields.empty())
        return;
    const AnsiString format = DigitsOnly(SplitAt(fields, ','));
    if (fields.empty())
        return;
    AnsiString oper = SplitAt(fields, ',');
    oper.erase(std::remove(oper.begin(), oper.end(), '"'), oper.end());
    if (!oper.empty()) {
        (format == "2" ? texts.code : texts.name) = oper;
        texts.OperatorTextsChanged = true;
    }
    if (fields.empty())
        return;
    const AnsiString technology = DigitsOnly(SplitAt(fields, ','));
    // The flag is set once a technology field exists, even when its value names no technology.
    texts.OperatorTextsChanged = true;
    // More digits than a 32-bit value holds name no technology either.
    if (technology.empty() || technology.size() > kMaxTechnologyDigits)
        return;
    const int value = DigitsValue(technology);
    const auto known = std::find_if(kAccessTechnologyNames.begin(), kAccessTechnologyNames.end(),
                                    [value](const AccessTechnologyName& t) { return t.value == value; });
    if (known != kAccessTechnologyNames.end())
        texts.technology = known->text;
}

AnsiString OperatorDisplayText(const OperatorTexts& texts)
{
    // For example, name Op, code 24601 and LTE give "Op, 24601, LTE". A code alone gives "24601",
    // and a technology with neither name nor code gives an empty text.
    AnsiString text = texts.name;
    if (!texts.code.empty())
        text += text.empty() ? texts.code : ", " + texts.code;
    if (!text.empty() && !texts.technology.empty())
        text += ", " + texts.technology;
    return text;
}

std::optional<AnsiString> TakeOperatorDisplay(OperatorTexts& texts)
{
    if (!texts.OperatorTextsChanged)
        return std::nullopt;
    // Cleared here so each change is shown once.
    texts.OperatorTextsChanged = false;
    return OperatorDisplayText(texts);
}

} // namespace qrl
