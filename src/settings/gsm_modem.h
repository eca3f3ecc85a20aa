#pragma once

// The "GSM Modem Settings" page: SIM type and SIM PIN, the APN with its user name and password, the module
// control word 2 (`ModuleCr2`: session restarts, SIM type, radio access technology), the manual choice of a
// network operator from the list the module scans, the modem information text, and the operator texts of
// the status bar that the modem-response parser picks out of the modem's AT traffic.
//
// The bits of the module control word `QRL2CR` that this page shows ("Use SIM PIN", "Incorrect SIM PIN",
// "M2M SIM card", modem restart, "Show TCP statistics") live in Qrl2cr (qrl2cr.h); the functions here take
// that word where a rule depends on it. The operator list refresh (scan, page polling, the guard) is the
// step machine of operator_refresh.h; it keeps its flags here so that the page response can update them.

#include "settings/command_list.h"
#include "settings/qrl2cr.h"
#include "util/bytes.h"
#include "util/phrase_source.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace qrl {

enum class SimType : std::uint8_t
{
    None, // neither button checked: before the first read
    Esim,
    Regular, // "Regular SIM"
};

// The radio access technology buttons, in their order on the page.
enum class RadioTechnology : std::uint8_t
{
    None,       // no button checked: before the first read
    Priority4G, // "Priority for 4G network (CAT.M1)"
    Priority2G, // "Priority for 2G network (GSM)"
    Only4G,     // "4G": G models with firmware 1.41f or later
};

// One row of the operator list `VSTGSM`.
struct NetworkEntry
{
    std::uint8_t status = 0;     // 1, 2 or 3 (not shown)
    WideString name;             // as the module reports it
    AnsiString identifier;       // numeric operator identifier, at most 7 characters
    std::uint8_t level = 0;      // signal level 0..63 (not shown)
    std::uint8_t technology = 0; // access technology; 2 (UTRAN) shows " 3G" after the name
    bool checked = false;        // the row's radio button

    bool operator==(const NetworkEntry&) const = default;
};

// What the connected model decides for this page (set at every model set-up).
struct GsmModelTraits
{
    bool qrl1Family = false;
    bool gModel = false;
    bool only4GChoice = false; // G model with `IsSupported`(141, "f"): the third radio button is offered

    bool operator==(const GsmModelTraits&) const = default;
};

// State of the operator list refresh (see operator_refresh.h); all clear while no refresh runs.
struct NetworkRefreshState
{
    int PageCounter = 0; // the page asked for next, 0..8
    bool ScanActive = false;
    bool ListingPending = false;
    bool SelectedReadPending = false;
    bool NamesReady = false; // page 0 has named an operator

    bool operator==(const NetworkRefreshState&) const = default;
};

// The current operator as the modem's AT traffic reports it, for the status bar's "GSM" label.
struct OperatorTexts
{
    AnsiString name;
    AnsiString code;
    AnsiString technology; // "2G", "3G" or "LTE"
    bool OperatorTextsChanged = false;

    bool operator==(const OperatorTexts&) const = default;
};

struct GsmModemGroup
{
    SimType simType = SimType::None;
    AnsiString simPin;                   // at most 8 digits; sent only while "Use SIM PIN" is ticked
    AnsiString apn;                      // at most 50 characters
    AnsiString userName;                 // at most 32 characters
    AnsiString password;                 // at most 32 characters, shown in clear
    AnsiString rememberedApn;            // the APN as last read from the module (the cloud page compares with it)
    bool disableSessionRestarts = false; // `ModuleCr2` bit 0, carried without a visible control
    RadioTechnology radioTechnology = RadioTechnology::None;

    bool manual = false;     // "Manual" operator choice
    bool listEnabled = true; // the operator list takes clicks
    std::vector<NetworkEntry> networks;

    AnsiString modemInformation; // status-bar panel 3

    GsmModelTraits model;
    NetworkRefreshState refresh;
    OperatorTexts operatorTexts;

    bool operator==(const GsmModemGroup&) const = default;
};

