/*
 * Implements the view of one log record that the family decoders read through, plus the table that
 * maps record types to decoders and the shared text helpers. Every byte read goes through
 * operator[], which gives 0 past the end, so the multi-byte readers never leave the record. The
 * span readers give empty results when the range does not fit. Row passes each decoded row to the
 * LogDecoder with a time text that TimeText fetches at most once per record. LogDecoderTable
 * registers all families into one table on first use.
 */
#include "log/decode_context.h"

#include "util/codecs.h"
#include "util/codepage.h"

#include <algorithm>
#include <locale.h>
#include <stdexcept>
#include <wctype.h>

namespace qrl {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// A locale whose character classes know every letter, for upper-casing translated texts; 0 when the
// system has none (then only ASCII letters change).
locale_t UnicodeCtype()
{
    // Created once and never freed; it stays null when the system has no such locale, and
    // UpperWide then changes only ASCII letters.
    static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    return locale;
}

} // namespace

// ---- DecodeContext ----

DecodeContext::DecodeContext(LogDecoder& d, const tduomenys& r, std::uint16_t t, bool isLive,
                             const AnsiString& timeText)
    : decoder(d), state(d.State), record(r), type(t), live(isLive), detailed(!isLive || d.LogFull), timeText_(timeText)
{
}

std::uint32_t DecodeContext::Le16(std::size_t i) const
{
    // Bytes 34 12 at i give 0x1234; when only byte i lies inside the record, the high byte reads 0
    // and the result is 0x0034.
    return (*this)[i] | static_cast<std::uint32_t>((*this)[i + 1]) << 8;
}

std::uint32_t DecodeContext::Le32(std::size_t i) const
{
    // Bytes 78 56 34 12 give 0x12345678.
    return Le16(i) | Le16(i + 2) << 16;
}

std::uint32_t DecodeContext::Be32(std::size_t i) const
{
    return static_cast<std::uint32_t>((*this)[i]) << 24 | static_cast<std::uint32_t>((*this)[i + 1]) << 16 |
           static_cast<std::uint32_t>((*this)[i + 2]) << 8 | (*this)[i + 3];
}

AnsiString DecodeContext::Hex(std::size_t i, std::size_t n) const
{
    AnsiString out;
    // The check is written as n > size - i so that i + n cannot overflow; i equal to size with n 0
    // passes and gives an empty result.
    if (i > record.size() || n > record.size() - i)
        return out;
    AppendHex(out, std::span(record).subspan(i, n));
    return out;
}

AnsiString DecodeContext::HexFrom(std::size_t i) const
{
    return i < record.size() ? Hex(i, record.size() - i) : AnsiString();
}

std::string_view DecodeContext::TextView(std::size_t i, std::size_t n) const
{
    if (i > record.size() || n > record.size() - i)
        return {};
    // The view points into the record's own bytes and is only usable while that record lives.
    return {reinterpret_cast<const char*>(record.data()) + i, n};
}

std::string_view DecodeContext::TextViewFrom(std::size_t i) const
{
    return i < record.size() ? TextView(i, record.size() - i) : std::string_view();
}

AnsiString DecodeContext::Text(std::size_t i, std::size_t n) const
{
    return AnsiString(TextView(i, n));
}

AnsiString DecodeContext::TextFrom(std::size_t i) const
{
    return AnsiString(TextViewFrom(i));
}

WideString DecodeContext::Phrase(int number) const
{
    return decoder.Phrase ? decoder.Phrase(number) : WideString();
}

const AnsiString& DecodeContext::TimeText()
{
    // A time text given by the caller wins. Otherwise the decoder's current text is fetched at the
    // first row and its address reused, so every row of one record carries the same time.
    if (!timeText_.empty())
        return timeText_;
    if (now_ == nullptr)
        now_ = &decoder.CurrentTimeText();
    return *now_;
}

void DecodeContext::Row(WideString shortText, WideString data, std::uint16_t code, std::uint32_t color,
                        const AnsiString& filterName)
{
    decoder.AddRow(std::move(shortText), std::move(data), filterName, TimeText(), code, color);
}

// ---- DecoderTable ----

void DecoderTable::Add(std::uint16_t type, RecordDecoder decode)
{
    if (Find(type) != nullptr)
        throw std::logic_error("log record type registered twice: " + HexNumber(type, 2));
    // Types below 0x59 go straight into the array. Larger ones, such as 0x5900 and 0x5901, are
    // inserted at their sorted place so Find can search them by binary search.
    if (type < single_.size()) {
        single_[type] = decode;
        return;
    }
    const auto at = std::lower_bound(paired_.begin(), paired_.end(), type,
                                     [](const auto& entry, std::uint16_t t) { return entry.first < t; });
    paired_.insert(at, {type, decode});
}

RecordDecoder DecoderTable::Find(std::uint16_t type) const
{
    if (type < single_.size())
        return single_[type];
    const auto at = std::lower_bound(paired_.begin(), paired_.end(), type,
                                     [](const auto& entry, std::uint16_t t) { return entry.first < t; });
    return at != paired_.end() && at->first == type ? at->second : nullptr;
}

const DecoderTable& LogDecoderTable()
{
    // The lambda runs once, on the first call; a duplicate registration throws out of that call.
    static const DecoderTable table = [] {
        DecoderTable t;
        RegisterPstnSmsDecoders(t);
        RegisterGprsDecoders(t);
        RegisterCloudDecoders(t);
        RegisterTechnicalDecoders(t);
        RegisterPanelDecoders(t);
        return t;
    }();
    return table;
}

