// Telephone line, keypad-bus events and commands, SMS, calls, inputs and outputs.

#include "log/decode_context.h"
#include "log/sms_pdu.h"
#include "util/codepage.h"

#include <span>

namespace qrl {
namespace {

constexpr std::uint32_t kPstnColor = FromHtml(0x008000);
constexpr std::uint32_t kKeybusEventColor = FromHtml(0xFF8040);
constexpr std::uint32_t kKeybusCidColor = FromHtml(0xFF7040);
constexpr std::uint32_t kSmsInColor = FromHtml(0x0097DF);
constexpr std::uint32_t kSmsOutColor = FromHtml(0x0087DF);
constexpr std::uint32_t kSmsCommandColor = FromHtml(0x20B7FF);
constexpr std::uint32_t kCallOutColor = FromHtml(0x007080);
constexpr std::uint32_t kCallInColor = FromHtml(0x008080);
constexpr std::uint32_t kTerminalColor = FromHtml(0xC11D00);

// The record after its type byte: the PDU of the SMS records.
std::span<const std::uint8_t> Payload(const DecodeContext& c)
{
    return c.size() > 1 ? std::span<const std::uint8_t>(c.record).subspan(1) : std::span<const std::uint8_t>();
}

void DecodePstnIn(DecodeContext& c)
{
    AnsiString data = BinaryContactId(c, 4);
    if (c.detailed)
        data += " ACC:" + c.Hex(2, 2);
    c.Row(u"PSTN IN", W(data), 3, kPstnColor);
}

// The keypad-bus event bytes from d[1] on as one bit string, each byte most significant bit first:
// the 8-bit number at bit positions k..k+7.
std::uint8_t EventBits(const DecodeContext& c, std::size_t k)
{
    unsigned value = 0;
    for (std::size_t j = 0; j < 8; ++j) {
        const std::size_t bit = k + j;
        value = value << 1 | ((c[1 + bit / 8] >> (7 - bit % 8)) & 1u);
    }
    return static_cast<std::uint8_t>(value);
}

void DecodeKeybusEvent(DecodeContext& c)
{
    unsigned p = 1;
    std::uint8_t a = 0;
    std::uint8_t b = 0;
    if (c.type == 0x08) {
        // The partition is the lowest set bit of its byte (1 for bit 0), 0 when none is set.
        const std::uint8_t partitions = EventBits(c, 9);
        p = 0;
        for (unsigned bit = 0; bit < 8; ++bit) {
            if (partitions & (1u << bit)) {
                p = bit + 1;
                break;
            }
        }
        a = EventBits(c, 49);
        b = EventBits(c, 57);
    } else {
        a = EventBits(c, 33) & 3;
        b = EventBits(c, 41);
    }
    WideString data = c.Phrase(352) + u" (" + W(HexNumber(p, 2) + HexNumber(a, 2) + HexNumber(b, 2)) + u")";
    if (c.detailed)
        data = W(c.Hex(1, 11) + " ") + data;
    c.Row(u"KEYBUS EVENT", data, c.type, kKeybusEventColor);
}

void DecodeKeybusCid(DecodeContext& c)
{
    c.Row(u"KEYBUS CID", W(BinaryContactId(c, 2)), c.type, kKeybusCidColor);
}

void DecodeKeybusPartitionCommand(DecodeContext& c)
{
    c.Row(u"KEYBUS CMD", PartitionCommandText(c, c[1], c.type == 0x3B), 10, kKeybusCidColor);
}

void DecodeKeybusZoneCommand(DecodeContext& c)
{
    c.Row(u"KEYBUS CMD", ZoneCommandText(c, 1, 8, c.type == 0x3D), 10, kKeybusCidColor);
}

void DecodeSmsInNumber(DecodeContext& c)
{
    const SmsHeaderFields fields = ParseSmsDeliver(Payload(c));
    c.state.DeliverCoding = fields.Coding;
    c.state.DeliverLength = fields.Length;
    if (fields.HasUserDataHeader())
        c.state.DeliverHasHeader = true; // cleared by the text record that uses it
    c.Row(u"SMS IN NR", W(fields.Number), 12, kSmsInColor);
}

// The text of a text record after a header record; `hasHeader` is cleared once it has been used.
WideString MessageText(const DecodeContext& c, std::uint8_t coding, std::uint8_t length, bool& hasHeader)
{
    if (!hasHeader)
        return DecodeUserData(coding, Payload(c), length);
    hasHeader = false;
    return DecodeUserDataAfterHeader(coding, Payload(c), length);
}

void DecodeSmsInText(DecodeContext& c)
{
    WideString text = MessageText(c, c.state.DeliverCoding, c.state.DeliverLength, c.state.DeliverHasHeader);
    // A received message may carry a PIN and a command: the first characters stay hidden on screen unless
    // the full log was asked for. Replayed files are never masked.
    if (c.live && c.state.FirstTextChunk && !c.LogFull() && text.size() > 3)
        text.replace(0, 4, u"****");
    c.state.FirstTextChunk = false;
    c.Row(u"SMS IN TEXT", text, 37, kSmsInColor);
}

void DecodeSmsOutNumber(DecodeContext& c)
{
    const SmsHeaderFields fields = ParseSmsSubmit(Payload(c));
    c.state.SubmitCoding = fields.Coding;
    c.state.SubmitLength = fields.Length;
    if (fields.HasUserDataHeader())
        c.state.SubmitHasHeader = true;
    c.Row(u"SMS OUT NR", W(fields.Number), 15, kSmsOutColor);
}

void DecodeSmsOutText(DecodeContext& c)
{
    const WideString text = MessageText(c, c.state.SubmitCoding, c.state.SubmitLength, c.state.SubmitHasHeader);
    if (c.type == 0x10)
        c.Row(u"SMS OUT FORWARD", text, 16, kSmsOutColor);
    else
        c.Row(u"SMS OUT TEXT", text, 17, kSmsOutColor);
}

void DecodeCommand(DecodeContext& c)
{
    c.Row(u"CMD", W(c.TextViewFrom(1)), 12, kSmsCommandColor);
}

void DecodeCallOut(DecodeContext& c)
{
    c.Row(u"CALL OUT", c.Phrase(392) + u": " + W(c.TextViewFrom(1)), 35, kCallOutColor);
}

void DecodeCallIn(DecodeContext& c)
{
    // The modem's +CLIP line: the caller's number stands between the first two double quotes.
    std::string_view rest = c.TextViewFrom(1);
    TakeUpTo(rest, '"');
    const std::string_view number = TakeUpTo(rest, '"');
    c.Row(u"CALL IN", c.Phrase(391) + u": " + W(Printable(number)), 36, kCallInColor);
}

// Phrases of the terminal events by d[1]: violated/on, restored/off, and the "no reaction" suffix.
struct TerminalPhrases
{
    int set;
    int cleared;
    int noReaction;
};

void DecodeTerminalEvent(DecodeContext& c)
{
    const bool output = c.type == 0x27;
    const TerminalPhrases phrases = output ? TerminalPhrases{396, 397, 398} : TerminalPhrases{393, 394, 395};
    const std::uint8_t event = c[1];
    if (event < 1 || event > 4)
        return;
    WideString data = c.Phrase(event % 2 == 1 ? phrases.set : phrases.cleared) + u" " + W(Dec(c[2] + 1));
    const WideString name = c.decoder.TerminalName ? c.decoder.TerminalName(output, c[2]) : WideString();
    if (!name.empty())
        data += u" (" + name + u")";
    if (event >= 3) {
        data += u" ";
        data += c.Phrase(phrases.noReaction);
    }
    c.Row(output ? u"OUTPUT EVENT" : u"INPUT EVENT", data, output ? 39 : 38, kTerminalColor);
}

constexpr RecordDecoderEntry kDecoders[] = {
    {0x03, DecodePstnIn},
    {0x08, DecodeKeybusEvent},
    {0x09, DecodeKeybusEvent},
    {0x0A, DecodeKeybusCid},
    {0x0B, DecodeKeybusCid},
    {0x3A, DecodeKeybusPartitionCommand},
    {0x3B, DecodeKeybusPartitionCommand},
    {0x3C, DecodeKeybusZoneCommand},
    {0x3D, DecodeKeybusZoneCommand},
    {0x0C, DecodeSmsInNumber},
    {0x25, DecodeSmsInText},
    {0x0F, DecodeSmsOutNumber},
    {0x10, DecodeSmsOutText},
    {0x11, DecodeSmsOutText},
    {0x44, DecodeCommand},
    {0x23, DecodeCallOut},
    {0x24, DecodeCallIn},
    {0x26, DecodeTerminalEvent},
    {0x27, DecodeTerminalEvent},
};

} // namespace

void RegisterPstnSmsDecoders(DecoderTable& table)
{
    table.Add(kDecoders);
}

} // namespace qrl
