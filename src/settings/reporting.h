#pragma once

// The "GPRS Reporting" settings: two channels to a central monitoring station (address, port, receiver
// protocol, transport, account, AES-128 key), the TCP control word `TCPCR`, the heartbeat event, the recall
// patrol test event, the USB password with the lock of these settings, the SMS backup summary and the PSTN
// kiss-off time. The module control word `QRL2CR` lives here too (see qrl2cr.h): this page owns it, and the
// GSM modem page, the panel link and the module type edit their bits of it.

#include "settings/command_list.h"
#include "settings/qrl2cr.h"
#include "settings/users.h"
#include "util/bytes.h"
#include "util/phrase_source.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qrl {

enum class ChannelUsage : std::uint8_t
{
    NotUsed,
    Used,
    Reserve, // channel 2 only: used when channel 1 fails
};

enum class Transport : std::uint8_t
{
    Tcp,
    Udp,
};

struct ReportingChannel
{
    ChannelUsage usage = ChannelUsage::NotUsed;
    AnsiString address;                   // letters, digits and "." only, at most 44 characters
    AnsiString port;                      // digits only, at most 5 (a read may give 6)
    int protocol = 0;                     // position in the receiver protocol list; -1 = nothing chosen
    Transport transport = Transport::Tcp; // not shown: the value read is written back
    AnsiString account;                   // 4 characters: digits and B-F
    bool useEncryptionKey = false;        // "Use Encryption Key"
    AnsiString key;                       // 32 hexadecimal digits, upper case
    bool putSameToPstn = false;           // "Put same to PSTN"

    bool operator==(const ReportingChannel&) const = default;
};

// The Contact ID message the module sends as its recall patrol test.
struct RecallPatrolRecord
{
    bool enabled = false; // "Enable recall Patrol Event"
    bool restore = false; // qualifier "R" (7) instead of "E" (6)
    int eventCode = 406;  // 1..999
    int group = 0;        // 0..99
    int zone = 1;         // 0..999

    bool operator==(const RecallPatrolRecord&) const = default;
};

inline constexpr std::size_t kReportingChannelCount = 2;

struct ReportingGroup
{
    std::array<ReportingChannel, kReportingChannelCount> channels;
    bool accountFromLastPstnEvent = false; // "Use account number from last PSTN event"
    bool heartbeatEventEnabled = false;    // "HeartBeat Event ID:"
    AnsiString heartbeatEventId = "602";   // 3 digits
    RecallPatrolRecord recallPatrol;
    AnsiString usbPassword;  // at most 16 characters
    int pstnKissOffMs = 800; // 800..1500 in steps of 100
    Qrl2cr controlWord;      // `QRL2CR`, shared with other pages

    // What the connected model decides (set by ApplyModuleModel, see module_state.h):
    // the receiver protocol list, and whether the module has a telephone-line interface, which shows the
    // "Put same to PSTN" boxes, the PSTN account option and the kiss-off time.
    std::vector<WideString> protocolNames = DesignTimeProtocolNames();
    bool telephoneLine = true;
    // The recall patrol group is shown (and its setting read and written) only after the module's live log
    // has announced the feature, until the next disconnect.
    bool recallPatrolShown = false;

    bool operator==(const ReportingGroup&) const = default;

    // The receiver protocols the list holds before any module has connected.
    static std::vector<WideString> DesignTimeProtocolNames();
};

// Limits of the fields.
inline constexpr int kAddressMaxLength = 44;
inline constexpr int kPortMaxLength = 5;
inline constexpr int kReadPortMaxLength = 6;
inline constexpr int kAccountLength = 4;
inline constexpr int kKeyHexDigits = 32;
inline constexpr int kUsbPasswordMaxLength = 16;
inline constexpr int kMinKissOffMs = 800;
inline constexpr int kMaxKissOffMs = 1500;
inline constexpr int kDefaultKissOffMs = 800;
inline constexpr const char* kDefaultHeartbeatEventId = "602";

