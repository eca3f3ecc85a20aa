// The control panel link ("System settings" of the GSM Modem step) against the simulator: the page the module
// type chooses, the SERIAL fields read, edited and written, "Try to connect" with the status line the
// simulated panel's answers fill, and the panel's wrong-password warning that sends the user to the field.

#include "gui/gsm_modem_page.h"
#include "gui/lang_adapter.h"
#include "gui/panel_link_panel.h"
#include "gui/wizard_steps.h"
#include "gui_rig.h"
#include "settings/qrl2cr.h"
#include "util/phrase_ids.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <string>
#include <vector>

namespace qrl::gui {
namespace {

using test_rig::Choose;
using test_rig::kReadLimitMs;
using test_rig::Rig;

constexpr std::uint8_t kControlWord = 0x8A;
constexpr std::uint8_t kPcPassword = 0xA2;
constexpr std::uint8_t kSerialConfiguration = 0xB2;
constexpr std::uint8_t kSerialBaudrate = 0xB3;

// The module's control word with this module type and arming method.
void StoreModuleType(sim::ModuleSimulator& module, ModuleType type, bool armWithUserCode = false)
{
    const std::uint32_t stored = module.Settings().ModuleControlWord();
    Qrl2cr word = DecodeQrl2cr(stored);
    word.moduleType = type;
    word.armWithUserCode = armWithUserCode;
    const std::uint32_t value = ComposeQrl2crWord(word, (stored >> 31) != 0);
    module.Settings().Set({kControlWord, 0, 0}, tduomenys{std::uint8_t(value >> 24), std::uint8_t(value >> 16),
                                                          std::uint8_t(value >> 8), std::uint8_t(value)});
}

tduomenys Stored(const Rig& rig, std::uint8_t code, std::size_t count)
{
    const tduomenys stored = rig.module->Settings().Get({code, 0, 0}).value_or(tduomenys{});
    return tduomenys(stored.begin(), stored.begin() + static_cast<std::ptrdiff_t>(std::min(count, stored.size())));
}

PanelLinkPanel* Panel(const Rig& rig)
{
    return rig.window->Wizard()->FindPage<GsmModemPage>()->PanelLink();
}

TEST(PanelLinkPage, SerialFieldsReadEditAndWrite)
{
    Rig rig;
    StoreModuleType(*rig.module, ModuleType::Magellan);
    rig.module->Settings().Set({kPcPassword, 0, 0}, tduomenys{0x12, 0x3A});
    rig.module->Settings().Set({kSerialConfiguration, 0, 0}, tduomenys{2});
    rig.module->Settings().Set({kSerialBaudrate, 0, 0}, tduomenys{0x00, 0x00, 0x96, 0x00});
    ASSERT_TRUE(rig.PlugAndRead());

    auto* password = rig.Find<QLineEdit>("SerialPcPasswordEdit");
    auto* series = rig.Find<QComboBox>("SerialPanelSeriesBox");
    auto* baud = rig.Find<QComboBox>("SerialBaudRateBox");
    EXPECT_EQ(Panel(rig)->Pages()->currentIndex(), PanelLinkPanel::kSerialPage);
    EXPECT_EQ(password->text(), "1230") << "the nibble A is the digit 0";
    EXPECT_EQ(series->currentText(), "EVO");
    EXPECT_FALSE(baud->isHidden());
    EXPECT_EQ(baud->currentText(), "38400");

    // Typed keys other than digits are dropped, and the field keeps four digits.
    password->selectAll();
    QTest::keyClicks(password, "2x9050");
    EXPECT_EQ(rig.window->Config().PanelLink().pcPassword, "2905");
    EXPECT_EQ(password->text(), "2905");

    // Choosing "SP" hides the baud rate list, "EVO" shows it again.
    Choose(series, 1);
    EXPECT_EQ(rig.window->Config().PanelLink().panelSeries, PanelSeries::SP);
    EXPECT_TRUE(baud->isHidden());
    EXPECT_TRUE(rig.Find<QLabel>("SerialBaudRateLabel")->isHidden());
    Choose(series, 2);
    EXPECT_FALSE(baud->isHidden());
    Choose(baud, 0);
    EXPECT_EQ(rig.window->Config().PanelLink().baudRate, kBaudRate57600);

    rig.window->Config().Users().AccessPIN = "1234"; // the write needs an access PIN
    rig.window->Wizard()->SendDataButton()->click();
    ASSERT_TRUE(test_rig::RunUntil([&] { return rig.window->ReadsCompleted() == 2; }, 2 * kReadLimitMs));
    EXPECT_EQ(Stored(rig, kPcPassword, 2), (tduomenys{0x29, 0xA5}));
    EXPECT_EQ(Stored(rig, kSerialConfiguration, 1), tduomenys{2});
    EXPECT_EQ(Stored(rig, kSerialBaudrate, 4), (tduomenys{0x00, 0x00, 0xE1, 0x00}));
    EXPECT_EQ(password->text(), "2905") << "read back";
    EXPECT_EQ(baud->currentText(), "57600");
}

TEST(PanelLinkPage, ModuleTypeChoosesThePage)
{
    Rig rig;
    StoreModuleType(*rig.module, ModuleType::AdvancedCommunicator, true);
    ASSERT_TRUE(rig.PlugAndRead());
    PanelLinkPanel* panel = Panel(rig);
    auto* quickArm = rig.Find<QRadioButton>("KeybusQuickArmRadio");
    auto* userCode = rig.Find<QRadioButton>("KeybusUserCodeRadio");
    EXPECT_EQ(panel->Pages()->currentIndex(), PanelLinkPanel::kKeybusPage);
    EXPECT_TRUE(userCode->isChecked()) << "bit 29 of the module's control word";
    EXPECT_EQ(quickArm->text(), "Arm the system using \"Quick arm keys\"");
    quickArm->click();
    EXPECT_FALSE(rig.window->Config().ControlWord().armWithUserCode);

    // The captions are made of the language's words.
    rig.window->SelectLanguage(1);
    EXPECT_EQ(userCode->text(), QString::fromUtf8("Įjungti apsaugą \"Vartotojo kodu\""));
    rig.window->SelectLanguage(0);
    EXPECT_EQ(userCode->text(), "Arm the system using \"User code\"");

    struct Case
    {
        ModuleType type;
        std::optional<int> page; // none: the group is hidden
    };
    const Case cases[] = {
        {ModuleType::Magellan, PanelLinkPanel::kSerialPage},
        {ModuleType::Communicator, PanelLinkPanel::kCommunicatorPage},
        {ModuleType::Norvanta, std::nullopt},
        {ModuleType::AdvancedCommunicator, PanelLinkPanel::kKeybusPage},
        {ModuleType::Auto, PanelLinkPanel::kCommunicatorPage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        ASSERT_TRUE(rig.window->Config().ChooseModuleType(c.type, false, [] { return true; }));
        EXPECT_EQ(panel->isHidden(), !c.page);
        if (c.page) {
            EXPECT_EQ(panel->Pages()->currentIndex(), *c.page);
        }
    }
}

// "Try to connect" against a panel whose PC password is 6951: a wrong password first, then the panel not
// answering (its records queued as the module would send them), then the right password.
TEST(PanelLinkPage, TryToConnectShowsThePanelsAnswers)
{
    sim::SimulatorOptions options;
    options.panelPcPassword = "6951";
    Rig rig(options);
    StoreModuleType(*rig.module, ModuleType::Magellan);
    rig.module->Settings().Set({kSerialConfiguration, 0, 0}, tduomenys{1});
    auto* button = rig.Find<QPushButton>("SerialTryConnectButton");
    auto* status = rig.Find<QLabel>("SerialLinkStatus");
    auto* password = rig.Find<QLineEdit>("SerialPcPasswordEdit");
    EXPECT_FALSE(button->isEnabled()) << "no module";
    ASSERT_TRUE(rig.PlugAndRead());
    ASSERT_TRUE(button->isEnabled());
    const QFont normalFont = Panel(rig)->font();
    const auto colour = [status] { return status->palette().color(QPalette::WindowText); };
    const auto waitFor = [&](const QString& text) {
        return test_rig::RunUntil([&] { return status->text() == text; }, 5000);
    };

    struct Case
    {
        const char* name;
        const char* typed;               // nullptr: the records come from the test
        std::vector<std::uint8_t> queue; // the panel's final record when typed is nullptr
        QString text;
        QColor colour;
        bool smaller; // the two lines of "not answering" in the smaller font
    };
    const Case cases[] = {
        {"wrong password", "1111", {}, test_rig::Numbered(404), QColor(0xFF, 0x00, 0x00), false},
        {"panel not answering",
         nullptr,
         {0x28, 11, 0},
         test_rig::Numbered(473) + "\n" + test_rig::Numbered(474),
         QColor(0xFF, 0x00, 0x00),
         true},
        {"right password", "6951", {}, test_rig::Numbered(403), QColor(0x00, 0x80, 0x00), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.typed) {
            password->selectAll();
            QTest::keyClicks(password, c.typed);
            button->click();
            ASSERT_TRUE(waitFor(test_rig::Numbered(166)));
            EXPECT_EQ(colour(), QColor(Qt::black));
        } else {
            rig.module->QueueLiveRecord({0x28, 1, 0});
            rig.module->QueueLiveRecord(c.queue);
        }
        ASSERT_TRUE(waitFor(c.text));
        EXPECT_EQ(colour(), c.colour);
        EXPECT_EQ(status->font().pointSizeF() < normalFont.pointSizeF(), c.smaller);
    }
    EXPECT_FALSE(rig.window->Config().PanelLink().connectionAttempt) << "the connection ends the attempt";

    rig.bus.Unplug(*rig.module);
    EXPECT_TRUE(test_rig::RunUntil([&] { return !button->isEnabled(); }, 2000)) << "the module went away";
}

// The panel's first wrong-password report of the run opens the GSM Modem step with the field blinking.
TEST(PanelLinkPage, WrongPasswordWarningSendsTheUserToTheField)
{
    sim::SimulatorOptions options;
    options.panelPcPassword = "6951";
    Rig rig(options);
    StoreModuleType(*rig.module, ModuleType::Magellan);
    rig.module->Settings().Set({kSerialConfiguration, 0, 0}, tduomenys{2}); // EVO: its report is [3012]
    ASSERT_TRUE(rig.PlugAndRead());
    rig.window->EnterWizard();
    rig.window->OpenStep(kStepUsers);
    ASSERT_NE(rig.window->Wizard()->CurrentPage(), kPageGsmModem);
    EXPECT_FALSE(Panel(rig)->PasswordEmphasized());

    rig.Find<QPushButton>("SerialTryConnectButton")->click(); // with the module's "0000"
    const auto& shown = MessageService::Instance().Messages();
    ASSERT_TRUE(test_rig::RunUntil([&] { return !shown.empty(); }, 5000));
    EXPECT_EQ(shown[0].text, "[3012] " + test_rig::Numbered(477));
    EXPECT_EQ(rig.window->Wizard()->CurrentPage(), kPageGsmModem);
    EXPECT_TRUE(Panel(rig)->PasswordEmphasized()) << "the field blinks";
    EXPECT_TRUE(test_rig::RunUntil([&] { return !Panel(rig)->PasswordEmphasized(); }, 1000)) << "and goes off again";
}

TEST(PanelLinkPage, PasswordThatIsNotHexIsRefusedWithItsCharacter)
{
    Rig rig;
    StoreModuleType(*rig.module, ModuleType::Magellan);
    ASSERT_TRUE(rig.PlugAndRead());
    rig.window->Config().PanelLink().pcPassword = "12G4"; // not from the field, which keeps digits only
    rig.Find<QPushButton>("SerialTryConnectButton")->click();
    const auto& shown = MessageService::Instance().Messages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Ne HEX G");
    EXPECT_EQ(shown[0].kind, MessageKind::Error);
    QTest::qWait(100);
    const auto& received = rig.module->Received();
    EXPECT_EQ(std::count_if(received.begin(), received.end(), [](const auto& r) { return r.report[1] == 0x32; }), 0)
        << "nothing of the attempt was sent";
}

} // namespace
} // namespace qrl::gui
