// GPRS channel packets: E2, CSV, SIA DC-09 (plain, enciphered, NAK, DUH, bad sequence) and FIBRO.

#include "test_decoder_fixture.h"

#include <cstdio>
#include <gtest/gtest.h>

namespace qrl::test {
namespace {

// CRC-16/ARC (reflected polynomial 0x8005), the checksum of SIA DC-09 frames.
std::uint16_t Crc16Arc(std::string_view text)
{
    // Starting from zero, each byte is XORed into the low end and shifted out one bit at a time;
    // 0xA001 is 0x8005 with its bit order reversed.
    std::uint16_t crc = 0;
    for (const unsigned char ch : text) {
        crc ^= ch;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001) : static_cast<std::uint16_t>(crc >> 1);
    }
    // Returned as a plain number, so Dc09 can print it as four upper-case hex digits.
    return crc;
}

// A complete DC-09 frame around a body that starts at its message identifier:
// LF, CRC (4 hex digits), "0" and the body length (3 hex digits), the body, CR.
std::string Dc09(std::string_view body)
{
    char head[10];
    // The header is four CRC digits, a literal 0 and three length digits: eight characters plus
    // the terminator fit in head[10]. A 20-character body gives length 014.
    std::snprintf(head, sizeof head, "%04X0%03X", Crc16Arc(body), static_cast<unsigned>(body.size()));
    // The CRC and the length cover only the body, not the LF, the header or the CR.
    std::string frame = "\n";
    frame += head;
    frame += body;
    frame += '\r';
    return frame;
}

// One live record and its expected first row; later rows, including any DATA row, are ignored.
struct Case
{
    const char* name;
    tduomenys record;
    bool detailed;
    std::string row; // the first row
};

// Each case gets its own harness; the ASSERT ends a case that added no row before front() is read.
void RunCases(const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DecoderHarness h;
        h.decoder.LogFull = c.detailed;
        const auto rows = h.Live(c.record);
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(rows.front(), c.row);
    }
}

TEST(SiaPackets, Dc09Frames)
{
    // Checking the CRC routine first keeps a CRC bug from showing up only as mismatched frame rows
    // below.
    ASSERT_EQ(Crc16Arc("123456789"), 0xBB3D); // the published check value of CRC-16/ARC
    // This one acknowledgement frame is reused with several type bytes and paddings, so those
    // cases differ only in what surrounds it.
    const std::string ack = Dc09("\"ACK\"0012R0L0#1234[]");
    // Most records are padded to 61 bytes. Unpadded, the ack gives an empty DATA field. With two
    // type bytes, 49 following bytes still decode and 48 do not. Type 59 then 00 or 01 picks
    // channel 1 or 2, and the code becomes 22784 or 22785.
    RunCases({
        {"outgoing Contact ID", TextRec("15", Dc09("\"ADM-CID\"0012R0L0#1234[#1234|1130 01 015]"), 61), false,
         "GPRS CH1 OUT SIA|E13001015 P346:1234 P349:0012|21|#B74B00"},
        {"restore, other account inside", TextRec("1D", Dc09("\"ADM-CID\"0013R0L0#1234[#5678|3401 02 007]"), 61), false,
         "GPRS CH2 OUT SIA|[5678] R40102007 P346:1234 P349:0013|29|#B74B00"},
        {"enciphered", TextRec("15", Dc09("\"*ADM-CID\"0014R0L0#1234[8F3A9C0B1D2E4F5A6B7C8D9E"), 61), false,
         "GPRS CH1 OUT SIA|P418 P346:1234 P349:0014|21|#B74B00"},
        {"SIA-DCS keeps only the digits", TextRec("15", Dc09("\"SIA-DCS\"0002R0L0#1234[#1234|Nri1/BA01]"), 61), false,
         "GPRS CH1 OUT SIA|E01 P346:1234 P349:0002|21|#B74B00"},
        {"no event digits", TextRec("15", Dc09("\"NULL\"0003R0L0#1234[]"), 61), false,
         "GPRS CH1 OUT SIA| P346:1234 P349:0003|21|#B74B00"},
        {"acknowledgement", TextRec("19", ack, 61), false, "GPRS CH1 IN SIA|P353 P346:1234 P349:0012|25|#B75B00"},
        {"negative acknowledgement", TextRec("21", Dc09("\"NAK\"0000R0L0A0#0[]_10:20:30,06-15-2024"), 61), false,
         "GPRS CH2 IN SIA|P419 \"NAK\"|33|#B75B00"},
        {"not understood", TextRec("19", Dc09("\"DUH\"0012R0L0#1234[]"), 61), false,
         "GPRS CH1 IN SIA|P420 \"DUH\"|25|#B75B00"},
        {"frame too short", TextRec("19", ack), false, "GPRS CH1 IN SIA||25|#B75B00"},
        {"bad sequence", TextRec("5901", ack, 61), false,
         "GPRS CH2 IN SIA BAD SEQ|P353 P346:1234 P349:0012|22785|#FF0000"},
        {"bad sequence, 49 bytes after the type", TextRec("5900", ack, 51), false,
         "GPRS CH1 IN SIA BAD SEQ|P353 P346:1234 P349:0012|22784|#FF0000"},
        {"bad sequence, 48 bytes after the type", TextRec("5900", ack, 50), false,
         "GPRS CH1 IN SIA BAD SEQ||22784|#FF0000"},
    });
}