// ---- Responses of the module ----

// 0x80 / 0x85: "address:port"; a text without ":" is all address. The fields keep what they accept: the
// address its letters, digits and dots, the port its digits (at most 6).
void ProcessConnectionString(ReportingGroup& group, const AnsiString& text);
void ProcessConnectionString2(ReportingGroup& group, const AnsiString& text);
// 0x84: the TCP control word, four bytes or more.
void ProcessTCPCR(ReportingGroup& group, const tduomenys& payload);
// 0x88: byte 0 the channel (0 = channel 1, any other = channel 2), bytes 1..4 the account.
void ProcessReserveAccount(ReportingGroup& group, const tduomenys& payload);
// 0x9C: byte 0 the channel as above, bytes 1..16 the key.
void ProcessAES128Key(ReportingGroup& group, const tduomenys& payload);
// 0x99: the heartbeat event, two bytes or more.
void ProcessHeartBeatEventId(ReportingGroup& group, const tduomenys& payload);
// 0x8A: see ProcessQRL2CR in qrl2cr.h (group.controlWord).
// 0x9B: the recall patrol record, five bytes or more.
void ProcessRecallPatrolSetup(ReportingGroup& group, const tduomenys& payload);
// 0x87: the stored USB password, up to its first zero byte.
void ProcessUSBPassword(ReportingGroup& group, const tduomenys& payload);
// 0x9E: the kiss-off time, two bytes or more, in milliseconds: the unit the write uses, so a value read
// back and written again stays the same.
void ProcessPSTNKissOff(ReportingGroup& group, const tduomenys& payload);

// ---- Word and record layouts ----

std::uint32_t ComposeTCPCRWord(const ReportingGroup& group);
void DecodeTCPCRWord(ReportingGroup& group, std::uint32_t word);
// Bit 15 the check box, bits 8..11, 4..7 and 0..3 the three digits as nibbles. A digit that is missing or
// not a hexadecimal digit counts as 0.
std::uint16_t HeartbeatEventWord(bool enabled, std::string_view eventId);
tduomenys RecallPatrolBytes(const RecallPatrolRecord& record);
RecallPatrolRecord DecodeRecallPatrol(const tduomenys& bytes);
// "E40601012": qualifier, event code (3 digits), group (2 digits), zone (3 digits).
AnsiString RecallPatrolPreview(const RecallPatrolRecord& record);
// "address" or "address:port".
AnsiString ConnectionString(const ReportingChannel& channel);
// The kiss-off time as the page shows it: seconds with one decimal ("0.8").
AnsiString KissOffText(int milliseconds);

// ---- Write of all settings ----

// Refuses a key that is not hexadecimal: "Ne HEX " and the offending pair of digits (channel 1 first).
// Empty when both keys convert. The write of all settings checks this before its first command.
std::string CheckReportingConversions(const ReportingGroup& group);
// A channel in use needs both address and port; false: show phrase::ChannelAddressMissing and open the
// "GPRS" step, and write nothing. Not checked when a template is written.
bool ChannelsReadyToWrite(const ReportingGroup& group);
inline constexpr const char* kGprsStep = "GPRS";

// The reporting commands in the order of the write of all settings, each followed by 5 ms unless stated:
// step 1: channel 1 and channel 2 connection strings (0x00, 0x05).
void ComposeConnectionStrings(const ReportingGroup& group, CommandList& out);
// step 1, after the APN settings: the USB password (0x07, only while the settings are not locked), the
// account of channel 2, then of channel 1 (0x08).
void ComposeUsbPasswordAndAccounts(const ReportingGroup& group, bool settingsLocked, CommandList& out);
// step 2: `TCPCR` (0x04) and `QRL2CR` (0x0A); prefer2G is the GSM page's radio choice (bit 31).
void ComposeControlWords(const ReportingGroup& group, bool prefer2G, CommandList& out);
// step 4, after the access PIN: heartbeat event (0x19), key of channel 1 and of channel 2 (0x1C, whether or
// not they are used), kiss-off time (0x1E). Raises ConvertError for a key CheckReportingConversions refuses.
void ComposeHeartbeatKeysAndKissOff(const ReportingGroup& group, CommandList& out);
// step 7: the recall patrol record (0x1B) with 10 ms, only while its group is shown.
void ComposeRecallPatrol(const ReportingGroup& group, CommandList& out);

