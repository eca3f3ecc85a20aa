/*
 * Tests the zone voice group: the mapping between one-byte slot codes and phrase numbers, the
 * processors that fill a zone's eight slots and the voice language name from module payloads, the
 * rules for choosing a phrase from the pop-up list, and the reset to defaults. Slot texts come
 * from the list given to SetVoicePhraseList, so most tests set that list first and then feed
 * payloads or choices. A round trip through the link's dispatcher checks that a zone written as
 * data reads back with the same slots.
 */
#include "link/commands.h"
#include "link/qrl2.h"
#include "link/sim_bus.h"
#include "link/virtual_clock.h"
#include "settings/zone_voice.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace qrl {
namespace {

// The pop-up list as a model set-up builds it: "none", then the file's zone phrases.
std::vector<VoicePhrase> TestList()
{
    // The entries cover edge cases: 711 appears twice so the first match can be checked, 700 and
    // 960 have no slot code, and entry 0 is the none entry.
    return {{0, u"none"},        {701, u"zone"}, {702, u"partition"},     {711, u"one"},
            {711, u"one again"}, {954, u"last"}, {700, u"seven hundred"}, {960, u"past the codes"}};
}

// Builds the nine bytes a zone payload carries: the zone index, then its eight slot codes.
tduomenys ZonePayload(std::uint8_t zone, std::array<std::uint8_t, 8> codes)
{
    tduomenys payload{zone};
    payload.reserve(payload.size() + codes.size());
    payload.insert(payload.end(), codes.begin(), codes.end());
    return payload;
}

// Keeps only the phrase numbers of a zone's slots, so comparisons ignore the texts.
std::array<int, 8> Phrases(const ZoneVoiceSlots& slots)
{
    std::array<int, 8> numbers{};
    std::transform(slots.begin(), slots.end(), numbers.begin(), [](const VoiceSlot& s) { return s.phrase; });
    return numbers;
}

TEST(ZoneVoiceCodes, MapBothWays)
{
    struct Case
    {
        std::uint8_t code;
        int phrase;
    };
    // Codes 0 and 255 both give no phrase; any other code n gives 700 + n, so 1 is 701 and 254 is
    // 954.
    for (const Case c : {Case{0, 0}, Case{255, 0}, Case{1, 701}, Case{11, 711}, Case{254, 954}}) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(SlotCodeToPhrase(c.code), c.phrase);
    }
    struct Back
    {
        int phrase;
        std::uint8_t code;
        bool storable;
    };
    // From 701 on the code is (number + 68) mod 256 all the way up; only 701..954 read back as themselves and
    // can be chosen. 700 and below are written as none.
    for (const Back b :
         {Back{0, 0, true}, Back{701, 1, true}, Back{954, 254, true}, Back{700, 0, false}, Back{955, 255, false},
          Back{956, 0, false}, Back{957, 1, false}, Back{1210, 254, false}, Back{1, 0, false}}) {
        // 955 gives code 255 and 956 wraps to 0, both of which read back as none, so they are not
        // storable although PhraseToSlotCode still returns a code for them.
        SCOPED_TRACE(b.phrase);
        EXPECT_EQ(PhraseToSlotCode(b.phrase), b.code);
        EXPECT_EQ(HasSlotCode(b.phrase), b.storable);
    }
}

TEST(ZoneVoiceProcessors, ZoneIndexSetsTheSlotsOfValidPayloads)
{
    ZoneVoiceGroup group;
    SetVoicePhraseList(group, TestList());
    // Code 100 gives phrase 800, which the list lacks, so that slot gets only its number.
    ProcessZoneVoiceIndex(group, ZonePayload(5, {1, 11, 0, 255, 254, 2, 100, 0}));
    EXPECT_EQ(Phrases(group.zones[5]), (std::array<int, 8>{701, 711, 0, 0, 954, 702, 800, 0}));
    EXPECT_EQ(group.zones[5][1].text, u"one") << "the first entry with the number wins";
    EXPECT_EQ(group.zones[5][4].text, u"last");
    EXPECT_EQ(group.zones[5][6].text, u"") << "a phrase the list lacks keeps its (empty) text";

    // Each rejected payload must leave the group exactly as it was: eight bytes with no room for
    // the whole zone, a zone index of 64 or 255 past the last zone, and an empty one.
    const ZoneVoiceGroup before = group;
    struct Case
    {
        const char* name;
        tduomenys payload;
    };
    const Case ignored[] = {
        {"8 bytes", tduomenys{6, 1, 1, 1, 1, 1, 1, 1}},
        {"zone 64", ZonePayload(64, {1, 1, 1, 1, 1, 1, 1, 1})},
        {"zone 255", ZonePayload(255, {1, 1, 1, 1, 1, 1, 1, 1})},
        {"empty", {}},
    };
    for (const Case& c : ignored) {
        SCOPED_TRACE(c.name);
        ProcessZoneVoiceIndex(group, c.payload);
        EXPECT_EQ(group, before);
    }
}

