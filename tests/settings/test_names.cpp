/*
 * Tests the names group from both directions. Processors turn module answers into names, used
 * masks, phrases and the owner name, page rules edit the group, the defaults fill it, and Compose
 * functions turn it into write commands. FilledGroup fills every slot, so comparing a whole group
 * exposes any slot a processor touched by mistake. The last test closes the loop: each composed
 * write is fed back through the link's dispatcher as the module's answer and must rebuild the same
 * group.
 */
#include "link/commands.h"
#include "link/qrl2.h"
#include "link/sim_bus.h"
#include "link/virtual_clock.h"
#include "settings/module_config.h"
#include "settings/names.h"
#include "util/codecs.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace qrl {
namespace {

// Each byte becomes one character, so the result is exact only for ASCII text.
WideString Ascii(const std::string& text)
{
    return WideString(text.begin(), text.end());
}

// The element words and a recognisable text for every other phrase ("P<number>").
WideString TestPhrase(int number)
{
    // Phrases 19 to 22 and 155 are the element words the defaults build names from. The defaults
    // place them in slots 21 to 25 in the order zone, module, user, partition, PGM.
    switch (number) {
    case 19:
        return u"Zone";
    case 20:
        return u"User";
    case 21:
        return u"Module";
    case 22:
        return u"Partition";
    case 155:
        return u"PGM";
    default:
        // Any other number gives P plus the number, e.g. 143 gives P143, so each default phrase
        // slot shows which phrase number filled it.
        return Ascii('P' + std::to_string(number));
    }
}

// PhraseLookup built from TestPhrase, shared by every test that needs phrase texts.
const PhraseLookup kPhrases = TestPhrase;

// head is taken by value and returned with tail appended, so the caller's vector is untouched.
tduomenys Concat(tduomenys head, const tduomenys& tail)
{
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// A UTF-16BE field of `chars` characters: the text, then zero characters.
tduomenys WideField(std::u16string_view text, std::size_t chars)
{
    // resize pads with zero bytes or cuts a longer text, so the field is always exactly 2*chars
    // bytes; 25 characters give 50 bytes.
    tduomenys bytes = WideToBytes(text);
    bytes.resize(2 * chars, 0);
    return bytes;
}

tduomenys ItemNamePayload(std::uint8_t kind, std::uint8_t index, std::u16string_view name)
{
    // An item-name answer: a kind byte, an index byte, then a 16-character name field, 34 bytes in
    // all.
    return Concat({kind, index}, WideField(name, 16));
}

// A group with every name, mark and phrase set, so that a processor that wrongly touches a slot shows.
NamesGroup FilledGroup()
{
    NamesGroup g;
    for (const ElementKindInfo& info : kElementKinds)
        for (int i = 0; i < info.count; ++i)
            SetName(g, info.kind, i, Ascii("old" + std::to_string(i)));
    // One word per kind, indexed by kind number minus one: zones, modules, users, partitions,
    // PGMs. Each word is filled with alternating bits to its width of 64, 16, 64, 8 and 16 bits.
    g.used = {0xAAAAAAAAAAAAAAAAull, 0xAAAA, 0xAAAAAAAAAAAAAAAAull, 0xAA, 0xAAAA};
    for (int i = 0; i < kAdditionalPhraseCount; ++i)
        g.phrases[static_cast<std::size_t>(i)] = Ascii("phrase" + std::to_string(i));
    return g;
}

// ProcessItemName stores a name only for kinds 1 to 5 with an index under that kind's count, and
// it needs more than three bytes. A payload that ends inside the name field still stores the slot,
// but as empty text. Blanks and control characters are trimmed at both ends while inner blanks
// stay, so sixteen blanks give empty text.
TEST(NamesProcessors, ItemNameStoresOnlyValidItems)
{
    struct Case
    {
        const char* what;
        tduomenys payload;
        ElementKind kind; // where a stored name lands
        int index;
        bool stored;
        WideString name;
    };
    // Tab, blank, CR and LF around the name show that control characters are trimmed just like
    // blanks.
    const WideString controls = WideString(u"\t Back door\r\n");
    const Case cases[] = {
        {"zone 1", ItemNamePayload(1, 0, u"Front door"), ElementKind::Zone, 0, true, u"Front door"},
        {"last zone", ItemNamePayload(1, 63, u"Garage"), ElementKind::Zone, 63, true, u"Garage"},
        {"16 blanks", ItemNamePayload(3, 5, u"                "), ElementKind::User, 5, true, u""},
        {"blanks and controls trimmed", ItemNamePayload(4, 7, controls), ElementKind::Partition, 7, true, u"Back door"},
        {"inner blanks kept", ItemNamePayload(5, 15, u" Gate  light "), ElementKind::Pgm, 15, true, u"Gate  light"},
        {"stops inside the name", {2, 3, 0, 'A', 0, 'B'}, ElementKind::Module, 3, true, u""},
        {"3 bytes", {1, 2, 0}, ElementKind::Zone, 2, false, u""},
        {"kind 0", ItemNamePayload(0, 1, u"x"), ElementKind::Zone, 1, false, u""},
        {"kind 6", ItemNamePayload(6, 1, u"x"), ElementKind::Zone, 1, false, u""},
        {"module past its count", ItemNamePayload(2, 16, u"x"), ElementKind::Module, 16, false, u""},
        {"partition past its count", ItemNamePayload(4, 8, u"x"), ElementKind::Partition, 8, false, u""},
        {"zone 64", ItemNamePayload(1, 64, u"x"), ElementKind::Zone, 64, false, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NamesGroup expected = FilledGroup();
        // The expected group is built independently: the filled group with only the one slot
        // changed, indexed by kind number minus one.
        if (c.stored)
            expected.names[static_cast<std::size_t>(c.kind) - 1][static_cast<std::size_t>(c.index)] = c.name;
        NamesGroup group = FilledGroup();
        ProcessItemName(group, c.payload);
        EXPECT_EQ(group, expected);
    }
}

// The return value says when the lists should be redrawn. It is true for a PGM (kind 5) at index
// 15 or above, the last slot of a bulk read, even when the index is past the count and nothing is
// stored. A zone at index 15 gives false.
TEST(NamesProcessors, ItemNameReportsTheLastNameOfTheBulkRead)
{
    NamesGroup group;
    EXPECT_FALSE(ProcessItemName(group, ItemNamePayload(5, 14, u"x")));
    EXPECT_FALSE(ProcessItemName(group, ItemNamePayload(1, 15, u"x")));
    EXPECT_TRUE(ProcessItemName(group, ItemNamePayload(5, 15, u"x")));
    EXPECT_TRUE(ProcessItemName(group, ItemNamePayload(5, 40, u"x"))); // not stored, but the lists are redrawn
}

// A used-mask payload is little-endian: byte i covers bits 8i to 8i+7. Only the bytes present, up
// to the kind's width, replace bits; missing high bytes keep their old value and extra bytes are
// ignored. For example, users {0x01, 0x80} replace only the low 16 bits, giving 0x...AAAA8001.
TEST(NamesProcessors, UsedMaskChangesOnlyTheBitsThePayloadHolds)
{
    struct Case
    {
        const char* what;
        ElementKind kind;
        tduomenys payload;
        std::uint64_t expected; // from FilledGroup's 0xAA... pattern
    };
    const Case cases[] = {
        {"users, 2 bytes", ElementKind::User, {0x01, 0x80}, 0xAAAAAAAAAAAA8001ull},
        {"users, 8 bytes", ElementKind::User, {0x0F, 0, 0, 0, 0, 0x01, 0, 0}, 0x000001000000000Full},
        {"zones, bit order", ElementKind::Zone, {0, 0x01, 0, 0, 0, 0, 0, 0x80}, 0x8000000000000100ull},
        {"modules", ElementKind::Module, {0x03, 0xF0}, 0xF003},
        {"PGMs, 1 byte", ElementKind::Pgm, {0x05}, 0xAA05},
        {"partitions ignore extra bytes", ElementKind::Partition, {0x01, 0xFF}, 0x01},
        {"empty payload", ElementKind::Zone, {}, 0xAAAAAAAAAAAAAAAAull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NamesGroup group = FilledGroup();
        NamesGroup expected = group;
        expected.used[static_cast<std::size_t>(c.kind) - 1] = c.expected;
        ProcessUsedMask(group, c.kind, c.payload);
        EXPECT_EQ(group, expected);
    }
}

// A phrase payload is an index byte then a 25-character UTF-16BE field, 51 bytes. NUL and U+FFFF
// characters are removed wherever they sit rather than ending the text, and the blanks around it
// are kept. Indexes 0 to 49 are stored, including rows the page does not show, while index 50 or a
// payload of only 50 bytes changes nothing.
TEST(NamesProcessors, UnicodePhraseDropsNulAndFFFFWithoutTrimming)
{
    const WideString raw = {u' ', u'A', 0xFFFF, u'l', 0, u'a', u'r', u'm', u' '};
    struct Case
    {
        const char* what;
        tduomenys payload;
        int index; // -1: nothing changes
        WideString text;
    };
    const Case cases[] = {
        {"phrase 0", Concat({0}, WideField(raw, 25)), 0, u" Alarm "},
        {"phrase 49, beyond the shown rows", Concat({49}, WideField(u"kept", 25)), 49, u"kept"},
        {"index 50", Concat({50}, WideField(u"x", 25)), -1, u""},
        {"50 bytes", tduomenys(50, 1), -1, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NamesGroup group = FilledGroup();
        NamesGroup expected = group;
        if (c.index >= 0)
            expected.phrases[static_cast<std::size_t>(c.index)] = c.text;
        ProcessUnicodePhrase(group, c.payload);
        EXPECT_EQ(group, expected);
    }
}

// The owner name arrives as a 16-character field. Blanks and a tab around it are trimmed, and
// receiving it turns ownerNameEnabled on.
TEST(NamesProcessors, OwnerNameIsTrimmedAndEnablesTheField)
{
    NamesGroup group;
    ProcessQRLOwnerName(group, WideField(u"  Ona Petraitė\t", 16));
    EXPECT_EQ(group.ownerName, u"Ona Petraitė");
    EXPECT_TRUE(group.ownerNameEnabled);
}

// Setters cut text to its field: 16 characters for item names, 25 for phrases. SetName refuses an
// index past the kind's count (module 16). SetAdditionalPhrase accepts slot 36 but refuses 37 and
// leaves that slot empty.
TEST(NamesPageRules, TypedTextsAreCutToTheirFields)
{
    NamesGroup group;
    EXPECT_TRUE(SetName(group, ElementKind::Zone, 0, u"Living room window"));
    EXPECT_EQ(group.Name(ElementKind::Zone, 0), u"Living room wind");
    EXPECT_FALSE(SetName(group, ElementKind::Module, 16, u"x"));
    EXPECT_TRUE(SetAdditionalPhrase(group, 36, u"abcdefghijklmnopqrstuvwxyz0123"));
    EXPECT_EQ(group.phrases[36], u"abcdefghijklmnopqrstuvwxy");
    EXPECT_FALSE(SetAdditionalPhrase(group, 37, u"x"));
    EXPECT_EQ(group.phrases[37], u"");
    // The owner name keeps what was typed; only the write turns it into the module's code page.
    SetOwnerName(group, u"Ona Petraitė and family");
    EXPECT_EQ(group.ownerName, u"Ona Petraitė and");
}

// UsedMarksOf reports None, Some or All against the kind's own count. ToggleAllUsed clears a full
// list and fills any other, and must leave the other kinds' masks as they were. Zone 64 alone
// gives Some, so the top bit of the 64-bit word is counted.
TEST(NamesPageRules, BoxAboveAListFillsAnyListButAFullOneWhichItClears)
{
    struct Case
    {
        const char* name;
        ElementKind kind;
        tduomenys received; // the mask the module reported
        UsedMarks before;
        tduomenys after; // the mask written after a click on the box
    };
    const Case cases[] = {
        {"no zone", ElementKind::Zone, tduomenys(8, 0x00), UsedMarks::None, tduomenys(8, 0xFF)},
        {"every zone", ElementKind::Zone, tduomenys(8, 0xFF), UsedMarks::All, tduomenys(8, 0x00)},
        {"zone 64 alone", ElementKind::Zone, {0, 0, 0, 0, 0, 0, 0, 0x80}, UsedMarks::Some, tduomenys(8, 0xFF)},
        {"one module missing", ElementKind::Module, {0xFF, 0x7F}, UsedMarks::Some, {0xFF, 0xFF}},
        {"every PGM", ElementKind::Pgm, {0xFF, 0xFF}, UsedMarks::All, {0x00, 0x00}},
        {"partition 4", ElementKind::Partition, {0x08}, UsedMarks::Some, {0xFF}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NamesGroup group = FilledGroup();
        ProcessUsedMask(group, c.kind, c.received);
        EXPECT_EQ(UsedMarksOf(group, c.kind), c.before);
        // The snapshot is taken after the read, so only the toggle's effect on the other kinds is
        // compared.
        const NamesGroup others = group;
        ToggleAllUsed(group, c.kind);
        EXPECT_EQ(UsedMaskBytes(group, c.kind), c.after);
        for (const ElementKindInfo& info : kElementKinds)
            if (info.kind != c.kind) {
                EXPECT_EQ(UsedMaskBytes(group, info.kind), UsedMaskBytes(others, info.kind));
            }
    }
}

// A rename on the page is announced as a change of the names, and every view that reads names through the
// model (the inputs' cells and previews) has the new name at once.
TEST(NamesPageRules, RenameIsAnnouncedAndReadByTheOtherPages)
{
    // The config starts from an empty first argument and the test phrases, and GroupChanged
    // records every group announced.
    ModuleConfig config({}, kPhrases);
    std::vector<SettingsGroup> announced;
    config.GroupChanged = [&](SettingsGroup g) { announced.push_back(g); };
    SetNamesDefaults(config.Names(), kPhrases);

    ASSERT_TRUE(SetName(config.Names(), ElementKind::Zone, 4, u"Garage door"));
    // The test requires only that Names is among the groups announced after NotifyChanged.
    config.NotifyChanged(SettingsGroup::Names);
    EXPECT_NE(std::find(announced.begin(), announced.end(), SettingsGroup::Names), announced.end());
    const InputNames names = config.InputNamesNow();
    // itemName takes the kind's number. Zone index 5 keeps its default: the element word plus the
    // one-based number.
    EXPECT_EQ(names.itemName(static_cast<int>(ElementKind::Zone), 4), u"Garage door");
    EXPECT_EQ(names.itemName(static_cast<int>(ElementKind::Zone), 5), u"Zone6");
}

// SetUsed sets a single bit, so PGM 3 gives 0x08 in the first byte. SetAllUsed fills or clears a
// kind up to its wire width: 8 bytes for zones, 2 for modules.
TEST(NamesPageRules, CheckBoxAboveAListSetsTheWholeKind)
{
    NamesGroup group;
    SetUsed(group, ElementKind::Pgm, 3, true);
    SetAllUsed(group, ElementKind::Zone, true);
    SetAllUsed(group, ElementKind::Module, true);
    EXPECT_EQ(UsedMaskBytes(group, ElementKind::Zone), tduomenys(8, 0xFF));
    EXPECT_EQ(UsedMaskBytes(group, ElementKind::Module), tduomenys(2, 0xFF));
    EXPECT_EQ(UsedMaskBytes(group, ElementKind::Pgm), (tduomenys{0x08, 0x00}));
    SetAllUsed(group, ElementKind::Zone, false);
    EXPECT_EQ(UsedMaskBytes(group, ElementKind::Zone), tduomenys(8, 0x00));
    EXPECT_FALSE(group.IsUsed(ElementKind::Zone, 63));

    // ComposeUsedMasks writes five commands in a fixed order, and the third is the zone mask: code
    // 0x29 followed by its 8 bytes.
    CommandList out;
    SetAllUsed(group, ElementKind::Zone, true);
    ComposeUsedMasks(group, out);
    ASSERT_EQ(out.size(), 5u);
    EXPECT_EQ(out[2].report[0], 0x29);
    EXPECT_EQ(tduomenys(out[2].report.begin() + 1, out[2].report.begin() + 9), tduomenys(8, 0xFF));
}

// The Idx text is the first letter of the kind's word followed by the shown number. Zones,
// partitions and PGMs count from 1, users and modules from 0, so PGM index 15 shows P16.
TEST(NamesPageRules, IdxColumnIsFirstLetterAndShownNumber)
{
    struct Case
    {
        ElementKind kind;
        int index;
        WideString text;
    };
    const Case cases[] = {
        {ElementKind::Zone, 0, u"Z1"},   {ElementKind::Zone, 63, u"Z64"},   {ElementKind::User, 0, u"U0"},
        {ElementKind::User, 63, u"U63"}, {ElementKind::Module, 15, u"M15"}, {ElementKind::Partition, 0, u"P1"},
        {ElementKind::Pgm, 15, u"P16"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IdxText(c.kind, c.index, kPhrases), c.text);
    // With an empty word only the number is left: zone index 4 shows 5.
    EXPECT_EQ(IdxText(ElementKind::Zone, 4, [](int) { return WideString(); }), u"5");
}

// SetNamesDefaults overwrites every slot. Names are the kind word plus the shown number, and
// phrases 0 to 36 come from fixed phrase numbers, with the element words in slots 21 to 25. Slots
// 37 to 49 are emptied and only a few used bits are set.
TEST(NamesDefaults, SetDefaultGivesWordNumberNamesPhrasesAndMasks)
{
    NamesGroup group = FilledGroup();
    SetNamesDefaults(group, kPhrases);

    struct NameCase
    {
        ElementKind kind;
        int index;
        WideString name;
    };
    const NameCase names[] = {
        {ElementKind::Zone, 0, u"Zone1"},           {ElementKind::Zone, 63, u"Zone64"},
        {ElementKind::Module, 0, u"Module0"},       {ElementKind::Module, 15, u"Module15"},
        {ElementKind::User, 0, u"User0"},           {ElementKind::User, 63, u"User63"},
        {ElementKind::Partition, 7, u"Partition8"}, {ElementKind::Pgm, 15, u"PGM16"},
    };
    for (const NameCase& c : names)
        EXPECT_EQ(group.Name(c.kind, c.index), c.name);

    struct PhraseCase
    {
        int index;
        WideString text;
    };
    const PhraseCase phrases[] = {
        {0, u"P1"},    {14, u"P15"},    {15, u"P143"}, {18, u"P146"},      {19, u"P158"}, {20, u"P174"},
        {21, u"Zone"}, {22, u"Module"}, {23, u"User"}, {24, u"Partition"}, {25, u"PGM"},  {26, u"P175"},
        {27, u"P176"}, {28, u"P177"},   {29, u"P313"}, {30, u"P314"},      {31, u"P468"}, {32, u"P469"},
        {33, u"P553"}, {34, u"P544"},   {35, u"P545"}, {36, u"P546"},      {37, u""},     {49, u""},
    };
    for (const PhraseCase& c : phrases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(group.phrases[static_cast<std::size_t>(c.index)], c.text);
    }

    // Only users 0-3 and 40 ticked.
    EXPECT_EQ(UsedMaskBytes(group, ElementKind::User), (tduomenys{0x0F, 0, 0, 0, 0, 0x01, 0, 0}));
    // Defaults also tick modules 0 and 1, zones 1 to 8, the first two PGMs and the first
    // partition.
    EXPECT_EQ(UsedMaskBytes(group, ElementKind::Module), (tduomenys{0x03, 0}));
    EXPECT_EQ(UsedMaskBytes(group, ElementKind::Zone), (tduomenys{0xFF, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(UsedMaskBytes(group, ElementKind::Pgm), (tduomenys{0x03, 0}));
    EXPECT_EQ(UsedMaskBytes(group, ElementKind::Partition), (tduomenys{0x01}));
}

// Words longer than a field are cut even after the number is appended: zone 64's name keeps 16
// letters and loses its number, and a phrase keeps 25 characters.
TEST(NamesDefaults, LongWordsAreCutToTheFields)
{
    NamesGroup group;
    SetNamesDefaults(group, [](int) { return WideString(u"Abcdefghijklmnopqrstuvwxyz0123"); });
    EXPECT_EQ(group.Name(ElementKind::Zone, 63), u"Abcdefghijklmnop");
    EXPECT_EQ(group.phrases[0], u"Abcdefghijklmnopqrstuvwxy");
}

// An empty phrase row shows the first-language default for its slot, looked up through the
// function passed in: slot 2 uses phrase 3. The second field is then true. A phrase that is set
// shows its own text with false.
TEST(NamesPageRules, EmptyPhraseShowsTheFirstLanguageDefaultAndIsWrittenEmpty)
{
    NamesGroup group;
    SetDefaultPhrases(group, kPhrases);
    group.phrases[2].clear();
    const PhraseLookup english = [](int n) { return n == 3 ? WideString(u"armed") : WideString(u"?"); };
    EXPECT_EQ(AdditionalPhraseRow(group, 2, english), (PhraseRowView{u"armed", true}));
    EXPECT_EQ(AdditionalPhraseRow(group, 1, english), (PhraseRowView{u"P2", false}));

    CommandList out;
    ComposeUnicodePhrases(group, out);
    // The write sends slot 2 with empty text, not the default shown on the page.
    EXPECT_EQ(out[2].report, cmd::SetUnicodePhrase(2, u""));
}

TEST(NamesCompose, CommandsPayloadsAndPauses)
{
    NamesGroup group;
    SetNamesDefaults(group, kPhrases);
    group.ownerName = u"Žemaitė";

    CommandList owner;
    ComposeOwnerName(group, owner);
    ASSERT_EQ(owner.size(), 1u);
    // The module keeps 8-bit text: "ė" has no place in the code page.
    tduomenys expectedOwner(64, 0);
    // The report is code 0x09, then the name as UTF-16BE after a round trip through the module's
    // code page turns the unmappable letter into ?, then zeros to 64 bytes.
    expectedOwner[0] = 0x09;
    const tduomenys ownerText = WideToBytes(u"Žemait?");
    std::copy(ownerText.begin(), ownerText.end(), expectedOwner.begin() + 1);
    EXPECT_EQ(owner[0].report, expectedOwner);
    EXPECT_EQ(owner[0].pauseAfterMs, 5);

    CommandList names;
    ComposeItemNames(group, names);
    // One command per slot, in the order zones, modules, users, partitions, PGMs: 64+16+64+8+16 =
    // 168.
    ASSERT_EQ(names.size(), 64u + 16 + 64 + 8 + 16);
    tduomenys first(64, 0);
    // Item-name write: code 0x10, kind, index, then the UTF-16BE name, padded with zeros to 64
    // bytes.
    first[0] = 0x10;
    first[1] = 1;
    first[2] = 0;
    const tduomenys zone1 = WideToBytes(u"Zone1");
    std::copy(zone1.begin(), zone1.end(), first.begin() + 3);
    EXPECT_EQ(names.front().report, first);
    EXPECT_EQ(names[64].report, cmd::SetItemName(2, 0, u"Module0"));
    EXPECT_EQ(names[80].report, cmd::SetItemName(3, 0, u"User0"));
    EXPECT_EQ(names[144].report, cmd::SetItemName(4, 0, u"Partition1"));
    EXPECT_EQ(names.back().report, cmd::SetItemName(5, 15, u"PGM16"));
    for (const PlannedCommand& c : names)
        EXPECT_EQ(c.pauseAfterMs, 5);

    CommandList phrases;
    ComposeUnicodePhrases(group, phrases);
    // All 50 phrase slots are written, hidden ones too, and only the last adds a pause after the
    // block.
    ASSERT_EQ(phrases.size(), 50u);
    EXPECT_EQ(phrases[21].report, cmd::SetUnicodePhrase(21, u"Zone"));
    EXPECT_EQ(phrases[48].pauseAfterMs, 5);
    EXPECT_EQ(phrases[49].pauseAfterMs, 15); // 5 after the phrase, 10 after the block

    CommandList masks;
    ComposeUsedMasks(group, masks);
    // The code and wire length of each mask, in write order. The 0x25 mask belongs to the users,
    // since user 40 appears in it.
    const std::pair<int, std::size_t> codes[] = {{0x25, 8}, {0x28, 2}, {0x29, 8}, {0x2D, 2}, {0x2E, 1}};
    ASSERT_EQ(masks.size(), 5u);
    for (std::size_t i = 0; i < masks.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(masks[i].report[0], codes[i].first);
        EXPECT_EQ(masks[i].pauseAfterMs, 10);
        // Nothing past the mask's wire length.
        EXPECT_EQ(
            std::count(masks[i].report.begin() + 1 + static_cast<long>(codes[i].second), masks[i].report.end(), 0),
            63 - static_cast<long>(codes[i].second));
    }
    // User 40 is bit 0 of mask byte 5, which sits at report byte 6 after the code.
    EXPECT_EQ(masks[0].report[6], 0x01); // user 40
}

// Every write turned into the module's answer (code | 0x80, the write's payload) through the link's own
// dispatcher: what template save and load rely on.
TEST(NamesCompose, WritesReadBackAsTheSameGroup)
{
    NamesGroup source;
    SetNamesDefaults(source, kPhrases);
    // The edits give each field its own path through a command: a renamed zone, a non-ASCII user
    // name, an emptied PGM name, the last user and partition ticked, a full PGM mask, a cleared
    // zone bit, and a phrase past the editable rows.
    SetName(source, ElementKind::Zone, 17, u"Kitchen PIR");
    SetName(source, ElementKind::User, 63, u"Ąžuolas");
    SetName(source, ElementKind::Pgm, 0, u"");
    SetUsed(source, ElementKind::User, 63, true);
    SetUsed(source, ElementKind::Partition, 7, true);
    SetAllUsed(source, ElementKind::Pgm, true);
    SetUsed(source, ElementKind::Zone, 0, false);
    source.phrases[3] = u"išjungta";
    source.phrases[45] = u"hidden but kept";
    source.ownerName = u"Café Ltd";
    // Set here because receiving an owner name turns the flag on, so the read group has it set
    // too.
    source.ownerNameEnabled = true;

    CommandList out;
    ComposeOwnerName(source, out);
    ComposeItemNames(source, out);
    ComposeUnicodePhrases(source, out);
    ComposeUsedMasks(source, out);

    VirtualClock clock;
    SimBus bus(clock);
    TQRL2 link(bus, clock, "");
    NamesGroup read;
    // Every answer handler writes into one read group, so that group is rebuilt only from what
    // ParseReport dispatches.
    link.OnItemName = [&](const tduomenys& p) { ProcessItemName(read, p); };
    link.OnQRLOwnerName = [&](const tduomenys& p) { ProcessQRLOwnerName(read, p); };
    link.OnUnicodePhrase = [&](const tduomenys& p) { ProcessUnicodePhrase(read, p); };
    link.OnDSCUsedZones = [&](const tduomenys& p) { ProcessDSCUsedZones(read, p); };
    link.OnDSCUsedUsers = [&](const tduomenys& p) { ProcessDSCUsedUsers(read, p); };
    link.OnDSCUsedModules = [&](const tduomenys& p) { ProcessDSCUsedModules(read, p); };
    link.OnDSCUsedPgms = [&](const tduomenys& p) { ProcessDSCUsedPgms(read, p); };
    link.OnDSCUsedPartitions = [&](const tduomenys& p) { ProcessDSCUsedPartitions(read, p); };
    for (const PlannedCommand& c : out) {
        // Byte 0 of the answer stays zero, byte 1 carries the write's code with the high bit set,
        // and bytes 2 onward carry payload bytes 1 to 62.
        InputReport answer{};
        answer[1] = static_cast<std::uint8_t>(c.report[0] | 0x80);
        std::copy(c.report.begin() + 1, c.report.begin() + 63, answer.begin() + 2);
        link.ParseReport(answer);
    }
    // Whole-group equality: names, masks, phrases, the owner name and its enabled flag must all
    // survive the write and the read.
    EXPECT_EQ(read, source);
}

} // namespace
} // namespace qrl
