/*
 * Reads keypad-bus frame definitions and filters from the text of the definitions file and matches
 * frames against them. LoadParserDefinitions splits the text into lines. A "#" line appends a
 * definition, and each following "." line goes to ApplyKey, which fills fields of that latest
 * definition. ApplyKey also finds or creates the named filter, which "color" and "checked" then
 * update. MatchFrame walks the definitions in file order and builds the match text from the masked
 * frame bytes. The log window's check list reads and changes the filters through FilterEnabled and
 * SetFilterChecked.
 */
#include "log/keybus_parser.h"

#include "util/codecs.h"
#include "util/gcc_false_positives.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <optional>
#include <string>
#include <system_error>

namespace qrl {

namespace {

// Field of a definition that a hex-pair key fills.
using SequenceField = tduomenys tKrbusParser::*;

// Maps one key name to the member that its hex-pair value replaces, so the keys that take byte
// sequences share one code path in ApplyKey.
struct SequenceKey
{
    std::string_view key;
    SequenceField field;
};

// "mask" and "maskinverted" are two spellings of the same field.
constexpr SequenceKey kSequenceKeys[] = {
    {"bytes", &tKrbusParser::Bytes},       {"mask", &tKrbusParser::Mask},
    {"maskinverted", &tKrbusParser::Mask}, {"idxmask", &tKrbusParser::IdxMask},
    {"usermask", &tKrbusParser::UserMask}, {"toasciimask", &tKrbusParser::AsciiMask},
    {"tointmask", &tKrbusParser::IntMask}, {"modulemask", &tKrbusParser::ModuleMask},
    {"sint", &tKrbusParser::SignedMask},
};

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    // Sizes are compared first, so "mask" never matches "maskinverted" as a prefix.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// A decimal number with an optional sign, as a 32-bit value; nothing when the text is not one.
std::optional<std::int32_t> ParseDecimal(std::string_view text)
{
    std::size_t i = 0;
    bool negative = false;
    // Only one leading sign is accepted; "+" or "-" alone is rejected by the next check.
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    if (i == text.size())
        return std::nullopt;
    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        value = value * 10 + (text[i] - '0');
        // The limit is 2^31 rather than INT32_MAX so that "-2147483648" survives until the sign is
        // applied. Stopping here also keeps long digit strings from overflowing the 64-bit value.
        if (value > std::int64_t{1} << 31)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    // This still rejects "+2147483648", which passed the loop at exactly 2^31.
    if (value > INT32_MAX || value < INT32_MIN)
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

// ApplyKey reads the index in currentFilter only after checking that it holds one.
QRL_GCC12_FALSE_POSITIVE_BEGIN("-Wmaybe-uninitialized")
// Applies one key line to the latest definition. False when the value cannot be read; the field then keeps
// what it had.
bool ApplyKey(std::string_view key, std::string_view value, tKrbusParser& definition,
              std::vector<tKrbusFilter>& filters, std::optional<std::size_t>& currentFilter)
{
    for (const SequenceKey& entry : kSequenceKeys) {
        if (EqualsIgnoringCase(key, entry.key)) {
            try {
                // The whole sequence is replaced, not appended to, so a repeated key keeps only
                // its last valid value.
                definition.*entry.field = HexToBytes(value);
            } catch (const ConvertError&) {
                return false;
            }
            return true;
        }
    }
    if (EqualsIgnoringCase(key, "idxoffset")) {
        const std::optional<std::int32_t> offset = ParseDecimal(value);
        if (!offset)
            return false;
        // Only the low byte is kept: 300 becomes 44 and -1 becomes 255.
        definition.IdxOffset = static_cast<std::uint8_t>(static_cast<std::uint32_t>(*offset) & 0xFF);
        return true;
    }
    if (EqualsIgnoringCase(key, "filter")) {
        definition.Filter = AnsiString(value);
        // Filter names are compared exactly, case included. Each name therefore has one filter
        // row, however many definitions use it.
        const auto it = std::find_if(filters.begin(), filters.end(),
                                     [&](const tKrbusFilter& filter) { return filter.Name == value; });
        if (it != filters.end()) {
            currentFilter = static_cast<std::size_t>(it - filters.begin());
        } else {
            // A filter first named here starts unchecked with colour 0, until "color" or "checked"
            // lines change it.
            filters.push_back(tKrbusFilter{AnsiString(value), false, 0});
            // Later "color" and "checked" lines of the same definition refer to this filter
            // through the index. A new "#" definition clears the index.
            currentFilter = filters.size() - 1;
        }
        return true;
    }
    if (EqualsIgnoringCase(key, "color")) {
        std::uint32_t color = 0;
        try {
            color = HexToInt(value);
        } catch (const ConvertError&) {
            return false;
        }
        definition.Color = color;
        // The colour also becomes the filter's row colour when a filter line came earlier in this
        // definition. With no filter line yet, only the definition gets it.
        if (currentFilter)
            filters[*currentFilter].Color = color;
        return true;
    }
    if (EqualsIgnoringCase(key, "checked")) {
        // Without a preceding filter line in this definition, "checked" has no effect but still
        // counts as valid.
        if (currentFilter)
            filters[*currentFilter].Checked = true;
        return true;
    }
    return true; // unknown keys are ignored
}
QRL_GCC12_FALSE_POSITIVE_END

} // namespace

void KeybusParserDefinitions::LoadParserDefinitions(std::string_view text, const KeybusParserErrorHandler& onError)
{
    // Editors may save the file with a UTF-8 signature; it is not part of the first line.
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);

