#pragma once

// Builders of every command the program sends to a module. Each returns the 64-byte command buffer:
// position 0 holds the command code, positions 1..63 the payload, every byte a layout does not mention
// is 0x00. An empty buffer means "send nothing" (TQRL2::Send ignores it). The builders know nothing of
// the connection: callers write link.Send(cmd::SetAPN("internet")).
//
// A write command is its read code with the top bit cleared and carries the same payload layout as the
// module's answer to that read, which is what lets template recording store a write as a response.
//
// Field encodings:
//   text(n)      the ANSI text cut to its first n characters, then stripped of leading and trailing
//                characters with code <= 32; the remaining bytes are copied, the rest of the field is 0
//   raw text(n)  the first n bytes of the text, zero padded, never trimmed
//   wide text(n) the Unicode text cut to n UTF-16 units and trimmed as above, written big-endian
//   BE16/BE32    most significant byte first;  LE16/LE32  least significant byte first
//   bytes(n)     the first n bytes of the caller's array (a shorter array fills less)

#include "util/bytes.h"

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string_view>

namespace qrl::cmd {

// Size of every command buffer: code plus 63 payload bytes.
inline constexpr std::size_t kCommandSize = 64;
inline constexpr std::size_t kPayloadSize = kCommandSize - 1;

// ---- Values computed from typed text (also used to validate a setting before it is written) ----

// The access PIN as sent: digit i (from 1) in the nibble at bits 31-4(i-1)..28-4(i-1), every nibble after
// the last digit 0xF. "1234" gives 0x1234FFFF, "" gives 0xFFFFFFFF. A non-digit, or more than 8 digits,
// raises ConvertError.
std::uint32_t AccessPINValue(std::string_view digits);

// The panel PC password as sent: a typed '0' becomes the nibble A (the panel codes the digit zero that
// way), the first four hex digits fill the nibbles from the top, missing nibbles are 0xA: "1230" gives
// 0x123A, "" gives 0xAAAA. Characters after the fourth add nothing but must still be hex digits; any other
// character raises ConvertError("Ne HEX " + text).
std::uint16_t MagellanPCPasswordValue(std::string_view text);

// The 7 date/time bytes the module expects: (year + 48) mod 256 (year - 2000 for 2000..2255), month,
// day, hour, minute, second, 0.
tduomenys DateTimeBytes(int year, int month, int day, int hour, int minute, int second);
tduomenys DateTimeBytes(const std::tm& localTime);

// ---- Writes ----

tduomenys SetConnectionString(std::string_view address);  // 0x00: text(50) at 1
tduomenys SetAPN(std::string_view apn);                   // 0x01: text(50) at 1
tduomenys SetUserName(std::string_view userName);         // 0x02: text(32) at 1
tduomenys SetPassword(std::string_view password);         // 0x03: text(32) at 1
tduomenys SetTCPCR(std::uint32_t word);                   // 0x04: BE32 at 1
tduomenys SetConnectionString2(std::string_view address); // 0x05: text(50) at 1
tduomenys SetUSBPassword(std::string_view password);      // 0x07: text(16) at 1
// 0x08: index at 1; at 2..5 the account padded on the right with '0' to 4 characters, then cut to 4.
tduomenys SetReserveAccount(std::uint8_t index, std::string_view account);
// 0x09: the name goes through the system ANSI code page (what the module can store), is cut to 16
// characters and trimmed there, and is sent back as UTF-16BE at 1..32.
tduomenys SetOwnerName(std::u16string_view name);
tduomenys SetQRL2CR(std::uint32_t word); // 0x0A: BE32 at 1; bit 31 = prefer the 2G network
// 0x0B: index at 1, text(15) at 2..16, the flags word LE16 at 17..18.
tduomenys SetPhoneNumber(std::uint8_t index, std::uint16_t flags, std::string_view number);
tduomenys SetSMSPSTNCR(std::uint32_t word); // 0x0C: BE32 at 1
// 0x0F: index, b2, b3, b4 at 1..4, word BE16 at 5..6, bytes(5) at 7..11.
tduomenys SetInputSetting(std::uint8_t index, std::uint8_t b2, std::uint8_t b3, std::uint8_t b4, std::uint16_t word,
                          const tduomenys& extra);
// 0x10: group at 1, index at 2, wide text(16) at 3..34.
tduomenys SetItemName(std::uint8_t group, std::uint8_t index, std::u16string_view name);
// 0x11: index at 1, text(15) at 2..16, the byte at 17.
tduomenys SetPGMPhoneNumber(std::uint8_t index, std::uint8_t value, std::string_view number);
// 0x12: index at 1, the byte at 2, word BE16 at 3..4.
tduomenys SetOutputSetting(std::uint8_t index, std::uint8_t value, std::uint16_t word);
// 0x13: index at 1, wide text(30) at 2..61.
tduomenys SetInputSMSText(std::uint8_t index, std::u16string_view text);
// 0x14: AccessPINValue as BE32 at 1..4; raises ConvertError (nothing is built) for a bad PIN.
tduomenys SetAccessPIN(std::string_view digits);
tduomenys SetSIMpin(std::string_view pin); // 0x18: text(8) at 1
// 0x19: high byte of the value at 1 with bit 7 forced on when the flag is set, low byte at 2.
tduomenys SetHeartBeatEventId(bool flag, std::uint16_t value);
tduomenys SetRecallPatrolSetup(const tduomenys& data); // 0x1B: the array at 1.. (at most 63 bytes)
// 0x1C: index at 1, raw text(16) at 2..17 (a key is binary-safe text: no trimming).
tduomenys SetAES128Key(std::uint8_t index, std::string_view key);
tduomenys SetZoneVoiceIndex(const tduomenys& data);     // 0x1D: bytes(9) at 1..9
tduomenys SetPSTNKissOff(std::uint16_t milliseconds);   // 0x1E: BE16 at 1
tduomenys SetAlarmSettings(const tduomenys& data);      // 0x1F: the array at 1.. (at most 63 bytes)
tduomenys SetMagellanPCPassword(std::string_view text); // 0x22: MagellanPCPasswordValue BE16 at 1..2
tduomenys SetDSCUsedUsers(const tduomenys& mask);       // 0x25: bytes(8); empty result when shorter
tduomenys SetCloudControl(std::uint8_t action);         // 0x26: 1 connect now, 2 stay connected, 3 disabled
tduomenys SetDSCUsedModules(const tduomenys& mask);     // 0x28: bytes(2); empty result when shorter
tduomenys SetDSCUsedZones(const tduomenys& mask);       // 0x29: bytes(8); empty result when shorter
// 0x2A: index at 1, 2..9 zero, the name's UTF-16BE bytes at 10..37, cut or zero padded to 28 bytes and
// not trimmed. An empty name deletes the registered user.
tduomenys SetTCPUser(std::uint8_t index, std::u16string_view name);
// 0x2B: 1 zero, raw text(7) at 2..8; no operator gives 7 zero bytes (automatic choice).
tduomenys SetSelectedNetwork(const std::optional<AnsiString>& network);
// 0x2C: index at 1, wide text(25) at 2..51.
tduomenys SetUnicodePhrase(std::uint8_t index, std::u16string_view phrase);
tduomenys SetDSCUsedPgms(const tduomenys& mask);       // 0x2D: bytes(2); empty result when shorter
tduomenys SetDSCUsedPartitions(const tduomenys& mask); // 0x2E: bytes(1); empty result when empty
// 0x2F: index at 1, the array cut to 60 bytes at 2..61.
tduomenys SetCustomCIDSMS(std::uint8_t index, const tduomenys& data);
// 0x30: index at 1, LE32 at 2..5.
tduomenys SetCustomCIDSMSPhoneNumberCR(std::uint8_t index, std::uint32_t recipients);
tduomenys SetSerialConfiguration(std::uint8_t value);       // 0x32: the byte at 1
tduomenys SetSerialBaudrate(std::uint32_t baudrate);        // 0x33: BE32 at 1
tduomenys SetRemoteSettings(const tduomenys& data);         // 0x34: the array at 1.. (at most 63 bytes)
tduomenys SetRemoteConnectionString(const tduomenys& data); // 0x35: the array at 1.. (at most 63 bytes)
tduomenys SetRemoteEncryptionKey(const tduomenys& data);    // 0x36: the array at 1.. (at most 63 bytes)
tduomenys SetModuleCr2(std::uint32_t word);                 // 0x38: BE32 at 1

// ---- Other commands ----

// 0x41 starts the module's live status and log stream, 0x40 stops it.
tduomenys StartMonitor(bool start);
tduomenys SendUSBLogin(std::string_view password); // 0x42: text(16) at 1
// 0x43: the array at 1.. (at most 63 bytes); DateTimeBytes gives the 7 bytes the module expects.
tduomenys SetDateTime(const tduomenys& dateTime);
tduomenys RequestNetworkNames(std::uint8_t page); // 0x45: page (0..7) at 1
tduomenys StartNetworkScan();                     // 0x46
// 0x47: the service command line at 1... The payload holds 63 bytes: a longer command is cut to its
// first 63 bytes, so callers that must not lose the tail check the length themselves.
tduomenys SendRawCommand(const tduomenys& command);
tduomenys SendRawCommand(std::string_view command);
tduomenys StartCompressedLogRead();    // 0x48
tduomenys RequestCompressedLogBlock(); // 0x49
tduomenys ResetToFactoryDefaults();    // 0x50
// 0x80 with bytes 1 and 2 zero: the first request of a bulk read of all settings.
tduomenys StartReadAll();
tduomenys RequestUSBPassword();                                    // 0x87
tduomenys RequestInputSetting(std::uint8_t index);                 // 0x8F: index at 1
tduomenys RequestItemName(std::uint8_t group, std::uint8_t index); // 0x90: group at 1, index at 2
tduomenys RequestPGMPhoneNumber(std::uint8_t index);               // 0x91: index at 1
tduomenys RequestOutputSetting(std::uint8_t index);                // 0x92: index at 1
tduomenys SendEncLogRequest(std::uint8_t value);                   // 0xA3: the byte at 1
tduomenys RequestSelectedNetwork();                                // 0xAB
// Any read request of the bulk read: [code, sub, index].
tduomenys RequestItem(std::uint8_t code, std::uint8_t sub, std::uint8_t index);

} // namespace qrl::cmd
