#pragma once

// The cloud server and the remote server.
//
// The cloud server is the alarm-monitoring web service the module reports technical information and events
// to, and through which registered smartphone users control it. Its settings live in bytes 6, 7, 12 and 13
// of the module's 16-byte alarm settings record; the program keeps the last record read and writes it back
// with only those fields replaced, so the bytes it does not know travel unchanged.
//
// The remote server is any server given by address, port and key to which the module keeps a (possibly
// persistent) connection: a 32-byte settings record, the connection string and a 16-byte key.

#include "settings/command_list.h"
#include "util/bytes.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace qrl {

// ---- Cloud server ----

inline constexpr std::size_t kAlarmSettingsLength = 16;
inline constexpr int kRegisteredUserCount = 10;
inline constexpr int kRegisteredUserNameLength = 14;

// The period lists ("Technical info:", "Event log:" and the hidden motion-detection list), codes 0..4.
inline constexpr std::array<const char*, 5> kCloudPeriodItems{"No", "10 minutes", "1 hour", "24 hours", "Every week"};
inline constexpr int kPeriodNo = 0;
inline constexpr int kPeriod24Hours = 3;
// The hidden server ping period list; its index is the code.
inline constexpr std::array<const char*, 6> kPingPeriodItems{"1", "2", "3", "5", "1", "1"};
// The ping code a record built for the factory defaults carries.
inline constexpr int kDefaultPingCode = 5;

struct CloudGroup
{
    // The last record read (16 zero bytes until one is read), replaced by every build.
    tduomenys alarmSettings = tduomenys(kAlarmSettingsLength, 0);
    // A build changed the record while the old or the new one has cloud reporting active; cleared by a read
    // and after every write of all settings. Decides whether the write switches control off.
    bool changed = false;

    // The codes as the record holds them (3 bits each). The lists show codes 0..4; a higher code from the
    // module shows nothing chosen and is written back as read.
    int technicalInfo = kPeriodNo;
    int eventLog = kPeriodNo;
    int motionDetection = kPeriodNo; // hidden list
    bool eventLogShown = false;      // "Event log:" appears once a period other than "No" has been set
    bool everyEvent = false;         // "Every event"
    bool stayConnected = false;      // the control box of "Control via GPRS"
    int pingPeriod = 0;              // index into kPingPeriodItems (hidden list)
    bool reportZoneNames = false;    // "Report zone names"
    bool saveEventLog = false;       // "Save event log"
    bool reportUserNames = false;    // "Report user names"

    std::array<WideString, kRegisteredUserCount> registeredUsers{};
    std::optional<std::int32_t> systemBI; // "System BI:", once the module has reported it

    bool operator==(const CloudGroup&) const = default;
};

// Cloud reporting is active in a record when byte 13 bit 5 or 6 is set, byte 12 bits 4..2 are not 0, or
// byte 12 is above 31. False for a record shorter than 16 bytes.
bool CloudReportingActive(const tduomenys& record);

// 0x9F: keeps the record, clears the changed flag and sets the controls from it. A payload shorter than
// 16 bytes changes nothing (the write must always send a whole record); only the first 16 bytes are kept.
void ProcessAlarmSettings(CloudGroup& group, const tduomenys& payload);
// 0xAA: byte 0 the row (0..9), bytes 9..36 the name as 14 UTF-16BE characters without NUL and U+FFFF.
// Payloads of 36 bytes or fewer and other rows change nothing.
void ProcessTCPUser(CloudGroup& group, const tduomenys& payload);
// 0xA7: a signed 32-bit little-endian number; payloads of 3 bytes or fewer change nothing.
void ProcessSysBI(CloudGroup& group, const tduomenys& payload);

// "System BI:": the number in decimal, zero-padded on the left to 10 characters (after the sign of a
// negative number); empty until the module has reported it.
AnsiString SystemBIText(const CloudGroup& group);
// "BI: " and the number, for the headers of log files; empty until the module has reported it.
AnsiString SystemBILogText(const CloudGroup& group);

// ---- Page rules ----

// "Event log:" is chosen from only while "Every event" is not ticked.
inline bool EventLogListEnabled(const CloudGroup& group)
{
    return !group.everyEvent;
}
// The hidden ping period list is enabled only while the control box is ticked.
inline bool PingPeriodListEnabled(const CloudGroup& group)
{
    return group.stayConnected;
}
// A period other than "No" shows the "Event log:" list and its label for the rest of the run.
void SetEventLogPeriod(CloudGroup& group, int code);

// ---- Page setters ----
// The period codes the record holds (3 bits: 0..7; the lists offer 0..4); other codes change nothing.
void SetTechnicalInfoPeriod(CloudGroup& group, int code);
void SetMotionDetectionPeriod(CloudGroup& group, int code);
// An index of kPingPeriodItems; others change nothing.
void SetPingPeriod(CloudGroup& group, int index);

// The record for writing, built from the kept record (nothing happens while it is shorter than 16 bytes):
// the control box decides "Every event" (and, when ticked, turns technical info "No" into "24 hours"), the
// controls fill their fields, and the result becomes the kept record; the changed flag is set when the
// result differs while either record has cloud reporting active. In defaults mode the ping code is 5 and
// the three privacy boxes are set in the record.
void BuildAlarmSettings(CloudGroup& group, bool defaultsMode = false);

// "Delete selected" in "Registered users": the row is cleared on the module (0x2A with an empty name, then
// 10 ms) through send, which also restarts the module's monitor stream and says whether the commands went
// out. The row empties only when they did, so the list never hides a user the module still holds. False
// (nothing sent) for a row out of range.
bool DeleteRegisteredUser(CloudGroup& group, int row, const std::function<bool(const CommandList&)>& send);

