// Hex text and tagged records come from template files and module reports: any text or byte string must
// either parse or raise ConvertError, and the record walk must never leave the array.
#include "util/codecs.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

bool IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// Stops the process on a broken expectation, so the fuzzer keeps the input as a failing case.
void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

// Both parsers must succeed exactly when every character is a hex digit; an empty text counts as
// all hex and must parse.
void FuzzHexText(std::string_view text)
{
    const std::string expectedMessage = "Ne HEX " + std::string(text);
    const bool allHex = text.find_first_not_of("0123456789ABCDEFabcdef") == std::string_view::npos;
    try {
        qrl::HexToInt(text);
        qrl::HexToInt64(text);
        Check(allHex);
    } catch (const qrl::ConvertError& e) {
        // what() gives a C string, so a text holding a NUL cannot match the expected message byte
        // for byte and then only needs to be non-hex.
        Check(!allHex && (text.find('\0') != std::string_view::npos || e.what() == expectedMessage));
    }

    // Only the paired characters count: a bad last unpaired character is ignored.
    const std::string_view paired = text.substr(0, text.size() & ~std::size_t{1});
    const bool pairedHex = paired.find_first_not_of("0123456789ABCDEFabcdef") == std::string_view::npos;
    try {
        // For an odd length the last character is dropped: "a1F" is read as "a1" and gives one
        // byte.
        const qrl::tduomenys bytes = qrl::HexToBytes(text);
        Check(pairedHex && bytes.size() == text.size() / 2);
        const std::string hex = qrl::BytesToHex(bytes, 0, static_cast<int>(bytes.size()));
        Check(qrl::HexToBytes(hex) == bytes);
        for (std::size_t i = 0; i < hex.size(); ++i)
            Check(IsHexDigit(hex[i]) && (hex[i] == paired[i] || hex[i] == paired[i] - 'a' + 'A'));
    } catch (const qrl::ConvertError&) {
        Check(!pairedHex);
    }
}

void FuzzTaggedRecords(const qrl::tduomenys& bytes)
{
    const int size = static_cast<int>(bytes.size());
    // Starts of -1 and of the size lie outside the array; for an empty array size - 1 is -1 as
    // well.
    for (int start : {0, 1, size - 1, size, -1}) {
        for (int tag = 0; tag < 256; ++tag) {
            const qrl::tduomenys data = qrl::FindTaggedRecord(bytes, start, static_cast<std::uint8_t>(tag));
            // A found record's data lies after its 3-byte head, inside the array.
            Check(data.empty() || data.size() + 3 <= bytes.size() - static_cast<std::size_t>(start));
        }
    }
}

void FuzzRanges(const qrl::tduomenys& bytes)
{
    if (bytes.size() < 3)
        return;
    // Signed casts let each byte give -128 to 127, so negative starts, counts and offsets reach
    // the range functions.
    const int start = static_cast<std::int8_t>(bytes[0]);
    const int count = static_cast<std::int8_t>(bytes[1]);
    const int other = static_cast<std::int8_t>(bytes[2]);
    const std::string hex = qrl::BytesToHex(bytes, start, count);
    // An answer is empty or complete: count 4 gives 8 hex characters.
    Check(hex.empty() || hex.size() == 2 * static_cast<std::size_t>(count));
    const std::string text = qrl::BytesToStr(bytes, start, count);
    Check(text.empty() || text.size() == static_cast<std::size_t>(count));
    const std::u16string wide = qrl::BytesToWide(bytes, start, count);
    Check(wide.size() <= bytes.size() / 2);
    // The destination holds 0 to 15 bytes: other -1 becomes 255, and 255 % 16 is 15.
    qrl::tduomenys destination(static_cast<std::uint8_t>(other) % 16);
    const std::size_t before = destination.size();
    qrl::CopyBytes(destination, bytes, start, count, other);
    qrl::CopyAllBytes(destination, bytes, other);
    // The copies may only write into the destination's existing bytes, never resize it.
    Check(destination.size() == before);
    const std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // A negative count allows only an empty result.
    Check(qrl::CutTrim(view, count).size() <= static_cast<std::size_t>(count < 0 ? 0 : count));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The same input is read as text, as bytes and, in FuzzRanges, as its own start, count and
    // offset.
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const qrl::tduomenys bytes(data, data + size);
    FuzzHexText(text);
    FuzzTaggedRecords(bytes);
    FuzzRanges(bytes);
    return 0;
}
