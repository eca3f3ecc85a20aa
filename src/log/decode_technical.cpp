// The module's own technical records: technical information, GPRS channel state, internal registers,
// modem identity and errors, firmware upgrades, voice file downloads and the remote-server link.

#include "log/decode_context.h"
#include "log/text_tables.h"

#include <algorithm>
#include <span>

namespace qrl {
namespace {

constexpr std::uint32_t kChannelColor = FromHtml(0xB74B00);
constexpr std::uint32_t kCloudColor = FromHtml(0x910091);
constexpr std::uint32_t kCloudInColor = FromHtml(0x800080);
constexpr std::uint32_t kRemoteColor = FromHtml(0x8000FF);
constexpr std::uint32_t kRemoteInfoColor = FromHtml(0x8080FF);
constexpr std::uint32_t kRemoteInColor = FromHtml(0x8040FF);
constexpr std::uint32_t kCallOutColor = FromHtml(0x007080);
constexpr std::uint32_t kCallInColor = FromHtml(0x008080);
constexpr std::uint32_t kSmsCommandColor = FromHtml(0x20B7FF);
constexpr std::uint32_t kRegistersColor = FromHtml(0x808080);

// Short text and row code that TechInfoRow entries use unless they set their own.
constexpr const char16_t* kTechInfo = u"TECH INFO";
constexpr std::uint16_t kTechCode = 34;

// ---- Technical information (0x22), by sub-code d[1] ----

enum class TechExtra : std::uint8_t
{
    None,
    CharD2,         // + ": " + the character d[2]
    CharD2Detailed, // the same, in detailed form only
    // In brief form the decoder returns without a row.
    DetailedOnly,   // the row exists in detailed form only
};

// How the sub-codes of a row find their phrase.
enum class TechPhrases : std::uint8_t
{
    // Example: the row for 3..6 with phrase 361 shows 361 for sub-code 3, 362 for 4, 363 for 5 and
    // 364 for 6.
    OnePerSubCode, // sub-code first shows `phrase`, the next ones the next phrases
    Shared,        // every sub-code of the row shows `phrase`
};

// Sub-codes first..last and what they show.
struct TechInfoRow
{
    std::uint8_t first;
    std::uint8_t last;
    // Ignored when `literal` is set; such entries hold 0 here.
    int phrase;
    TechPhrases phrases = TechPhrases::OnePerSubCode;
    const char16_t* literal = nullptr; // fixed text instead of a phrase
    const char16_t* shortText = kTechInfo;
    std::uint16_t code = kTechCode;
    std::uint32_t color = TechColor;
    TechExtra extra = TechExtra::None;
};

// The ranges do not overlap. Sub-codes missing from this table and from the switch in
// DecodeTechInfo add no row. Example: the row for 16..30 maps sub-code 20 to phrase 380.
constexpr TechInfoRow kTechInfoRows[] = {
    {.first = 1, .last = 1, .phrase = 356},
    {.first = 2, .last = 2, .phrase = 360, .color = ErrorColor},
    {.first = 3, .last = 6, .phrase = 361},
    {.first = 7, .last = 7, .phrase = 365, .color = ErrorColor},
    {.first = 8, .last = 8, .phrase = 366, .shortText = u"SMS INFO", .code = 17, .color = ErrorColor},
    {.first = 9, .last = 9, .phrase = 367, .shortText = u"CALL INFO", .code = 35, .color = kCallOutColor},
    {.first = 10, .last = 10, .phrase = 368, .shortText = u"CALL INFO", .code = 36, .color = kCallInColor},
    {.first = 11, .last = 13, .phrase = 369, .shortText = u"CALL INFO", .code = 35, .color = kCallOutColor},
    {.first = 14, .last = 15, .phrase = 372, .shortText = u"SMS INFO", .code = 12, .color = ErrorColor},
    {.first = 16, .last = 30, .phrase = 376, .shortText = u"SMS CMD", .code = 12, .color = kSmsCommandColor},
    {.first = 31, .last = 32, .phrase = 374, .shortText = u"SMS INFO", .code = 12, .color = ErrorColor},
    {.first = 33, .last = 33, .phrase = 357},
    {.first = 34, .last = 35, .phrase = 358, .extra = TechExtra::CharD2},
    {.first = 36, .last = 36, .phrase = 417},
    {.first = 37,
     .last = 37,
     .phrase = 421,
     .shortText = u"CALL INFO",
     .code = 36,
     .color = kCallInColor,
     .extra = TechExtra::CharD2Detailed},
    {.first = 38, .last = 38, .phrase = 417, .shortText = u"CALL INFO", .code = 36, .color = kCallOutColor},
    {.first = 39, .last = 39, .phrase = 374, .shortText = u"CALL INFO", .code = 36, .color = ErrorColor},
    {.first = 40, .last = 40, .phrase = 373, .shortText = u"CALL INFO", .code = 36, .color = ErrorColor},
    {.first = 41, .last = 41, .phrase = 378, .shortText = u"CALL INFO", .code = 36, .color = kCallInColor},
    {.first = 42, .last = 42, .phrase = 379, .shortText = u"CALL INFO", .code = 36, .color = kCallInColor},
    {.first = 43, .last = 43, .phrase = 376, .shortText = u"CALL INFO", .code = 36, .color = kCallInColor},
    {.first = 44, .last = 44, .phrase = 377, .shortText = u"CALL INFO", .code = 36, .color = kCallInColor},
    {.first = 45, .last = 45, .phrase = 390, .shortText = u"CALL INFO", .code = 36, .color = kCallInColor},
    {.first = 46, .last = 46, .phrase = 380, .shortText = u"CALL INFO", .code = 36, .color = kCallInColor},
    {.first = 47, .last = 47, .phrase = 467, .shortText = u"SMS INFO", .code = 12, .color = ErrorColor},
    {.first = 48, .last = 48, .phrase = 470, .shortText = u"CALL INFO", .code = 36, .color = kCallOutColor},
    {.first = 49, .last = 49, .phrase = 471, .shortText = u"SMS CMD", .code = 12, .color = kSmsCommandColor},
    {.first = 50, .last = 50, .phrase = 472, .shortText = u"CALL INFO", .code = 35, .color = kCallOutColor},
    {.first = 51, .last = 52, .phrase = 475, .color = ErrorColor},
    {.first = 53, .last = 53, .phrase = 355, .shortText = u"SKRL INFO", .code = 4, .color = kCloudColor},
    // The module reports one event under several sub-codes: 54-56, 63 and 76 all show phrase 482, and
    // 57-59, 64 and 77 all show phrase 483.
    {.first = 54, .last = 56, .phrase = 482, .phrases = TechPhrases::Shared},
    {.first = 63, .last = 63, .phrase = 482},
    {.first = 76, .last = 76, .phrase = 482},
    {.first = 57, .last = 59, .phrase = 483, .phrases = TechPhrases::Shared},
    {.first = 64, .last = 64, .phrase = 483},
    {.first = 77, .last = 77, .phrase = 483},
    {.first = 61, .last = 61, .phrase = 0, .literal = u"ROAMING CARD NO NETWORK DISCONNECT", .color = ErrorColor},
    {.first = 62, .last = 62, .phrase = 0, .literal = u"ROAMING CARD NO NETWORK SHUTDOWN", .color = ErrorColor},
    {.first = 65, .last = 65, .phrase = 511, .extra = TechExtra::DetailedOnly},
    {.first = 66, .last = 67, .phrase = 513, .color = ErrorColor},
    {.first = 68,
     .last = 68,
     .phrase = 0,
     .literal = u"SOCKET BUSY. PARSE LATER",
     .shortText = u"SKRL IN",
     .code = 4,
     .color = kCloudInColor},
    {.first = 69,
     .last = 69,
     .phrase = 0,
     .literal = u"NO ANSWER",
     .shortText = u"CALL INFO",
     .code = 35,
     .color = kCallOutColor},
    {.first = 70, .last = 70, .phrase = 550, .color = ErrorColor},
    {.first = 71, .last = 71, .phrase = 533, .extra = TechExtra::CharD2},
    {.first = 72, .last = 72, .phrase = 534, .color = ErrorColor},
    {.first = 73, .last = 73, .phrase = 535},
    {.first = 75, .last = 75, .phrase = 551, .color = ErrorColor},
    {.first = 78, .last = 78, .phrase = 554},
    {.first = 79, .last = 79, .phrase = 555, .color = ErrorColor},
    {.first = 80, .last = 80, .phrase = 559, .extra = TechExtra::DetailedOnly},
};

// These sub-codes are handled by the switch in DecodeTechInfo before any table lookup; none of
// them appears in kTechInfoRows.
constexpr std::uint8_t kLogBufferError = 60;
constexpr std::uint8_t kAutoMode = 74;
constexpr std::uint8_t kFireAlarmMode = 81;
constexpr std::uint8_t kRecallPatrol = 84;

// Indexed by d[2] - 1 for d[2] of 1..4.
constexpr const char* kAutoModeNames[] = {"COMMUNICATOR", "DSC", "PARADOX", "NORVANTA"}; // modes 1..4

// Returns the row covering `sub`, or nullptr. A 256-entry index is built from the ranges on first
// call; every uint8_t value is a valid index.
const TechInfoRow* FindTechInfoRow(std::uint8_t sub)
{
    static const std::array<const TechInfoRow*, 256> bySub = [] {
        std::array<const TechInfoRow*, 256> rows{};
        for (const TechInfoRow& row : kTechInfoRows) {
            // `s` is unsigned so that a range ending at 255 still ends the loop; with a uint8_t
            // counter, s <= 255 would never turn false.
            for (unsigned s = row.first; s <= row.last; ++s)
                rows[s] = &row;
        }
        return rows;
    }();
    return bySub[sub];
}

void DecodeTechInfo(DecodeContext& c)
{
    const std::uint8_t sub = c[1];
    switch (sub) {
    // Adds three identical rows, then calls the LogBufferError effect with the same text. It
    // returns before the table is consulted.
    case kLogBufferError: {
        // Shown three times so that it stands out in a busy log, then as a message the user must close.
        const WideString text = W("LOG BUFFER ERROR: " + Dec(c[2]));
        for (int i = 0; i < 3; ++i)
            c.Row(kTechInfo, text, kTechCode, ErrorColor);
        if (c.decoder.Effects.LogBufferError)
            c.decoder.Effects.LogBufferError(text);
        return;
    }
    case kAutoMode:
        // A d[2] outside 1..4 adds no row, but the effect still gets the raw value.
        if (c[2] >= 1 && c[2] <= 4)
            c.Row(kTechInfo, W(AnsiString("AUTO MODE: ") + kAutoModeNames[c[2] - 1]), kTechCode, TechColor);
        if (c.decoder.Effects.AutoMode)
            c.decoder.Effects.AutoMode(c[2]);
        return;
    // This sub-code and the next add no row; they only call their effect when one is set.
    case kFireAlarmMode:
        if (c.decoder.Effects.FireAlarmModeAvailable)
            c.decoder.Effects.FireAlarmModeAvailable();
        return;
    case kRecallPatrol:
        if (c.decoder.Effects.RecallPatrolAvailable)
            c.decoder.Effects.RecallPatrolAvailable();
        return;
    default:
        break;
    }
    const TechInfoRow* row = FindTechInfoRow(sub);
    // Unknown sub-codes and detailed-only rows in brief form end here.
    if (row == nullptr || (row->extra == TechExtra::DetailedOnly && !c.detailed))
        return;
    // Example: sub-code 12 falls in the row for 11..13, so step is 1 and phrase 370 is shown. For
    // the Shared row 54..56, sub-code 55 still shows phrase 482.
    const int step = row->phrases == TechPhrases::OnePerSubCode ? sub - row->first : 0;
    WideString data = row->literal != nullptr ? WideString(row->literal) : c.Phrase(row->phrase + step);
    if (row->extra == TechExtra::CharD2 || (row->extra == TechExtra::CharD2Detailed && c.detailed))
        data += u": " + W(AnsiString(1, static_cast<char>(c[2])));
    c.Row(row->shortText, data, row->code, row->color);
}

// ---- GPRS channel state (0x35) ----

struct Channel
{
    // Compared with d[2]; number 2 has no entry, so it adds no row.
    std::uint8_t number; // d[2]
    const char* name;
    // Row code of the rows for this channel.
    std::uint16_t code;
    std::uint32_t color;
};

constexpr Channel kChannels[] = {
    {0, "GPRS CH1", 18, kChannelColor},
    {1, "GPRS CH2", 26, kChannelColor},
    {3, "SKRL", 4, kCloudColor},
    {4, "REMOTE", 75, kRemoteColor},
};

// A row for the channel named by d[2]; no row for an unknown channel or one the event does not apply to.
void ChannelRow(DecodeContext& c, const char* event, const WideString& data, bool remoteToo)
{
    for (const Channel& channel : kChannels) {
        if (channel.number != c[2])
            continue;
        // Channel 4 (REMOTE) is used only when remoteToo is set. The INIT event (sub-code 3)
        // passes false, while OUT (sub-code 8) passes true and gives "REMOTE OUT" with code 75.
        if (channel.number == 4 && !remoteToo)
            return;
        // Example: d[2] = 3 with event "INIT" gives "SKRL INIT" with code 4.
        c.Row(W(AnsiString(channel.name) + " " + event), data, channel.code, channel.color);
        return;
    }
}

void DecodeChannelState(DecodeContext& c)
{
    // Sub-codes outside 1..8 add no row. Only 3 and 8 depend on d[2] through ChannelRow.
    switch (c[1]) {
    case 1:
        c.Row(u"GPRS CH1 INFO", c.Phrase(355), 18, kChannelColor);
        break;
    case 2:
        c.Row(u"GPRS CH2 INFO", c.Phrase(355), 26, kChannelColor);
        break;
    case 3:
        ChannelRow(c, "INIT", c.Phrase(484), false);
        break;
    case 4:
        // The host name comes from the decoder, not from the record, and is shown in upper case.
        c.Row(u"SKRL INIT", c.Phrase(354) + u":" + UpperWide(W(c.decoder.CloudHostName)), 4, kCloudColor);
        break;
    case 5:
        c.Row(u"GPRS CH1 ERROR", c.Phrase(505), 25, ErrorColor);
        break;
    case 6:
        c.Row(u"GPRS CH2 ERROR", c.Phrase(505), 33, ErrorColor);
        break;
    case 7:
        c.Row(u"SKRL ERROR", c.Phrase(505), 5, ErrorColor);
        break;
    case 8:
        ChannelRow(c, "OUT", c.Phrase(531), true);
        break;
    default:
        break;
    }
}

// ---- Registers (0x36, detailed only) ----

struct RegisterItem
{
    const char* name;
    // Index into the record where the value starts; `size` is its byte count.
    std::uint8_t offset;
    std::uint8_t size;
    bool text = false; // shown as characters instead of hex
};

// Entries may share a sub-code; each matching entry adds its own row, so sub-codes 0 and 2 give
// two rows each.
struct RegisterRow
{
    std::uint8_t sub;
    const char16_t* shortText;
    std::span<const RegisterItem> items;
};

constexpr RegisterItem kRegisters0a[] = {
    {"QRL2CR", 2, 4},      {"QRL2Settings", 6, 4}, {"GlobalQRW2CR", 10, 4}, {"GlobalQRW2SR", 14, 4},
    {"MC55iFlags", 18, 4}, {"MC55iCR", 22, 4},     {"MC55iSR", 26, 4},
};
constexpr RegisterItem kRegisters0b[] = {
    {"MC55iCR2", 30, 4},     {"MC55iSR2", 34, 4}, {"TCPCR", 38, 4},     {"TCPSR", 42, 4},
    {"TCPCurrentCR", 46, 4}, {"SMSSR", 50, 4},    {"KVTimeout", 54, 4},
};
constexpr RegisterItem kRegisters1[] = {
    {"GNumber", 2, 15, true}, {"idx", 18, 1}, {"CR", 19, 2}, {"trueCR", 21, 2}, {"outCR", 23, 1}, {"customCR", 24, 4},
};
constexpr RegisterItem kRegisters2a[] = {
    {"CH1_TCPCR", 2, 4},  {"CH1_TCPSR", 6, 4},  {"CH1_MessCnt", 10, 1}, {"CH1_DiscCnt", 11, 1},
    {"CH2_TCPCR", 12, 4}, {"CH2_TCPSR", 16, 4}, {"CH2_MessCnt", 20, 1}, {"CH2_DiscCnt", 21, 1},
    {"KV_TCPCR", 22, 4},  {"KV_TCPSR", 26, 4},  {"KV_MessCnt", 30, 1},  {"KV_DiscCnt", 31, 1},
    {"REM_TCPCR", 32, 4}, {"REM_TCPSR", 36, 4}, {"REM_MessCnt", 40, 1}, {"REM_DiscCnt", 41, 1},
};
constexpr RegisterItem kRegisters2b[] = {
    {"G_REMOTE_SETTINGS_CR", 42, 4},
};

constexpr RegisterRow kRegisterRows[] = {
    {0, u"REGISTERS 0", kRegisters0a}, {0, u"REGISTERS 0", kRegisters0b}, {1, u"REGISTERS 1", kRegisters1},
    {2, u"REGISTERS 2", kRegisters2a}, {2, u"REGISTERS 2", kRegisters2b},
};

void DecodeRegisters(DecodeContext& c)
{
    if (!c.detailed)
        return;
    // The loop goes on after a match so that every entry for d[1] is used.
    for (const RegisterRow& row : kRegisterRows) {
        if (row.sub != c[1])
            continue;
        AnsiString data;
        // Each item is written as name, colon, value and a space, for example "CR:" plus the hex
        // of d[19..20]. The text therefore ends with a space.
        for (const RegisterItem& item : row.items)
            data += AnsiString(item.name) + ":" +
                    (item.text ? c.Text(item.offset, item.size) : c.Hex(item.offset, item.size)) + " ";
        c.Row(row.shortText, W(data), 54, kRegistersColor);
    }
}

// ---- Modem identity, modem errors and other technical rows ----

void ReportModemIdentity(DecodeContext& c, int part, const AnsiString& text)
{
    // Part 1 is the modem name (0x37), part 2 comes from 0x5902 and part 3 from 0x5903.
    if (c.decoder.Effects.ModemIdentity)
        c.decoder.Effects.ModemIdentity(part, W(text));
}

void DecodeModemName(DecodeContext& c)
{
    const AnsiString name = Printable(c.TextViewFrom(1));
    c.Row(kTechInfo, c.Phrase(406) + u": " + W(name), 55, TechColor);
    ReportModemIdentity(c, 1, name);
}

void DecodeModemIdentity(DecodeContext& c)
{
    // Adds no row; the text only goes to the ModemIdentity effect.
    ReportModemIdentity(c, c.type == 0x5902 ? 2 : 3, Printable(c.TextViewFrom(1)));
}

void DecodeInformation(DecodeContext& c)
{
    if (c.detailed)
        c.Row(kTechInfo, W(Printable(c.TextViewFrom(1))), 70, TechColor);
}

// The error number of "+CME ERROR: 30"-like texts: their digits; 0xFFFF when there are none.
WideString ModemErrorText(const DecodeContext& c, WideString (*lookup)(int))
{
    // Every digit of the trimmed text is kept, in order, wherever it stands: "+CME ERROR: 30"
    // gives "30".
    AnsiString digits;
    for (const char ch : Trimmed(c.TextViewFrom(1))) {
        if (ch >= '0' && ch <= '9')
            digits += ch;
    }
    if (digits.empty())
        return lookup(0xFFFF);
    // Leading zeros are dropped but one digit always stays: "0030" becomes "30". In "000",
    // find_first_not_of returns npos, so min(npos, 2) erases two and leaves "0".
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size() - 1));
    // Nine digits stay below 1,000,000,000, so std::stoi cannot overflow an int.
    if (digits.size() > 9) // no table knows such a number: show it as it came
        return W(digits);
    return lookup(std::stoi(digits));
}

