// The alarm panel: keypad-bus frames named by frame definitions, and the serial panel link with its
// once-per-run effects.

#include "log/keybus_parser.h"
#include "test_decoder_fixture.h"

#include <gtest/gtest.h>

namespace qrl::test {
namespace {

// Both entries match bytes A5, and the expected rows use the first one, Zone open, with its Zones
// filter and 00FF00 colour. The number after the name, 4 in the expected row, comes from the
// idxmask and idxoffset lines.
constexpr const char* kDefinitions = "/ frames of the test panel\n"
                                     "#Zone open\n"
                                     ".bytes:A5\n"
                                     ".idxmask:0000000F\n"
                                     ".idxoffset:1\n"
                                     ".filter:Zones\n"
                                     ".color:00FF00\n"
                                     "#Never\n"
                                     ".bytes:A5\n"
                                     ".filter:Shadowed\n";

// Each keypad-bus frame is ten bytes; the record's frames follow the two type bytes back to back.
const char* const kZoneFrame = "A5 01 02 03 00 00 00 00 00 00";
const char* const kEventFrame = "00 1F 00 00 00 00 00 00 00 00";
// An all-zero frame ends the scan, so frames after it produce no rows.
const char* const kZeroFrame = "00 00 00 00 00 00 00 00 00 00";

TEST(KeybusFrames, FramesUpToTheFirstEmptyOne)
{
    KeybusParserDefinitions definitions;
    definitions.LoadParserDefinitions(kDefinitions);
    DecoderHarness h;
    h.decoder.Keybus = &definitions;

    // Four frames after type 59 09, padded to 61 bytes. The zero frame is third, so the trailing
    // zone frame is never shown.
    const tduomenys record = Rec(std::string("59 09 ") + kZoneFrame + kEventFrame + kZeroFrame + kZoneFrame, 61);
    // Decoded live and brief, only the EVENT row for the event frame appears; the per-frame rows
    // appear only in the replayed, detailed form below.
    EXPECT_EQ(h.Live(record), (std::vector<std::string>{"KRBUS EVENT|zi8_PGM_Trouble_PGM1|11|#FF8040"}));

    // Replay gives one row per frame, then the EVENT row, then the DATA row covering the whole
    // padded record.
    const auto rows = h.Replay(record);
    EXPECT_EQ(rows, (std::vector<std::string>{
                        "KRBUS Zones|A5 01 02 03 00 00 00 00 00 00  : Zone open4|22793|#00FF00",
                        "KRBUS ARS|00 1F 00 00 00 00 00 00 00 00  : zi8_PGM_Trouble_PGM1|22793|#FF8040",
                        "KRBUS EVENT|zi8_PGM_Trouble_PGM1|11|#FF8040",
                        DataRow(BytesToHex(record, 0, static_cast<int>(record.size()))),
                    }));
    // Counting back from the DATA row, the zone frame's row carries the Zones filter and the event
    // frame's row carries none.
    EXPECT_EQ(h.rows[h.rows.size() - 4].FilterName, "Zones");
    EXPECT_EQ(h.rows[h.rows.size() - 3].FilterName, "");

    // Without definitions a frame keeps its plain label and shows just its bytes when it has no name.
    h.decoder.Keybus = nullptr;
    // Without definitions, the zone frame falls back to the ARS label and the #FF8040 colour, with
    // only its bytes as text.
    EXPECT_EQ(h.Replay(Rec(std::string("59 09 ") + kZoneFrame)).front(),
              "KRBUS ARS|A5 01 02 03 00 00 00 00 00 00 |22793|#FF8040");
    // An empty first frame, or a frame cut short by the end of the record, shows nothing.
    EXPECT_EQ(h.Replay(Rec(std::string("59 09 ") + kZeroFrame + kZoneFrame)).size(), 1u);
    // Nine frame bytes instead of ten: the frame is cut short, so only the DATA row remains.
    EXPECT_EQ(h.Replay(Rec(std::string("59 09 ") + "A5 01 02 03 00 00 00 00 00")).size(), 1u);
}

// One step of the serial-link sequence: live chooses live or replayed decoding, and rows excludes
// the closing DATA row.
struct Case
{
    const char* name;
    tduomenys record;
    bool live;
    std::vector<std::string> rows; // without the closing "DATA" row of replayed records
};

TEST(SerialPanelRecords, LinkStateAndWrongPasswordTimers)
{
    DecoderHarness h;
    std::vector<std::string> effects;
    // Both effects are recorded in one list so the final check also fixes the order between link
    // changes and timer starts.
    h.decoder.Effects.PanelLinkState = [&](int state) { effects.push_back("link " + std::to_string(state)); };
    h.decoder.Effects.StartWrongPasswordTimer = [&](int password) {
        effects.push_back("timer " + std::to_string(password));
    };
    // The steps share one harness and run in order, so the evo password step appears replayed,
    // then live twice, against accumulating state.
    const Case steps[] = {
        {"start", Rec("28 01"), true, {"SERIAL INFO|P399|40|#C9BF98"}},
        {"evo start", Rec("28 02"), true, {"SERIAL EVO INFO|P399|40|#C9BF98"}},
        {"sp or evo", Rec("28 05 00"), true, {"SERIAL INFO|P401|40|#C9BF98"}},
        {"sp or evo: evo", Rec("28 05 01"), true, {"SERIAL EVO INFO|P401|40|#C9BF98"}},
        {"live only", Rec("28 07"), true, {"SERIAL EVO INFO|P402|40|#C9BF98"}},
        {"live only, replayed", Rec("28 07"), false, {}},
        {"evo password replayed", Rec("28 08"), false, {"SERIAL EVO INFO|P404 [3012]|40|#FF0000"}},
        {"evo password", Rec("28 08"), true, {"SERIAL EVO INFO|P404 [3012]|40|#FF0000"}},
        {"evo password again", Rec("28 08"), true, {"SERIAL EVO INFO|P404 [3012]|40|#FF0000"}},
        {"connected", Rec("28 09 01"), true, {"SERIAL EVO INFO|P403|40|#857845"}},
        {"sp password", Rec("28 0A"), true, {"SERIAL INFO|P404 [911]|40|#FF0000"}},
        {"no answer", Rec("28 0B"), true, {"SERIAL INFO|P473|40|#FF0000", "SERIAL INFO|P474|40|#FF0000"}},
        {"unknown", Rec("28 0C"), true, {}},
    };
    for (const Case& s : steps) {
        SCOPED_TRACE(s.name);
        std::vector<std::string> rows = h.Decode(s.record, s.live);
        // A replayed record always ends with its DATA row, which is dropped before the comparison.
        if (!s.live)
            rows.pop_back();
        EXPECT_EQ(rows, s.rows);
    }
    // The list is all effect calls of the 13 steps in order, checked once at the end. Each timer
    // carries the same password that its row shows in brackets: 3012 and 911.
    EXPECT_EQ(effects, (std::vector<std::string>{"link 1", "link 1", "link 4", "timer 3012", "link 4", "link 4",
                                                 "link 2", "timer 911", "link 4", "link 3"}));
}

// The panel's identity frame: high nibble 7 in byte 0, version in bytes 9 and 10, serial number in 12..15,
// name in 28..33.
tduomenys IdentityRecord(const char* type, const char* name, std::uint8_t minor)
{
    // Type byte plus 60 bytes of zeros. Each field index is written as 1 + frame offset to skip
    // the type byte.
    tduomenys d = Rec(type, 61);
    // 0x72 has high nibble 7, which marks an identity frame per the description above.
    d[1] = 0x72;
    d[1 + 9] = 1;
    // Major 1 with minor 5 shows as v1.05 and minor 10 as v1.10 in the expected text.
    d[1 + 10] = minor;
    d[1 + 12] = 0x01;
    // Bytes 12..15 become 01 00 00 04, shown as SN:01000004.
    d[1 + 15] = 0x04;
    const std::string_view text(name);
    // The name is copied without a terminator; the zero padding after it ends the text.
    std::copy(text.begin(), text.end(), d.begin() + 1 + 28);
    return d;
}

TEST(SerialPanelRecords, IdentityWarningOncePerRunAndLiveOnly)
{
    const tduomenys sp600 = IdentityRecord("2E", "SP600+", 5);
    struct Run
    {
        const char* name;
        std::vector<std::pair<tduomenys, bool>> records; // record, live
        std::vector<std::string> warnings;
    };
    // The warning is the parsed identity line followed by phrases 560 and 561, separated by CRLF.
    const std::string warning = "SP600+ v1.05 SN:01000004\r\nP560\r\nP561";
    // Each run uses a fresh harness, so the warning is at most once per run. A replayed identity
    // does not use up the warning, but a live one for another panel does. A non-identity frame in
    // between changes nothing.
    const Run runs[] = {
        {"twice live", {{sp600, true}, {sp600, true}}, {warning}},
        {"replayed first",
         {{sp600, false}, {IdentityRecord("2F", "SP600+", 10), true}},
         {"SP600+ v1.10 SN:01000004\r\nP560\r\nP561"}},
        {"other version", {{IdentityRecord("2E", "SP600+", 6), true}}, {}},
        {"another panel uses up the warning", {{IdentityRecord("2E", "MG5050", 5), true}, {sp600, true}}, {}},
        {"not an identity frame", {{Rec("2E 60 00"), true}, {sp600, true}}, {warning}},
    };
    for (const Run& run : runs) {
        SCOPED_TRACE(run.name);
        DecoderHarness h;
        std::vector<std::string> warnings;
        h.decoder.Effects.ModuleInfoWarning = [&](const WideString& text) { warnings.push_back(Utf8(text)); };
        for (const auto& [record, live] : run.records)
            EXPECT_TRUE(h.Decode(record, live).size() == (live ? 0u : 3u));
        EXPECT_EQ(warnings, run.warnings);
    }

    DecoderHarness h;
    const auto rows = h.Replay(sp600);
    ASSERT_EQ(rows.size(), 3u);
    // The raw row covers bytes 1..60, leaving out the type byte.
    EXPECT_EQ(rows[0], "SERIAL RECEIVE|" + BytesToHex(sp600, 1, 60) + "|46|#808080");
    EXPECT_EQ(rows[1], "SERIAL RECEIVE PARSED|SP600+ v1.05 SN:01000004|46|#808080");
    // 0x60 has high nibble 6, so this frame gets only the raw row and the DATA row.
    EXPECT_EQ(h.Replay(Rec("2F 60 00")).size(), 2u); // no parsed row without identity
}

TEST(SerialPanelRecords, EventsCommandsAndConfiguration)
{
    DecoderHarness h;
    std::vector<std::pair<bool, int>> asked;
    // Every lookup is recorded. Only code 130 has a description; for other codes the row shows
    // just the code.
    h.decoder.CustomCidDescription = [&](bool event, int code) {
        asked.emplace_back(event, code);
        return code == 130 ? WideString(u"Įsilaužimas") : WideString();
    };
    struct Row
    {
        const char* name;
        tduomenys record;
        bool detailed;
        std::string row; // first row, or "" for none
    };
    // One harness for every case, with LogFull reset per case. Worked values: 14 18 03 05 09 07
    // gives 2024.3.5 9:7, while the evo form omits the century and shows 24. Partition byte 03
    // lists 1, 2. Zone bytes 01 00 00 80 list 1 and 32. The 24th zone byte 80 gives 192. 00 96 00
    // read least significant first is 0x9600, that is 38400, and E1 gives 57600.
    const Row cases[] = {
        {"action", Rec("29 0A 0B"), false, "SERIAL ACTION|P405: |41|#C9BF98"},
        {"action detailed", Rec("29 0A 0B"), true, "SERIAL ACTION|P405: 0A0B|41|#C9BF98"},
        {"event", Rec("2A 00 14 18 03 05 09 07 02 0C 00"), false, "SERIAL EVENT|P352|42|#C9BF98"},
        {"event detailed", Rec("2A 00 14 18 03 05 09 07 02 0C 00"), true,
         "SERIAL EVENT|020C00 DATE\\TIME: 2024.3.5 9:7 - Partition status - Arm partition|42|#C9BF98"},
        {"event of an unknown group", Rec("2A 00 14 18 03 05 09 07 63 01 00"), true,
         "SERIAL EVENT|630100 DATE\\TIME: 2024.3.5 9:7|42|#C9BF98"},
        {"evo event detailed", Rec("2C 00 00 00 00 00 18 03 05 09 07 01 02 03"), true,
         "SERIAL EVO EVENT|010203 DATE\\TIME: 24.3.5 9:7|44|#C9BF98"},
        {"cid with description", Rec("2B 01 13 00 10 05"), false, "SERIAL CID|E130 01 005  -  Įsilaužimas|43|#857845"},
        {"evo cid without description", Rec("2D 07 40 10 20 03"), false, "SERIAL EVO CID|R401 02 003|45|#857845"},
        {"send", Rec("30 0102"), true, "SERIAL SEND|0102|48|#757575"},
        {"send brief", Rec("30 0102"), false, ""},
        {"partitions", Rec("3E 05 03"), false, "SERIAL CMD|P376. P377. P22: 1, 2|62|#857845"},
        {"partitions of the other command", Rec("3E 06 03"), false, "SERIAL CMD|P376. P22: 1, 2|62|#857845"},
        {"evo partitions", Rec("3F 06 01"), false, "SERIAL EVO CMD|P376. P377. P22: 1|63|#857845"},
        {"zones", Rec("40 01 00 00 80 FF"), false, "SERIAL CMD|P378. P19: 1, 32|64|#857845"},
        {"evo zones of 24 bytes", Rec("43 00000000000000000000000000000000000000000000 00 80"), false,
         "SERIAL EVO CMD|P378. P379. P19: 192|67|#857845"},
        {"auto config", Rec("47 02 00 00 96 00 00"), true, "SERIAL CONFIG|AUTO CONFIG: SP+; BAUD: 38400|40|#C0C0C0"},
        {"auto detected", Rec("47 FF 00 00 96 00 00"), true,
         "SERIAL CONFIG|AUTO CONFIG: AUTO DETECTED; BAUD: 38400|40|#C0C0C0"},
        {"manual config", Rec("47 00 00 00 E1 00 03"), true,
         "SERIAL CONFIG|MANUAL CONFIG: SP+; BAUD: 57600|40|#C0C0C0"},
        {"manual config, other type", Rec("47 00 00 00 E1 00 09"), true,
         "SERIAL CONFIG|MANUAL CONFIG: AUTO; BAUD: 57600|40|#C0C0C0"},
        {"config brief", Rec("47 00 00 00 E1 00 03"), false, ""},
        {"baud rate", Rec("59 0E 00 96 00 00"), true, "SERIAL CONFIG|BAUDRATE DETECTED: 38400|40|#C0C0C0"},
        {"0xFF bytes", Rec("48 05"), true, "SERIAL FF|0xFF COUNT:5|40|#FF0000"},
        {"fire panel received", TextRec("5910", "FIRE 1"), false, "FIRE ALARM RX|FIRE 1|40|#857845"},
        {"fire panel sent", TextRec("5911", "ACK"), false, "FIRE ALARM TX|ACK|40|#C9BF98"},
        {"fire panel nothing", Rec("59 11"), false, ""},
    };
    // Only the first row is compared; an empty expected row means the record must add no row at
    // all.
    for (const Row& c : cases) {
        SCOPED_TRACE(c.name);
        h.decoder.LogFull = c.detailed;
        const auto rows = h.Live(c.record);
        EXPECT_EQ(rows.empty() ? std::string() : rows.front(), c.row);
    }
    // The lookup ran once per CID record: E130 asked with true, and the evo R401 with false.
    EXPECT_EQ(asked, (std::vector<std::pair<bool, int>>{{true, 130}, {false, 401}}));
}

} // namespace
} // namespace qrl::test
