// The "Outputs" step against the simulator: which outputs a model shows, what a read shows and what the write
// stores in the module, the question when an output that calls switch leaves "Manual", the list of numbers
// that switch the outputs (a click toggles a bit, "Clear selected" frees an entry in the module at once) and
// the list hidden by "ESIM" on a QRL1-family module.

#include "gui/lang_adapter.h"
#include "gui/output_box.h"
#include "gui/output_control_list.h"
#include "gui/outputs_page.h"
#include "gui/wizard_steps.h"
#include "gui_rig.h"
#include "util/phrase_ids.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimeEdit>

namespace qrl::gui {
namespace {

using test_rig::kReadLimitMs;
using test_rig::Rig;

constexpr int kNumberColumn = ControlNumberModel::kNumberColumn;
constexpr int kO1 = ControlNumberModel::kFirstOutputColumn;
constexpr int kO2 = kO1 + 1;

sim::SimulatorOptions Product(const char* product)
{
    sim::SimulatorOptions so;
    so.product = product;
    return so;
}

// An output setting as the module keeps it: index, flags, wire duration.
void PresetOutput(Rig& rig, std::uint8_t index, std::uint8_t flags, std::uint16_t wire)
{
    rig.module->Settings().Set({0x92, 0, index},
                               tduomenys{index, flags, std::uint8_t(wire >> 8), std::uint8_t(wire & 0xFF)});
}

// A control number as the module keeps it: index, 15 characters, mask.
void PresetNumber(Rig& rig, std::uint8_t index, std::string_view number, std::uint8_t mask)
{
    tduomenys payload(17, 0);
    payload[0] = index;
    std::copy(number.begin(), number.end(), payload.begin() + 1);
    payload[16] = mask;
    rig.module->Settings().Set({0x91, 0, index}, payload);
}

tduomenys StoredOutput(const Rig& rig, std::uint8_t index)
{
    tduomenys stored = rig.module->Settings().Get({0x92, 0, index}).value_or(tduomenys{});
    stored.resize(4);
    return stored;
}

// The number and mask the module keeps for an entry.
std::pair<std::string, int> StoredNumber(const Rig& rig, std::uint8_t index)
{
    const tduomenys stored = rig.module->Settings().Get({0x91, 0, index}).value_or(tduomenys(17, 0));
    const std::string number(stored.begin() + 1, stored.begin() + 16);
    return {number.substr(0, number.find('\0')), stored[16]};
}

OutputsPage* Page(const Rig& rig)
{
    return rig.window->Wizard()->FindPage<OutputsPage>();
}

void OpenOutputsStep(Rig& rig)
{
    rig.window->show();
    rig.window->EnterWizard();
    // As a click on the step does (also before a module connected, in engineering mode).
    rig.window->Wizard()->StepClicked(rig.window->Wizard()->Step(kStepOutputs));
    QApplication::processEvents();
}

// Picks a list entry by its text, as a user does.
void Choose(QComboBox* box, const QString& text)
{
    const int index = box->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    box->setCurrentIndex(index);
    emit box->activated(index);
}

void ClickCell(ControlNumberView* view, int row, int column)
{
    const QModelIndex index = view->model()->index(row, column);
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
}

bool BitShown(const ControlNumberView* view, int row, int column)
{
    return view->model()->index(row, column).data(ControlNumberModel::kBitRole).toBool();
}

// Sets the model up for a product as a connect (or a template naming it) does; supports119i: the firmware has
// the QRL0E4's extra terminals. The rig runs in engineering mode, which shows the pages without a module.
void SetUpModel(Rig& rig, const char* product, bool supports119i = true)
{
    rig.window->Config().SetUpModel(product, true, [supports119i](int, const std::string&) { return supports119i; });
    QApplication::processEvents();
}

TEST(OutputsPage, GroupsAndColumnsFollowTheModel)
{
    struct Case
    {
        const char* product;
        bool supports119i;
        std::array<bool, kOutputCount> shown;
        std::array<const char*, kOutputCount> captions;
        int rows;
    };
    const Case cases[] = {
        {"QRL0E4 v1.19.i", true, {true, true, true}, {"PGM", "IN2", "DAT"}, 32},
        {"QRL0E4 v1.18", false, {true, true, false}, {"PGM", "IN2", "DAT"}, 32},
        {"QRL1G v1.05.a", true, {true, true, true}, {"PGM", "IN1", "DAT"}, 32},
        {"QRL0G_(VP) v1.05.a", true, {true, true, true}, {"PGM", "IN1", "DAT"}, 150},
        {"QRL1 v1.05.a", true, {true, false, false}, {nullptr, "DAT", nullptr}, 32},
    };
    Rig rig({}, OperatingMode::Engineering);
    OpenOutputsStep(rig);
    OutputsPage* page = Page(rig);
    ControlNumberView* list = page->ControlList();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.product);
        SetUpModel(rig, c.product, c.supports119i);
        for (int o = 0; o < kOutputCount; ++o) {
            SCOPED_TRACE(o);
            const QString caption =
                c.captions[o] ? QString(c.captions[o]) : test_rig::Numbered(87) + QString(" %1").arg(o + 1);
            EXPECT_EQ(page->Output(o)->isVisible(), c.shown[o]);
            EXPECT_EQ(page->Output(o)->title(), caption);
            if (o < 2) {
                EXPECT_EQ(list->model()->headerData(kO1 + o, Qt::Horizontal).toString(), caption);
            }
        }
        EXPECT_FALSE(list->isColumnHidden(kO1));
        EXPECT_EQ(list->isColumnHidden(kO2), !c.shown[1]);
        EXPECT_TRUE(list->isColumnHidden(kO2 + 1) && list->isColumnHidden(kO2 + 2)) << "O3 and O4 are never shown";
        EXPECT_EQ(list->model()->rowCount(), c.rows);
        EXPECT_TRUE(page->ControlGroup()->isVisible());
    }
}