void DecodeModemError(DecodeContext& c)
{
    const bool cme = c.type == 0x4D;
    const WideString text = ModemErrorText(c, cme ? CmeErrorText : CmsErrorText);
    // The detailed form adds the CME or CMS prefix and the error colour. The brief form shows only
    // the looked-up text, in the technical colour.
    if (c.detailed)
        c.Row(kTechInfo, (cme ? u"CME ERROR: " : u"CMS ERROR: ") + text, kTechCode, ErrorColor);
    else
        c.Row(kTechInfo, text, kTechCode, TechColor);
}

// The APN, its user name and password as the module uses them (0x4F, 0x50, 0x51).
void DecodeApn(DecodeContext& c)
{
    AnsiString text = Trimmed(c.TextViewFrom(1));
    // Double quotes are removed unless the full log was asked for.
    if (!c.LogFull())
        std::erase(text, '"');
    // Phrase 479 for 0x4F, 480 for 0x50 and 481 for 0x51.
    c.Row(kTechInfo, c.Phrase(479 + (c.type - 0x4F)) + u": " + W(text), kTechCode, TechColor);
}

void DecodeEncryptionPin(DecodeContext& c)
{
    if (!c.detailed)
        return;
    AnsiString text = "ENC PIN - ";
    // Any other d[1] adds nothing, so "ENC PIN - " is followed directly by "REG BEFORE".
    switch (c[1]) {
    case 0:
        text += "WRONG; ";
        break;
    case 1:
        text += "GOOD; ";
        break;
    case 2:
        text += "TIMEOUT; ";
        break;
    case 255:
        text += "N/A; ";
        break;
    default:
        break;
    }
    // Any non-zero byte counts as YES, here and for d[3].
    text += AnsiString("REG BEFORE - ") + (c[2] != 0 ? "YES; " : "NO; ");
    text += AnsiString("SERVICE - ") + (c[3] != 0 ? "YES; " : "NO; ");
    c.Row(kTechInfo, W(text), kTechCode, TechColor);
}

