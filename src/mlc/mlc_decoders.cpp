#include "mlc/mlc_decoders.h"

#include "log/text_tables.h"
#include "util/codepage.h"

#include <array>
#include <chrono>
#include <string_view>

namespace qrl {
namespace {

// ---- Small text helpers (the decoders' own texts are plain ASCII)

void Append(WideString& out, std::string_view ascii)
{
    out.append(ascii.begin(), ascii.end());
}

WideString Wide(std::string_view ascii)
{
    return WideString(ascii.begin(), ascii.end());
}

WideString Dec(std::uint64_t value)
{
    char buffer[24];
    char* p = buffer + sizeof buffer;
    do {
        *--p = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    return WideString(p, buffer + sizeof buffer);
}

// Upper-case hex with at least minDigits digits.
WideString Hex(std::uint32_t value, int minDigits)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    WideString text;
    do {
        text.insert(text.begin(), static_cast<char16_t>(kDigits[value & 0xF]));
        value >>= 4;
    } while (value != 0);
    if (text.size() < static_cast<std::size_t>(minDigits))
        text.insert(0, minDigits - text.size(), u'0');
    return text;
}

// The bytes as characters of the system code page.
WideString Chars(std::span<const std::uint8_t> bytes)
{
    return AnsiToWide(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// ---- Event data: a field beyond the end of the data reads as 0.

class Data
{
public:
    explicit Data(const tduomenys& bytes) : bytes_(bytes) {}

    std::uint8_t operator[](std::size_t i) const { return i < bytes_.size() ? bytes_[i] : 0; }
    std::size_t size() const { return bytes_.size(); }
    bool Has(std::size_t i) const { return i < bytes_.size(); }
    std::uint32_t U16Le(std::size_t i) const { return (*this)[i] | ((*this)[i + 1] << 8); }
    std::uint32_t U32Le(std::size_t i) const { return U16Le(i) | (U16Le(i + 2) << 16); }
    std::uint32_t U32Be(std::size_t i) const
    {
        return (std::uint32_t((*this)[i]) << 24) | ((*this)[i + 1] << 16) | ((*this)[i + 2] << 8) | (*this)[i + 3];
    }
    const tduomenys& bytes() const { return bytes_; }

private:
    const tduomenys& bytes_;
};

// ---- Item building

// Names of the event descriptors, converted once.
const WideString& DescriptorName(const tMLCEventDescriptor& descriptor)
{
    static const auto names = [] {
        std::array<WideString, 256> result;
        for (const tMLCEventDescriptor& d : MlcEventDescriptors())
            result[d.code] = Wide(d.name);
        return result;
    }();
    return names[descriptor.code];
}

class ItemSink
{
public:
    ItemSink(const tMLCEventDescriptor& descriptor, TMLCItemDataArray& items) : descriptor_(descriptor), items_(items)
    {
    }

    std::uint32_t Color() const { return descriptor_.color; }

    void Add(WideString text2, WideString text3, std::uint32_t color)
    {
        items_.push_back({DescriptorName(descriptor_), std::move(text2), std::move(text3), color, descriptor_.code});
    }

private:
    const tMLCEventDescriptor& descriptor_;
    TMLCItemDataArray& items_;
};

// ---- Decoders

void DecodeTimestamp(const tduomenys& data, const MlcDecodeContext& context, ItemSink& sink)
{
    const MlcTimestamp stamp = ReadMlcTimestamp(data);
    switch (stamp.kind) {
    case MlcTimestamp::Kind::ClockNotSet:
        sink.Add({}, u"Invalid", sink.Color());
        break;
    case MlcTimestamp::Kind::Valid:
        sink.Add({}, context.formatDateTime ? context.formatDateTime(stamp.time) : WideString(), sink.Color());
        break;
    case MlcTimestamp::Kind::Impossible:
        break;
    }
}

// One item for a pair of command sets: "ERROR" and the failed commands in red when any known command
// failed, else "OK" and the commands that succeeded.
void DecodeCommandSets(std::uint32_t ok, std::uint32_t err, const std::vector<MlcCommandName>& names, ItemSink& sink)
{
    WideString okList, errList;
    for (const MlcCommandName& row : names) {
        if (ok & row.flag) {
            okList += row.name;
            okList += u'_';
        }
        if (err & row.flag) {
            errList += row.name;
            errList += u'_';
        }
    }
    if (!errList.empty())
        sink.Add(u"ERROR", std::move(errList), kMlcRed);
    else
        sink.Add(u"OK", std::move(okList), sink.Color());
}

// Flags of the modem status that paint the row: the last one set, in table order, wins.
struct ModemFlagColor
{
    std::uint16_t flag;
    std::uint32_t color;
};
constexpr std::array<ModemFlagColor, 8> kModemFlagColors = {{
    {0x0008, MlcColor(0xE87400)}, // TCPConnected
    {0x0010, MlcColor(0xE87400)}, // TCPConnecting
    {0x0080, MlcColor(0x00A6A6)}, // MakingCall
    {0x0100, MlcColor(0x00A6A6)}, // IncomingCall
    {0x0200, MlcColor(0x00A6A6)}, // CallInProgress
    {0x0400, MlcColor(0x00A6A6)}, // OutgoingCall
    {0x1000, MlcColor(0x71D0FF)}, // UnreadMessage
    {0x2000, kMlcRed},            // SIMAbsent
}};

void DecodeModemStatus(std::uint32_t flags, std::uint32_t level, ItemSink& sink)
{
    // No signal at all is a fault in itself.
    std::uint32_t color = level != 0 ? sink.Color() : kMlcRed;
    WideString names;
    for (const tFlagsDescriptor& row : MlcModemStatusFlags()) {
        if ((flags & row.flag) == 0)
            continue;
        Append(names, row.name);
        names += u' ';
        for (const ModemFlagColor& c : kModemFlagColors) {
            if (c.flag == row.flag)
                color = c.color;
        }
    }
    sink.Add(u"GSM: " + Dec(level), std::move(names), color);
}

// One item per status bit set: "OK" in the event's colour, the others in red.
void DecodeCommandStatus(const Data& d, bool withNumber, ItemSink& sink)
{
    for (const tFlagsDescriptor& row : MlcCommandStatusFlags()) {
        if ((d[0] & row.flag) == 0)
            continue;
        const bool ok = row.name == "OK";
        sink.Add(Wide(row.name), withNumber ? Dec(d[1]) : WideString(), ok ? sink.Color() : kMlcRed);
    }
}

void DecodeTcpSend(const Data& d, ItemSink& sink)
{
    const std::uint8_t protocol = d[1] >> 2;
    const std::uint32_t length = d.U16Le(3);
    const bool cloud = protocol == kMlcCloudProtocol;
    WideString status;
    for (const tFlagsDescriptor& row : MlcCommandStatusFlags()) {
        if (d[0] & row.flag)
            Append(status, row.name);
    }
    WideString text3 = u"Cmd:";
    if (cloud)
        Append(text3, MlcCloudCommandName(d[2]));
    Append(text3, " Len: ");
    text3 += Dec(length);
    Append(text3, " Prot:");
    Append(text3, MlcProtocolName(protocol));
    const std::uint32_t color = status != u"OK" ? kMlcRed : cloud ? kMlcCloudColor : sink.Color();
    sink.Add(std::move(status), std::move(text3), color);
}

void DecodeHexBytes(const Data& d, ItemSink& sink)
{
    WideString text;
    for (std::uint8_t byte : d.bytes()) {
        text += Hex(byte, 2);
        text += u' ';
    }
    sink.Add({}, std::move(text), sink.Color());
}

// The module stores these texts as 16-bit characters, low byte first; keeping every second byte gives the
// text back. Starting at the second character, one character is removed and the walk moves on by one, for
// as long as the position is inside the text, so an even length keeps its last character as well.
void DecodeWideName(const Data& d, ItemSink& sink)
{
    WideString text = Chars(d.bytes());
    for (std::size_t position = 1; position + 1 < text.size(); ++position)
        text.erase(position, 1);
    const std::size_t firstNonBlank = text.find_first_not_of(u' ');
    text.erase(0, firstNonBlank == WideString::npos ? text.size() : firstNonBlank);
    sink.Add({}, std::move(text), sink.Color());
}

// Events 36 and 37: bit number, an unused byte and the name of one command of this log.
void DecodeCommandName(const Data& d, bool wide32, std::vector<MlcCommandName>& names)
{
    if (d.size() <= 3)
        return;
    std::uint32_t flag = std::uint32_t{1} << (d[0] & 0x1F);
    if (!wide32)
        flag &= 0xFFFF;
    std::string name;
    for (std::size_t i = 2; i < d.size(); ++i) {
        if (d[i] >= 32 && d[i] != 255)
            name += static_cast<char>(d[i]);
    }
    names.push_back({flag, AnsiToWide(name)});
}

// Custom events: the module's live-log event number a, a sub-code b and further bytes.
void DecodeCustomEvent(const Data& d, ItemSink& sink)
{
    const std::uint8_t a = d[0];
    const std::uint8_t b = d[1];
    const std::uint8_t e = d[2];
    WideString text = AnsiToWide(UsbLogEventName(a, b));
    std::uint32_t color = sink.Color();
    switch (a) {
    case 3: // Contact ID events
    case 10:
    case 11:
    case 43:
    case 45:
        Append(text, " Event: ");
        text += (b >> 4) == 7 ? u'R' : u'E';
        text += Hex(((d[1] & 0x0F) << 8) + d[2], 3);
        text += u' ';
        text += Hex(d[3], 2);
        text += u' ';
        text += Hex(d[4], 2);
        break;
    case 15: { // the telephone number in packed digits, low digit first
        std::uint32_t v = 0;
        for (std::size_t i = 1; i <= 4; ++i)
            v = (v << 8) | static_cast<std::uint8_t>((d[i] << 4) | (d[i] >> 4));
        Append(text, "Phone: ");
        text += Hex(v, 4);
        break;
    }
    case 34: // technical info; 37 is a DTMF digit received
        if (b == 37) {
            Append(text, " DTMF: ");
            if (d.Has(2))
                text += Chars(std::span(&d.bytes()[2], 1));
        }
        break;
    case 35: // calls out and in
    case 36:
        Append(text, " Phone: ");
        text += Dec(d.U32Be(1));
        break;
    case 77:
        Append(text, ": ");
        text += CmeErrorText(b * 256 + e);
        color = kMlcRed;
        break;
    case 78:
        Append(text, ": ");
        text += CmsErrorText(b * 256 + e);
        color = kMlcRed;
        break;
    default:
        if (text.empty())
            text = Dec(a) + u' ' + Dec(b);
        if (e != 0)
            text += u' ' + Dec(e);
        break;
    }
    sink.Add({}, std::move(text), color);
}

std::vector<MlcCommandName> ToNames(auto table)
{
    std::vector<MlcCommandName> names;
    for (const auto& row : table)
        names.push_back({row.flag, Wide(row.name)});
    return names;
}

} // namespace

MlcTimestamp ReadMlcTimestamp(const tduomenys& data)
{
    const Data d(data);
    // A module without a set clock stores zeros.
    if (d[0] == 0 || d[1] == 0 || d[2] == 0)
        return {MlcTimestamp::Kind::ClockNotSet, {}};
    const MlcDateTime t{
        .year = (d[0] & 0x3F) + 2000,
        .month = d[1] & 0x0F,
        .day = d[2] & 0x1F,
        .hour = d[3] & 0x1F,
        .minute = (d[0] >> 6) * 16 + (d[1] >> 4),
        .second = (d[2] >> 5) * 8 + (d[3] >> 5),
    };
    const std::chrono::year_month_day date{std::chrono::year(t.year), std::chrono::month(t.month),
                                           std::chrono::day(t.day)};
    if (!date.ok() || t.hour > 23 || t.minute > 59 || t.second > 59)
        return {MlcTimestamp::Kind::Impossible, {}};
    return {MlcTimestamp::Kind::Valid, t};
}

std::optional<MlcModemStatus> ReadMlcModemStatus(const tMLCEventDescriptor& descriptor, const tduomenys& data)
{
    const Data d(data);
    switch (descriptor.decoder) {
    case MlcDecoder::M16:
        return MlcModemStatus{static_cast<std::uint16_t>(d.U16Le(0)), d[2]};
    case MlcDecoder::M8:
        return MlcModemStatus{static_cast<std::uint16_t>(d[0] & 0x1F), static_cast<std::uint8_t>(d[0] >> 5)};
    default:
        return std::nullopt;
    }
}

const std::vector<MlcCommandName>& BuiltInSetupNames()
{
    static const std::vector<MlcCommandName> names = ToNames(MlcBuiltInSetupCommands());
    return names;
}

const std::vector<MlcCommandName>& BuiltInMonitoringNames()
{
    static const std::vector<MlcCommandName> names = ToNames(MlcBuiltInMonitoringCommands());
    return names;
}

void DecodeMlcEvent(const tMLCEventDescriptor& descriptor, const tduomenys& data, MlcDecodeContext& context,
                    TMLCItemDataArray& items)
{
    const Data d(data);
    ItemSink sink(descriptor, items);
    const bool builtIn = context.version == 1;
    switch (descriptor.decoder) {
    case MlcDecoder::None:
        break;
    case MlcDecoder::T:
        DecodeTimestamp(data, context, sink);
        break;
    case MlcDecoder::S32:
        DecodeCommandSets(d.U32Le(0), d.U32Le(4), builtIn ? BuiltInSetupNames() : context.setupNames, sink);
        break;
    case MlcDecoder::S16:
        DecodeCommandSets(d.U16Le(0), d.U16Le(2), builtIn ? BuiltInMonitoringNames() : context.monitoringNames, sink);
        break;
    case MlcDecoder::M16:
    case MlcDecoder::M8: {
        const MlcModemStatus status = *ReadMlcModemStatus(descriptor, data);
        DecodeModemStatus(status.flags, status.level, sink);
        break;
    }
    case MlcDecoder::C:
        DecodeCommandStatus(d, false, sink);
        break;
    case MlcDecoder::CN:
        DecodeCommandStatus(d, true, sink);
        break;
    case MlcDecoder::P:
        DecodeTcpSend(d, sink);
        break;
    case MlcDecoder::X:
        DecodeHexBytes(d, sink);
        break;
    case MlcDecoder::A:
        sink.Add({}, Chars(data), sink.Color());
        break;
    case MlcDecoder::W:
        DecodeWideName(d, sink);
        break;
    case MlcDecoder::N32:
        DecodeCommandName(d, true, context.setupNames);
        break;
    case MlcDecoder::N16:
        DecodeCommandName(d, false, context.monitoringNames);
        break;
    case MlcDecoder::U:
        DecodeCustomEvent(d, sink);
        break;
    }
}

} // namespace qrl
