// Cloud-server and tunnel frames: binary command frames in brief and full form, and text frames.

#include "test_decoder_fixture.h"

#include <gtest/gtest.h>

namespace qrl::test {
namespace {

// Stores the lowest bytes of v at d[at], least significant first; PutLe(d, x, 5, 2) writes 05 00.
// It never grows d, so the caller must size it first.
void PutLe(tduomenys& d, std::size_t at, std::uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        d[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// A binary command frame after the record's type byte: 'K', BI, serial number, data length, sequence,
// command and data, multi-byte fields little-endian.
tduomenys CommandFrame(std::uint8_t type, std::uint16_t command, const tduomenys& data)
{
    // One type byte plus a 25-byte header. Each offset below is written as 1 + header offset so
    // that it counts past the type byte.
    tduomenys d(1 + 25, 0);
    d.reserve(d.size() + data.size());
    d[0] = type;
    d[1] = 'K';
    PutLe(d, 1 + 2, 1000, 4);                                     // BI
    PutLe(d, 1 + 6, 0x1A2B, 4);                                   // serial number
    // The length is taken from the payload actually appended, which is why "abc" shows as DLEN:3
    // and the six-byte answer as DLEN:6.
    PutLe(d, 1 + 12, static_cast<std::uint32_t>(data.size()), 4); // data length
    PutLe(d, 1 + 20, 5, 2);                                       // sequence
    PutLe(d, 1 + 23, command, 2);                                 // command
    // The payload follows the fixed header directly; the reserve above only avoids a reallocation
    // here.
    d.insert(d.end(), data.begin(), data.end());
    return d;
}

// One decoder input: logFull selects the detailed form, and row is the single expected first row.
struct Case
{
    const char* name;
    tduomenys record;
    bool logFull;
    std::string row;
};

TEST(CloudFrames, CommandAndTextFrames)
{
    const tduomenys text = {'a', 'b', 'c'};
    const tduomenys answer = Rec("000A000034C1"); // result 10, index 0xC134 AND 0x3FFF
    // All frames share the header values from CommandFrame, so BI:1000, SN:0x1A2B and SEQ:5 recur.
    // Brief rows drop SN, DLEN and D, and incoming answers show no BI. A two-byte record decodes
    // with every field read as zero. D:ERR turns the colour to #C993FF only in a detailed binary
    // frame, not in a text frame.
    const Case cases[] = {
        {"command brief", CommandFrame(0x04, 2, text), false, "SKRL OUT|CMD: P423 0x02 BI:1000 SEQ:5 |4|#910091"},
        {"command full", CommandFrame(0x04, 2, text), true,
         "SKRL OUT|CMD: P423 0x02 BI:1000 SN:0x1A2B DLEN:3 SEQ:5 D:abc |4|#910091"},
        {"answer full", CommandFrame(0x05, 0, answer), true,
         "SKRL IN|CMD: P422 0x00 0xA IDX 0x134 SN:0x1A2B DLEN:6 SEQ:5 D:000A000034C1 |5|#800080"},
        {"answer brief", CommandFrame(0x05, 0, answer), false, "SKRL IN|CMD: P422 0x00 SEQ:5 |5|#800080"},
        {"answer without index", CommandFrame(0x05, 0, Rec("0001")), true,
         "SKRL IN|CMD: P422 0x00 0x1 SN:0x1A2B DLEN:2 SEQ:5 D:0001 |5|#800080"},
        {"binary data full", CommandFrame(0x04, 0x72, text), true,
         "SKRL OUT|CMD: USEP 0x72 BI:1000 SN:0x1A2B DLEN:3 SEQ:5 D:616263 |4|#910091"},
        {"binary data brief", CommandFrame(0x04, 0x72, text), false,
         "SKRL OUT|CMD: USEP 0x72 BI:1000 SEQ:5 |4|#910091"},
        {"unknown command", CommandFrame(0x06, 0x1FF, {}), false, "TUNEL OUT|CMD:  0x1FF BI:1000 SEQ:5 |6|#F200F2"},
        {"tunnel in", CommandFrame(0x07, 16, {}), false, "TUNEL IN|CMD: P425 0x10 BI:1000 SEQ:5 |7|#D900D9"},
        {"wrong sequence", CommandFrame(0x58, 3, {}), false, "SKRL IN WRONG SEQ|CMD: P424 0x03 SEQ:5 |88|#C993FF"},
        {"error answer", CommandFrame(0x05, 2, {'E', 'R', 'R'}), true,
         "SKRL IN|CMD: P423 0x02 SN:0x1A2B DLEN:3 SEQ:5 D:ERR |5|#C993FF"},
        {"command frame cut short", Rec("04 4B"), true,
         "SKRL OUT|CMD: P422 0x00 BI:0 SN:0x0 DLEN:0 SEQ:0 D: |4|#910091"},
        {"ping", TextRec("04", "PING"), false, "SKRL OUT|P408|4|#910091"},
        {"pong", TextRec("05", "PONG"), false, "SKRL IN|P409|5|#800080"},
        {"negative", TextRec("58", "NACK"), false, "SKRL IN WRONG SEQ|P410|88|#C993FF"},
        {"text", TextRec("07", "PONG"), false, "TUNEL IN|PONG|7|#D900D9"},
        {"text with D:ERR, brief", TextRec("05", "D:ERR"), false, "SKRL IN|D:ERR|5|#800080"},
        {"text with D:ERR, full", TextRec("05", "D:ERR"), true, "SKRL IN|D:ERR|5|#C993FF"},
    };
    for (const Case& c : cases) {
        // Failures inside the loop are labelled with the case name.
        SCOPED_TRACE(c.name);
        // A fresh harness per case keeps rows and the LogFull setting of earlier cases from
        // leaking in.
        DecoderHarness h;
        h.decoder.LogFull = c.logFull;
        // at(0) throws if the decoder adds no row, and only the first row is compared, so the
        // closing DATA row of detailed cases is not checked here.
        EXPECT_EQ(h.Live(c.record).at(0), c.row);
    }
}

TEST(CloudFrames, ReplayWithoutLogFullKeepsTheBriefForm)
{
    DecoderHarness h;
    const tduomenys frame = CommandFrame(0x04, 2, {'a'});
    // A replayed record gets the detailed treatment in part: the first row stays brief, but a DATA
    // row follows, giving exactly two rows.
    const auto rows = h.Replay(frame);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], "SKRL OUT|CMD: P423 0x02 BI:1000 SEQ:5 |4|#910091");
    // The DATA row holds the hex of every byte of the record, including the type byte.
    EXPECT_EQ(rows[1], DataRow(BytesToHex(frame, 0, static_cast<int>(frame.size()))));
}

} // namespace
} // namespace qrl::test
