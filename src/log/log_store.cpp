/*
 * Keeps every log row in compact form, together with the ascending list of indexes of the rows now
 * visible. AddLogRow stores each row whatever its visibility. It adds the row's index to the
 * visible list only when a category check box or a keypad-bus frame filter shows it and it
 * contains the search text. SetChecked, SetKeybusFilters and SetSearchText do not refilter, so
 * RefilterRows must follow them to rebuild the list. Row codes map to check boxes through code
 * ranges, with a precomputed lookup for codes below 256.
 */
#include "log/log_store.h"

#include "log/keybus_parser.h"
#include "util/codepage.h"

#include <algorithm>

namespace qrl {

// The constructor indexes checked_ by each entry's category field, not by its position; every
// entry flagged LOGFULL-only starts unchecked.
const std::array<LogCategoryInfo, kLogCategoryCount> kLogCategories = {{
    {LogCategory::PauseAutoScroll, "PAUSE log auto scroll", FromHtml(0xE87400), false, false},
    {LogCategory::Call, "Call", FromHtml(0x008080), true, false},
    {LogCategory::Sms, "SMS", FromHtml(0x0097DF), true, false},
    {LogCategory::InputOutput, "Input / Output events", FromHtml(0xC11D00), true, false},
    {LogCategory::PstnPackets, "PSTN packets", FromHtml(0x008000), true, false},
    {LogCategory::GprsChannel1, "GPRS Channel 1", FromHtml(0xB75B00), true, false},
    {LogCategory::GprsChannel2, "GPRS Channel 2", FromHtml(0xB75B00), true, false},
    {LogCategory::TechInfo, "Tech info", FromHtml(0xFF88C4), true, false},
    {LogCategory::CloudServer, "SKYRELAY", FromHtml(0x800080), true, false},
    {LogCategory::KeybusEvents, "KEYBUS events", FromHtml(0xFF8040), true, false},
    {LogCategory::SerialEvents, "SERIAL events", FromHtml(0x857845), true, false},
    {LogCategory::RemoteServer, "-Remote Server events", FromHtml(0x8000FF), true, false},
    {LogCategory::RawData, "RAW DATA", FromHtml(0xC0C0C0), false, true},
    {LogCategory::OnlySerialRaw, "ONLY SERIAL RAW", FromHtml(0xC0C0C0), false, true},
    {LogCategory::KrbusFullArs, "KRBUS FULL ARS", FromHtml(0xFF8040), false, true},
}};

namespace {

// An inclusive range of row codes: first through last, both governed by one category.
struct CodeRange
{
    std::uint16_t first;
    std::uint16_t last;
    RowCategory category;
};

constexpr RowCategory Box(LogCategory category)
{
    return {RowVisibilityRule::Category, category};
}

// Which check box governs a row, by its code; codes not listed are always shown.
constexpr CodeRange kCodeRanges[] = {
    {3, 3, Box(LogCategory::PstnPackets)},    {4, 7, Box(LogCategory::CloudServer)},
    {88, 88, Box(LogCategory::CloudServer)},  {8, 11, Box(LogCategory::KeybusEvents)},
    {12, 17, Box(LogCategory::Sms)},          {18, 25, Box(LogCategory::GprsChannel1)},
    {51, 51, Box(LogCategory::GprsChannel1)}, {56, 56, Box(LogCategory::GprsChannel1)},
    {26, 33, Box(LogCategory::GprsChannel2)}, {52, 52, Box(LogCategory::GprsChannel2)},
    {57, 57, Box(LogCategory::GprsChannel2)}, {34, 34, Box(LogCategory::TechInfo)},
    {55, 55, Box(LogCategory::TechInfo)},     {35, 36, Box(LogCategory::Call)},
    {38, 39, Box(LogCategory::InputOutput)},  {40, 45, Box(LogCategory::SerialEvents)},
    {62, 67, Box(LogCategory::SerialEvents)}, {46, 48, {RowVisibilityRule::SerialRaw, LogCategory::SerialEvents}},
    {54, 54, Box(LogCategory::RawData)},      {254, 254, Box(LogCategory::RawData)},
    {73, 76, Box(LogCategory::RemoteServer)}, {0x5909, 0x5909, Box(LogCategory::KrbusFullArs)},
};

// The one-byte codes, looked up once per row while filtering millions of rows.
const std::array<RowCategory, 256>& SmallCodeCategories()
{
    // Built on the first call. The ranges do not overlap, so this table and the scan in
    // CategoryOfCode agree for every code below 256.
    static const std::array<RowCategory, 256> table = [] {
        // Value-initialised entries carry the Always rule, so unlisted codes are shown.
        std::array<RowCategory, 256> t{};
        for (const CodeRange& range : kCodeRanges) {
            // The code < 256 bound drops the 0x5909 range here, leaving it to the scan in
            // CategoryOfCode.
            for (unsigned code = range.first; code <= range.last && code < t.size(); ++code)
                t[code] = range.category;
        }
        return t;
    }();
    return table;
}

// True for an empty text too, so empty DATA goes to the narrow arena with length 0.
bool FitsInOneByte(std::u16string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char16_t c) { return c < 0x100; });
}

} // namespace

