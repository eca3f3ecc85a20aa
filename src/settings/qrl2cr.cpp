/*
 * Translates the 32-bit module control word between its wire form and the Qrl2cr struct, and holds
 * the defaults and password-box rules that touch its fields. The single-bit flags live in one
 * table that maps each bool member to its bit through a pointer-to-member. DecodeQrl2cr and
 * ComposeQrl2crWord both walk that table, so a new flag needs only one entry. The multi-bit fields
 * (modem restart, heartbeat period, operating mode) use shift and mask pairs, and the operating
 * mode goes through two lookup tables. ProcessQRL2CR reads the payload big-endian before decoding,
 * and ComposeQRL2CR appends the composed word to a command list.
 */
#include "settings/qrl2cr.h"

#include "link/commands.h"

#include <algorithm>
#include <array>

namespace qrl {
namespace {

struct FlagBit
{
    bool Qrl2cr::*field;
    int bit;
    // ComposeQrl2crWord skips entries with written false, so simPinRejected is filled in by a
    // decode but never sent back.
    bool written; // false: the module reports it, the program never sets it
};

constexpr std::array kFlagBits{
    FlagBit{&Qrl2cr::usbPasswordOnConnect, 0, true},
    FlagBit{&Qrl2cr::heartbeatCheckEnabled, 2, true},
    FlagBit{&Qrl2cr::useSimPin, 6, true},
    FlagBit{&Qrl2cr::simPinRejected, 7, false},
    FlagBit{&Qrl2cr::showTcpStatistics, 24, true},
    FlagBit{&Qrl2cr::gprsSettingsPassword, 25, true},
    FlagBit{&Qrl2cr::armWithUserCode, 29, true},
    FlagBit{&Qrl2cr::m2mSimCard, 30, true},
};

constexpr int kModemRestartShift = 3;
// Three bits hold hours minus one: a stored value of 0..7 means 1..8 hours.
constexpr std::uint32_t kModemRestartMask = 0x7;
constexpr int kHeartbeatPeriodShift = 8;
constexpr std::uint32_t kHeartbeatPeriodMask = 0xFFFF;
constexpr int kOperatingModeShift = 26;
constexpr std::uint32_t kOperatingModeMask = 0x7;
constexpr std::uint32_t kPrefer2GBit = 1u << 31;

// Operating mode code by module type (index = ModuleType).
constexpr std::array<std::uint32_t, kModuleTypeCount> kOperatingModeByType{0, 1, 0, 2, 3, 4, 5};
// Module type by operating mode code.
constexpr std::array<ModuleType, 8> kTypeByOperatingMode{
    ModuleType::Auto,     ModuleType::Communicator, ModuleType::AdvancedCommunicator,
    ModuleType::Magellan, ModuleType::Norvanta,     ModuleType::FireAlarm,
    ModuleType::Auto,     ModuleType::Auto,
};

// The caller must make sure there are four bytes. Byte 0 is the most significant, so 01 02 03 04
// reads as 0x01020304.
std::uint32_t ReadBE32(const tduomenys& payload)
{
    return (std::uint32_t{payload[0]} << 24) | (std::uint32_t{payload[1]} << 16) | (std::uint32_t{payload[2]} << 8) |
           std::uint32_t{payload[3]};
}

} // namespace

std::uint32_t OperatingModeCode(ModuleType type)
{
    const auto index = static_cast<std::size_t>(type);
    // A value past the table falls back to code 0, the code of Auto.
    return index < kOperatingModeByType.size() ? kOperatingModeByType[index] : 0;
}

ModuleType ModuleTypeFromOperatingMode(std::uint32_t code)
{
    // The mask keeps three bits, so the caller may pass word >> 26 with bits 29..31 still attached
    // and still index inside the 8-entry table.
    return kTypeByOperatingMode[code & kOperatingModeMask];
}

Qrl2cr DecodeQrl2cr(std::uint32_t word)
{
    Qrl2cr result;
    for (const FlagBit& flag : kFlagBits)
        result.*flag.field = (word >> flag.bit) & 1u;
    // For example, bits 3..5 holding 101 (5) give 6 hours.
    result.modemRestartHours = static_cast<int>((word >> kModemRestartShift) & kModemRestartMask) + 1;
    result.heartbeatPeriod = static_cast<int>((word >> kHeartbeatPeriodShift) & kHeartbeatPeriodMask);
    result.moduleType = ModuleTypeFromOperatingMode(word >> kOperatingModeShift);
    return result;
}

std::uint32_t ComposeQrl2crWord(const Qrl2cr& word, bool prefer2G)
{
    std::uint32_t result = 0;
    for (const FlagBit& flag : kFlagBits) {
        if (flag.written && word.*flag.field)
            result |= 1u << flag.bit;
    }
    // Clamping keeps the value inside three bits, so it cannot spill into bit 6 or underflow. For
    // example, 6 hours is sent as 5 << 3 = 0x28.
    const int restart = std::clamp(word.modemRestartHours, kMinModemRestartHours, kMaxModemRestartHours);
    result |= static_cast<std::uint32_t>(restart - 1) << kModemRestartShift;
    // For example, a period of 600 s (0x258) becomes 0x25800. A period above 65535 loses its high
    // bits to the mask.
    result |= (static_cast<std::uint32_t>(word.heartbeatPeriod) & kHeartbeatPeriodMask) << kHeartbeatPeriodShift;
    result |= OperatingModeCode(word.moduleType) << kOperatingModeShift;
    if (prefer2G)
        result |= kPrefer2GBit;
    return result;
}

void ProcessQRL2CR(Qrl2cr& word, const tduomenys& payload)
{
    // A short payload leaves every field of the word as it was.
    if (payload.size() < 4)
        return;
    word = DecodeQrl2cr(ReadBE32(payload));
}

void ComposeQRL2CR(const Qrl2cr& word, bool prefer2G, CommandList& out, int pauseAfterMs)
{
    Append(out, cmd::SetQRL2CR(ComposeQrl2crWord(word, prefer2G)), pauseAfterMs);
}

void SetQrl2crDefaults(Qrl2cr& word, bool settingsLocked)
{
    word.useSimPin = false;
    word.showTcpStatistics = false;
    word.modemRestartHours = kDefaultModemRestartHours;
    word.moduleType = ModuleType::Auto;
    word.armWithUserCode = false;
    word.gprsSettingsPassword = false;
    // The early return keeps the heartbeat fields and the USB password box that the lock hides.
    if (settingsLocked)
        return;
    word.heartbeatCheckEnabled = false;
    word.heartbeatPeriod = kDefaultHeartbeatPeriod;
    word.usbPasswordOnConnect = false;
}

void SetUsbPasswordOnConnect(Qrl2cr& word, bool on)
{
    word.usbPasswordOnConnect = on;
    // Unticking the box leaves the GPRS box cleared; it does not bring back its old value.
    if (on)
        word.gprsSettingsPassword = false;
}

bool GprsSettingsPasswordEditable(const Qrl2cr& word)
{
    return !word.usbPasswordOnConnect;
}

bool UsbPasswordFieldEditable(const Qrl2cr& word)
{
    return word.usbPasswordOnConnect || word.gprsSettingsPassword;
}

} // namespace qrl
