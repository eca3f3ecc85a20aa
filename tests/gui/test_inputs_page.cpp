// The "Inputs" step against the simulator: the groups each model shows, what a read shows and what the
// write stores, the controls each mode shows, a rename through an input's cell, and the warning of an SMS
// input that reaches nobody.

#include "gui/input_cells.h"
#include "gui/inputs_page.h"
#include "gui/lang_adapter.h"
#include "gui/names_lists.h"
#include "gui/phrases_page.h"
#include "gui/users_page.h"
#include "gui/wizard_steps.h"
#include "gui_rig.h"
#include "util/codecs.h"
#include "util/phrase_ids.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTimeEdit>
#include <QToolButton>

namespace qrl::gui {
namespace {

using test_rig::Choose;
using test_rig::kReadLimitMs;
using test_rig::Rig;

sim::SimulatorOptions Product(const char* product)
{
    sim::SimulatorOptions so;
    so.product = product;
    return so;
}

// A 0x8F item as the module keeps it: index, flags, max violations, sensitivity, no-reaction time, code.
tduomenys InputSetting(std::uint8_t index, std::uint8_t flags, std::uint8_t maxViolations, std::uint8_t sensitivity,
                       std::uint16_t noReaction, CidCodeBytes code)
{
    tduomenys bytes{
        index, flags, maxViolations, sensitivity, static_cast<std::uint8_t>(noReaction >> 8), std::uint8_t(noReaction)};
    for (const std::uint8_t b : code) // (GCC 12 warns wrongly about an insert into the full vector)
        bytes.push_back(b);
    return bytes;
}

tduomenys Wide(std::u16string_view text, std::size_t at)
{
    tduomenys bytes(at, 0);
    const tduomenys wide = WideToBytes(text);
    bytes.insert(bytes.end(), wide.begin(), wide.end());
    return bytes;
}

tduomenys Stored(const Rig& rig, sim::SettingKey key, std::size_t count)
{
    tduomenys stored = rig.module->Settings().Get(key).value_or(tduomenys{});
    stored.resize(std::min(stored.size(), count));
    return stored;
}

WideString StoredWide(const Rig& rig, sim::SettingKey key, int at)
{
    const tduomenys stored = rig.module->Settings().Get(key).value_or(tduomenys{});
    const WideString text = BytesToWide(stored, at, static_cast<int>(stored.size()) - at);
    return text.substr(0, text.find(u'\0'));
}

InputsPage* Page(const Rig& rig)
{
    return rig.window->Wizard()->FindPage<InputsPage>();
}

int EventIndex(const Rig& rig, std::string_view code)
{
    const auto& catalogue = rig.window->Config().Catalogues().cidDescriptions;
    for (std::size_t i = 0; i < catalogue.size(); ++i)
        if (catalogue[i].Code == code)
            return static_cast<int>(i);
    return -1;
}

// Picks an item from an element cell's menu, as a click on its arrow and on the entry does.
void PickFromMenu(InputElementCells* cells, int element, int index)
{
    cells->Arrow(element)->click();
    QMenu* menu = cells->Menu(element);
    ASSERT_GT(menu->actions().size(), index);
    menu->actions()[index]->trigger();
    menu->close();
}

TEST(InputsPage, GroupsAndCaptionsFollowTheModel)
{
    struct Case
    {
        const char* product;
        std::array<const char*, kInputCount> captions; // null: the input is not shown
    };
    const Case cases[] = {
        {"QRL1G v1.05.a", {"IN1", "IN2", "PGM", nullptr, "CLK", "DAT+"}},
        {"QRL0E4 v1.19.i", {"IN1", "IN2", "PGM", "CLK", "DAT+", nullptr}},
        {"QRL0G v1.19.i", {"IN1", "IN2", "PGM", "RIN+", "CLK", "DAT+"}},
        {"QRL1E v1.05.a", {"Input 0", "Input 1", nullptr, nullptr, nullptr, nullptr}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.product);
        Rig rig(Product(c.product), OperatingMode::Normal, test_rig::kProgramLangFile); // the caption's language
        ASSERT_TRUE(rig.PlugAndRead());
        rig.ShowStep(kStepInputs);
        InputsPage* page = Page(rig);
        ASSERT_NE(page, nullptr);
        std::vector<InputGroupBox*> shown;
        for (int i = 0; i < kInputCount; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(page->Group(i)->isVisible(), c.captions[i] != nullptr);
            if (c.captions[i]) {
                EXPECT_EQ(page->Group(i)->title(), c.captions[i]);
                shown.push_back(page->Group(i));
            }
        }
        // Two to a row without gaps, all inside the page.
        for (std::size_t k = 0; k < shown.size(); ++k) {
            const QRect box = shown[k]->geometry();
            EXPECT_EQ(box.top(), shown[k - k % 2]->geometry().top()) << k;
            EXPECT_TRUE(page->rect().contains(box)) << k;
        }
        // An input without a terminal name follows the language.
        if (page->Group(0)->title() == "Input 0") {
            rig.window->SelectLanguage(2);
            const QString word = ToQString(rig.window->Lang().PhraseWide(phrase::InputWord));
            ASSERT_NE(word, "Input");
            EXPECT_EQ(page->Group(1)->title(), word + " 1");
        }
    }
}

TEST(InputsPage, ReadEditAndWrite)
{
    Rig rig(Product("QRL0E4 v1.19.i"));
    // IN1: "Send CID" burglary (group 1, zone 5), NC, "Restore", 1200 ms, 10 minutes, 7 kept violations.
    rig.module->Settings().Set({0x8F, 0, 0}, InputSetting(0, 0x49, 7, 12, 600, {0x06, 0x13, 0x00, 0x10, 0x05}));
    // IN2: "Send SMS" with its text. PGM: a code no catalogue event has: R999, group 1, zone 42.
    rig.module->Settings().Set({0x8F, 0, 1}, InputSetting(1, 0x02, 0, 4, 0, {0x06, 0x13, 0x00, 0x10, 0x02}));
    rig.module->Settings().Set({0x93, 0, 1}, Wide(u"Door open", 1));
    rig.module->Settings().Set({0x8F, 0, 2}, InputSetting(2, 0x01, 0, 4, 0, {0x07, 0x99, 0x90, 0x10, 0x42}));
    ASSERT_TRUE(rig.PlugAndRead());
    rig.ShowStep(kStepInputs);
    InputsPage* page = Page(rig);
    InputGroupBox* in1 = page->Group(0);
    InputGroupBox* in2 = page->Group(1);
    InputGroupBox* pgm = page->Group(2);

    EXPECT_EQ(in1->ModeBox()->currentText(), test_rig::Numbered(94));
    EXPECT_EQ(in1->EventBox()->currentIndex(), EventIndex(rig, "1130"));
    EXPECT_EQ(in1->EventBox()->count(), static_cast<int>(rig.window->Config().Catalogues().cidDescriptions.size()) + 1);
    EXPECT_EQ(in1->EventBox()->itemText(in1->EventBox()->count() - 1), test_rig::Numbered(86));
    EXPECT_EQ(in1->Cells()->IdxCell(0)->text(), "1");
    EXPECT_EQ(in1->Cells()->IdxCell(1)->text(), "5");
    EXPECT_EQ(in1->Cells()->NameCell(1)->text(), "Zone5");
    EXPECT_TRUE(in1->RestoreBox()->isChecked());
    EXPECT_EQ(in1->TypeBox()->currentText(), "NC");
    EXPECT_EQ(in1->SensitivityBox()->value(), 1200);
    EXPECT_EQ(in1->NoReactionEdit()->time(), QTime(0, 10, 0));
    EXPECT_FALSE(in1->Preview()->isVisible()) << "burglary has no SMS preview";
    EXPECT_EQ(in2->ModeBox()->currentText(), test_rig::Numbered(95));
    EXPECT_EQ(in2->SmsTextEdit()->text(), "Door open");
    EXPECT_TRUE(pgm->CustomRow()->isVisible());
    EXPECT_FALSE(pgm->Cells()->isVisible());
    EXPECT_EQ(pgm->QualifierBox()->currentText(), "R");
    EXPECT_EQ(pgm->CustomNumberBox(0)->value(), 999);
    EXPECT_EQ(pgm->CustomNumberBox(1)->value(), 1);
    EXPECT_EQ(pgm->CustomNumberBox(2)->value(), 42);
    EXPECT_EQ(pgm->Preview()->text(), "R99901042");

    // IN1 becomes "Medical alarm" for zone 4, 2500 ms, and a time beyond what the module holds.
    Choose(in1->EventBox(), EventIndex(rig, "1100"));
    EXPECT_EQ(in1->Cells()->IdxCell(1)->text(), "1") << "the zone starts at the input's own";
    PickFromMenu(in1->Cells(), 1, 3);
    EXPECT_EQ(in1->Cells()->IdxCell(1)->text(), "4");
    EXPECT_TRUE(in1->Preview()->isVisible());
    EXPECT_TRUE(in1->Preview()->toolTip().endsWith("Zone4")) << in1->Preview()->toolTip().toStdString();
    // Typed as a user does: the field takes the value when the typing is done and keeps 100 ms steps.
    in1->SensitivityBox()->setFocus();
    in1->SensitivityBox()->selectAll();
    QTest::keyClicks(in1->SensitivityBox(), "2450");
    QTest::keyClick(in1->SensitivityBox(), Qt::Key_Return);
    EXPECT_EQ(in1->SensitivityBox()->value(), 2400);
    in1->NoReactionEdit()->setTime(QTime(20, 0, 0));
    EXPECT_EQ(in1->NoReactionEdit()->time(), QTime(18, 12, 15));
    // IN2's text keeps 30 characters; NO becomes NC.
    in2->SmsTextEdit()->setFocus();
    in2->SmsTextEdit()->selectAll();
    QTest::keyClicks(in2->SmsTextEdit(), "Window opened by someone at night");
    EXPECT_EQ(in2->SmsTextEdit()->text(), "Window opened by someone at ni");
    Choose(in2->TypeBox(), 1);
    // The PGM's custom code: E130, zone 7.
    Choose(pgm->QualifierBox(), 0);
    pgm->CustomNumberBox(0)->setValue(130);
    pgm->CustomNumberBox(2)->setValue(7);
    EXPECT_EQ(pgm->Preview()->text(), "E13001007");

    ASSERT_TRUE(rig.SendAndReadBack());
    // Medical alarm is a 24-hour event: flags send CID | NC | 24H | Restore.
    EXPECT_EQ(Stored(rig, {0x8F, 0, 0}, 11), InputSetting(0, 0x69, 7, 24, 0xFFFF, {0x06, 0x10, 0x00, 0x10, 0x04}));
    EXPECT_EQ(Stored(rig, {0x8F, 0, 1}, 4), (tduomenys{1, 0x0A, 0, 4}));
    EXPECT_EQ(StoredWide(rig, {0x93, 0, 1}, 1), u"Window opened by someone at ni");
    EXPECT_EQ(Stored(rig, {0x8F, 0, 2}, 11), InputSetting(2, 0x01, 0, 4, 0, {0x06, 0x13, 0x00, 0x10, 0x07}));
    // Read back, the page shows the same.
    EXPECT_EQ(in1->EventBox()->currentIndex(), EventIndex(rig, "1100"));
    EXPECT_EQ(in1->Cells()->IdxCell(1)->text(), "4");
    EXPECT_EQ(in1->SensitivityBox()->value(), 2400);
    EXPECT_EQ(pgm->CustomNumberBox(2)->value(), 7);
    EXPECT_TRUE(MessageService::Instance().Messages().empty());
}

TEST(InputsPage, EachModeShowsItsControls)
{
    Rig rig({}, OperatingMode::Normal, test_rig::kProgramLangFile); // the help text of an event
    ASSERT_TRUE(rig.PlugAndRead());
    rig.ShowStep(kStepInputs);
    ModuleConfig& config = rig.window->Config();
    // No button offers "Alarm System": a module reports it.
    config.ControlWord().moduleType = ModuleType::AlarmSystem;
    ApplyModuleType(config.State(), config.ControlWord());
    config.NotifyAllChanged();
    InputGroupBox* dat = Page(rig)->Group(5);
    ASSERT_EQ(dat->ModeBox()->count(), 4) << "input 6 offers the fourth mode on an alarm system";
    EXPECT_EQ(Page(rig)->Group(0)->ModeBox()->count(), 3);
    EXPECT_EQ(Page(rig)->Group(0)->SpecialLabel(), nullptr);

    struct Case
    {
        int position;
        // event list, cells, SMS text, sensitivity, no reaction, CID image, special label
        std::array<bool, 7> shown;
    };
    const Case cases[] = {
        {0, {false, false, false, false, false, false, false}},
        {1, {true, true, false, true, true, true, false}},
        {2, {false, false, true, true, true, false, false}},
        {3, {false, false, false, false, false, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        Choose(dat->ModeBox(), c.position);
        const std::array<bool, 7> shown{dat->EventBox()->isVisible(),       dat->Cells()->isVisible(),
                                        dat->SmsTextEdit()->isVisible(),    dat->SensitivityBox()->isVisible(),
                                        dat->NoReactionEdit()->isVisible(), dat->CidImage()->isVisible(),
                                        dat->SpecialLabel()->isVisible()};
        EXPECT_EQ(shown, c.shown);
    }

    // On an alarm system the chosen event's help shows on "?"; the custom code swaps the cells for its row.
    Choose(dat->ModeBox(), 1);
    Choose(dat->EventBox(), EventIndex(rig, "1101"));
    EXPECT_TRUE(dat->HelpMark()->isVisible());
    EXPECT_EQ(dat->HelpMark()->toolTip(), "A personal emergency button (pendant) was pressed");
    Choose(dat->EventBox(), dat->EventBox()->count() - 1);
    EXPECT_TRUE(dat->CustomRow()->isVisible());
    EXPECT_FALSE(dat->Cells()->isVisible());
    EXPECT_FALSE(dat->HelpMark()->isVisible());
    EXPECT_TRUE(dat->RestoreBox()->isVisible());

    // "ESIM" on a QRL1 module takes "Send SMS" away: an SMS input falls back to "Not Used".
    InputGroupBox* in1 = Page(rig)->Group(0);
    Choose(in1->ModeBox(), 2);
    config.ChooseSimType(SimType::Esim);
    EXPECT_EQ(in1->ModeBox()->count(), 2);
    EXPECT_EQ(in1->ModeBox()->currentIndex(), 0);
    EXPECT_FALSE(in1->SmsTextEdit()->isVisible());
    EXPECT_EQ(dat->ModeBox()->itemText(2), "Key switch");
}

TEST(InputsPage, RenamingAZoneInACellRenamesItEverywhere)
{
    Rig rig;
    ASSERT_TRUE(rig.PlugAndRead());
    rig.ShowStep(kStepInputs);
    InputGroupBox* in1 = Page(rig)->Group(0);
    InputGroupBox* pgm = Page(rig)->Group(2);
    for (InputGroupBox* group : {in1, pgm}) {
        Choose(group->ModeBox(), 1);
        Choose(group->EventBox(), EventIndex(rig, "1100"));
    }
    PickFromMenu(pgm->Cells(), 1, 0); // the PGM input names zone 1 too
    QLineEdit* name = in1->Cells()->NameCell(1);
    ASSERT_EQ(name->text(), "Zone1");

    // Esc drops a name being typed; Enter renames the item.
    name->setFocus();
    name->selectAll();
    QTest::keyClicks(name, "Attic");
    QTest::keyClick(name, Qt::Key_Escape);
    EXPECT_EQ(name->text(), "Zone1");
    name->selectAll();
    QTest::keyClicks(name, "Front door");
    QTest::keyClick(name, Qt::Key_Return);

    EXPECT_EQ(rig.window->Config().Names().Name(ElementKind::Zone, 0), u"Front door");
    EXPECT_EQ(pgm->Cells()->NameCell(1)->text(), "Front door");
    EXPECT_TRUE(pgm->Preview()->toolTip().endsWith("Front door"));
    const QTableView* zones = rig.window->Wizard()->FindPage<PhrasesPage>()->List(ElementKind::Zone)->View();
    EXPECT_EQ(zones->model()->index(0, ElementNamesModel::kNameColumn).data().toString(), "Front door");
    // The menus offer the new name.
    pgm->Cells()->Arrow(1)->click();
    EXPECT_EQ(pgm->Cells()->Menu(1)->actions().value(0)->text(), "1: Front door");
    pgm->Cells()->Menu(1)->close();

    ASSERT_TRUE(rig.SendAndReadBack());
    EXPECT_EQ(StoredWide(rig, {0x90, 1, 0}, 2), u"Front door");
}

TEST(InputsPage, SmsInputThatReachesNobodyOpensUsersWithAlarmSmsBlinking)
{
    Rig rig;
    // Every user gets alarm calls and trouble SMS, nobody "Alarm SMS".
    for (std::uint8_t user = 0; user < kUserCount; ++user) {
        tduomenys number(18, 0);
        number[16] = 0x84;
        rig.module->Settings().Set({0x8B, 0, user}, number);
    }
    ASSERT_TRUE(rig.PlugAndRead());
    rig.ShowStep(kStepInputs);
    InputGroupBox* in2 = Page(rig)->Group(1);
    EXPECT_FALSE(in2->WarningButton()->isVisible());
    Choose(in2->ModeBox(), 2);
    ASSERT_TRUE(in2->WarningButton()->isVisible());

    in2->WarningButton()->setFocus();
    QTest::keyClick(in2->WarningButton(), Qt::Key_Space);
    EXPECT_EQ(rig.window->Wizard()->CurrentPage(), kPageUsers);
    const UsersPage* users = rig.window->Wizard()->FindPage<UsersPage>();
    EXPECT_TRUE(test_rig::RunUntil([&] { return users->Blinking(NodeKind::AlarmSms); }, 1000));

    // A user with "Alarm SMS": entering the page again hides the warning.
    rig.window->OpenStep(kStepGprs);
    rig.window->Config().Users().Users[3].NotificationWord |= kAlarmSmsNotificationBit;
    rig.window->OpenStep(kStepInputs);
    QApplication::processEvents();
    EXPECT_FALSE(in2->WarningButton()->isVisible());
}

} // namespace
} // namespace qrl::gui
