#pragma once

// Frame definitions for the panel's keypad bus. The program knows no keypad-bus frames of its own: the
// optional file "krbusparser.txt" beside the program lists byte patterns with masks that name a frame and
// pull an index, a user number, text and a number out of it, and groups them under named, coloured filters
// that the log window shows as a check list.
//
// File format (8-bit text, one entry per line):
//   (empty) or "/..."   ignored
//   "#Name"             starts a new definition called Name; no filter is current any more
//   ".key: value"       sets a field of the latest definition (key compared without case, blanks kept;
//                       the value is trimmed). Keys: bytes, mask, maskinverted, idxmask, usermask,
//                       toasciimask, tointmask, modulemask, sint (hex pairs); idxoffset (decimal);
//                       filter (text); color (hex 0x00BBGGRR); checked (no value needed)
//   anything else       ignored

#include "util/bytes.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string_view>
#include <vector>

namespace qrl {

// The file's name in the program folder.
inline constexpr const char* kKeybusParserFileName = "krbusparser.txt";
// Start of the message shown for each line whose value cannot be read; the line follows it.
inline constexpr const char* kKeybusParserBadLine = "Klaida atidarinejant faila krbusparser.txt : ";

// One frame definition. A new one has empty sequences and texts, colour 0 and index offset 0.
struct tKrbusParser
{
    AnsiString Name;            // text of a match
    tduomenys Bytes;            // pattern the frame must match
    tduomenys Mask;             // bits set here are not compared
    std::uint32_t Color = 0;    // row colour of a match, 0x00BBGGRR
    AnsiString Filter;          // name of the filter the definition belongs to
    tduomenys ModuleMask;       // kept as read; no meaning yet
    tduomenys SignedMask;       // kept as read; no meaning yet
    tduomenys IdxMask;          // selects the index value
    tduomenys UserMask;         // selects the user value
    std::uint8_t IdxOffset = 0; // added to the index value
    tduomenys AsciiMask;        // selects text characters
    tduomenys IntMask;          // selects the bytes of a big-endian number
};

// One filter row of the log window's check list.
struct tKrbusFilter
{
    AnsiString Name;
    bool Checked = false;
    std::uint32_t Color = 0; // 0x00BBGGRR
};

// The outcome of matching one frame.
struct KeybusMatch
{
    bool Matched = false;
    AnsiString Text;
    AnsiString FilterName;
    std::uint32_t Color = 0;
};

// Receives one message per line whose value is not valid; loading goes on with the next line.
using KeybusParserErrorHandler = std::function<void(const AnsiString& message)>;

// The definitions and filters of one program run, in file order. Loading only appends: definitions and
// filters are never removed.
class KeybusParserDefinitions
{
public:
    // Reads definitions from the file's text. A bad value leaves its field unchanged and is reported as
    // kKeybusParserBadLine + the line.
    void LoadParserDefinitions(std::string_view text, const KeybusParserErrorHandler& onError = {});
    // Reads the file; a missing file leaves everything empty without a message. A file that exists but
    // cannot be read is reported through onError with the reason.
    void LoadParserDefinitionsFile(const std::filesystem::path& file, const KeybusParserErrorHandler& onError = {});

    // The first definition in file order that matches the frame.
    KeybusMatch MatchFrame(const tduomenys& frame) const;

    // True when a filter with exactly this name exists and its row is checked.
    bool FilterEnabled(std::string_view name) const;
    // Checks or unchecks a filter row; an index out of range does nothing.
    void SetFilterChecked(std::size_t index, bool checked);

    const std::vector<tKrbusParser>& Definitions() const { return definitions_; }
    const std::vector<tKrbusFilter>& Filters() const { return filters_; }

private:
    std::vector<tKrbusParser> definitions_;
    std::vector<tKrbusFilter> filters_;
};

} // namespace qrl
