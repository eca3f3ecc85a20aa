#pragma once

// Text search in log rows without regard to case. The rows hold English, Lithuanian and Russian texts, so
// case folding covers the Latin letters (Basic Latin, Latin-1 and Latin Extended-A, where the Baltic
// letters live) and the basic Cyrillic alphabet; other characters compare as they are.

#include "util/bytes.h"

#include <array>
#include <string_view>

namespace qrl {

// The lower-case form of a character (the character itself when it has none in the covered alphabets).
char16_t FoldCase(char16_t c);
WideString FoldText(std::u16string_view text);

// A search text prepared once and tried against many texts.
class FoldedNeedle
{
public:
    FoldedNeedle() = default;
    explicit FoldedNeedle(std::u16string_view text);

    bool Empty() const { return folded_.empty(); }
    const WideString& Folded() const { return folded_; }

    // Whether text contains the needle, case folded. An empty needle is in every text.
    bool FoundIn(std::u16string_view text) const;
    // The same for a text of one byte per character (Latin-1: the byte is the code point).
    bool FoundInLatin1(std::string_view text) const;

private:
    WideString folded_;
    std::string narrow_; // the folded needle as Latin-1 bytes, when every character fits
    bool narrowPossible_ = true;
};

} // namespace qrl
