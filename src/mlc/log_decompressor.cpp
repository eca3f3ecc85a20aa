/*
 * Holds the module's compressed log as a list of events, each a code byte and its data, read from
 * elements laid out as a length byte, the code and the data. Loading from a file or from bytes
 * rebuilds the list, and saving writes the same element layout back. DecodeAll turns the events
 * into items through their descriptors, carrying a compressor version that event 32 can change and
 * the two name tables in a shared context. Dates in decoded items come from a formatter built from
 * the user's locale or from fixed formats. Errors go to OnError and notes to OnMessage.
 */
#include "mlc/log_decompressor.h"

#include "mlc/mlc_decoders.h"
#include "mlc/mlc_tables.h"
#include "util/file_io.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <iomanip>
#include <locale>
#include <sstream>

namespace qrl {
namespace {

// The first data byte of this event is the compressor version used to decode the events that
// follow it.
constexpr std::uint8_t kCompressorVersionEvent = 32;

// tm_wday and tm_yday are filled as well, because put_time reads them for weekday and day-of-year
// fields.
std::tm ToTm(const MlcDateTime& t)
{
    std::tm tm{};
    tm.tm_year = t.year - 1900;
    tm.tm_mon = t.month - 1;
    tm.tm_mday = t.day;
    tm.tm_hour = t.hour;
    tm.tm_min = t.minute;
    tm.tm_sec = t.second;
    // Some locales show the weekday in their date format.
    const std::chrono::sys_days days{
        std::chrono::year_month_day{std::chrono::year(t.year), std::chrono::month(t.month), std::chrono::day(t.day)}};
    tm.tm_wday = static_cast<int>(std::chrono::weekday(days).c_encoding());
    const std::chrono::sys_days newYear{std::chrono::year(t.year) / std::chrono::January / 1};
    // Zero-based, as tm expects: 2024-03-01 gives 31 + 29 = 60, and weekday 5 (Friday, with Sunday
    // as 0).
    tm.tm_yday = static_cast<int>((days - newYear).count());
    return tm;
}

// Wide characters of the C library (UTF-32 here) to UTF-16.
WideString FromWchar(const std::wstring& text)
{
    WideString result;
    result.reserve(text.size());
    for (wchar_t c : text) {
        const auto code = static_cast<std::uint32_t>(c);
        // Code points beyond the BMP become a surrogate pair: U+1F600 leaves 0xF600, and 0xF600 >>
        // 10 = 0x3D gives D83D while 0xF600 & 0x3FF = 0x200 gives DE00.
        if (code >= 0x10000 && code <= 0x10FFFF) {
            result += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
            result += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            result += static_cast<char16_t>(code);
        }
    }
    return result;
}

// Locale and formats are captured by value, so the formatter stays valid after the caller's copies
// are gone; each call prints the date, a space, then the time.
MlcDateTimeFormatter MakeFormatter(std::locale locale, std::wstring dateFormat, std::wstring timeFormat)
{
    return
        [locale = std::move(locale), date = std::move(dateFormat), time = std::move(timeFormat)](const MlcDateTime& t) {
            const std::tm tm = ToTm(t);
            std::wostringstream out;
            out.imbue(locale);
            out << std::put_time(&tm, date.c_str()) << L' ' << std::put_time(&tm, time.c_str());
            return FromWchar(out.str());
        };
}

std::locale EnvironmentLocale()
{
    try {
        return std::locale("");
    } catch (const std::runtime_error&) {
        // An unknown LANG or LC_* value: the program still shows dates.
        return std::locale::classic();
    }
}

} // namespace

// %x and %X are the locale's own date and time forms.
MlcDateTimeFormatter LocaleDateTimeFormatter()
{
    return MakeFormatter(EnvironmentLocale(), L"%x", L"%X");
}

// Each char is widened one to one, and the classic locale makes the output the same on every
// system.
MlcDateTimeFormatter FixedDateTimeFormatter(std::string dateFormat, std::string timeFormat)
{
    return MakeFormatter(std::locale::classic(), std::wstring(dateFormat.begin(), dateFormat.end()),
                         std::wstring(timeFormat.begin(), timeFormat.end()));
}

tLogDecompressor::tLogDecompressor() = default;

void tLogDecompressor::SetDateTimeFormatter(MlcDateTimeFormatter formatter)
{
    formatDateTime_ = std::move(formatter);
}

void tLogDecompressor::ClearNameTables()
{
    setupNames_.clear();
    monitoringNames_.clear();
}

// Version 1 is the version used until an event 32 says otherwise.
void tLogDecompressor::Reset()
{
    version_ = 1;
    eventCount_ = 0;
    byteCount_ = 0;
    events_.clear();
    items_.clear();
    ClearNameTables();
}

// element[0] counts the code plus the data, so the data is element[0] - 1 bytes, cut to what is
// present: {4, 7, a, b, c} gives code 7 with 3 data bytes, while {4, 7, a} keeps 1 byte. A length
// of 0 is the end marker and adds nothing.
bool tLogDecompressor::AddEvent(std::span<const std::uint8_t> element)
{
    if (element.size() < 2 || element[0] == 0)
        return false;
    const std::size_t dataLength = std::min<std::size_t>(element[0] - 1, element.size() - 2);
    tMLCEvent event;
    event.code = element[1];
    event.data.assign(element.begin() + 2, element.begin() + 2 + static_cast<std::ptrdiff_t>(dataLength));
    events_.push_back(std::move(event));
    // byteCount_ counts code and data bytes but not the length byte.
    byteCount_ += static_cast<int>(dataLength + 1);
    ++eventCount_;
    return true;
}

void tLogDecompressor::ReportError(const std::string& text) const
{
    if (OnError)
        OnError(text);
}

bool tLogDecompressor::LoadFromFile(const std::string& fileName)
{
    std::error_code error;
    const auto bytes = ReadFileBytes(fileName, &error);
    if (!bytes) {
        ReportError("Cannot read '" + fileName + "': " + error.message());
        return false;
    }
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes->data());
    return ReadElements(std::span(data, bytes->size()), "'" + fileName + "'");
}

