/*
 * Exercises the panel-link settings group along three paths: setters that filter what a user
 * types, Compose functions that turn the group into link commands, and Process functions that fill
 * the group back from answer payloads. CheckPanelLinkConversions is called before composing,
 * because a failed conversion makes ComposeMagellanPCPassword throw ConvertError without writing
 * anything. The status tests call BeginConnectionAttempt before ReportPanelLinkStatus, since a
 * report only lands while an attempt is open. The last test replays composed commands through the
 * answer handlers to show that a write reads back unchanged.
 */
#include "settings/panel_link.h"
#include "test_reporting_support.h"
#include "util/phrase_ids.h"

#include <gtest/gtest.h>
#include <map>
#include <tuple>

namespace qrl {
namespace {

using namespace reporting_test;

// Fixed English phrases let status texts and warnings be compared as literals; an id with no entry
// yields an empty WideString.
PhraseLookup Phrases()
{
    // The map is static, so it is built once and the returned lambda can refer to it without
    // capturing anything.
    static const std::map<int, WideString> texts{
        {phrase::PanelConnecting, u"Connecting"},
        {phrase::PanelConnected, u"Connected"},
        {phrase::PanelNoAnswer, u"No answer"},
        {phrase::PanelNoAnswerHint, u"Check the cable"},
        {phrase::PanelWrongPassword, u"Wrong PC password"},
        {phrase::PanelRejectedPcPassword, u"The panel rejected the PC password"},
    };
    return [](int number) {
        const auto it = texts.find(number);
        return it == texts.end() ? WideString() : it->second;
    };
}

// A typed password goes out as four nibbles, high byte first, with each '0' and each missing place
// sent as nibble A; reading turns A back into '0'. For example, "12" pads to 0x12AA and reads back
// as "1200".
TEST(PanelLinkPassword, ZeroDigitsTravelAsNibbleA)
{
    struct Case
    {
        const char* typed;
        std::uint16_t sent;
        const char* readBack;
    };
    const Case cases[] = {
        {"6951", 0x6951, "6951"}, {"1230", 0x123A, "1230"}, {"0000", 0xAAAA, "0000"},
        {"12", 0x12AA, "1200"},   {"", 0xAAAA, "0000"},     {"9", 0x9AAA, "9000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        PanelLinkGroup group;
        group.pcPassword = c.typed;
        // An empty result means every character converts, which ComposeMagellanPCPassword needs or
        // it throws.
        ASSERT_EQ(CheckPanelLinkConversions(group), "");
        CommandList out;
        ComposeMagellanPCPassword(group, out);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].report[0], 0x22);
        EXPECT_EQ(PayloadOf(out[0], 2),
                  (tduomenys{static_cast<std::uint8_t>(c.sent >> 8), static_cast<std::uint8_t>(c.sent & 0xFF)}));
        // Setting WrongPassword first shows that a password answer also clears the status, not
        // only the text.
        group.status = PanelLinkStatus::WrongPassword;
        ProcessMagellanPCPassword(group, PayloadOf(out[0], 2));
        EXPECT_EQ(group.pcPassword, c.readBack);
        EXPECT_EQ(group.status, PanelLinkStatus::Clear);
    }
    // Nibbles B..F are shown as they are.
    EXPECT_EQ(DecodePcPassword(0xB0CF), "B0CF");
}

// The message is "Ne HEX " followed by the first character that is not a hex digit, so a blank
// shows as a trailing space. Composing throws before anything is appended, which leaves the list
// empty.
TEST(PanelLinkPassword, NonHexCharactersAreRefusedBeforeWriting)
{
    const std::pair<const char*, const char*> cases[] = {{"12G4", "Ne HEX G"}, {"1 34", "Ne HEX  "}, {"x", "Ne HEX x"}};
    for (const auto& [typed, message] : cases) {
        PanelLinkGroup group;
        group.pcPassword = typed;
        EXPECT_EQ(CheckPanelLinkConversions(group), message);
        CommandList out;
        EXPECT_THROW(ComposeMagellanPCPassword(group, out), ConvertError);
        EXPECT_TRUE(out.empty());
    }
}

TEST(PanelLinkProcessors, SeriesBaudAndShortPayloads)
{
    PanelLinkGroup group;
    // Byte 2 selects EVO, which shows the baud rate; byte 1 selects a series that hides it.
    ProcessSerialConfiguration(group, {2});
    EXPECT_EQ(group.panelSeries, PanelSeries::EVO);
    EXPECT_TRUE(BaudRateShown(group));
    ProcessSerialConfiguration(group, {4}); // not a series: ignored
    // An empty payload is skipped as well, so EVO survives both calls.
    ProcessSerialConfiguration(group, {});
    EXPECT_EQ(group.panelSeries, PanelSeries::EVO);
    ProcessSerialConfiguration(group, {1});
    EXPECT_FALSE(BaudRateShown(group));

    struct Baud
    {
        tduomenys payload;
        std::uint32_t rate;
    };
    // The four bytes are a big-endian rate: 0x00009600 is 38400 and 0x0000E100 is 57600.
    // 0x00019600 is neither, and it still ends as 57600.
    const Baud bauds[] = {
        {{0x00, 0x00, 0x96, 0x00}, kBaudRate38400},
        {{0x00, 0x00, 0xE1, 0x00}, kBaudRate57600},
        {{0x00, 0x01, 0x96, 0x00}, kBaudRate57600},
        {{0x00, 0x00, 0x96}, kBaudRate38400}, // three bytes: ignored, the earlier value stays
    };
    PanelLinkGroup baud;
    for (const Baud& b : bauds) {
        // Resetting to 38400 each round means a 57600 result proves the processor wrote it, and
        // the three-byte case proves it left the value alone.
        baud.baudRate = kBaudRate38400;
        ProcessSerialBaudrate(baud, b.payload);
        EXPECT_EQ(baud.baudRate, b.rate) << b.payload.size();
    }
    PanelLinkGroup password;
    // A one-byte payload is too short, so the default password "6951" stays.
    ProcessMagellanPCPassword(password, {0x12});
    EXPECT_EQ(password.pcPassword, "6951");
}

// The first module type writes the group's own series (EVO as byte 2) and baud (0x9600, which is
// 38400). Both communicator types write series 0 and 0xE100 (57600) whatever the group holds. Each
// write is two commands, 0x32 then 0x33, each with a pause of 5.
TEST(PanelLinkWrite, SerialSettingsFollowTheModuleType)
{
    PanelLinkGroup group;
    group.panelSeries = PanelSeries::EVO;
    group.baudRate = kBaudRate38400;
    struct Case
    {
        ModuleType type;
        std::uint8_t series;
        tduomenys baud;
    };
    const Case cases[] = {
        {ModuleType::Magellan, 2, {0x00, 0x00, 0x96, 0x00}},
        {ModuleType::Communicator, 0, {0x00, 0x00, 0xE1, 0x00}},
        {ModuleType::AdvancedCommunicator, 0, {0x00, 0x00, 0xE1, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        CommandList out;
        ComposePanelSerialSettings(group, c.type, out);
        ASSERT_EQ(CodesAndPauses(out), (std::vector<std::pair<int, int>>{{0x32, 5}, {0x33, 5}}));
        EXPECT_EQ(out[0].report[1], c.series);
        EXPECT_EQ(PayloadOf(out[1], 4), c.baud);
    }
    PanelLinkGroup prepared = group;
    // Preparing for this module type overwrites the copy with Auto and 57600.
    PrepareSerialSettingsForWrite(prepared, ModuleType::Norvanta);
    EXPECT_EQ(prepared.panelSeries, PanelSeries::Auto);
    EXPECT_EQ(prepared.baudRate, kBaudRate57600);
}

TEST(PanelLinkWrite, TryToConnectSequence)
{
    PanelLinkGroup group;
    group.panelSeries = PanelSeries::SP;
    Qrl2cr word;
    word.moduleType = ModuleType::Magellan;
    CommandList out;
    // Connecting sends five commands in this order, and the baud command gets a pause of 15
    // instead of the 5 it has when written alone. SP goes out as series byte 1.
    ComposeTryToConnect(group, word, false, out);
    const std::vector<std::pair<int, int>> expected{{0x0A, 10}, {0x32, 5}, {0x33, 15}, {0x22, 10}, {0x41, 10}};
    EXPECT_EQ(CodesAndPauses(out), expected);
    EXPECT_EQ(out[1].report[1], 1);

    group.status = PanelLinkStatus::NoAnswer;
    // Opening an attempt clears a leftover NoAnswer, so the line starts blank.
    BeginConnectionAttempt(group);
    EXPECT_TRUE(group.connectionAttempt);
    EXPECT_EQ(group.status, PanelLinkStatus::Clear);
}

TEST(PanelLinkStatusLine, ReportsCountOnlyDuringAnAttempt)
{
    PanelLinkGroup group;
    // With no attempt open the report is dropped and the status stays Clear.
    ReportPanelLinkStatus(group, PanelLinkStatus::WrongPassword);
    EXPECT_EQ(group.status, PanelLinkStatus::Clear);
    BeginConnectionAttempt(group);
    ReportPanelLinkStatus(group, PanelLinkStatus::Connecting);
    EXPECT_EQ(group.status, PanelLinkStatus::Connecting);
    // Connected sets the status and also closes the attempt, so the NoAnswer that follows is
    // dropped.
    ReportPanelLinkStatus(group, PanelLinkStatus::Connected);
    EXPECT_EQ(group.status, PanelLinkStatus::Connected);
    EXPECT_FALSE(group.connectionAttempt);
    ReportPanelLinkStatus(group, PanelLinkStatus::NoAnswer); // the attempt is over
    EXPECT_EQ(group.status, PanelLinkStatus::Connected);

    struct Case
    {
        PanelLinkStatus status;
        const char16_t* text;
        std::uint32_t colour;
        int pointSize;
    };
    const Case cases[] = {
        {PanelLinkStatus::Clear, u"", kColourBlack, 8},
        {PanelLinkStatus::Connecting, u"Connecting", kColourBlack, 8},
        {PanelLinkStatus::Connected, u"Connected", kColourGreen, 8},
        {PanelLinkStatus::NoAnswer, u"No answer\n\rCheck the cable", kColourRed, 7},
        {PanelLinkStatus::WrongPassword, u"Wrong PC password", kColourRed, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.status));
        // Each status maps to a text, colour and point size; NoAnswer joins its phrase and hint
        // with "\n\r" and drops to 7 points.
        const StatusLineLook look = PanelLinkStatusLook(c.status, Phrases());
        EXPECT_EQ(look.text, c.text);
        EXPECT_EQ(look.colour, c.colour);
        EXPECT_EQ(look.pointSize, c.pointSize);
    }
}

TEST(PanelLinkRules, CaptionsWarningsAndDefaults)
{
    EXPECT_EQ(ArmingCaption(false), "Arm the system using \"Quick arm keys\"");
    EXPECT_EQ(ArmingCaption(true), "Arm the system using \"User code\"");

    // Neither flag gives no warning. With both set, the rejected-password phrase appears twice,
    // prefixed "[911]" and then "[3012]".
    EXPECT_TRUE(WrongPasswordWarnings(false, false, Phrases()).empty());
    EXPECT_EQ(WrongPasswordWarnings(true, true, Phrases()),
              (std::vector<WideString>{u"[911] The panel rejected the PC password",
                                       u"[3012] The panel rejected the PC password"}));

    // The fields in order are password, series, baud, attempt flag and status, all set away from
    // their defaults so the reset is visible.
    PanelLinkGroup group{"1234", PanelSeries::SPPlus, kBaudRate38400, true, PanelLinkStatus::NoAnswer};
    SetPanelLinkDefaults(group);
    EXPECT_EQ(group, PanelLinkGroup{});
}

// SetPcPassword keeps only decimal digits, at most four. Letters (even hex ones) and blanks are
// dropped, and "123456" is cut to "1234", so whatever is kept always passes the conversion check.
TEST(PanelLinkSetters, PastedPasswordKeepsFourDigitsAndAlwaysConverts)
{
    const std::pair<const char*, const char*> cases[] = {
        {"1234", "1234"}, {"12a3 4", "1234"}, {"123456", "1234"}, {" 9-0 ", "90"}, {"ABCD", ""}, {"", ""},
    };
    for (const auto& [pasted, kept] : cases) {
        SCOPED_TRACE(pasted);
        PanelLinkGroup group;
        SetPcPassword(group, pasted);
        EXPECT_EQ(group.pcPassword, kept);
        EXPECT_EQ(CheckPanelLinkConversions(group), "") << "what the field takes is always written";
    }
}

TEST(PanelLinkSetters, ListsTakeOnlyTheirOwnEntries)
{
    PanelLinkGroup group;
    // Indexes 0 to 3 select a series; -1 and 4 are out of range and leave the previous choice.
    for (const auto& [index, series] : {std::pair{3, PanelSeries::SPPlus},
                                        {-1, PanelSeries::SPPlus},
                                        {4, PanelSeries::SPPlus},
                                        {2, PanelSeries::EVO},
                                        {0, PanelSeries::Auto}}) {
        SetPanelSeries(group, index);
        EXPECT_EQ(group.panelSeries, series) << index;
    }
    // Only 38400 and 57600 are accepted, so 9600 leaves 38400 in place. The list shows 57600 at
    // index 0 and 38400 at index 1.
    for (const auto& [rate, kept, index] : {std::tuple{kBaudRate38400, kBaudRate38400, 1},
                                            {9600u, kBaudRate38400, 1},
                                            {kBaudRate57600, kBaudRate57600, 0}}) {
        SetBaudRate(group, rate);
        EXPECT_EQ(group.baudRate, kept) << rate;
        EXPECT_EQ(BaudRateIndex(group), index) << rate;
    }
    // Direct assignment bypasses the setter, so BaudRateIndex reports -1 for a rate the list has
    // no entry for.
    group.baudRate = 9600; // a value the list does not have shows no entry
    EXPECT_EQ(BaudRateIndex(group), -1);

    Qrl2cr word;
    SetArmWithUserCode(word, true);
    // Arming with the user code is bit 29 of the composed control word.
    EXPECT_EQ(ComposeQrl2crWord(word, false) & (1u << 29), 1u << 29);
    SetArmWithUserCode(word, false);
    EXPECT_EQ(ComposeQrl2crWord(word, false) & (1u << 29), 0u);
}

TEST(PanelLinkRules, ArmingCaptionsInAnotherLanguage)
{
    // The expected caption is the language's text, one blank, then the name in double quotes.
    const WideString expected = u"\u012ejungti apsaug\u0105 naudojant \"Vartotojo kod\u0105\"";
    EXPECT_EQ(ArmingCaption(u"\u012ejungti apsaug\u0105 naudojant", u"Vartotojo kod\u0105"), expected);
    EXPECT_EQ(ArmingCaption(u"\u012ejungti apsaug\u0105 naudojant  ", u"Vartotojo kod\u0105"), expected)
        << "a trailing blank of the language's text is not doubled";
    // A text of only blanks is trimmed away, leaving the quoted name alone.
    EXPECT_EQ(ArmingCaption(u" ", u"User code"), u"\"User code\"");
}

TEST(PanelLinkWrite, WritesReadBackAsTheSameGroup)
{
    const PanelLinkGroup written{"2905", PanelSeries::EVO, kBaudRate38400, false, PanelLinkStatus::Clear};
    CommandList out;
    ComposeMagellanPCPassword(written, out);
    ComposePanelSerialSettings(written, ModuleType::Magellan, out);

    // Every field of read starts different from written, so equality proves each field came back
    // through its handler.
    PanelLinkGroup read{"", PanelSeries::Auto, kBaudRate57600, false, PanelLinkStatus::Clear};
    AnswerReplay replay;
    // Each handler passes the matching answer payload to its processor, which fills read.
    replay.Link().OnMagellanPCPassword = [&](const tduomenys& p) { ProcessMagellanPCPassword(read, p); };
    replay.Link().OnSerialConfiguration = [&](const tduomenys& p) { ProcessSerialConfiguration(read, p); };
    replay.Link().OnSerialBaudrate = [&](const tduomenys& p) { ProcessSerialBaudrate(read, p); };
    replay.Replay(out);
    EXPECT_EQ(read, written);
}

} // namespace
} // namespace qrl
