// Frames to and from the cloud server and through the tunnel. Binary command frames begin with 'K';
// everything else is text. How much of a command frame is shown depends on LOGFULL alone: a replayed
// file without LOGFULL shows the short form too.

#include "log/decode_context.h"
#include "log/text_tables.h"

namespace qrl {
namespace {

constexpr std::uint32_t kWrongSequenceColor = FromHtml(0xC993FF);

struct CloudFrameKind
{
    std::uint16_t type;
    const char16_t* shortText;
    std::uint32_t color;
};

constexpr CloudFrameKind kKinds[] = {
    {0x04, u"SKRL OUT", FromHtml(0x910091)},           {0x05, u"SKRL IN", FromHtml(0x800080)},
    {0x06, u"TUNEL OUT", FromHtml(0xF200F2)},          {0x07, u"TUNEL IN", FromHtml(0xD900D9)},
    {0x58, u"SKRL IN WRONG SEQ", kWrongSequenceColor},
};

// Command codes whose data part is binary.
constexpr std::uint16_t kBinaryDataCommand = 0x72;
constexpr std::uint16_t kAnswerCommand = 0;

// The frame is the record after its type byte: f[i] = d[i + 1].
WideString DecodeCommandFrame(const DecodeContext& c, bool brief)
{
    const std::uint32_t bi = c.Le32(1 + 2);
    const std::uint32_t serial = c.Le32(1 + 6);
    const auto length = static_cast<std::int32_t>(c.Le32(1 + 12));
    const std::uint32_t sequence = c.Le16(1 + 20);
    const auto command = static_cast<std::uint16_t>(c.Le16(1 + 23));
    constexpr std::size_t data = 1 + 25;
    const bool incoming = c.type == 0x05 || c.type == 0x58;

    WideString text = u"CMD: " + CloudCommandName(command, c.decoder.Phrase) + W(" 0x" + HexNumber(command, 2) + " ");
    AnsiString rest;
    if (!incoming)
        rest += "BI:" + Dec(bi) + " ";
    bool binary = command == kBinaryDataCommand;
    if (!brief) {
        if (command == kAnswerCommand && c.type == 0x05) {
            // An answer: its result code, and for results 10 and 11 the index it refers to.
            const unsigned result = c[data] << 8 | c[data + 1];
            rest += "0x" + HexNumber(result, 0) + " ";
            if (result == 10 || result == 11)
                rest += "IDX 0x" + HexNumber(c.Le16(data + 4) & 0x3FFF, 0) + " ";
            binary = true;
        }
        rest += "SN:0x" + HexNumber(serial, 0) + " DLEN:" + Dec(length) + " ";
    }
    rest += "SEQ:" + Dec(sequence) + " ";
    if (!brief)
        rest += "D:" + (binary ? c.HexFrom(data) : c.TextFrom(data)) + " ";
    return text + W(rest);
}

WideString DecodeCloudFrame(const DecodeContext& c)
{
    const bool brief = !c.LogFull();
    if (c[1] == 'K')
        return DecodeCommandFrame(c, brief);
    if (c.type == 0x04 && c[1] == 'P')
        return c.Phrase(408);
    if (c.type == 0x05 || c.type == 0x58) {
        if (c[1] == 'P' && c[2] == 'O')
            return c.Phrase(409);
        if (c[1] == 'N')
            return c.Phrase(410);
    }
    return W(c.TextViewFrom(1));
}

void DecodeCloud(DecodeContext& c)
{
    for (const CloudFrameKind& kind : kKinds) {
        if (kind.type != c.type)
            continue;
        const WideString data = DecodeCloudFrame(c);
        const bool error = c.LogFull() && Contains(data, u"D:ERR");
        c.Row(kind.shortText, data, c.type, error ? kWrongSequenceColor : kind.color);
        return;
    }
}

constexpr RecordDecoderEntry kDecoders[] = {
    {0x04, DecodeCloud}, {0x05, DecodeCloud}, {0x06, DecodeCloud}, {0x07, DecodeCloud}, {0x58, DecodeCloud},
};

} // namespace

void RegisterCloudDecoders(DecoderTable& table)
{
    table.Add(kDecoders);
}

} // namespace qrl