TEST(GprsPackets, E2AndCsv)
{
    // E2: d[4] sequence, d[5..8] account, d[9..10] kind "18", d[11] qualifier, d[12..19] digits.
    const tduomenys e2 = TextRec("12000000",
                                 "\x07"
                                 "123418"
                                 "11300100A",
                                 21);
    // Qualifier 3 gives R instead of E. In the expected rows a lower-case a among the digits reads
    // as 0, just like the trailing A in e2.
    const tduomenys e2Restore = TextRec("1A000000",
                                        "\x07"
                                        "123418"
                                        "3130010a5",
                                        21);
    tduomenys e2Binary = e2;
    // Zeroing both kind bytes gives kind 0, which the expected row decodes exactly like kind "18".
    e2Binary[9] = e2Binary[10] = 0;
    tduomenys e2Other = e2;
    // A second kind byte of 0x05 is an unknown kind: the row shows P418 and the sequence instead
    // of the event.
    e2Other[10] = 0x05;
    // CSV: d[3..6] account, d[10] qualifier, d[11..18] digits.
    const tduomenys csv = TextRec("130000", "1234"
                                            "xxx"
                                            "3"
                                            "40102003");
    // Cutting one byte from the padded 21-byte E2 record, or the last digit from the 19-byte CSV
    // record, leaves the DATA field empty. The receiver answers show ACCOUNT and SEQ only when
    // detailed.
    RunCases({
        {"e2", e2, false, "GPRS CH1 OUT E2|E13001000 P346:1234|18|#B74B00"},
        {"e2 detailed", e2, true, "GPRS CH1 OUT E2|E13001000 P346:1234 SEQ:7|18|#B74B00"},
        {"e2 restore, lower-case a", e2Restore, false, "GPRS CH2 OUT E2|R13001005 P346:1234|26|#B74B00"},
        {"e2 kind 0", e2Binary, false, "GPRS CH1 OUT E2|E13001000 P346:1234|18|#B74B00"},
        {"e2 other kind", e2Other, true, "GPRS CH1 OUT E2|P418 SEQ:7|18|#B74B00"},
        {"e2 of 20 bytes", tduomenys(e2.begin(), e2.begin() + 20), false, "GPRS CH1 OUT E2||18|#B74B00"},
        {"csv", csv, false, "GPRS CH1 OUT CSV|R40102003 P346:1234|19|#B74B00"},
        {"csv of 18 bytes", tduomenys(csv.begin(), csv.begin() + 18), false, "GPRS CH1 OUT CSV||19|#B74B00"},
        {"receiver answer e2",
         TextRec("1E000000", "\x09"
                             "1234"),
         true, "GPRS CH2 IN E2|P353 ACCOUNT:1234 SEQ:9|30|#B75B00"},
        {"receiver answer e2 brief",
         TextRec("16000000", "\x09"
                             "1234"),
         false, "GPRS CH1 IN E2|P353|22|#B75B00"},
        {"receiver answer csv", Rec("1F"), true, "GPRS CH2 IN CSV|P353|31|#B75B00"},
    });
}