// ---- Page rules ----

// The receiver protocol list the connected model uses; the new lists start with nothing chosen.
void SetProtocolList(ReportingGroup& group, std::vector<WideString> names);
// What the fields keep of a typed or pasted text.
AnsiString CleanAddress(std::string_view text);      // letters, digits and "."
AnsiString CleanDigits(std::string_view text);       // port fields
AnsiString CleanAccountOrKey(std::string_view text); // letters and digits
// Typed characters: the upper-case character the field takes, or '\0' when the key is swallowed.
char FilterAccountKey(char typed); // digits and B-F
char FilterKeyKey(char typed);     // digits and A-F
char FilterAddressKey(char typed); // letters, digits and "."

bool ChannelInUse(const ReportingChannel& channel);
bool AnyChannelInUse(const ReportingGroup& group);
// A used channel's empty address or port is painted light red.
bool AddressNeedsValue(const ReportingChannel& channel);
bool PortNeedsValue(const ReportingChannel& channel);
// The key row is offered for the first, third and fourth protocol; the key field while the box is ticked.
bool KeyRowShown(const ReportingChannel& channel);
bool KeyFieldShown(const ReportingChannel& channel);
// Unticking "HeartBeat Event ID:" puts the code back to "602".
void SetHeartbeatEventEnabled(ReportingGroup& group, bool on);
void SetHeartbeatPeriod(ReportingGroup& group, int seconds);                   // kept within 10..65000
void SetKissOff(ReportingGroup& group, int milliseconds);                      // kept within 800..1500, whole tenths
void SetRecallPatrol(ReportingGroup& group, const RecallPatrolRecord& record); // kept within the limits

// Setters of the page's fields: each keeps what its field accepts, however the text arrived (typed or
// pasted). channel is 0 or 1.
void SetChannelUsage(ReportingGroup& group, std::size_t channel, ChannelUsage usage);      // "Reserve": channel 2 only
void SetChannelAddress(ReportingGroup& group, std::size_t channel, std::string_view text); // letters, digits, "."
void SetChannelPort(ReportingGroup& group, std::size_t channel, std::string_view text);    // 5 digits
void SetChannelProtocol(ReportingGroup& group, std::size_t channel, int position);         // in the list
// Four letters or digits, upper case: the typed keys are digits and B-F, a pasted account keeps its
// letters and digits.
void SetChannelAccount(ReportingGroup& group, std::size_t channel, std::string_view text);
// 32 hexadecimal digits, upper case: anything else is dropped, so the write can always convert the key.
void SetChannelKey(ReportingGroup& group, std::size_t channel, std::string_view text);
void SetUseEncryptionKey(ReportingGroup& group, std::size_t channel, bool on);
void SetPutSameToPstn(ReportingGroup& group, std::size_t channel, bool on);
void SetHeartbeatCheck(ReportingGroup& group, bool on);
void SetHeartbeatEventId(ReportingGroup& group, std::string_view text); // 3 digits
void SetUsbPassword(ReportingGroup& group, std::string_view text);      // 16 characters
void SetGprsSettingsPassword(ReportingGroup& group, bool on);           // refused while the USB connect box is ticked

// "Set default". While the module reports its settings locked, the settings the lock hides (both channels'
// connection, channel 1's key, heartbeat, USB password) are left alone.
void SetReportingDefaults(ReportingGroup& group, bool settingsLocked);

