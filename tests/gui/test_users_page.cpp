// The "Users" page against the simulator: what a read shows, what an edit writes, and the rules of the number
// list and the notification tree as the user meets them through the mouse and the keyboard.

#include "gui/blinker.h"
#include "gui/lang_adapter.h"
#include "gui/users_page.h"
#include "gui/users_tree_model.h"
#include "gui/users_views.h"
#include "gui/wizard_steps.h"
#include "gui_rig.h"
#include "util/phrase_ids.h"

#include <array>
#include <gtest/gtest.h>
#include <map>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QColor>
#include <QFont>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace qrl::gui {
namespace {

using test_rig::kReadLimitMs;
using test_rig::Rig;

// Item codes of the users' settings in the simulated module's store; tests address items by code,
// group and index.
constexpr std::uint8_t kUserNumber = 0x8B;
constexpr std::uint8_t kSmsPstn = 0x8C;
constexpr std::uint8_t kAccessPin = 0x94;
constexpr std::uint8_t kCustomSlot = 0xAF;
constexpr std::uint8_t kSlotRecipients = 0xB0;

// One user as seeded: the number's digits as ASCII, without the leading "+", and the notification
// word.
struct SeededUser
{
    const char* number;
    std::uint16_t word;
};

// Builds a user item the way the tests lay it out: byte 0 holds the index, bytes 1 to 15 the
// number's characters with zero after them, and bytes 16 and 17 the word, low byte first. For
// example, a word of 0x1234 puts 0x34 in byte 16 and 0x12 in byte 17.
tduomenys UserPayload(std::uint8_t index, const SeededUser& user)
{
    tduomenys payload(20, 0);
    payload[0] = index;
    for (std::size_t i = 0; user.number[i] != '\0'; ++i)
        payload[1 + i] = static_cast<std::uint8_t>(user.number[i]);
    payload[16] = static_cast<std::uint8_t>(user.word & 0xFF);
    payload[17] = static_cast<std::uint8_t>(user.word >> 8);
    return payload;
}

// Writes all kUserCount user items, then the SMS/PSTN word and the access PIN, each as four bytes
// with the high byte first. For example, 0x1357FFFF becomes {0x13, 0x57, 0xFF, 0xFF}. A failed Set
// ends only this helper, not the calling test.
void SeedUsers(Rig& rig, const std::array<SeededUser, kUserCount>& users, std::uint32_t smsPstn, std::uint32_t pin)
{
    sim::SettingsStore& store = rig.module->Settings();
    for (std::uint8_t i = 0; i < kUserCount; ++i)
        ASSERT_TRUE(store.Set({kUserNumber, 0, i}, UserPayload(i, users[i])));
    ASSERT_TRUE(store.Set({kSmsPstn, 0, 0}, tduomenys{std::uint8_t(smsPstn >> 24), std::uint8_t(smsPstn >> 16),
                                                      std::uint8_t(smsPstn >> 8), std::uint8_t(smsPstn)}));
    ASSERT_TRUE(store.Set({kAccessPin, 0, 0}, tduomenys{std::uint8_t(pin >> 24), std::uint8_t(pin >> 16),
                                                        std::uint8_t(pin >> 8), std::uint8_t(pin)}));
}

// Every item of the users' settings as the simulated module answers it: numbers and words, the SMS/PSTN word, the
// access PIN, the custom slots and their recipients.
std::map<sim::SettingKey, tduomenys> StoredUserSettings(const Rig& rig)
{
    // Tries every group from 0 to 8 and every index from 0 to 255 for each of the five codes,
    // which is 11520 keys. Only keys the store holds are kept.
    std::map<sim::SettingKey, tduomenys> items;
    for (const std::uint8_t code : {kUserNumber, kSmsPstn, kAccessPin, kCustomSlot, kSlotRecipients})
        for (int group = 0; group <= 8; ++group)
            for (int index = 0; index <= 255; ++index) {
                const sim::SettingKey key{std::uint8_t(code), std::uint8_t(group), std::uint8_t(index)};
                // What the module answers: the stored item with its index where a read finds it.
                if (rig.module->Settings().Contains(key))
                    items[key] = rig.module->Settings().Answer(key);
            }
    return items;
}

// Lists the keys whose value is new or differs in after, in the map's key order, so tests can
// compare the result with an ordered vector. A key that is only in before is not reported.
std::vector<sim::SettingKey> ChangedKeys(const std::map<sim::SettingKey, tduomenys>& before,
                                         const std::map<sim::SettingKey, tduomenys>& after)
{
    std::vector<sim::SettingKey> changed;
    for (const auto& [key, value] : after) {
        const auto it = before.find(key);
        if (it == before.end() || it->second != value)
            changed.push_back(key);
    }
    return changed;
}

// Reads the number back from bytes 1 to 15 of the stored user item and stops at the first zero. A
// missing item gives an empty number.
AnsiString StoredNumber(const Rig& rig, std::uint8_t user)
{
    const tduomenys stored = rig.module->Settings().Get({kUserNumber, 0, user}).value_or(tduomenys{});
    AnsiString number;
    for (std::size_t i = 1; i < 16 && i < stored.size() && stored[i] != 0; ++i)
        number.push_back(static_cast<char>(stored[i]));
    return number;
}

// A missing item falls back to 20 zero bytes, so its word reads as 0. The low byte is byte 16, as
// UserPayload writes it.
std::uint16_t StoredWord(const Rig& rig, std::uint8_t user)
{
    const tduomenys stored = rig.module->Settings().Get({kUserNumber, 0, user}).value_or(tduomenys(20, 0));
    return static_cast<std::uint16_t>(stored[16] | (stored[17] << 8));
}

// The page's parts as a test drives them.
struct Page
{
    // The members are initialised in the order they are declared, so page is already set when the
    // views are taken from it. If the wizard has no UsersPage, every view pointer stays null.
    explicit Page(Rig& r)
        : rig(r), page(r.window->Wizard()->FindPage<UsersPage>()), numbers(page ? page->NumberView() : nullptr),
          tree(page ? page->TreeView() : nullptr), model(page ? page->TreeModel() : nullptr)
    {
    }

