#pragma once

// The link between the module and an alarm control panel ("System settings" of the GSM modem step). Over
// the keypad bus the module arms the panel either with quick arm keys or with a user code (bit 29 of
// `QRL2CR`, see qrl2cr.h). Over the serial port (Paradox SP and EVO panels, module type "Magellan") it needs
// the panel's PC password, the panel series and, for EVO panels, the baud rate; "Try to connect" tests the
// link and the panel-link records of the live log report the outcome on a status line.

#include "settings/command_list.h"
#include "settings/qrl2cr.h"
#include "util/bytes.h"
#include "util/phrase_source.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qrl {

enum class PanelSeries : std::uint8_t
{
    Auto = 0,
    SP = 1,
    EVO = 2,
    SPPlus = 3,
};
inline constexpr std::array<const char*, 4> kPanelSeriesNames{"AUTO", "SP", "EVO", "SP+"};

inline constexpr std::uint32_t kBaudRate57600 = 57600;
inline constexpr std::uint32_t kBaudRate38400 = 38400;
// The baud rate list, in its order.
inline constexpr std::array<std::uint32_t, 2> kBaudRates{kBaudRate57600, kBaudRate38400};

// The status line under the SERIAL tab's fields.
enum class PanelLinkStatus : std::uint8_t
{
    Clear = 0,
    Connecting = 1,
    Connected = 2,
    NoAnswer = 3,
    WrongPassword = 4,
};

struct PanelLinkGroup
{
    AnsiString pcPassword = "6951"; // "Magellan PC password [911] section": 4 decimal digits
    PanelSeries panelSeries = PanelSeries::Auto;
    std::uint32_t baudRate = kBaudRate57600;
    bool connectionAttempt = false; // "Try to connect" was pressed; cleared when the panel answers
    PanelLinkStatus status = PanelLinkStatus::Clear;

    bool operator==(const PanelLinkGroup&) const = default;
};

inline constexpr int kPcPasswordMaxLength = 4;

// The two arming methods of the KEYBUS tab.
inline constexpr const char* kArmingCaptionPrefix = "Arm the system using ";
inline constexpr const char* kQuickArmKeys = "Quick arm keys";
inline constexpr const char* kUserCode = "User code";
// "Arm the system using " followed by the method's name in double quotes.
AnsiString ArmingCaption(bool userCode);
// The same caption in another language: its words before the name (trailing blanks do not matter) and the
// method's name.
WideString ArmingCaption(std::u16string_view armUsing, std::u16string_view methodName);

// ---- Responses of the module ----

// 0xA2: the PC password, one hexadecimal digit per nibble, the digit 0 sent as A. Clears the status line.
void ProcessMagellanPCPassword(PanelLinkGroup& group, const tduomenys& payload);
// 0xB2: byte 0 is the panel series when it names one.
void ProcessSerialConfiguration(PanelLinkGroup& group, const tduomenys& payload);
// 0xB3: 00 00 96 00 is 38400 baud; any other four bytes 57600.
void ProcessSerialBaudrate(PanelLinkGroup& group, const tduomenys& payload);

// The password field's text for the 16-bit value: nibbles from the top as hexadecimal digits, A read as 0.
AnsiString DecodePcPassword(std::uint16_t value);

// ---- Write ----

// "Ne HEX " and the first character that is not a hexadecimal digit, or empty when the password converts.
std::string CheckPanelLinkConversions(const PanelLinkGroup& group);
// What the serial link gets: a module that is not of type "Magellan" has no serial panel, so it is given
// "AUTO" and 57600 baud whatever the lists show.
PanelSeries SeriesToWrite(const PanelLinkGroup& group, ModuleType type);
std::uint32_t BaudRateToWrite(const PanelLinkGroup& group, ModuleType type);
// Puts the lists to what SeriesToWrite/BaudRateToWrite send, as the page does before it writes them.
void PrepareSerialSettingsForWrite(PanelLinkGroup& group, ModuleType type);
// Step 6 of the write of all settings: panel series (0x32) and baud rate (0x33), 5 ms after each.
void ComposePanelSerialSettings(const PanelLinkGroup& group, ModuleType type, CommandList& out);
// Step 4 of the write of all settings: the PC password (0x22), 5 ms after it. Raises ConvertError for a
// password CheckPanelLinkConversions refuses.
void ComposeMagellanPCPassword(const PanelLinkGroup& group, CommandList& out);
// "Try to connect": the control word (10 ms), the serial settings (10 ms after them), the PC password
// (10 ms) and StartMonitor (10 ms). Call BeginConnectionAttempt before the monitor starts.
void ComposeTryToConnect(const PanelLinkGroup& group, const Qrl2cr& word, bool prefer2G, CommandList& out);
void BeginConnectionAttempt(PanelLinkGroup& group);

// ---- Setters of the page ----

// The PC password field: digits only (pasted text keeps its digits), at most kPcPasswordMaxLength.
void SetPcPassword(PanelLinkGroup& group, std::string_view text);
// A series of kPanelSeriesNames by its index; any other index changes nothing.
void SetPanelSeries(PanelLinkGroup& group, int index);
// One of kBaudRates; any other rate changes nothing.
void SetBaudRate(PanelLinkGroup& group, std::uint32_t rate);
// The index of the group's rate in kBaudRates (-1: none).
int BaudRateIndex(const PanelLinkGroup& group);
// The arming method of the KEYBUS tab (bit 29 of the control word): user code, else quick arm keys.
void SetArmWithUserCode(Qrl2cr& word, bool userCode);

// ---- Page rules ----

// The baud rate list is shown only for "EVO".
bool BaudRateShown(const PanelLinkGroup& group);
// A status reported by the panel-link records; ignored unless a connection attempt is running.
// "Connected" ends the attempt.
void ReportPanelLinkStatus(PanelLinkGroup& group, PanelLinkStatus status);

// How the status line looks.
struct StatusLineLook
{
    WideString text;
    std::uint32_t colour = 0; // 0x00BBGGRR
    int pointSize = 8;
};
inline constexpr std::uint32_t kColourBlack = 0x000000;
inline constexpr std::uint32_t kColourGreen = 0x008000;
inline constexpr std::uint32_t kColourRed = 0x0000FF;
StatusLineLook PanelLinkStatusLook(PanelLinkStatus status, const PhraseLookup& phrases);

// "Set default": the design values of the tab (password "6951", "AUTO", 57600) and an empty status line;
// the arming method is part of the control word's defaults (SetQrl2crDefaults).
void SetPanelLinkDefaults(PanelLinkGroup& group);

// The panel's wrong-password reports seen in this run (911 from SP panels, 3012 from EVO panels), one box
// each: "[911] " or "[3012] " followed by phrase::PanelRejectedPcPassword.
std::vector<WideString> WrongPasswordWarnings(bool seen911, bool seen3012, const PhraseLookup& phrases);

} // namespace qrl
