#pragma once

// Module-wide state of a session: the operating mode chosen at start from Settings.ini, the model flags
// `TFlags` and model name taken from the product string, what the connected model shows (the layout
// ApplyModuleModel computes for the pages), and the module type with its confirmation and its effect on
// the pages. The module type itself is stored in the control word (Qrl2cr::moduleType), which carries it
// to and from the module.

#include "settings/command_list.h"
#include "settings/outputs.h" // kInputCount, kOutputCount
#include "settings/qrl2cr.h"
#include "settings/reporting.h"
#include "util/bytes.h"
#include "util/phrase_source.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qrl {

// ---- Operating mode ----

enum class OperatingMode : std::uint8_t
{
    Normal,
    Service,     // Log and Main Screen tabs, testing numbers, optional read on connect
    Engineering, // service mode, and the pages are shown before any module connects
};

// Settings.ini [Settings] Code: the service code, or the one-digit engineering code.
inline constexpr int kServiceCode = 38507;
inline constexpr int kEngineeringCode = 7;

// Code is read as an integer; a text that is not a number counts as 0 (normal mode).
OperatingMode OperatingModeFromCode(std::string_view code);
// Service and engineering mode share everything of service mode.
bool IsServiceMode(OperatingMode mode);

// ---- Model flags ----

struct TFlags
{
    bool QRL1 = false;   // QRL1 family: the product string contains "QRL1"
    bool QRL1PE = false; // contains "QRL1PE"
    bool QRL0E4 = false; // contains "QRL0E4"
    bool GModel = false; // contains "QRL0G", "QRL1G" or "QRL1PG"
    OperatingMode mode = OperatingMode::Normal;

    bool operator==(const TFlags&) const = default;
};

// Recomputes the four model flags from a product string (case-sensitive substrings); the mode stays.
void SetModelFlags(TFlags& flags, std::string_view product);
// The first word of the product string when it contains "QRL1" or "QRL0", else empty.
AnsiString ModelName(std::string_view product);
// The firmware version a product string or a template header names: "v1.05.a" of "QRL0E4 v1.05.a", "v9.99" of
// "L:QRL0 v9.99\tP:1" (the word that starts with 'v' after a blank, up to the next blank or tab); empty when
// there is none.
std::string FirmwareText(std::string_view productOrHeader);
// product + " SN: " + serial: the status bar's module label and the header of the communication log.
AnsiString ModuleLabel(std::string_view product, std::string_view serial);

// ---- What the connected model shows ----

enum class RadioTechnologyChoices : std::uint8_t
{
    Hidden,
    TwoChoices,   // 4G (CAT.M1) or 2G priority
    ThreeChoices, // and "4G"
};

inline constexpr int kControlNumbersExtended = 150;
inline constexpr int kControlNumbersStandard = 32;

struct ModelLayout
{
    bool modelApplied = false;           // "Control via GPRS", cloud-server information and event-log button
    bool remoteServerStep = false;       // "Remote server" wizard step: models outside the QRL1 family
    bool networkOperatorGroup = false;   // firmware 1.04d or later
    bool norvantaChoice = true;          // the "Norvanta" module type is offered
    bool extendedControlNumbers = false; // `SetPGMPhoneNumberCount`(true): 150 control numbers instead of 32
    int controlNumberRows = kControlNumbersStandard;
    RadioTechnologyChoices radioTechnology = RadioTechnologyChoices::Hidden;
    bool qrl1Settings = false; // QRL1-only settings; otherwise the APN group sits under "Settings"
    bool telephoneLine = true; // second account, PSTN account, "Put same to PSTN", kiss-off time
    std::array<bool, kInputCount> inputs{true, true, false, false, false, false};
    std::array<bool, kOutputCount> outputs{true, false, false}; // OC 1, OC 2, OC DAT
    bool loadVoicePhrases = false;         // a module (not a template) was applied: load its voice phrase list
    std::vector<WideString> protocolNames; // receiver protocols, phrases 412..415

    bool operator==(const ModelLayout&) const = default;
};

// The firmware of the module (or template) a model was set up for: version number and variant letters.
struct FirmwareId
{
    int version = 0;
    AnsiString variant;
    bool operator==(const FirmwareId&) const = default;
};

