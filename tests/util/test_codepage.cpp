/*
 * Tests conversion between single-byte code page text and UTF-16, and between UTF-16 and UTF-8.
 * For each page in kKnownPages, AnsiToWide and WideToAnsi must map known bytes both ways, and must
 * turn each byte the page leaves undefined into the code point with the same number. They must
 * also round-trip all 256 bytes, with unmappable characters becoming '?'. The UTF-8 tests cover
 * every encoding length and surrogate pairs. They also check that lone surrogates and malformed
 * bytes turn into U+FFFD.
 */
#include "util/codepage.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace qrl {
namespace {

using namespace std::string_literals;

// IsKnownCodePage must be true for each of these pages, and every test that loops over pages uses
// this list.
const int kKnownPages[] = {1250, 1251, 1252, 1253, 1254, 1257, 1258};

TEST(CodePage, KnownCharactersBothWays)
{
    struct Case
    {
        int codePage;
        unsigned char byte;
        char16_t ch;
    };
    // Bytes 0x80 to 0xFF are where the pages differ. 1251 and 1252 both reach the euro sign, from
    // 0x88 and 0x80 respectively.
    const Case cases[] = {
        {1250, 0xB9, u'\u0105'}, // a with ogonek
        {1250, 0x8A, u'\u0160'}, // S with caron
        {1251, 0xE0, u'\u0430'}, // Cyrillic a
        {1251, 0x88, u'\u20AC'}, // euro sign
        {1252, 0x80, u'\u20AC'}, {1252, 0xE9, u'\u00E9'},
        {1252, 0x9F, u'\u0178'}, {1253, 0xC1, u'\u0391'}, // Greek capital alpha
        {1254, 0xF0, u'\u011F'},                          // g with breve
        {1257, 0xE8, u'\u010D'},                          // c with caron
        {1258, 0xC3, u'\u0102'},                          // A with breve
        {1258, 0xCC, u'\u0300'},                          // combining grave accent
        {1258, 0xFE, u'\u20AB'},                          // dong sign
    };
    for (const Case& c : cases) {
        const std::string ansi(1, static_cast<char>(c.byte));
        EXPECT_EQ(AnsiToWide(ansi, c.codePage), std::u16string(1, c.ch)) << c.codePage << " " << int(c.byte);
        EXPECT_EQ(WideToAnsi(std::u16string(1, c.ch), c.codePage), ansi) << c.codePage << " " << int(c.byte);
    }
    for (int cp : kKnownPages) {
        EXPECT_TRUE(IsKnownCodePage(cp));
        // Bytes 0x00 to 0x7F are identical on every page, and the s suffix keeps the trailing zero
        // in both strings.
        EXPECT_EQ(AnsiToWide("Az09 ~\x7F\0"s, cp), u"Az09 ~\x7F\0"s) << cp;
    }
}

TEST(CodePage, UndefinedBytesMapToTheSameCodePoint)
{
    // A byte a page leaves unassigned decodes to the code point with the same value, for example
    // 0x81 in 1252 to U+0081, and that code point encodes back to the byte, so no byte is lost.
    const std::vector<std::pair<int, std::vector<unsigned char>>> undefined = {
        {1250, {0x81, 0x83, 0x88, 0x90, 0x98}},
        {1251, {0x98}},
        {1252, {0x81, 0x8D, 0x8F, 0x90, 0x9D}},
        {1253, {0x81, 0x88, 0x8A, 0x8C, 0x8D, 0x8E, 0x8F, 0x90, 0x98, 0x9A, 0x9C, 0x9D, 0x9E, 0x9F, 0xAA, 0xD2, 0xFF}},
        {1254, {0x81, 0x8D, 0x8E, 0x8F, 0x90, 0x9D, 0x9E}},
        {1257, {0x81, 0x83, 0x88, 0x8A, 0x8C, 0x90, 0x98, 0x9A, 0x9C, 0x9F, 0xA1, 0xA5}},
        {1258, {0x81, 0x8A, 0x8D, 0x8E, 0x8F, 0x90, 0x9A, 0x9D, 0x9E}},
    };
    for (const auto& [cp, bytes] : undefined) {
        for (unsigned char b : bytes) {
            const std::string ansi(1, static_cast<char>(b));
            EXPECT_EQ(AnsiToWide(ansi, cp), std::u16string(1, char16_t{b})) << cp << " " << int(b);
            EXPECT_EQ(WideToAnsi(std::u16string(1, char16_t{b}), cp), ansi) << cp << " " << int(b);
        }
    }
}

TEST(CodePage, EveryByteRoundTripsOnEveryPage)
{
    std::string all(256, '\0');
    for (int i = 0; i < 256; ++i)
        all[i] = static_cast<char>(i);
    for (int cp : kKnownPages) {
        const std::u16string wide = AnsiToWide(all, cp);
        // Each byte yields exactly one UTF-16 unit, so the length stays 256, with 1258's accent
        // bytes included.
        ASSERT_EQ(wide.size(), 256u) << cp;
        EXPECT_EQ(WideToAnsi(wide, cp), all) << cp;
    }
}

TEST(CodePage, Windows1258ConvertsEachByteAlone)
{
    // A letter followed by an accent byte stays two characters; nothing is held back at the end.
    EXPECT_EQ(AnsiToWide("a\xCC", 1258), u"a\u0300");
    EXPECT_EQ(AnsiToWide("\xCC", 1258), u"\u0300");
    EXPECT_EQ(AnsiToWide("a", 1258), u"a");
    EXPECT_EQ(WideToAnsi(u"a\u0300", 1258), "a\xCC");
    // The precomposed letter has no single byte in this code page.
    EXPECT_EQ(WideToAnsi(u"\u1EA1", 1258), "?");
}

TEST(CodePage, UnmappableCharactersAndUnknownPages)
{
    // A character missing from the page becomes one '?', and its neighbours are kept.
    EXPECT_EQ(WideToAnsi(u"x\u0430y", 1252), "x?y");
    EXPECT_EQ(WideToAnsi(u"\u0430\u20AC", 1251), "\xE0\x88");
    EXPECT_EQ(WideToAnsi(u"\u0105", 1251), "?");
    // Surrogates are 16-bit characters no code page shows: one '?' each.
    EXPECT_EQ(WideToAnsi(u"\xD83D\xDE00!", 1252), "\?\?!");
    EXPECT_EQ(WideToAnsi(u"\xDC00", 1250), "?");
    // U+FFFF has no byte. U+0081 is an undefined 1252 byte, so it maps back to 0x81.
    EXPECT_EQ(WideToAnsi(u"\uFFFF\u0081", 1252), "?\x81");
    // A code page without a table falls back to the system code page.
    for (int cp : {0, 866, 1255, 65001, -1}) {
        EXPECT_FALSE(IsKnownCodePage(cp));
        // These expectations assume a fallback page that maps 0x80 to the euro sign and 0xE0 to
        // U+00E0, and that has no byte for U+0430.
        EXPECT_EQ(AnsiToWide("\x80\xE0", cp), u"\u20AC\u00E0") << cp;
        EXPECT_EQ(WideToAnsi(u"\u20AC\u0430", cp), "\x80?") << cp;
    }
    // The page argument can be left out, and the result matches the fallback above.
    EXPECT_EQ(AnsiToWide("\x80"), u"\u20AC");
    EXPECT_EQ(AnsiToWide(""), u"");
    EXPECT_EQ(WideToAnsi(u""), "");
}

TEST(Utf8, EncodesAndDecodesAllPlanes)
{
    struct Case
    {
        std::u16string wide;
        std::string utf8;
    };
    // The boundaries of the 1-, 2- and 3-byte forms are covered: U+007F and U+0080, U+07FF and
    // U+0800, U+D7FF and U+E000 around the surrogate range, and U+FFFF. Surrogate pairs become
    // 4-byte forms.
    const Case cases[] = {
        {u"", ""},
        {u"A\0z"s, "A\0z"s},
        {u"\u007F\u0080", "\x7F\xC2\x80"},
        {u"\u0105\u07FF", "\xC4\x85\xDF\xBF"},
        {u"\u0800\u20AC\uFFFF", "\xE0\xA0\x80\xE2\x82\xAC\xEF\xBF\xBF"},
        {u"\uD7FF\uE000", "\xED\x9F\xBF\xEE\x80\x80"},
        {u"\xD83D\xDE00", "\xF0\x9F\x98\x80"}, // U+1F600 through a surrogate pair
        {u"\xD800\xDC00", "\xF0\x90\x80\x80"}, // U+10000
        {u"\xDBFF\xDFFF", "\xF4\x8F\xBF\xBF"}, // U+10FFFF
        {u"\uFFFD", "\xEF\xBF\xBD"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WideToUtf8(c.wide), c.utf8);
        EXPECT_EQ(Utf8ToWide(c.utf8), c.wide);
    }
}

TEST(Utf8, LoneSurrogatesBecomeReplacementCharacters)
{
    // After a round trip through UTF-8, each unpaired surrogate comes back as U+FFFD. In the last
    // row the first high surrogate has no low partner, while the valid pair after it survives.
    const std::pair<std::u16string, std::u16string> cases[] = {
        {u"\xD800", u"\uFFFD"},
        {u"a\xDC00"
         "b",
         u"a\uFFFDb"},
        {u"\xDE00\xD83D", u"\uFFFD\uFFFD"}, // a pair in the wrong order
        {u"x\xD83D", u"x\uFFFD"},
        {u"\xD83D\xD83D\xDE00", u"\uFFFD\xD83D\xDE00"},
    };
    for (const auto& [wide, decoded] : cases)
        EXPECT_EQ(Utf8ToWide(WideToUtf8(wide)), decoded);
}

TEST(Utf8, InvalidSequencesBecomeOneReplacementEach)
{
    // Each byte that cannot start or continue a valid sequence gives its own U+FFFD, so over-long,
    // surrogate and out-of-range forms give one per byte. A truncated valid prefix gives one
    // U+FFFD for the whole prefix, and decoding restarts at the next byte.
    const std::pair<std::string, std::u16string> cases[] = {
        {"\x80", u"\uFFFD"},
        {"a\xBF"
         "b",
         u"a\uFFFDb"},
        {"\xC0\xAF", u"\uFFFD\uFFFD"}, // over-long '/'
        {"\xC1\x81", u"\uFFFD\uFFFD"},
        {"\xE0\x80\x80", u"\uFFFD\uFFFD\uFFFD"},           // over-long 3-byte form
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},           // an encoded surrogate
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"}, // above U+10FFFF
        {"\xF5\x80", u"\uFFFD\uFFFD"},
        {"\xFF\xFE", u"\uFFFD\uFFFD"},
        {"\xE2\x82"
         "A",
         u"\uFFFDA"},            // truncated, the next character survives
        {"\xE2\x82", u"\uFFFD"}, // truncated at the end
        {"\xF0\x9F\x98", u"\uFFFD"},
        {"\xF0\x9F\x98\xC3\xA9", u"\uFFFD\u00E9"},
        {"\xC3", u"\uFFFD"},
    };
    for (const auto& [utf8, wide] : cases)
        EXPECT_EQ(Utf8ToWide(utf8), wide) << WideToUtf8(wide);
}

} // namespace
} // namespace qrl