void DecodeModuleError(DecodeContext& c)
{
    const std::uint8_t reason = c[2];
    // Reasons 1..7 show phrases 537..543. Any other reason leaves the text after ": " empty, but
    // the row is still added.
    const WideString text = reason >= 1 && reason <= 7 ? c.Phrase(536 + reason) : WideString();
    c.Row(kTechInfo, c.Phrase(536) + u": " + text, kTechCode, ErrorColor);
}

void DecodeCommandError(DecodeContext& c)
{
    const std::uint32_t result = c.Le32(2);
    // When CommandResultText returns nothing, the little-endian value from d[2] is shown as hex.
    WideString text = CommandResultText(result, c.decoder.Phrase);
    if (text.empty())
        text = W(HexNumber(result, 4));
    c.Row(u"CMD ERROR", text, kTechCode, ErrorColor);
}

void DecodeNetwork(DecodeContext& c)
{
    const char* technology = "";
    // d[2] is compared with the characters '0', '7' and '9', not with the numbers. Any other value
    // leaves the technology text empty.
    switch (c[2]) {
    case '0':
        technology = "2G";
        break;
    case '7':
        technology = "CAT.M1";
        break;
    case '9':
        technology = "CAT.NB";
        break;
    default:
        break;
    }
    const int phrase = c.type == 0x590C ? 556 : 557;
    // Text from d[3] on, trimmed. Example: d[2] = '7' gives the phrase, ":", the text and "
    // ACT:CAT.M1".
    c.Row(kTechInfo, c.Phrase(phrase) + W(':' + Trimmed(c.TextViewFrom(3)) + " ACT:" + technology), kTechCode,
          TechColor);
}

