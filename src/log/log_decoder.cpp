/*
 * Decodes the module's log records into rows. Each record's type picks a decoder from the shared
 * table, which works through a DecodeContext. After that the received-text flag is reset, a
 * detailed record gets a raw DATA row, and a live record is added to the communication list with
 * its time. Enciphered records are deciphered into a copy first. Rows go to AddLogRow stamped with
 * the current time text, which is cached for each second unless NowText supplies it.
 */
#include "log/log_decoder.h"

#include "log/decode_context.h"
#include "util/cipher.h"
#include "util/codecs.h"
#include "util/codepage.h"

#include <ctime>

namespace qrl {
namespace {

constexpr std::uint16_t kReceivedTextType = 0x25;
constexpr std::uint8_t kInfoRecordType = 'F';

// A first byte below 0x59 is the whole type; from 0x59 up the type takes two bytes, with the first
// byte high. Example: 59 09 … gives 0x5909, 25 … gives 0x25, and a lone byte 5A gives 0x5A00. An
// empty record gives 0.
std::uint16_t RecordType(const tduomenys& record)
{
    const std::uint8_t first = record.empty() ? 0 : record[0];
    if (first < 0x59)
        return first;
    const std::uint8_t second = record.size() > 1 ? record[1] : 0;
    return static_cast<std::uint16_t>(first << 8 | second);
}

} // namespace

LogDecoder::LogDecoder()
{
    // Built here rather than on the first record, so a broken registration shows at once.
    (void)LogDecoderTable();
}

void LogDecoder::OnLog(const tduomenys& record)
{
    DecodeLogRecord(record, true, {});
}

void LogDecoder::OnEncLog(const tduomenys& record)
{
    // The decryption works in place, and the incoming record is const.
    tduomenys plain = record;
    DecryptLogRecord(plain);
    DecodeLogRecord(plain, true, {});
}

void LogDecoder::DecodeLogRecord(const tduomenys& record, bool live, const AnsiString& timeText)
{
    const std::uint16_t type = RecordType(record);
    DecodeContext c(*this, record, type, live, timeText);
    // A type with no registered decoder makes no rows of its own, but it still gets the DATA row
    // and the communication line.
    if (const RecordDecoder decode = LogDecoderTable().Find(type))
        decode(c);
    // Any record that is not a received-text chunk resets the flag, so the first chunk of the next
    // received text is masked again.
    if (type != kReceivedTextType)
        State.FirstTextChunk = true;
    if (c.detailed)
        c.Row(u"DATA", W(c.HexFrom(0)), 254, RawColor);
    if (live && CommList != nullptr)
        AppendCommLine(record, c.TimeText());
}

void LogDecoder::AppendCommRecord(bool live, const tduomenys& record)
{
    if (live && CommList != nullptr)
        AppendCommLine(record, CurrentTimeText());
}

void LogDecoder::AppendCommLine(const tduomenys& record, const AnsiString& time)
{
    // Losing one line of the communication list must not stop the decoding.
    try {
        AnsiString line;
        // Each byte becomes two hex characters, plus one for the TAB.
        line.reserve(time.size() + 1 + 2 * record.size());
        line += time;
        line += '\t';
        AppendHex(line, record);
        CommList->push_back(std::move(line));
    } catch (...) {
    }
}

void LogDecoder::AppendInfoRecord(const AnsiString& text)
{
    tduomenys record;
    record.reserve(text.size() + 1);
    // 'F' is 0x46, below 0x59, so RecordType reads it as a one-byte type when the line is
    // replayed.
    record.push_back(kInfoRecordType);
    record.insert(record.end(), text.begin(), text.end());
    AppendCommRecord(true, record);
}

void LogDecoder::OnModemResponseLine(const AnsiString& line)
{
    if (line.find("^SNFOTA") != AnsiString::npos)
        AddRow(u"MFOTA", AnsiToWide(line), {}, {}, 34, FromHtml(0xA6CAF0));
}

void LogDecoder::AddRow(WideString shortText, WideString dataText, const AnsiString& filterName,
                        const AnsiString& timeText, std::uint16_t code, std::uint32_t color)
{
    if (!AddLogRow)
        return;
    LogRow row;
    row.Time = timeText.empty() ? CurrentTimeText() : timeText;
    row.Data = std::move(dataText);
    row.Short = std::move(shortText);
    row.Color = color;
    row.Code = code;
    row.FilterName = filterName;
    AddLogRow(std::move(row));
}

const AnsiString& LogDecoder::CurrentTimeText()
{
    // Each call to NowText is used as is. Setting cachedSecond_ to -1 makes a later fall-back to
    // the local clock format again at once.
    if (NowText) {
        cachedNow_ = NowText();
        cachedSecond_ = -1;
        return cachedNow_;
    }
    // The text changes once a second; formatting it for every row would cost more than the decoding.
    const std::time_t now = std::time(nullptr);
    if (now != cachedSecond_) {
        std::tm local{};
        char text[128];
        // If the conversion or the format fails, the text becomes empty and stays cached for that
        // second.
        if (localtime_r(&now, &local) != nullptr && std::strftime(text, sizeof text, "%x %X", &local) > 0)
            cachedNow_ = text;
        else
            cachedNow_.clear();
        cachedSecond_ = now;
    }
    return cachedNow_;
}

} // namespace qrl
