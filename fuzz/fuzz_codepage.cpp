// Text from the language file, template files and module fields is converted between code pages, UTF-16
// and UTF-8; every byte string must round-trip without a crash or a changed character.
#include "util/codepage.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

constexpr int kPages[] = {1250, 1251, 1252, 1253, 1254, 1257, 1258};

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

bool IsSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDFFF;
}

// The text with every surrogate that is not part of a proper pair replaced by U+FFFD.
std::u16string ReplaceLoneSurrogates(std::u16string_view text)
{
    std::u16string out(text);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const bool high = out[i] >= 0xD800 && out[i] <= 0xDBFF;
        if (high && i + 1 < out.size() && out[i + 1] >= 0xDC00 && out[i + 1] <= 0xDFFF)
            ++i;
        else if (IsSurrogate(out[i]))
            out[i] = 0xFFFD;
    }
    return out;
}

void FuzzAnsi(std::string_view text)
{
    for (int cp : kPages) {
        const std::u16string wide = qrl::AnsiToWide(text, cp);
        Check(wide.size() == text.size());
        Check(qrl::WideToAnsi(wide, cp) == text);
    }
}

void FuzzWide(std::u16string_view wide)
{
    for (int cp : kPages) {
        const std::string ansi = qrl::WideToAnsi(wide, cp);
        Check(ansi.size() == wide.size());
        const std::u16string back = qrl::AnsiToWide(ansi, cp);
        for (std::size_t i = 0; i < wide.size(); ++i)
            Check(back[i] == wide[i] || (ansi[i] == '?' && back[i] == u'?'));
    }
    const std::u16string cleaned = ReplaceLoneSurrogates(wide);
    Check(qrl::Utf8ToWide(qrl::WideToUtf8(wide)) == cleaned);
}

void FuzzUtf8(std::string_view text)
{
    const std::u16string wide = qrl::Utf8ToWide(text);
    Check(ReplaceLoneSurrogates(wide) == wide);
    const std::string again = qrl::WideToUtf8(wide);
    Check(qrl::Utf8ToWide(again) == wide);
    // Text without replacement characters was valid UTF-8 and comes back byte for byte.
    if (wide.find(u'\uFFFD') == std::u16string::npos)
        Check(again == text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    FuzzAnsi(text);
    FuzzUtf8(text);
    std::u16string wide(size / 2, u'\0');
    for (std::size_t i = 0; i < wide.size(); ++i)
        wide[i] = static_cast<char16_t>(data[2 * i] | data[2 * i + 1] << 8);
    FuzzWide(wide);
    return 0;
}