void DecodeModuleRestricted(DecodeContext& c)
{
    AnsiString text = "MODULE RESTRICTED";
    if (c.detailed)
        text += ": " + Trimmed(c.TextViewFrom(2));
    c.Row(kTechInfo, W(text), kTechCode, ErrorColor);
}

void DecodeVoiceGet(DecodeContext& c)
{
    c.Row(kTechInfo, W("VOICE GET: " + Trimmed(c.TextViewFrom(2))), c.type, TechColor);
}

void DecodeVoiceFile(DecodeContext& c)
{
    // d[4] == 1 marks a good checksum; d[2..3] are shown as hex either way.
    if (c[4] == 1)
        c.Row(kTechInfo, W("VOICE FILE OK: " + c.Hex(2, 2)), c.type, TechColor);
    else
        c.Row(kTechInfo, W("VOICE FILE BAD CS: " + c.Hex(2, 2)), c.type, ErrorColor);
}

void DecodeVoiceDownload(DecodeContext& c)
{
    static constexpr const char* kSteps[] = {"START", "FINISH", "REPEAT", "FAILED"};
    // Types 0x5914..0x5917 give indexes 0..3. START and FINISH use the technical colour; REPEAT
    // and FAILED use the error colour.
    const int step = c.type - 0x5914;
    c.Row(kTechInfo, W("VOICE DL " + AnsiString(kSteps[step]) + ": ") + W(c.TextViewFrom(2)), c.type,
          step < 2 ? TechColor : ErrorColor);
}

