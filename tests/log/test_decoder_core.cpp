// Record types, field rules, detailed form, the communication list and the enciphered reports.

#include "test_decoder_fixture.h"
#include "util/cipher.h"

#include <gtest/gtest.h>

namespace qrl::test {
namespace {

struct RecordCase
{
    const char* name;
    const char* hex;
    bool live;
    bool logFull;
    std::vector<std::string> rows;
};

TEST(LogDecoder, RecordTypesAndDetailedForm)
{
    const RecordCase cases[] = {
        {"pstn live", "03 01 12 34 13 00 10 05", true, false, {"PSTN IN|E130 01 005|3|#008000"}},
        {"pstn logfull",
         "03 01 12 34 13 00 10 05",
         true,
         true,
         {"PSTN IN|E130 01 005 ACC:1234|3|#008000", DataRow("0301123413001005")}},
        {"pstn replayed",
         "03 01 12 34 13 00 10 05",
         false,
         false,
         {"PSTN IN|E130 01 005 ACC:1234|3|#008000", DataRow("0301123413001005")}},
        {"restore qualifier", "03 07 12 34 13 00 10 05", true, false, {"PSTN IN|R130 01 005|3|#008000"}},
        {"restore logfull",
         "03 07 12 34 13 00 10 05",
         true,
         true,
         {"PSTN IN|R130 01 005 ACC:1234|3|#008000", DataRow("0307123413001005")}},
        {"hex digits of a binary cid", "03 01 00 00 AB CD EF 12", true, false, {"PSTN IN|EABC DE F12|3|#008000"}},
        // Fields past the end: single bytes read 0, a HEX field that does not fit is empty as a whole.
        {"short pstn", "03 01 12", true, true, {"PSTN IN|E000 00 000 ACC:|3|#008000", DataRow("030112")}},
        {"two-byte type from one byte", "59", true, false, {"GPRS CH1 IN SIA BAD SEQ||22784|#FF0000"}},
        {"0x58 stays one-byte", "58 4E", true, false, {"SKRL IN WRONG SEQ|P410|88|#C993FF"}},
        {"no row for 0x14", "14 01 02 03", true, false, {}},
        {"no row for 0x1C even detailed", "1C 01 02 03", false, false, {DataRow("1C010203")}},
        {"no decoder for 0x0D", "0D 41 42", true, true, {DataRow("0D4142")}},
        {"no decoder for 0x0E", "0E", true, false, {}},
        {"unknown two-byte type", "5A 01 02", false, false, {DataRow("5A0102")}},
        {"empty record", "", false, false, {DataRow("")}},
    };
    for (const RecordCase& c : cases) {
        SCOPED_TRACE(c.name);
        DecoderHarness h;
        h.decoder.LogFull = c.logFull;
        EXPECT_EQ(h.Decode(Rec(c.hex), c.live), c.rows);
    }
}

TEST(LogDecoder, RowTimesAndCommunicationList)
{
    DecoderHarness h;
    h.Live(Rec("03 01 12 34 13 00 10 05"));
    h.Replay(Rec("03 01 12 34 13 00 10 05"));
    ASSERT_EQ(h.rows.size(), 3u);
    EXPECT_EQ(h.rows[0].Time, "NOW");
    EXPECT_EQ(h.rows[1].Time, "2024-03-05\t10:15:00");
    EXPECT_EQ(h.rows[2].Time, "2024-03-05\t10:15:00");
    // Only the live record reaches the communication list.
    EXPECT_EQ(h.comm, (std::vector<AnsiString>{"NOW\t0301123413001005"}));

    h.decoder.AppendInfoRecord("QRL1 v1.2 BI: 42");
    EXPECT_EQ(h.comm.back(), "NOW\t" + StrToHex("FQRL1 v1.2 BI: 42"));
    h.decoder.AppendCommRecord(false, Rec("01"));
    EXPECT_EQ(h.comm.size(), 2u);

    // Without a list, a sink or a clock of its own the decoder still works.
    LogDecoder bare;
    bare.DecodeLogRecord(Rec("03 01 12 34 13 00 10 05"), true, {});
    bare.AppendInfoRecord("x");
    std::vector<LogRow> rows;
    bare.AddLogRow = [&](const LogRow& row) { rows.push_back(row); };
    bare.DecodeLogRecord(Rec("03 01 12 34 13 00 10 05"), true, {});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_FALSE(rows[0].Time.empty());
    EXPECT_EQ(rows[0].Data, u"E130 01 005"); // without a phrase lookup the texts are just empty
}

TEST(LogDecoder, EncipheredReportsHaveTheirFirst48BytesDeciphered)
{
    // The module enciphers the head of the report; what arrives after position 48 is in clear.
    tduomenys plain = Rec("03 01 12 34 13 00 10 05", 48);
    for (std::size_t i = 8; i < plain.size(); ++i)
        plain[i] = static_cast<std::uint8_t>(i);
    tduomenys sent = EncryptBytes(plain, LogRecordKey);
    sent.push_back(0xEE);
    plain.push_back(0xEE);

    DecoderHarness h;
    h.decoder.OnEncLog(sent);
    ASSERT_EQ(h.comm.size(), 1u);
    EXPECT_EQ(h.comm[0], "NOW\t" + BytesToHex(plain, 0, static_cast<int>(plain.size())));
    EXPECT_EQ(h.rows.at(0).Data, u"E130 01 005");

    // 47 bytes are too short to be enciphered: they are decoded as they came.
    const tduomenys shortReport = Rec("03 01 12 34 13 00 10 05", 47);
    h.decoder.OnEncLog(shortReport);
    EXPECT_EQ(h.comm.back(), "NOW\t" + BytesToHex(shortReport, 0, 47));

    h.decoder.OnLog(Rec("03 07 12 34 13 00 10 05"));
    EXPECT_EQ(h.rows.back().Data, u"R130 01 005");
}

TEST(LogDecoder, ModemFirmwareOverTheAirLine)
{
    DecoderHarness h;
    h.decoder.OnModemResponseLine("+CREG: 1");
    h.decoder.OnModemResponseLine("^SNFOTA: \"act\",0,0,100");
    ASSERT_EQ(h.rows.size(), 1u);
    EXPECT_EQ(RowText(h.rows[0]), "MFOTA|^SNFOTA: \"act\",0,0,100|34|#A6CAF0");
    EXPECT_EQ(h.rows[0].Time, "NOW");
}

} // namespace
} // namespace qrl::test
