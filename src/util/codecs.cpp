/*
 * Converts between raw byte arrays, hex digit text, 8-bit and UTF-16 big-endian text, and lines of
 * text, and reads, writes and searches files. The anonymous helpers serve the public functions:
 * ParseHex serves both integer parsers, RangeInside checks every (start, count) request,
 * CutTrimImpl and SplitAtImpl serve both string widths, and MatchesFileMask serves both directory
 * walks. A bad range gives an empty or shortened result instead of an error. Only bad hex or
 * decimal text throws ConvertError, and only a failed open, read or write throws FileError.
 */
#include "util/codecs.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <span>
#include <system_error>

namespace qrl {

// Checks the three ASCII ranges in turn, so 'c' gives 12 and 'G' gives -1. ParseHex and HexToBytes
// test for that -1.
int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}
namespace {

// Indexed by a nibble 0..15, so every hex output of this file is upper case.
constexpr char kHexDigits[] = "0123456789ABCDEF";

// The message carries the whole text, not the offending character.
[[noreturn]] void ThrowNotHex(std::string_view text)
{
    throw ConvertError("Ne HEX " + std::string(text));
}

// Shared by the 32- and 64-bit parsers: unsigned arithmetic, so long texts wrap instead of overflowing.
template <typename Unsigned>
Unsigned ParseHex(std::string_view text)
{
    Unsigned value = 0;
    for (char c : text) {
        const int digit = HexDigitValue(c);
        if (digit < 0)
            ThrowNotHex(text);
        // Unsigned arithmetic wraps instead of failing: "1F" gives 1, then 1*16+15 = 31, while
        // "100000000" as 32 bits gives 0. Empty text skips the loop and gives 0.
        value = static_cast<Unsigned>(value * 16u + static_cast<Unsigned>(digit));
    }
    return value;
}

void AppendHexByte(std::string& out, std::uint8_t b)
{
    // High nibble first, so 0xA5 appends 'A' then '5'.
    out.push_back(kHexDigits[b >> 4]);
    out.push_back(kHexDigits[b & 0x0F]);
}

// True when [start, start + count) is a non-empty range inside an array of the given size.
bool RangeInside(std::size_t size, int start, int count)
{
    // The sum is taken in 64 bits so that start + count near INT_MAX cannot overflow. With size
    // 10, start 8 and count 3, 11 > 10 rejects the range.
    return count > 0 && start >= 0 &&
           static_cast<std::int64_t>(start) + static_cast<std::int64_t>(count) <= static_cast<std::int64_t>(size);
}

[[noreturn]] void ThrowNotInteger(std::string_view text)
{
    throw ConvertError("'" + std::string(text) + "' is not a valid integer value");
}

bool IsDecimalDigit(char c)
{
    return c >= '0' && c <= '9';
}

char AsciiLower(char c)
{
    // Only 'A'..'Z' move. Bytes above 127, negative when char is signed, fall outside the range
    // and stay as they are.
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    // The size test comes first, so the single-range std::equal never reads past the end of b.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}

// Cut to n characters, then strip characters with code <= 32 at both ends (blanks and control codes that
// pad the module's fields).
template <typename Char>
std::basic_string<Char> CutTrimImpl(std::basic_string_view<Char> text, int n)
{
    if (n <= 0)
        return {};
    // substr clamps, so an n larger than the text keeps it all.
    text = text.substr(0, static_cast<std::size_t>(n));
    // Compares as unsigned so that bytes above 127 are not taken for padding.
    auto isPad = [](Char c) { return static_cast<std::make_unsigned_t<Char>>(c) <= 32; };
    auto first = std::find_if_not(text.begin(), text.end(), isPad);
    // The backward search stops at first, so a text of padding only gives first == last and an
    // empty result.
    auto last = std::find_if_not(text.rbegin(), std::make_reverse_iterator(first), isPad).base();
    return std::basic_string<Char>(first, last);
}

template <typename Char>
std::basic_string<Char> SplitAtImpl(std::basic_string<Char>& text, Char separator)
{
    const auto pos = text.find(separator);
    std::basic_string<Char> head;
    // Without a separator the text is moved out and then cleared explicitly, since a moved-from
    // string has no guaranteed contents.
    if (pos == std::basic_string<Char>::npos) {
        head = std::move(text);
        text.clear();
    } else {
        head = text.substr(0, pos);
        // Erases pos + 1 characters so the separator goes too: "a,b,c" returns "a" and leaves
        // "b,c".
        text.erase(0, pos + 1);
    }
    return head;
}

std::string ErrnoText(int error)
{
    return std::generic_category().message(error);
}

struct FileCloser
{
    // Lets FilePtr close the file on every early throw.
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

} // namespace

// ---- Hex codecs ----

std::uint32_t HexToInt(std::string_view text)
{
    return ParseHex<std::uint32_t>(text);
}

std::uint64_t HexToInt64(std::string_view text)
{
    return ParseHex<std::uint64_t>(text);
}

tduomenys HexToBytes(std::string_view text)
{
    // The size is halved and rounded down, so in "ABC" the 'C' is never read.
    tduomenys bytes(text.size() / 2);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const int high = HexDigitValue(text[2 * i]);
        const int low = HexDigitValue(text[2 * i + 1]);
        if (high < 0 || low < 0)
            ThrowNotHex(text);
        // "7f" gives 7*16 + 15 = 127.
        bytes[i] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return bytes;
}

// The two digits of every byte value, so a byte costs one copy.
constexpr auto kHexPairs = [] {
    // Built at compile time: pairs[0xA5] holds {'A','5'}.
    std::array<std::array<char, 2>, 256> pairs{};
    for (std::size_t b = 0; b < pairs.size(); ++b)
        pairs[b] = {kHexDigits[b >> 4], kHexDigits[b & 0x0F]};
    return pairs;
}();

void AppendHex(AnsiString& out, std::span<const std::uint8_t> bytes)
{
    // Sized once and filled through a pointer: a push_back per digit costs more than the digits.
    const std::size_t old = out.size();
    out.resize(old + bytes.size() * 2);
    // The pointer is taken after resize, so it points into the final buffer.
    char* digit = out.data() + old;
    for (const std::uint8_t b : bytes) {
        std::memcpy(digit, kHexPairs[b].data(), 2);
        digit += 2;
    }
}

AnsiString BytesToHex(const tduomenys& bytes, int start, int count)
{
    AnsiString out;
    // A bad range yields an empty string rather than an error.
    if (RangeInside(bytes.size(), start, count))
        AppendHex(out, std::span(bytes).subspan(static_cast<std::size_t>(start), static_cast<std::size_t>(count)));
    return out;
}

AnsiString BytesToHexSpaced(const tduomenys& bytes)
{
    AnsiString out;
    // Three characters per byte, a trailing blank included.
    out.reserve(bytes.size() * 3);
    for (std::uint8_t b : bytes) {
        AppendHexByte(out, b);
        out.push_back(' ');
    }
    return out;
}

AnsiString StrToHex(std::string_view text)
{
    AnsiString out;
    out.reserve(text.size() * 2);
    // The unsigned cast keeps a byte such as 0xE9 from becoming a negative index.
    for (char c : text)
        AppendHexByte(out, static_cast<std::uint8_t>(c));
    return out;
}

// ---- Byte and text encodings ----

tduomenys StrToBytes(std::string_view text)
{
    return tduomenys(text.begin(), text.end());
}

AnsiString BytesToStr(const tduomenys& bytes, int start, int count)
{
    if (!RangeInside(bytes.size(), start, count))
        return {};
    // Zero bytes inside the range are copied, not treated as an end.
    const auto first = bytes.begin() + start;
    return AnsiString(first, first + count);
}

tduomenys WideToBytes(std::u16string_view text)
{
    tduomenys bytes;
    bytes.reserve(text.size() * 2);
    for (char16_t c : text) {
        // High byte first: 0x0100 becomes 01 00.
        bytes.push_back(static_cast<std::uint8_t>(c >> 8));
        bytes.push_back(static_cast<std::uint8_t>(c & 0xFF));
    }
    return bytes;
}

WideString BytesToWide(const tduomenys& bytes, int start, int count)
{
    WideString out;
    if (!RangeInside(bytes.size(), start, count))
        return out;
    const auto begin = static_cast<std::size_t>(start);
    // An odd count drops the last byte: count 5 gives 2 characters.
    const auto chars = static_cast<std::size_t>(count) / 2;
    out.reserve(chars);
    for (std::size_t i = 0; i < chars; ++i)
        out.push_back(static_cast<char16_t>(bytes[begin + 2 * i] << 8 | bytes[begin + 2 * i + 1]));
    return out;
}

void CopyBytes(tduomenys& destination, const tduomenys& source, int destStart, int count, int sourceStart)
{
    // Bad arguments do nothing, and the destination is never resized.
    if (destStart < 0 || sourceStart < 0 || count <= 0)
        return;
    auto d = static_cast<std::size_t>(destStart);
    auto s = static_cast<std::size_t>(sourceStart);
    // Stops at whichever comes first: count, the destination's end or the source's end. With a
    // destination of size 4, destStart 2 and count 5, two bytes are copied.
    for (int copied = 0; copied < count && d < destination.size() && s < source.size(); ++copied)
        destination[d++] = source[s++];
}

void CopyAllBytes(tduomenys& destination, const tduomenys& source, int destStart)
{
    if (destStart < 0)
        return;
    auto d = static_cast<std::size_t>(destStart);
    for (std::size_t s = 0; s < source.size() && d < destination.size(); ++s)
        destination[d++] = source[s];
}

void FillBytes(tduomenys& bytes, std::uint8_t value)
{
    std::fill(bytes.begin(), bytes.end(), value);
}

WideString RemoveZeroChars(std::u16string_view text)
{
    WideString out;
    out.reserve(text.size());
    // Zero characters are removed anywhere in the text, not only at its end.
    std::copy_if(text.begin(), text.end(), std::back_inserter(out), [](char16_t c) { return c != 0; });
    return out;
}

int StrToIntOrZero(std::string_view text)
{
    // Only fully empty text gives 0. Blanks alone, or a sign alone, reach the throw below.
    if (text.empty())
        return 0;
    std::size_t i = 0;
    // Only ' ' is skipped. A tab, or a trailing blank in "12 ", fails the digit test.
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    if (i == text.size())
        ThrowNotInteger(text);
    std::int64_t value = 0;
    // The negative limit is 2147483648, so INT_MIN parses. value never exceeds the limit before
    // the next multiply, so 64 bits cannot overflow.
    const std::int64_t limit =
        negative ? -static_cast<std::int64_t>(std::numeric_limits<int>::min()) : std::numeric_limits<int>::max();
    for (; i < text.size(); ++i) {
        if (!IsDecimalDigit(text[i]))
            ThrowNotInteger(text);
        value = value * 10 + (text[i] - '0');
        // Checked after each digit: "2147483648" throws, "-2147483648" does not.
        if (value > limit)
            ThrowNotInteger(text);
    }
    // Negating 2147483648 in 64 bits gives exactly INT_MIN, which fits.
    return static_cast<int>(negative ? -value : value);
}

// ---- Text cleaning ----

AnsiString PrintableText(std::string_view text, bool drop)
{
    AnsiString out;
    out.reserve(text.size());
    for (char c : text) {
        const auto code = static_cast<unsigned char>(c);
        // 127 stays, while control codes below 32 and byte 255 are replaced or dropped.
        if (code >= 32 && code != 255)
            out.push_back(c);
        else if (!drop)
            out.push_back('.');
    }
    return out;
}

WideString PrintableWide(std::u16string_view text, bool drop)
{
    WideString out;
    out.reserve(text.size());
    for (char16_t c : text) {
        if (c != 0 && c != 0xFFFF)
            out.push_back(c);
        else if (!drop)
            out.push_back(u'.');
    }
    return out;
}

AnsiString ReplaceChar(std::string_view text, char oldChar, char newChar)
{
    AnsiString out(text);
    std::replace(out.begin(), out.end(), oldChar, newChar);
    return out;
}

AnsiString DigitsOnly(std::string_view text)
{
    AnsiString out;
    std::copy_if(text.begin(), text.end(), std::back_inserter(out), IsDecimalDigit);
    return out;
}

std::int32_t DigitsValue(std::string_view text)
{
    // "4294967296" wraps to 0. Sums of 2^31 or more come out negative after the cast.
    std::uint32_t value = 0; // unsigned, so overflow wraps as the module's 32-bit arithmetic does
    for (char c : text) {
        if (IsDecimalDigit(c))
            value = value * 10u + static_cast<std::uint32_t>(c - '0');
    }
    return static_cast<std::int32_t>(value);
}

char FirstLetter(std::string_view text)
{
    const auto it = std::find_if(text.begin(), text.end(), [](char c) {
        // Lowering first lets one range test cover both cases, while the original character is
        // returned.
        const char lower = AsciiLower(c);
        return lower >= 'a' && lower <= 'z';
    });
    return it == text.end() ? '\0' : *it;
}

AnsiString CutTrim(std::string_view text, int n)
{
    return CutTrimImpl(text, n);
}

WideString CutTrimWide(std::u16string_view text, int n)
{
    return CutTrimImpl(text, n);
}

// ---- Search helpers ----

AnsiString SplitAt(AnsiString& text, char separator)
{
    return SplitAtImpl(text, separator);
}

WideString SplitAtWide(WideString& text, char16_t separator)
{
    return SplitAtImpl(text, separator);
}

int IndexOfText(std::string_view text, const std::vector<AnsiString>& list)
{
    for (std::size_t i = 0; i < list.size(); ++i) {
        // Returns the first match, so a duplicate later in the list is never reported.
        if (EqualIgnoringAsciiCase(text, list[i]))
            return static_cast<int>(i);
    }
    return -1;
}

tduomenys FindTaggedRecord(const tduomenys& bytes, int start, std::uint8_t tag)
{
    if (start < 0)
        return {};
    const std::size_t size = bytes.size();
    std::size_t pos = static_cast<std::size_t>(start);
    // pos may pass the end after a record that runs past it; the size check then ends the walk.
    while (pos < size && size - pos >= 4) {
        // Little-endian: bytes 05 00 give n = 5.
        const std::size_t n = bytes[pos] | static_cast<std::size_t>(bytes[pos + 1]) << 8;
        if (n == 0)
            break;
        const std::size_t dataStart = pos + 3;
        // For bytes 04 00 07 a b c at pos 10: tag at 12, data 13..15, next record at 16.
        const std::size_t recordEnd = pos + 2 + n; // one past the last data byte
        if (bytes[pos + 2] == tag) {
            // Only a matching record is checked against the end. A record with n = 1 matches with
            // no data bytes, which looks the same as not found.
            if (recordEnd > size)
                break;
            return tduomenys(bytes.begin() + static_cast<std::ptrdiff_t>(dataStart),
                             bytes.begin() + static_cast<std::ptrdiff_t>(recordEnd));
        }
        pos = recordEnd;
    }
    return {};
}

// ---- File helpers ----

tduomenys LoadBytes(const std::filesystem::path& fileName)
{
    const std::string name = fileName.string();
    // errno is cleared so that the message does not report an earlier call's error.
    errno = 0;
    FilePtr file(std::fopen(name.c_str(), "rb"));
    if (!file)
        throw FileError("Cannot open file " + name + ": " + ErrnoText(errno));
    tduomenys bytes;
    std::uint8_t buffer[16384];
    for (;;) {
        const std::size_t got = std::fread(buffer, 1, sizeof buffer, file.get());
        bytes.insert(bytes.end(), buffer, buffer + got);
        // A short read ends the loop on end of file or on an error, and ferror tells the two
        // apart.
        if (got < sizeof buffer)
            break;
    }
    if (std::ferror(file.get()))
        throw FileError("Cannot read file " + name + ": " + ErrnoText(errno));
    return bytes;
}

void SaveBytes(const tduomenys& bytes, const std::filesystem::path& fileName)
{
    const std::string name = fileName.string();
    errno = 0;
    FilePtr file(std::fopen(name.c_str(), "wb"));
    if (!file)
        throw FileError("Cannot create file " + name + ": " + ErrnoText(errno));
    // With no bytes the write is skipped, but the file is still created or truncated.
    const bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
    // Saved because fclose may overwrite errno.
    const int writeErrno = errno;
    // Close explicitly: a full disk may only show when the buffered bytes are flushed.
    const bool closed = std::fclose(file.release()) == 0;
    if (!written || !closed)
        throw FileError("Cannot write file " + name + ": " + ErrnoText(written ? errno : writeErrno));
}

bool MatchesFileMask(std::string_view name, std::string_view mask)
{
    // Matches every name, even one with no dot, which the general walk below would reject for
    // "*.*".
    if (mask == "*.*" || mask == "*")
        return true;
    // Greedy matching with one back-track point: the last '*' seen.
    std::size_t n = 0, m = 0;
    std::size_t starMask = std::string_view::npos, starName = 0;
    while (n < name.size()) {
        if (m < mask.size() && (mask[m] == '?' || AsciiLower(mask[m]) == AsciiLower(name[n]))) {
            ++n;
            ++m;
        } else if (m < mask.size() && mask[m] == '*') {
            // Records the star and first lets it match nothing.
            starMask = m++;
            starName = n;
        } else if (starMask != std::string_view::npos) {
            // On a mismatch the last star takes one more name character and the mask resumes after
            // it. Name "ac" with mask "*c": 'c' against 'a' fails, the star takes 'a', then 'c'
            // matches.
            m = starMask + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    // Trailing stars match the empty rest.
    while (m < mask.size() && mask[m] == '*')
        ++m;
    return m == mask.size();
}

void ListFiles(const std::filesystem::path& mask, FileKinds kinds, std::vector<std::string>& list)
{
    namespace fs = std::filesystem;
    const std::string pattern = mask.filename().string();
    // A bare mask searches the current folder.
    const fs::path folder = mask.has_parent_path() ? mask.parent_path() : fs::path(".");
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec)
        return;
    std::vector<std::string> found;
    // A failed step ends the listing, and what was found so far is kept.
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec)
            break;
        std::error_code typeError;
        // An entry whose type cannot be read counts as a file.
        const bool isFolder = it->is_directory(typeError);
        // Files wants entries that are not folders, Folders wants folders only.
        const bool wanted = kinds == FileKinds::FilesAndFolders || (kinds == FileKinds::Folders) == isFolder;
        const std::string name = it->path().filename().string();
        if (wanted && MatchesFileMask(name, pattern))
            found.push_back(name);
    }
    // Only this call's names are sorted. Entries already in list stay in front of them.
    std::sort(found.begin(), found.end());
    list.insert(list.end(), found.begin(), found.end());
}

std::string FindFileInTree(const std::filesystem::path& folder, std::string_view fileMask)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec)
        return {};
    std::vector<fs::path> files, folders;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec)
            break;
        std::error_code typeError;
        const std::string name = it->path().filename().string();
        if (it->is_directory(typeError)) {
            // Links to folders are not followed: a link to a parent folder would never end the search.
            if (!name.starts_with('.') && !it->is_symlink(typeError))
                folders.push_back(it->path());
        } else if (MatchesFileMask(name, fileMask)) {
            files.push_back(it->path());
        }
    }
    if (!files.empty())
        return std::min_element(files.begin(), files.end())->string();
    std::sort(folders.begin(), folders.end());
    // Depth first, in name order, and the first non-empty result ends the search.
    for (const fs::path& sub : folders) {
        std::string found = FindFileInTree(sub, fileMask);
        if (!found.empty())
            return found;
    }
    return {};
}

AnsiString AsciiLower(std::string_view text)
{
    AnsiString lower(text);
    for (char& c : lower)
        c = AsciiLower(c);
    return lower;
}

AnsiString AsciiUpper(std::string_view text)
{
    AnsiString upper(text);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return upper;
}

std::vector<std::string_view> SplitLineViews(std::string_view text)
{
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        // CR LF counts as one break: "a\r\n\r\nb" gives "a", "" and "b". "a\n" ends with start
        // equal to the size, so no empty line follows.
        start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    return lines;
}

std::vector<AnsiString> SplitTextLines(std::string_view text)
{
    const std::vector<std::string_view> views = SplitLineViews(text);
    return std::vector<AnsiString>(views.begin(), views.end());
}

std::string JoinTextLines(const std::vector<AnsiString>& lines)
{
    std::size_t size = 0;
    for (const AnsiString& line : lines)
        size += line.size() + 2;
    std::string text;
    text.reserve(size);
    for (const AnsiString& line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

} // namespace qrl
