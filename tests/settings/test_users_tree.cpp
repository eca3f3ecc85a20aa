/*
 * Exercises NotificationTree, the per-user notification tree of the users page, against a
 * UsersGroup built in a fixture. Rows come from a fixed layout plus the custom-event catalogue,
 * and each row either maps to one bit of a user's NotificationWord or to one entry of that user's
 * CustomSelection. SetChecked writes the change into the group at once, while FocusUser stores the
 * tree into the user being left before it loads the next one. The tests cover the rules that
 * couple rows (radio phone types, mandatory call, SMS backup, covered entries, the twenty-entry
 * limit), the refresh after module responses, captions, editability and entry hints.
 */
#include "link/commands.h"
#include "settings/names.h"
#include "settings/users_tree.h"
#include "test_users_support.h"

#include <gtest/gtest.h>

namespace qrl {
namespace {

using namespace users_test;

// Each test starts from users 0 to 2 holding phone numbers, user 3 holding none, and the tree
// focused on user 0.
class UsersTreeTest : public testing::Test
{
protected:
    // The tree is built from the support catalogue, so entry rows such as E130 or E602 are the
    // catalogue's indexes, not event codes.
    UsersTreeTest() : tree(Catalogue())
    {
        group.Users[0] = {"1001", 0, 0, {}};
        group.Users[1] = {"1002", 0, 0, {}};
        group.Users[2] = {"1003", 0, 0, {}};
        // User 3 has no number, which is the case where StoreTreeIntoUser refuses and clears the
        // user.
        group.Users[3] = {"", 0, 0, {}};
        tree.LoadUserIntoTree(group, 0);
    }

    int Row(NodeKind kind) const { return tree.FindRow(kind); }
    bool Checked(NodeKind kind) const { return tree.IsChecked(Row(kind)); }
    // The return value is whether the tree accepted the change; hidden, disabled or covered rows
    // return false and leave the group as it was.
    bool Click(NodeKind kind, bool on) { return tree.SetChecked(group, Row(kind), on); }
    // EntryRow gives the row of a catalogue index and -1 when the entry has no row, which
    // SetChecked and the other row calls are expected to reject.
    bool ClickEntry(int entry, bool on) { return tree.SetChecked(group, tree.EntryRow(entry), on); }