// Limits of the fields.
inline constexpr int kSimPinMaxLength = 8;
inline constexpr int kApnMaxLength = 50;
inline constexpr int kApnUserNameMaxLength = 32;
inline constexpr int kApnPasswordMaxLength = 32;
inline constexpr int kNetworkIdentifierLength = 7;
inline constexpr int kNetworkPageCount = 8;
// Length of the module's answer to a network page request; shorter answers are ignored.
inline constexpr int kNetworkPageMinLength = 30;
// Access technology that keeps a scanned operator out of the list.
inline constexpr std::uint8_t kExcludedTechnology = 0x39;
// Access technology shown as " 3G" after the operator's name.
inline constexpr std::uint8_t kUtranTechnology = 2;

// ---- Responses of the module ----

// 0x81 / 0x82 / 0x83: the field's 50, 32 or 32 characters trimmed of leading and trailing characters with
// codes up to 32 (zero bytes included). The APN is also remembered as the module's APN.
void ProcessAPN(GsmModemGroup& group, const AnsiString& text);
void ProcessUserName(GsmModemGroup& group, const AnsiString& text);
void ProcessPassword(GsmModemGroup& group, const AnsiString& text);
// 0x98: the PIN's 8 characters up to the first zero character, not trimmed.
void ProcessSIMpin(GsmModemGroup& group, const AnsiString& text);
// 0xB8: four bytes or more, else ignored. A word with bit 31 set counts as 0 in all its bits.
void ProcessModuleCr2(GsmModemGroup& group, const tduomenys& payload);
// 0x97: the 60 bytes as text, trimmed.
void ProcessModemData(GsmModemGroup& group, const tduomenys& payload);
// 0x45: one page of the operator scan (see the layout in gsm_modem.cpp). Records shorter than 30 bytes are
// ignored (false). Page 0 empties the list first; a valid entry is inserted in ascending order of its
// identifier's numeric value unless the list already holds that value or its technology is 0x39. Page 0
// with a name sets `NamesReady`, a "not ready" mark clears it. Returns whether the record was taken.
bool ProcessNetworkNames(GsmModemGroup& group, const tduomenys& payload);
// 0xAB: the 7 identifier bytes of the chosen operator. A non-empty identifier checks its row (a row named
// phrase 172 + " (" + identifier + ")" is appended when the list lacks it) and ticks "Manual"; an empty one
// unticks "Manual". The list is then enabled exactly while "Manual" is ticked.
void ProcessSelectedNetwork(GsmModemGroup& group, const tduomenys& payload, const PhraseLookup& phrases);

// ---- Words and texts ----

// `ModuleCr2` as the page reads it (bit 31 set: read as 0) and as it writes it. Without the G-model flag
// only bit 4 counts for the radio choice; with it, bits 5..4 = 01 is 2G priority, 10 "4G", 00 and 11 4G
// priority. The "4G" choice is written only where the model offers it; otherwise those bits stay 00.
void DecodeModuleCr2(GsmModemGroup& group, std::uint32_t word);
std::uint32_t ModuleCr2Word(const GsmModemGroup& group);
// Bit 31 of `QRL2CR`: the page prefers the 2G network.
bool Prefer2G(const GsmModemGroup& group);
// The operator list's first column: the name, followed by " 3G" for a UTRAN operator.
WideString NetworkRowText(const NetworkEntry& entry);
// The numeric value the list is sorted by: 0 for a text that is not a number.
int NetworkIdentifierValue(std::string_view identifier);
// What write-all sends as the operator choice: the identifier of the first checked row ("" when none is
// checked) while "Manual" is ticked, else nothing (automatic choice).
std::optional<AnsiString> SelectedNetworkChoice(const GsmModemGroup& group);

// ---- Write of all settings ----
// Nothing here can fail: every field is text the builders cut to size, so no check precedes the write.

// step 1: APN (0x01), user name (0x02), password (0x03), each followed by 5 ms.
void ComposeApnSettings(const GsmModemGroup& group, CommandList& out);
// step 2, after `QRL2CR`: the SIM PIN (0x18) only while "Use SIM PIN" is ticked.
void ComposeSimPin(const GsmModemGroup& group, const Qrl2cr& word, CommandList& out);
// step 4, first: `ModuleCr2` (0x38).
void ComposeModuleCr2(const GsmModemGroup& group, CommandList& out);
// step 6, first: the operator choice (0x2B).
void ComposeSelectedNetwork(const GsmModemGroup& group, CommandList& out);

// ---- Page rules ----