// Each entry of a function list carries its code; a new module type puts every output back to "Manual", and
// "Alarm System" offers its own functions.
TEST(OutputsPage, FunctionListsFollowTheModuleType)
{
    Rig rig({}, OperatingMode::Engineering);
    SetUpModel(rig, "QRL1G v1.05.a");
    OpenOutputsStep(rig);
    ModuleConfig& config = rig.window->Config();
    QComboBox* function = Page(rig)->Output(1)->FunctionBox();
    const auto codes = [function] {
        std::vector<int> listed;
        for (int i = 0; i < function->count(); ++i)
            listed.push_back(function->itemData(i).toInt());
        return listed;
    };
    EXPECT_EQ(codes(), (std::vector<int>{0, 1, 2, 3, 6}));
    Choose(function, test_rig::Numbered(100));
    EXPECT_EQ(config.Outputs().controls[1].function, kOutputClearAlarm);

    ASSERT_TRUE(config.ChooseModuleType(ModuleType::Communicator, false, [] { return true; }));
    EXPECT_EQ(function->currentText(), test_rig::Numbered(97));
    EXPECT_EQ(config.Outputs().controls[1].function, kOutputManual);

    // "Alarm System" comes only from the module (or a template).
    config.ControlWord().moduleType = ModuleType::AlarmSystem;
    config.ApplyReadResults(true);
    EXPECT_EQ(codes(), (std::vector<int>{0, 4, 5}));
    Choose(function, test_rig::Numbered(102));
    EXPECT_EQ(config.Outputs().controls[1].function, kOutputArmStatus);
    EXPECT_EQ(Page(rig)->Output(1)->DurationEdit()->maximumTime(), QTime(9, 6, 7)) << "32767 s";
}