    // Column 1 of the number list holds the shown number, with its "+".
    QString NumberText(int row) const { return numbers->model()->index(row, 1).data().toString(); }
    // The vertical header text of a row: UserNumberModel::kMarker on the user the tree shows,
    // empty on the others.
    QString Marker(int row) const { return numbers->model()->headerData(row, Qt::Vertical).toString(); }
    QModelIndex Row(NodeKind kind) const { return model->IndexOfKind(kind); }
    // Maps a catalogue entry to its row in the notification tree through the configuration's tree.
    QModelIndex EntryRow(int entry) const { return model->IndexOfRow(rig.window->Config().Tree().EntryRow(entry)); }
    bool Checked(const QModelIndex& index) const { return index.data(Qt::CheckStateRole).toInt() == Qt::Checked; }
    bool Checked(NodeKind kind) const { return Checked(Row(kind)); }
    bool Enabled(NodeKind kind) const { return Row(kind).flags() & Qt::ItemIsEnabled; }
    bool Hidden(NodeKind kind) const { return tree->isRowHidden(Row(kind).row(), Row(kind).parent()); }

    // The user moves to a row of the number list with the keyboard.
    void ChooseUser(int row)
    {
        // After the keyboard moves, the tree must show the same user. An ASSERT failure here ends
        // only the helper.
        numbers->setCurrentIndex(numbers->model()->index(row, 0));
        ASSERT_EQ(rig.window->Config().Tree().FocusedUser(), row);
    }
    // Space on a tree row.
    void Press(const QModelIndex& index, Qt::Key key = Qt::Key_Space)
    {
        // The key goes to whichever row is current, so that row is set first.
        tree->setCurrentIndex(index);
        QTest::keyClick(tree, key);
    }
    // A mouse click on a tree row's box.
    void ClickBox(const QModelIndex& index)
    {
        // The row must be laid out and in view for visualRect to be valid, so the page must be
        // shown first.
        tree->scrollTo(index);
        const QRect rect = tree->visualRect(index);
        ASSERT_TRUE(rect.isValid());
        QStyleOptionViewItem option;
        option.initFrom(tree);
        option.rect = rect;
        // Builds an option like the one the view uses for a checkable row, so the style reports
        // where the check box sits inside the row's rect. The click goes to that box's centre.
        option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
        option.checkState = Qt::Unchecked;
        const QRect box = tree->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, tree);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, box.center());
    }
    // Enter on a row of the number list opens its editor; the text goes in as a paste would put it, then Enter.
    void EnterNumber(int row, const QString& text)
    {
        // The row is chosen through the kNoColumn cell; Return then opens the number editor of
        // that row.
        numbers->setCurrentIndex(numbers->model()->index(row, UserNumberModel::kNoColumn));
        QTest::keyClick(numbers, Qt::Key_Return);
        QLineEdit* editor = numbers->NumberDelegate()->OpenEditor();
        ASSERT_NE(editor, nullptr);
        // setText puts the whole string in at once, without the per-key filter that typing goes
        // through.
        editor->setText(text);
        QTest::keyClick(editor, Qt::Key_Return);
        // Enter keeps the text once the key is handled; a refusal is shown once the editor has closed.
        ASSERT_TRUE(test_rig::RunUntil([&] { return numbers->NumberDelegate()->OpenEditor() == nullptr; }, 1000));
        // A short wait lets an error message raised after the editor closed arrive before the test
        // checks it.
        QTest::qWait(10);
    }
    // The page in front, as the user sees it (mouse clicks need its rows laid out).
    void Show()
    {
        // OpenStep brings the users step to the front, and qWaitForWindowExposed waits until the
        // window really shows on screen.
        rig.window->show();
        rig.window->OpenStep(kStepUsers);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(rig.window.get()));
    }

    Rig& rig;
    UsersPage* page;
    PhoneNumberView* numbers;
    NotificationView* tree;
    NotificationTreeModel* model;
};

