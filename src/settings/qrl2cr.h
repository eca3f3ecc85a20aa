#pragma once

// The module control word `QRL2CR` (32 bits, big-endian on the wire, read by 0x8A, written by 0x0A). Its
// bits belong to several pages: the reporting page (USB password, heartbeat), the GSM modem page (SIM PIN,
// M2M, modem restart, TCP statistics, 2G priority), the main screen (module type) and the panel link
// (arming method). This is the only place that knows where each bit lives; the pages edit the fields.

#include "settings/command_list.h"
#include "util/bytes.h"

#include <cstdint>

namespace qrl {

// The module type of the main screen, numbered as the session keeps it.
enum class ModuleType : std::uint8_t
{
    Auto = 0,
    Communicator = 1,
    AlarmSystem = 2,
    AdvancedCommunicator = 3,
    Magellan = 4,
    Norvanta = 5,
    FireAlarm = 6,
};
inline constexpr int kModuleTypeCount = 7;

// Bits 26..28 of the word ("operating mode") for a module type, and back. "Alarm System" has no code of its
// own and is written as 0, which reads back as "Auto"; the codes 6 and 7 are unassigned and read as "Auto".
std::uint32_t OperatingModeCode(ModuleType type);
ModuleType ModuleTypeFromOperatingMode(std::uint32_t code);

struct Qrl2cr
{
    bool usbPasswordOnConnect = false;        // bit 0 "Use password on USB connect"
    bool heartbeatCheckEnabled = false;       // bit 2 "HeartBeat check enabled"
    int modemRestartHours = 1;                // bits 3..5, hours - 1 (1..8); 1 hour until a module is read
    bool useSimPin = false;                   // bit 6 "Use SIM PIN"
    bool simPinRejected = false;              // bit 7, read only: the module rejected the SIM PIN
    int heartbeatPeriod = 600;                // bits 8..23, seconds
    bool showTcpStatistics = false;           // bit 24 "Show TCP statistics"
    bool gprsSettingsPassword = false;        // bit 25 "Use password to prevent GPRS Settings changing"
    ModuleType moduleType = ModuleType::Auto; // bits 26..28
    bool armWithUserCode = false;             // bit 29: arm with "User code" (clear: "Quick arm keys")
    bool m2mSimCard = false;                  // bit 30 "M2M SIM card"

    bool operator==(const Qrl2cr&) const = default;
};

// Limits of the fields the user edits.
inline constexpr int kMinModemRestartHours = 1;
inline constexpr int kMaxModemRestartHours = 8;
inline constexpr int kMinHeartbeatPeriod = 10;
inline constexpr int kMaxHeartbeatPeriod = 65000;
inline constexpr int kDefaultHeartbeatPeriod = 600;
// "Set default" restarts the modem every 6 hours.
inline constexpr int kDefaultModemRestartHours = 6;

// Every bit of the word. Bit 31 (prefer the 2G network) is never read from this word: the GSM page takes
// the radio choice from control word 2, so it is not part of the struct and is left as it was.
Qrl2cr DecodeQrl2cr(std::uint32_t word);
// The word as the module gets it. Bit 1 is always 0; bit 7 is never set (only the module sets it); bit 31
// is set when the GSM page prefers the 2G network.
std::uint32_t ComposeQrl2crWord(const Qrl2cr& word, bool prefer2G);

// 0x8A: four bytes or more, else ignored.
void ProcessQRL2CR(Qrl2cr& word, const tduomenys& payload);
// 0x0A with the 5 ms pause of the write of all settings.
void ComposeQRL2CR(const Qrl2cr& word, bool prefer2G, CommandList& out, int pauseAfterMs = 5);

// "Set default": heartbeat check off with its 600 s period, no SIM PIN, no TCP statistics, modem restart
// every 6 hours, module type "Auto", "Quick arm keys", no password on USB connect, no GPRS settings
// password. The M2M choice keeps its value. While the module reports its settings locked, the fields
// the lock hides (heartbeat, password on USB connect) are left alone.
void SetQrl2crDefaults(Qrl2cr& word, bool settingsLocked);

// Page rules of the password check boxes: ticking "Use password on USB connect" clears "Use password to
// prevent GPRS Settings changing" and disables that box until it is unticked again.
void SetUsbPasswordOnConnect(Qrl2cr& word, bool on);
bool GprsSettingsPasswordEditable(const Qrl2cr& word);
// The USB password field is editable while either password box is ticked.
bool UsbPasswordFieldEditable(const Qrl2cr& word);

} // namespace qrl