bool tLogDecompressor::LoadFromBytes(std::span<const std::uint8_t> bytes, const std::string& source)
{
    return ReadElements(bytes, source);
}

// Reset comes first, so after an error the events before the faulty element stay. For {3, 1, 2, 3,
// 2, 5} the first element takes offsets 0 to 3; the second claims 2 bytes but only 1 remains, so
// code 5 is added with no data and the error reports 1 of 2 bytes.
bool tLogDecompressor::ReadElements(std::span<const std::uint8_t> bytes, const std::string& source)
{
    Reset();
    std::size_t offset = 0;
    while (offset < bytes.size()) {
        const std::size_t length = bytes[offset];
        if (length == 0) {
            // Only a transfer from the module ends with an empty element; a file never holds one, so what
            // follows cannot be trusted.
            ReportError(source + " has an event of length 0 at offset " + std::to_string(offset) +
                        "; reading stopped there.");
            return false;
        }
        const std::size_t available = std::min(length, bytes.size() - offset - 1);
        AddEvent(bytes.subspan(offset, available + 1));
        if (available < length) {
            ReportError(source + " ends inside the event at offset " + std::to_string(offset) + " (" +
                        std::to_string(available) + " of " + std::to_string(length) + " bytes).");
            return false;
        }
        offset += length + 1;
    }
    return true;
}

tduomenys tLogDecompressor::SaveToBytes() const
{
    tduomenys bytes;
    // One length byte per event on top of byteCount_. The length byte always fits, since AddEvent
    // keeps at most 254 data bytes.
    bytes.reserve(static_cast<std::size_t>(byteCount_) + events_.size());
    for (const tMLCEvent& event : events_) {
        bytes.push_back(static_cast<std::uint8_t>(event.data.size() + 1));
        bytes.push_back(event.code);
        bytes.insert(bytes.end(), event.data.begin(), event.data.end());
    }
    return bytes;
}

bool tLogDecompressor::SaveToFile(const std::string& fileName, bool createFolders, bool overwrite)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path path(fileName);
    const fs::path folder = path.parent_path();
    // With an empty parent path the file goes to the current folder, which needs no check.
    if (!folder.empty() && !fs::is_directory(folder, error)) {
        if (!createFolders) {
            ReportError("Cannot save '" + fileName + "': the folder does not exist.");
            return false;
        }
        fs::create_directories(folder, error);
        if (error) {
            ReportError("Cannot create the folder of '" + fileName + "': " + error.message());
            return false;
        }
    }
    if (fs::exists(path, error) && !overwrite) {
        ReportError("Cannot save '" + fileName + "': the file exists.");
        return false;
    }
    const tduomenys bytes = SaveToBytes();
    if (!WriteFileAtomically(fileName, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                             &error)) {
        ReportError("Cannot write '" + fileName + "': " + error.message());
        return false;
    }
    return true;
}

// Items are appended to those already decoded; only Reset empties them. Events whose code has no
// descriptor produce no item.
void tLogDecompressor::DecodeAll()
{
    // Looking up the user's locale takes a while; only a decoded log needs it.
    if (!formatDateTime_)
        formatDateTime_ = LocaleDateTimeFormatter();
    MlcDecodeContext context{version_, setupNames_, monitoringNames_, formatDateTime_};
    items_.reserve(items_.size() + events_.size());
    for (const tMLCEvent& event : events_) {
        const tMLCEventDescriptor* descriptor = FindMlcEventDescriptor(event.code);
        if (!descriptor)
            continue;
        if (event.code == kCompressorVersionEvent) {
            const std::uint8_t version = event.data.empty() ? 0 : event.data[0];
            // A version of 0 keeps the current version, and the event is still decoded.
            if (version != 0) {
                version_ = version;
                context.version = version;
            } else if (OnMessage) {
                OnMessage("Compressor version not supported: 0");
            }
        }
        DecodeMlcEvent(*descriptor, event.data, context, items_);
    }
}

// The descriptor's name is widened char by char; an unknown code gives an empty string.
WideString tLogDecompressor::EventName(std::uint8_t code)
{
    const tMLCEventDescriptor* descriptor = FindMlcEventDescriptor(code);
    return descriptor ? WideString(descriptor->name.begin(), descriptor->name.end()) : WideString();
}

} // namespace qrl