// The cloud part of the factory defaults: no reports, "Every event" off, the control box ticked for modules
// of the QRL1 family, the three privacy boxes ticked, then the record is built in defaults mode.
void SetCloudDefaults(CloudGroup& group, bool qrl1Family);

// ---- Write of all settings ----
// The composers leave the group untouched; FinishCloudWrite then leaves it as the write does.

// Step 4: the record as BuildAlarmSettings makes it (0x1F), 5 ms.
void ComposeAlarmSettings(const CloudGroup& group, CommandList& out);
// Step 7: 0x26 with 2 while the control box is ticked, else with 3 when the record's build sets the changed
// flag; then 10 ms (added to the previous command's pause when nothing is sent).
void ComposeCloudControl(const CloudGroup& group, CommandList& out);
// After the write (or template recording): the record built, the changed flag cleared.
void FinishCloudWrite(CloudGroup& group);

// ---- Remote server ----

inline constexpr std::size_t kRemoteSettingsLength = 32;
inline constexpr std::size_t kRemoteConnectionLength = 50;
inline constexpr std::size_t kRemoteKeyLength = 16;
inline constexpr int kRemoteAccountLength = 6;
inline constexpr int kRemotePortMaxLength = 5;
inline constexpr int kRemoteKeyDigits = 2 * static_cast<int>(kRemoteKeyLength);
// The connection string holds address, ":" and port in 49 bytes: an address this long leaves the port room.
inline constexpr int kRemoteAddressMaxLength = static_cast<int>(kRemoteConnectionLength) - 2 - kRemotePortMaxLength;
inline constexpr int kRemotePingMaxMinutes = 0xFFFF;
inline constexpr const char* kDefaultRemoteKey = "9C41D07A2E6B58F3A1C70D4E92B6538E";
inline constexpr int kDefaultRemotePingMinutes = 10;
inline constexpr const char* kDefaultRemoteAccount = "0";

struct RemoteServerGroup
{
    bool enabled = false;                        // "Enable remote server"
    bool persistentConnection = false;           // "Persistent connection with a server"
    bool reportEvents = true;                    // "Report events"
    bool useEncryption = false;                  // "Use encryption"
    int pingMinutes = kDefaultRemotePingMinutes; // "Server PING period:", 16 bits
    AnsiString account = kDefaultRemoteAccount;  // "Line prefix account:", system code page
    AnsiString address;                          // "Address:"
    AnsiString port;
    AnsiString key = kDefaultRemoteKey; // hexadecimal digits

    bool operator==(const RemoteServerGroup&) const = default;
};

// The key field is enabled only while "Use encryption" is ticked.
inline bool RemoteKeyFieldEnabled(const RemoteServerGroup& group)
{
    return group.useEncryption;
}

// The whole step shows only while the remote server is enabled (otherwise just "Enable remote server").
inline bool RemoteDetailsShown(const RemoteServerGroup& group)
{
    return group.enabled;
}

// ---- Page setters ----

// Kept within the record's 16 bits.
void SetRemotePingMinutes(RemoteServerGroup& group, int minutes);
// The account and the key keep the hexadecimal digits of a typed or pasted text, in capitals, cut to 6 and
// 32 characters.
void SetRemoteAccount(RemoteServerGroup& group, std::string_view text);
void SetRemoteKey(RemoteServerGroup& group, std::string_view text);
// The address drops control characters and is cut to kRemoteAddressMaxLength.
void SetRemoteAddress(RemoteServerGroup& group, std::string_view text);
// The port keeps the digits, cut to 5: a port with any other character reads back empty from the module.
void SetRemotePort(RemoteServerGroup& group, std::string_view text);

// Remote defaults: off, no persistent connection, events reported, no encryption, the factory key, ping
// every 10 minutes, account "0", no address.
void SetRemoteDefaults(RemoteServerGroup& group);

// 0xB4 (32 bytes or more): a record whose byte 31 has bit 7 set means the module has no settings yet and
// gives the remote defaults; otherwise the flags of byte 0, the ping period (bytes 8..9, little-endian) and
// the account (bytes 10..15, up to the first zero byte).
void ProcessRemoteSettings(RemoteServerGroup& group, const tduomenys& payload);
// 0xB5 (50 bytes or more): bit 7 of byte 49 means none yet (address and port cleared); otherwise bytes
// 0..48 without bytes below 32 and 0xFF, split at the first ":". A port of more than 5 characters or with a
// non-digit is cleared.
void ProcessRemoteConnectionString(RemoteServerGroup& group, const tduomenys& payload);
// 0xB6 (more than 15 bytes): every byte as two upper-case hexadecimal digits.
void ProcessRemoteEncryptionKey(RemoteServerGroup& group, const tduomenys& payload);

// The payloads the write sends.
tduomenys RemoteSettingsBytes(const RemoteServerGroup& group);
tduomenys RemoteConnectionBytes(const RemoteServerGroup& group);
// Pairs of hexadecimal digits (an odd last digit is ignored), cut or zero-filled to 16 bytes. Raises
// ConvertError("Ne HEX " + pair) for a pair that is not hexadecimal.
tduomenys RemoteKeyBytes(const RemoteServerGroup& group);

// Empty when the key converts, else "Ne HEX " and the offending pair. The write of all settings checks
// this before its first command, so a bad key never leaves the module half-written.
std::string CheckRemoteConversions(const RemoteServerGroup& group);

// Step 6, after the panel serial settings: settings record (0x34), connection string (0x35) and key (0x36),
// 10 ms each. Raises ConvertError for a key CheckRemoteConversions refuses, before appending anything.
void ComposeRemoteServer(const RemoteServerGroup& group, CommandList& out);

} // namespace qrl
