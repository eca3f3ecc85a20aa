#include "util/codepage.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iconv.h>
#include <string>
#include <utility>
#include <vector>

namespace qrl {
namespace {

struct CodePageName
{
    int codePage;
    const char* iconvName;
};

// The Windows code pages the language file's character sets and the module's ANSI fields use.
constexpr std::array<CodePageName, 7> kCodePages{{
    {1250, "WINDOWS-1250"},
    {1251, "WINDOWS-1251"},
    {1252, "WINDOWS-1252"},
    {1253, "WINDOWS-1253"},
    {1254, "WINDOWS-1254"},
    {1257, "WINDOWS-1257"},
    {1258, "WINDOWS-1258"},
}};

struct CodePageTable
{
    std::array<char16_t, 256> toWide{};
    // (character, byte), sorted by character, one entry per byte.
    std::vector<std::pair<char16_t, std::uint8_t>> toAnsi;
};

// The character one byte stands for alone, or the byte's own value when the code page leaves it undefined.
// Every byte is converted on its own and flushed: WINDOWS-1258 holds a letter back to combine it with a
// following accent byte, which would make the table depend on the neighbouring byte.
char16_t ConvertSingleByte(iconv_t cd, std::uint8_t byte)
{
    iconv(cd, nullptr, nullptr, nullptr, nullptr); // back to the initial state
    char in = static_cast<char>(byte);
    char out[8];
    char* inPtr = &in;
    char* outPtr = out;
    std::size_t inLeft = 1;
    std::size_t outLeft = sizeof out;
    const bool converted = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1) &&
                           iconv(cd, nullptr, nullptr, &outPtr, &outLeft) != static_cast<std::size_t>(-1);
    if (!converted || inLeft != 0 || sizeof out - outLeft != 2)
        return byte;
    return static_cast<char16_t>(static_cast<std::uint8_t>(out[0]) | static_cast<std::uint8_t>(out[1]) << 8);
}

CodePageTable BuildTable(const CodePageName& page)
{
    iconv_t cd = iconv_open("UTF-16LE", page.iconvName);
    if (cd == reinterpret_cast<iconv_t>(-1))
        throw ConvertError(std::string("No conversion table for code page ") + page.iconvName);
    CodePageTable table;
    table.toAnsi.reserve(256);
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<std::uint8_t>(b);
        table.toWide[byte] = ConvertSingleByte(cd, byte);
        table.toAnsi.emplace_back(table.toWide[byte], byte);
    }
    iconv_close(cd);
    // Were two bytes ever to show the same character, the lower byte wins.
    std::sort(table.toAnsi.begin(), table.toAnsi.end());
    auto sameChar = [](const auto& a, const auto& b) { return a.first == b.first; };
    table.toAnsi.erase(std::unique(table.toAnsi.begin(), table.toAnsi.end(), sameChar), table.toAnsi.end());
    return table;
}

const CodePageTable& TableFor(int codePage)
{
    // Built once, on first use; the initialisation of a function-local static is thread-safe.
    static const std::array<CodePageTable, kCodePages.size()> tables = [] {
        std::array<CodePageTable, kCodePages.size()> built;
        for (std::size_t i = 0; i < kCodePages.size(); ++i)
            built[i] = BuildTable(kCodePages[i]);
        return built;
    }();
    auto index = [](int cp) {
        return std::find_if(kCodePages.begin(), kCodePages.end(), [cp](const auto& p) { return p.codePage == cp; }) -
               kCodePages.begin();
    };
    auto i = index(codePage);
    if (i == static_cast<std::ptrdiff_t>(kCodePages.size()))
        i = index(kSystemCodePage);
    return tables[static_cast<std::size_t>(i)];
}

constexpr char16_t kReplacement = 0xFFFD;

bool IsHighSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