// Codes below 256 take the table lookup; larger ones scan the ranges; a code in no range gets the
// default Always rule.
RowCategory CategoryOfCode(std::uint16_t code)
{
    if (code < 256)
        return SmallCodeCategories()[code];
    for (const CodeRange& range : kCodeRanges) {
        if (code >= range.first && code <= range.last)
            return range.category;
    }
    return {};
}

// ---- Text table

template <class String>
std::uint32_t LogStore::TextTable<String>::Intern(const String& text)
{
    // The empty text never enters the map, so number 0 keeps meaning the empty text that the
    // constructor placed there.
    if (text.empty())
        return 0;
    const auto found = numbers_.find(text);
    if (found != numbers_.end())
        return found->second;
    // The new number is the text's position: the first non-empty text interned gets 1, the next
    // distinct one 2.
    const auto number = static_cast<std::uint32_t>(texts_.size());
    texts_.push_back(text);
    numbers_.emplace(text, number);
    return number;
}

template <class String>
void LogStore::TextTable<String>::Clear()
{
    // Keeps the single empty entry so that number 0 still resolves after clearing.
    texts_.resize(1);
    numbers_.clear();
}

template <class String>
std::size_t LogStore::TextTable<String>::MemoryUsage() const
{
    std::size_t bytes = texts_.capacity() * sizeof(String);
    for (const String& text : texts_)
        bytes += 2 * text.size() * sizeof(typename String::value_type); // the text and its map key
    // Each map entry is counted as a key object plus two pointers of node overhead, giving an
    // estimate rather than an exact heap count.
    return bytes + numbers_.size() * (sizeof(String) + 2 * sizeof(void*));
}

// ---- Store

LogStore::LogStore()
{
    for (const LogCategoryInfo& info : kLogCategories)
        checked_[Index(info.category)] = info.initiallyChecked;
    // The leading 0 lets time index t span timeStarts_[t] to timeStarts_[t + 1]; with no times
    // stored, the size is 1 and the count is 0.
    timeStarts_.push_back(0);
}

bool LogStore::CategoryVisible(std::uint16_t code) const
{
    const RowCategory category = CategoryOfCode(code);
    switch (category.rule) {
    case RowVisibilityRule::Always:
        return true;
    case RowVisibilityRule::Category:
        return Checked(category.category);
    case RowVisibilityRule::SerialRaw:
        // For example, a code-47 row needs both RAW DATA and SERIAL events checked, or ONLY SERIAL
        // RAW on its own.
        return (Checked(LogCategory::RawData) && Checked(LogCategory::SerialEvents)) ||
               Checked(LogCategory::OnlySerialRaw);
    }
    // Reached only if the rule holds none of the three listed values.
    return true;
}