// ---- Firmware upgrade ----

constexpr const char16_t* kUpgradeInfo = u"UPGRADE INFO";

void DecodeUpgradeStep(DecodeContext& c)
{
    WideString text;
    switch (c[1]) {
    case 1:
        text = c.Phrase(493);
        break;
    case 2:
        text = c.Phrase(494);
        break;
    case 3:
        // Sub-code 3 adds a row only in detailed form and only for d[2] of 0..5, which shows
        // phrases 495..500. Sub-codes outside 1..5 add no row.
        if (!c.detailed || c[2] > 5)
            return;
        text = c.Phrase(495 + c[2]);
        break;
    case 4:
        text = c.Phrase(501);
        break;
    case 5:
        text = UpperWide(c.Phrase(516));
        break;
    default:
        return;
    }
    c.Row(kUpgradeInfo, text, kTechCode, TechColor);
}

// Reasons of a failed upgrade: codes first..last show `phrase` and the following ones.
struct UpgradeFailure
{
    std::uint32_t first;
    std::uint32_t last;
    // Phrase of code `first`; each later code in the range adds one.
    int phrase;
    // When set, this text is shown instead of any phrase.
    const char* literal = nullptr;
};

// Example: 0x6603 shows 519 + 3 = 522, and 0x6611 shows 525 + 1 = 526.
constexpr UpgradeFailure kUpgradeFailures[] = {
    {0x6600, 0x6600, 518}, {0x6601, 0x6606, 519}, {0x6607, 0x6607, 0, "requested image not found"},
    {0x6610, 0x6612, 525}, {0x6666, 0x6666, 528},
};