TEST(UsersPage, ReadingShowsTheModulesUsers)
{
    Rig rig;
    // Users 3 and 5 have no number. User 4's word includes the periodic test and the mandatory
    // call, which the end of this test checks.
    SeedUsers(rig,
              {{{"37060000001", notify::AlarmSms | notify::ArmingSms | notify::PhoneIPhone},
                {"37060000002", notify::SmsBackup | notify::TroubleSms | notify::PhoneAndroid | notify::PhoneIPhone},
                {"", 0},
                {"37060000004", notify::PeriodicSmsTest | notify::MandatoryCall},
                {"", 0}}},
              0xC0100000 /* answer registered numbers only, test SMS every 3 days */, 0x1357FFFF);
    // Slot 0 holds the periodic test E602 and goes to user 2.
    tduomenys slot(61, 0);
    // The code 602 is stored low byte first: 602 & 0xFF is 90 in byte 2, and 602 >> 8 is 2 in byte
    // 3.
    slot[1] = slotflag::InUse;
    slot[2] = 602 & 0xFF;
    slot[3] = 602 >> 8;
    ASSERT_TRUE(rig.module->Settings().Set({kCustomSlot, 0, 0}, slot));
    // The recipients item at index 1 belongs to user 2. Its byte 0x01 sets bit 0, which is slot 0.
    ASSERT_TRUE(rig.module->Settings().Set({kSlotRecipients, 0, 1}, tduomenys{1, 0x01, 0, 0, 0}));
    ASSERT_TRUE(rig.PlugAndRead());
    Page p(rig);
    ASSERT_NE(p.page, nullptr);

    // Empty numbers show as a lone "+".
    const char* expectedNumbers[] = {"+37060000001", "+37060000002", "+", "+37060000004", "+"};
    for (int row = 0; row < kUserCount; ++row)
        EXPECT_EQ(p.NumberText(row), expectedNumbers[row]) << row;
    // After the read, the number list's current row is user 1, the first row.
    EXPECT_EQ(p.numbers->currentIndex().row(), 0) << "user 1 is shown after the last number";
    EXPECT_EQ(p.Marker(0), UserNumberModel::kMarker);
    EXPECT_EQ(p.Marker(1), "");

    EXPECT_TRUE(p.Checked(NodeKind::PhoneIPhone));
    EXPECT_FALSE(p.Checked(NodeKind::PhoneSimple));
    for (NodeKind kind : {NodeKind::AlarmSms, NodeKind::ArmingSms})
        EXPECT_TRUE(p.Checked(kind)) << static_cast<int>(kind);
    for (NodeKind kind : {NodeKind::CallOnAlarm, NodeKind::TroubleSms, NodeKind::SmsBackup})
        EXPECT_FALSE(p.Checked(kind)) << static_cast<int>(kind);
    // User 1's word has no periodic SMS test, so the interval rows are hidden for this user.
    EXPECT_TRUE(p.Hidden(NodeKind::Interval1Day)) << "no periodic test for user 1";
    // The read selection opened the custom group once.
    EXPECT_TRUE(p.tree->isExpanded(p.Row(NodeKind::CustomGroup)));

    auto* answer = rig.Find<QCheckBox>("AnswerRegisteredBox");
    EXPECT_TRUE(answer->isEnabled());
    EXPECT_TRUE(answer->isChecked());
    auto* pin = rig.Find<QLineEdit>("AccessPinEdit");
    // The page shows 1357 for the stored word 0x1357FFFF.
    EXPECT_EQ(pin->text(), "1357");
    EXPECT_FALSE(pin->property("short").toBool());

    // User 2: both phone bits read as Android; "SMS backup" switches the notification groups off.
    QTest::keyClick(p.numbers, Qt::Key_Down);
    ASSERT_EQ(rig.window->Config().Tree().FocusedUser(), 1);
    EXPECT_EQ(p.Marker(1), UserNumberModel::kMarker);
    EXPECT_TRUE(p.Checked(NodeKind::PhoneAndroid));
    EXPECT_FALSE(p.Checked(NodeKind::PhoneIPhone));
    EXPECT_TRUE(p.Checked(NodeKind::SmsBackup));
    EXPECT_FALSE(p.Enabled(NodeKind::TroubleSms));
    // The custom slot read from the module becomes user 2's selection as an index into the
    // catalogue, which is checked against code 602.
    const std::vector<int>& chosen = rig.window->Config().Users().Users[1].CustomSelection;
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(rig.window->Config().Tree().Catalogue()[static_cast<std::size_t>(chosen[0])].Code, 602);
    EXPECT_TRUE(p.Checked(p.EntryRow(chosen[0])));

    // User 4: the periodic test shows the module's interval; the mandatory call takes over the call on alarm.
    p.ChooseUser(3);
    EXPECT_FALSE(p.Hidden(NodeKind::Interval3Days));
    EXPECT_TRUE(p.Checked(NodeKind::Interval3Days));
    EXPECT_TRUE(p.Checked(NodeKind::MandatoryCall));
    EXPECT_FALSE(p.Enabled(NodeKind::CallOnAlarm));
    // A read of valid data raises no message.
    EXPECT_TRUE(MessageService::Instance().Messages().empty());
}

