#pragma once

// The fixed descriptor tables of the compressed log: which events exist and how each is decoded, the
// command and modem status flags, the built-in command names of compressor version 1, the protocol
// names of a TCP send and the cloud commands it may carry.

#include <cstdint>
#include <span>
#include <string_view>

namespace qrl {

// Colours are stored as 0x00BBGGRR; the tables write them as 0xRRGGBB for readability.
constexpr std::uint32_t MlcColor(std::uint32_t rgb)
{
    return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}
inline constexpr std::uint32_t kMlcBlack = 0;
inline constexpr std::uint32_t kMlcRed = MlcColor(0xFF0000);

// How the data of an event turns into items; each letter is one decoder of the decompressor.
enum class MlcDecoder : std::uint8_t
{
    None, // the event yields no item
    T,    // time stamp
    S32,  // modem set-up: 32-bit ok and error command sets
    S16,  // get flags: 16-bit ok and error command sets
    M16,  // modem status: 16-bit flags and signal level
    M8,   // short modem status: 5 flag bits and a 3-bit level in one byte
    C,    // command status flags
    CN,   // command status flags with a number
    P,    // TCP send: status, cloud command, length and protocol
    X,    // compressor version: the bytes in hex
    A,    // modem name: the bytes as characters
    W,    // module name, serial number: every second character
    N32,  // names of the set-up commands
    N16,  // names of the monitoring commands
    U,    // the module's own custom event
};

struct tFlagsDescriptor
{
    std::uint16_t flag;
    std::string_view name;
};

struct tFlagsDescriptorDWORD
{
    std::uint32_t flag;
    std::string_view name;
};

struct tValuesDescriptor
{
    std::uint8_t value;
    std::string_view name;
};

struct tMLCEventDescriptor
{
    std::uint8_t code;
    std::string_view name;
    std::uint32_t color;
    MlcDecoder decoder;
};

// The 42 known events in code order.
std::span<const tMLCEventDescriptor> MlcEventDescriptors();
// The descriptor of an event code; nullptr for a code the log format does not know.
const tMLCEventDescriptor* FindMlcEventDescriptor(std::uint8_t code);

// Bits of a command's status byte: OK, ERROR, BUSY, NO CARIER.
std::span<const tFlagsDescriptor> MlcCommandStatusFlags();
// Bits of the modem status word.
std::span<const tFlagsDescriptor> MlcModemStatusFlags();
// Monitoring commands (16-bit set) of a version-1 log.
std::span<const tFlagsDescriptor> MlcBuiltInMonitoringCommands();
// Set-up commands (32-bit set) of a version-1 log; every name ends with a TAB.
std::span<const tFlagsDescriptorDWORD> MlcBuiltInSetupCommands();

// Name of the protocol number of a TCP send; empty when unknown.
std::string_view MlcProtocolName(std::uint8_t protocol);
// Name of a cloud command carried by a TCP send of protocol 15; empty when unknown.
std::string_view MlcCloudCommandName(std::uint8_t command);

// The protocol whose sends carry cloud commands and get their own colour.
inline constexpr std::uint8_t kMlcCloudProtocol = 15;
inline constexpr std::uint32_t kMlcCloudColor = MlcColor(0x910091);

} // namespace qrl
