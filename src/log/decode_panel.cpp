// The alarm panel: frames the module saw on the keypad bus (0x5909) and its serial link to SP and EVO
// panels (link state, events, Contact IDs, raw traffic, commands and configuration).

#include "log/decode_context.h"
#include "log/keybus_parser.h"
#include "log/text_tables.h"
#include "util/codecs.h"

#include <algorithm>

namespace qrl {
namespace {

// Row colours of the keypad-bus decoder; the same colour marks the event row, and the detailed row
// uses it when no keypad-bus filter matches.
constexpr std::uint32_t kKeybusColor = FromHtml(0xFF8040);
constexpr std::uint32_t kSerialColor = FromHtml(0xC9BF98);
constexpr std::uint32_t kSerialCidColor = FromHtml(0x857845);
constexpr std::uint32_t kSerialReceiveColor = FromHtml(0x808080);
constexpr std::uint32_t kSerialSendColor = FromHtml(0x757575);

// ---- Keypad-bus frames (0x5909): up to five 10-byte frames from d[2] on ----

constexpr std::size_t kKeybusFrameSize = 10;
// Five frames of 10 bytes after d[0] and d[1] need a record of 52 bytes; a shorter record yields
// only the frames that fit whole.
constexpr std::size_t kKeybusFrames = 5;

// Cuts the record into frames. Each frame can add a detailed hex row, labelled by the filter that
// matched it, and an event row when KeybusEventName names it.
void DecodeKeybusFrames(DecodeContext& c)
{
    for (std::size_t i = 0; i < kKeybusFrames; ++i) {
        // Frames start at d[2], d[12], d[22], d[32] and d[42]. For a 30-byte record, frames 0 and
        // 1 fit, but frame 2 would end at 32 > 30, so the loop stops there.
        const std::size_t start = 2 + kKeybusFrameSize * i;
        if (start + kKeybusFrameSize > c.size())
            break;
        const tduomenys frame(c.record.begin() + static_cast<std::ptrdiff_t>(start),
                              c.record.begin() + static_cast<std::ptrdiff_t>(start + kKeybusFrameSize));
        // The first all-zero frame ends the loop, so any frame after it is never read.
        if (std::all_of(frame.begin(), frame.end(), [](std::uint8_t b) { return b == 0; }))
            break; // the unused rest of the record
        const AnsiString eventName = KeybusEventName(frame);
        if (c.detailed) {
            // Defaults for when no keypad-bus matcher is set or the frame matches none: label
            // "ARS", no filter, the keypad-bus colour and the event name as detail.
            AnsiString label = "ARS";
            AnsiString filter;
            std::uint32_t color = kKeybusColor;
            AnsiString detail = eventName;
            if (c.decoder.Keybus != nullptr) {
                if (KeybusMatch match = c.decoder.Keybus->MatchFrame(frame); match.Matched) {
                    // The label copies the name before the next line moves it into `filter`;
                    // swapping the two lines would leave the label with a moved-from string.
                    label = match.FilterName;
                    filter = std::move(match.FilterName);
                    color = match.Color;
                    detail = std::move(match.Text);
                }
            }
            AnsiString data = BytesToHexSpaced(frame);
            // The " : " separator is added only when there is detail text to follow it.
            if (!detail.empty())
                data += " : " + detail;
            c.Row(W("KRBUS " + label), W(data), 0x5909, color, filter);
        }
        // Added in brief and detailed form alike, with row code 11.
        if (!eventName.empty())
            c.Row(u"KRBUS EVENT", W(eventName), 11, kKeybusColor);
    }
}

// ---- Serial link state (0x28), by sub-code d[1] ----

struct SerialInfoRow
{
    // Compared with d[1]; the first matching entry wins.
    std::uint8_t sub;
    const char16_t* shortText; // nullptr: "SERIAL EVO INFO" when d[2] is not 0, else "SERIAL INFO"
    // Phrase number passed to c.Phrase for the first row.
    int phrase;
    // Appended right after the phrase text.
    const char16_t* suffix = u"";
    std::uint32_t color = kSerialColor;
    int linkState = 0;     // handed to the panel-link status line when not 0
    int wrongPassword = 0; // the password the panel refused (3012 EVO, 911 SP)
    bool liveOnly = false; // no row for replayed records
    int secondPhrase = 0;  // a second row with this phrase
};

// Sub-codes that are not listed add no row and call no effect. Sub-codes 5 and 9 pick their short
// text from d[2]. Sub-code 11 adds two rows and sets link state 3.
constexpr SerialInfoRow kSerialInfoRows[] = {
    {.sub = 1, .shortText = u"SERIAL INFO", .phrase = 399, .linkState = 1},
    {.sub = 2, .shortText = u"SERIAL EVO INFO", .phrase = 399, .linkState = 1},
    {.sub = 3, .shortText = u"SERIAL INFO", .phrase = 400},
    {.sub = 4, .shortText = u"SERIAL EVO INFO", .phrase = 400},
    {.sub = 5, .shortText = nullptr, .phrase = 401},
    {.sub = 6, .shortText = u"SERIAL INFO", .phrase = 402},
    {.sub = 7, .shortText = u"SERIAL EVO INFO", .phrase = 402, .liveOnly = true},
    {.sub = 8,
     .shortText = u"SERIAL EVO INFO",
     .phrase = 404,
     .suffix = u" [3012]",
     .color = ErrorColor,
     .linkState = 4,
     .wrongPassword = 3012},
    {.sub = 9, .shortText = nullptr, .phrase = 403, .color = kSerialCidColor, .linkState = 2},
    {.sub = 10,
     .shortText = u"SERIAL INFO",
     .phrase = 404,
     .suffix = u" [911]",
     .color = ErrorColor,
     .linkState = 4,
     .wrongPassword = 911},
    {.sub = 11, .shortText = u"SERIAL INFO", .phrase = 473, .color = ErrorColor, .linkState = 3, .secondPhrase = 474},
};

// The wrong-password timer starts once per run and password, for live records only.
void NoteWrongPassword(DecodeContext& c, int password)
{
    // Any password other than 3012 uses the 911 flag; the table passes only these two.
    bool& seen = password == 3012 ? c.state.WrongPassword3012Seen : c.state.WrongPassword911Seen;
    // A replayed record does not set the flag, so a later live record can still start the timer.
    if (!c.live || seen)
        return;
    // The flag is set even when no timer callback is set, so the check is done once per run and
    // password.
    seen = true;
    if (c.decoder.Effects.StartWrongPasswordTimer)
        c.decoder.Effects.StartWrongPasswordTimer(password);
}

// Looks up the row for d[1], adds its rows, then notes a wrong password and reports the link
// state, in that order.
void DecodeSerialInfo(DecodeContext& c)
{
    const auto row = std::find_if(std::begin(kSerialInfoRows), std::end(kSerialInfoRows),
                                  [&](const SerialInfoRow& r) { return r.sub == c[1]; });
    if (row == std::end(kSerialInfoRows))
        return;
    // Example: sub-code 5 with d[2] = 3 gives "SERIAL EVO INFO", and with d[2] = 0 it gives
    // "SERIAL INFO".
    const char16_t* shortText = row->shortText != nullptr ? row->shortText
                                : c[2] != 0               ? u"SERIAL EVO INFO"
                                                          : u"SERIAL INFO";
    // Only the first row obeys liveOnly; the second row, the timer and the link state do not
    // depend on it.
    if (!row->liveOnly || c.live)
        c.Row(shortText, c.Phrase(row->phrase) + row->suffix, 40, row->color);
    if (row->secondPhrase != 0)
        c.Row(shortText, c.Phrase(row->secondPhrase), 40, row->color);
    if (row->wrongPassword != 0)
        NoteWrongPassword(c, row->wrongPassword);
    // The link state is reported for replayed records too, unlike the wrong-password timer.
    if (row->linkState != 0 && c.decoder.Effects.PanelLinkState)
        c.decoder.Effects.PanelLinkState(row->linkState);
}

// ---- Serial actions, events and Contact IDs ----

void DecodeSerialAction(DecodeContext& c)
{
    WideString data = c.Phrase(405) + u": ";
    // d[1] and d[2] as two hex digits each, side by side: 0x0A and 0x03 give "0A03". In brief form
    // the row ends at ": ".
    if (c.detailed)
        data += W(HexNumber(c[1], 2) + HexNumber(c[2], 2));
    c.Row(u"SERIAL ACTION", data, 41, kSerialColor);
}

// Event group, sub-group and a third byte in hex, then the panel's time stamp.
AnsiString SerialEventDetail(const DecodeContext& c)
{
    // A 0x2A record holds the date and time in d[2..7] and the group bytes in d[8..10]. The other
    // layout holds them in d[6..10] and d[11..13], and only 0x2A adds the panel status text.
    if (c.type == 0x2A) {
        AnsiString text = HexNumber(c[8], 2) + HexNumber(c[9], 2) + HexNumber(c[10], 2) + " DATE\\TIME: " + Dec(c[2]) +
                          Dec(c[3]) + "." + Dec(c[4]) + "." + Dec(c[5]) + " " + Dec(c[6]) + ":" + Dec(c[7]);
        const AnsiString status = PanelStatusText(c[8], c[9]);
        if (!status.empty())
            text += " - " + status;
        return text;
    }
    // d[6] is split into its tens and units digits, so 7 prints as Dec(0) followed by Dec(7).
    return HexNumber(c[11], 2) + HexNumber(c[12], 2) + HexNumber(c[13], 2) + " DATE\\TIME: " + Dec(c[6] / 10) +
           Dec(c[6] % 10) + "." + Dec(c[7]) + "." + Dec(c[8]) + " " + Dec(c[9]) + ":" + Dec(c[10]);
}

void DecodeSerialEvent(DecodeContext& c)
{
    // The brief form shows phrase 352 instead of any record bytes.
    const WideString data = c.detailed ? W(SerialEventDetail(c)) : c.Phrase(352);
    if (c.type == 0x2A)
        c.Row(u"SERIAL EVENT", data, 42, kSerialColor);
    else
        c.Row(u"SERIAL EVO EVENT", data, 44, kSerialColor);
}

void DecodeSerialCid(DecodeContext& c)
{
    WideString data = W(BinaryContactId(c, 2));
    if (c.decoder.CustomCidDescription) {
        // Three decimal digits from the high and low nibbles of d[2] and the high nibble of d[3]:
        // 0x13 and 0x0A give 1*100 + 3*10 + 0 = 130. The first argument is false only when d[1] is
        // 7.
        const int code = (c[2] >> 4) * 100 + (c[2] & 0x0F) * 10 + (c[3] >> 4);
        const WideString description = c.decoder.CustomCidDescription(c[1] != 7, code);
        if (!description.empty())
            data += u"  -  " + description;
    }
    c.Row(c.type == 0x2B ? u"SERIAL CID" : u"SERIAL EVO CID", data, c.type, kSerialCidColor);
}

// ---- Raw serial traffic ----

void DecodeSerialReceive(DecodeContext& c)
{
    // Everything after d[0]; an empty record gives an empty payload.
    const tduomenys payload(c.record.begin() + (c.size() > 0 ? 1 : 0), c.record.end());
    // Parsed only when the high nibble of the first payload byte is 7, that is 0x70 to 0x7F.
    const AnsiString info = !payload.empty() && payload[0] >> 4 == 7 ? ModuleInfoText(payload) : AnsiString();
    if (!info.empty() && c.live && !c.state.ModuleInfoWarned) {
        // Set on the first parsed live record whether or not the warning then applies, so the
        // firmware check runs at most once per run.
        c.state.ModuleInfoWarned = true;
        // SP600+ panels with firmware 1.05 or 1.10 need the user's attention: one warning per run.
        if (Contains(info, "SP600+") && (Contains(info, "1.10") || Contains(info, "1.05")) &&
            c.decoder.Effects.ModuleInfoWarning)
            c.decoder.Effects.ModuleInfoWarning(W(info) + u"\r\n" + c.Phrase(560) + u"\r\n" + c.Phrase(561));
    }
    // The warning check comes before this return, so it also runs in brief form.
    if (!c.detailed)
        return;
    c.Row(u"SERIAL RECEIVE", W(c.HexFrom(1)), c.type, kSerialReceiveColor);
    if (!info.empty())
        c.Row(u"SERIAL RECEIVE PARSED", W(info), c.type, kSerialReceiveColor);
}

void DecodeSerialSend(DecodeContext& c)
{
    if (c.detailed)
        c.Row(u"SERIAL SEND", W(c.HexFrom(1)), 48, kSerialSendColor);
}

// ---- Commands sent to the panel ----

void DecodeSerialPartitionCommand(DecodeContext& c)
{
    const bool evo = c.type == 0x3F;
    // The second-command flag is d[1] == 6 for EVO (0x3F) and d[1] == 5 for SP (0x3E).
    const bool second = c[1] == (evo ? 6 : 5);
    c.Row(evo ? u"SERIAL EVO CMD" : u"SERIAL CMD", PartitionCommandText(c, c[2], second), c.type, kSerialCidColor);
}

void DecodeSerialZoneCommand(DecodeContext& c)
{
    // 0x40 is SP with 4 zone bytes, 0x41 is EVO with 4, 0x42 is SP with 24 and 0x43 is EVO with
    // 24. All of them read the zone bytes from d[1].
    const bool evo = c.type == 0x41 || c.type == 0x43;
    const bool wide = c.type == 0x42 || c.type == 0x43; // 24 zone bytes and the second phrase
    c.Row(evo ? u"SERIAL EVO CMD" : u"SERIAL CMD", ZoneCommandText(c, 1, wide ? 24 : 4, wide), c.type, kSerialCidColor);
}

// ---- Serial configuration ----

void DecodeSerialConfig(DecodeContext& c)
{
    if (!c.detailed)
        return;
    AnsiString text;
    // A non-zero d[6] is a manual setting and overrides whatever d[1] reports.
    if (c[6] != 0) {
        static constexpr const char* kManual[] = {"SP;", "EVO;", "SP+;"}; // panel types 1..3
        // d[6] of 1..3 indexes kManual, so 2 gives "EVO;"; any value above 3 gives "AUTO;".
        text = AnsiString("MANUAL CONFIG: ") + (c[6] <= 3 ? kManual[c[6] - 1] : "AUTO;");
    } else {
        // d[1] of 1 gives EVO, 2 gives SP+, 255 gives auto-detected, and every other value gives
        // SP.
        const char* detected = c[1] == 1 ? "EVO;" : c[1] == 2 ? "SP+;" : c[1] == 255 ? "AUTO DETECTED;" : "SP;";
        text = AnsiString("AUTO CONFIG: ") + detected;
    }
    // The baud rate is read big-endian from d[2] on, so bytes 00 00 25 80 give 9600. Record 0x590E
    // below reads little-endian instead.
    text += " BAUD: " + Dec(c.Be32(2));
    c.Row(u"SERIAL CONFIG", W(text), 40, RawColor);
}

void DecodeSerialBaudrate(DecodeContext& c)
{
    // Little-endian from d[2] on: bytes 80 25 00 00 give 9600.
    if (c.detailed)
        c.Row(u"SERIAL CONFIG", W("BAUDRATE DETECTED: " + Dec(c.Le32(2))), 40, RawColor);
}

void DecodeSerialFf(DecodeContext& c)
{
    if (c.detailed)
        c.Row(u"SERIAL FF", W("0xFF COUNT:" + Dec(c[1])), 40, ErrorColor);
}

// Fire panel traffic: received (0x5910) and sent (0x5911) text.
void DecodeFireAlarm(DecodeContext& c)
{
    const std::string_view text = c.TextViewFrom(2);
    // Empty text from d[2] on adds no row.
    if (text.empty())
        return;
    if (c.type == 0x5910)
        c.Row(u"FIRE ALARM RX", W(text), 40, kSerialCidColor);
    else
        c.Row(u"FIRE ALARM TX", W(text), 40, kSerialColor);
}

// Maps record types to decoders. Types that share a decoder are told apart inside it by c.type.
constexpr RecordDecoderEntry kDecoders[] = {
    {0x5909, DecodeKeybusFrames},
    {0x28, DecodeSerialInfo},
    {0x29, DecodeSerialAction},
    {0x2A, DecodeSerialEvent},
    {0x2C, DecodeSerialEvent},
    {0x2B, DecodeSerialCid},
    {0x2D, DecodeSerialCid},
    {0x2E, DecodeSerialReceive},
    {0x2F, DecodeSerialReceive},
    {0x30, DecodeSerialSend},
    {0x3E, DecodeSerialPartitionCommand},
    {0x3F, DecodeSerialPartitionCommand},
    {0x40, DecodeSerialZoneCommand},
    {0x41, DecodeSerialZoneCommand},
    {0x42, DecodeSerialZoneCommand},
    {0x43, DecodeSerialZoneCommand},
    {0x47, DecodeSerialConfig},
    {0x590E, DecodeSerialBaudrate},
    {0x48, DecodeSerialFf},
    {0x5910, DecodeFireAlarm},
    {0x5911, DecodeFireAlarm},
};

} // namespace

void RegisterPanelDecoders(DecoderTable& table)
{
    table.Add(kDecoders);
}

} // namespace qrl