TEST(UsersPage, EditsReachTheModuleAndNothingElseChanges)
{
    Rig rig;
    SeedUsers(rig,
              {{{"37060000001", notify::AlarmSms | notify::TroubleSms},
                {"37060000002", notify::ArmingSms | notify::PhoneAndroid},
                {"", 0},
                {"", 0},
                {"", 0}}},
              0x00000000, 0x2604FFFF);
    ASSERT_TRUE(rig.PlugAndRead());
    // A snapshot taken before the edits, so the check after sending catches any item the write
    // changes beyond the two intended ones.
    const auto before = StoredUserSettings(rig);
    Page p(rig);

    // User 1 also wants "Disarming SMS" (Space) and "Call on Alarm" off (Enter); user 3 gets a pasted number.
    p.Press(p.Row(NodeKind::DisarmingSms));
    EXPECT_TRUE(p.Checked(NodeKind::DisarmingSms));
    // Two Enters toggle the row twice. It ends unchecked, as it was read, and the stored word must
    // not gain the call.
    p.Press(p.Row(NodeKind::CallOnAlarm), Qt::Key_Return);
    p.Press(p.Row(NodeKind::CallOnAlarm), Qt::Key_Return);
    EXPECT_FALSE(p.Checked(NodeKind::CallOnAlarm));
    // The spaces, brackets and dashes are dropped and only the digits are kept: "+370 (600)
    // 55-555" becomes 37060055555.
    p.EnterNumber(2, "+370 (600) 55-555");
    EXPECT_EQ(p.NumberText(2), "+37060055555");

    rig.window->Wizard()->SendDataButton()->click();
    // One read came from PlugAndRead. The second is the read-back after sending, so waiting for 2
    // means the write and its check are both done.
    ASSERT_TRUE(test_rig::RunUntil([&] { return rig.window->ReadsCompleted() == 2; }, 2 * kReadLimitMs));
    EXPECT_TRUE(MessageService::Instance().Messages().empty());

    const std::vector<sim::SettingKey> changed = ChangedKeys(before, StoredUserSettings(rig));
    const std::vector<sim::SettingKey> expected{{kUserNumber, 0, 0}, {kUserNumber, 0, 2}};
    EXPECT_EQ(changed, expected);
    // User 1's stored word is exactly the read word plus the disarming SMS bit.
    EXPECT_EQ(StoredWord(rig, 0), notify::AlarmSms | notify::TroubleSms | notify::DisarmingSms);
    EXPECT_EQ(StoredNumber(rig, 2), "37060055555");
    // A number entered for a user with no flags is stored with an empty word.
    EXPECT_EQ(StoredWord(rig, 2), 0);
    // The read-back shows the same.
    EXPECT_EQ(p.NumberText(2), "+37060055555");
    EXPECT_TRUE(p.Checked(NodeKind::DisarmingSms));
}

