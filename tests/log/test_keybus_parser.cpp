/*
 * Checks how keybus parser definitions are loaded from text and then matched against frames. A '#'
 * line starts a definition, and the '.' key lines after it fill in its pattern, masks, filter and
 * colour. MatchFrame gives back the first definition whose masked pattern fits the frame, with
 * text built from its index, user, ASCII and integer masks. Filters are gathered once per name,
 * and their checked state is what FilterEnabled reports. Each bad value is reported through the
 * callback once, with its line, and leaves the field unchanged; a missing file loads nothing and
 * reports nothing.
 */
#include "log/keybus_parser.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace qrl {
namespace {

// Each test gets a fresh parser, and every reported message is kept in order so that a test can
// compare the full list.
class KeybusParser : public testing::Test
{
protected:
    // The callback appends each message to errors, so a test checks both the parsed state and the
    // reports from a single load.
    void Load(const std::string& text)
    {
        parser.LoadParserDefinitions(text, [this](const AnsiString& message) { errors.push_back(message); });
    }

    KeybusParserDefinitions parser;
    std::vector<AnsiString> errors;
};

// Every case loads into its own KeybusParserDefinitions, so no definition from one case is left
// over for the next.
TEST_F(KeybusParser, MatchFrameTextsFromMasks)
{
    struct Case
    {
        const char* definition;
        tduomenys frame;
        bool matched;
        const char* text;
    };
    // Worked numbers: with pattern 10 and mask 0F, the frame 1F matches because it differs from 10
    // only in the low nibble, which is masked out. The frame 20 differs in a compared bit. For the
    // index, 255 + FF gives 510, 257 acts as 1 so 02 + 1 gives 3, and -1 acts as 255. The user
    // mask gives 35 & F0 = 0x30 = 48. The ASCII mask gives 41 & 7F = 'A' and C2 & 7F = 0x42 = 'B'.
    // The integer mask reads 01 02 big-endian as 258, and eight FF bytes as -1.
    const Case cases[] = {
        // Bits set in the mask are not compared.
        {"#R\n.bytes: 10\n.mask: 0F", {0x10}, true, "R"},
        {"#R\n.bytes: 10\n.mask: 0F", {0x1F, 0xAA}, true, "R"},
        {"#R\n.bytes: 10\n.mask: 0F", {0x20}, false, ""},
        {"#R\n.bytes: 10\n.mask: 0F", {0x0F}, false, ""},
        {"#R\n.bytes: 10\n.mask: 0F", {}, false, ""},
        // A mask shorter than the pattern compares the remaining bytes exactly.
        {"#R\n.bytes: 1020\n.maskinverted: FF", {0x55, 0x20}, true, "R"},
        {"#R\n.bytes: 1020\n.maskinverted: FF", {0x55, 0x21}, false, ""},
        // The index is IdxOffset + the masked byte, written without a blank.
        {"#Zone\n.bytes: 10\n.idxmask: 000F\n.idxoffset: 1", {0x10, 0x05}, true, "Zone6"},
        {"#Zone\n.bytes: 10\n.idxmask: 000F\n.idxoffset: 1", {0x10}, false, ""}, // shorter than the mask
        {"#Z\n.bytes: 10\n.idxmask: FF0F", {0x10, 0x03}, true, "Z3"},            // a later byte replaces
        {"#Z\n.bytes: 10\n.idxmask: 00", {0x10}, true, "Z"},                     // zero mask bytes select nothing
        {"#Z\n.bytes: 10\n.idxmask: 00FF\n.idxoffset: 255", {0x10, 0xFF}, true, "Z510"},
        {"#Z\n.bytes: 10\n.idxmask: 00FF\n.idxoffset: 257", {0x10, 0x02}, true, "Z3"}, // offset modulo 256
        {"#Z\n.bytes: 10\n.idxmask: 00FF\n.idxoffset: -1", {0x10, 0x00}, true, "Z255"},
        {"#U\n.bytes: 10\n.usermask: 00F0", {0x10, 0x35}, true, "U - USR:48"},
        {"#A\n.bytes: 10\n.toasciimask: 007F7F", {0x10, 0x41, 0xC2}, true, "A - ASCII:AB"},
        {"#N\n.bytes: 10\n.tointmask: 00FFFF", {0x10, 0x01, 0x02}, true, "N - INT:258"},
        {"#N\n.bytes: 10\n.tointmask: 00FF", {0x10, 0x00}, true, "N - INT:0"},
        {"#N\n.bytes: FF\n.tointmask: FFFFFFFFFFFFFFFF",
         {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
         true,
         "N - INT:-1"},
        {"#All \n.bytes: 01\n.idxmask: 000F\n.usermask: 0000FF\n.toasciimask: 000000FF\n.tointmask: 00000000FF",
         {0x01, 0x12, 0x07, 0x5A, 0x09},
         true,
         "All 2 - USR:7 - ASCII:Z - INT:9"},
        // Without a pattern a definition never matches, whatever its masks.
        {"#None\n.idxmask: 00FF", {0x10, 0x05}, false, ""},
        // A blank before the colon makes another key, so the pattern is never set.
        {"#Blank\n.bytes : 10", {0x10}, false, ""},
        {"#Case\n.BYTES: 10\n.MASK: 01", {0x11}, true, "Case"},
        // Values are trimmed, lines may end in CR LF and an unpaired last digit is ignored.
        {"#Trim\r\n.bytes:   103  \r\n", {0x10}, true, "Trim"},
        // Key lines before the first definition are ignored.
        {".bytes: 10\n#Late", {0x10}, false, ""},
        // Comments and lines not starting with '#' or '.' are ignored; the name is kept as written.
        {"/#X\n #Y\n# Real \nbytes: 20\n.bytes: 10\n/.bytes: 20", {0x10}, true, " Real "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.definition);
        KeybusParserDefinitions definitions;
        std::vector<AnsiString> messages;
        definitions.LoadParserDefinitions(c.definition, [&](const AnsiString& m) { messages.push_back(m); });
        const KeybusMatch match = definitions.MatchFrame(c.frame);
        EXPECT_EQ(match.Matched, c.matched);
        EXPECT_EQ(match.Text, c.text);
        // Every definition in the table is valid, so any message here would mean a line was parsed
        // wrongly.
        EXPECT_TRUE(messages.empty());
    }
}

// The frame 10 05 fits both patterns, and Narrow wins because it comes first. The frame 10 06 fits
// only the one-byte pattern of Broad, and 11 fits neither, so the result is unmatched.
TEST_F(KeybusParser, FirstMatchingDefinitionGivesTextFilterAndColour)
{
    Load("#Narrow\n.bytes: 1005\n.filter: F1\n.color: 0000FF\n"
         "#Broad\n.bytes: 10\n.filter: F2\n.color: 00FF00\n");
    // A count of two shows that the '.filter' and '.color' lines did not open definitions of their
    // own.
    ASSERT_EQ(parser.Definitions().size(), 2u);

    const KeybusMatch narrow = parser.MatchFrame({0x10, 0x05});
    EXPECT_TRUE(narrow.Matched);
    EXPECT_EQ(narrow.Text, "Narrow");
    EXPECT_EQ(narrow.FilterName, "F1");
    EXPECT_EQ(narrow.Color, 0x0000FFu);

    const KeybusMatch broad = parser.MatchFrame({0x10, 0x06});
    EXPECT_EQ(broad.Text, "Broad");
    EXPECT_EQ(broad.FilterName, "F2");
    EXPECT_EQ(broad.Color, 0x00FF00u);

    EXPECT_FALSE(parser.MatchFrame({0x11}).Matched);
}

TEST_F(KeybusParser, FiltersAreSharedByNameAndFollowColourAndChecked)
{
    Load("#A\n.filter: Zones\n.color: 111111\n.checked\n"
         "#B\n.filter: Arming\n"
         "#C\n.filter: Zones\n.color: 222222\n"
         "#D\n.color: 333333\n.checked\n" // no current filter after '#'
         "#E\n.filter: zones\n");         // names are case-sensitive
    // There are three filters because 'zones' differs in case from 'Zones', and D names no filter.
    // They are listed in order of first use.
    ASSERT_EQ(parser.Filters().size(), 3u);
    EXPECT_EQ(parser.Filters()[0].Name, "Zones");
    // C's colour 222222 replaced the 111111 set under A, while A's checked flag stayed. Each
    // definition still keeps its own colour.
    EXPECT_EQ(parser.Filters()[0].Color, 0x222222u);
    EXPECT_TRUE(parser.Filters()[0].Checked);
    EXPECT_EQ(parser.Filters()[1].Name, "Arming");
    EXPECT_EQ(parser.Filters()[1].Color, 0u);
    EXPECT_FALSE(parser.Filters()[1].Checked);
    EXPECT_EQ(parser.Filters()[2].Name, "zones");

    EXPECT_EQ(parser.Definitions()[0].Color, 0x111111u);
    EXPECT_EQ(parser.Definitions()[2].Color, 0x222222u);
    EXPECT_EQ(parser.Definitions()[3].Color, 0x333333u);
    EXPECT_EQ(parser.Definitions()[3].Filter, "");

    EXPECT_TRUE(parser.FilterEnabled("Zones"));
    EXPECT_FALSE(parser.FilterEnabled("Arming"));
    EXPECT_FALSE(parser.FilterEnabled("zones"));
    EXPECT_FALSE(parser.FilterEnabled("Unknown"));
    EXPECT_FALSE(parser.FilterEnabled(""));

    // SetFilterChecked takes an index into Filters(). Index 99 is beyond the three filters and
    // changes none of the states checked below.
    parser.SetFilterChecked(1, true);
    parser.SetFilterChecked(0, false);
    parser.SetFilterChecked(99, true);
    EXPECT_TRUE(parser.FilterEnabled("Arming"));
    EXPECT_FALSE(parser.FilterEnabled("Zones"));
    EXPECT_TRUE(errors.empty());
}

TEST_F(KeybusParser, BadValuesAreReportedPerLineAndChangeNothing)
{
    Load("#A\n"
         ".bytes: 1020\n"
         ".bytes: 10 20\n"
         ".idxoffset: 4\n"
         ".idxoffset: x\n"
         ".idxoffset:\n"
         ".idxoffset: 99999999999\n"
         ".color: 0000FF\n"
         ".color: red\n"
         ".mask: 0G\n"
         ".usermask: 00FF\n");
    // The messages come in line order, each made of the same fixed text followed by the offending
    // line exactly as written. No message is given for the valid '.bytes: 1020', '.idxoffset: 4',
    // '.color: 0000FF' and '.usermask: 00FF'.
    const std::vector<AnsiString> expected = {
        "Klaida atidarinejant faila krbusparser.txt : .bytes: 10 20",
        "Klaida atidarinejant faila krbusparser.txt : .idxoffset: x",
        "Klaida atidarinejant faila krbusparser.txt : .idxoffset:",
        "Klaida atidarinejant faila krbusparser.txt : .idxoffset: 99999999999",
        "Klaida atidarinejant faila krbusparser.txt : .color: red",
        "Klaida atidarinejant faila krbusparser.txt : .mask: 0G",
    };
    EXPECT_EQ(errors, expected);
    ASSERT_EQ(parser.Definitions().size(), 1u);
    const tKrbusParser& a = parser.Definitions()[0];
    // Bytes keeps 10 20 from the first line because '10 20' with a blank is rejected. Likewise, an
    // empty value, a non-number and an out-of-range offset each leave IdxOffset at 4, and '0G'
    // leaves Mask empty.
    EXPECT_EQ(a.Bytes, (tduomenys{0x10, 0x20}));
    EXPECT_EQ(a.IdxOffset, 4);
    EXPECT_EQ(a.Color, 0x0000FFu);
    EXPECT_TRUE(a.Mask.empty());
    EXPECT_EQ(a.UserMask, (tduomenys{0x00, 0xFF})); // loading went on after the bad lines
}

TEST_F(KeybusParser, UnusedMasksAreKept)
{
    // The '.modulemask' and '.sint' keys are stored as given, in ModuleMask and SignedMask.
    Load("#A\n.modulemask: 00FF\n.sint: 0F\n");
    ASSERT_EQ(parser.Definitions().size(), 1u);
    EXPECT_EQ(parser.Definitions()[0].ModuleMask, (tduomenys{0x00, 0xFF}));
    EXPECT_EQ(parser.Definitions()[0].SignedMask, (tduomenys{0x0F}));
}

TEST_F(KeybusParser, MissingFileIsNotAnError)
{
    test::TempDir dir;
    // The fresh TempDir holds no file of this name, so loading reads nothing and the callback is
    // never called.
    parser.LoadParserDefinitionsFile(dir.Path() / kKeybusParserFileName,
                                     [this](const AnsiString& message) { errors.push_back(message); });
    EXPECT_TRUE(parser.Definitions().empty());
    EXPECT_TRUE(parser.Filters().empty());
    EXPECT_TRUE(errors.empty());
}

TEST_F(KeybusParser, DeliveredFileLoadsCleanlyAndNamesFrames)
{
    // The data file shipped from QRL_DATA_DIR must load without any report. Every definition in it
    // needs a pattern, because without one it could never match.
    parser.LoadParserDefinitionsFile(std::filesystem::path(QRL_DATA_DIR) / kKeybusParserFileName,
                                     [this](const AnsiString& message) { errors.push_back(message); });
    EXPECT_TRUE(errors.empty()) << testing::PrintToString(errors);
    EXPECT_GE(parser.Definitions().size(), 3u);
    EXPECT_FALSE(parser.Filters().empty());
    for (const tKrbusParser& definition : parser.Definitions())
        EXPECT_FALSE(definition.Bytes.empty()) << definition.Name;

    // These texts and the filter name come from the shipped definitions, so any edit to that file
    // must keep both frames named as shown here.
    const KeybusMatch zone = parser.MatchFrame({0x00, 0x1F, 0x02, 0x01, 0x00, 0, 0, 0, 0, 0});
    EXPECT_EQ(zone.Text, "Zone open Z3");
    EXPECT_EQ(zone.FilterName, "Zones");
    EXPECT_TRUE(parser.FilterEnabled("Zones"));
    EXPECT_EQ(parser.MatchFrame({0x00, 0x2A, 0x01, 0x05, 0x01}).Text, "Armed partition 2 - USR:5");
}

} // namespace
} // namespace qrl