// Firmware feature check of the link (TQRL2::IsSupported).
using IsSupportedFn = std::function<bool(int minVersion, const std::string& minVariant)>;

struct ModuleState;

// Adapts the session to a model: recomputes the model flags and the layout, gives the reporting page the
// receiver protocol list and the telephone-line rule. The caller also sets the link's
// `SetPGMPhoneNumberCount`(layout.extendedControlNumbers).
void ApplyModuleModel(ModuleState& state, ReportingGroup& reporting, std::string_view product, bool fromTemplate,
                      const IsSupportedFn& isSupported, const PhraseLookup& phrases);

// ---- Module type ----

// What a module type does to the pages.
struct ModuleTypeLayout
{
    std::optional<int> panelLinkTab; // 0 Communicator, 1 KEYBUS, 2 SERIAL; none: the group is hidden
    bool inputsOutputsSteps = true;  // "Norvanta" hides the Inputs and Outputs steps
    bool phrasePagesEnabled = true;  // "Alarm System" disables the phrase pages and grids

    bool operator==(const ModuleTypeLayout&) const = default;
};
ModuleTypeLayout LayoutForModuleType(ModuleType type);

// ---- The session ----

// Bits of the pending-interaction word.
inline constexpr int kModuleTypeChangeConfirmed = 1;
inline constexpr int kEscPressed = 2;
inline constexpr int kFirstPasswordCheckDue = 4;

// Blink marks: the controls another page asks a page to make blink when it sends the user there.
inline constexpr int kBlinkSmsBackup = 0x01;     // the "SMS backup" row of the notification tree
inline constexpr int kBlinkAlarmSms = 0x02;      // the "Alarm SMS" row
inline constexpr int kBlinkPanelPassword = 0x10; // the panel's PC password field

struct ModuleState
{
    TFlags flags;
    AnsiString modelName;
    AnsiString product;         // the connected module's product string; empty without a module
    AnsiString moduleLabel;     // empty while no module is connected (the GUI shows phrase::NoModule)
    AnsiString serial;          // of the connected module
    bool unlockRefused = false; // the module refused the password of "Unlock" (until the next try)
    bool loadedFromTemplate = false;
    int pendingInteraction = 0;
    bool fireAlarmChoice = false; // the "Fire Alarm" type is offered
    ModelLayout layout;
    ModuleTypeLayout typeLayout;
    FirmwareId firmware; // of the model set up last
    // The panel mode a module of type "Auto" has settled on (0xB1 or its live log record): 1 COMMUNICATOR,
    // 2 DSC, 3 PARADOX, 4 NORVANTA; none until the module has reported one.
    std::optional<std::uint8_t> autoPanelMode;

    bool operator==(const ModuleState&) const = default;
};

// A module connected (before ApplyModuleModel): model name and label.
void ModuleConnected(ModuleState& state, std::string_view product, std::string_view serial);
// The module went away: no model, no template, no panel mode, and the recall patrol group is hidden again.
void ModuleDisconnected(ModuleState& state, ReportingGroup& reporting);

// 0xB1: byte 0 is the panel mode the module chose by itself; an empty payload changes nothing.
void ProcessAutoMode(ModuleState& state, const tduomenys& payload);

// A click on a module type radio button. While no bulk read runs and no change was confirmed yet, confirm
// (phrase::ConfirmModuleTypeChange, Yes/No) decides: false keeps the current type. The chosen type is then
// applied. A type that is not offered ("Alarm System"; "Fire Alarm" before the module announced it;
// "Norvanta" on models without it) is refused. Returns whether the type was taken.
bool ChooseModuleType(ModuleState& state, Qrl2cr& word, ModuleType type, bool bulkReadRunning,
                      const std::function<bool()>& confirm);
// Applies the type the control word holds (after a read, a choice or a reset).
void ApplyModuleType(ModuleState& state, const Qrl2cr& word);
// The live log announced the "Fire Alarm" feature.
void OfferFireAlarm(ModuleState& state);

// Commands after a read or a template load: a "Magellan" module is asked for its encrypted log (0xA3
// with 2) and the monitor is started again.
void ComposeAfterReadCommands(ModuleType type, CommandList& out);

// Reset to defaults: not loaded from a template, module type "Auto" (applied).
void SetModuleStateDefaults(ModuleState& state, Qrl2cr& word);

} // namespace qrl
