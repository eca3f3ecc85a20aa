#pragma once

// Conversions between the module's raw field bytes (zero-padded ANSI text, UTF-16 big-endian text, packed
// hex digits, tagged records) and the strings and byte arrays the rest of the program works with, plus a
// few file helpers. Byte positions are 0-based. Out-of-range requests give an empty or shortened result;
// only the hex and integer parsers and the file readers/writers raise errors.

#include "util/bytes.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qrl {

// ---- Hex codecs ----

// The value of one hex digit (0-9, A-F, a-f), or -1 for any other character.
int HexDigitValue(char c);

// value := value * 16 + digit for each character (0-9, A-F, a-f); wraps at 32 bits; empty text gives 0.
// Any other character raises ConvertError("Ne HEX " + text).
std::uint32_t HexToInt(std::string_view text);
// The same with a 64-bit value.
std::uint64_t HexToInt64(std::string_view text);
// length/2 bytes from pairs of hex digits; a last unpaired character is ignored. A bad digit in a pair
// raises ConvertError("Ne HEX " + text) naming the whole text.
tduomenys HexToBytes(std::string_view text);
// Upper-case hex of bytes[start .. start+count-1] without separators; empty when count <= 0 or the range
// leaves the array.
AnsiString BytesToHex(const tduomenys& bytes, int start, int count);
// Appends the upper-case hex digits of bytes to out.
void AppendHex(AnsiString& out, std::span<const std::uint8_t> bytes);
// Every byte as two upper-case hex digits followed by a blank ("0A FF "); empty for an empty array.
AnsiString BytesToHexSpaced(const tduomenys& bytes);
// Every character's 8-bit code as two upper-case hex digits.
AnsiString StrToHex(std::string_view text);

// ---- Byte and text encodings ----

// One byte per ANSI character.
tduomenys StrToBytes(std::string_view text);
// bytes[start .. start+count-1] as ANSI characters, zero bytes included; empty when count <= 0 or the range
// leaves the array.
AnsiString BytesToStr(const tduomenys& bytes, int start, int count);
// UTF-16 big-endian: high byte first, two bytes per character.
tduomenys WideToBytes(std::u16string_view text);
// count/2 characters from big-endian byte pairs starting at start (an odd count ignores the last byte);
// empty when count <= 0 or the range leaves the array.
WideString BytesToWide(const tduomenys& bytes, int start, int count);
// Copies up to count bytes from source[sourceStart..] to destination[destStart..], stopping as soon as either
// index leaves its array. The destination never grows.
void CopyBytes(tduomenys& destination, const tduomenys& source, int destStart, int count, int sourceStart);
// Copies the whole source (from index 0) to destination[destStart..] while both indexes are in range.
void CopyAllBytes(tduomenys& destination, const tduomenys& source, int destStart);
// Sets every byte to value.
void FillBytes(tduomenys& bytes, std::uint8_t value);
// The text without its zero characters (what is left of a zero-padded field).
WideString RemoveZeroChars(std::u16string_view text);
// 0 for empty text, else its decimal value (optional leading blanks and sign, 32-bit range). Anything else
// raises ConvertError("'text' is not a valid integer value").
int StrToIntOrZero(std::string_view text);

// ---- Text cleaning ----

// Characters with code >= 32 and != 255 stay; every other one becomes '.', or is dropped when drop is set.
AnsiString PrintableText(std::string_view text, bool drop);
// Characters other than 0 and 0xFFFF stay; those become '.', or are dropped when drop is set.
WideString PrintableWide(std::u16string_view text, bool drop);
// Every occurrence of oldChar replaced by newChar.
AnsiString ReplaceChar(std::string_view text, char oldChar, char newChar);
// Only the characters 0..9, in order (phone numbers typed with blanks, dashes or a plus).
AnsiString DigitsOnly(std::string_view text);
// value := value * 10 + digit over the decimal digits only, other characters skipped ("+37 6" gives 376);
// 32-bit, wraps on overflow; no digits gives 0.
std::int32_t DigitsValue(std::string_view text);
// The first character that is an ASCII letter, in the case it has in the text; '\0' when there is none.
char FirstLetter(std::string_view text);
// The text cut to its first n characters, then stripped of leading and trailing characters with code <= 32.
// Cutting comes first, so a blank at position n is trimmed away and the result is shorter than n.
AnsiString CutTrim(std::string_view text, int n);
WideString CutTrimWide(std::u16string_view text, int n);

// Only the ASCII letters change case; every other byte stays as it is (texts in any code page).
AnsiString AsciiLower(std::string_view text);
AnsiString AsciiUpper(std::string_view text);

// The lines of a text: CR LF, LF and a lone CR each end a line; an empty remainder after the last line
// break is no line. The views point into text.
std::vector<std::string_view> SplitLineViews(std::string_view text);
std::vector<AnsiString> SplitTextLines(std::string_view text);
// The lines as one text, every line (the last one included) followed by CR LF: how log files and the
// language file are written.
std::string JoinTextLines(const std::vector<AnsiString>& lines);

// ---- Search helpers ----

// If separator occurs in text: returns the part before its first occurrence and leaves in text only what
// follows it. Otherwise returns the whole text and empties it.
AnsiString SplitAt(AnsiString& text, char separator);
WideString SplitAtWide(WideString& text, char16_t separator);
// Index of the first entry equal to text ignoring ASCII letter case, -1 if none.
int IndexOfText(std::string_view text, const std::vector<AnsiString>& list);
// Walks records [length n: 16-bit little-endian][tag: 1 byte][n-1 data bytes] from start, each next record
// n+2 bytes after the previous one, and returns the data bytes of the first record with the given tag.
// The walk stops (empty result) when fewer than 4 bytes remain, at a record with n = 0, or when the
// matching record would run past the end of the array.
tduomenys FindTaggedRecord(const tduomenys& bytes, int start, std::uint8_t tag);

// ---- File helpers ----

// The whole file; FileError naming the file when it cannot be opened or read.
tduomenys LoadBytes(const std::filesystem::path& fileName);
// Creates or overwrites the file with exactly these bytes; FileError naming the file on any I/O failure.
void SaveBytes(const tduomenys& bytes, const std::filesystem::path& fileName);

// Which directory entries ListFiles reports.
enum class FileKinds
{
    Files,
    Folders,
    FilesAndFolders,
};

// True when name matches mask: '*' stands for any run of characters, '?' for exactly one; letters compare
// without regard to ASCII case, as Windows file masks do. "*.*" matches every name.
bool MatchesFileMask(std::string_view name, std::string_view mask);
// Appends to list the names (without folder, sorted) of the entries of mask's folder whose names match
// mask's last component, e.g. "/opt/manuals/*EN*.pdf". "." and ".." are never listed; a missing folder
// appends nothing.
void ListFiles(const std::filesystem::path& mask, FileKinds kinds, std::vector<std::string>& list);
// Searches folder for a file matching fileMask, then its sub-folders recursively in name order (folders
// whose names start with a dot and symbolic links to folders are skipped). Returns the full path of the
// first match, or an empty string.
std::string FindFileInTree(const std::filesystem::path& folder, std::string_view fileMask);

} // namespace qrl