// The model was set up: the radio choices it offers. A "4G" choice already made stays (it is simply not
// written where the model lacks it).
void SetGsmModel(GsmModemGroup& group, const GsmModelTraits& model);
// Typed values, cut to their fields; the PIN keeps digits only.
void SetSimPin(GsmModemGroup& group, std::string_view text);
void SetApn(GsmModemGroup& group, std::string_view text);
void SetApnUserName(GsmModemGroup& group, std::string_view text);
void SetApnPassword(GsmModemGroup& group, std::string_view text);
// A radio access technology button; "4G" only where the model offers it (otherwise nothing changes).
void SetRadioTechnology(GsmModemGroup& group, RadioTechnology choice);
// Ticking or unticking "Manual" enables or disables the operator list.
void SetManual(GsmModemGroup& group, bool on);
// The user checks a row's radio button: that row alone is checked. An index out of range changes nothing.
void CheckNetworkRow(GsmModemGroup& group, std::size_t index);
// The PIN field is editable (window colour) while "Use SIM PIN" is ticked, read-only (grey) otherwise.
bool SimPinEditable(const Qrl2cr& word);

// The APN field's colour while at least one reporting channel is in use: light red (0xEAEAFF) when empty,
// the window colour when filled. nullopt: both channels are "Not used", the colour stays as it is.
inline constexpr std::uint32_t kMissingValueColour = 0xEAEAFF;
std::optional<bool> ApnHighlighted(const GsmModemGroup& group, bool anyChannelInUse);

// What a SIM type choice shows. "ESIM" on a model outside the QRL1 family (and no choice at all) changes
// nothing: nullopt. Either way the inputs' mode lists and the reporting channels' rules are applied again.
struct SimTypeLayout
{
    bool apnGroup = true;  // shown directly under the "Settings" group
    bool simPinRow = true; // "Use SIM PIN", the PIN field, "Incorrect SIM PIN"
    bool usersNotificationPanel = true;
    bool shortCallOutputPanel = true; // "Output control with a short call" on the Outputs page
    bool remoteServerStep = true;

    bool operator==(const SimTypeLayout&) const = default;
};
std::optional<SimTypeLayout> SimTypeEffects(const GsmModemGroup& group);
// What the pages show for the SIM type now: everything hidden above for "ESIM" on a QRL1-family module,
// everything shown otherwise (the "Remote server" step still only outside the QRL1 family). Unlike the
// effects of a choice this does not depend on the modules connected before: a QRL0 module after a QRL1
// module with "ESIM" shows its APN group and SIM PIN row again.
SimTypeLayout SimLayoutNow(const GsmModemGroup& group);
// "ESIM" on a QRL1-family module: the module reports and sends SMS only through the cloud.
bool EsimInEffect(const GsmModemGroup& group);

// ---- Defaults ----

// "Set default" and the factory default: APN, user name and password emptied (kept while the module reports
// its settings locked), PIN emptied, the operator list disabled. SIM type, radio choice, "Manual" and the
// carried values keep their state until the module is read back. The `QRL2CR` part ("Use SIM PIN" off,
// no TCP statistics, modem restart every 6 hours) is SetQrl2crDefaults.
void SetGsmModemDefaults(GsmModemGroup& group, bool settingsLocked);

// ---- Modem traffic ----

// A row for the live log window, which lives above this library.
struct ModemLogRow
{
    AnsiString shortText;
    AnsiString data;
    int code = 0;
    std::uint32_t colour = 0; // 0x00BBGGRR

    bool operator==(const ModemLogRow&) const = default;
};
using ModemLogRowSink = std::function<void(const ModemLogRow&)>;

// One line of the modem's traffic: a "^SNFOTA" line becomes an "MFOTA" row; "ATE0" and "+COPS=1" forget
// the operator; a "+COPS:" report (not the "+COPS: (" list of the test command) sets the operator name or
// code and the access technology. Never throws.
void ParseModemResponse(OperatorTexts& texts, std::string_view line, const ModemLogRowSink& logRow);
// The status-bar "GSM" label: name, code and technology joined by ", " (the technology only after a name
// or code).
AnsiString OperatorDisplayText(const OperatorTexts& texts);
// The 200 ms display tick: the new label text when the texts changed since the last tick (the flag is
// cleared), else nullopt.
std::optional<AnsiString> TakeOperatorDisplay(OperatorTexts& texts);

} // namespace qrl