    // Declared before the group, so the tree is constructed first from the catalogue alone; the
    // group is only passed to it per call.
    NotificationTree tree;
    UsersGroup group;
};

TEST_F(UsersTreeTest, RowsFollowTheFixedOrderAndTheCatalogue)
{
    std::vector<int> kinds;
    for (const auto& row : tree.Rows())
        kinds.push_back(static_cast<int>(row.kind));
    // Groups are 0; the custom part holds the ranges 130, 300, 400, 570 and 601 with their entries.
    const std::vector<int> expected{0,  1,  2, 3,  0,  4,  5,  6,  0,  7,  8,  9,  10, 0,  11, 17, 12, 13, 14,
                                    15, 16, 0, 20, 22, 23, 24, 24, 24, 23, 24, 23, 24, 24, 23, 24, 23, 24};
    // The custom part starts with kind 20 for the custom group, then 22 for the entry list, then
    // 23 for each range followed by 24 for each of its entries.
    EXPECT_EQ(kinds, expected);

    const PhraseLookup phrases = Phrases();
    EXPECT_EQ(tree.RowText(Row(NodeKind::CustomGroup), phrases), u"Custom events");
    EXPECT_EQ(tree.RowText(Row(NodeKind::CustomRange), phrases), u"Burglary 130-139");
    EXPECT_EQ(tree.RowText(tree.EntryRow(E130), phrases), u"E130 - Alarm zone partition");
    EXPECT_EQ(tree.RowText(tree.EntryRow(R130), phrases), u"R130 - Burglary restored");
    EXPECT_EQ(tree.RowText(Row(NodeKind::Interval3Days), phrases), u"3 days");
    EXPECT_EQ(tree.RowText(Row(NodeKind::CallOnAlarm), phrases), u"Call on Alarm");
    // Catalogue codes under 100 are skipped when rows are built, so their EntryRow lookup finds
    // nothing.
    EXPECT_EQ(tree.EntryRow(E50), -1) << "codes below 100 get no row";
    EXPECT_EQ(tree.Rows()[static_cast<std::size_t>(tree.EntryRow(E130))].parent, Row(NodeKind::CustomRange));

    // Only the custom group folds; it starts closed.
    EXPECT_FALSE(tree.IsVisible(tree.EntryRow(E130)));
    // Toggling opens the custom group; rows outside it were visible all along.
    tree.ToggleCustomGroup();
    EXPECT_TRUE(tree.IsVisible(tree.EntryRow(E130)));
    EXPECT_TRUE(tree.IsVisible(Row(NodeKind::AlarmSms)));
}

TEST_F(UsersTreeTest, EveryFlagRowLoadsAndStoresItsBit)
{
    const std::pair<NodeKind, std::uint16_t> rows[] = {
        {NodeKind::ArmingSms, 0x0001},       {NodeKind::DisarmingSms, 0x0002},      {NodeKind::CallOnAlarm, 0x0004},
        {NodeKind::PhoneAndroid, 0x0008},    {NodeKind::MandatoryCall, 0x0010},     {NodeKind::PeriodicSmsTest, 0x0020},
        {NodeKind::AlarmSms, 0x0040},        {NodeKind::TroubleSms, 0x0080},        {NodeKind::BypassReports, 0x0100},
        {NodeKind::PgmStateReports, 0x0200}, {NodeKind::ForwardUnknownSms, 0x0400}, {NodeKind::SmsBackup, 0x1000},
        {NodeKind::PhoneIPhone, 0x4000},
    };
    // Each pass loads a word with one bit set into user 1 and stores it back from a zeroed word,
    // so loading and storing are both checked for that bit.
    for (const auto& [kind, bit] : rows) {
        SCOPED_TRACE(static_cast<int>(kind));
        group.Users[1].NotificationWord = bit;
        tree.FocusUser(group, 1);
        for (const auto& [other, otherBit] : rows)
            EXPECT_EQ(Checked(other), other == kind) << static_cast<int>(other);
        // PhoneSimple is the radio choice that stays checked whenever neither phone-type bit is
        // set.
        EXPECT_EQ(Checked(NodeKind::PhoneSimple), kind != NodeKind::PhoneAndroid && kind != NodeKind::PhoneIPhone);
        // Zeroing the word first proves that the stored bit comes from the tree and not from what
        // was already in the user.
        group.Users[1].NotificationWord = 0;
        EXPECT_TRUE(tree.StoreTreeIntoUser(group, 1));
        EXPECT_EQ(group.Users[1].NotificationWord, bit);
        // Moving focus away stores user 1 again, which the next pass overwrites before loading.
        tree.FocusUser(group, 0);
    }
}

TEST_F(UsersTreeTest, StoringKeepsTheBitsWithoutRowsAndPrefersAndroid)
{
    // CarriedBits have no row; they must survive a store, while the two phone bits set together
    // are an input the tree resolves.
    group.Users[1].NotificationWord =
        notify::PhoneAndroid | notify::PhoneIPhone | notify::CarriedBits | notify::AlarmSms;
    tree.FocusUser(group, 1);
    EXPECT_TRUE(Checked(NodeKind::PhoneAndroid));
    EXPECT_FALSE(Checked(NodeKind::PhoneIPhone));
    // The click stores at once: the word loses PhoneIPhone because Android won on load, and keeps
    // CarriedBits.
    EXPECT_TRUE(Click(NodeKind::TroubleSms, true));
    EXPECT_EQ(group.Users[1].NotificationWord,
              notify::PhoneAndroid | notify::CarriedBits | notify::AlarmSms | notify::TroubleSms);

    EXPECT_TRUE(Click(NodeKind::PhoneIPhone, true));
    EXPECT_FALSE(Checked(NodeKind::PhoneAndroid));
    // Clicking the checked radio off is refused; only choosing another phone type changes it.
    EXPECT_FALSE(Click(NodeKind::PhoneIPhone, false)) << "a radio button is not unchecked by itself";
    EXPECT_EQ(PhoneTypeOf(group.Users[1].NotificationWord), PhoneType::IPhone);
}

TEST_F(UsersTreeTest, StoreRefusesBadIndexesAndNumberlessUsers)
{
    // A numberless user with a word and a selection still loads into the tree so its checks can be
    // shown.
    group.Users[3] = {"", 0x00FF, 0, {E602}};
    tree.LoadUserIntoTree(group, 3);
    EXPECT_TRUE(Checked(NodeKind::AlarmSms));
    // The store refuses a user with no number and instead resets the entry to empty, with word 0
    // and no selection.
    EXPECT_FALSE(tree.StoreTreeIntoUser(group, 3));
    EXPECT_EQ(group.Users[3], (UserEntry{"", 0, 0, {}}));
    // Indexes outside the users array are refused; 5 is one past the last user.
    EXPECT_FALSE(tree.StoreTreeIntoUser(group, 5));
    EXPECT_FALSE(tree.StoreTreeIntoUser(group, -1));

    // An out-of-range load is dropped without changing focus.
    tree.LoadUserIntoTree(group, 7); // ignored: the tree still shows user 3
    EXPECT_EQ(tree.FocusedUser(), 3);
}

TEST_F(UsersTreeTest, MandatoryCallTakesOverCallOnAlarm)
{
    ASSERT_TRUE(Click(NodeKind::CallOnAlarm, true));
    // Checking MandatoryCall unchecks and disables CallOnAlarm, so the stored word carries only
    // the mandatory call bit.
    ASSERT_TRUE(Click(NodeKind::MandatoryCall, true));
    EXPECT_FALSE(Checked(NodeKind::CallOnAlarm));
    EXPECT_FALSE(tree.IsEnabled(Row(NodeKind::CallOnAlarm)));
    EXPECT_FALSE(Click(NodeKind::CallOnAlarm, true));
    EXPECT_EQ(group.Users[0].NotificationWord, notify::MandatoryCall);

    ASSERT_TRUE(Click(NodeKind::MandatoryCall, false));
    EXPECT_TRUE(tree.IsEnabled(Row(NodeKind::CallOnAlarm)));
    EXPECT_TRUE(Click(NodeKind::CallOnAlarm, true));

    // A word read with both shows only the mandatory call, and stores it that way.
    group.Users[1].NotificationWord = notify::MandatoryCall | notify::CallOnAlarm;
    // The load hides CallOnAlarm for a word that has both bits, but leaves the group untouched
    // until a store rewrites it.
    tree.FocusUser(group, 1);
    EXPECT_FALSE(Checked(NodeKind::CallOnAlarm));
    EXPECT_EQ(group.Users[1].NotificationWord, notify::MandatoryCall | notify::CallOnAlarm) << "loading writes nothing";
    tree.StoreTreeIntoUser(group, 1);
    EXPECT_EQ(group.Users[1].NotificationWord, notify::MandatoryCall);
}

TEST_F(UsersTreeTest, PeriodicTestShowsTheIntervalWhichIsSharedByAllUsers)
{
    EXPECT_FALSE(tree.IsVisible(Row(NodeKind::Interval1Day)));
    // The interval rows stay hidden until PeriodicSmsTest is checked, and a hidden row refuses
    // clicks.
    EXPECT_FALSE(Click(NodeKind::Interval3Days, true)) << "hidden";
    ASSERT_TRUE(Click(NodeKind::PeriodicSmsTest, true));
    EXPECT_TRUE(tree.IsVisible(Row(NodeKind::Interval4Days)));
    // With no interval chosen the tree shows 1 day checked.
    EXPECT_TRUE(Checked(NodeKind::Interval1Day));
    ASSERT_TRUE(Click(NodeKind::Interval3Days, true));
    // The interval is written to group.SmsPstn rather than to the user, which is why another
    // user's focus shows the same choice.
    EXPECT_EQ(group.SmsPstn.TestIntervalDays, 3);
    EXPECT_FALSE(Checked(NodeKind::Interval1Day));

    tree.FocusUser(group, 1);
    EXPECT_TRUE(Checked(NodeKind::Interval3Days)) << "the interval belongs to the page, not the user";
    // Only the periodic test bit goes into the user word; the interval adds no bits to it.
    EXPECT_EQ(group.Users[0].NotificationWord, notify::PeriodicSmsTest);
}

TEST_F(UsersTreeTest, SmsBackupClearsCallsAndTestsOfThatUserOnly)
{
    for (NodeKind kind : {NodeKind::CallOnAlarm, NodeKind::PeriodicSmsTest, NodeKind::ForwardUnknownSms,
                          NodeKind::AlarmSms, NodeKind::ArmingSms})
        ASSERT_TRUE(Click(kind, true));
    // User 1 holds call bits to show that the SMS backup rule touches only the focused user.
    group.Users[1].NotificationWord = notify::CallOnAlarm | notify::MandatoryCall;

    // Turning backup on clears CallOnAlarm, PeriodicSmsTest and ForwardUnknownSms from the focused
    // user, keeps the message kinds already chosen and disables the message and MandatoryCall rows
    // while leaving the phone type editable.
    ASSERT_TRUE(Click(NodeKind::SmsBackup, true));
    EXPECT_EQ(group.Users[0].NotificationWord, notify::SmsBackup | notify::AlarmSms | notify::ArmingSms);
    EXPECT_EQ(group.Users[1].NotificationWord, notify::CallOnAlarm | notify::MandatoryCall);
    for (NodeKind kind : {NodeKind::AlarmSms, NodeKind::ArmingSms, NodeKind::TroubleSms, NodeKind::MandatoryCall})
        EXPECT_FALSE(tree.IsEnabled(Row(kind))) << static_cast<int>(kind);
    EXPECT_FALSE(Click(NodeKind::TroubleSms, true));
    EXPECT_TRUE(tree.IsEnabled(Row(NodeKind::PhoneAndroid)));

    // Applied on load as well: a read word with both loses the calls at the next store.
    group.Users[1].NotificationWord |= notify::SmsBackup;
    // The same rule runs on load, so user 1's call checks vanish and the calls are dropped when
    // this user is stored.
    tree.FocusUser(group, 1);
    EXPECT_FALSE(Checked(NodeKind::MandatoryCall));
    EXPECT_FALSE(Checked(NodeKind::CallOnAlarm));

    tree.FocusUser(group, 0);
    ASSERT_TRUE(Click(NodeKind::SmsBackup, false));
    EXPECT_TRUE(tree.IsEnabled(Row(NodeKind::TroubleSms)));
    EXPECT_TRUE(tree.IsEnabled(Row(NodeKind::CallOnAlarm)));
    // Leaving user 1 for user 0 stored it, so only SmsBackup remains of its word.
    EXPECT_EQ(group.Users[1].NotificationWord, notify::SmsBackup) << "stored when focus left user 2";
}

TEST_F(UsersTreeTest, SmsBackupWarningWhenNothingReachesTheBackupNumbers)
{
    // No warning is given while backup is off, whatever the argument.
    EXPECT_FALSE(tree.SmsBackupWarning(true));
    ASSERT_TRUE(Click(NodeKind::SmsBackup, true));
    EXPECT_TRUE(tree.SmsBackupWarning(false)) << "no message kind chosen";
    group.Users[0].NotificationWord |= notify::BypassReports;
    // The group was edited directly, so the tree is reloaded to see the new bit before the warning
    // is asked again.
    tree.LoadUserIntoTree(group, 0);
    EXPECT_FALSE(tree.SmsBackupWarning(false));
    // With a message kind chosen, the argument alone now decides the warning.
    EXPECT_TRUE(tree.SmsBackupWarning(true)) << "channel 1 not used";
}

TEST_F(UsersTreeTest, CoveredEntriesCannotBeChosenByThatUser)
{
    tree.ToggleCustomGroup();
    // AlarmSms covers event entries in the alarm range for this user: E130 is covered and shows an
    // image, while the restore R130 is not.
    ASSERT_TRUE(Click(NodeKind::AlarmSms, true));
    EXPECT_TRUE(tree.ShowsCoveredImage(tree.EntryRow(E130)));
    EXPECT_FALSE(tree.ShowsCoveredImage(tree.EntryRow(R130)));
    // A covered entry refuses to be checked by the user it is covered for.
    EXPECT_FALSE(ClickEntry(E130, true));
    EXPECT_TRUE(ClickEntry(R130, true));

    // Coverage is per user, so user 1 without AlarmSms may check E130, and each user keeps its own
    // selection.
    tree.FocusUser(group, 1);
    EXPECT_FALSE(tree.ShowsCoveredImage(tree.EntryRow(E130)));
    EXPECT_TRUE(ClickEntry(E130, true));
    EXPECT_EQ(group.Users[1].CustomSelection, (std::vector<int>{E130}));
    EXPECT_EQ(group.Users[0].CustomSelection, (std::vector<int>{R130}));

    // Chosen first, covered later: the check stays (the write then gives the user no slot of its own).
    ASSERT_TRUE(Click(NodeKind::AlarmSms, true));
    EXPECT_TRUE(tree.IsChecked(tree.EntryRow(E130)));
    EXPECT_FALSE(tree.ShowsCoveredImage(tree.EntryRow(E130)));
    EXPECT_TRUE(ClickEntry(E130, false));
}

TEST(UsersTreeLimit, TwentyDistinctEntriesFillTheModule)
{
    std::vector<TCustomCIDSMS> catalogue;
    // Twenty-five event entries with codes 601 to 625 give catalogue indexes 0 to 24, all with
    // rows.
    for (int i = 0; i < 25; ++i)
        catalogue.push_back(CatalogueEntry(true, 601 + i, "null", "null", -1, u"x"));
    NotificationTree tree(catalogue);
    tree.ToggleCustomGroup();
    UsersGroup group;
    // Each user gets a number so that stores are not refused.
    group.Users[0].Number = "1";
    group.Users[1].Number = "2";
    group.Users[2].Number = "3";
    for (int i = 0; i < 12; ++i)
        group.Users[1].CustomSelection.push_back(i);
    for (int i = 8; i < 19; ++i)
        group.Users[2].CustomSelection.push_back(i); // 8-11 shared: 19 distinct so far
    tree.LoadUserIntoTree(group, 0);
    EXPECT_FALSE(tree.CustomLimitReached(group));
    // Index 24 is new, so the module now holds 20 distinct entries, which is the limit.
    ASSERT_TRUE(tree.SetChecked(group, tree.EntryRow(24), true));
    EXPECT_TRUE(tree.CustomLimitReached(group));

    // Only entries nobody has chosen are greyed; index 3 is already chosen by user 2 and adds
    // nothing to the count.
    EXPECT_TRUE(tree.IsGreyedByLimit(group, tree.EntryRow(20)));
    EXPECT_FALSE(tree.SetChecked(group, tree.EntryRow(20), true)) << "a 21st entry";
    EXPECT_FALSE(tree.IsGreyedByLimit(group, tree.EntryRow(3)));
    EXPECT_TRUE(tree.SetChecked(group, tree.EntryRow(3), true)) << "chosen by another user already";
    // The selection comes out as 3 then 24 although 24 was checked first.
    EXPECT_EQ(group.Users[0].CustomSelection, (std::vector<int>{3, 24}));

    tree.FocusUser(group, 2);
    EXPECT_FALSE(tree.SetChecked(group, tree.EntryRow(20), true)) << "nobody may take a 21st";
    // Index 18 was chosen by user 3 alone, so unchecking it brings the count back to 19 and frees
    // a slot for index 20.
    ASSERT_TRUE(tree.SetChecked(group, tree.EntryRow(18), false)); // entry 18 was user 3's alone
    EXPECT_FALSE(tree.CustomLimitReached(group));
    EXPECT_TRUE(tree.SetChecked(group, tree.EntryRow(20), true));
}

TEST_F(UsersTreeTest, ClearSelectedNumberWritesAtOnceAndKeepsTheSelectionUntilStored)
{
    group.Users[1] = {"1002", notify::AlarmSms | notify::PhoneIPhone, 0, {E602}};
    tree.FocusUser(group, 1);

    // The argument marks a read in progress; while reading, nothing is sent and the number stays.
    EXPECT_TRUE(tree.ClearSelectedNumber(group, true).empty()) << "not while reading";
    EXPECT_EQ(group.Users[1].Number, "1002");

    // Clearing returns the command that writes an empty number for user 1 and also clears the
    // number and word in the group.
    const CommandList sent = tree.ClearSelectedNumber(group, false);
    ASSERT_EQ(sent.size(), 1u) << "the session sends StartMonitor after a page's commands: once";
    EXPECT_EQ(sent[0].report, cmd::SetPhoneNumber(1, 0, ""));
    EXPECT_EQ(group.Users[1], (UserEntry{"", 0, 0, {E602}}));
    EXPECT_FALSE(Checked(NodeKind::AlarmSms));
    EXPECT_TRUE(Checked(NodeKind::PhoneSimple));
    // The selection stays in the user and in the tree until a store; leaving focus then empties it
    // because the user now has no number.
    EXPECT_TRUE(tree.IsChecked(tree.EntryRow(E602)));

    tree.FocusUser(group, 0);
    EXPECT_TRUE(group.Users[1].CustomSelection.empty());

    // A tree that never loaded a user has no selected number, so it sends nothing and writes
    // nothing.
    NotificationTree unfocused(Catalogue());
    EXPECT_TRUE(unfocused.ClearSelectedNumber(group, false).empty());
    EXPECT_EQ(group.Users[0].Number, "1001");
}

TEST_F(UsersTreeTest, ResponsesRefreshTheTreeSoItNeverStoresStaleMarks)
{
    const auto catalogue = Catalogue();
    tree.FocusUser(group, 2);
    // Slot 5 is marked in use with code 602, which the later slot-recipient response refers to.
    group.Slots[5] = {slotflag::InUse, 602, 0, 0, u""};

    // The bulk read: five users, then the slots' recipients.
    for (std::uint8_t i = 0; i < kUserCount; ++i) {
        // Each payload has the user index in byte 0, one digit of the number in byte 1 and the
        // notification word's low byte in byte 16; only user 0 gets AlarmSms.
        tduomenys payload(20, 0);
        payload[0] = i;
        payload[1] = static_cast<std::uint8_t>('1' + i);
        payload[16] = i == 0 ? static_cast<std::uint8_t>(notify::AlarmSms) : 0;
        ProcessPhoneNumber(group, payload);
    }
    // Responses only mark a refresh as pending; applying it reloads the tree, and after the bulk
    // read the focus is back on user 0.
    tree.ApplyPendingRefresh(group);
    EXPECT_EQ(tree.FocusedUser(), 0);
    EXPECT_TRUE(Checked(NodeKind::AlarmSms));

    // Mask 0x20 has bit 5 set, the in-use slot holding 602, so user 0 gets E602 once the refresh
    // is applied.
    ProcessCustomCIDSMSPhoneNumberCR(group, catalogue, {0, 0x20, 0, 0, 0});
    tree.ApplyPendingRefresh(group);
    EXPECT_TRUE(tree.IsChecked(tree.EntryRow(E602)));
    // A read that brings custom selections opens the custom group once and clears the group's
    // one-shot flag.
    EXPECT_TRUE(tree.CustomGroupExpanded());
    EXPECT_FALSE(group.ExpandCustomGroupOnce);

    // A check made now keeps the selection that was read.
    ASSERT_TRUE(Click(NodeKind::TroubleSms, true));
    // Because the tree was refreshed, a store after the read keeps E602 instead of writing the
    // selection held before it.
    EXPECT_EQ(group.Users[0].CustomSelection, (std::vector<int>{E602}));

    // With the one-shot flag cleared, a later load does not reopen the group the user closed.
    tree.ToggleCustomGroup(); // closed by the user: it opens once per read, not at every load
    tree.FocusUser(group, 1);
    EXPECT_FALSE(tree.CustomGroupExpanded());
}

TEST_F(UsersTreeTest, CaptionsInTheLanguageShownKeepNumbersAndEntries)
{
    // The lookup returns an empty string for captions it cannot translate, which makes RowText
    // keep the English text.
    const CaptionLookup lithuanian = [](std::u16string_view caption) {
        return caption == u"days"        ? WideString(u"d.")
               : caption == u"Alarm SMS" ? WideString(u"Aliarmo SMS")
                                         : WideString();
    };
    const PhraseLookup phrases = Phrases();
    // Interval rows translate only the word and keep the number in front of it.
    EXPECT_EQ(tree.RowText(Row(NodeKind::Interval2Days), phrases, lithuanian), u"2 d.");
    EXPECT_EQ(tree.RowText(Row(NodeKind::AlarmSms), phrases, lithuanian), u"Aliarmo SMS");
    EXPECT_EQ(tree.RowText(Row(NodeKind::TroubleSms), phrases, lithuanian), u"Trouble SMS") << "no translation";
    // The custom group and catalogue entries are not passed through the caption lookup, so they
    // read the same in any language.
    EXPECT_EQ(tree.RowText(Row(NodeKind::CustomGroup), phrases, lithuanian), u"Custom events");
    EXPECT_EQ(tree.RowText(tree.EntryRow(R130), phrases, lithuanian), u"R130 - Burglary restored");
}

TEST_F(UsersTreeTest, OnlyShownEnabledChoicesAreEditableAndTheIntervalWaitsForTheRead)
{
    EXPECT_TRUE(tree.IsEditable(group, Row(NodeKind::AlarmSms)));
    // Group headers, the custom group button and range rows never count as editable, whatever
    // their state.
    EXPECT_FALSE(tree.IsEditable(group, Row(NodeKind::Group)));
    EXPECT_FALSE(tree.IsEditable(group, Row(NodeKind::CustomGroup))) << "a button, not a check";
    EXPECT_FALSE(tree.IsEditable(group, Row(NodeKind::CustomRange)));
    EXPECT_FALSE(tree.IsEditable(group, tree.EntryRow(E602))) << "inside the closed custom group";
    tree.ToggleCustomGroup();
    EXPECT_TRUE(tree.IsEditable(group, tree.EntryRow(E602)));

    ASSERT_TRUE(Click(NodeKind::PeriodicSmsTest, true));
    // The interval rows show once the test is checked, but stay read-only until ProcessSMSPSTNCR
    // has delivered the module's interval.
    EXPECT_FALSE(tree.IsEditable(group, Row(NodeKind::Interval2Days))) << "the module's interval is not read yet";
    ProcessSMSPSTNCR(group, {0, 0x08, 0, 0});
    EXPECT_TRUE(tree.IsEditable(group, Row(NodeKind::Interval2Days)));

    ASSERT_TRUE(Click(NodeKind::MandatoryCall, true));
    EXPECT_FALSE(tree.IsEditable(group, Row(NodeKind::CallOnAlarm)));
    ASSERT_TRUE(Click(NodeKind::SmsBackup, true));
    // SMS backup disables the message rows and, by clearing the periodic test, hides the intervals
    // again.
    EXPECT_FALSE(tree.IsEditable(group, Row(NodeKind::ArmingSms))) << "its group is disabled";
    EXPECT_FALSE(tree.IsEditable(group, Row(NodeKind::Interval2Days))) << "hidden again";
    // A missing row is not editable rather than an error.
    EXPECT_FALSE(tree.IsEditable(group, -1));
}

TEST(UsersTreeHint, SampleNamesTheEntrysElements)
{
    // Maps element kinds to first names; kinds other than 1 and 5 give "?", which does not appear
    // in either expected hint.
    const FirstElementName firstName = [](int kind) {
        return kind == 1 ? WideString(u"Kitchen") : kind == 5 ? WideString(u"House") : WideString(u"?");
    };
    const auto catalogue = Catalogue();
    EXPECT_EQ(CustomEntryHint(catalogue[E130], Phrases(), firstName), u"Example: Kitchen Alarm zone partition House");
    // The hint keeps its separating space at the end when the entry names no second element.
    EXPECT_EQ(CustomEntryHint(catalogue[R130], Phrases(), firstName), u"Example: Kitchen Burglary restored ");
}

TEST(UsersTreeHint, FirstNamesFollowTheSlotsElementKinds)
{
    NamesGroup names;
    const std::pair<ElementKind, const char16_t*> firstNames[] = {{ElementKind::Zone, u"Kitchen"},
                                                                  {ElementKind::Module, u"Keypad"},
                                                                  {ElementKind::User, u"Anna"},
                                                                  {ElementKind::Partition, u"House"},
                                                                  {ElementKind::Pgm, u"Gate"}};
    for (const auto& [kind, name] : firstNames)
        names.names[static_cast<std::size_t>(kind) - 1][0] = name;
    // Slot kinds: 1 zone, 2 PGM, 3 module, 4 user, 5 partition; 0 and anything else name nothing.
    const std::pair<int, const char16_t*> expected[] = {{1, u"Kitchen"}, {2, u"Gate"}, {3, u"Keypad"}, {4, u"Anna"},
                                                        {5, u"House"},   {0, u""},     {6, u""},       {-1, u""}};
    // Slot kinds follow their own numbering, which differs from the ElementKind order (2 is the
    // PGM), and unknown kinds give an empty name.
    for (const auto& [slotKind, name] : expected)
        EXPECT_EQ(FirstElementNameOf(names, slotKind), name) << slotKind;

    const auto catalogue = Catalogue();
    const FirstElementName fromNames = [&names](int kind) { return FirstElementNameOf(names, kind); };
    // The hint for E401 fills in the first user and the first partition from the names table.
    EXPECT_EQ(CustomEntryHint(catalogue[E401], Phrases(), fromNames), u"Example: Anna Armed by House");
}

} // namespace
} // namespace qrl