TEST(ZoneVoiceProcessors, SlotTextsFollowTheList)
{
    ZoneVoiceGroup group;
    SetVoicePhraseList(group, TestList());
    ProcessZoneVoiceIndex(group, ZonePayload(0, {1, 2, 0, 0, 0, 0, 0, 0}));
    ASSERT_EQ(group.zones[0][0].text, u"zone");

    // Another language: 701 is there with a new text, 702 is missing and keeps the old one.
    SetVoicePhraseList(group, {{0, u"nieko"}, {701, u"zona"}});
    // Setting a new list refreshes the texts already in the slots: a phrase found in the new list
    // takes its text, one not found keeps the text it had.
    EXPECT_EQ(group.zones[0][0].text, u"zona");
    EXPECT_EQ(group.zones[0][1].text, u"partition");

    // The "none" entry is never searched, even for a number it happens to share.
    SetVoicePhraseList(group, {{701, u"first entry"}});
    // The list's only entry sits at index 0 and is skipped, so slot 0 keeps the text set by the
    // list before.
    EXPECT_EQ(group.zones[0][0].text, u"zona");
}

TEST(ZoneVoiceProcessors, VoiceLanguageName)
{
    struct Case
    {
        const char* name;
        tduomenys payload;
        const char* stored; // nullptr: ignored
    };
    // Byte 1 must be zero, byte 2 holds the name length and the name starts at byte 3; the
    // twenty-byte buffer leaves zeros after the seven letters.
    tduomenys full(20, 0);
    full[2] = 7;
    std::copy_n("English", 7, full.begin() + 3);
    tduomenys tooLong = full;
    tooLong[2] = 200;
    tduomenys notZero = full;
    notZero[1] = 1;
    tduomenys noLength = full;
    noLength[2] = 0;
    // A four-byte payload is ignored even though its length of 1 fits, while five bytes are enough
    // for a two-letter name.
    const Case cases[] = {
        {"name", full, "English"},
        {"length past the end: the name ends at its first zero", tooLong, "English"},
        {"second byte not zero", notZero, nullptr},
        {"length 0", noLength, nullptr},
        {"four bytes", tduomenys{0, 0, 1, 'E'}, nullptr},
        {"five bytes", tduomenys{0, 0, 2, 'E', 'N'}, "EN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the stored name "old", so an ignored payload shows as that name
        // left in place.
        ZoneVoiceGroup group;
        group.voiceLanguageName = "old";
        ProcessVoiceLanguageName(group, c.payload);
        EXPECT_EQ(group.voiceLanguageName, c.stored ? c.stored : "old");
    }

    ZoneVoiceGroup group;
    // The status is empty until a name is stored, then the label, a space and the name; forgetting
    // the name makes it empty again.
    EXPECT_EQ(VoiceLanguageStatus(group, u"Uploaded voice language:"), std::nullopt);
    ProcessVoiceLanguageName(group, full);
    EXPECT_EQ(VoiceLanguageStatus(group, u"Uploaded voice language:"), u"Uploaded voice language: English");
    ForgetVoiceLanguageName(group);
    EXPECT_EQ(VoiceLanguageStatus(group, u"Uploaded voice language:"), std::nullopt);
}

TEST(ZoneVoiceRules, ChoosingAPhrase)
{
    ZoneVoiceGroup group;
    SetVoicePhraseList(group, TestList());
    // The last argument is an index into the phrase list, not a phrase number: entry 5 is phrase
    // 954.
    EXPECT_TRUE(ChooseSlotPhrase(group, 63, 7, 5));
    EXPECT_EQ(group.zones[63][7], (VoiceSlot{954, u"last"}));
    EXPECT_TRUE(ChooseSlotPhrase(group, 63, 7, 0));
    EXPECT_EQ(group.zones[63][7], (VoiceSlot{0, u"none"})) << "the none entry stores its text until the next refresh";

    const ZoneVoiceGroup before = group;
    struct Case
    {
        const char* name;
        int zone;
        int slot;
        std::size_t entry;
    };
    // Entries 6 and 7 are phrases 700 and 960, which have no slot code; index 8 is one past the
    // eight-entry list; zone and slot must lie in 0..63 and 0..7.
    const Case refused[] = {
        {"phrase 700 has no code", 0, 0, 6},
        {"phrase 960 has no code", 0, 0, 7},
        {"entry past the list", 0, 0, 8},
        {"zone 64", 64, 0, 1},
        {"zone -1", -1, 0, 1},
        {"slot 8", 0, 8, 1},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(ChooseSlotPhrase(group, c.zone, c.slot, c.entry));
        EXPECT_EQ(group, before);
    }
}

// A zone's payload written as 0x1D and answered as 0x9D through the link's dispatcher gives the same slots.
TEST(ZoneVoiceRules, ZoneDataReadsBackAsTheSameZone)
{
    ZoneVoiceGroup original;
    SetVoicePhraseList(original, TestList());
    // Slot s takes entry s mod 6, so slots 6 and 7 get entries 0 and 1 again.
    for (int slot = 0; slot < kVoiceSlotsPerZone; ++slot)
        ChooseSlotPhrase(original, 42, slot, static_cast<std::size_t>(slot % 6));
    const tduomenys data = GetZoneVoiceData(original, 42);
    // The data is the zone index and then the codes: entries 3 and 4 both carry 711, so code 11
    // appears twice, and the none entry gives 0.
    EXPECT_EQ(data, (tduomenys{42, 0, 1, 2, 11, 11, 254, 0, 1}));
    // Zone 64 is past the last zone, so it yields no data.
    EXPECT_TRUE(GetZoneVoiceData(original, 64).empty());

    VirtualClock clock;
    SimBus bus(clock);
    TQRL2 link(bus, clock, "");
    ZoneVoiceGroup loaded;
    SetVoicePhraseList(loaded, TestList());
    link.OnZoneVoiceIndex = [&](const tduomenys& p) { ProcessZoneVoiceIndex(loaded, p); };
    // The write is turned into the module's answer: the answer code is the write code with the top
    // bit set, and the write's payload follows the status and code bytes.
    const tduomenys write = cmd::SetZoneVoiceIndex(data);
    InputReport answer{};
    answer[1] = static_cast<std::uint8_t>(write[0] | 0x80);
    std::copy_n(write.begin() + 1, answer.size() - 2, answer.begin() + 2);
    link.ParseReport(answer);

    EXPECT_EQ(Phrases(loaded.zones[42]), Phrases(original.zones[42]));
    // The loaded slot takes its text from its own list, here entry 2.
    EXPECT_EQ(loaded.zones[42][2].text, u"partition");
}

TEST(ZoneVoiceDefaults, EverySlotBecomesNone)
{
    ZoneVoiceGroup group;
    SetVoicePhraseList(group, TestList());
    for (std::uint8_t zone = 0; zone < kVoiceZoneCount; ++zone)
        ProcessZoneVoiceIndex(group, ZonePayload(zone, {1, 2, 11, 254, 1, 2, 11, 254}));
    group.voiceLanguageName = "English";

    // The expected group is a fresh one holding only the list and the language name, so the reset
    // must clear every slot and touch neither of those.
    SetDefaultZoneVoiceIndexes(group);
    ZoneVoiceGroup expected;
    expected.voicePhrases = TestList();
    expected.voiceLanguageName = "English";
    EXPECT_EQ(group, expected);
}

} // namespace
} // namespace qrl