// The help beside the list says who may call: it follows "Answer only registered numbers" and the users' numbers.
TEST(OutputsPage, ControlHelpFollowsTheUsers)
{
    Rig rig({}, OperatingMode::Engineering);
    OpenOutputsStep(rig);
    ModuleConfig& config = rig.window->Config();
    const QLabel* help = Page(rig)->ControlHelpImage();
    EXPECT_TRUE(help->toolTip().startsWith(test_rig::Numbered(487) + "\n\n")) << help->toolTip().toStdString();
    EXPECT_TRUE(help->toolTip().endsWith("2604OCGET"));

    ASSERT_EQ(EditNumber(config.Users(), 1, "37069999999"), NumberEdit::Stored);
    SetAnswerOnlyRegistered(config.Users(), true);
    config.NotifyChanged(SettingsGroup::Users);
    EXPECT_TRUE(
        help->toolTip().startsWith(test_rig::Numbered(486) + ".\n" + test_rig::Numbered(55) + ":\n37069999999\n\n"))
        << help->toolTip().toStdString();
}

// The page fits the window's usual size in every language: nothing scrolls sideways.
TEST(OutputsPage, FitsTheWindowInEveryLanguage)
{
    Rig rig({}, OperatingMode::Engineering);
    SetUpModel(rig, "QRL0E4 v1.19.i");
    rig.window->ApplySizing(SizingForScreen({1920, 1080}));
    OpenOutputsStep(rig);
    auto* scroll = rig.Find<QScrollArea>("CentralScrollArea");
    ASSERT_NE(scroll, nullptr);
    for (int language = 0; language < rig.window->Lang().LanguageCount(); ++language) {
        SCOPED_TRACE(language);
        rig.window->SelectLanguage(language);
        QApplication::processEvents();
        EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());
        EXPECT_EQ(Page(rig)->Output(0)->FunctionBox()->currentText(), test_rig::Numbered(97));
        EXPECT_EQ(Page(rig)->Output(0)->HelpImage()->toolTip(), test_rig::Numbered(506));
    }
}