void DecodeUpgradeFailure(DecodeContext& c)
{
    // Little-endian over d[1..3]: 0x03, 0x66, 0x00 give 0x006603.
    const std::uint32_t v = c[1] | c[2] << 8 | c[3] << 16;
    // The module's own spelling of the fall-back text.
    WideString reason = W("unkwnown error " + HexNumber(v, 6));
    // The first range containing v wins. When no range matches, the fallback text with six hex
    // digits stays.
    for (const UpgradeFailure& failure : kUpgradeFailures) {
        if (v >= failure.first && v <= failure.last) {
            reason = failure.literal != nullptr ? W(failure.literal)
                                                : c.Phrase(failure.phrase + static_cast<int>(v - failure.first));
            break;
        }
    }
    c.Row(kUpgradeInfo, UpperWide(c.Phrase(515)) + u": " + UpperWide(reason), kTechCode, ErrorColor);
}

void DecodeUpgradeVersion(DecodeContext& c)
{
    // Five bytes from d[1] on, after a "v".
    c.Row(kUpgradeInfo, UpperWide(c.Phrase(529)) + u": v" + UpperWide(W(c.TextView(1, 5))), kTechCode, TechColor);
}

void DecodeUpgradeStart(DecodeContext& c)
{
    if (c.detailed)
        c.Row(kUpgradeInfo, W(" START: " + c.HexFrom(1)), kTechCode, TechColor);
}

