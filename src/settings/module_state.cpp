/*
 * Turns what a module or template reports into the session's module state: the operating mode from
 * a code, the model flags and layout from a product string, and the page effects of the module
 * type held in the control word. ModuleConnected stores the product and serial, then
 * ApplyModuleModel recomputes the flags through SetModelFlags and fills the layout, asking
 * isSupported for each firmware-gated feature. ChooseModuleType and ApplyModuleType map the
 * control word's type to a row of kModuleTypeLayouts, and ModuleDisconnected clears the per-module
 * fields. Every function writes only the ModuleState, ReportingGroup or Qrl2cr it is given.
 */
#include "settings/module_state.h"

#include "link/commands.h"
#include "util/codecs.h"
#include "util/phrase_ids.h"

#include <algorithm>
#include <initializer_list>

namespace qrl {
namespace {

bool Contains(std::string_view text, std::string_view part)
{
    return text.find(part) != std::string_view::npos;
}

bool ContainsAny(std::string_view text, std::initializer_list<std::string_view> parts)
{
    return std::any_of(parts.begin(), parts.end(), [text](std::string_view part) { return Contains(text, part); });
}

struct ModelFlagRule
{
    bool TFlags::*flag;
    // Unused slots stay empty; SetModelFlags skips them, because an empty part would otherwise be
    // found in every product string.
    std::array<std::string_view, 3> parts; // any non-empty one sets the flag
};

// Matches are plain substrings, so "QRL1PE" sets both QRL1 and QRL1PE, and "QRL1PG" sets QRL1 and
// GModel.
constexpr std::array kModelFlagRules{
    ModelFlagRule{&TFlags::QRL1, {"QRL1"}},
    ModelFlagRule{&TFlags::QRL1PE, {"QRL1PE"}},
    ModelFlagRule{&TFlags::QRL0E4, {"QRL0E4"}},
    ModelFlagRule{&TFlags::GModel, {"QRL0G", "QRL1G", "QRL1PG"}},
};

constexpr std::array kProtocolPhrases{phrase::ProtocolE2, phrase::ProtocolCsv, phrase::ProtocolFibro,
                                      phrase::ProtocolSia};

// Firmware gates of the model's features.
constexpr int kNetworkOperatorVersion = 104;
constexpr const char* kNetworkOperatorVariant = "d";
// Each version goes to isSupported together with the variant letter beside it, as one firmware
// gate.
constexpr int kThirdRadioChoiceVersion = 141;
constexpr const char* kThirdRadioChoiceVariant = "f";
constexpr int kQrl0E4MoreIoVersion = 119;
constexpr const char* kQrl0E4MoreIoVariant = "i";

// Effects of the module types, indexed by ModuleType.
constexpr std::array<ModuleTypeLayout, kModuleTypeCount> kModuleTypeLayouts{{
    {0, true, true},             // Auto
    {0, true, true},             // Communicator
    {std::nullopt, true, false}, // Alarm System
    {1, true, true},             // Advanced communicator: KEYBUS
    {2, true, true},             // Magellan: SERIAL
    {std::nullopt, false, true}, // Norvanta
    {0, true, true},             // Fire Alarm
}};

constexpr std::uint8_t kEncLogRequestAfterRead = 2;

} // namespace

OperatingMode OperatingModeFromCode(std::string_view code)
{
    int value = 0;
    // A conversion error is treated like any other non-number: normal mode. For example, "38507"
    // gives Service, "7" gives Engineering, and "abc" or "12" gives Normal.
    try {
        value = StrToIntOrZero(code);
    } catch (const ConvertError&) {
        value = 0;
    }
    if (value == kServiceCode)
        return OperatingMode::Service;
    if (value == kEngineeringCode)
        return OperatingMode::Engineering;
    return OperatingMode::Normal;
}

bool IsServiceMode(OperatingMode mode)
{
    return mode != OperatingMode::Normal;
}

void SetModelFlags(TFlags& flags, std::string_view product)
{
    // Each of the four flags is assigned, not only set, so flags left by a previous model are
    // cleared; flags.mode is not touched.
    for (const ModelFlagRule& rule : kModelFlagRules) {
        flags.*rule.flag = std::any_of(rule.parts.begin(), rule.parts.end(), [product](std::string_view part) {
            return !part.empty() && Contains(product, part);
        });
    }
}

AnsiString ModelName(std::string_view product)
{
    // Without a blank, find gives npos and substr keeps the whole string. "QRL0E4 v1.05.a" gives
    // "QRL0E4"; "Module QRL1" gives empty, because only the first word is checked.
    const std::string_view firstWord = product.substr(0, product.find(' '));
    return ContainsAny(firstWord, {"QRL1", "QRL0"}) ? AnsiString(firstWord) : AnsiString();
}

std::string FirmwareText(std::string_view text)
{
    // Trace for "QRL0E4 v1.05.a": at is 6, no blank or tab follows, so end is 14 and the result is
    // "v1.05.a". A " v" followed directly by a blank or the end gives end == at + 2, and the
    // search moves on.
    for (std::size_t at = text.find(" v"); at != std::string_view::npos; at = text.find(" v", at + 1)) {
        const std::size_t end = std::min(text.find_first_of(" \t", at + 1), text.size());
        if (end > at + 2)
            return std::string(text.substr(at + 1, end - at - 1));
    }
    return {};
}

AnsiString ModuleLabel(std::string_view product, std::string_view serial)
{
    return AnsiString(product) + " SN: " + AnsiString(serial);
}

void ApplyModuleModel(ModuleState& state, ReportingGroup& reporting, std::string_view product, bool fromTemplate,
                      const IsSupportedFn& isSupported, const PhraseLookup& phrases)
{
    // Without a link to ask (a template on its own), every feature counts as supported, as the link does.
    const auto supported = [&isSupported](int version, const char* variant) {
        // An unassigned isSupported passes every gate.
        return !isSupported || isSupported(version, variant);
    };
    TFlags& flags = state.flags;
    ModelLayout& layout = state.layout;

    layout.modelApplied = true;
    layout.protocolNames.clear();
    // Without phrases each name is an empty text, so the list always holds four entries.
    for (int number : kProtocolPhrases)
        layout.protocolNames.push_back(phrases ? phrases(number) : WideString());
    SetProtocolList(reporting, layout.protocolNames);

    layout.networkOperatorGroup = supported(kNetworkOperatorVersion, kNetworkOperatorVariant);
    SetModelFlags(flags, product);
    // Only modules outside the QRL1 family have a remote server. The step follows the model being applied
    // (not the one applied before it).
    layout.remoteServerStep = !flags.QRL1;
    layout.norvantaChoice = !ContainsAny(product, {"QRL0G_(V)", "QRL0G_(VP)"});
    layout.extendedControlNumbers = Contains(product, "QRL0G_(VP)");
    layout.controlNumberRows = layout.extendedControlNumbers ? kControlNumbersExtended : kControlNumbersStandard;

    // Reset before the checks, so a product that matches none of them hides the choice. A G model
    // that passes the gate gets three choices even if it also matched "QRL1E" or "QRL0E".
    layout.radioTechnology = RadioTechnologyChoices::Hidden;
    if (ContainsAny(product, {"QRL1E", "QRL0E"}))
        layout.radioTechnology = RadioTechnologyChoices::TwoChoices;
    if (flags.GModel && supported(kThirdRadioChoiceVersion, kThirdRadioChoiceVariant))
        layout.radioTechnology = RadioTechnologyChoices::ThreeChoices;

    layout.qrl1Settings = flags.QRL1;
    // Shown outside the QRL1 family, and for QRL1PE inside it.
    layout.telephoneLine = !flags.QRL1 || flags.QRL1PE;
    reporting.telephoneLine = layout.telephoneLine;

    // Inputs 1 and 2 and output "OC 1" exist on every model.
    layout.inputs = {true, true, false, false, false, false};
    // Index 0 is input 1 or "OC 1"; the branches below only add entries.
    layout.outputs = {true, false, false};
    if (flags.QRL0E4) {
        layout.inputs[2] = true;
        layout.outputs[1] = true;
        // Only a QRL0E4 that passes this gate gains inputs 4 and 5 and "OC DAT".
        if (supported(kQrl0E4MoreIoVersion, kQrl0E4MoreIoVariant)) {
            layout.inputs[3] = layout.inputs[4] = true;
            layout.outputs[2] = true;
        }
    }
    if (flags.GModel) {
        layout.inputs[2] = layout.inputs[4] = layout.inputs[5] = true;
        // Input 4 keeps a value set by the QRL0E4 branch; otherwise only "QRL1PG" or "QRL0G"
        // products add it.
        layout.inputs[3] = layout.inputs[3] || ContainsAny(product, {"QRL1PG", "QRL0G"});
        layout.outputs[1] = layout.outputs[2] = true;
    }
    layout.loadVoicePhrases = !fromTemplate;
}

ModuleTypeLayout LayoutForModuleType(ModuleType type)
{
    const auto index = static_cast<std::size_t>(type);
    // A type outside the table falls back to the Auto row.
    return index < kModuleTypeLayouts.size() ? kModuleTypeLayouts[index] : kModuleTypeLayouts[0];
}

void ModuleConnected(ModuleState& state, std::string_view product, std::string_view serial)
{
    state.modelName = ModelName(product);
    state.product = AnsiString(product);
    state.moduleLabel = ModuleLabel(product, serial);
    state.serial = AnsiString(serial);
    state.unlockRefused = false;
    // Uses |= so that other pending bits, such as a confirmed type change, survive the connect.
    state.pendingInteraction |= kFirstPasswordCheckDue;
}

void ModuleDisconnected(ModuleState& state, ReportingGroup& reporting)
{
    state.modelName.clear();
    state.product.clear();
    state.moduleLabel.clear();
    state.serial.clear();
    state.unlockRefused = false;
    state.loadedFromTemplate = false;
    state.autoPanelMode.reset();
    reporting.recallPatrolShown = false;
}

void ProcessAutoMode(ModuleState& state, const tduomenys& payload)
{
    // Only byte 0 is read; any further bytes are ignored.
    if (!payload.empty())
        state.autoPanelMode = payload[0];
}

bool ChooseModuleType(ModuleState& state, Qrl2cr& word, ModuleType type, bool bulkReadRunning,
                      const std::function<bool()>& confirm)
{
    // Checked before the same-type shortcut, so a type that is not offered is refused even when
    // the word already holds it.
    const bool offered = type != ModuleType::AlarmSystem && (type != ModuleType::FireAlarm || state.fireAlarmChoice) &&
                         (type != ModuleType::Norvanta || state.layout.norvantaChoice);
    if (!offered)
        return false;
    // Choosing the current type asks nothing and applies nothing again.
    if (type == word.moduleType)
        return true;
    // The confirmation is asked at most once: its bit stays set afterwards. During a bulk read
    // nothing is asked and the bit is not set.
    if (!bulkReadRunning && !(state.pendingInteraction & kModuleTypeChangeConfirmed)) {
        if (!confirm || !confirm())
            return false;
        state.pendingInteraction |= kModuleTypeChangeConfirmed;
    }
    // The word is written before ApplyModuleType, because that function reads the type from the
    // word.
    word.moduleType = type;
    ApplyModuleType(state, word);
    return true;
}

void ApplyModuleType(ModuleState& state, const Qrl2cr& word)
{
    state.typeLayout = LayoutForModuleType(word.moduleType);
    // Once the word holds "Fire Alarm", for example after a read, the type stays offered.
    if (word.moduleType == ModuleType::FireAlarm)
        state.fireAlarmChoice = true;
}

void OfferFireAlarm(ModuleState& state)
{
    state.fireAlarmChoice = true;
}

void ComposeAfterReadCommands(ModuleType type, CommandList& out)
{
    // Only "Magellan" adds commands; for every other type out is left unchanged.
    if (type != ModuleType::Magellan)
        return;
    Append(out, cmd::SendEncLogRequest(kEncLogRequestAfterRead), 0);
    Append(out, cmd::StartMonitor(true), 0);
}

void SetModuleStateDefaults(ModuleState& state, Qrl2cr& word)
{
    state.loadedFromTemplate = false;
    // ApplyModuleType resets typeLayout to the Auto row. fireAlarmChoice is left as it was.
    word.moduleType = ModuleType::Auto;
    ApplyModuleType(state, word);
}

} // namespace qrl