TEST(UsersPage, NumberEditingKeepsDigitsRefusesDuplicatesAndCuts)
{
    Rig rig;
    SeedUsers(rig, {{{"111", 0}, {"222", 0}, {"", 0}, {"444", 0}, {"", 0}}}, 0, 0x2604FFFF);
    ASSERT_TRUE(rig.PlugAndRead());
    Page p(rig);
    MessageService& dialogs = MessageService::Instance();
    // The text of the refusal message. Each refused case must show exactly this text once, as an
    // error.
    const QString duplicate = test_rig::Numbered(81);
    ASSERT_FALSE(duplicate.isEmpty());

    struct Case
    {
        const char* name;
        int row;
        const char* typed;
        const char* shown; // afterwards
        bool refused;
    };
    // The order matters. Case 3 leaves row 2 with 15 digits for case 4 to clash with. Case 5 frees
    // "111" from user 1, so case 6 can reuse it.
    const Case cases[] = {
        {"the number of user 2 for user 4", 3, "222", "+444", true},
        {"written differently, still user 2's", 3, "+2 2-2", "+444", true},
        {"16 digits keep their first 15", 2, "1234567890123456", "+123456789012345", false},
        {"the same first 15 digits for another user", 4, "12345678901234599", "+", true},
        {"an empty number always goes", 0, "", "+", false},
        {"the freed number can be used again", 3, "111", "+111", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the message record, so that each case sees only its own messages.
        dialogs.ClearRecord();
        p.EnterNumber(c.row, c.typed);
        EXPECT_EQ(p.NumberText(c.row), c.shown);
        const auto& shown = dialogs.Messages();
        if (c.refused) {
            // The refusal arrives after the editor has closed, so the test waits for it instead of
            // reading the record at once.
            ASSERT_TRUE(test_rig::RunUntil([&] { return !shown.empty(); }, 1000));
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].kind, MessageKind::Error);
            EXPECT_EQ(shown[0].text, duplicate);
        } else {
            EXPECT_TRUE(shown.empty());
        }
    }

    // A click on a number opens its editor; only typed digits reach it; Esc drops the edit.
    p.Show();
    // Clicking on the number cell opens the editor, which needs the window shown for the cell to
    // have a rect.
    const QRect cell = p.numbers->visualRect(p.numbers->model()->index(1, UserNumberModel::kNumberColumn));
    QTest::mouseClick(p.numbers->viewport(), Qt::LeftButton, {}, cell.center());
    QLineEdit* editor = p.numbers->NumberDelegate()->OpenEditor();
    ASSERT_NE(editor, nullptr);
    editor->clear();
    // Typed keys are filtered one by one: "+", spaces, brackets and the letter are rejected, and
    // "3706" is left.
    QTest::keyClicks(editor, "+37 (0)6a");
    EXPECT_EQ(editor->text(), "3706");
    QTest::keyClick(editor, Qt::Key_Escape);
    // Esc closes the editor; processing the events lets the view drop the edit, so the old "+222"
    // stays.
    QApplication::processEvents();
    EXPECT_EQ(p.NumberText(1), "+222");
}