void DecodeUpgradeAck(DecodeContext& c)
{
    if (!c.detailed)
        return;
    WideString text = UpperWide(W(Printable(c.TextViewFrom(1))));
    // A reply that starts with "ERR" is replaced by a big-endian number from d[4..6], the reverse
    // of DecodeUpgradeFailure's byte order: 0x00, 0x66, 0x10 give "ERR006610".
    if (text.starts_with(u"ERR"))
        text = W("ERR" + HexNumber(c[4] << 16 | c[5] << 8 | c[6], 6));
    c.Row(kUpgradeInfo, u"SKRL ACK: " + text, kTechCode, TechColor);
}

// ---- Remote server ----

constexpr const char* kRemoteErrors[] = {
    "BAD PARAMETER",
    "START CHAR 0xA NOT FOUND",
    "END CHAR 0xD NOT FOUND",
    "WRONG CRC",
    "WRONG LEN",
    "WRONG TAG \"KDN-01\"",
    "WRONG SEQ",
    "DATA START NOT FOUND [",
    "DATA END NOT FOUND ]",
}; // by d[2] = 1..9

void DecodeRemoteStatus(DecodeContext& c)
{
    // d[1] of 1 adds an info row and 2 adds an error row; other values add nothing.
    if (c[1] == 1) {
        c.Row(u"REMOTE INFO", c.Phrase(355), 73, kRemoteInfoColor);
    } else if (c[1] == 2) {
        const std::uint8_t error = c[2];
        // d[2] of 1..9 picks the text, so 4 gives "WRONG CRC". Any other value adds an error row
        // with empty text.
        const char* text = error >= 1 && error <= std::size(kRemoteErrors) ? kRemoteErrors[error - 1] : "";
        c.Row(u"REMOTE ERROR", W(text), 73, ErrorColor);
    }
}

