#include "log/text_search.h"

#include <algorithm>

namespace qrl {
namespace {

// Upper-case letters of Latin Extended-A come in pairs with their lower-case letter right after them;
// which member of a pair is upper case changes from block to block.
constexpr bool IsUpperInLatinExtendedA(char16_t c)
{
    if ((c >= 0x100 && c <= 0x12F) || (c >= 0x132 && c <= 0x137) || (c >= 0x14A && c <= 0x177))
        return c % 2 == 0;
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E))
        return c % 2 == 1;
    return false;
}

// The Latin-1 bytes folded, for rows whose text is stored one byte per character.
const std::array<char, 256>& Latin1Fold()
{
    static const std::array<char, 256> table = [] {
        std::array<char, 256> t{};
        for (unsigned c = 0; c < t.size(); ++c)
            t[c] = static_cast<char>(FoldCase(static_cast<char16_t>(c)));
        return t;
    }();
    return table;
}

template <class Char, class Fold>
bool ContainsFolded(std::basic_string_view<Char> text, std::basic_string_view<Char> needle, Fold fold)
{
    if (needle.empty())
        return true;
    if (needle.size() > text.size())
        return false;
    const Char first = needle.front();
    const std::size_t last = text.size() - needle.size();
    for (std::size_t i = 0; i <= last; ++i) {
        if (fold(text[i]) != first)
            continue;
        std::size_t j = 1;
        while (j < needle.size() && fold(text[i + j]) == needle[j])
            ++j;
        if (j == needle.size())
            return true;
    }
    return false;
}

} // namespace

char16_t FoldCase(char16_t c)
{
    if (c < 0x80)
        return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return static_cast<char16_t>(c + 32);
    if (c < 0x100)
        return c;
    if (c == 0x130) // capital I with dot above
        return u'i';
    if (c == 0x178) // capital Y with diaeresis
        return 0xFF;
    if (IsUpperInLatinExtendedA(c))
        return static_cast<char16_t>(c + 1);
    if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) // Greek capitals
        return static_cast<char16_t>(c + 32);
    if (c >= 0x400 && c <= 0x40F) // Cyrillic capitals with diacritics (Ё, Ў, ...)
        return static_cast<char16_t>(c + 0x50);
    if (c >= 0x410 && c <= 0x42F) // basic Cyrillic capitals
        return static_cast<char16_t>(c + 32);
    return c;
}

WideString FoldText(std::u16string_view text)
{
    WideString folded(text.size(), u'\0');
    std::transform(text.begin(), text.end(), folded.begin(), FoldCase);
    return folded;
}

FoldedNeedle::FoldedNeedle(std::u16string_view text) : folded_(FoldText(text))
{
    narrowPossible_ = std::all_of(folded_.begin(), folded_.end(), [](char16_t c) { return c < 0x100; });
    if (narrowPossible_) {
        for (const char16_t c : folded_)
            narrow_.push_back(static_cast<char>(c));
    }
}

bool FoldedNeedle::FoundIn(std::u16string_view text) const
{
    return ContainsFolded<char16_t>(text, folded_, FoldCase);
}

bool FoldedNeedle::FoundInLatin1(std::string_view text) const
{
    if (!narrowPossible_)
        return false;
    const std::array<char, 256>& fold = Latin1Fold();
    return ContainsFolded<char>(text, narrow_, [&fold](char c) { return fold[static_cast<unsigned char>(c)]; });
}

} // namespace qrl
