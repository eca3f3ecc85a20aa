// The GPRS reporting channels: packets to and from the monitoring receivers in the E2, CSV, SIA DC-09 and
// FIBRO protocols, and the channel set-up records.

#include "log/decode_context.h"
#include "util/codecs.h"
#include "util/gcc_false_positives.h"

#include <algorithm>

namespace qrl {
namespace {

constexpr std::uint32_t kOutColor = FromHtml(0xB74B00);
constexpr std::uint32_t kInColor = FromHtml(0xB75B00);
constexpr std::uint32_t kCloudColor = FromHtml(0x910091);
constexpr std::uint32_t kRemoteColor = FromHtml(0x8000FF);

bool Channel2(const DecodeContext& c, std::uint16_t channel1Type)
{
    return c.type != channel1Type;
}

// ---- Packet decoders; each gives an empty text when the record is too short for its packet ----

// The packet decoders put short texts in front of fresh strings, which cannot overlap them.
QRL_GCC12_FALSE_POSITIVE_BEGIN("-Wrestrict")
WideString DecodeE2Packet(const DecodeContext& c)
{
    if (c.size() <= 20)
        return {};
    const AnsiString seq = c.detailed ? " SEQ:" + Dec(c[4]) : AnsiString();
    const unsigned kind = c[9] << 8 | c[10];
    if (kind != 0x3138 && kind != 0) // anything but "18" (Contact ID) is shown as enciphered
        return c.Phrase(418) + W(seq);
    AnsiString digits = c.Text(12, 8);
    std::replace_if(
        digits.begin(), digits.end(), [](char ch) { return ch == 'A' || ch == 'a'; }, '0');
    return W(AsciiQualifier(c[11]) + digits + " ") + c.Phrase(346) + W(":" + c.Text(5, 4) + seq);
}

WideString DecodeCsvPacket(const DecodeContext& c)
{
    if (c.size() <= 18)
        return {};
    return W(AsciiQualifier(c[10]) + c.Text(11, 8) + " ") + c.Phrase(346) + W(":" + c.Text(3, 4));
}

// A SIA DC-09 frame: <LF><crc><0LLL>"<id>"<seq><Rrcvr><Lpref>#<acct>[#<acct>|<data>]<timestamp><CR>.
WideString DecodeSiaPacket(const DecodeContext& c, std::size_t offset, bool incoming)
{
    if (c.size() <= offset || c.size() - offset <= 48)
        return {};
    const std::string_view frame = c.TextViewFrom(offset);
    std::string_view rest = frame;
    TakeUpTo(rest, '"');
    TakeUpTo(rest, '"'); // the message identifier
    const std::string_view seq = rest.substr(0, 4);
    TakeUpTo(rest, '#');
    const std::string_view account = TakeUpTo(rest, '[');
    TakeUpTo(rest, '#');
    const std::string_view inner = TakeUpTo(rest, '|');

    WideString label;
    if (incoming) {
        if (Contains(frame, "NAK"))
            return c.Phrase(419) + u" \"NAK\"";
        if (Contains(frame, "DUH"))
            return c.Phrase(420) + u" \"DUH\"";
        label = c.Phrase(353);
    } else if (Contains(frame, "\"*")) {
        label = c.Phrase(418); // an enciphered message: its content cannot be shown
    } else {
        const AnsiString digits = DigitsOnly(TakeUpTo(rest, ']'));
        if (!digits.empty())
            label = W(AsciiQualifier(static_cast<std::uint8_t>(digits[0])) + digits.substr(1));
    }
    WideString data;
    if (!inner.empty() && inner != account)
        data = W("[" + AnsiString(inner) + "] ");
    data +=
        label + u" " + c.Phrase(346) + W(":" + AnsiString(account) + " ") + c.Phrase(349) + W(":" + AnsiString(seq));
    return data;
}

WideString DecodeFibroPacket(const DecodeContext& c, bool incoming)
{
    if (c.size() <= 14)
        return {};
    const AnsiString account = HexNumber(c[4] << 8 | c[5], 4);
    const WideString accountText = c.Phrase(346) + W(":" + account);
    const WideString idText = c.Phrase(349) + W(":" + HexNumber(c.Be32(11), 4));
    const WideString both = accountText + u" " + idText;
    const unsigned kind = c[9] << 8 | c[10];
    if (incoming) {
        WideString data = c.Phrase(353) + u" " + accountText;
        if (kind == 1 || kind == 3 || kind == 0x100)
            data += u" " + idText;
        return data;
    }
    const WideString prefix = c.type == 0x38 || c.type == 0x39 ? c.Phrase(418) + u" " : WideString();
    if (kind == 0)
        return prefix + c.Phrase(347) + u" " + both;
    if (kind == 2)
        return prefix + c.Phrase(348) + u" " + both;
    if (kind == 0x117 && c.size() > 48) {
        // An ASCII Contact ID inside the packet, with the account it was reported for.
        const AnsiString inner = c.Text(33, 4);
        const AnsiString cid = AsciiQualifier(c[39]) + c.Text(40, 8);
        if (inner != account)
            return prefix + W("[" + inner + "] " + cid + "  ") + both;
        return prefix + W(cid + " ") + both;
    }
    return W("UNKNOWN: " + HexNumber(kind, 4));
}
QRL_GCC12_FALSE_POSITIVE_END

// ---- Record decoders ----

void DecodeOutE2(DecodeContext& c)
{
    c.Row(Channel2(c, 0x12) ? u"GPRS CH2 OUT E2" : u"GPRS CH1 OUT E2", DecodeE2Packet(c), c.type, kOutColor);
}

void DecodeOutCsv(DecodeContext& c)
{
    c.Row(Channel2(c, 0x13) ? u"GPRS CH2 OUT CSV" : u"GPRS CH1 OUT CSV", DecodeCsvPacket(c), c.type, kOutColor);
}

void DecodeOutSia(DecodeContext& c)
{
    c.Row(Channel2(c, 0x15) ? u"GPRS CH2 OUT SIA" : u"GPRS CH1 OUT SIA", DecodeSiaPacket(c, 1, false), c.type,
          kOutColor);
}

void DecodeInE2(DecodeContext& c)
{
    WideString data = c.Phrase(353);
    if (c.detailed)
        data += W(" ACCOUNT:" + c.Text(5, 4) + " SEQ:" + Dec(c[4]));
    c.Row(Channel2(c, 0x16) ? u"GPRS CH2 IN E2" : u"GPRS CH1 IN E2", data, c.type, kInColor);
}

void DecodeInCsv(DecodeContext& c)
{
    c.Row(Channel2(c, 0x17) ? u"GPRS CH2 IN CSV" : u"GPRS CH1 IN CSV", c.Phrase(353), c.type, kInColor);
}

void DecodeInFibro(DecodeContext& c)
{
    c.Row(Channel2(c, 0x18) ? u"GPRS CH2 IN FIBRO" : u"GPRS CH1 IN FIBRO", DecodeFibroPacket(c, true), c.type,
          kInColor);
}

void DecodeInSia(DecodeContext& c)
{
    c.Row(Channel2(c, 0x19) ? u"GPRS CH2 IN SIA" : u"GPRS CH1 IN SIA", DecodeSiaPacket(c, 1, true), c.type, kInColor);
}

// The receiver answered with an unexpected sequence number; the frame follows the two type bytes.
void DecodeInSiaBadSequence(DecodeContext& c)
{
    c.Row(Channel2(c, 0x5900) ? u"GPRS CH2 IN SIA BAD SEQ" : u"GPRS CH1 IN SIA BAD SEQ", DecodeSiaPacket(c, 2, true),
          c.type, ErrorColor);
}

void DecodeOutFibro(DecodeContext& c)
{
    const bool channel2 = c.type == 0x34 || c.type == 0x39;
    c.Row(channel2 ? u"GPRS CH2 OUT FIBRO" : u"GPRS CH1 OUT FIBRO", DecodeFibroPacket(c, false), c.type, kOutColor);
}

struct InitChannel
{
    std::uint8_t channel;
    const char16_t* shortText;
    std::uint16_t code;
    std::uint32_t color;
};

constexpr InitChannel kInitChannels[] = {
    {0, u"GPRS CH1 INIT", 18, kOutColor},
    {1, u"GPRS CH2 INIT", 26, kOutColor},
    {3, u"SKRL INIT", 4, kCloudColor},
    {4, u"REMOTE INIT", 75, kRemoteColor},
};

void DecodeChannelInit(DecodeContext& c)
{
    const WideString data = c.Phrase(354) + u": " + W(Trimmed(c.TextViewFrom(2)));
    for (const InitChannel& channel : kInitChannels) {
        if (channel.channel == c[1]) {
            c.Row(channel.shortText, data, channel.code, channel.color);
            return;
        }
    }
    c.Row(u"", data, 0, 0); // an unknown channel still shows its address
}

constexpr RecordDecoderEntry kDecoders[] = {
    {0x12, DecodeOutE2},
    {0x1A, DecodeOutE2},
    {0x13, DecodeOutCsv},
    {0x1B, DecodeOutCsv},
    {0x15, DecodeOutSia},
    {0x1D, DecodeOutSia},
    {0x16, DecodeInE2},
    {0x1E, DecodeInE2},
    {0x17, DecodeInCsv},
    {0x1F, DecodeInCsv},
    {0x18, DecodeInFibro},
    {0x20, DecodeInFibro},
    {0x19, DecodeInSia},
    {0x21, DecodeInSia},
    {0x33, DecodeOutFibro},
    {0x38, DecodeOutFibro},
    {0x34, DecodeOutFibro},
    {0x39, DecodeOutFibro},
    {0x31, DecodeChannelInit},
    {0x5900, DecodeInSiaBadSequence},
    {0x5901, DecodeInSiaBadSequence},
    // 0x14 and 0x1C (outgoing FIBRO messages) add no row of their own; the packet records above show them.
};

} // namespace

void RegisterGprsDecoders(DecoderTable& table)
{
    table.Add(kDecoders);
}

} // namespace qrl
