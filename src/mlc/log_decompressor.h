#pragma once

// tLogDecompressor: the module's compressed log. The module stores each step of its modem driver as a
// short event element [L][event code][L - 1 data bytes]; the decompressor collects the elements (one per
// answer of the module, or from a ".glc" file, which is nothing but the elements one after the other),
// writes them back to a ".glc" file and decodes them into display items.
//
// Decoding depends on the log itself: event 32 sets the compressor version, and from version 2 on the
// names of the set-up and monitoring commands come from the log's own events 36 and 37 instead of the
// built-in version-1 names.

#include "util/bytes.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace qrl {

// One stored event: its code and its data (empty for an element of L = 1).
struct tMLCEvent
{
    std::uint8_t code = 0;
    tduomenys data;

    bool operator==(const tMLCEvent&) const = default;
};
using TMLCEvents = std::vector<tMLCEvent>;

// One display item.
struct TMLCItemData
{
    WideString Text1;        // the event's name
    WideString Text2;        // a status word or short value
    WideString Text3;        // details
    std::uint32_t Color = 0; // 0x00BBGGRR
    std::uint32_t Code = 0;  // the event code

    bool operator==(const TMLCItemData&) const = default;
};
using TMLCItemDataArray = std::vector<TMLCItemData>;

// A command name of the log-defined tables (events 36 and 37).
struct MlcCommandName
{
    std::uint32_t flag;
    WideString name;

    bool operator==(const MlcCommandName&) const = default;
};

// A decoded time stamp; always a real calendar date and time of day.
struct MlcDateTime
{
    int year;
    int month;
    int day;
    int hour;
    int minute;
    int second;

    bool operator==(const MlcDateTime&) const = default;
};

// Turns a time stamp into the text shown for it: date, a blank, time.
using MlcDateTimeFormatter = std::function<WideString(const MlcDateTime&)>;

// The user's locale (from the environment): its short date format (%x), a blank, its time format (%X).
MlcDateTimeFormatter LocaleDateTimeFormatter();
// strftime-style date and time formats in the classic "C" locale, joined by a blank.
MlcDateTimeFormatter FixedDateTimeFormatter(std::string dateFormat, std::string timeFormat);

class tLogDecompressor
{
public:
    using MessageEvent = std::function<void(const std::string& text)>;

    // The largest L of an element: one length byte.
    static constexpr std::size_t kMaxElementLength = 255;

    tLogDecompressor();

    // A message for the user while decoding ("Compressor version not supported: 0"). UTF-8.
    MessageEvent OnMessage;
    // Why a file could not be read or written, or where reading a damaged file stopped. UTF-8.
    MessageEvent OnError;

    // The formatter of time stamps; the locale's by default (and again after an empty one).
    void SetDateTimeFormatter(MlcDateTimeFormatter formatter);

    int Version() const { return version_; }
    int EventCount() const { return eventCount_; }
    // Sum of L over the events added.
    int ByteCount() const { return byteCount_; }
    const TMLCEvents& Events() const { return events_; }
    const TMLCItemDataArray& Items() const { return items_; }
    void ClearItems() { items_.clear(); }

    // The log-defined command names; the window's refresh empties them without touching the events.
    const std::vector<MlcCommandName>& SetupNames() const { return setupNames_; }
    const std::vector<MlcCommandName>& MonitoringNames() const { return monitoringNames_; }
    void ClearNameTables();

    // Version 1, no events, no items, no log-defined names.
    void Reset();

    // Appends the event of one element [L][code][data...]. Only the data bytes the element really holds are
    // kept (at most L - 1), and ByteCount grows by the L of the stored event, so that it always matches what
    // SaveToFile writes. An element without a code byte (empty, or L = 0, the end marker of a transfer) adds
    // nothing and gives false.
    bool AddEvent(std::span<const std::uint8_t> element);

    // Resets, then reads the elements of a ".glc" file. A file that cannot be read changes nothing. An
    // element of length 0 stops reading at its offset, and a last element cut short by the end of the file
    // keeps the bytes that are there; both keep the events read so far and give false. OnError says why.
    bool LoadFromFile(const std::string& fileName);
    // The same for the bytes of a ".glc" file already in memory; source names them in the messages.
    bool LoadFromBytes(std::span<const std::uint8_t> bytes, const std::string& source = "The compressed log");

    // Writes every event as one element. Gives false without writing when the file's folder is missing and
    // createFolders is not set, or when the file exists and overwrite is not set; OnError says why, as it
    // does for a write that fails. The file is replaced as a whole or not at all.
    bool SaveToFile(const std::string& fileName, bool createFolders, bool overwrite);
    // The ".glc" bytes of the events.
    tduomenys SaveToBytes() const;

    // Decodes every event in order and appends the items to Items().
    void DecodeAll();

    // Name of an event code; empty when the code is unknown.
    static WideString EventName(std::uint8_t code);

private:
    bool ReadElements(std::span<const std::uint8_t> bytes, const std::string& source);
    void ReportError(const std::string& text) const;

    int version_ = 1;
    int eventCount_ = 0;
    int byteCount_ = 0;
    TMLCEvents events_;
    TMLCItemDataArray items_;
    std::vector<MlcCommandName> setupNames_;
    std::vector<MlcCommandName> monitoringNames_;
    MlcDateTimeFormatter formatDateTime_;
};

} // namespace qrl
