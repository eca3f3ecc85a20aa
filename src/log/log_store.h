#pragma once

// The rows of the log window and which of them are shown. A session can collect millions of rows, so a
// row is kept in a compact form: its DATA text in a shared text arena (one byte per character when the
// text allows it), its SHORT label and frame-filter name as indexes into small tables of distinct texts,
// and its time as an index into the list of distinct consecutive time texts. Filtering never moves rows:
// it rebuilds the list of the indexes of the visible rows, which is what the window's view shows.

#include "log/log_row.h"
#include "log/text_search.h"
#include "util/bytes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qrl {

class KeybusParserDefinitions;

// The category check boxes of the log window, top to bottom.
enum class LogCategory : std::uint8_t
{
    PauseAutoScroll,
    Call,
    Sms,
    InputOutput,
    PstnPackets,
    GprsChannel1,
    GprsChannel2,
    TechInfo,
    CloudServer,
    KeybusEvents,
    SerialEvents,
    RemoteServer,
    RawData,
    OnlySerialRaw,
    KrbusFullArs,
};
inline constexpr std::size_t kLogCategoryCount = 15;

struct LogCategoryInfo
{
    LogCategory category;
    const char* caption;
    std::uint32_t color; // background of the check box, 0x00BBGGRR; its caption is white
    bool initiallyChecked;
    bool logFullOnly; // shown only with LOGFULL
};

// The check boxes with their captions, colours and initial states, in window order.
extern const std::array<LogCategoryInfo, kLogCategoryCount> kLogCategories;

// How a row's code decides its visibility.
enum class RowVisibilityRule : std::uint8_t
{
    Always,    // no check box governs the row
    Category,  // its category's check box must be checked
    SerialRaw, // serial raw data: "RAW DATA" with "SERIAL events", or "ONLY SERIAL RAW"
};
struct RowCategory
{
    RowVisibilityRule rule = RowVisibilityRule::Always;
    LogCategory category = LogCategory::PauseAutoScroll; // meaningful for the Category rule only
};
// The category of a row code.
RowCategory CategoryOfCode(std::uint16_t code);

class LogStore
{
public:
    LogStore();

    // ---- Category check boxes and frame filters

    bool Checked(LogCategory category) const { return checked_[Index(category)]; }
    // Changes a check box. Visibility is not recomputed here: call RefilterRows afterwards (the pause box
    // only affects scrolling).
    void SetChecked(LogCategory category, bool checked) { checked_[Index(category)] = checked; }
    // Frame filters of the keypad-bus definitions that can show a row whose category box is off; none
    // means no filter is ever enabled. The definitions must outlive the store.
    void SetKeybusFilters(const KeybusParserDefinitions* keybus) { keybus_ = keybus; }

    // Whether a row of this code and frame filter is shown under the current check boxes and filters.
    bool IsRowVisible(std::uint16_t code, std::string_view filterName) const;
    bool IsRowVisible(const LogRow& row) const { return IsRowVisible(row.Code, row.FilterName); }

    // ---- Text search, on top of the check boxes and frame filters

    // Only rows whose SHORT or DATA text contains this text (without regard to case) are shown; an empty
    // text shows every row the check boxes show. Call RefilterRows afterwards.
    void SetSearchText(std::u16string_view text);
    const WideString& SearchText() const { return searchText_; }

    // ---- Rows

    // Appends a row at the end; returns true when it is visible (it is then also the last visible row):
    // its check box or frame filter shows it and it contains the search text.
    bool AddLogRow(const LogRow& row);
    // Removes every row ("Clear log").
    void Clear();
    // Recomputes the visible rows from the current check boxes, frame filters and search text.
    void RefilterRows();

    std::size_t RowCount() const { return rows_.size(); }
    // Indexes of the visible rows, ascending.
    const std::vector<std::uint32_t>& VisibleRows() const { return visible_; }

    // Fields of row [index]; index must be below RowCount().
    std::string_view Time(std::size_t index) const;
    WideString Data(std::size_t index) const;
    const WideString& Short(std::size_t index) const { return labels_.Text(rows_[index].shortText); }
    std::uint32_t Color(std::size_t index) const { return rows_[index].color; }
    std::uint16_t Code(std::size_t index) const { return rows_[index].code; }
    const AnsiString& FilterName(std::size_t index) const { return filters_.Text(rows_[index].filter); }
    // The whole row as the decoder made it.
    LogRow Row(std::size_t index) const;

    // The clipboard text of the selected rows (indexes in any order; those out of range are skipped): one
    // line per row in list order, Time TAB Short TAB Data CR LF, without NUL characters.
    WideString CopyText(std::span<const std::uint32_t> selected) const;

    // Bytes held by the rows and their texts, for the window's statistics and the benchmarks.
    std::size_t MemoryUsage() const;

private:
    static std::size_t Index(LogCategory category) { return static_cast<std::size_t>(category); }

    // Distinct texts by number; number 0 is the empty text.
    template <class String>
    class TextTable
    {
    public:
        TextTable() { texts_.emplace_back(); }
        std::uint32_t Intern(const String& text);
        const String& Text(std::uint32_t number) const { return texts_[number]; }
        std::size_t Count() const { return texts_.size(); }
        void Clear();
        std::size_t MemoryUsage() const;

    private:
        std::vector<String> texts_;
        std::unordered_map<String, std::uint32_t> numbers_;
    };

    struct StoredRow
    {
        std::uint64_t data;       // offset into the arena of its width
        std::uint32_t dataLength; // characters
        std::uint32_t time;       // index into timeStarts_
        std::uint32_t shortText;  // number in labels_
        std::uint32_t filter;     // number in filters_
        std::uint32_t color;
        std::uint16_t code;
        bool wideData; // the DATA text lives in wideData_ (it has characters above 255)
    };

    // The category rule of a row, before any frame filter.
    bool CategoryVisible(std::uint16_t code) const;
    std::uint32_t AddTime(std::string_view time);
    bool DataMatches(const StoredRow& row) const;

    std::array<bool, kLogCategoryCount> checked_{};
    const KeybusParserDefinitions* keybus_ = nullptr;
    WideString searchText_;
    FoldedNeedle search_;

    std::vector<StoredRow> rows_;
    std::vector<std::uint32_t> visible_;
    std::string narrowData_;                // DATA texts whose characters all fit in one byte (Latin-1)
    std::u16string wideData_;               // the other DATA texts
    std::string times_;                     // distinct consecutive time texts, back to back
    std::vector<std::uint64_t> timeStarts_; // start of each time text in times_, plus the end
    TextTable<WideString> labels_;
    TextTable<AnsiString> filters_;
};

} // namespace qrl