TEST(OutputsPage, ReadEditAndWrite)
{
    Rig rig(Product("QRL0E4 v1.19.i"));
    PresetOutput(rig, 0, 0x08, 90); // "Manual", pulse, 00:01:30
    PresetOutput(rig, 1, 0x26, 5);  // "Arm / Disarm", biswitch, inverted
    PresetOutput(rig, 2, 0x01, 3);  // "Arm": pulses whatever the module says
    PresetNumber(rig, 0, "37061111111", 0x80);
    PresetNumber(rig, 1, "37062222222", 0xC0);
    ASSERT_TRUE(rig.PlugAndRead());
    OpenOutputsStep(rig);
    OutputsPage* page = Page(rig);
    OutputBox* one = page->Output(0);
    OutputBox* two = page->Output(1);
    OutputBox* dat = page->Output(2);

    EXPECT_EQ(one->FunctionBox()->currentText(), test_rig::Numbered(97));
    EXPECT_TRUE(one->PulseButton()->isChecked());
    EXPECT_TRUE(one->DurationEdit()->isVisible());
    EXPECT_EQ(one->DurationEdit()->time(), QTime(0, 1, 30));
    EXPECT_EQ(one->HelpImage()->toolTip(), test_rig::Numbered(506));
    EXPECT_EQ(two->FunctionBox()->currentText(), test_rig::Numbered(98) + " / " + test_rig::Numbered(99));
    EXPECT_TRUE(two->BiswitchButton()->isChecked());
    EXPECT_FALSE(two->DurationEdit()->isVisible()) << "\"Biswitch\" hides the duration";
    EXPECT_TRUE(two->InversionBox()->isChecked());
    EXPECT_EQ(dat->FunctionBox()->currentText(), test_rig::Numbered(98));
    EXPECT_TRUE(dat->PulseButton()->isChecked());
    EXPECT_FALSE(dat->BiswitchButton()->isEnabled());
    EXPECT_EQ(dat->HelpImage()->toolTip(), test_rig::Numbered(507));
    ControlNumberView* list = page->ControlList();
    EXPECT_EQ(list->model()->index(1, kNumberColumn).data().toString(), "37062222222");
    EXPECT_TRUE(BitShown(list, 1, kO1));
    EXPECT_TRUE(BitShown(list, 1, kO2));
    EXPECT_FALSE(BitShown(list, 0, kO2));

    // OC 1 becomes "Biswitch"; OC 2 loses its inversion; OC DAT clears alarms for 00:02:03.
    MessageService::Instance().ClearRecord();
    one->BiswitchButton()->click();
    EXPECT_FALSE(one->DurationEdit()->isVisible());
    two->InversionBox()->click();
    Choose(dat->FunctionBox(), test_rig::Numbered(100));
    EXPECT_TRUE(MessageService::Instance().Messages().empty()) << "no number switches OC DAT";
    EXPECT_EQ(dat->HelpImage()->toolTip(), test_rig::Numbered(509));
    dat->DurationEdit()->setFocus();
    dat->DurationEdit()->setSelectedSection(QDateTimeEdit::MinuteSection);
    QTest::keyClicks(dat->DurationEdit(), "02");
    EXPECT_EQ(rig.window->Config().Outputs().controls[2].durationSeconds, 123);
    // A third number, typed into the list (other keys are swallowed), that switches OC 2.
    list->setFocus();
    list->EditNumber(2);
    QLineEdit* editor = list->NumberDelegate()->OpenEditor();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "+37063-333333");
    QTest::keyClick(editor, Qt::Key_Return);
    // Enter keeps the text once the key is handled.
    ASSERT_TRUE(test_rig::RunUntil([&] { return list->NumberDelegate()->OpenEditor() == nullptr; }, 1000));
    EXPECT_EQ(list->model()->index(2, kNumberColumn).data().toString(), "37063333333");
    ClickCell(list, 2, kO2);
    EXPECT_TRUE(BitShown(list, 2, kO2));

    ASSERT_TRUE(rig.SendAndReadBack());
    EXPECT_EQ(StoredOutput(rig, 0), (tduomenys{0, 0x00, 0, 90}));
    EXPECT_EQ(StoredOutput(rig, 1), (tduomenys{1, 0x06, 0, 5}));
    EXPECT_EQ(StoredOutput(rig, 2), (tduomenys{2, 0x0B, 0, 123}));
    EXPECT_EQ(StoredNumber(rig, 2), (std::pair<std::string, int>{"37063333333", 0x40}));
    EXPECT_EQ(StoredNumber(rig, 1), (std::pair<std::string, int>{"37062222222", 0xC0}));
    // The read-back shows what the module holds.
    EXPECT_TRUE(one->BiswitchButton()->isChecked());
    EXPECT_EQ(dat->DurationEdit()->time(), QTime(0, 2, 3));
}

// An output that calls switch leaves "Manual": No keeps the numbers' bits, Yes frees the output from them; the
// function changes either way.
TEST(OutputsPage, FunctionChangeAsksAboutTheControlNumbers)
{
    Rig rig;
    PresetNumber(rig, 0, "37061111111", 0x80);
    PresetNumber(rig, 1, "37062222222", 0xC0);
    ASSERT_TRUE(rig.PlugAndRead());
    OpenOutputsStep(rig);
    OutputsPage* page = Page(rig);
    QComboBox* function = page->Output(0)->FunctionBox();
    const OutputsGroup before = rig.window->Config().Outputs();
    MessageService& dialogs = MessageService::Instance();
    dialogs.ClearRecord();

    dialogs.SetNextAnswer(kResultNo);
    Choose(function, test_rig::Numbered(98));
    ASSERT_EQ(dialogs.Messages().size(), 1u);
    EXPECT_EQ(dialogs.Messages()[0].text, test_rig::Numbered(109) + "\n\n37061111111; 37062222222");
    EXPECT_EQ(dialogs.Messages()[0].buttons, kButtonYes | kButtonNo);
    EXPECT_EQ(rig.window->Config().Outputs().controlNumbers, before.controlNumbers);
    EXPECT_EQ(function->currentText(), test_rig::Numbered(98));

    // Back to "Manual" asks nothing; leaving it again asks again, and Yes frees the output.
    Choose(function, test_rig::Numbered(97));
    dialogs.SetNextAnswer(kResultYes);
    Choose(function, test_rig::Numbered(98));
    EXPECT_EQ(function->currentText(), test_rig::Numbered(98));
    ControlNumberView* list = page->ControlList();
    EXPECT_EQ(list->model()->index(0, kNumberColumn).data().toString(), "") << "it switched only OC 1";
    EXPECT_FALSE(BitShown(list, 1, kO1));
    EXPECT_TRUE(BitShown(list, 1, kO2));
    EXPECT_EQ(dialogs.Messages().size(), 2u);
}