bool LogStore::IsRowVisible(std::uint16_t code, std::string_view filterName) const
{
    if (CategoryVisible(code))
        return true;
    // A frame filter can show a row that its category hides, never hide one.
    return !filterName.empty() && keybus_ != nullptr && keybus_->FilterEnabled(filterName);
}

// Reuses only the last stored time, so "a","a","b","a" get indexes 0,0,1,2: a time that comes back
// later is stored again.
std::uint32_t LogStore::AddTime(std::string_view time)
{
    const std::size_t count = timeStarts_.size() - 1;
    if (count > 0) {
        const std::uint64_t start = timeStarts_[count - 1];
        // The last time text runs to the end of times_, so substr(start) alone isolates it.
        if (std::string_view(times_).substr(start) == time)
            return static_cast<std::uint32_t>(count - 1);
    }
    times_ += time;
    timeStarts_.push_back(times_.size());
    return static_cast<std::uint32_t>(count);
}

bool LogStore::AddLogRow(const LogRow& row)
{
    StoredRow stored{};
    stored.dataLength = static_cast<std::uint32_t>(row.Data.size());
    stored.wideData = !FitsInOneByte(row.Data);
    if (stored.wideData) {
        stored.data = wideData_.size();
        wideData_ += row.Data;
    } else {
        stored.data = narrowData_.size();
        // Grows the arena first, then narrows each character in place; every character is below
        // 0x100, so the cast keeps its value.
        narrowData_.resize(narrowData_.size() + row.Data.size());
        std::transform(row.Data.begin(), row.Data.end(), narrowData_.begin() + static_cast<std::ptrdiff_t>(stored.data),
                       [](char16_t c) { return static_cast<char>(c); });
    }
    stored.time = AddTime(row.Time);
    stored.shortText = labels_.Intern(row.Short);
    stored.filter = filters_.Intern(row.FilterName);
    stored.color = row.Color;
    stored.code = row.Code;
    rows_.push_back(stored);
    // A hidden row stays stored so that a later RefilterRows can show it.
    if (!IsRowVisible(row.Code, row.FilterName))
        return false;
    // The label is tested before the DATA arena, so a label match skips the longer text scan.
    if (!search_.Empty() && !search_.FoundIn(row.Short) && !DataMatches(stored))
        return false;
    // Rows are only appended, so the visible indexes stay ascending.
    visible_.push_back(static_cast<std::uint32_t>(rows_.size() - 1));
    return true;
}

// Check boxes, the frame-filter definitions and the search text survive a clear.
void LogStore::Clear()
{
    rows_ = {};
    visible_ = {};
    narrowData_ = {};
    wideData_ = {};
    times_ = {};
    // Restores the leading 0 that AddTime and Time rely on.
    timeStarts_ = {0};
    labels_.Clear();
    filters_.Clear();
}

void LogStore::RefilterRows()
{
    // The frame filters are looked up once per distinct name, not once per row.
    std::vector<char> filterEnabled(filters_.Count(), 0);
    // Starts at 1 because number 0 is the empty filter name, which never shows a row, matching
    // IsRowVisible.
    for (std::size_t i = 1; i < filterEnabled.size(); ++i)
        filterEnabled[i] = keybus_ != nullptr && keybus_->FilterEnabled(filters_.Text(static_cast<std::uint32_t>(i)));
    // Visibility of every one-byte code is computed once, so the loops below avoid a per-row
    // switch for those codes.
    std::array<char, 256> smallCodes{};
    for (unsigned code = 0; code < smallCodes.size(); ++code)
        smallCodes[code] = CategoryVisible(static_cast<std::uint16_t>(code));

    visible_.clear();
    if (search_.Empty()) {
        for (std::size_t i = 0; i < rows_.size(); ++i) {
            const StoredRow& row = rows_[i];
            const bool byCategory = row.code < 256 ? smallCodes[row.code] != 0 : CategoryVisible(row.code);
            // Same test as IsRowVisible, but using the per-name and per-code results computed
            // above.
            if (byCategory || filterEnabled[row.filter] != 0)
                visible_.push_back(static_cast<std::uint32_t>(i));
        }
        return;
    }
    // The few distinct labels are searched once; the DATA text only of the rows the boxes show.
    std::vector<char> labelMatches(labels_.Count(), 0);
    for (std::size_t i = 0; i < labelMatches.size(); ++i)
        labelMatches[i] = search_.FoundIn(labels_.Text(static_cast<std::uint32_t>(i)));
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const StoredRow& row = rows_[i];
        const bool byCategory = row.code < 256 ? smallCodes[row.code] != 0 : CategoryVisible(row.code);
        if (!byCategory && filterEnabled[row.filter] == 0)
            continue;
        // Rows that pass the check boxes or frame filters still need the search text in their
        // label or DATA.
        if (labelMatches[row.shortText] != 0 || DataMatches(row))
            visible_.push_back(static_cast<std::uint32_t>(i));
    }
}

