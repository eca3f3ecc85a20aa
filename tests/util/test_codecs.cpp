/*
 * Unit tests for the codec and helper functions: hex parsing and formatting, conversions between
 * strings and tduomenys byte vectors, copying and filling bytes, integer parsing, text cleaning,
 * searching, tagged-record lookup and file helpers. Most tests are table-driven. A local Case
 * struct lists inputs with the expected output, and a loop checks each row with EXPECT_EQ,
 * streaming the inputs as the failure message. Conversion failures are compared as text through
 * ConvertErrorOf. File tests each create a test::TempDir and work only under its path.
 */
#include "support/temp_dir.h"
#include "util/bytes.h"
#include "util/codecs.h"

#include <climits>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace qrl {
namespace {

using namespace std::string_literals;

// Runs f and returns the ConvertError message, or "(no error)".
template <typename F>
std::string ConvertErrorOf(F f)
{
    // Only ConvertError is caught, so any other exception leaves the lambda and reaches the test
    // framework.
    try {
        f();
    } catch (const ConvertError& e) {
        return e.what();
    }
    // No expected message equals this text, so a call that does not throw fails the comparison.
    return "(no error)";
}

TEST(HexCodecs, HexToIntParsesAndWraps)
{
    struct Case
    {
        std::string text;
        std::uint32_t value;
    };
    // Upper- and lower-case digits are both accepted, and empty text reads as 0. Extra digits wrap
    // modulo 2^32, so "100000000", which is 0x100000000, keeps only its low 32 bits, 0.
    const Case cases[] = {
        {"", 0},
        {"1f", 31},
        {"1F", 31},
        {"0aBc", 0xABC},
        {"FFFFFFFF", 0xFFFFFFFF},
        {"100000000", 0},
        {"123456789", 0x23456789}, // 32-bit wrap keeps the low 8 digits
    };
    for (const Case& c : cases)
        EXPECT_EQ(HexToInt(c.text), c.value) << c.text;
    // HexToInt64 follows the same rules at 64 bits, so all 16 digits fit without wrapping.
    EXPECT_EQ(HexToInt64("FFFFFFFFFFFFFFFF"), 0xFFFFFFFFFFFFFFFFull);
    EXPECT_EQ(HexToInt64("123456789abcdef0"), 0x123456789ABCDEF0ull);
    EXPECT_EQ(HexToInt64(""), 0u);
}

TEST(HexCodecs, BadDigitsRaiseNeHexWithTheWholeText)
{
    // Each text holds a character outside 0-9, a-f and A-F: a blank, the x of a 0x prefix, a sign
    // or a raw 0xFF byte. Both parsers must quote the whole input after the "Ne HEX " prefix.
    for (const std::string& text : {"1G"s, " 1"s, "0x1F"s, "-1"s, "1F "s, "1\xFF"s}) {
        EXPECT_EQ(ConvertErrorOf([&] { HexToInt(text); }), "Ne HEX " + text);
        EXPECT_EQ(ConvertErrorOf([&] { HexToInt64(text); }), "Ne HEX " + text);
    }
    // HexToBytes names the whole text, not just the pair that failed.
    EXPECT_EQ(ConvertErrorOf([] { HexToBytes("00AZ11"); }), "Ne HEX 00AZ11");
    // A bad digit in the first pair also reports the full text.
    EXPECT_EQ(ConvertErrorOf([] { HexToBytes("G0"); }), "Ne HEX G0");
}

TEST(HexCodecs, HexToBytesPairsDigitsAndIgnoresALastUnpairedOne)
{
    struct Case
    {
        std::string text;
        tduomenys bytes;
    };
    // Digits are read two at a time from the start. With an odd length the last character is
    // dropped, so "ABC" gives the single byte 0xAB and "A" gives nothing.
    const Case cases[] = {
        {"", {}},
        {"A", {}},
        {"ABC", {0xAB}},
        {"ABG", {0xAB}}, // the unpaired character is not even looked at
        {"00ff7E", {0x00, 0xFF, 0x7E}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HexToBytes(c.text), c.bytes) << c.text;
}

TEST(HexCodecs, BytesToHexRangeRules)
{
    const tduomenys bytes{0x01, 0xAB, 0xFF};
    struct Case
    {
        int start, count;
        std::string hex;
    };
    // Each row is start and count, selecting bytes[start, start + count). Any range that is empty,
    // negative or reaches past the 3 bytes gives "" rather than a clipped result. For example, {2,
    // 2} asks for bytes 2 and 3 and gets "", although byte 2 exists. The INT_MAX rows also expect
    // "", so start + count must not wrap round to a small sum that passes the bound check.
    const Case cases[] = {
        {0, 3, "01ABFF"}, {1, 2, "ABFF"}, {2, 1, "FF"}, {2, 2, ""},       {0, 4, ""},       {0, 0, ""},
        {0, -1, ""},      {-1, 2, ""},    {3, 0, ""},   {INT_MAX, 1, ""}, {1, INT_MAX, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BytesToHex(bytes, c.start, c.count), c.hex) << c.start << "," << c.count;

    // BytesToHexSpaced puts a blank after every byte, the last one included, and gives "" for no
    // bytes.
    EXPECT_EQ(BytesToHexSpaced({}), "");
    EXPECT_EQ(BytesToHexSpaced({0x0A, 0xFF, 0x00}), "0A FF 00 ");
    // Each char is printed as an unsigned byte, so 0xFF gives FF. The s suffix keeps the embedded
    // zero, which prints as 00.
    EXPECT_EQ(StrToHex("A\xFF\0z"s), "41FF007A");
    // Hex text made by BytesToHex reads back to the same bytes.
    tduomenys all(256);
    // Covering every byte value 0 to 255 makes the round trip go through every digit pair.
    for (int i = 0; i < 256; ++i)
        all[i] = static_cast<std::uint8_t>(i);
    EXPECT_EQ(HexToBytes(BytesToHex(all, 0, 256)), all);
}

TEST(ByteEncodings, AnsiBytesKeepZeroBytesAndObeyRanges)
{
    EXPECT_EQ(StrToBytes(""), tduomenys{});
    // The s suffix keeps the embedded zero in the std::string. StrToBytes copies it and the 0xE0
    // byte unchanged.
    EXPECT_EQ(StrToBytes("A\0\xE0"s), (tduomenys{0x41, 0x00, 0xE0}));

    const tduomenys field{'O', 'K', 0, 0, 'x'};
    EXPECT_EQ(BytesToStr(field, 0, 5), "OK\0\0x"s);
    EXPECT_EQ(BytesToStr(field, 1, 2), "K\0"s);
    EXPECT_EQ(BytesToStr(field, 4, 1), "x");
    // Each pair is start and count: running past the end, count zero or negative, start negative
    // or past the last byte, and both at INT_MAX. All of them give "", never a shortened string.
    const std::pair<int, int> outside[] = {{4, 2}, {0, 0}, {0, -3}, {-1, 2}, {5, 1}, {INT_MAX, INT_MAX}};
    for (auto [start, count] : outside)
        EXPECT_EQ(BytesToStr(field, start, count), "") << start << "," << count;
}

TEST(ByteEncodings, WideBytesAreBigEndianPairs)
{
    // Each pair of bytes is one UTF-16 unit, high byte first, so 00 41 is 'A'.
    const tduomenys ab{0x00, 0x41, 0x00, 0x42};
    struct Case
    {
        int start, count;
        std::u16string text;
    };
    // Only whole pairs inside the array count. Count 3 from start 0 gives just 'A' and drops the
    // odd byte. Start 1 pairs 41 00 into U+4100. Count 1 gives "" because no pair completes.
    // Ranges past the 4 bytes, or with a negative or zero value, give "".
    const Case cases[] = {
        {0, 4, u"AB"}, {0, 3, u"A"}, {1, 2, u"\u4100"}, {2, 2, u"B"}, {0, 1, u""},
        {0, 5, u""},   {3, 2, u""},  {-1, 2, u""},      {0, 0, u""},  {0, -2, u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BytesToWide(ab, c.start, c.count), c.text) << c.start << "," << c.count;

    // The text includes U+FFFF and a surrogate pair. WideToBytes splits each unit on its own, high
    // byte first, without looking at pairs, and BytesToWide restores the exact units.
    const std::u16string text = u"A\u0105\u20AC\uFFFF\xD83D\xDE00";
    const tduomenys bytes = WideToBytes(text);
    EXPECT_EQ(bytes, (tduomenys{0x00, 0x41, 0x01, 0x05, 0x20, 0xAC, 0xFF, 0xFF, 0xD8, 0x3D, 0xDE, 0x00}));
    EXPECT_EQ(BytesToWide(bytes, 0, static_cast<int>(bytes.size())), text);
}

TEST(ByteEncodings, CopyBytesStopsAtEitherEndAndNeverGrows)
{
    const tduomenys source{1, 2, 3};
    struct Case
    {
        int destStart, count, sourceStart;
        tduomenys result;
    };
    // The argument order is destStart, count, sourceStart. The copy length is the smallest of
    // count, the room left in dest and the bytes left in source. {2, 3, 0} copies only 1 and 2
    // because dest has two slots left, and {0, 9, 1} copies 2 and 3. A start at or past either
    // end, a negative start or a zero count leaves dest untouched.
    const Case cases[] = {
        {0, 3, 0, {1, 2, 3, 0xEE}},           {1, 3, 0, {0xEE, 1, 2, 3}},          {2, 3, 0, {0xEE, 0xEE, 1, 2}},
        {0, 9, 1, {2, 3, 0xEE, 0xEE}},        {3, 1, 2, {0xEE, 0xEE, 0xEE, 3}},    {0, 2, 3, {0xEE, 0xEE, 0xEE, 0xEE}},
        {4, 3, 0, {0xEE, 0xEE, 0xEE, 0xEE}},  {0, 0, 0, {0xEE, 0xEE, 0xEE, 0xEE}}, {-1, 3, 0, {0xEE, 0xEE, 0xEE, 0xEE}},
        {0, 3, -1, {0xEE, 0xEE, 0xEE, 0xEE}},
    };
    for (const Case& c : cases) {
        // Refilling dest with 0xEE for every row makes any byte written outside the expected span
        // visible.
        tduomenys dest(4, 0xEE);
        CopyBytes(dest, source, c.destStart, c.count, c.sourceStart);
        EXPECT_EQ(dest, c.result) << c.destStart << "," << c.count << "," << c.sourceStart;
    }

    tduomenys empty;
    // A destination of size 0 stays empty, so CopyBytes never resizes it.
    CopyBytes(empty, source, 0, 3, 0);
    EXPECT_TRUE(empty.empty());

    tduomenys dest(4, 0xEE);
    // CopyAllBytes copies the whole source from the given dest offset, clipped at the end of dest.
    // At offset 2 only 1 and 2 fit.
    CopyAllBytes(dest, source, 2);
    EXPECT_EQ(dest, (tduomenys{0xEE, 0xEE, 1, 2}));
    CopyAllBytes(dest, source, 0);
    EXPECT_EQ(dest, (tduomenys{1, 2, 3, 2}));
    // Offsets -1 and 4, which is dest's size, copy nothing, as the unchanged result below shows.
    CopyAllBytes(dest, source, -1);
    CopyAllBytes(dest, source, 4);
    EXPECT_EQ(dest, (tduomenys{1, 2, 3, 2}));

    // FillBytes overwrites every existing element and leaves an empty vector empty.
    FillBytes(dest, 0x5A);
    EXPECT_EQ(dest, tduomenys(4, 0x5A));
    FillBytes(empty, 1);
    EXPECT_TRUE(empty.empty());
}

TEST(ByteEncodings, StrToIntOrZero)
{
    // Accepted forms are empty text as 0, one leading sign, leading blanks and leading zeros,
    // across the full int range.
    const std::pair<std::string, int> valid[] = {
        {"", 0},
        {"0", 0},
        {"42", 42},
        {"-7", -7},
        {"+7", 7},
        {"  12", 12},
        {"007", 7},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
    };
    for (const auto& [text, value] : valid)
        EXPECT_EQ(StrToIntOrZero(text), value) << text;
    // Trailing text, a lone blank or sign, two signs, a hex prefix, a decimal point and values one
    // past either int limit all throw. The message quotes the text in single quotes.
    for (const std::string text : {"abc", "12a", "1 ", " ", "-", "+-1", "0x10", "2147483648", "-2147483649", "1.5"}) {
        EXPECT_EQ(ConvertErrorOf([&] { StrToIntOrZero(text); }), "'" + text + "' is not a valid integer value");
    }
}

TEST(TextCleaning, PrintableTextAndWide)
{
    struct Case
    {
        std::string text, kept, dropped;
    };
    // Bytes below 0x20, and also 0xFF, become '.' when the flag is false and are removed when it
    // is true. The blank, 0x7F, 0x80 and 0xFE pass through in both modes.
    const Case cases[] = {
        {"A\0B"s, "A.B", "AB"},
        {"\x1F \x7F\x80\xFE\xFF", ". \x7F\x80\xFE.", " \x7F\x80\xFE"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PrintableText(c.text, false), c.kept);
        EXPECT_EQ(PrintableText(c.text, true), c.dropped);
    }
    // In the wide version only U+0000 and U+FFFF are replaced or removed, while 0x1F and U+FFFE
    // are kept, so its rule differs from PrintableText.
    const std::u16string wide = u"\0A\x1F\xFFFF\xFFFE"s;
    EXPECT_EQ(PrintableWide(wide, false), u".A\x1F.\xFFFE");
    EXPECT_EQ(PrintableWide(wide, true), u"A\x1F\xFFFE");
    // Every zero unit goes, including runs and zeros at either end.
    EXPECT_EQ(RemoveZeroChars(u"\0A\0\0B\0"s), u"AB");
    // Adjacent separators are each replaced, so the empty field between them survives.
    EXPECT_EQ(ReplaceChar("a;b;;c", ';', ','), "a,b,,c");
}

TEST(TextCleaning, DigitsOnlyAndDigitsValueWrapAt32Bits)
{
    struct Case
    {
        std::string text, digits;
        std::int32_t value;
    };
    // DigitsOnly keeps only ASCII '0' to '9'. DigitsValue reads those digits modulo 2^32 and takes
    // the result as signed 32-bit. So 2147483648 becomes INT32_MIN, 4294967295 becomes -1, and
    // 4294967306 is 2^32 + 10, giving 10. No digits gives 0.
    const Case cases[] = {
        {"+37 6", "376", 376},
        {"", "", 0},
        {"abc", "", 0},
        {"+370 (612) 34-567", "37061234567", static_cast<std::int32_t>(37061234567ull % 4294967296ull)},
        {"2147483647", "2147483647", INT32_MAX},
        {"2147483648", "2147483648", INT32_MIN},
        {"4294967295", "4294967295", -1},
        {"4294967306", "4294967306", 10},
        {"\xB2\xB3 9", "9", 9}, // superscript digits of code pages are not digits
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DigitsOnly(c.text), c.digits) << c.text;
        EXPECT_EQ(DigitsValue(c.text), c.value) << c.text;
    }
}

TEST(TextCleaning, FirstLetter)
{
    // The result is the first ASCII letter, or '\0' when there is none. High bytes such as 0xE0
    // and 0xC0, and the neighbours of the letter ranges ('@', '[', '`', '{'), are skipped.
    const std::pair<std::string, char> cases[] = {
        {"123aB", 'a'}, {"..Z1", 'Z'}, {"123", '\0'}, {"", '\0'}, {"\xE0\xC0x", 'x'}, {"@[`{q", 'q'},
    };
    for (const auto& [text, letter] : cases)
        EXPECT_EQ(FirstLetter(text), letter) << text;
}

TEST(TextCleaning, CutTrimCutsBeforeTrimming)
{
    struct Case
    {
        std::string text;
        int n;
        std::string result;
    };
    // The text is first cut to n characters, and then characters with codes 32 and below are
    // removed from both ends. For example, "  abc  " cut to 4 is "  ab", which trims to "ab". A
    // count of zero or below gives "".
    const Case cases[] = {
        {"ABCDEFGHIJKLMNO PQRS", 16, "ABCDEFGHIJKLMNO"}, // the blank at 16 is trimmed after the cut
        {"  abc  ", 10, "abc"},
        {"  abc  ", 4, "ab"},
        {"\t\x01x y\x1F\x20", 10, "x y"},
        {"\xA0x\xA0", 10, "\xA0x\xA0"}, // codes above 32 are kept even when they look blank
        {"abc", 0, ""},
        {"abc", -1, ""},
        {"   ", 3, ""},
        {"", 5, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CutTrim(c.text, c.n), c.result) << c.text << " / " << c.n;

    EXPECT_EQ(CutTrimWide(u"ABCDEFGHIJKLMNO PQRS", 16), u"ABCDEFGHIJKLMNO");
    // The wide version trims the leading zero unit and blank, and keeps U+3000 and the trailing
    // 0x7F because their codes are above 32.
    EXPECT_EQ(CutTrimWide(u"\0 \u0105\u3000 \x7F"s, 10), u"\u0105\u3000 \x7F");
    EXPECT_EQ(CutTrimWide(u"ab", -5), u"");
}

TEST(SearchHelpers, SplitAtTakesThePartBeforeTheFirstSeparator)
{
    struct Case
    {
        std::string text, head, rest;
    };
    // SplitAt returns the text before the first separator and leaves the text after it in the
    // argument. Without a separator it returns everything and empties the argument.
    const Case cases[] = {
        {"a,b,c", "a", "b,c"}, {"abc", "abc", ""}, {",x", "", "x"}, {"x,", "x", ""}, {"", "", ""},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        EXPECT_EQ(SplitAt(text, ','), c.head) << c.text;
        EXPECT_EQ(text, c.rest) << c.text;
    }
    // Repeated calls walk through the fields. After the last separator nothing remains.
    std::u16string wide = u"\u0105=\u0107=";
    EXPECT_EQ(SplitAtWide(wide, u'='), u"\u0105");
    EXPECT_EQ(SplitAtWide(wide, u'='), u"\u0107");
    EXPECT_EQ(wide, u"");
    wide = u"none";
    EXPECT_EQ(SplitAtWide(wide, u'='), u"none");
    EXPECT_EQ(wide, u"");
}

TEST(SearchHelpers, IndexOfTextIgnoresAsciiCase)
{
    // The result is the index of the first whole-string match ignoring ASCII case. "BETA" finds
    // "beta" at 1 before the exact "BETA" at 2, empty text matches the empty entry, and a prefix
    // such as "alph" does not match.
    const std::vector<std::string> list{"Alpha", "beta", "BETA", "", "\xE0"};
    EXPECT_EQ(IndexOfText("BETA", list), 1);
    EXPECT_EQ(IndexOfText("alpha", list), 0);
    EXPECT_EQ(IndexOfText("", list), 3);
    EXPECT_EQ(IndexOfText("\xC0", list), -1); // only ASCII letters fold
    EXPECT_EQ(IndexOfText("alph", list), -1);
    EXPECT_EQ(IndexOfText("x", {}), -1);
}

TEST(SearchHelpers, FindTaggedRecordWalkAndStoppingRules)
{
    struct Case
    {
        const char* what;
        tduomenys bytes;
        int start;
        std::uint8_t tag;
        tduomenys result;
    };
    const tduomenys two{0x03, 0x00, 0x07, 0x11, 0x22, 0x02, 0x00, 0x09, 0x33};
    // Each record is a 16-bit little-endian length n, then a tag byte and n - 1 data bytes, and
    // the next record starts n + 2 bytes later. The result is the data of the first record whose
    // tag matches. In two, the first record is 03 00 07 11 22, so the second begins at 5. The walk
    // returns nothing, instead of skipping on, once a record would run past the end, n is 0, fewer
    // than 4 bytes remain, or start lies outside the array.
    const Case cases[] = {
        {"second record", two, 0, 0x09, {0x33}},
        {"first record", two, 0, 0x07, {0x11, 0x22}},
        {"no such tag", two, 0, 0x05, {}},
        {"data bytes are not tags", two, 0, 0x11, {}},
        {"start at the second record", two, 5, 0x09, {0x33}},
        {"start past the first record", two, 5, 0x07, {}},
        {"negative start", two, -1, 0x09, {}},
        {"start past the end", two, 100, 0x09, {}},
        {"matching record runs past the end", {0x05, 0x00, 0x09, 0x33, 0x44}, 0, 0x09, {}},
        {"earlier record runs past the end", {0x09, 0x00, 0x07, 0x11, 0x02, 0x00, 0x09, 0x33}, 0, 0x09, {}},
        {"n = 0 ends the walk", {0x00, 0x00, 0x09, 0x44, 0x02, 0x00, 0x09, 0x55}, 0, 0x09, {}},
        {"n = 0 after a record", {0x01, 0x00, 0x07, 0x00, 0x00, 0x09, 0x02, 0x00, 0x09, 0x55}, 0, 0x09, {}},
        {"fewer than 4 bytes left", {0x01, 0x00, 0x07, 0x02, 0x00, 0x09}, 0, 0x09, {}},
        {"16-bit little-endian length",
         [] {
             // Bytes 01 01 give n = 257, so the first record with its length takes 259 bytes.
             // Resizing to 0x0101 + 2 puts the second record exactly where the walk lands.
             tduomenys b{0x01, 0x01, 0x07};
             b.resize(0x0101 + 2, 0xAA);
             b.insert(b.end(), {0x03, 0x00, 0x09, 0x5A, 0xA5});
             return b;
         }(),
         0,
         0x09,
         {0x5A, 0xA5}},
        {"maximal length runs past the end", {0xFF, 0xFF, 0x09, 0x01}, 0, 0x09, {}},
        {"empty array", {}, 0, 0x09, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindTaggedRecord(c.bytes, c.start, c.tag), c.result) << c.what;
}

TEST(FileHelpers, SaveAndLoadBytesExactly)
{
    test::TempDir dir;
    const std::string name = dir.File("data.bin");
    tduomenys all(300);
    // i * 7 wraps through byte values, so the 300 bytes form a varied pattern rather than a plain
    // count.
    for (std::size_t i = 0; i < all.size(); ++i)
        all[i] = static_cast<std::uint8_t>(i * 7);
    SaveBytes(all, name);
    EXPECT_EQ(LoadBytes(name), all);
    SaveBytes({0x00, 0x0A}, name); // overwriting truncates
    // Reading the raw content shows that the 0x0A byte is stored as is, with no line-ending
    // translation.
    EXPECT_EQ(test::ReadFileText(name), "\0\n"s);
    SaveBytes({}, name);
    EXPECT_TRUE(LoadBytes(name).empty());

    // A 40000-byte file whose last byte differs from the rest checks that nothing is lost or
    // padded at the end.
    tduomenys big(40000, 0x5C);
    big.back() = 1;
    SaveBytes(big, name);
    EXPECT_EQ(LoadBytes(name), big);
}

TEST(FileHelpers, IoFailuresNameTheFile)
{
    test::TempDir dir;
    // This lambda is the FileError counterpart of ConvertErrorOf.
    auto fileErrorOf = [](auto f) -> std::string {
        try {
            f();
        } catch (const FileError& e) {
            return e.what();
        }
        return "(no error)";
    };
    const std::string missing = dir.File("missing.bin");
    // Each failure must mention the path: a missing file, a folder opened as a file, a save into a
    // missing folder and a save onto a folder. Only find is used, so the rest of the message is
    // free.
    EXPECT_NE(fileErrorOf([&] { LoadBytes(missing); }).find(missing), std::string::npos);
    EXPECT_NE(fileErrorOf([&] { LoadBytes(dir.Path()); }).find(dir.Path().string()), std::string::npos);
    const std::string inMissingFolder = dir.File("no/such/folder.bin");
    EXPECT_NE(fileErrorOf([&] { SaveBytes({1}, inMissingFolder); }).find(inMissingFolder), std::string::npos);
    EXPECT_NE(fileErrorOf([&] { SaveBytes({1}, dir.Path()); }).find(dir.Path().string()), std::string::npos);
    // A failed save must not create the missing folder chain.
    EXPECT_FALSE(std::filesystem::exists(inMissingFolder));
}

TEST(FileHelpers, MatchesFileMask)
{
    struct Case
    {
        const char* name;
        const char* mask;
        bool matches;
    };
    // Matching ignores case. * matches any run, including none, and ? matches exactly one
    // character. "*.*" matches a name without a dot, an empty mask matches nothing, and a literal
    // '*' in the name is covered by the mask's '*'.
    const Case cases[] = {
        {"Manual_EN.pdf", "*EN*.pdf", true},
        {"manual_en.PDF", "*EN*.pdf", true},
        {"Manual_LT.pdf", "*EN*.pdf", false},
        {"a.txt", "?.txt", true},
        {"ab.txt", "?.txt", false},
        {".txt", "?.txt", false},
        {"README", "*.*", true},
        {"README", "*", true},
        {"abc", "a*b*c", true},
        {"abXbc", "a*bc", true},
        {"abcd", "a*c", false},
        {"", "*", true},
        {"", "?", false},
        {"x", "", false},
        {"a*b", "a*b", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchesFileMask(c.name, c.mask), c.matches) << c.name << " ~ " << c.mask;
}

TEST(FileHelpers, ListFilesByKind)
{
    test::TempDir dir;
    for (const char* name : {"a.pdf", "B.PDF", "c.txt"})
        test::WriteFileText(dir.File(name), "x");
    // A folder named sub.pdf also fits the mask, so the kind argument decides whether it is
    // listed.
    std::filesystem::create_directory(dir.Path() / "sub.pdf");
    const auto mask = dir.Path() / "*.pdf";

    // ListFiles appends bare names to the list and keeps "kept". The expected names are in byte
    // order, upper case before lower, and the mask matches "B.PDF" without regard to case.
    std::vector<std::string> list{"kept"};
    ListFiles(mask, FileKinds::Files, list);
    EXPECT_EQ(list, (std::vector<std::string>{"kept", "B.PDF", "a.pdf"}));
    list.clear();
    ListFiles(mask, FileKinds::Folders, list);
    EXPECT_EQ(list, (std::vector<std::string>{"sub.pdf"}));
    list.clear();
    ListFiles(dir.Path() / "*", FileKinds::FilesAndFolders, list);
    EXPECT_EQ(list, (std::vector<std::string>{"B.PDF", "a.pdf", "c.txt", "sub.pdf"}));
    list.clear();
    // A mask in a missing folder adds nothing and does not throw.
    ListFiles(dir.Path() / "nowhere" / "*.pdf", FileKinds::FilesAndFolders, list);
    EXPECT_TRUE(list.empty());
}

TEST(FileHelpers, FindFileInTreeSearchesFolderFirstAndSkipsDotFolders)
{
    test::TempDir dir;
    namespace fs = std::filesystem;
    // The tree has a target two levels down under a, another under z, a file found only inside
    // .hidden, and b holding a symlink back to the root, which the search must get through without
    // looping.
    for (const char* sub : {"a/deep", "z", ".hidden", "b"})
        fs::create_directories(dir.Path() / sub);
    test::WriteFileText(dir.File("a/deep/target.txt"), "");
    test::WriteFileText(dir.File("z/target.txt"), "");
    test::WriteFileText(dir.File(".hidden/only.txt"), "");
    fs::create_directory_symlink(dir.Path(), dir.Path() / "b" / "loop");

    // The expected path shows a depth-first walk in name order: a, including a/deep, is searched
    // before z.
    EXPECT_EQ(FindFileInTree(dir.Path(), "TARGET.*"), (dir.Path() / "a/deep/target.txt").string());
    // Once the root folder itself holds a match, that match wins over every subfolder.
    test::WriteFileText(dir.File("target.txt"), "");
    EXPECT_EQ(FindFileInTree(dir.Path(), "target.txt"), (dir.Path() / "target.txt").string());
    // Folders whose names start with a dot are skipped, unless one is the root passed in, as the
    // next line shows.
    EXPECT_EQ(FindFileInTree(dir.Path(), "only.txt"), "");
    EXPECT_EQ(FindFileInTree(dir.Path() / ".hidden", "only.txt"), (dir.Path() / ".hidden/only.txt").string());
    EXPECT_EQ(FindFileInTree(dir.Path(), "absent"), "");
    // A missing root gives "".
    EXPECT_EQ(FindFileInTree(dir.Path() / "nowhere", "*"), "");
}

} // namespace
} // namespace qrl