// ---- Text helpers ----

WideString W(std::string_view text)
{
    return AnsiToWide(text);
}

WideString UpperWide(std::u16string_view text)
{
    WideString out(text);
    const locale_t locale = UnicodeCtype();
    for (char16_t& ch : out) {
        // ASCII is mapped by hand so it works without the locale. Surrogate halves are skipped
        // because neither half is a character on its own, and a result above 0xFFFF leaves the
        // unit as it was.
        if (ch < 0x80) {
            if (ch >= u'a' && ch <= u'z')
                ch = static_cast<char16_t>(ch - u'a' + u'A');
        } else if (locale != static_cast<locale_t>(nullptr) && (ch < 0xD800 || ch > 0xDFFF)) {
            const wint_t upper = towupper_l(static_cast<wint_t>(ch), locale);
            if (upper <= 0xFFFF)
                ch = static_cast<char16_t>(upper);
        }
    }
    return out;
}

AnsiString HexNumber(std::uint64_t v, int digits)
{
    // A 64-bit value has at most 16 hex digits. The do-while emits at least one, so 0 gives "0".
    // Example: HexNumber(0x1A, 4) fills the buffer with "A1" (n = 2), pads with "00" and gives
    // "001A".
    char buffer[17];
    int n = 0;
    do {
        buffer[n++] = kHexDigits[v & 0x0F];
        v >>= 4;
    } while (v != 0);
    AnsiString out;
    if (digits > n)
        out.assign(static_cast<std::size_t>(digits - n), '0');
    while (n > 0)
        out += buffer[--n];
    return out;
}

AnsiString Dec(std::int64_t v)
{
    return std::to_string(v);
}

AnsiString Trimmed(std::string_view text)
{
    // The cast makes bytes of 128 and above count as text, not blanks.
    auto blank = [](char ch) { return static_cast<unsigned char>(ch) <= 32; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return AnsiString(text);
}

AnsiString Printable(std::string_view text)
{
    AnsiString out;
    out.reserve(text.size());
    for (const char ch : text) {
        const auto b = static_cast<unsigned char>(ch);
        if (b >= 32 && b != 255)
            out += ch;
    }
    return out;
}

std::string_view TakeUpTo(std::string_view& rest, char separator)
{
    const std::size_t at = rest.find(separator);
    std::string_view taken = rest.substr(0, at);
    // Example: rest "ab#cd" with '#' returns "ab" and leaves "cd". Without the separator,
    // substr(0, npos) returns the whole text and rest becomes empty.
    rest = at == std::string_view::npos ? std::string_view() : rest.substr(at + 1);
    return taken;
}

bool Contains(std::string_view text, std::string_view part)
{
    return text.find(part) != std::string_view::npos;
}

bool Contains(std::u16string_view text, std::u16string_view part)
{
    return text.find(part) != std::u16string_view::npos;
}

AnsiString BinaryContactId(const DecodeContext& c, std::size_t k)
{
    AnsiString out = c[1] == 7 ? "R" : "E";
    AnsiString digits;
    for (std::size_t i = 0; i < 4; ++i) {
        const std::uint8_t b = c[k + i];
        digits += kHexDigits[b >> 4];
        digits += kHexDigits[b & 0x0F];
    }
    // Bytes 13 00 10 05 give the digits "13001005", which are split 3, 2 and 3 into "130 01 005".
    out.append(digits, 0, 3).append(" ").append(digits, 3, 2).append(" ").append(digits, 5, 3);
    return out;
}

const char* AsciiQualifier(std::uint8_t qualifier)
{
    return qualifier == '3' ? "R" : "E";
}

namespace {

// ", "-separated 1-based numbers of the set bits, in ascending order.
void AppendBitNumbers(WideString& out, const std::vector<int>& numbers)
{
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        if (i > 0)
            out += u", ";
        out += W(Dec(numbers[i]));
    }
}

} // namespace

WideString PartitionCommandText(const DecodeContext& c, std::uint8_t bits, bool withSecond)
{
    WideString out = c.Phrase(376) + u". ";
    if (withSecond)
        out += c.Phrase(377) + u". ";
    if (bits != 0) {
        std::vector<int> numbers;
        // Bit 0 is number 1, so bits 0x05 list "1, 3".
        for (int bit = 0; bit < 8; ++bit) {
            if (bits & (1u << bit))
                numbers.push_back(bit + 1);
        }
        out += c.Phrase(22) + u": ";
        AppendBitNumbers(out, numbers);
    }
    return out;
}

WideString ZoneCommandText(const DecodeContext& c, std::size_t first, std::size_t count, bool withSecond)
{
    WideString out = c.Phrase(378) + u". ";
    if (withSecond)
        out += c.Phrase(379) + u". ";
    std::vector<int> numbers;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t bits = c[first + i];
        for (int bit = 0; bit < 8; ++bit) {
            if (bits & (1u << bit))
                numbers.push_back(static_cast<int>(8 * i) + bit + 1);
        }
    }
    // The phrase 19 label appears only when at least one bit is set.
    if (!numbers.empty()) {
        out += c.Phrase(19) + u": ";
        AppendBitNumbers(out, numbers);
    }
    return out;
}

} // namespace qrl
