#pragma once

#include "util/bytes.h"

#include <string_view>

namespace qrl {

// The program's "system ANSI code page". The module's ANSI fields and the program's own 8-bit texts
// use it; on this platform it is Windows-1252, the code page such modules are configured with.
inline constexpr int kSystemCodePage = 1252;

// True for the Windows code pages that have conversion tables: 1250, 1251, 1252, 1253, 1254, 1257, 1258.
bool IsKnownCodePage(int codePage);

// 8-bit text to UTF-16, byte by byte. A byte that the code page leaves undefined becomes the code point
// of the same value. An unknown code page is treated as the system code page.
WideString AnsiToWide(std::string_view text, int codePage = kSystemCodePage);

// UTF-16 to 8-bit text, character by character: the inverse of AnsiToWide (so undefined bytes
// round-trip); a character the code page cannot show becomes '?'.
AnsiString WideToAnsi(std::u16string_view text, int codePage = kSystemCodePage);

// UTF-8 for terminals and files that are read by people, and back (invalid UTF-8 becomes U+FFFD).
std::string WideToUtf8(std::u16string_view text);
WideString Utf8ToWide(std::string_view text);

} // namespace qrl