// A click on an output cell toggles its bit and "Clear selected" frees an entry, both sent with the next write.
// Space toggles the focused cell from the keyboard.
TEST(OutputsPage, ControlListTogglesAndClears)
{
    Rig rig;
    PresetNumber(rig, 0, "37061111111", 0x80);
    PresetNumber(rig, 1, "37062222222", 0xC0);
    ASSERT_TRUE(rig.PlugAndRead());
    OpenOutputsStep(rig);
    ControlNumberView* list = Page(rig)->ControlList();

    ClickCell(list, 0, kO2);
    EXPECT_EQ(rig.window->Config().Outputs().controlNumbers[0].OutputMask, 0xC0);
    ClickCell(list, 3, kO1);
    EXPECT_FALSE(BitShown(list, 3, kO1)) << "a free entry switches nothing";
    list->setFocus();
    list->setCurrentIndex(list->model()->index(0, kO1));
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_EQ(rig.window->Config().Outputs().controlNumbers[0].OutputMask, 0x40);
    EXPECT_EQ(StoredNumber(rig, 0).second, 0x80) << "toggled bits wait for the write";

    ClickCell(list, 1, kNumberColumn);
    ASSERT_NE(list->NumberDelegate()->OpenEditor(), nullptr) << "a click on a number edits it";
    QTest::keyClick(list->NumberDelegate()->OpenEditor(), Qt::Key_Escape);
    rig.Find<QPushButton>("OutputControlClearButton")->click();
    EXPECT_EQ(rig.window->Config().Outputs().controlNumbers[1], ControlNumberEntry{});
    EXPECT_EQ(list->model()->index(1, kNumberColumn).data().toString(), "");
    QTest::qWait(200);
    EXPECT_EQ(StoredNumber(rig, 1), (std::pair<std::string, int>{"37062222222", 0xC0})) << "nothing sent yet";
}

// "ESIM" on a QRL1-family module hides the list; its numbers stay in the model. A QRL0 keeps it.
TEST(OutputsPage, EsimHidesTheControlListOnQrl1)
{
    Rig rig({}, OperatingMode::Engineering);
    OpenOutputsStep(rig);
    ModuleConfig& config = rig.window->Config();
    config.Outputs().controlNumbers[0] = {"37061111111", 0x80};
    for (const char* product : {"QRL1G v1.05.a", "QRL0E4 v1.19.i"}) {
        SCOPED_TRACE(product);
        SetUpModel(rig, product);
        config.ChooseSimType(SimType::Esim);
        EXPECT_EQ(Page(rig)->ControlGroup()->isVisible(), std::string_view(product) != "QRL1G v1.05.a");
        EXPECT_EQ(config.Outputs().controlNumbers[0].Number, "37061111111");
        config.ChooseSimType(SimType::Regular);
        EXPECT_TRUE(Page(rig)->ControlGroup()->isVisible());
    }
}

} // namespace
} // namespace qrl::gui