void DecodeRemoteIn(DecodeContext& c)
{
    c.Row(u"REMOTE IN", W(c.TextViewFrom(1)), 74, kRemoteInColor);
}

void DecodeRemoteOut(DecodeContext& c)
{
    c.Row(u"REMOTE OUT", W(c.TextViewFrom(1)), 75, kRemoteColor);
}

// The modem's connect command: ...,"host",port...: the host between the first two double quotes, the
// port after the next comma.
void DecodeRemoteInit(DecodeContext& c)
{
    // Example: text ending in ,"abc",5000 gives host "abc" and the rest "5000", shown as
    // ":abc:5000".
    std::string_view rest = c.TextViewFrom(1);
    TakeUpTo(rest, '"');
    const std::string_view host = TakeUpTo(rest, '"');
    TakeUpTo(rest, ',');
    c.Row(u"REMOTE INIT", c.Phrase(354) + W(':' + AnsiString(host) + ':' + AnsiString(rest)), 76, kRemoteColor);
}

// Maps record types to decoders. Types that share a decoder are told apart inside it by c.type.
constexpr RecordDecoderEntry kDecoders[] = {
    {0x22, DecodeTechInfo},
    {0x35, DecodeChannelState},
    {0x36, DecodeRegisters},
    {0x37, DecodeModemName},
    {0x5902, DecodeModemIdentity},
    {0x5903, DecodeModemIdentity},
    {0x46, DecodeInformation},
    {0x4D, DecodeModemError},
    {0x4E, DecodeModemError},
    {0x4F, DecodeApn},
    {0x50, DecodeApn},
    {0x51, DecodeApn},
    {0x57, DecodeEncryptionPin},
    {0x5908, DecodeModuleError},
    {0x590A, DecodeCommandError},
    {0x590C, DecodeNetwork},
    {0x590D, DecodeNetwork},
    {0x5918, DecodeModuleRestricted},
    {0x5912, DecodeVoiceGet},
    {0x5913, DecodeVoiceFile},
    {0x5914, DecodeVoiceDownload},
    {0x5915, DecodeVoiceDownload},
    {0x5916, DecodeVoiceDownload},
    {0x5917, DecodeVoiceDownload},
    {0x52, DecodeUpgradeStep},
    {0x53, DecodeUpgradeFailure},
    {0x54, DecodeUpgradeVersion},
    {0x55, DecodeUpgradeStart},
    {0x56, DecodeUpgradeAck},
    {0x49, DecodeRemoteStatus},
    {0x4A, DecodeRemoteIn},
    {0x4B, DecodeRemoteOut},
    {0x4C, DecodeRemoteInit},
};

} // namespace

void RegisterTechnicalDecoders(DecoderTable& table)
{
    table.Add(kDecoders);
}

} // namespace qrl
