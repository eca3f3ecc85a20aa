#pragma once

// A decoder wired to plain collections: rows and communication lines are collected, phrase N reads
// "P<N>", and the clock always says "NOW". Rows are compared as "SHORT|DATA|code|#RRGGBB" (UTF-8), so
// a failing case prints the whole row.

#include "log/log_decoder.h"
#include "util/codecs.h"
#include "util/codepage.h"

#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <vector>

namespace qrl::test {

// Record bytes from hex with optional blanks; padTo extends the record with zero bytes as the module pads
// its 61-byte reports.
inline tduomenys Rec(std::string_view hex, std::size_t padTo = 0)
{
    std::string digits;
    for (const char ch : hex) {
        if (ch != ' ')
            digits += ch;
    }
    tduomenys bytes = HexToBytes(digits);
    if (bytes.size() < padTo)
        bytes.resize(padTo, 0);
    return bytes;
}

// A record of a type byte (or two) followed by the characters of text.
inline tduomenys TextRec(std::string_view typeHex, std::string_view text, std::size_t padTo = 0)
{
    tduomenys bytes = Rec(typeHex);
    bytes.insert(bytes.end(), text.begin(), text.end());
    if (bytes.size() < padTo)
        bytes.resize(padTo, 0);
    return bytes;
}

inline std::string Utf8(const WideString& text)
{
    return WideToUtf8(text);
}

inline std::string RowText(const LogRow& row)
{
    return Utf8(row.Short) + "|" + Utf8(row.Data) + "|" + std::to_string(row.Code) + "|" + ColorToHtml(row.Color);
}

class DecoderHarness
{
public:
    DecoderHarness()
    {
        decoder.Phrase = [](int n) { return Utf8ToWide('P' + std::to_string(n)); };
        decoder.AddLogRow = [this](const LogRow& row) { rows.push_back(row); };
        decoder.NowText = [] { return AnsiString("NOW"); };
        decoder.CommList = &comm;
    }

    // Decodes one record and returns the rows it added, as RowText.
    std::vector<std::string> Live(const tduomenys& record) { return Decode(record, true); }
    std::vector<std::string> Replay(const tduomenys& record) { return Decode(record, false); }
    std::vector<std::string> Decode(const tduomenys& record, bool live)
    {
        const std::size_t before = rows.size();
        decoder.DecodeLogRecord(record, live, live ? AnsiString() : AnsiString("2024-03-05\t10:15:00"));
        std::vector<std::string> added;
        for (std::size_t i = before; i < rows.size(); ++i)
            added.push_back(RowText(rows[i]));
        return added;
    }
    // Only the first row's DATA text of a live record (empty when there is no row).
    std::string LiveData(const tduomenys& record)
    {
        const auto added = Live(record);
        return added.empty() ? std::string("<no row>") : Field(added.front(), 1);
    }

    // Field i of a "SHORT|DATA|code|colour" text.
    static std::string Field(const std::string& rowText, int i)
    {
        std::size_t start = 0;
        for (int k = 0; k < i; ++k)
            start = rowText.find('|', start) + 1;
        return rowText.substr(start, rowText.find('|', start) - start);
    }

    LogDecoder decoder;
    std::vector<LogRow> rows;
    std::vector<AnsiString> comm;
};

// The "DATA" row that closes every detailed record.
inline std::string DataRow(std::string_view hex)
{
    return "DATA|" + std::string(hex) + "|254|#C0C0C0";
}

// One live record and the rows it must give (without the "DATA" row that closes a detailed record).
struct RecordCase
{
    const char* name;
    tduomenys record;
    bool detailed;
    std::vector<std::string> rows;
};

// Decodes each case live, with LOGFULL as the case says, and checks its rows; a detailed record must end
// with its "DATA" row.
inline void RunRecordCases(DecoderHarness& h, const std::vector<RecordCase>& cases)
{
    for (const RecordCase& c : cases) {
        SCOPED_TRACE(c.name);
        h.decoder.LogFull = c.detailed;
        std::vector<std::string> rows = h.Live(c.record);
        if (c.detailed) {
            ASSERT_FALSE(rows.empty());
            EXPECT_EQ(DecoderHarness::Field(rows.back(), 0), "DATA");
            rows.pop_back();
        }
        EXPECT_EQ(rows, c.rows);
    }
}

} // namespace qrl::test
