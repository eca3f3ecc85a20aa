#pragma once

// Internal to the log decoder: the view of one record that every family decoder reads its fields through,
// the table that finds the decoder of a record type, and the small text helpers the families share.
//
// Field rules of a record d (d[0] first):
//   d[i]          a byte past the end reads 0;
//   Hex(i, n)     bytes d[i..i+n-1] as upper-case hex, empty as a whole when they reach past the end;
//   HexFrom(i)    from d[i] to the end;
//   Text(i, n)    the same bytes as 8-bit characters (zero bytes included), same rule;
//   TextFrom(i)   from d[i] to the end.

#include "log/log_decoder.h"
#include "util/bytes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qrl {

class DecodeContext
{
public:
    DecodeContext(LogDecoder& decoder, const tduomenys& record, std::uint16_t type, bool live,
                  const AnsiString& timeText);

    LogDecoder& decoder;
    LogDecoderState& state;
    const tduomenys& record;
    const std::uint16_t type;
    const bool live;
    // Replayed, or LOGFULL on: rows in their long form, and the rows that only the long form has.
    const bool detailed;

    std::size_t size() const { return record.size(); }
    std::uint8_t operator[](std::size_t i) const { return i < record.size() ? record[i] : 0; }
    // Little- and big-endian numbers of bytes that read 0 past the end.
    std::uint32_t Le16(std::size_t i) const;
    std::uint32_t Le32(std::size_t i) const;
    std::uint32_t Be32(std::size_t i) const;

    AnsiString Hex(std::size_t i, std::size_t n) const;
    AnsiString HexFrom(std::size_t i) const;
    AnsiString Text(std::size_t i, std::size_t n) const;
    AnsiString TextFrom(std::size_t i) const;
    std::string_view TextView(std::size_t i, std::size_t n) const;
    std::string_view TextViewFrom(std::size_t i) const;

    bool LogFull() const { return decoder.LogFull; }
    WideString Phrase(int number) const;

    // Adds one row; live rows get the record's time (taken once per record).
    void Row(WideString shortText, WideString data, std::uint16_t code, std::uint32_t color,
             const AnsiString& filterName = {});
    // The time text of this record's rows and its communication line.
    const AnsiString& TimeText();

private:
    const AnsiString& timeText_;
    const AnsiString* now_ = nullptr; // the decoder's cached time text, fixed for the record
};

// ---- The table of decoders by record type ----

using RecordDecoder = void (*)(DecodeContext& c);

struct RecordDecoderEntry
{
    std::uint16_t type;
    RecordDecoder decode;
};

// One-byte types (below 0x59) index an array; two-byte types are few and searched in a sorted list.
class DecoderTable
{
public:
    // Registers the decoders of one family; a type registered twice is a programming error (logic_error).
    void Add(std::span<const RecordDecoderEntry> entries)
    {
        for (const RecordDecoderEntry& e : entries)
            Add(e.type, e.decode);
    }
    void Add(std::uint16_t type, RecordDecoder decode);
    RecordDecoder Find(std::uint16_t type) const;

private:
    std::array<RecordDecoder, 0x59> single_{};
    std::vector<std::pair<std::uint16_t, RecordDecoder>> paired_; // sorted by type
};

// Every registered decoder; built on first use.
const DecoderTable& LogDecoderTable();

// The families, one source each.
void RegisterPstnSmsDecoders(DecoderTable& table);
void RegisterGprsDecoders(DecoderTable& table);
void RegisterCloudDecoders(DecoderTable& table);
void RegisterTechnicalDecoders(DecoderTable& table);
void RegisterPanelDecoders(DecoderTable& table);

// ---- Text helpers ----

// Widens program texts (hex, numbers, fixed labels): 8-bit characters of the system code page.
WideString W(std::string_view text);
// Upper case of any text (the language's letters included).
WideString UpperWide(std::u16string_view text);
// v as upper-case hex with at least `digits` digits.
AnsiString HexNumber(std::uint64_t v, int digits);
AnsiString Dec(std::int64_t v);
// Text without leading and trailing characters of code 32 and below.
AnsiString Trimmed(std::string_view text);
// Text without characters below 32 and without character 255.
AnsiString Printable(std::string_view text);
// Take-up-to: the text before the first separator, the rest continuing after it; without the separator
// the whole rest is taken and nothing remains.
std::string_view TakeUpTo(std::string_view& rest, char separator);
bool Contains(std::string_view text, std::string_view part);
bool Contains(std::u16string_view text, std::u16string_view part);

// "E130 01 005": the Contact ID of four bytes at k (eight 4-bit digits), qualifier from d[1].
AnsiString BinaryContactId(const DecodeContext& c, std::size_t k);
// "R" for the qualifier character '3' of an ASCII Contact ID, "E" for anything else.
const char* AsciiQualifier(std::uint8_t qualifier);
// "<phrase 376>. [<phrase 377>. ][<phrase 22>: 1, 3]" from the partition bits of one byte.
WideString PartitionCommandText(const DecodeContext& c, std::uint8_t bits, bool withSecond);
// "<phrase 378>. [<phrase 379>. ][<phrase 19>: 2, 9]" from the zone bits of d[first..first+count-1].
WideString ZoneCommandText(const DecodeContext& c, std::size_t first, std::size_t count, bool withSecond);

} // namespace qrl
