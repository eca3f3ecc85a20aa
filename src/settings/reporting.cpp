/*
 * Keeps the reporting page's model, which holds two reporting channels plus the heartbeat event,
 * recall patrol, PSTN kiss-off, USB password and the embedded control word, and converts it to and
 * from module commands. Process functions decode module responses into a ReportingGroup. The
 * Compose functions append the write commands to a CommandList, and the page's setters filter, cut
 * and clamp user input before storing it. The TCPCR word packs both channels through the
 * per-channel bit table, and ComposeControlWords writes it followed by QRL2CR. ViewOfReporting and
 * LockView derive which controls are shown or enabled from the group and the settings lock.
 */
#include "settings/reporting.h"

#include "link/commands.h"
#include "util/codecs.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <iterator>

namespace qrl {
namespace {

// TCPCR bits.
constexpr int kChannel1ProtocolShift = 0;
constexpr int kChannel2ProtocolShift = 4;
constexpr std::uint32_t kProtocolMask = 0xF;
// The reserve bit only counts when channel 2's in-use bit is set; the decode ignores it otherwise.
constexpr std::uint32_t kChannel2InUse = 1u << 8;
constexpr std::uint32_t kChannel2Reserve = 1u << 9;
constexpr std::uint32_t kChannel1InUse = 1u << 11;
constexpr std::uint32_t kAccountFromLastPstn = 1u << 14;

// The bits that exist once per channel.
struct ChannelBits
{
    int protocolShift;
    std::uint32_t putSameToPstn;
    std::uint32_t udp;
    std::uint32_t useKey;
};
// Channel 1 uses protocol bits 0..3, same-to-PSTN bit 12, UDP bit 24 and key bit 25. Channel 2
// uses bits 4..7, 13, 28 and 29.
constexpr std::array<ChannelBits, kReportingChannelCount> kChannelBits{{
    {kChannel1ProtocolShift, 1u << 12, 1u << 24, 1u << 25},
    {kChannel2ProtocolShift, 1u << 13, 1u << 28, 1u << 29},
}};

// Protocol positions (0-based) whose receivers take an AES key: the first, third and fourth.
constexpr std::array kProtocolsWithKey{0, 2, 3};

// Heartbeat event word.
constexpr std::uint16_t kHeartbeatEventFlag = 0x8000;
// Three hexadecimal digits fill the low 12 bits of the word, and bit 15 is the enable flag.
constexpr int kHeartbeatDigits = 3;

// Recall patrol qualifier nibbles.
constexpr std::uint8_t kQualifierEvent = 6;
// The qualifier sits in the low nibble of byte 0 and the enable flag in its top bit.
constexpr std::uint8_t kQualifierRestore = 7;
constexpr std::uint8_t kRecallPatrolEnabled = 0x80;
// Byte 0 holds the flags, and four bytes of packed decimal digits follow: three for the event, two
// for the group and three for the zone.
constexpr std::size_t kRecallPatrolSize = 5;

// The serial numbers of modules that report from an ESIM.
constexpr std::uint64_t kFirstEsimReportingSerial = 1235222531;
constexpr std::uint64_t kLastEsimReportingSerial = 1241513983;

// The pause after the recall patrol command, passed to Append the same way ComposeQRL2CR passes
// its pause in ms.
constexpr int kRecallPatrolPause = 10;

std::uint32_t ReadBE32(const tduomenys& p)
{
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | std::uint32_t{p[3]};
}

// A zero-padded text field as far as it goes: the characters before the first zero byte.
AnsiString UpToZero(std::string_view text)
{
    // find returns npos when there is no zero byte, and min then keeps the whole text.
    return AnsiString(text.substr(0, std::min(text.find('\0'), text.size())));
}

bool IsAsciiLetterOrDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

char ToUpperAscii(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

char HexDigit(unsigned value)
{
    // Only the low nibble counts, so callers may pass a shifted word without masking it. For
    // example, HexDigit(0x81) gives '1'.
    return "0123456789ABCDEF"[value & 0xF];
}

template <class Keep>
AnsiString KeepOnly(std::string_view text, Keep keep)
{
    AnsiString result;
    std::copy_if(text.begin(), text.end(), std::back_inserter(result), keep);
    return result;
}

// The key text as it is sent: padded on the right with "0" to 32 digits and cut to 32.
AnsiString PaddedKey(std::string_view key)
{
    // A longer key is cut. A shorter one is padded, so "AB" becomes "AB" followed by 30 zeros.
    AnsiString padded(key.substr(0, kKeyHexDigits));
    padded.resize(kKeyHexDigits, '0');
    return padded;
}

// The 16 key bytes; each pair of digits goes through HexToInt, whose error names the pair.
std::string KeyBytes(std::string_view key)
{
    // A pair that is not hexadecimal makes HexToInt raise ConvertError. CheckReportingConversions
    // catches it so the write can be refused before any command is built.
    const AnsiString padded = PaddedKey(key);
    std::string bytes;
    for (std::size_t i = 0; i < padded.size(); i += 2)
        bytes.push_back(static_cast<char>(HexToInt(std::string_view(padded).substr(i, 2))));
    return bytes;
}

ReportingChannel* ChannelOf(ReportingGroup& group, std::uint8_t channelByte)
{
    // Any channel byte other than 0, such as 1 or 0xFF, selects channel 2.
    return &group.channels[channelByte == 0 ? 0 : 1];
}

int Digit(std::uint8_t nibble)
{
    // Only the low nibble is kept; callers shift right by 4 to get the high digit.
    return nibble & 0xF;
}

void ProcessConnectionStringOf(ReportingChannel& channel, const AnsiString& text)
{
    AnsiString rest = UpToZero(text);
    // hasPort is taken before the split. Without a ':', the port is set empty instead of being
    // taken from what remains.
    const bool hasPort = rest.find(':') != AnsiString::npos;
    const AnsiString address = SplitAt(rest, ':');
    channel.address = CleanAddress(address);
    // With a ':', the port keeps only its digits, cut to kReadPortMaxLength.
    channel.port = hasPort ? CleanDigits(rest).substr(0, kReadPortMaxLength) : AnsiString();
}

int Clamp(int value, int low, int high)
{
    return std::clamp(value, low, high);
}

} // namespace

std::vector<WideString> ReportingGroup::DesignTimeProtocolNames()
{
    // The five protocol names the list shows before the module supplies its own.
    return {u"Enigma II", u"Kodinis KSP", u"Micron CSV", u"Manitou FEP", u"Patriot IP"};
}

// ---- Responses ----

void ProcessConnectionString(ReportingGroup& group, const AnsiString& text)
{
    ProcessConnectionStringOf(group.channels[0], text);
}

void ProcessConnectionString2(ReportingGroup& group, const AnsiString& text)
{
    ProcessConnectionStringOf(group.channels[1], text);
}

void ProcessTCPCR(ReportingGroup& group, const tduomenys& payload)
{
    // A payload shorter than four bytes is ignored and the group is left unchanged.
    if (payload.size() < 4)
        return;
    DecodeTCPCRWord(group, ReadBE32(payload));
}

void ProcessReserveAccount(ReportingGroup& group, const tduomenys& payload)
{
    // Byte 0 selects the channel, and kAccountLength bytes of zero-padded account text follow it.
    if (payload.size() < 1 + kAccountLength)
        return;
    ChannelOf(group, payload[0])->account = CleanAccountOrKey(UpToZero(BytesToStr(payload, 1, kAccountLength)));
}

void ProcessAES128Key(ReportingGroup& group, const tduomenys& payload)
{
    if (payload.size() < 1 + kKeyHexDigits / 2)
        return;
    // The key bytes become the hexadecimal text the key field shows, two digits per byte.
    ChannelOf(group, payload[0])->key = BytesToHex(payload, 1, kKeyHexDigits / 2);
}

void ProcessHeartBeatEventId(ReportingGroup& group, const tduomenys& payload)
{
    if (payload.size() < 2)
        return;
    const unsigned word = (unsigned{payload[0]} << 8) | payload[1];
    group.heartbeatEventEnabled = (word & kHeartbeatEventFlag) != 0;
    // For example, the bytes 81 23 give enabled true and the id "123". Bits 12..14 are dropped.
    group.heartbeatEventId = {HexDigit(word >> 8), HexDigit(word >> 4), HexDigit(word)};
}

void ProcessRecallPatrolSetup(ReportingGroup& group, const tduomenys& payload)
{
    if (payload.size() < kRecallPatrolSize)
        return;
    group.recallPatrol = DecodeRecallPatrol(payload);
}

void ProcessUSBPassword(ReportingGroup& group, const tduomenys& payload)
{
    // No length check is needed: an empty payload gives an empty password, and at most
    // kUsbPasswordMaxLength bytes are read.
    group.usbPassword = UpToZero(
        BytesToStr(payload, 0, static_cast<int>(std::min<std::size_t>(payload.size(), kUsbPasswordMaxLength))));
}

void ProcessPSTNKissOff(ReportingGroup& group, const tduomenys& payload)
{
    if (payload.size() < 2)
        return;
    // Big-endian milliseconds: 01 F4 reads as 500.
    group.pstnKissOffMs = (payload[0] << 8) | payload[1];
}

// ---- Layouts ----

std::uint32_t ComposeTCPCRWord(const ReportingGroup& group)
{
    std::uint32_t word = 0;
    for (std::size_t i = 0; i < kReportingChannelCount; ++i) {
        const ReportingChannel& channel = group.channels[i];
        const ChannelBits& bits = kChannelBits[i];
        // A list with nothing chosen is written as its first entry.
        const auto code = static_cast<std::uint32_t>(std::max(channel.protocol, 0) + 1) & kProtocolMask;
        word |= code << bits.protocolShift;
        // Without a telephone line the boxes are hidden and the module is told "same to PSTN".
        if (channel.putSameToPstn || !group.telephoneLine)
            word |= bits.putSameToPstn;
        if (channel.transport == Transport::Udp)
            word |= bits.udp;
        if (channel.useEncryptionKey)
            word |= bits.useKey;
    }
    if (group.channels[0].usage != ChannelUsage::NotUsed)
        word |= kChannel1InUse;
    if (group.channels[1].usage != ChannelUsage::NotUsed)
        word |= kChannel2InUse;
    // Only channel 2 has a reserve bit; channel 1 can only be used or not used.
    if (group.channels[1].usage == ChannelUsage::Reserve)
        word |= kChannel2Reserve;
    if (group.accountFromLastPstnEvent)
        word |= kAccountFromLastPstn;
    return word;
}

void DecodeTCPCRWord(ReportingGroup& group, std::uint32_t word)
{
    const int listLength = static_cast<int>(group.protocolNames.size());
    for (std::size_t i = 0; i < kReportingChannelCount; ++i) {
        ReportingChannel& channel = group.channels[i];
        const ChannelBits& bits = kChannelBits[i];
        const int code = static_cast<int>((word >> bits.protocolShift) & kProtocolMask);
        // A code of 0 or one past the current protocol list selects the first entry. With an empty
        // list, every code maps to 0.
        channel.protocol = (code >= 1 && code <= listLength) ? code - 1 : 0;
        channel.useEncryptionKey = (word & bits.useKey) != 0;
        // Hidden boxes keep their value: the word always says "same to PSTN" for those models.
        if (group.telephoneLine)
            channel.putSameToPstn = (word & bits.putSameToPstn) != 0;
        channel.transport = (word & bits.udp) ? Transport::Udp : Transport::Tcp;
    }
    group.channels[0].usage = (word & kChannel1InUse) ? ChannelUsage::Used : ChannelUsage::NotUsed;
    if (!(word & kChannel2InUse))
        group.channels[1].usage = ChannelUsage::NotUsed;
    else
        group.channels[1].usage = (word & kChannel2Reserve) ? ChannelUsage::Reserve : ChannelUsage::Used;
    group.accountFromLastPstnEvent = (word & kAccountFromLastPstn) != 0;
}

std::uint16_t HeartbeatEventWord(bool enabled, std::string_view eventId)
{
    std::uint16_t word = enabled ? kHeartbeatEventFlag : 0;
    for (int i = 0; i < kHeartbeatDigits; ++i) {
        // A missing character, a non-hexadecimal one, or a 0 adds nothing. A short id is
        // left-aligned: "12" with the flag on gives 0x8120.
        const int value = i < static_cast<int>(eventId.size()) ? HexDigitValue(eventId[i]) : -1;
        if (value > 0)
            word |= static_cast<std::uint16_t>(value << (4 * (kHeartbeatDigits - 1 - i)));
    }
    return word;
}

tduomenys RecallPatrolBytes(const RecallPatrolRecord& r)
{
    const int code = Clamp(r.eventCode, 0, 999);
    const int group = Clamp(r.group, 0, 99);
    const int zone = Clamp(r.zone, 0, 999);
    const auto pack = [](int high, int low) { return static_cast<std::uint8_t>((high << 4) | low); };
    // For example, an enabled restore with event 123, group 45 and zone 678 gives the bytes 87 12
    // 34 56 78.
    return {
        static_cast<std::uint8_t>((r.enabled ? kRecallPatrolEnabled : 0) |
                                  (r.restore ? kQualifierRestore : kQualifierEvent)),
        pack(code / 100, code / 10 % 10),
        pack(code % 10, group / 10),
        pack(group % 10, zone / 100),
        pack(zone / 10 % 10, zone % 10),
    };
}

RecallPatrolRecord DecodeRecallPatrol(const tduomenys& b)
{
    RecallPatrolRecord r;
    if (b.size() < kRecallPatrolSize)
        return r;
    r.enabled = (b[0] & kRecallPatrolEnabled) != 0;
    r.restore = (b[0] & 0xF) == kQualifierRestore;
    // The fields hold decimal digits; a nibble above 9 cannot be shown, so the value is kept within limits.
    r.eventCode = Clamp(Digit(b[1] >> 4) * 100 + Digit(b[1]) * 10 + Digit(b[2] >> 4), 1, 999);
    r.group = Clamp(Digit(b[2]) * 10 + Digit(b[3] >> 4), 0, 99);
    r.zone = Clamp(Digit(b[3]) * 100 + Digit(b[4] >> 4) * 10 + Digit(b[4]), 0, 999);
    return r;
}

AnsiString RecallPatrolPreview(const RecallPatrolRecord& r)
{
    char text[16];
    // For example, a restore with event 123, group 45 and zone 678 gives "R12345678", which fits
    // the 16-character buffer.
    std::snprintf(text, sizeof text, "%c%03d%02d%03d", r.restore ? 'R' : 'E', Clamp(r.eventCode, 0, 999),
                  Clamp(r.group, 0, 99), Clamp(r.zone, 0, 999));
    return text;
}

AnsiString ConnectionString(const ReportingChannel& channel)
{
    // An empty port gives the address alone, with no ':'.
    return channel.port.empty() ? channel.address : channel.address + ":" + channel.port;
}

AnsiString KissOffText(int milliseconds)
{
    char text[16];
    // For example, 1500 ms gives "1.5".
    std::snprintf(text, sizeof text, "%.1f", milliseconds / 1000.0);
    return text;
}

// ---- Write ----

std::string CheckReportingConversions(const ReportingGroup& group)
{
    // Both channels' keys are checked, even those of unused channels, because
    // ComposeHeartbeatKeysAndKissOff sends both. The first failure's message is returned.
    for (const ReportingChannel& channel : group.channels) {
        try {
            (void)KeyBytes(channel.key);
        } catch (const ConvertError& e) {
            return e.what();
        }
    }
    return {};
}

bool ChannelsReadyToWrite(const ReportingGroup& group)
{
    return std::none_of(group.channels.begin(), group.channels.end(), [](const ReportingChannel& c) {
        // A channel in use needs both an address and a port; unused channels are not checked.
        return ChannelInUse(c) && (c.address.empty() || c.port.empty());
    });
}

void ComposeConnectionStrings(const ReportingGroup& group, CommandList& out)
{
    Append(out, cmd::SetConnectionString(ConnectionString(group.channels[0])));
    Append(out, cmd::SetConnectionString2(ConnectionString(group.channels[1])));
}

void ComposeUsbPasswordAndAccounts(const ReportingGroup& group, bool settingsLocked, CommandList& out)
{
    // While the settings are locked, the USB password is not sent. Channel 2's account is sent
    // before channel 1's.
    if (!settingsLocked)
        Append(out, cmd::SetUSBPassword(group.usbPassword));
    Append(out, cmd::SetReserveAccount(1, group.channels[1].account));
    Append(out, cmd::SetReserveAccount(0, group.channels[0].account));
}

void ComposeControlWords(const ReportingGroup& group, bool prefer2G, CommandList& out)
{
    Append(out, cmd::SetTCPCR(ComposeTCPCRWord(group)));
    // QRL2CR follows TCPCR with its default pause.
    ComposeQRL2CR(group.controlWord, prefer2G, out);
}

void ComposeHeartbeatKeysAndKissOff(const ReportingGroup& group, CommandList& out)
{
    const std::uint16_t heartbeat = HeartbeatEventWord(group.heartbeatEventEnabled, group.heartbeatEventId);
    Append(out, cmd::SetHeartBeatEventId(group.heartbeatEventEnabled, heartbeat));
    for (std::size_t i = 0; i < kReportingChannelCount; ++i)
        Append(out, cmd::SetAES128Key(static_cast<std::uint8_t>(i), KeyBytes(group.channels[i].key)));
    // The kiss-off is clamped to the 16 bits the command carries.
    Append(out, cmd::SetPSTNKissOff(static_cast<std::uint16_t>(std::clamp(group.pstnKissOffMs, 0, 0xFFFF))));
}

void ComposeRecallPatrol(const ReportingGroup& group, CommandList& out)
{
    // The recall patrol command is sent only for groups that show the recall patrol section.
    if (group.recallPatrolShown)
        Append(out, cmd::SetRecallPatrolSetup(RecallPatrolBytes(group.recallPatrol)), kRecallPatrolPause);
}

// ---- Page rules ----

void SetProtocolList(ReportingGroup& group, std::vector<WideString> names)
{
    group.protocolNames = std::move(names);
    for (ReportingChannel& channel : group.channels)
        channel.protocol = -1;
}

AnsiString CleanAddress(std::string_view text)
{
    return KeepOnly(text, [](char c) { return IsAsciiLetterOrDigit(c) || c == '.'; });
}

AnsiString CleanDigits(std::string_view text)
{
    return DigitsOnly(text);
}

AnsiString CleanAccountOrKey(std::string_view text)
{
    return KeepOnly(text, IsAsciiLetterOrDigit);
}

char FilterAccountKey(char typed)
{
    const char c = ToUpperAscii(typed);
    // The account keys accept digits and B..F, with lowercase letters raised. A and every other
    // character give '\0', which means the key is refused.
    return ((c >= '0' && c <= '9') || (c >= 'B' && c <= 'F')) ? c : '\0';
}

char FilterKeyKey(char typed)
{
    const char c = ToUpperAscii(typed);
    return HexDigitValue(c) >= 0 ? c : '\0';
}

char FilterAddressKey(char typed)
{
    return (IsAsciiLetterOrDigit(typed) || typed == '.') ? typed : '\0';
}

bool ChannelInUse(const ReportingChannel& channel)
{
    return channel.usage != ChannelUsage::NotUsed;
}

bool AnyChannelInUse(const ReportingGroup& group)
{
    return std::any_of(group.channels.begin(), group.channels.end(), ChannelInUse);
}

bool AddressNeedsValue(const ReportingChannel& channel)
{
    return ChannelInUse(channel) && channel.address.empty();
}

bool PortNeedsValue(const ReportingChannel& channel)
{
    return ChannelInUse(channel) && channel.port.empty();
}

bool KeyRowShown(const ReportingChannel& channel)
{
    // Positions 0, 2 and 3 take a key. -1 (nothing chosen) matches none of them, so the row is
    // hidden.
    return std::find(kProtocolsWithKey.begin(), kProtocolsWithKey.end(), channel.protocol) != kProtocolsWithKey.end();
}

bool KeyFieldShown(const ReportingChannel& channel)
{
    return KeyRowShown(channel) && channel.useEncryptionKey;
}

void SetHeartbeatEventEnabled(ReportingGroup& group, bool on)
{
    group.heartbeatEventEnabled = on;
    // Switching the event off also puts the id back to its default.
    if (!on)
        group.heartbeatEventId = kDefaultHeartbeatEventId;
}

void SetHeartbeatPeriod(ReportingGroup& group, int seconds)
{
    group.controlWord.heartbeatPeriod = Clamp(seconds, kMinHeartbeatPeriod, kMaxHeartbeatPeriod);
}

void SetKissOff(ReportingGroup& group, int milliseconds)
{
    // The value is rounded to whole tenths of a second: 1234 becomes 1200 and 1250 becomes 1300,
    // after clamping to kMinKissOffMs..kMaxKissOffMs.
    const int tenths = static_cast<int>(std::lround(Clamp(milliseconds, kMinKissOffMs, kMaxKissOffMs) / 100.0));
    group.pstnKissOffMs = tenths * 100;
}

void SetRecallPatrol(ReportingGroup& group, const RecallPatrolRecord& record)
{
    group.recallPatrol = record;
    group.recallPatrol.eventCode = Clamp(record.eventCode, 1, 999);
    group.recallPatrol.group = Clamp(record.group, 0, 99);
    group.recallPatrol.zone = Clamp(record.zone, 0, 999);
}

void SetChannelUsage(ReportingGroup& group, std::size_t channel, ChannelUsage usage)
{
    // Reserve is refused for channel 1 (index 0), and an index past the last channel changes
    // nothing.
    if (channel >= kReportingChannelCount || (usage == ChannelUsage::Reserve && channel == 0))
        return;
    group.channels[channel].usage = usage;
}

void SetChannelAddress(ReportingGroup& group, std::size_t channel, std::string_view text)
{
    if (channel < kReportingChannelCount)
        group.channels[channel].address = CleanAddress(text).substr(0, kAddressMaxLength);
}

void SetChannelPort(ReportingGroup& group, std::size_t channel, std::string_view text)
{
    if (channel < kReportingChannelCount)
        group.channels[channel].port = CleanDigits(text).substr(0, kPortMaxLength);
}

void SetChannelProtocol(ReportingGroup& group, std::size_t channel, int position)
{
    // Only positions inside the current protocol list are accepted, so -1 can be set only through
    // SetProtocolList.
    if (channel < kReportingChannelCount && position >= 0 && position < static_cast<int>(group.protocolNames.size()))
        group.channels[channel].protocol = position;
}

void SetChannelAccount(ReportingGroup& group, std::size_t channel, std::string_view text)
{
    if (channel >= kReportingChannelCount)
        return;
    // Letters and digits are kept, cut to kAccountLength and raised to upper case.
    AnsiString account = CleanAccountOrKey(text).substr(0, kAccountLength);
    std::transform(account.begin(), account.end(), account.begin(), ToUpperAscii);
    group.channels[channel].account = std::move(account);
}

void SetChannelKey(ReportingGroup& group, std::size_t channel, std::string_view text)
{
    if (channel >= kReportingChannelCount)
        return;
    // Only hexadecimal digits are kept, cut to kKeyHexDigits and raised to upper case.
    AnsiString key = KeepOnly(text, [](char c) { return HexDigitValue(c) >= 0; }).substr(0, kKeyHexDigits);
    std::transform(key.begin(), key.end(), key.begin(), ToUpperAscii);
    group.channels[channel].key = std::move(key);
}

void SetUseEncryptionKey(ReportingGroup& group, std::size_t channel, bool on)
{
    if (channel < kReportingChannelCount)
        group.channels[channel].useEncryptionKey = on;
}

void SetPutSameToPstn(ReportingGroup& group, std::size_t channel, bool on)
{
    if (channel < kReportingChannelCount)
        group.channels[channel].putSameToPstn = on;
}

void SetHeartbeatCheck(ReportingGroup& group, bool on)
{
    group.controlWord.heartbeatCheckEnabled = on;
}

void SetHeartbeatEventId(ReportingGroup& group, std::string_view text)
{
    group.heartbeatEventId = CleanDigits(text).substr(0, kHeartbeatDigits);
}

void SetUsbPassword(ReportingGroup& group, std::string_view text)
{
    group.usbPassword = AnsiString(text.substr(0, kUsbPasswordMaxLength));
}

void SetGprsSettingsPassword(ReportingGroup& group, bool on)
{
    // While "Use password on USB connect" is ticked, the change is ignored.
    if (GprsSettingsPasswordEditable(group.controlWord))
        group.controlWord.gprsSettingsPassword = on;
}

ReportingView ViewOfReporting(const ReportingGroup& group, std::span<const UserEntry> users, bool settingsLocked)
{
    const ReportingLockView lock = LockView(settingsLocked);
    ReportingView view;
    for (std::size_t i = 0; i < kReportingChannelCount; ++i) {
        const ReportingChannel& channel = group.channels[i];
        ChannelView& v = view.channels[i];
        v.settingsShown = lock.channelSettingsShown;
        v.fieldsEnabled = ChannelInUse(channel);
        v.addressMissing = AddressNeedsValue(channel);
        v.portMissing = PortNeedsValue(channel);
        // The lock hides channel 1's key row and its SMS backup button; channel 2's key row stays.
        const bool rowsShown = i == 1 || lock.channelSettingsShown;
        v.keyRowShown = rowsShown && KeyRowShown(channel);
        v.keyFieldShown = rowsShown && KeyFieldShown(channel);
        v.putSameToPstnShown = group.telephoneLine;
        v.manageSmsBackupShown = i == 0 && rowsShown && ChannelInUse(channel);
    }
    view.smsBackup = BuildSmsBackupSummary(users, group.channels[0].usage);
    view.heartbeatShown = lock.heartbeatShown;
    view.heartbeatPeriodEnabled = group.controlWord.heartbeatCheckEnabled;
    view.heartbeatEventIdEnabled = group.heartbeatEventEnabled;
    view.accountFromLastPstnShown = group.telephoneLine;
    view.recallPatrolShown = group.recallPatrolShown;
    view.recallPatrolFieldsShown = group.recallPatrolShown && group.recallPatrol.enabled;
    view.usbPasswordOnConnectShown = lock.usbPasswordShown;
    view.usbPasswordFieldEnabled = UsbPasswordFieldEditable(group.controlWord);
    view.gprsSettingsPasswordEnabled = GprsSettingsPasswordEditable(group.controlWord);
    view.unlockPanelShown = lock.unlockPanelShown;
    return view;
}

void SetReportingDefaults(ReportingGroup& group, bool settingsLocked)
{
    // A default-constructed group supplies the recall patrol defaults.
    const ReportingGroup fresh;
    for (std::size_t i = 0; i < kReportingChannelCount; ++i) {
        ReportingChannel& channel = group.channels[i];
        channel.account.clear();
        channel.putSameToPstn = false;
        // The lock leaves channel 2's key row to the user, but not channel 1's.
        if (i == 1 || !settingsLocked) {
            channel.useEncryptionKey = false;
            channel.key.clear();
        }
        // Only without the lock are the usage, address, port, protocol and transport reset as
        // well.
        if (!settingsLocked) {
            channel.usage = ChannelUsage::NotUsed;
            channel.address.clear();
            channel.port.clear();
            channel.protocol = 0;
            channel.transport = Transport::Tcp;
        }
    }
    group.accountFromLastPstnEvent = false;
    group.recallPatrol = fresh.recallPatrol;
    group.pstnKissOffMs = kDefaultKissOffMs;
    if (!settingsLocked) {
        group.heartbeatEventEnabled = false;
        group.heartbeatEventId = kDefaultHeartbeatEventId;
        group.usbPassword.clear();
    }
    SetQrl2crDefaults(group.controlWord, settingsLocked);
}

SmsBackupSummary BuildSmsBackupSummary(std::span<const UserEntry> users, ChannelUsage channel1)
{
    SmsBackupSummary summary;
    for (const UserEntry& user : users) {
        // Only users with the SmsBackup flag and a non-empty number are listed, joined by ", ".
        if (!(user.NotificationWord & notify::SmsBackup) || user.Number.empty())
            continue;
        if (summary.shown)
            summary.numbers += ", ";
        summary.numbers += user.Number;
        summary.shown = true;
    }
    // The warning is raised when SMS backup numbers exist but channel 1 is not used.
    summary.warning = summary.shown && channel1 == ChannelUsage::NotUsed;
    return summary;
}

bool EsimNoticeShown(bool qrl1Family, bool esimSelected, std::string_view serialNumber)
{
    if (!qrl1Family || !esimSelected)
        return false;
    // Surrounding blanks are trimmed, so " 1235222531 " counts as in range and hides the notice.
    const auto first = serialNumber.find_first_not_of(' ');
    const auto last = serialNumber.find_last_not_of(' ');
    // A serial number that is not a decimal number counts as outside the range: the notice is shown.
    std::uint64_t serial = 0;
    // Empty or all-blank text leaves serial at 0, so the notice is shown.
    if (first != std::string_view::npos) {
        const char* begin = serialNumber.data() + first;
        const char* end = serialNumber.data() + last + 1;
        const auto [ptr, ec] = std::from_chars(begin, end, serial);
        if (ec != std::errc() || ptr != end)
            serial = 0;
    }
    return serial < kFirstEsimReportingSerial || serial > kLastEsimReportingSerial;
}

ReportingLockView LockView(bool settingsLocked)
{
    ReportingLockView view;
    view.channelSettingsShown = !settingsLocked;
    view.heartbeatShown = !settingsLocked;
    view.usbPasswordShown = !settingsLocked;
    view.unlockPanelShown = settingsLocked;
    view.templateButtonsShown = !settingsLocked;
    return view;
}

UnlockPoll UnlockPollTick(bool connected, bool passwordRejected, bool settingsLocked)
{
    // A lost connection stops the poll before anything else is checked.
    if (!connected)
        return UnlockPoll::Stop;
    // A rejected password is reported only while the settings are still locked; once they are
    // unlocked, the result is Unlocked.
    if (passwordRejected && settingsLocked)
        return UnlockPoll::WrongPassword;
    return settingsLocked ? UnlockPoll::KeepWaiting : UnlockPoll::Unlocked;
}

} // namespace qrl
