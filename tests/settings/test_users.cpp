/*
 * Exercises the Users settings group in both directions: processors that decode module answers
 * into a UsersGroup, the editing rules behind its fields, its defaults and validation, and the
 * composers that turn a group into planned write commands. Small builders produce answer payloads,
 * and every case starts from a fresh UsersGroup, so no state carries from one case to the next.
 * The write tests plan custom CID/SMS slots from the shared catalogue, then compose slot, user and
 * control-word commands. The last test feeds each composed write back through the processor for
 * its code, so it checks that a written group reads back equal.
 */
#include "link/commands.h"
#include "settings/users.h"
#include "test_users_support.h"
#include "util/codecs.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace qrl {
namespace {

using namespace users_test;

// 0x8B payload: index, number (zero padded), word LE16, two unused bytes.
tduomenys PhonePayload(std::uint8_t index, std::string_view number, std::uint16_t word, std::size_t size = 20)
{
    tduomenys payload(20, 0);
    payload[0] = index;
    // Characters beyond the fifteenth are not copied, so bytes 16 and 17 always stay free for the
    // word; a shorter number leaves zeros after its last digit.
    for (std::size_t i = 0; i < number.size() && i < 15; ++i)
        payload[1 + i] = static_cast<std::uint8_t>(number[i]);
    payload[16] = static_cast<std::uint8_t>(word & 0xFF);
    payload[17] = static_cast<std::uint8_t>(word >> 8);
    // The buffer is built at full length and resized last, so a small size cuts into the word.
    // With size 17, byte 16, the low byte, stays and byte 17, the high byte, is lost; a size above
    // 20 adds zero bytes.
    payload.resize(size);
    return payload;
}

tduomenys MaskPayload(std::uint8_t index, std::uint32_t mask)
{
    // The index comes first, then the mask in little-endian order: 0x8000001F gives index, 0x1F,
    // 0x00, 0x00, 0x80.
    return {index, static_cast<std::uint8_t>(mask), static_cast<std::uint8_t>(mask >> 8),
            static_cast<std::uint8_t>(mask >> 16), static_cast<std::uint8_t>(mask >> 24)};
}

TEST(UsersProcessors, PhoneNumberStoresValidPayloadsAndIgnoresTheRest)
{
    struct Case
    {
        const char* name;
        tduomenys payload;
        bool stored;
        AnsiString number;
        std::uint16_t word;
    };
    // The number fills bytes 1 to 6, so bytes 7 and 8 are the first padding bytes. Blanks there
    // must be trimmed the same way as zeros.
    tduomenys padded = PhonePayload(2, "370612", 0x1234);
    padded[7] = ' '; // the module pads with blanks as well as zeros
    padded[8] = ' ';
    // Rejected payloads must leave user 2 exactly as it was. The size cases show that 18 bytes are
    // needed: the index, number bytes 1-15 and both word bytes, while the two trailing bytes may
    // be missing.
    const Case cases[] = {
        {"digits and word", PhonePayload(2, "37061234567", 0xC0C4), true, "37061234567", 0xC0C4},
        {"trailing blanks dropped", padded, true, "370612", 0x1234},
        {"trailing zero digits kept", PhonePayload(2, "3706000", 1), true, "3706000", 1},
        {"fifteen digits", PhonePayload(2, "123456789012345", 0x8000), true, "123456789012345", 0x8000},
        {"empty slot", PhonePayload(2, "", 0), true, "", 0},
        {"18 bytes are enough", PhonePayload(2, "5", 7, 18), true, "5", 7},
        {"17 bytes lack the word's high byte", PhonePayload(2, "5", 7, 17), false, "", 0},
        {"index 5 is no user", PhonePayload(5, "5", 7), false, "", 0},
        {"index 255", PhonePayload(255, "5", 7), false, "", 0},
        {"empty payload", {}, false, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UsersGroup group;
        // User 2 starts with a recognisable entry and word 0xFFFF, so each case shows whether the
        // answer overwrote it or left it alone.
        group.Users[2] = {"999", 0xFFFF, 0, {}};
        ProcessPhoneNumber(group, c.payload);
        const UserEntry expected = c.stored ? UserEntry{c.number, c.word, 0, {}} : UserEntry{"999", 0xFFFF, 0, {}};
        EXPECT_EQ(group.Users[2], expected);
        // Only the addressed user may change; the other four must stay default.
        for (int u : {0, 1, 3, 4})
            EXPECT_EQ(group.Users[u], UserEntry{});
    }
}

TEST(UsersProcessors, TheLastUserCompletesTheListAndSelectsUserOne)
{
    UsersGroup group;
    // Answers for users 0 to 3 must not yet ask for the first-user selection.
    for (std::uint8_t i = 0; i < 4; ++i) {
        ProcessPhoneNumber(group, PhonePayload(i, "1", 0));
        EXPECT_NE(group.PendingTreeRefresh, TreeRefresh::SelectFirstUser);
    }
    // Only the answer for user 4, the last of the five, sets SelectFirstUser.
    ProcessPhoneNumber(group, PhonePayload(4, "1", 0));
    EXPECT_EQ(group.PendingTreeRefresh, TreeRefresh::SelectFirstUser);
    // A later answer must not downgrade the pending selection.
    ProcessSMSPSTNCR(group, {0, 0, 0, 0});
    EXPECT_EQ(group.PendingTreeRefresh, TreeRefresh::SelectFirstUser);
}

TEST(UsersProcessors, SmsPstnWordUsesOnlyItsThreeFields)
{
    struct Case
    {
        std::uint32_t word;
        SmsPstnOptions options;
        std::uint32_t writtenBack; // the bits the write sends
    };
    // The cases show the layout of the word. Bit 30 is the first option and bit 31 the third. Bits
    // 19-20 hold the second option minus one, so 0x00080000 reads as 2 and 0x00180000 as 4.
    const Case cases[] = {
        {0x00000000, {false, 1, false}, 0x00000000}, {0x00080000, {false, 2, false}, 0x00080000},
        {0x00100000, {false, 3, false}, 0x00100000}, {0x00180000, {false, 4, false}, 0x00180000},
        {0x40000000, {true, 1, false}, 0x40000000},  {0x80000000, {false, 1, true}, 0x80000000},
        {0xFFFFFFFF, {true, 4, true}, 0xC0180000}, // every other bit is dropped
        {0x3FE7FFFF, {false, 1, false}, 0x00000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        UsersGroup group;
        // Byte 0 carries bits 24-31, so the payload is the word in big-endian order.
        ProcessSMSPSTNCR(group, {static_cast<std::uint8_t>(c.word >> 24), static_cast<std::uint8_t>(c.word >> 16),
                                 static_cast<std::uint8_t>(c.word >> 8), static_cast<std::uint8_t>(c.word)});
        EXPECT_EQ(group.SmsPstn, c.options);
        EXPECT_TRUE(group.SmsPstnRead);
        // Re-encoding uses only the three fields, so 0xFFFFFFFF is written back as 0xC0180000 and
        // 0x3FE7FFFF as 0.
        EXPECT_EQ(SmsPstnWord(group.SmsPstn), c.writtenBack);
        // "Answer only registered numbers" changes bit 30 alone.
        SetAnswerOnlyRegistered(group, !c.options.AnswerOnlyRegistered);
        EXPECT_EQ(SmsPstnWord(group.SmsPstn), c.writtenBack ^ 0x40000000);
    }

    UsersGroup untouched;
    // A three-byte answer is too short for the word, so nothing is decoded and SmsPstnRead stays
    // false.
    ProcessSMSPSTNCR(untouched, {0xFF, 0xFF, 0xFF});
    EXPECT_EQ(untouched.SmsPstn, SmsPstnOptions{});
    EXPECT_FALSE(untouched.SmsPstnRead);
    EXPECT_TRUE(untouched.SmsPstn.LimitedTroubleSms) << "set until a module says otherwise";
}

TEST(UsersProcessors, AccessPINIsTheTextBeforeTheFirstFNibble)
{
    struct Case
    {
        tduomenys payload;
        AnsiString pin;
    };
    // Each byte gives two hexadecimal characters, high nibble first, and reading stops at the
    // first F nibble. So 0x01 0x23 0xF5 yields 0, 1, 2, 3, and 0xCD 0xEF stops after C, D, E. A
    // longer payload is also accepted.
    const Case cases[] = {
        {{0x26, 0x04, 0xFF, 0xFF}, "2604"},
        {{0x12, 0x34, 0x56, 0x78}, "12345678"},
        {{0x01, 0x23, 0xF5, 0x67}, "0123"}, // leading zero kept, digits after an F dropped
        {{0xFF, 0xFF, 0xFF, 0xFF}, ""},
        {{0x1A, 0x2B, 0xFF, 0xFF}, "1A2B"}, // nibbles A-E are shown as read, not dropped
        {{0xCD, 0xEF, 0x12, 0x34}, "CDE"},
        {{0x26, 0x04, 0xFF, 0xFF, 0x99}, "2604"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pin);
        UsersGroup group;
        ProcessAccessPIN(group, c.payload);
        EXPECT_EQ(group.AccessPIN, c.pin);
    }
    // What the module holds is shown, but never written back as some other PIN: the write refuses it.
    UsersGroup lettered;
    ProcessAccessPIN(lettered, {0x12, 0x3A, 0xFF, 0xFF});
    EXPECT_EQ(lettered.AccessPIN, "123A");
    EXPECT_FALSE(CheckUsersConversions(lettered).empty());
    UsersGroup group;
    group.AccessPIN = "1111";
    // Three bytes are too few, so the processor keeps the previous PIN.
    ProcessAccessPIN(group, {0x26, 0x04, 0xFF});
    EXPECT_EQ(group.AccessPIN, "1111");
}

TEST(UsersProcessors, CustomSlotIsDecodedWithinItsBounds)
{
    // Layout as traced below: byte 0 is the slot index, byte 1 the flags, bytes 2-3 the code, and
    // bytes 4 and 5 two single-byte values. UTF-16 text starts at byte 6, and 61 bytes leave room
    // for 25 characters.
    tduomenys payload(61, 0);
    payload[0] = 7;
    payload[1] = 0x07;
    payload[2] = 0x82; // code 0x0182 = 386, little-endian
    payload[3] = 0x01;
    payload[4] = 1;
    payload[5] = 5;
    // In decoding, the U+FFFF character is dropped and U+0001 is kept, as the expected text A,
    // U+0001, B shows.
    const tduomenys text = WideToBytes(u"A\u0001\uFFFFB");
    std::copy(text.begin(), text.end(), payload.begin() + 6);

    UsersGroup group;
    ProcessCustomCIDSMS(group, payload);
    EXPECT_EQ(group.Slots[7], (CustomSlotRecord{0x07, 386, 1, 5, u"A\u0001B"}));

    struct Case
    {
        const char* name;
        tduomenys payload;
        bool stored;
        std::size_t textLength;
    };
    tduomenys fullText = payload;
    // Bytes 6 to 55 become 25 characters, each written high byte first as 0x00 then 'x'.
    for (std::size_t i = 6; i < 56; i += 2) {
        fullText[i] = 0x00;
        fullText[i + 1] = 'x';
    }
    tduomenys index20 = fullText;
    // Slot indexes run from 0 to 19, so an answer for index 20 must be rejected.
    index20[0] = 20;
    // Cutting the answer shortens the text. With 55 bytes, bytes 6-54 remain, 49 bytes, which is
    // 24 whole characters. With 54 bytes the answer is rejected outright and every slot stays
    // default.
    const Case cases[] = {
        {"25 characters", fullText, true, 25},
        {"55 bytes hold 24 whole characters", tduomenys(fullText.begin(), fullText.begin() + 55), true, 24},
        {"54 bytes are too short", tduomenys(fullText.begin(), fullText.begin() + 54), false, 0},
        {"index 20 is no slot", index20, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UsersGroup fresh;
        ProcessCustomCIDSMS(fresh, c.payload);
        if (c.stored)
            EXPECT_EQ(fresh.Slots[7].Text, WideString(c.textLength, u'x'));
        else
            EXPECT_EQ(fresh.Slots, UsersGroup{}.Slots);
    }
}

TEST(UsersProcessors, SlotMaskIsReadBackAgainstTheCatalogue)
{
    const auto catalogue = Catalogue();
    UsersGroup group;
    group.Slots[0] = {slotflag::InUse, 130, 1, 0, u""};                     // E130: first entry
    group.Slots[1] = {slotflag::InUse | slotflag::Restore, 130, 1, 0, u""}; // R130
    group.Slots[2] = {slotflag::InUse | slotflag::Ignored, 602, 0, 0, u""}; // marked: nothing
    group.Slots[3] = {slotflag::InUse, 999, 0, 0, u""};                     // not in the catalogue
    group.Slots[4] = {slotflag::InUse | slotflag::Restore, 602, 0, 0, u""}; // wrong sense
    group.Slots[19] = {slotflag::InUse, 602, 0, 0, u""};                    // E602
    EXPECT_EQ(MatchCustomSlot(group.Slots[0], catalogue), E130) << "the first of two equal entries";

    // 0x8000001F sets bits 0-4 for slots 0-4, plus bit 31. Only slots 0 and 1 match, so the
    // selection is E130 then R130, while the mask is stored whole, bit 31 included.
    ProcessCustomCIDSMSPhoneNumberCR(group, catalogue, MaskPayload(3, 0x8000'001F));
    EXPECT_EQ(group.Users[3].CustomSelection, (std::vector<int>{E130, R130}));
    EXPECT_EQ(group.Users[3].CustomSlotMask, 0x8000'001Fu);
    // A matched selection also sets ExpandCustomGroupOnce.
    EXPECT_TRUE(group.ExpandCustomGroupOnce);

    // Bits above slot 19 and slots of nobody add nothing; a new mask replaces the old selection.
    ProcessCustomCIDSMSPhoneNumberCR(group, catalogue, MaskPayload(3, 0x0008'0000));
    EXPECT_EQ(group.Users[3].CustomSelection, (std::vector<int>{E602}));

    UsersGroup other;
    other.Users[1].CustomSelection = {E602};
    // In this fresh group, slots 2 and 3 are empty records, so nothing matches: the earlier E602
    // is cleared and ExpandCustomGroupOnce stays false.
    ProcessCustomCIDSMSPhoneNumberCR(other, catalogue, MaskPayload(1, 0x0000'000C)); // only unmatched slots
    EXPECT_TRUE(other.Users[1].CustomSelection.empty());
    EXPECT_FALSE(other.ExpandCustomGroupOnce);

    // Indexes 5 and 9 name no user, and the four-byte answer lacks the mask's top byte. Each one
    // must leave user 0's selection and mask untouched.
    for (const tduomenys& ignored : {MaskPayload(5, 1), MaskPayload(9, 1), tduomenys{0, 1, 0, 0}}) {
        UsersGroup untouched;
        untouched.Slots = group.Slots;
        untouched.Users[0].CustomSelection = {R401};
        ProcessCustomCIDSMSPhoneNumberCR(untouched, catalogue, ignored);
        EXPECT_EQ(untouched.Users[0].CustomSelection, (std::vector<int>{R401}));
        EXPECT_EQ(untouched.Users[0].CustomSlotMask, 0u);
    }
}

TEST(UsersRules, PhoneTypeAndroidWins)
{
    EXPECT_EQ(PhoneTypeOf(0), PhoneType::Simple);
    EXPECT_EQ(PhoneTypeOf(notify::PhoneAndroid), PhoneType::Android);
    EXPECT_EQ(PhoneTypeOf(notify::PhoneIPhone), PhoneType::IPhone);
    // When both phone bits are set, Android is chosen.
    EXPECT_EQ(PhoneTypeOf(notify::PhoneAndroid | notify::PhoneIPhone), PhoneType::Android);
    // Setting a type keeps the rest of the word. From 0xFFFF, Android clears only 0x4000, IPhone
    // only 0x0008, and Simple clears both.
    EXPECT_EQ(WithPhoneType(0xFFFF, PhoneType::Android), 0xBFFF);
    EXPECT_EQ(WithPhoneType(0xFFFF, PhoneType::IPhone), 0xFFF7);
    EXPECT_EQ(WithPhoneType(0xFFFF, PhoneType::Simple), 0xBFF7);
}

TEST(UsersRules, NumberEditingKeepsDigitsAndRefusesDuplicates)
{
    struct Case
    {
        const char* name;
        int user;
        const char* typed;
        NumberEdit result;
        AnsiString stored; // user's number afterwards
    };
    // Only digits are kept and then cut to 15 before the duplicate check. So 370600000029 differs
    // from user 1's number, while 1112223334445556 becomes user 2's 111222333444555. A user's own
    // number is no duplicate, text without digits empties the number, and a refused edit leaves
    // 555.
    const Case cases[] = {
        {"plus, blanks, brackets and dashes", 3, "+370 (612) 34-567", NumberEdit::Stored, "37061234567"},
        {"16 digits are cut to 15", 3, "1234567890123456", NumberEdit::Stored, "123456789012345"},
        {"another user's number", 3, "+370 600 00002", NumberEdit::Duplicate, "555"},
        {"the same user's own number", 1, "37060000002", NumberEdit::Stored, "37060000002"},
        {"a duplicate only after the cut", 3, "370600000029", NumberEdit::Stored, "370600000029"},
        {"duplicate of the first 15 digits", 3, "1112223334445556", NumberEdit::Duplicate, "555"},
        {"empty text frees the slot", 3, "abc", NumberEdit::Stored, ""},
        {"no such user", 5, "123", NumberEdit::Ignored, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UsersGroup group;
        group.Users[1].Number = "37060000002";
        group.Users[2].Number = "111222333444555";
        group.Users[3].Number = "555";
        EXPECT_EQ(EditNumber(group, c.user, c.typed), c.result);
        // User 5 lies past the users array, so no stored number is checked for it.
        if (c.user < kUserCount) {
            EXPECT_EQ(group.Users[c.user].Number, c.stored);
        }
    }

    UsersGroup empties; // several free slots are no duplicates of each other
    EXPECT_EQ(EditNumber(empties, 0, ""), NumberEdit::Stored);
}

TEST(UsersRules, AccessPINFieldTakesEightDigits)
{
    UsersGroup group;
    // Non-digits are dropped: 12a3 keeps 123, and three digits are not long enough.
    SetAccessPINText(group, "12a3");
    EXPECT_EQ(group.AccessPIN, "123");
    EXPECT_FALSE(AccessPINLongEnough(group));
    // Blanks are dropped as well, and the ninth digit is cut, leaving eight digits.
    SetAccessPINText(group, " 1234 5678 9");
    EXPECT_EQ(group.AccessPIN, "12345678");
    EXPECT_TRUE(AccessPINLongEnough(group));
}

TEST(UsersRules, StandardFlagsCoverTheirEvents)
{
    struct Case
    {
        bool event;
        int code;
        std::uint16_t word;
        bool covered;
    };
    // Alarm SMS covers events 100-299 plus 344 and 461, but not R130. Arming SMS covers events
    // 400-409 and 441, and Disarming SMS covers restores 400 and 441 but not event 400. Trouble
    // covers 301, 302, 309, 311, 350 and 351 but not 303. PGM covers 426 in both senses, and
    // Bypass covers 570-579 but not 580.
    const Case cases[] = {
        {true, 100, notify::AlarmSms, true},         {true, 299, notify::AlarmSms, true},
        {true, 300, notify::AlarmSms, false},        {true, 99, notify::AlarmSms, false},
        {false, 130, notify::AlarmSms, false},       {true, 344, notify::AlarmSms, true},
        {true, 461, notify::AlarmSms, true},         {true, 130, 0xFFFF & ~notify::AlarmSms, false},
        {true, 400, notify::ArmingSms, true},        {true, 409, notify::ArmingSms, true},
        {true, 410, notify::ArmingSms, false},       {false, 409, notify::ArmingSms, false},
        {true, 441, notify::ArmingSms, true},        {false, 441, notify::DisarmingSms, true},
        {false, 400, notify::DisarmingSms, true},    {true, 400, notify::DisarmingSms, false},
        {true, 301, notify::TroubleSms, true},       {false, 302, notify::TroubleSms, true},
        {false, 309, notify::TroubleSms, true},      {true, 311, notify::TroubleSms, true},
        {true, 350, notify::TroubleSms, true},       {false, 351, notify::TroubleSms, true},
        {true, 303, notify::TroubleSms, false},      {true, 426, notify::PgmStateReports, true},
        {false, 426, notify::PgmStateReports, true}, {true, 570, notify::BypassReports, true},
        {false, 579, notify::BypassReports, true},   {true, 580, notify::BypassReports, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.event ? "E" : "R") << c.code << " word " << c.word);
        // Only the sense and the code vary; every other field of the entry is fixed.
        EXPECT_EQ(IsCoveredByFlags(c.word, CatalogueEntry(c.event, c.code, "", "", -1, u"")), c.covered);
    }
}

TEST(UsersDefaults, SetDefaultsClearsUsersAndKeepsTheHiddenBit)
{
    UsersGroup group;
    // Every part of the group is changed first, so each reset can be seen.
    group.Users[2] = {"123", 0xFFFF, 7, {E130}};
    group.SmsPstn = {true, 3, false};
    group.AccessPIN = "99999";
    group.Slots[4].Code = 130;
    SetUsersDefaults(group);
    for (const UserEntry& user : group.Users)
        EXPECT_EQ(user, (UserEntry{"", notify::DefaultWord, 0, {}}));
    EXPECT_EQ(group.SmsPstn, (SmsPstnOptions{false, 1, false}));
    EXPECT_EQ(group.AccessPIN, "2604");
    EXPECT_EQ(group.Slots, UsersGroup{}.Slots);
}

TEST(UsersWrite, ValidationStopsShortAndUnconvertiblePINs)
{
    struct Case
    {
        AnsiString pin;
        WideString validate;  // write to a module
        bool conversionsFine; // template
    };
    // A short PIN must give the phrase text from Phrases(). A PIN that cannot be packed into four
    // nibble bytes must fail ValidateUsers with some message and also fail CheckUsersConversions.
    const Case cases[] = {
        {"123", u"PIN must have 4 digits", true},
        {"", u"PIN must have 4 digits", true},
        {"1234", u"", true},
        {"12345678", u"", true},
        {"12a4", u"", false},      // set around the field's filter: must be caught before anything is sent
        {"123456789", u"", false}, // a ninth digit has no nibble
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pin);
        UsersGroup group;
        group.AccessPIN = c.pin;
        const WideString error = ValidateUsers(group, Phrases());
        if (c.conversionsFine)
            EXPECT_EQ(error, c.validate);
        else
            EXPECT_FALSE(error.empty());
        EXPECT_EQ(CheckUsersConversions(group).empty(), c.conversionsFine);
    }
}

TEST(UsersWrite, AccessPINNibbles)
{
    // The PIN is packed two digits per byte, high nibble first, and a short PIN is filled out to
    // four bytes with F nibbles. Processing the packed bytes must give back the same PIN.
    for (const auto& [pin, bytes] : std::vector<std::pair<AnsiString, tduomenys>>{
             {"2604", {0x26, 0x04, 0xFF, 0xFF}},
             {"12345678", {0x12, 0x34, 0x56, 0x78}},
             {"123", {0x12, 0x3F, 0xFF, 0xFF}},
         }) {
        SCOPED_TRACE(pin);
        UsersGroup group;
        group.AccessPIN = pin;
        CommandList out;
        ComposeAccessPIN(group, out);
        ASSERT_EQ(out.size(), 1u);
        // Byte 0 of the report is the command code, and the PIN takes bytes 1-4.
        EXPECT_EQ(out[0].report[0], 0x14);
        EXPECT_EQ(tduomenys(out[0].report.begin() + 1, out[0].report.begin() + 5), bytes);
        EXPECT_EQ(out[0].pauseAfterMs, 5);

        UsersGroup readBack;
        // ResponsePayload passes the four bytes after the code, the part the processor receives.
        ProcessAccessPIN(readBack, ResponsePayload(out[0], 4));
        EXPECT_EQ(readBack.AccessPIN, pin);
    }
}

// Users 0 and 2 have numbers, user 1 is free (with leftovers of an old selection).
UsersGroup SmallConfiguration()
{
    UsersGroup group;
    group.Users[0] = {"37061234567", notify::AlarmSms | notify::PhoneAndroid, 0, {E130, E602, R130}};
    // User 1 has no number. Its word and selection are leftovers that the compose test expects to
    // be written as zeros.
    group.Users[1] = {"", 0x0041, 0, {E401}};
    group.Users[2] = {"4479", notify::PushNotifications, 0, {E130, R401}};
    // This encodes to 0xC0080000: bit 30, bit 31, and 2 stored as 1 in bits 19-20.
    group.SmsPstn = {true, 2, true};
    group.AccessPIN = "2604";
    return group;
}

TEST(UsersWrite, ComposeSendsSlotsUsersAndControlWordInOrder)
{
    CommandList out;
    ComposeUsers(SmallConfiguration(), Catalogue(), Phrases(), out);
    // Twenty slot writes come first, then a number write and a mask write for each of the five
    // users, then one control-word write: 31 commands.
    ASSERT_EQ(out.size(), 20u + 2 * 5 + 1);
    for (const PlannedCommand& command : out) {
        EXPECT_EQ(command.report.size(), 64u);
        EXPECT_EQ(command.pauseAfterMs, 5);
    }
    // User 0's E130 is covered by its "Alarm SMS" and takes no slot for user 0: the slots are E602, R130
    // (user 0), E130, R401 (user 2). Once E130 has a slot, user 0 receives it too.
    auto slot = [&](std::size_t k) { return tduomenys(out[k].report.begin() + 2, out[k].report.end()); };
    for (std::size_t k = 0; k < 20; ++k) {
        EXPECT_EQ(out[k].report[0], 0x2F);
        EXPECT_EQ(out[k].report[1], k);
    }
    // Record layout: flags at 0, code little-endian at 1-2, two value bytes at 3 and 4, text from
    // 5. A used event slot has flags 0x01, and a restore shows 0x03.
    tduomenys e602(62, 0);
    e602[0] = 0x01;
    e602[1] = 602 & 0xFF;
    e602[2] = 602 >> 8;
    const tduomenys periodic = WideToBytes(u"Periodic test");
    std::copy(periodic.begin(), periodic.end(), e602.begin() + 5);
    EXPECT_EQ(slot(0), e602);

    tduomenys e130(62, 0);
    e130[0] = 0x01 | 0x04 | 0x10; // "Zone" and "Partition" became tokens
    e130[1] = 130;
    e130[3] = 1; // zone
    e130[4] = 5; // partition
    // The lower-case zone and partition in phrase 900 become U+0001 and U+0003, matching the Zone
    // and Partition token words.
    const tduomenys alarm = WideToBytes(u"Alarm \u0001 \u0003");
    std::copy(alarm.begin(), alarm.end(), e130.begin() + 5);
    EXPECT_EQ(slot(2), e130);
    EXPECT_EQ(slot(1)[0], 0x03) << "a restore";
    EXPECT_EQ(slot(3)[0], 0x03);
    EXPECT_EQ(slot(3)[3], 4) << "user";
    for (std::size_t k = 4; k < 20; ++k)
        EXPECT_EQ(slot(k), tduomenys(62, 0)) << "unused slot " << k;

    const auto expectUser = [&](std::size_t at, std::uint8_t index, std::string_view number, std::uint16_t word,
                                std::uint32_t mask) {
        SCOPED_TRACE(index);
        // Each user is written as two consecutive commands: the number with its word, then the
        // mask.
        EXPECT_EQ(out[at].report, cmd::SetPhoneNumber(index, word, number));
        EXPECT_EQ(out[at + 1].report, cmd::SetCustomCIDSMSPhoneNumberCR(index, mask));
    };
    // User 0 gets slots 0 and 1 for its own choices, plus slot 2 because E130 got a slot for user
    // 2. User 2 gets slots 2 and 3.
    expectUser(20, 0, "37061234567", notify::AlarmSms | notify::PhoneAndroid, 0b0111);
    // A user without a number is written with an empty number, word 0 and mask 0, whatever
    // leftovers it holds.
    expectUser(22, 1, "", 0, 0);
    expectUser(24, 2, "4479", notify::PushNotifications, 0b1100);
    expectUser(26, 3, "", 0, 0);
    expectUser(28, 4, "", 0, 0);
    // The control word follows the last user's writes.
    EXPECT_EQ(out[30].report, cmd::SetSMSPSTNCR(0xC0080000));
}

TEST(UsersWrite, SlotPlanSharesEntriesAndSkipsCoveredOnes)
{
    const auto catalogue = Catalogue();
    struct Case
    {
        const char* name;
        std::array<UserEntry, kUserCount> users;
        std::vector<int> slots;
        std::array<std::uint32_t, kUserCount> masks;
    };
    // Slots are handed out in order of first use, going through users in index order and each
    // user's selection in its own order. A user's mask has a bit for every slot that holds one of
    // its entries, shared or not.
    const Case cases[] = {
        {"two users share one slot",
         {UserEntry{"1", 0, 0, {E602}}, UserEntry{"2", 0, 0, {R130, E602}}},
         {E602, R130},
         {0b01, 0b11}},
        {"covered for the only user who chose it: no slot, no bit",
         {UserEntry{"1", notify::AlarmSms, 0, {E130}}},
         {},
         {0}},
        {"covered for one user, chosen by another: the slot exists and serves both",
         {UserEntry{"1", notify::AlarmSms, 0, {E130}}, UserEntry{"2", 0, 0, {E130}}},
         {E130},
         {1, 1}},
        {"users without a number take no slot",
         {UserEntry{"", 0, 0, {E602}}, UserEntry{"2", 0, 0, {R401}}},
         {R401},
         {0, 1}},
        {"unknown catalogue indexes are skipped", {UserEntry{"1", 0, 0, {-1, 99, E570}}}, {E570}, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UsersGroup group;
        group.Users = c.users;
        const CustomSlotPlan plan = PlanCustomSlots(group, catalogue, Phrases());
        EXPECT_EQ(plan.entries, c.slots);
        EXPECT_EQ(plan.masks, c.masks);
    }
}

TEST(UsersWrite, OnlyTwentySlotsAndTwentyEntriesPerUserAreUsed)
{
    std::vector<TCustomCIDSMS> catalogue;
    // Thirty distinct event entries, more than the twenty slots can hold.
    for (int i = 0; i < 30; ++i)
        catalogue.push_back(CatalogueEntry(true, 600 + i, "null", "null", -1, u"x"));
    UsersGroup group;
    group.Users[0].Number = "1";
    group.Users[1].Number = "2";
    for (int i = 0; i < 25; ++i)
        group.Users[0].CustomSelection.push_back(i); // entries 20-24 lie beyond the user's first 20
    group.Users[1].CustomSelection = {29, 3};
    const CustomSlotPlan plan = PlanCustomSlots(group, catalogue, Phrases());
    // User 0's first twenty entries fill slots 0-19, so the plan ends with entry 19 and user 0's
    // mask has the low twenty bits set.
    ASSERT_EQ(plan.entries.size(), 20u);
    EXPECT_EQ(plan.entries.back(), 19);
    EXPECT_EQ(plan.masks[0], 0xFFFFFu);
    EXPECT_EQ(plan.masks[1], 1u << 3) << "entry 29 found no room; entry 3 is shared";
}

// Compose the writes of a configuration, answer each one as the module does, and process the answers: the
// group must come back as it was, which is what loading a template relies on.
TEST(UsersWrite, WrittenGroupReadsBackEqual)
{
    const auto catalogue = Catalogue();
    UsersGroup written = SmallConfiguration();
    written.Users[1] = {}; // a free user carries nothing
    // R309's description is longer than a slot holds, so the expected slots are taken from the
    // plan's records rather than the catalogue.
    written.Users[2].CustomSelection = {R401, E130, E570, R309};
    written.Users[4] = {"123456789012345", 0xFFF7, 0, {E401}}; // covered by its own arming flag: dropped
    CommandList out;
    ComposeUsers(written, catalogue, Phrases(), out);
    // The access PIN write is added to the same list, after the users' writes.
    ComposeAccessPIN(written, out);

    UsersGroup read;
    for (const PlannedCommand& command : out) {
        // Each write is answered by the processor that reads its code, using the answer lengths
        // 61, 20, 5 and 4 for the five codes.
        switch (command.report[0]) {
        case 0x2F:
            ProcessCustomCIDSMS(read, ResponsePayload(command, 61));
            break;
        case 0x0B:
            ProcessPhoneNumber(read, ResponsePayload(command, 20));
            break;
        case 0x30:
            ProcessCustomCIDSMSPhoneNumberCR(read, catalogue, ResponsePayload(command, 5));
            break;
        case 0x0C:
            ProcessSMSPSTNCR(read, ResponsePayload(command, 4));
            break;
        case 0x14:
            ProcessAccessPIN(read, ResponsePayload(command, 4));
            break;
        default:
            ADD_FAILURE() << "unexpected command " << int(command.report[0]);
        }
    }

    // A read-back selection comes in slot order; the tree puts it back into its own order at the next store.
    const auto sorted = [](UserEntry user) {
        std::sort(user.CustomSelection.begin(), user.CustomSelection.end());
        return user;
    };
    // The plan supplies the mask each user should read back, and user 4's dropped E401 means an
    // empty selection is expected for it.
    const CustomSlotPlan plan = PlanCustomSlots(written, catalogue, Phrases());
    written.Users[4].CustomSelection.clear();
    for (std::size_t u = 0; u < kUserCount; ++u) {
        SCOPED_TRACE(u);
        // The read-back mask is the planned one, so it goes into the expectation before the
        // comparison.
        written.Users[u].CustomSlotMask = plan.masks[u];
        EXPECT_EQ(sorted(read.Users[u]), sorted(written.Users[u]));
    }
    EXPECT_EQ(read.SmsPstn, written.SmsPstn);
    EXPECT_EQ(read.AccessPIN, written.AccessPIN);
    EXPECT_EQ(read.Slots, plan.records);
}

} // namespace
} // namespace qrl
