// Keypad-bus events and commands, calls, commands and the module's inputs and outputs.

#include "test_decoder_fixture.h"

#include <gtest/gtest.h>

namespace qrl::test {
namespace {

// Each case is a name, a record, whether the detailed form is wanted, and the rows expected in the
// order given. Partition bytes list one-based numbers of their set bits: 3A 05 sets bits 0 and 2,
// giving "1, 3", and 3A 00 gives an empty list with no P22 part. Zone bytes number on across
// bytes: in 3C the first byte 01 gives zone 1 and the eighth byte 81 gives zones 57 and 64. The
// odd codes 3B and 3D add a second phrase to the row.
TEST(KeybusRecords, EventsContactIdsAndCommands)
{
    // 0x08: partition = lowest set bit of bits 9..16 (d[2] 0x02 -> 0x04 -> 3), a = bits 49..56, b = bits 57..64.
    const tduomenys event8 = Rec("08 00 02 00 00 00 00 10 81 80 00 00");
    // 0x09: partition 1, a = bits 33..40 AND 3, b = bits 41..48.
    const tduomenys event9 = Rec("09 00 00 00 00 01 80 80 00 00 00 00");
    // One harness serves every case in the list.
    DecoderHarness h;
    RunRecordCases(
        h, {
               {"event 08", event8, false, {"KEYBUS EVENT|P352 (032103)|8|#FF8040"}},
               {"event 08 detailed", event8, true, {"KEYBUS EVENT|0002000000001081800000 P352 (032103)|8|#FF8040"}},
               {"event 08 without partition bits", Rec("08"), false, {"KEYBUS EVENT|P352 (000000)|8|#FF8040"}},
               {"event 09", event9, false, {"KEYBUS EVENT|P352 (010301)|9|#FF8040"}},
               {"event 09 too short for its hex", Rec("09 00"), true, {"KEYBUS EVENT| P352 (010000)|9|#FF8040"}},
               {"cid", Rec("0A 01 13 00 10 05"), false, {"KEYBUS CID|E130 01 005|10|#FF7040"}},
               {"cid restore", Rec("0B 07 40 10 20 03"), false, {"KEYBUS CID|R401 02 003|11|#FF7040"}},
               {"partitions", Rec("3A 05"), false, {"KEYBUS CMD|P376. P22: 1, 3|10|#FF7040"}},
               {"partitions second phrase", Rec("3B 80"), false, {"KEYBUS CMD|P376. P377. P22: 8|10|#FF7040"}},
               {"no partition", Rec("3A 00"), false, {"KEYBUS CMD|P376. |10|#FF7040"}},
               {"zones", Rec("3C 01 00 00 00 00 00 00 81"), false, {"KEYBUS CMD|P378. P19: 1, 57, 64|10|#FF7040"}},
               {"zones second phrase", Rec("3D 00 02"), false, {"KEYBUS CMD|P378. P379. P19: 10|10|#FF7040"}},
           });
}

TEST(CallAndTerminalRecords, Rows)
{
    DecoderHarness h;
    // Records every terminal-name lookup as output flag and index, so the checks at the end can
    // see which lookups were made.
    std::vector<std::pair<bool, int>> asked;
    h.decoder.TerminalName = [&](bool output, int index) {
        asked.emplace_back(output, index);
        // Only index 4 has a name. Every other lookup returns an empty string, and the row then
        // shows no name in brackets.
        return index == 4 ? WideString(u"Door") : WideString();
    };
    // The quoted CLIP text is split so that the digit 1 after \x01 is not read as part of the hex
    // escape. The expected number shows that the control byte is dropped and only the text between
    // the first pair of quotes is kept. In terminal rows the index byte is shown one-based: 04
    // shows as 5 and FF as 256.
    RunRecordCases(
        h, {
               {"call out", TextRec("23", "+37061234567"), false, {"CALL OUT|P392: +37061234567|35|#007080"}},
               {"call in",
                TextRec("24",
                        "+CLIP: \"+3706\x01"
                        "1234567\",145,,,\"\"",
                        61),
                false,
                {"CALL IN|P391: +37061234567|36|#008080"}},
               {"call in without quotes", TextRec("24", "RING"), false, {"CALL IN|P391: |36|#008080"}},
               {"command", TextRec("44", "STATUS 1234"), false, {"CMD|STATUS 1234|12|#20B7FF"}},
               {"input violated", Rec("26 01 04"), false, {"INPUT EVENT|P393 5 (Door)|38|#C11D00"}},
               {"input restored", Rec("26 02 00"), false, {"INPUT EVENT|P394 1|38|#C11D00"}},
               {"input violated, no reaction", Rec("26 03 01"), false, {"INPUT EVENT|P393 2 P395|38|#C11D00"}},
               {"output off, no reaction", Rec("27 04 04"), false, {"OUTPUT EVENT|P397 5 (Door) P398|39|#C11D00"}},
               {"output on", Rec("27 01 FF"), false, {"OUTPUT EVENT|P396 256|39|#C11D00"}},
               {"unknown terminal event", Rec("27 05 01"), false, {}},
               {"terminal event without sub-code", Rec("26"), false, {}},
           });
    // The first lookup comes from "input violated" (input, index 4), and the last from "output on"
    // (output, index 255).
    EXPECT_EQ(asked.front(), (std::pair<bool, int>{false, 4}));
    EXPECT_EQ(asked.back(), (std::pair<bool, int>{true, 255}));
}

} // namespace
} // namespace qrl::test