bool IsLowSurrogate(char16_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

void AppendUtf8(std::string& out, char32_t cp)
{
    auto put = [&out](unsigned v) { out.push_back(static_cast<char>(v)); };
    if (cp < 0x80) {
        put(cp);
    } else if (cp < 0x800) {
        put(0xC0 | cp >> 6);
        put(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        put(0xE0 | cp >> 12);
        put(0x80 | (cp >> 6 & 0x3F));
        put(0x80 | (cp & 0x3F));
    } else {
        put(0xF0 | cp >> 18);
        put(0x80 | (cp >> 12 & 0x3F));
        put(0x80 | (cp >> 6 & 0x3F));
        put(0x80 | (cp & 0x3F));
    }
}

void AppendUtf16(WideString& out, char32_t cp)
{
    if (cp < 0x10000) {
        out.push_back(static_cast<char16_t>(cp));
    } else {
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    }
}

// Well-formed UTF-8: the lead byte fixes the number of continuation bytes and the allowed range of the
// first one, which rules out over-long forms, encoded surrogates and values above U+10FFFF.
struct Utf8Lead
{
    int continuations;
    std::uint8_t secondMin;
    std::uint8_t secondMax;
};

Utf8Lead ClassifyLead(std::uint8_t b)
{
    if (b >= 0xC2 && b <= 0xDF)
        return {1, 0x80, 0xBF};
    if (b == 0xE0)
        return {2, 0xA0, 0xBF};
    if (b == 0xED)
        return {2, 0x80, 0x9F};
    if (b >= 0xE1 && b <= 0xEF)
        return {2, 0x80, 0xBF};
    if (b == 0xF0)
        return {3, 0x90, 0xBF};
    if (b >= 0xF1 && b <= 0xF3)
        return {3, 0x80, 0xBF};
    if (b == 0xF4)
        return {3, 0x80, 0x8F};
    return {0, 0, 0}; // 0x80..0xC1 and 0xF5..0xFF never start a character
}

} // namespace

bool IsKnownCodePage(int codePage)
{
    return std::any_of(kCodePages.begin(), kCodePages.end(),
                       [codePage](const auto& p) { return p.codePage == codePage; });
}

WideString AnsiToWide(std::string_view text, int codePage)
{
    const CodePageTable& table = TableFor(codePage);
    WideString out;
    out.reserve(text.size());
    for (char c : text)
        out.push_back(table.toWide[static_cast<std::uint8_t>(c)]);
    return out;
}

AnsiString WideToAnsi(std::u16string_view text, int codePage)
{
    const CodePageTable& table = TableFor(codePage);
    AnsiString out;
    out.reserve(text.size());
    for (char16_t c : text) {
        const auto it = std::lower_bound(table.toAnsi.begin(), table.toAnsi.end(), c,
                                         [](const auto& entry, char16_t key) { return entry.first < key; });
        out.push_back(it != table.toAnsi.end() && it->first == c ? static_cast<char>(it->second) : '?');
    }
    return out;
}

std::string WideToUtf8(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            AppendUtf8(out, 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
            AppendUtf8(out, kReplacement); // a lone surrogate has no UTF-8 form
        } else {
            AppendUtf8(out, c);
        }
    }
    return out;
}

WideString Utf8ToWide(std::string_view text)
{
    WideString out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<std::uint8_t>(text[i]);
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        }
        const Utf8Lead kind = ClassifyLead(lead);
        char32_t cp = lead & (0x3F >> kind.continuations);
        std::size_t next = i + 1;
        bool valid = kind.continuations > 0;
        // Each invalid sequence becomes one U+FFFD covering its longest valid beginning (the usual
        // "maximal subpart" rule), so a bad byte never swallows the character that follows it.
        for (int k = 0; valid && k < kind.continuations; ++k) {
            if (next >= text.size()) {
                valid = false;
                break;
            }
            const auto b = static_cast<std::uint8_t>(text[next]);
            const std::uint8_t min = k == 0 ? kind.secondMin : 0x80;
            const std::uint8_t max = k == 0 ? kind.secondMax : 0xBF;
            if (b < min || b > max) {
                valid = false;
                break;
            }
            cp = cp << 6 | (b & 0x3F);
            ++next;
        }
        AppendUtf16(out, valid ? cp : kReplacement);
        i = next;
    }
    return out;
}

} // namespace qrl
