/*
 * Turns the cloud and remote-server groups of the settings into module bytes and back.
 * ProcessAlarmSettings, ProcessTCPUser and ProcessSysBI fill a CloudGroup from read responses. The
 * Set* functions change fields within their ranges, and BuildAlarmSettings writes the fields back
 * into the stored alarm settings record. The Compose functions append the write commands to a
 * CommandList. Remote-server fields are read from three records (settings, connection string,
 * encryption key), and the *Bytes functions rebuild those same three records for writing.
 */
#include "settings/cloud_remote.h"

#include "link/commands.h"
#include "util/codecs.h"

#include <algorithm>
#include <climits>

namespace qrl {
namespace {

// ---- Alarm settings record: the cloud fields ----

constexpr std::size_t kPrivacyByte = 6;
// Bits of byte 6. Zone names, user names and the event log are all written as set when defaults
// are built.
constexpr std::uint8_t kReportZoneNamesBit = 0x01;
constexpr std::uint8_t kSaveEventLogBit = 0x02;
constexpr std::size_t kUserNamesByte = 7;
constexpr std::uint8_t kReportUserNamesBit = 0x80;

// Byte 12: technical-info code in bits 7..5, event-log code in bits 4..2, the high two bits of the motion
// code in bits 1..0.
constexpr std::size_t kPeriodsByte = 12;
// The ping field of byte 13 and the period fields of byte 12 are each three bits wide, so every
// code lies in 0..7 (kCodeMask).
constexpr int kTechnicalInfoShift = 5;
constexpr int kEventLogShift = 2;
constexpr std::uint8_t kEventLogBits = 0x1C;
constexpr std::uint8_t kMotionHighBits = 0x03;
// Byte 13: the low bit of the motion code, "Every event", the control box, the ping code in bits 4..2.
constexpr std::size_t kControlByte = 13;
constexpr std::uint8_t kMotionLowBit = 0x80;
constexpr std::uint8_t kEveryEventBit = 0x40;
constexpr std::uint8_t kStayConnectedBit = 0x20;
constexpr int kPingShift = 2;
constexpr std::uint8_t kPingBits = 0x1C;
constexpr int kCodeMask = 0x07;
// A byte 12 above this has a technical-info period, which is reporting to the cloud.
constexpr std::uint8_t kNoTechnicalInfoLimit = 31;

// SetCloudControl actions.
constexpr std::uint8_t kCloudStayConnected = 2;
constexpr std::uint8_t kCloudControlDisabled = 3;

constexpr int kAlarmSettingsPause = 5;
constexpr int kCloudControlPause = 10;
constexpr int kDeleteUserPause = 10;

// Registered user response: row, eight bytes the program does not use, the name.
constexpr int kTCPUserNameStart = 9;
// The name is read as 2 * kRegisteredUserNameLength bytes starting at byte 9, so a shorter
// response is ignored.
constexpr std::size_t kTCPUserMinPayload = kTCPUserNameStart + 2 * kRegisteredUserNameLength; // 37

constexpr int kSystemBIDigits = 10;

void SetBit(std::uint8_t& byte, std::uint8_t bit, bool on)
{
    // Returns the byte with that bit set or cleared and the other bits untouched.
    byte = on ? static_cast<std::uint8_t>(byte | bit) : static_cast<std::uint8_t>(byte & ~bit);
}

std::uint8_t Code(int value)
{
    return static_cast<std::uint8_t>(value & kCodeMask);
}

// ---- Remote server ----

constexpr std::size_t kRemoteFlagsByte = 0;
constexpr std::uint8_t kRemoteEnabledBit = 0x01;
constexpr std::uint8_t kRemotePersistentBit = 0x02;
constexpr std::uint8_t kRemoteReportEventsBit = 0x04;
constexpr std::uint8_t kRemoteEncryptionBit = 0x08;
constexpr std::size_t kRemotePingByte = 8; // little-endian 16 bits
constexpr std::size_t kRemoteAccountByte = 10;
// Bit 7 of the last byte of a read record or connection string: the module holds none yet.
constexpr std::size_t kRemoteEmptyFlagByte = 31;
constexpr std::size_t kConnectionEmptyFlagByte = 49;
constexpr std::uint8_t kNothingStoredBit = 0x80;

constexpr int kRemotePause = 10;

bool AllDigits(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The hexadecimal digits of a text, in capitals, at most maxLength of them.
AnsiString HexDigitsUpper(std::string_view text, int maxLength)
{
    // Characters that are not hexadecimal digits are skipped rather than ending the scan, so
    // "a-b:1" gives "AB1".
    AnsiString digits;
    for (const char c : text)
        if (HexDigitValue(c) >= 0 && static_cast<int>(digits.size()) < maxLength)
            digits += c;
    return AsciiUpper(digits);
}

constexpr int kPeriodCodeCount = kCodeMask + 1;

bool IsPeriodCode(int code)
{
    // Accepts only values that fit the three-bit fields, so 0..7.
    return code >= 0 && code < kPeriodCodeCount;
}

} // namespace

// ---- Cloud server ----

bool CloudReportingActive(const tduomenys& record)
{
    // A record too short to hold bytes 12 and 13 counts as not reporting.
    if (record.size() < kAlarmSettingsLength)
        return false;
    const std::uint8_t periods = record[kPeriodsByte];
    const std::uint8_t control = record[kControlByte];
    // Byte 12 reports when any event-log bit (4..2) is set, or when it is above 31, which means
    // its technical-info bits 7..5 are not zero. For example 0x20 gives technical-info code 1 and
    // is active.
    return (control & (kStayConnectedBit | kEveryEventBit)) != 0 || (periods & kEventLogBits) != 0 ||
           periods > kNoTechnicalInfoLimit;
}

void ProcessAlarmSettings(CloudGroup& group, const tduomenys& payload)
{
    if (payload.size() < kAlarmSettingsLength)
        return;
    // The raw record is kept so that BuildAlarmSettings can later change only the cloud bits and
    // leave the other bytes as the module sent them.
    group.alarmSettings.assign(payload.begin(), payload.begin() + kAlarmSettingsLength);
    group.changed = false;

    const std::uint8_t periods = payload[kPeriodsByte];
    const std::uint8_t control = payload[kControlByte];
    group.technicalInfo = periods >> kTechnicalInfoShift;
    SetEventLogPeriod(group, (periods >> kEventLogShift) & kCodeMask);
    // The motion code is split across two bytes. Byte 12 = 0x02 with bit 7 of byte 13 set gives 2
    // * 2 + 1 = 5.
    group.motionDetection = (periods & kMotionHighBits) * 2 + ((control & kMotionLowBit) ? 1 : 0);
    group.everyEvent = (control & kEveryEventBit) != 0;
    group.stayConnected = (control & kStayConnectedBit) != 0;
    const int ping = (control & kPingBits) >> kPingShift;
    // A ping code with no item in kPingPeriodItems falls back to index 0.
    group.pingPeriod = ping < static_cast<int>(kPingPeriodItems.size()) ? ping : 0;
    group.reportZoneNames = (payload[kPrivacyByte] & kReportZoneNamesBit) != 0;
    group.saveEventLog = (payload[kPrivacyByte] & kSaveEventLogBit) != 0;
    group.reportUserNames = (payload[kUserNamesByte] & kReportUserNamesBit) != 0;
}

void ProcessTCPUser(CloudGroup& group, const tduomenys& payload)
{
    if (payload.size() < kTCPUserMinPayload || payload[0] >= kRegisteredUserCount)
        return;
    // payload[0] picks the row. A row of kRegisteredUserCount or more is dropped by the check
    // above.
    group.registeredUsers[payload[0]] =
        PrintableWide(BytesToWide(payload, kTCPUserNameStart, 2 * kRegisteredUserNameLength), /*drop=*/true);
}

void ProcessSysBI(CloudGroup& group, const tduomenys& payload)
{
    if (payload.size() <= 3)
        return;
    // Four bytes little-endian, then read as signed, so FF FF FF FF gives -1.
    const std::uint32_t raw = std::uint32_t{payload[0]} | std::uint32_t{payload[1]} << 8 |
                              std::uint32_t{payload[2]} << 16 | std::uint32_t{payload[3]} << 24;
    group.systemBI = static_cast<std::int32_t>(raw);
}

AnsiString SystemBIText(const CloudGroup& group)
{
    if (!group.systemBI)
        return {};
    // The value is widened to 64 bits so that negating the smallest 32-bit value cannot overflow.
    const std::int64_t value = *group.systemBI;
    const bool negative = value < 0;
    AnsiString digits = std::to_string(negative ? -value : value);
    // The result is always at least 10 characters, counting the minus sign: 42 gives "0000000042"
    // and -42 gives "-000000042".
    const std::size_t width = kSystemBIDigits - (negative ? 1 : 0);
    if (digits.size() < width)
        digits.insert(0, width - digits.size(), '0');
    return negative ? "-" + digits : digits;
}

AnsiString SystemBILogText(const CloudGroup& group)
{
    return group.systemBI ? "BI: " + std::to_string(*group.systemBI) : AnsiString();
}

void SetEventLogPeriod(CloudGroup& group, int code)
{
    group.eventLog = code;
    // eventLogShown only ever turns on here and never goes back to false, so once a period other
    // than kPeriodNo has been seen it stays set.
    if (code != kPeriodNo)
        group.eventLogShown = true;
}

void SetTechnicalInfoPeriod(CloudGroup& group, int code)
{
    if (IsPeriodCode(code))
        group.technicalInfo = code;
}

void SetMotionDetectionPeriod(CloudGroup& group, int code)
{
    if (IsPeriodCode(code))
        group.motionDetection = code;
}

void SetPingPeriod(CloudGroup& group, int index)
{
    if (index >= 0 && index < static_cast<int>(kPingPeriodItems.size()))
        group.pingPeriod = index;
}

void BuildAlarmSettings(CloudGroup& group, bool defaultsMode)
{
    if (group.alarmSettings.size() < kAlarmSettingsLength)
        return;
    // The work is done on a copy so that the old and new records can be compared before the new
    // one replaces the stored one.
    tduomenys record = group.alarmSettings;

    // Control through the cloud needs the module to report every event, and at least a daily
    // technical report.
    if (group.stayConnected) {
        group.everyEvent = true;
        if (group.technicalInfo == kPeriodNo)
            group.technicalInfo = kPeriod24Hours;
    } else {
        group.everyEvent = false;
    }

    std::uint8_t& control = record[kControlByte];
    SetBit(control, kStayConnectedBit, group.stayConnected);
    // The high two bits of the motion code go into bits 1..0 of byte 12 and its low bit into bit 7
    // of byte 13. Motion 5 (binary 101) gives 2 in byte 12 and sets bit 7.
    record[kPeriodsByte] =
        static_cast<std::uint8_t>(Code(group.technicalInfo) << kTechnicalInfoShift |
                                  Code(group.eventLog) << kEventLogShift | (Code(group.motionDetection) >> 1));
    SetBit(control, kMotionLowBit, (group.motionDetection & 1) != 0);
    SetBit(control, kEveryEventBit, group.everyEvent);
    // In defaults mode the record gets kDefaultPingCode, and group.pingPeriod is left as it is.
    const int ping = defaultsMode ? kDefaultPingCode : group.pingPeriod;
    control = static_cast<std::uint8_t>((control & ~kPingBits) | Code(ping) << kPingShift);
    SetBit(record[kUserNamesByte], kReportUserNamesBit, defaultsMode || group.reportUserNames);
    SetBit(record[kPrivacyByte], kReportZoneNamesBit, defaultsMode || group.reportZoneNames);
    SetBit(record[kPrivacyByte], kSaveEventLogBit, defaultsMode || group.saveEventLog);

    // changed is set only when the record really differs and cloud reporting was active before or
    // after. A difference in a record that reports nothing either way does not mark it. changed is
    // only ever set here, never cleared.
    if (record != group.alarmSettings && (CloudReportingActive(record) || CloudReportingActive(group.alarmSettings)))
        group.changed = true;
    group.alarmSettings = std::move(record);
}

bool DeleteRegisteredUser(CloudGroup& group, int row, const std::function<bool(const CommandList&)>& send)
{
    if (row < 0 || row >= kRegisteredUserCount)
        return false;
    CommandList commands;
    // An empty name in the row's slot deletes the user on the module.
    Append(commands, cmd::SetTCPUser(static_cast<std::uint8_t>(row), u""), kDeleteUserPause);
    if (!send(commands))
        return false;
    // The local name is cleared only after the send succeeds, so a failed send leaves the list as
    // it was.
    group.registeredUsers[static_cast<std::size_t>(row)].clear();
    return true;
}

void SetCloudDefaults(CloudGroup& group, bool qrl1Family)
{
    group.technicalInfo = kPeriodNo;
    group.everyEvent = false;
    group.stayConnected = qrl1Family;
    SetEventLogPeriod(group, kPeriodNo);
    group.motionDetection = kPeriodNo;
    group.reportZoneNames = true;
    group.saveEventLog = true;
    group.reportUserNames = true;
    // Building in defaults mode also sets the default ping code and all three privacy bits in the
    // record.
    BuildAlarmSettings(group, /*defaultsMode=*/true);
}

void ComposeAlarmSettings(const CloudGroup& group, CommandList& out)
{
    // The copy keeps BuildAlarmSettings from changing the caller's group, for example the forced
    // everyEvent.
    CloudGroup built = group;
    BuildAlarmSettings(built);
    Append(out, cmd::SetAlarmSettings(built.alarmSettings), kAlarmSettingsPause);
}

void ComposeCloudControl(const CloudGroup& group, CommandList& out)
{
    CloudGroup built = group;
    BuildAlarmSettings(built);
    // Stay-connected always sends the stay-connected action. Otherwise "disabled" is sent only
    // when the rebuild marked the record as changed. When neither applies, no command is added and
    // the pause is added to the last command already in the list.
    if (built.stayConnected)
        Append(out, cmd::SetCloudControl(kCloudStayConnected), kCloudControlPause);
    else if (built.changed)
        Append(out, cmd::SetCloudControl(kCloudControlDisabled), kCloudControlPause);
    else if (!out.empty())
        out.back().pauseAfterMs += kCloudControlPause;
}

void FinishCloudWrite(CloudGroup& group)
{
    // Run after a write so the stored record matches what was sent and the next change is compared
    // against it.
    BuildAlarmSettings(group);
    group.changed = false;
}

// ---- Remote server ----

void SetRemoteDefaults(RemoteServerGroup& group)
{
    group = RemoteServerGroup{};
}

void SetRemotePingMinutes(RemoteServerGroup& group, int minutes)
{
    // Values outside the range are clamped, not refused: -5 becomes 0.
    group.pingMinutes = std::clamp(minutes, 0, kRemotePingMaxMinutes);
}

void SetRemoteAccount(RemoteServerGroup& group, std::string_view text)
{
    group.account = HexDigitsUpper(text, kRemoteAccountLength);
}

void SetRemoteKey(RemoteServerGroup& group, std::string_view text)
{
    group.key = HexDigitsUpper(text, kRemoteKeyDigits);
}

void SetRemoteAddress(RemoteServerGroup& group, std::string_view text)
{
    // Non-printable characters are dropped first, and the result is then cut to
    // kRemoteAddressMaxLength.
    group.address = PrintableText(text, /*drop=*/true).substr(0, kRemoteAddressMaxLength);
}

void SetRemotePort(RemoteServerGroup& group, std::string_view text)
{
    group.port = DigitsOnly(text).substr(0, kRemotePortMaxLength);
}

void ProcessRemoteSettings(RemoteServerGroup& group, const tduomenys& payload)
{
    if (payload.size() < kRemoteSettingsLength)
        return;
    // A module with nothing stored yet sets bit 7 of byte 31, and then every field returns to its
    // default.
    if (payload[kRemoteEmptyFlagByte] & kNothingStoredBit) {
        SetRemoteDefaults(group);
        return;
    }
    const std::uint8_t flags = payload[kRemoteFlagsByte];
    group.enabled = (flags & kRemoteEnabledBit) != 0;
    group.persistentConnection = (flags & kRemotePersistentBit) != 0;
    group.reportEvents = (flags & kRemoteReportEventsBit) != 0;
    group.useEncryption = (flags & kRemoteEncryptionBit) != 0;
    group.pingMinutes = payload[kRemotePingByte] | payload[kRemotePingByte + 1] << 8;
    const auto account = payload.begin() + kRemoteAccountByte;
    // The account ends at its first zero byte, or after kRemoteAccountLength bytes when it has
    // none.
    group.account.assign(account, std::find(account, account + kRemoteAccountLength, 0));
}

void ProcessRemoteConnectionString(RemoteServerGroup& group, const tduomenys& payload)
{
    if (payload.size() < kRemoteConnectionLength)
        return;
    if (payload[kConnectionEmptyFlagByte] & kNothingStoredBit) {
        group.address.clear();
        group.port.clear();
        return;
    }
    // Bytes 0..48 hold "address:port". Byte 49 is only the empty flag.
    AnsiString text = PrintableText(BytesToStr(payload, 0, kConnectionEmptyFlagByte), /*drop=*/true);
    group.address = SplitAt(text, ':');
    // The port is kept only when the text left after the split is at most kRemotePortMaxLength
    // characters, all digits. Anything else leaves the port empty.
    group.port = text.size() <= kRemotePortMaxLength && AllDigits(text) ? text : AnsiString();
}

void ProcessRemoteEncryptionKey(RemoteServerGroup& group, const tduomenys& payload)
{
    if (payload.size() < kRemoteKeyLength)
        return;
    // Every payload byte becomes two hex digits, including any bytes past kRemoteKeyLength.
    group.key = BytesToHex(payload, 0, static_cast<int>(payload.size()));
}

tduomenys RemoteSettingsBytes(const RemoteServerGroup& group)
{
    // The record is zero-filled, so the empty flag in byte 31 stays clear and an account shorter
    // than its field ends with zeros.
    tduomenys record(kRemoteSettingsLength, 0);
    std::uint8_t& flags = record[kRemoteFlagsByte];
    SetBit(flags, kRemoteEnabledBit, group.enabled);
    SetBit(flags, kRemotePersistentBit, group.persistentConnection);
    SetBit(flags, kRemoteReportEventsBit, group.reportEvents);
    SetBit(flags, kRemoteEncryptionBit, group.useEncryption);
    record[kRemotePingByte] = static_cast<std::uint8_t>(group.pingMinutes);
    record[kRemotePingByte + 1] = static_cast<std::uint8_t>(group.pingMinutes >> 8);
    // An account that fills the whole field is written without a zero after it.
    // ProcessRemoteSettings then stops at the field's length.
    const std::size_t n = std::min<std::size_t>(group.account.size(), kRemoteAccountLength);
    std::copy_n(group.account.begin(), n, record.begin() + kRemoteAccountByte);
    return record;
}

tduomenys RemoteConnectionBytes(const RemoteServerGroup& group)
{
    // The port is joined only when present, so an empty port writes just the address without a
    // colon.
    const AnsiString text = group.port.empty() ? group.address : group.address + ":" + group.port;
    tduomenys bytes(kRemoteConnectionLength, 0);
    // The last byte stays 0: set, its top bit would read back as "nothing stored".
    std::copy_n(text.begin(), std::min(text.size(), kRemoteConnectionLength - 1), bytes.begin());
    return bytes;
}

tduomenys RemoteKeyBytes(const RemoteServerGroup& group)
{
    tduomenys bytes(kRemoteKeyLength, 0);
    // Every two hex digits make one byte, and an odd last digit is dropped: "0A1" gives 0x0A
    // followed by zeros. HexToInt can throw ConvertError.
    const std::size_t pairs = std::min(group.key.size() / 2, kRemoteKeyLength);
    for (std::size_t i = 0; i < pairs; ++i)
        bytes[i] = static_cast<std::uint8_t>(HexToInt(std::string_view(group.key).substr(2 * i, 2)));
    return bytes;
}

std::string CheckRemoteConversions(const RemoteServerGroup& group)
{
    // The bytes are built only to see whether the key converts. The result is the error text, or
    // empty when it converts.
    try {
        RemoteKeyBytes(group);
    } catch (const ConvertError& error) {
        return error.what();
    }
    return {};
}

void ComposeRemoteServer(const RemoteServerGroup& group, CommandList& out)
{
    tduomenys key = RemoteKeyBytes(group); // may refuse the key: before anything is appended
    Append(out, cmd::SetRemoteSettings(RemoteSettingsBytes(group)), kRemotePause);
    Append(out, cmd::SetRemoteConnectionString(RemoteConnectionBytes(group)), kRemotePause);
    Append(out, cmd::SetRemoteEncryptionKey(key), kRemotePause);
}

} // namespace qrl