// A FIBRO packet: d[4..5] account, d[9..10] kind, d[11..14] identifier; optionally an embedded Contact
// ID from d[33] (account) and d[39] (qualifier, eight digits).
tduomenys Fibro(const char* type, unsigned kind, std::size_t size, const char* embedded = nullptr)
{
    // Rec strips the blanks and pads to size, putting the account 12 34 at d[4..5].
    tduomenys d = Rec(std::string(type) + "000000 1234 000000", size);
    // Growing to at least 15 bytes keeps the writes to d[9..14] in range even when size is
    // smaller.
    d.resize(std::max<std::size_t>(d.size(), 15), 0);
    // The kind is stored high byte first, so 0x117 becomes 01 17.
    d[9] = static_cast<std::uint8_t>(kind >> 8);
    d[10] = static_cast<std::uint8_t>(kind);
    d[13] = 0xAB;
    d[14] = 0xCD;
    if (embedded != nullptr) {
        const std::string_view text(embedded);
        // The embedded text lands at d[33]. A 15-character text ends at index 47, which fits both
        // 48- and 49-byte records.
        std::copy(text.begin(), text.end(), d.begin() + 33);
    }
    // Trimming back to size can remove bytes written above. The 14-byte case loses d[14], and the
    // 48-byte case keeps only a shortened embedded text, which decodes as UNKNOWN.
    d.resize(size);
    return d;
}

TEST(GprsPackets, Fibro)
{
    RunCases({
        {"incoming answer with id", Fibro("18", 1, 15), false, "GPRS CH1 IN FIBRO|P353 P346:1234 P349:ABCD|24|#B75B00"},
        {"incoming 0x100", Fibro("20", 0x100, 15), false, "GPRS CH2 IN FIBRO|P353 P346:1234 P349:ABCD|32|#B75B00"},
        {"incoming other", Fibro("18", 2, 15), false, "GPRS CH1 IN FIBRO|P353 P346:1234|24|#B75B00"},
        {"incoming 14 bytes", Fibro("18", 1, 14), false, "GPRS CH1 IN FIBRO||24|#B75B00"},
        {"outgoing kind 0", Fibro("33", 0, 15), false, "GPRS CH1 OUT FIBRO|P347 P346:1234 P349:ABCD|51|#B74B00"},
        {"enciphered kind 2", Fibro("39", 2, 15), false, "GPRS CH2 OUT FIBRO|P418 P348 P346:1234 P349:ABCD|57|#B74B00"},
        {"embedded cid, same account", Fibro("34", 0x117, 49, "1234xx113001015"), false,
         "GPRS CH2 OUT FIBRO|E13001015 P346:1234 P349:ABCD|52|#B74B00"},
        {"embedded cid, other account", Fibro("38", 0x117, 49, "5678xx340102007"), false,
         "GPRS CH1 OUT FIBRO|P418 [5678] R40102007  P346:1234 P349:ABCD|56|#B74B00"},
        {"embedded cid cut short", Fibro("38", 0x117, 48, "5678xx34010200"), false,
         "GPRS CH1 OUT FIBRO|UNKNOWN: 0117|56|#B74B00"},
        {"unknown kind", Fibro("33", 0x42, 15), false, "GPRS CH1 OUT FIBRO|UNKNOWN: 0042|51|#B74B00"},
    });
}

TEST(GprsPackets, ChannelInit)
{
    // The byte after 0x31 selects the channel label, code and colour, and 07 gives an empty label,
    // code 0 and black. In the expected rows the blanks and the trailing 0x01 around the channel 1
    // address are gone.
    RunCases({
        {"channel 1", TextRec("3100", "  10.0.0.1:5000 \x01"), false, "GPRS CH1 INIT|P354: 10.0.0.1:5000|18|#B74B00"},
        {"channel 2", TextRec("3101", "rcv.example:7000", 61), false,
         "GPRS CH2 INIT|P354: rcv.example:7000|26|#B74B00"},
        {"cloud", TextRec("3103", "cloud"), false, "SKRL INIT|P354: cloud|4|#910091"},
        {"remote", TextRec("3104", "remote"), false, "REMOTE INIT|P354: remote|75|#8000FF"},
        {"unknown channel", TextRec("3107", "x"), false, "|P354: x|0|#000000"},
    });
}

} // namespace
} // namespace qrl::test