TEST(UsersPage, TwentyCustomEntriesFillTheModule)
{
    Rig rig;
    SeedUsers(rig, {{{"111", 0}, {"222", 0}, {"", 0}, {"", 0}, {"", 0}}}, 0, 0x2604FFFF);
    // The module's 20 slots all go to user 2; user 1 has no flag that covers any of them.
    ModuleConfig& config = rig.window->Config();
    const std::vector<TCustomCIDSMS>& catalogue = config.Tree().Catalogue();
    std::vector<int> entries;
    // Takes the first 22 catalogue entries that have a tree row. Twenty are seeded into the
    // module's slots; entries 20 and 21 are left over to test the limit.
    for (int e = 0; e < static_cast<int>(catalogue.size()) && entries.size() < 22; ++e)
        if (config.Tree().EntryRow(e) >= 0)
            entries.push_back(e);
    ASSERT_EQ(entries.size(), 22u);
    for (std::uint8_t k = 0; k < kCustomSlotCount; ++k) {
        const TCustomCIDSMS& entry = catalogue[static_cast<std::size_t>(entries[k])];
        tduomenys slot(61, 0);
        slot[0] = k;
        // An entry with no Event also gets the Restore flag, as slots for restore entries are
        // flagged.
        slot[1] = static_cast<std::uint8_t>(slotflag::InUse | (entry.Event ? 0 : slotflag::Restore));
        slot[2] = static_cast<std::uint8_t>(entry.Code & 0xFF);
        slot[3] = static_cast<std::uint8_t>(entry.Code >> 8);
        ASSERT_TRUE(rig.module->Settings().Set({kCustomSlot, 0, k}, slot));
    }
    // Bytes 0xFF, 0xFF and 0x0F set 8 + 8 + 4 = 20 bits, which are slots 0 to 19, all for user 2.
    ASSERT_TRUE(rig.module->Settings().Set({kSlotRecipients, 0, 1}, tduomenys{1, 0xFF, 0xFF, 0x0F, 0}));
    ASSERT_TRUE(rig.PlugAndRead());
    // The read turns the 20 slots back into user 2's selection of exactly the first 20 entries, in
    // order.
    ASSERT_EQ(config.Users().Users[1].CustomSelection, std::vector<int>(entries.begin(), entries.begin() + 20));
    Page p(rig);
    p.Show();
    ASSERT_EQ(config.Tree().FocusedUser(), 0);

    // The read selection opened the custom group; its button (Enter on its row) closes and opens it.
    const QModelIndex group = p.Row(NodeKind::CustomGroup);
    ASSERT_TRUE(p.tree->isExpanded(group));
    p.Press(group, Qt::Key_Return);
    EXPECT_FALSE(p.tree->isExpanded(group));
    p.Press(group, Qt::Key_Space);
    ASSERT_TRUE(p.tree->isExpanded(group));

    const QModelIndex newEntry = p.EntryRow(entries[21]);
    const QModelIndex sharedEntry = p.EntryRow(entries[3]);
    // An entry that would need a 21st slot is drawn in silver as long as all slots are taken.
    EXPECT_EQ(newEntry.data(Qt::ForegroundRole).value<QColor>(), QColor(0xC0, 0xC0, 0xC0)) << "silver";
    // An entry that already holds a slot keeps the default colour, because choosing it for one
    // more user needs no new slot.
    EXPECT_FALSE(sharedEntry.data(Qt::ForegroundRole).isValid());

    p.ClickBox(newEntry);
    EXPECT_FALSE(p.Checked(newEntry)) << "a 21st entry is refused";
    p.ClickBox(sharedEntry);
    EXPECT_TRUE(p.Checked(sharedEntry)) << "one user 2 chose shares its slot";
    // Only the shared entry reaches user 1's selection; the refused one does not.
    EXPECT_EQ(config.Users().Users[0].CustomSelection, std::vector<int>{entries[3]});

    // User 2 frees one: the limit is gone for everybody.
    p.ChooseUser(1);
    // Unchecking entries[19] for user 2 frees its slot, because no other user had chosen it.
    p.ClickBox(p.EntryRow(entries[19]));
    EXPECT_FALSE(p.Checked(p.EntryRow(entries[19])));
    EXPECT_FALSE(newEntry.data(Qt::ForegroundRole).isValid());
    p.ClickBox(newEntry);
    EXPECT_TRUE(p.Checked(newEntry));
}