    // The index of the filter that the latest definition's "filter" line selected, if any.
    bool haveDefinition = false; // key lines before the first definition of this text are ignored
    std::optional<std::size_t> currentFilter;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without a newline is consumed whole, so the loop always ends.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        if (line.empty())
            continue;

        // "#" alone gives a definition with an empty name.
        if (line.front() == '#') {
            tKrbusParser definition;
            definition.Name = AnsiString(line.substr(1));
            definitions_.push_back(std::move(definition));
            haveDefinition = true;
            currentFilter.reset();
            continue;
        }
        if (line.front() != '.' || !haveDefinition)
            continue; // comments, key lines before any definition and other lines

        // A line without a colon is all key and no value (".checked" needs none).
        const std::string_view body = line.substr(1);
        const std::size_t colon = body.find(':');
        const std::string_view key = body.substr(0, colon);
        // With no colon the value is empty, which the sequence and number keys reject but
        // "checked" accepts.
        const AnsiString value = colon == std::string_view::npos
                                     ? AnsiString()
                                     : CutTrim(body.substr(colon + 1), static_cast<int>(body.size()));
        // The reported line has its trailing CR already removed. Loading continues with the next
        // line either way.
        if (!ApplyKey(key, value, definitions_.back(), filters_, currentFilter) && onError)
            onError(kKeybusParserBadLine + AnsiString(line));
    }
}

void KeybusParserDefinitions::LoadParserDefinitionsFile(const std::filesystem::path& file,
                                                        const KeybusParserErrorHandler& onError)
{
    std::error_code error;
    // An error while checking for the file makes exists return false, so it is treated like a
    // missing file.
    if (!std::filesystem::exists(file, error))
        return; // the file is optional
    tduomenys bytes;
    try {
        bytes = LoadBytes(file);
    } catch (const FileError& e) {
        // A read failure is reported with the same message prefix as a bad line, followed by the
        // reason.
        if (onError)
            onError(kKeybusParserBadLine + AnsiString(e.what()));
        return;
    }
    LoadParserDefinitions(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), onError);
}

KeybusMatch KeybusParserDefinitions::MatchFrame(const tduomenys& frame) const
{
    for (const tKrbusParser& d : definitions_) {
        // Definitions without a byte pattern never match, whatever their other masks.
        if (d.Bytes.empty())
            continue;
        // The frame must cover the pattern and every extraction mask. ModuleMask and SignedMask
        // are not part of this length and are not used here.
        const std::size_t n =
            std::max({d.Bytes.size(), d.IdxMask.size(), d.UserMask.size(), d.AsciiMask.size(), d.IntMask.size()});
        if (frame.size() < n)
            continue;

        std::optional<std::uint8_t> idx;
        std::optional<std::uint8_t> user;
        AnsiString ascii;
        std::uint64_t number = 0;
        bool haveNumber = false;
        bool matched = true;
        for (std::size_t j = 0; j < n && matched; ++j) {
            const std::uint8_t f = frame[j];
            if (j < d.Bytes.size()) {
                // Bytes past the end of Mask are compared in full. Example: pattern 0x10 with mask
                // 0x0F matches frame bytes 0x10 to 0x1F.
                const std::uint8_t m = j < d.Mask.size() ? d.Mask[j] : 0;
                matched = (f & ~m & 0xFF) == (d.Bytes[j] & ~m & 0xFF);
            }
            if (j < d.IdxMask.size() && d.IdxMask[j] != 0)
                idx = d.IdxMask[j] & f;
            if (j < d.UserMask.size() && d.UserMask[j] != 0)
                user = d.UserMask[j] & f;
            if (j < d.AsciiMask.size() && d.AsciiMask[j] != 0)
                ascii += static_cast<char>(d.AsciiMask[j] & f);
            if (j < d.IntMask.size() && d.IntMask[j] != 0) {
                // Selected bytes form a big-endian number: frame bytes 0x01, 0x02 under IntMask FF
                // FF give 258.
                number = number * 256 + (d.IntMask[j] & f);
                haveNumber = true;
            }
        }
        if (!matched)
            continue;

        KeybusMatch match;
        match.Matched = true;
        match.Text = d.Name;
        if (idx)
            match.Text += std::to_string(d.IdxOffset + *idx);
        if (user)
            match.Text += " - USR:" + std::to_string(*user);
        if (!ascii.empty())
            match.Text += " - ASCII:" + ascii;
        if (haveNumber)
            match.Text += " - INT:" + std::to_string(static_cast<std::int64_t>(number));
        match.FilterName = d.Filter;
        match.Color = d.Color;
        return match;
    }
    // A default KeybusMatch with Matched false means that no definition fits.
    return {};
}

bool KeybusParserDefinitions::FilterEnabled(std::string_view name) const
{
    // Filter names are unique because ApplyKey reuses an existing row, so at most one row can
    // match here.
    return std::any_of(filters_.begin(), filters_.end(),
                       [&](const tKrbusFilter& filter) { return filter.Checked && filter.Name == name; });
}

void KeybusParserDefinitions::SetFilterChecked(std::size_t index, bool checked)
{
    // The index follows the order of Filters(), which is the order in which filter names first
    // appeared.
    if (index < filters_.size())
        filters_[index].Checked = checked;
}

} // namespace qrl
