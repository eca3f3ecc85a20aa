/*
 * Checks the GSM modem settings group: the Process functions that decode module answers (APN
 * texts, SIM PIN, the 0x38 control word, operator scan pages, the selected operator), the Compose
 * functions that write them back as 64-byte reports, and the setters, page rules and defaults
 * between them. A round trip replays every write as a module answer through TQRL2's dispatcher and
 * expects both the group and a second compose to match. The modem-response tests feed modem text
 * lines to ParseModemResponse and check the operator texts kept, the one-shot display they yield
 * and the log rows they emit.
 */
#include "link/qrl2.h"
#include "link/sim_bus.h"
#include "link/virtual_clock.h"
#include "settings/gsm_modem.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>

namespace qrl {
namespace {

PhraseLookup TestPhrases()
{
    // The lookup answers "P" and the number, so an expected text shows exactly which phrase number
    // the code asked for.
    return [](int number) {
        const std::string text = "P" + std::to_string(number);
        return WideString(text.begin(), text.end());
    };
}

// A write command as the test expects it: code, the given bytes from position 1, zeros up to 64 bytes.
tduomenys Report(std::uint8_t code, std::initializer_list<std::uint8_t> bytes = {}, std::string_view text = {},
                 std::size_t textAt = 1)
{
    // Text starts at textAt, after any given bytes; the selected-network write uses 2 so that byte
    // 1 holds its own value.
    tduomenys report(64, 0);
    report[0] = code;
    std::copy(bytes.begin(), bytes.end(), report.begin() + 1);
    std::copy(text.begin(), text.end(), report.begin() + static_cast<long>(textAt));
    return report;
}

// 0x45 record: page, status, name (20), identifier (7), level byte, technology.
tduomenys Page(std::uint8_t page, std::uint8_t status, std::string_view name, std::string_view id,
               std::uint8_t level = 10, std::uint8_t technology = 0, std::size_t size = 31)
{
    // The record is built at its full 31 bytes and then resized, so size can cut it short to test
    // truncated pages, or pad it with zeros.
    tduomenys bytes(31, 0);
    bytes[0] = page;
    bytes[1] = status;
    std::copy_n(name.begin(), std::min<std::size_t>(name.size(), 20), bytes.begin() + 2);
    std::copy_n(id.begin(), std::min<std::size_t>(id.size(), 7), bytes.begin() + 22);
    bytes[29] = level;
    bytes[30] = technology;
    bytes.resize(size);
    return bytes;
}

tduomenys SelectedPayload(std::string_view id)
{
    tduomenys bytes(7, 0);
    std::copy_n(id.begin(), std::min<std::size_t>(id.size(), 7), bytes.begin());
    return bytes;
}

std::vector<std::string> Identifiers(const GsmModemGroup& group)
{
    // Identifiers in list order, so a comparison checks the sort as well as the contents.
    std::vector<std::string> ids;
    for (const NetworkEntry& e : group.networks)
        ids.push_back(e.identifier);
    return ids;
}

GsmModemGroup WithModel(bool qrl1Family, bool gModel, bool only4G)
{
    GsmModemGroup group;
    // The traits are given in the order QRL1 family, G model, only-4G.
    SetGsmModel(group, {qrl1Family, gModel, only4G});
    return group;
}

// ---- Responses ----

TEST(GsmModemProcessors, TextFieldsAreTrimmedAndThePinEndsAtItsFirstZero)
{
    GsmModemGroup group;
    // Leading spaces and trailing zero bytes are trimmed; the APN alone is also copied into
    // rememberedApn.
    ProcessAPN(group, AnsiString("  internet.demo\0\0\0\0", 20));
    EXPECT_EQ(group.apn, "internet.demo");
    EXPECT_EQ(group.rememberedApn, "internet.demo");
    // A leading zero byte and a trailing space are both trimmed from the user name.
    ProcessUserName(group, AnsiString("\0user \0\0", 8));
    EXPECT_EQ(group.userName, "user");
    ProcessPassword(group, AnsiString(" pa ss\0", 7));
    EXPECT_EQ(group.password, "pa ss");
    EXPECT_EQ(group.rememberedApn, "internet.demo") << "only the APN is remembered";

    // The PIN keeps its spaces and ends at its first zero byte; eight digits fill it with no zero,
    // and all zeros give an empty PIN.
    ProcessSIMpin(group, AnsiString(" 1234\0\0\0", 8));
    EXPECT_EQ(group.simPin, " 1234") << "the PIN is not trimmed";
    ProcessSIMpin(group, AnsiString("12345678", 8));
    EXPECT_EQ(group.simPin, "12345678");
    ProcessSIMpin(group, AnsiString(8, '\0'));
    EXPECT_EQ(group.simPin, "");

    ProcessModemData(group, tduomenys{' ', 'E', 'G', '9', '1', 0, 0, 0});
    EXPECT_EQ(group.modemInformation, "EG91");
}

TEST(GsmModemProcessors, ModuleCr2DecodesByModel)
{
    struct Case
    {
        const char* name;
        bool gModel;
        std::uint32_t word;
        bool disable;
        SimType sim;
        RadioTechnology radio;
    };
    using R = RadioTechnology;
    // The four bytes are a big-endian word: bit 0 turns session restarts off, bit 1 selects a
    // regular SIM over an eSIM, and bits 5..4 choose the radio. Without G only bit 4 counts (set:
    // 2G priority). On a G model 01 is 2G, 10 only 4G and 11 or 00 4G priority. With bit 31 set
    // the whole word reads as zero.
    const Case cases[] = {
        {"zero", false, 0x00, false, SimType::Esim, R::Priority4G},
        {"restarts off, regular SIM", false, 0x03, true, SimType::Regular, R::Priority4G},
        {"bit 4: 2G", false, 0x12, false, SimType::Regular, R::Priority2G},
        {"bit 5 alone means nothing without G", false, 0x20, false, SimType::Esim, R::Priority4G},
        {"bits 4 and 5 without G: bit 4 counts", false, 0x30, false, SimType::Esim, R::Priority2G},
        {"G: 01 is 2G", true, 0x10, false, SimType::Esim, R::Priority2G},
        {"G: 10 is 4G only", true, 0x22, false, SimType::Regular, R::Only4G},
        {"G: 11 is 4G priority", true, 0x30, false, SimType::Esim, R::Priority4G},
        {"bit 31 reads as zero", false, 0x80000013, false, SimType::Esim, R::Priority4G},
        {"bit 31 on a G model", true, 0x80000022, false, SimType::Esim, R::Priority4G},
        {"unused bits ignored", true, 0x7FFFFFC0, false, SimType::Esim, R::Priority4G},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GsmModemGroup group = WithModel(false, c.gModel, c.gModel);
        // Splits the word most significant byte first, the order the module sends.
        ProcessModuleCr2(group, {static_cast<std::uint8_t>(c.word >> 24), static_cast<std::uint8_t>(c.word >> 16),
                                 static_cast<std::uint8_t>(c.word >> 8), static_cast<std::uint8_t>(c.word)});
        EXPECT_EQ(group.disableSessionRestarts, c.disable);
        EXPECT_EQ(group.simType, c.sim);
        EXPECT_EQ(group.radioTechnology, c.radio);
    }

    GsmModemGroup untouched = WithModel(false, true, true);
    untouched.simType = SimType::Regular;
    untouched.radioTechnology = RadioTechnology::Only4G;
    const GsmModemGroup before = untouched;
    // A three-byte answer is too short for the word and must leave the group unchanged.
    ProcessModuleCr2(untouched, {0, 0, 0});
    EXPECT_EQ(untouched, before) << "three bytes are ignored";
}

TEST(GsmModemProcessors, ScannedOperatorsAreListedInAscendingIdentifierOrder)
{
    GsmModemGroup group;
    EXPECT_TRUE(ProcessNetworkNames(group, Page(0, 1, "Gamma", "24603")));
    EXPECT_TRUE(ProcessNetworkNames(group, Page(1, 2, "Beta", "24602")));
    // The status may come as the character '3', stored as 3, and level 0x45 loses bit 6 to become
    // 0x05; rows are sorted by the numeric value of the identifier, not by arrival.
    EXPECT_TRUE(ProcessNetworkNames(group, Page(2, '3', "Alpha", "24601", 0x45, 7)));
    EXPECT_EQ(Identifiers(group), (std::vector<std::string>{"24601", "24602", "24603"}));
    EXPECT_EQ(group.networks[0], (NetworkEntry{3, u"Alpha", "24601", 0x05, 7, false}))
        << "status '3' is stored as 3, bit 6 of the level byte is dropped";

    // The same value again (even written differently) keeps the first row.
    EXPECT_TRUE(ProcessNetworkNames(group, Page(3, 1, "Other", "024602")));
    EXPECT_EQ(group.networks.size(), 3u);
    EXPECT_EQ(group.networks[1].name, u"Beta");
    EXPECT_EQ(group.networks[1].status, 2);

    // Technology 0x39 stays out; technology 2 shows " 3G".
    EXPECT_TRUE(ProcessNetworkNames(group, Page(4, 1, "Hidden", "24604", 10, 0x39)));
    EXPECT_TRUE(ProcessNetworkNames(group, Page(5, 1, "Utran", "24605", 10, 2)));
    EXPECT_EQ(Identifiers(group), (std::vector<std::string>{"24601", "24602", "24603", "24605"}));
    EXPECT_EQ(NetworkRowText(group.networks[3]), u"Utran 3G");
    EXPECT_EQ(NetworkRowText(group.networks[0]), u"Alpha");

    // A text that is not a number counts as 0 and goes first; control characters disappear.
    EXPECT_TRUE(ProcessNetworkNames(group, Page(6, 1, "Te\x01st\x7F", "abc")));
    EXPECT_EQ(group.networks.front().identifier, "abc");
    EXPECT_EQ(group.networks.front().name, u"Test\x7F") << "only codes below 32 and 255 are dropped";

    // A page without a valid status adds nothing; page 0 empties the list first.
    for (const std::uint8_t status : std::initializer_list<std::uint8_t>{0, 4, '0', '4', 0xFF}) {
        SCOPED_TRACE(status);
        GsmModemGroup copy = group;
        EXPECT_TRUE(ProcessNetworkNames(copy, Page(7, status, "X", "1")));
        EXPECT_EQ(copy.networks, group.networks);
    }
    // Page 0 empties the list before it is read, even though its status 0 then adds no row.
    EXPECT_TRUE(ProcessNetworkNames(group, Page(0, 0, "", "")));
    EXPECT_TRUE(group.networks.empty());
}

TEST(GsmModemProcessors, ShortPageRecordsAreIgnoredEntirely)
{
    GsmModemGroup group;
    ProcessNetworkNames(group, Page(1, 1, "Kept", "1"));
    // Records shorter than 30 bytes return false and are ignored entirely, page 0 clearing
    // included.
    EXPECT_FALSE(ProcessNetworkNames(group, Page(0, 1, "New", "2", 10, 0, 29)));
    EXPECT_EQ(Identifiers(group), (std::vector<std::string>{"1"})) << "page 0 of 29 bytes does not empty the list";
    EXPECT_FALSE(ProcessNetworkNames(group, {}));

    // 30 bytes hold everything but the technology, which reads as 0.
    EXPECT_TRUE(ProcessNetworkNames(group, Page(1, 1, "Thirty", "5", 10, 0x39, 30)));
    ASSERT_EQ(group.networks.size(), 2u);
    EXPECT_EQ(group.networks[1].technology, 0);
}

TEST(GsmModemProcessors, NamesReadyFollowsPageZeroAndTheNotReadyMark)
{
    struct Case
    {
        const char* name;
        tduomenys page;
        bool before;
        bool after;
    };
    // NamesReady is raised only by page 0 with a nonempty name and level bit 7 clear; later pages
    // keep it unless their bit 7 is set, which clears it. A page refused for status 0 leaves the
    // flag alone even with bit 7 set.
    const Case cases[] = {
        {"page 0 with a name", Page(0, 1, "A", "1"), false, true},
        {"page 0 without a name", Page(0, 1, "", "1"), false, false},
        {"page 0 not ready", Page(0, 1, "A", "1", 0x80), false, false},
        {"later page with a name", Page(1, 1, "A", "1"), false, false},
        {"later page keeps the flag", Page(1, 1, "A", "1"), true, true},
        {"later page not ready", Page(3, 1, "A", "1", 0x8A), true, false},
        {"no operator: flag untouched", Page(0, 0, "A", "1", 0x80), true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GsmModemGroup group;
        group.refresh.NamesReady = c.before;
        ProcessNetworkNames(group, c.page);
        EXPECT_EQ(group.refresh.NamesReady, c.after);
    }
}

TEST(GsmModemProcessors, SelectedNetworkChecksItsRowOrAppendsOne)
{
    const auto phrases = TestPhrases();
    GsmModemGroup group;
    ProcessNetworkNames(group, Page(0, 1, "Alpha", "24601"));
    ProcessNetworkNames(group, Page(1, 1, "Beta", "24602"));
    // Cleared first so the check below shows that a nonempty selection enables the list.
    group.listEnabled = false;

    ProcessSelectedNetwork(group, SelectedPayload("24602"), phrases);
    EXPECT_TRUE(group.manual);
    EXPECT_TRUE(group.listEnabled);
    EXPECT_FALSE(group.networks[0].checked);
    EXPECT_TRUE(group.networks[1].checked);

    // An identifier with no matching row is appended as a new checked row with status 0, named by
    // phrase 172 with the identifier in brackets, and the previous mark is removed.
    ProcessSelectedNetwork(group, SelectedPayload("99999"), phrases);
    ASSERT_EQ(group.networks.size(), 3u);
    EXPECT_EQ(group.networks[2], (NetworkEntry{0, u"P172 (99999)", "99999", 0, 0, true}));
    EXPECT_FALSE(group.networks[1].checked) << "one row is checked at a time";

    // An empty identifier means automatic choice: manual and the list turn off, but the row marks
    // stay and the choice reads as nothing.
    ProcessSelectedNetwork(group, SelectedPayload(""), phrases);
    EXPECT_FALSE(group.manual);
    EXPECT_FALSE(group.listEnabled);
    EXPECT_TRUE(group.networks[2].checked) << "the rows keep their marks";
    EXPECT_EQ(SelectedNetworkChoice(group), std::nullopt);

    // The identifier must match as text: "024601" is not the row "24601".
    ProcessSelectedNetwork(group, SelectedPayload("024601"), phrases);
    EXPECT_EQ(group.networks.size(), 4u);
    EXPECT_EQ(SelectedNetworkChoice(group), "024601");
}

// ---- Write of all settings ----

TEST(GsmModemCompose, WritesTheExactCommands)
{
    GsmModemGroup group = WithModel(false, true, true);
    group.apn = "internet";
    group.userName = "user";
    group.password = "secret";
    group.simPin = "1234";
    group.simType = SimType::Regular;
    group.disableSessionRestarts = true;
    group.radioTechnology = RadioTechnology::Only4G;
    ProcessNetworkNames(group, Page(0, 1, "Alpha", "24601"));
    SetManual(group, true);
    CheckNetworkRow(group, 0);
    Qrl2cr word;
    word.useSimPin = true;

    CommandList out;
    ComposeApnSettings(group, out);
    ComposeSimPin(group, word, out);
    ComposeModuleCr2(group, out);
    ComposeSelectedNetwork(group, out);
    // Each write is code plus payload with a 5 ms pause: texts from byte 1, the control word
    // big-endian in bytes 1 to 4 (0x23 = only 4G 0x20, regular SIM 0x02, restarts off 0x01), and
    // the operator identifier from byte 2 after a zero at byte 1.
    const CommandList expected = {
        {Report(0x01, {}, "internet"), 5}, {Report(0x02, {}, "user"), 5},      {Report(0x03, {}, "secret"), 5},
        {Report(0x18, {}, "1234"), 5},     {Report(0x38, {0, 0, 0, 0x23}), 5}, {Report(0x2B, {0}, "24601", 2), 5},
    };
    ASSERT_EQ(out.size(), expected.size());
    for (std::size_t i = 0; i < out.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(out[i].report, expected[i].report);
        EXPECT_EQ(out[i].pauseAfterMs, expected[i].pauseAfterMs);
    }
    EXPECT_FALSE(Prefer2G(group));
}

TEST(GsmModemCompose, SimPinGoesOnlyWhileUseSimPinIsTicked)
{
    GsmModemGroup group;
    group.simPin = "1234";
    CommandList out;
    // A default Qrl2cr has useSimPin off, so the PIN write is left out even though a PIN is set.
    ComposeSimPin(group, Qrl2cr{}, out);
    EXPECT_TRUE(out.empty());
}

TEST(GsmModemCompose, ModuleCr2WordAndTheOperatorChoice)
{
    struct Case
    {
        const char* name;
        GsmModelTraits model;
        RadioTechnology radio;
        std::uint32_t word;
        bool prefer2G;
    };
    using R = RadioTechnology;
    // The radio bits of the word: 2G priority gives 0x10 and is the only choice for which Prefer2G
    // holds. Only 4G gives 0x20 only when the model traits have both the G flag and the only-4G
    // flag; otherwise it falls back to 00.
    const Case cases[] = {
        {"nothing chosen", {}, R::None, 0x00, false},
        {"4G priority", {}, R::Priority4G, 0x00, false},
        {"2G priority", {}, R::Priority2G, 0x10, true},
        {"4G only where offered", {true, true, true}, R::Only4G, 0x20, false},
        {"4G only on a G model below 1.41f: 00", {true, true, false}, R::Only4G, 0x00, false},
        {"4G only without the G flag: 00", {false, false, true}, R::Only4G, 0x00, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GsmModemGroup group;
        SetGsmModel(group, c.model);
        group.radioTechnology = c.radio;
        EXPECT_EQ(ModuleCr2Word(group), c.word);
        EXPECT_EQ(Prefer2G(group), c.prefer2G);
    }

    // Manual without a checked row and automatic choice both send seven zero bytes.
    GsmModemGroup group;
    ProcessNetworkNames(group, Page(0, 1, "Alpha", "24601"));
    // Page 0 leaves no row checked, so manual and automatic choice both send the 0x2B write with
    // zeros after the code.
    for (bool manual : {true, false}) {
        SCOPED_TRACE(manual);
        SetManual(group, manual);
        CommandList out;
        ComposeSelectedNetwork(group, out);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].report, Report(0x2B));
    }
    EXPECT_EQ(SelectedNetworkChoice(group), std::nullopt);
    SetManual(group, true);
    // The choice is absent under automatic selection and empty under manual selection without a
    // checked row.
    EXPECT_EQ(SelectedNetworkChoice(group), "");
}

// Every write answered as the module answers it (code | 0x80, the write's payload), through the link's own
// dispatcher: what a read-back or a template replay delivers.
TEST(GsmModemCompose, WritesReadBackAsTheSameGroup)
{
    VirtualClock clock;
    SimBus bus(clock);
    TQRL2 link(bus, clock, "");
    const auto phrases = TestPhrases();

    // After a scan the selected identifier finds its row; in a template replay without a scan it
    // is appended as a new row, and the choice must still match.
    for (const bool listKnown : {true, false}) {
        SCOPED_TRACE(listKnown ? "after a scan" : "template without a scan");
        GsmModemGroup original = WithModel(true, true, true);
        original.apn = "apn.example";
        original.userName = "user name";
        original.password = "pass word";
        original.simPin = "87654321";
        original.simType = SimType::Regular;
        original.disableSessionRestarts = true;
        original.radioTechnology = RadioTechnology::Only4G;
        for (const auto& page : {Page(0, 1, "Alpha", "24601"), Page(1, 1, "Beta", "24602")})
            ProcessNetworkNames(original, page);
        SetManual(original, true);
        CheckNetworkRow(original, 1);
        Qrl2cr word;
        word.useSimPin = true;

        CommandList writes;
        ComposeApnSettings(original, writes);
        ComposeSimPin(original, word, writes);
        ComposeModuleCr2(original, writes);
        ComposeSelectedNetwork(original, writes);

        GsmModemGroup loaded = WithModel(true, true, true);
        if (listKnown) {
            for (const auto& page : {Page(0, 1, "Alpha", "24601"), Page(1, 1, "Beta", "24602")})
                ProcessNetworkNames(loaded, page);
        }
        // The callbacks are set again on each pass so that they write into this pass's group
        // rather than the previous one.
        link.OnAPN = [&](const AnsiString& t) { ProcessAPN(loaded, t); };
        link.OnUserName = [&](const AnsiString& t) { ProcessUserName(loaded, t); };
        link.OnPassword = [&](const AnsiString& t) { ProcessPassword(loaded, t); };
        link.OnSIMpin = [&](const AnsiString& t) { ProcessSIMpin(loaded, t); };
        link.OnModuleCr2 = [&](const tduomenys& p) { ProcessModuleCr2(loaded, p); };
        link.OnSelectedNetwork = [&](const tduomenys& p) { ProcessSelectedNetwork(loaded, p, phrases); };
        for (const PlannedCommand& write : writes) {
            InputReport answer{};
            answer[1] = static_cast<std::uint8_t>(write.report[0] | 0x80);
            // Copies the payload after the code into the answer from index 2; index 0 stays zero.
            std::copy_n(write.report.begin() + 1, answer.size() - 2, answer.begin() + 2);
            link.ParseReport(answer);
        }

        EXPECT_EQ(loaded.apn, original.apn);
        EXPECT_EQ(loaded.userName, original.userName);
        EXPECT_EQ(loaded.password, original.password);
        EXPECT_EQ(loaded.simPin, original.simPin);
        EXPECT_EQ(loaded.simType, original.simType);
        EXPECT_EQ(loaded.disableSessionRestarts, original.disableSessionRestarts);
        EXPECT_EQ(loaded.radioTechnology, original.radioTechnology);
        EXPECT_EQ(loaded.manual, original.manual);
        EXPECT_EQ(SelectedNetworkChoice(loaded), SelectedNetworkChoice(original));
        if (listKnown) {
            // Only after a scan can the lists match, since without one the loaded list holds just
            // the appended row.
            EXPECT_EQ(loaded.networks, original.networks);
        }

        // Composing the loaded group again must give byte-identical writes, so no field is lost or
        // changed on the way through.
        CommandList again;
        ComposeApnSettings(loaded, again);
        ComposeSimPin(loaded, word, again);
        ComposeModuleCr2(loaded, again);
        ComposeSelectedNetwork(loaded, again);
        ASSERT_EQ(again.size(), writes.size());
        for (std::size_t i = 0; i < writes.size(); ++i)
            EXPECT_EQ(again[i].report, writes[i].report) << "write " << i;
    }
}

// ---- Page rules and defaults ----

TEST(GsmModemRules, TypedValuesAreCutToTheirFields)
{
    GsmModemGroup group;
    // Only digits are kept, cut to eight; the APN keeps 50 characters and the user name and
    // password keep 32 each.
    SetSimPin(group, "12-34 5678 90");
    EXPECT_EQ(group.simPin, "12345678");
    SetApn(group, std::string(60, 'a'));
    EXPECT_EQ(group.apn.size(), 50u);
    SetApnUserName(group, std::string(40, 'u'));
    EXPECT_EQ(group.userName.size(), 32u);
    SetApnPassword(group, std::string(40, 'p'));
    EXPECT_EQ(group.password.size(), 32u);
}

TEST(GsmModemRules, OperatorListChoice)
{
    GsmModemGroup group;
    ProcessNetworkNames(group, Page(0, 1, "Alpha", "1"));
    ProcessNetworkNames(group, Page(1, 1, "Beta", "2"));
    SetManual(group, true);
    EXPECT_TRUE(group.listEnabled);
    CheckNetworkRow(group, 1);
    // Checking a row removes the mark from the other row, so at most one row is checked.
    CheckNetworkRow(group, 0);
    EXPECT_TRUE(group.networks[0].checked);
    EXPECT_FALSE(group.networks[1].checked);
    // Index 2 lies past the two rows and is ignored.
    CheckNetworkRow(group, 2);
    EXPECT_TRUE(group.networks[0].checked) << "a row out of range changes nothing";
    EXPECT_EQ(SelectedNetworkChoice(group), "1");
    SetManual(group, false);
    EXPECT_FALSE(group.listEnabled);
}

TEST(GsmModemRules, FieldStatesFollowTheirRules)
{
    Qrl2cr word;
    EXPECT_FALSE(SimPinEditable(word));
    word.useSimPin = true;
    EXPECT_TRUE(SimPinEditable(word));

    GsmModemGroup group;
    // With false as the second argument no highlight is decided; with true an empty APN is
    // highlighted and a set one is not.
    EXPECT_EQ(ApnHighlighted(group, false), std::nullopt);
    EXPECT_EQ(ApnHighlighted(group, true), true);
    group.apn = "internet";
    EXPECT_EQ(ApnHighlighted(group, true), false);
}

TEST(GsmModemRules, SimTypeEffectsByModel)
{
    struct Case
    {
        const char* name;
        bool qrl1;
        SimType sim;
        std::optional<SimTypeLayout> layout;
        bool esim;
    };
    const SimTypeLayout allHidden{false, false, false, false, false};
    // Only a QRL1-family model with an eSIM hides all five page parts and puts the eSIM in effect.
    // A regular SIM on QRL1 hides only the last part; with no SIM type chosen there is no layout
    // at all.
    const Case cases[] = {
        {"ESIM on QRL1", true, SimType::Esim, allHidden, true},
        {"ESIM elsewhere changes nothing", false, SimType::Esim, std::nullopt, false},
        {"regular SIM on QRL1: no remote server", true, SimType::Regular, SimTypeLayout{true, true, true, true, false},
         false},
        {"regular SIM elsewhere", false, SimType::Regular, SimTypeLayout{}, false},
        {"no choice yet", true, SimType::None, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GsmModemGroup group = WithModel(c.qrl1, false, false);
        group.simType = c.sim;
        EXPECT_EQ(SimTypeEffects(group), c.layout);
        EXPECT_EQ(EsimInEffect(group), c.esim);
    }
}

TEST(GsmModemDefaults, ResetEmptiesTheFieldsTheLockDoesNotGuard)
{
    for (const bool locked : {false, true}) {
        SCOPED_TRACE(locked);
        GsmModemGroup group = WithModel(true, true, true);
        group.apn = "apn";
        group.userName = "u";
        group.password = "p";
        group.simPin = "1234";
        group.simType = SimType::Regular;
        group.radioTechnology = RadioTechnology::Priority2G;
        group.disableSessionRestarts = true;
        SetManual(group, true);
        // Expected result: the PIN is always emptied and the operator list disabled, the APN texts
        // are emptied only when not locked, and the SIM type, radio choice, manual mode and
        // restart setting are kept.
        GsmModemGroup expected = group;
        if (!locked) {
            expected.apn.clear();
            expected.userName.clear();
            expected.password.clear();
        }
        expected.simPin.clear();
        expected.listEnabled = false;

        SetGsmModemDefaults(group, locked);
        EXPECT_EQ(group, expected);
    }
}

// ---- Modem traffic ----

TEST(ModemResponseParser, OperatorTextsFromModemLines)
{
    struct Case
    {
        const char* line;
        OperatorTexts before;
        OperatorTexts after; // with the flag the line leaves
        const char* display;
    };
    // Name, identifier, technology and the flag that marks texts not yet shown.
    const OperatorTexts known{"Old", "1234", "2G", false};
    // In "+COPS: mode,format,text,technology", format 0 sets the name and format 2 the identifier.
    // Technologies 2 and 4 show as "3G" and 7 as "LTE"; an unknown or oversized one, a missing one
    // or an empty quoted text keeps the old value. Too few fields, the list form starting with
    // "(", the query "AT+COPS?" and an empty line change nothing. Any other line starting with
    // "AT" empties all texts and marks them new.
    const Case cases[] = {
        {"+COPS: 0,0,\"Demo Telecom\",2", {}, {"Demo Telecom", "", "3G", true}, "Demo Telecom, 3G"},
        {"+COPS: 0,2,\"24601\",7", {}, {"", "24601", "LTE", true}, "24601, LTE"},
        {"+COPS: 1,2,\"24601\"", known, {"Old", "24601", "2G", true}, "Old, 24601, 2G"},
        {"+COPS: 0,0,\"A\",7\r\n\r\nOK", {}, {"A", "", "LTE", true}, "A, LTE"},
        {"+COPS: 0,0,\"A\",9", known, {"A", "1234", "2G", true}, "A, 1234, 2G"},
        {"+COPS: 0,0,\"\",4", known, {"Old", "1234", "3G", true}, "Old, 1234, 3G"},
        {"+COPS: 0,0,,", known, known, nullptr},
        {"+COPS: 0,0,\"A\",99999999999", known, {"A", "1234", "2G", true}, "A, 1234, 2G"},
        {"+COPS: 0", known, known, nullptr},
        {"+COPS: 0,0", known, known, nullptr},
        {"+COPS: (2,\"Demo\",\"Demo\",\"24601\",7),,(0-4),(0-2)", known, known, nullptr},
        {"ATE0", known, {"", "", "", true}, ""},
        {"AT+COPS=1,2,\"24601\"", known, {"", "", "", true}, ""},
        {"AT+COPS?", known, known, nullptr},
        {"", known, known, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        OperatorTexts texts = c.before;
        int rows = 0;
        ParseModemResponse(texts, c.line, [&](const ModemLogRow&) { ++rows; });
        EXPECT_EQ(texts, c.after);
        // No operator line makes a log row.
        EXPECT_EQ(rows, 0);
        const auto shown = TakeOperatorDisplay(texts);
        EXPECT_EQ(shown.has_value(), c.display != nullptr);
        if (c.display) {
            EXPECT_EQ(*shown, c.display);
        }
        // Taking the display lowers the flag, so a second call right away yields nothing.
        EXPECT_EQ(TakeOperatorDisplay(texts), std::nullopt) << "the next tick has nothing new";
    }
}

TEST(ModemResponseParser, FirmwareNoticeBecomesALogRow)
{
    OperatorTexts texts;
    std::vector<ModemLogRow> rows;
    ParseModemResponse(texts, "^SNFOTA: 1,20", [&](const ModemLogRow& row) { rows.push_back(row); });
    ASSERT_EQ(rows.size(), 1u);
    // The firmware notice becomes one log row that carries the whole line; the operator texts stay
    // untouched.
    EXPECT_EQ(rows[0], (ModemLogRow{"MFOTA", "^SNFOTA: 1,20", 34, 0xF0CAA6}));
    EXPECT_EQ(texts, OperatorTexts{});
    ParseModemResponse(texts, "^SNFOTA", nullptr); // no sink: nothing to do, nothing breaks
}

TEST(ModemResponseParser, DisplayJoinsWhatIsKnown)
{
    struct Case
    {
        OperatorTexts texts;
        const char* display;
    };
    // Name and identifier are joined with ", " when present, and the technology is added only
    // after one of them, so technology alone shows as an empty text.
    const Case cases[] = {
        {{"", "", "LTE", true}, ""},
        {{"Name", "", "", true}, "Name"},
        {{"", "246", "", true}, "246"},
        {{"Name", "246", "3G", true}, "Name, 246, 3G"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.display);
        EXPECT_EQ(OperatorDisplayText(c.texts), c.display);
    }
}

} // namespace
} // namespace qrl