TEST(UsersPage, ClearSelectedNumberWritesAtOnceUnlessTheModuleIsBusy)
{
    Rig rig;
    SeedUsers(rig,
              {{{"111", notify::AlarmSms}, {"222", notify::AlarmSms | notify::PhoneIPhone}, {"", 0}, {"", 0}, {"", 0}}},
              0, 0x2604FFFF);
    ASSERT_TRUE(rig.PlugAndRead());
    Page p(rig);
    auto* clear = rig.Find<QPushButton>("ClearNumberButton");
    p.ChooseUser(1);

    // While the module is read again nothing happens.
    ASSERT_TRUE(rig.window->Session().ReadSettings());
    ASSERT_TRUE(rig.window->Busy());
    EXPECT_FALSE(clear->isEnabled());
    p.page->ClearSelectedNumberClicked();
    EXPECT_EQ(rig.window->Config().Users().Users[1].Number, "222");
    ASSERT_TRUE(test_rig::RunUntil([&] { return !rig.window->Busy(); }, kReadLimitMs));
    EXPECT_TRUE(clear->isEnabled());

    // The user is chosen again after the read, as the read may have reset which user is focused.
    p.ChooseUser(1);
    clear->click();
    EXPECT_EQ(p.NumberText(1), "+");
    // Clearing the number also clears the user's word, so the tree shows the simple phone type and
    // no alarm SMS.
    EXPECT_TRUE(p.Checked(NodeKind::PhoneSimple));
    EXPECT_FALSE(p.Checked(NodeKind::AlarmSms));
    // No write of all settings: the module has it at once.
    ASSERT_TRUE(test_rig::RunUntil([&] { return StoredNumber(rig, 1).empty(); }, 2000));
    EXPECT_EQ(StoredWord(rig, 1), 0);
    EXPECT_EQ(StoredNumber(rig, 0), "111");
    EXPECT_EQ(rig.window->ReadsCompleted(), 2);
    EXPECT_TRUE(rig.module->IsMonitoring());
}

TEST(UsersPage, LanguageSwitchRetranslatesAndKeepsTheChoice)
{
    Rig rig;
    SeedUsers(rig, {{{"111", 0}, {"222", notify::TroubleSms}, {"", 0}, {"", 0}, {"", 0}}}, 0, 0x2604FFFF);
    ASSERT_TRUE(rig.PlugAndRead());
    ASSERT_TRUE(rig.window->FirstIdleStep());
    Page p(rig);
    p.ChooseUser(1);
    // The current user and the current tree row are set before the switch, so the test can check
    // that both survive it.
    p.tree->setCurrentIndex(p.Row(NodeKind::TroubleSms));

    rig.window->SelectLanguage(1);
    // Language 1 is expected to give the Lithuanian names, tooltips and headers.
    EXPECT_EQ(p.Row(NodeKind::AlarmSms).data().toString(), QString::fromUtf8("Aliarmo SMS"));
    EXPECT_EQ(p.Row(NodeKind::Interval2Days).data().toString(), "2 d.");
    EXPECT_EQ(p.Row(NodeKind::CustomGroup).data().toString(), test_rig::Numbered(317));
    EXPECT_EQ(p.Row(NodeKind::TroubleSms).data(Qt::ToolTipRole).toString(),
              QString::fromUtf8("SMS apie kiekvieną sistemos gedimą"));
    EXPECT_EQ(p.numbers->model()->headerData(1, Qt::Horizontal).toString(), "Telefono numeris");
    // Switching the language rebuilds the texts, but the focused user, the current rows and the
    // check state are kept.
    EXPECT_EQ(rig.window->Config().Tree().FocusedUser(), 1);
    EXPECT_EQ(p.numbers->currentIndex().row(), 1);
    EXPECT_EQ(p.tree->currentIndex(), p.Row(NodeKind::TroubleSms));
    EXPECT_TRUE(p.Checked(NodeKind::TroubleSms));

    rig.window->SelectLanguage(0);
    EXPECT_EQ(p.Row(NodeKind::AlarmSms).data().toString(), "Alarm SMS");
    EXPECT_EQ(p.Row(NodeKind::Interval2Days).data().toString(), "2 days");
    EXPECT_EQ(p.numbers->model()->headerData(0, Qt::Horizontal).toString(), "No");
}