// The SMS backup row of channel 1: the numbers of the users who get SMS backup.
struct SmsBackupSummary
{
    AnsiString numbers;   // joined by ", "
    bool shown = false;   // at least one such user
    bool warning = false; // the red "!": channel 1 is not used, so nothing is backed up

    bool operator==(const SmsBackupSummary&) const = default;
};
SmsBackupSummary BuildSmsBackupSummary(std::span<const UserEntry> users, ChannelUsage channel1);

// The red line "CMS reporting is disabled when using ESIM": a QRL1 family module with ESIM whose serial
// number lies outside the range of the modules that report from an ESIM.
inline constexpr const char* kEsimNotice = "CMS reporting is disabled when using ESIM";
bool EsimNoticeShown(bool qrl1Family, bool esimSelected, std::string_view serialNumber);

// What the reporting page shows of one channel.
struct ChannelView
{
    bool settingsShown = true;   // usage, address, port and protocol (the lock hides them)
    bool fieldsEnabled = false;  // the channel is used: its fields are enabled, else greyed
    bool addressMissing = false; // painted light red
    bool portMissing = false;
    bool keyRowShown = false;   // "Use Encryption Key" (and the key when ticked)
    bool keyFieldShown = false; // "Key:" and its field
    bool putSameToPstnShown = false;
    bool manageSmsBackupShown = false; // channel 1: "Manage SMS Backup numbers"

    bool operator==(const ChannelView&) const = default;
};

// What the reporting page shows: the rules of the channels, the telephone line, the lock, the heartbeat and
// the password boxes, in one place.
struct ReportingView
{
    std::array<ChannelView, kReportingChannelCount> channels;
    SmsBackupSummary smsBackup;
    bool heartbeatShown = true; // the heartbeat boxes, period and event code (the lock hides them)
    bool heartbeatPeriodEnabled = false;
    bool heartbeatEventIdEnabled = false;
    bool accountFromLastPstnShown = false; // models with a telephone line
    bool recallPatrolShown = false;
    bool recallPatrolFieldsShown = false;  // event code, group, zone and the preview
    bool usbPasswordOnConnectShown = true; // the lock hides "Use password on USB connect" and the field
    bool usbPasswordFieldEnabled = false;
    bool gprsSettingsPasswordEnabled = true;
    bool unlockPanelShown = false;

    bool operator==(const ReportingView&) const = default;
};
ReportingView ViewOfReporting(const ReportingGroup& group, std::span<const UserEntry> users, bool settingsLocked);

// What the page hides while the module reports its settings locked (an unlocked module shows all of it
// and hides the unlock panel).
struct ReportingLockView
{
    bool channelSettingsShown = true; // both channels' usage, address, port, protocol, transport; channel 1's
                                      // key row and SMS backup button
    bool heartbeatShown = true;       // heartbeat check box, period, event ID box and code
    bool usbPasswordShown = true;     // "Use password on USB connect" and the password field
    bool unlockPanelShown = false;    // "Enter password to be able to change GPRS Reporting settings"
    bool templateButtonsShown = true; // factory default, "Save New Template", "Load Template"

    bool operator==(const ReportingLockView&) const = default;
};
ReportingLockView LockView(bool settingsLocked);
inline constexpr const char* kUnlockPrompt = "Enter password to be able to change GPRS Reporting settings";
inline constexpr const char* kWrongUnlockPassword = "Password you entered is incorrect";

// One tick of the 500 ms poll after "Unlock".
enum class UnlockPoll : std::uint8_t
{
    Stop,          // the module is gone
    WrongPassword, // stop and show kWrongUnlockPassword
    KeepWaiting,
    Unlocked, // stop, show the settings again and ask for the stored password (0x87)
};
UnlockPoll UnlockPollTick(bool connected, bool passwordRejected, bool settingsLocked);

} // namespace qrl