void LogStore::SetSearchText(std::u16string_view text)
{
    searchText_ = WideString(text);
    // The needle is folded once here and reused for every row tested.
    search_ = FoldedNeedle(text);
}

bool LogStore::DataMatches(const StoredRow& row) const
{
    if (row.wideData)
        return search_.FoundIn(std::u16string_view(wideData_).substr(row.data, row.dataLength));
    // Narrow DATA is searched as Latin-1 bytes without widening it first.
    return search_.FoundInLatin1(std::string_view(narrowData_).substr(row.data, row.dataLength));
}

std::string_view LogStore::Time(std::size_t index) const
{
    const std::uint32_t t = rows_[index].time;
    // Entry t + 1 always exists, because AddTime pushes an end offset after each text it stores.
    return std::string_view(times_).substr(timeStarts_[t], timeStarts_[t + 1] - timeStarts_[t]);
}

WideString LogStore::Data(std::size_t index) const
{
    const StoredRow& row = rows_[index];
    if (row.wideData)
        return wideData_.substr(row.data, row.dataLength);
    WideString text(row.dataLength, u'\0');
    const char* source = narrowData_.data() + row.data;
    for (std::uint32_t i = 0; i < row.dataLength; ++i)
        text[i] = static_cast<char16_t>(static_cast<unsigned char>(source[i]));
    return text;
}

LogRow LogStore::Row(std::size_t index) const
{
    LogRow row;
    row.Time = AnsiString(Time(index));
    row.Data = Data(index);
    row.Short = Short(index);
    row.Color = Color(index);
    row.Code = Code(index);
    row.FilterName = FilterName(index);
    return row;
}

WideString LogStore::CopyText(std::span<const std::uint32_t> selected) const
{
    std::vector<std::uint32_t> order(selected.begin(), selected.end());
    // Sorting and removing duplicates yields one line per row in list order, whatever order or
    // repeats the selection holds.
    std::sort(order.begin(), order.end());
    order.erase(std::unique(order.begin(), order.end()), order.end());
    WideString text;
    for (const std::uint32_t index : order) {
        // The indexes are sorted, so once one is out of range, every later one is too.
        if (index >= rows_.size())
            break;
        // A NUL would end the clipboard text early. Only DATA holds them normally (record bytes shown as
        // text), but a replayed file can bring them into the time and label texts too.
        const auto append = [&text](std::u16string_view field) {
            std::copy_if(field.begin(), field.end(), std::back_inserter(text), [](char16_t c) { return c != 0; });
        };
        append(AnsiToWide(Time(index)));
        text += u'\t';
        append(Short(index));
        text += u'\t';
        append(Data(index));
        text += u"\r\n";
    }
    return text;
}

std::size_t LogStore::MemoryUsage() const
{
    // Sums the capacities rather than the sizes, so space reserved but not yet used is included.
    return rows_.capacity() * sizeof(StoredRow) + visible_.capacity() * sizeof(std::uint32_t) + narrowData_.capacity() +
           wideData_.capacity() * sizeof(char16_t) + times_.capacity() +
           timeStarts_.capacity() * sizeof(std::uint64_t) + labels_.MemoryUsage() + filters_.MemoryUsage();
}

} // namespace qrl