TEST(UsersPage, AccessPinKeepsDigitsAndWarnsWhileShort)
{
    Rig rig;
    ASSERT_TRUE(rig.PlugAndRead());
    auto* pin = rig.Find<QLineEdit>("AccessPinEdit");
    UsersGroup& users = rig.window->Config().Users();
    // The edit writes each change straight into the configuration's AccessPIN. The short property
    // and a pink style sheet mark a PIN with too few digits.
    pin->clear();
    QTest::keyClicks(pin, "1a2");
    EXPECT_EQ(pin->text(), "12");
    EXPECT_EQ(users.AccessPIN, "12");
    EXPECT_TRUE(pin->property("short").toBool());
    EXPECT_TRUE(pin->styleSheet().contains("#FFEAEA"));

    // The paste is filtered like typing: "3-4 5" gives 345, which makes five digits and ends the
    // short warning.
    QApplication::clipboard()->setText("3-4 5");
    QTest::keyClick(pin, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(users.AccessPIN, "12345");
    EXPECT_EQ(pin->text(), "12345");
    EXPECT_FALSE(pin->property("short").toBool());
    // The edit stops at eight digits: "12345" followed by "67890" keeps "12345678".
    QTest::keyClicks(pin, "67890");
    EXPECT_EQ(pin->text(), "12345678") << "eight digits at most";
}

TEST(UsersPage, OtherPagesLayoutWarningAndBlinkMarks)
{
    Rig rig;
    SeedUsers(rig, {{{"111", notify::SmsBackup}, {"", 0}, {"", 0}, {"", 0}, {"", 0}}}, 0, 0x2604FFFF);
    ASSERT_TRUE(rig.PlugAndRead());
    Page p(rig);
    ModuleConfig& config = rig.window->Config();

    // "ESIM" on the simulated QRL1G: the module sends no SMS of its own, the notifications go.
    config.ChooseSimType(SimType::Esim);
    EXPECT_TRUE(rig.Find<QGroupBox>("NotificationPanel")->isHidden());
    config.ChooseSimType(SimType::Regular);
    EXPECT_FALSE(rig.Find<QGroupBox>("NotificationPanel")->isHidden());

    // "SMS backup" without any SMS chosen shows the "!" with its hint; a kind of SMS and channel 1 in use end it.
    const QString warning = rig.Find<QLabel>("SmsBackupWarningMark")->toolTip();
    ASSERT_FALSE(warning.isEmpty());
    const QModelIndex backup = p.Row(NodeKind::SmsBackup);
    EXPECT_EQ(backup.data(Qt::ToolTipRole).toString(), warning);
    EXPECT_FALSE(backup.data(Qt::DecorationRole).isNull());
    // User 1 was read with SMS backup on. The first press turns it off, then arming SMS is chosen
    // and backup is turned on again.
    p.Press(p.Row(NodeKind::SmsBackup));
    p.Press(p.Row(NodeKind::ArmingSms));
    p.Press(p.Row(NodeKind::SmsBackup));
    ASSERT_TRUE(p.Checked(NodeKind::SmsBackup));
    ASSERT_TRUE(p.Checked(NodeKind::ArmingSms));
    EXPECT_EQ(backup.data(Qt::ToolTipRole).toString(), warning) << "channel 1 is not used";
    // The warning ends only once channel 1 is also in use. NotifyChanged makes the page see the
    // change to the reporting settings.
    config.Reporting().channels[0].usage = ChannelUsage::Used;
    config.NotifyChanged(SettingsGroup::Reporting);
    EXPECT_NE(backup.data(Qt::ToolTipRole).toString(), warning);
    EXPECT_TRUE(backup.data(Qt::DecorationRole).isNull());

    // "Manage SMS Backup numbers" sends the user here: the row blinks bold six times.
    rig.window->OpenStep(kStepUsers, kBlinkSmsBackup);
    // Opening the step with kBlinkSmsBackup switches the wizard to the users page. The backup row
    // starts out bold and is the only row that blinks.
    EXPECT_EQ(rig.window->Wizard()->CurrentPage(), kPageUsers);
    EXPECT_TRUE(backup.data(Qt::FontRole).value<QFont>().bold());
    EXPECT_FALSE(p.page->Blinking(NodeKind::AlarmSms));
    // After one interval the row has turned plain, and it turns bold again within a second.
    QTest::qWait(Blinker::kIntervalMs + 100);
    EXPECT_FALSE(p.page->Blinking(NodeKind::SmsBackup));
    ASSERT_TRUE(test_rig::RunUntil([&] { return p.page->Blinking(NodeKind::SmsBackup); }, 1000));
    // Once all kToggles intervals have passed, the blinking stops and the row's font role is left
    // unset.
    QTest::qWait(Blinker::kIntervalMs * Blinker::kToggles);
    EXPECT_FALSE(p.page->Blinking(NodeKind::SmsBackup)) << "three seconds, then plain again";
    EXPECT_FALSE(backup.data(Qt::FontRole).isValid());
}

} // namespace
} // namespace qrl::gui
