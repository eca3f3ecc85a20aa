/*
 * Drives the GSM modem step of the real main window against the simulated module. The tests read
 * an APN and check that it is trimmed and offered completions, toggle the SIM PIN and SIM type
 * controls and check that the values reach the window's ModuleConfig, run a network refresh and
 * read the operator table, and check the error shown when a refresh is refused. Each test builds
 * its own Rig, whose numbered language file makes phrase N read "#N", so captions and messages are
 * matched by phrase number. Combo choices are made by setting the index and then emitting
 * activated, the signal the page's bindings listen to.
 */
#include "gui/gsm_modem_page.h"
#include "gui/lang_adapter.h"
#include "gui/progress_window.h"
#include "gui/wizard_steps.h"
#include "gui_rig.h"
#include "util/phrase_ids.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTabWidget>

namespace qrl::gui {
namespace {

using test_rig::Bytes;
using test_rig::Rig;

QString Cell(const QTableView* view, int row, int column)
{
    return view->model()->index(row, column).data().toString();
}

TEST(GsmModemPage, ShowsTheModuleAndEditsTheModel)
{
    Rig rig;
    // The store key with code 0x81 is what ApnEdit shows; the two leading blanks test the
    // trimming.
    rig.module->Settings().Set({0x81, 0, 0}, Bytes("  internet.demo"));
    ASSERT_TRUE(rig.PlugAndRead());
    auto* apn = rig.Find<QLineEdit>("ApnEdit");
    EXPECT_EQ(apn->text(), "internet.demo") << "leading blanks and the zero padding are trimmed";
    ASSERT_NE(apn->completer(), nullptr);
    EXPECT_GT(apn->completer()->model()->rowCount(), 0) << "APN.txt gives the completions";

    // The simulated QRL1G is of the QRL1 family and a G model: SIM type row and the G captions.
    EXPECT_FALSE(rig.Find<QWidget>("SimTypeRow")->isHidden());
    EXPECT_EQ(rig.Find<QRadioButton>("RadioPriority4G")->text(), test_rig::Numbered(563));
    EXPECT_FALSE(rig.Find<QRadioButton>("RadioPriority4G")->text().isEmpty());

    // "Use SIM PIN" decides whether the PIN can be typed; the PIN keeps digits only.
    auto* useSimPin = rig.Find<QCheckBox>("UseSimPinBox");
    auto* pin = rig.Find<QLineEdit>("SimPinEdit");
    // Each pass sets the box and checks the config flag and the read-only state; ending on true
    // leaves the PIN field editable for the typed keys.
    for (const bool on : {true, false, true}) {
        useSimPin->setChecked(on);
        EXPECT_EQ(rig.window->Config().ControlWord().useSimPin, on);
        EXPECT_EQ(pin->isReadOnly(), !on);
    }
    pin->clear();
    // The letter is dropped, so "12a34" is stored as "1234".
    QTest::keyClicks(pin, "12a34");
    EXPECT_EQ(rig.window->Config().Gsm().simPin, "1234");

    // Choosing "ESIM" on a QRL1-family module hides the APN group and the SIM PIN row.
    auto* simType = rig.Find<QComboBox>("SimTypeBox");
    // Index 0 is ESIM and index 1 the regular SIM; activated is emitted by hand because
    // setCurrentIndex alone does not emit it.
    simType->setCurrentIndex(0);
    emit simType->activated(0);
    EXPECT_EQ(rig.window->Config().Gsm().simType, SimType::Esim);
    EXPECT_TRUE(rig.Find<QGroupBox>("ApnGroup")->isHidden());
    EXPECT_TRUE(rig.Find<QWidget>("SimPinRow")->isHidden());
    simType->setCurrentIndex(1);
    emit simType->activated(1);
    EXPECT_EQ(rig.window->Config().Gsm().simType, SimType::Regular);
    EXPECT_FALSE(rig.Find<QGroupBox>("ApnGroup")->isHidden());
}

TEST(GsmModemPage, RefreshFillsTheOperatorListFromTheScan)
{
    sim::SimulatorOptions so;
    so.scanDelayMs = 1500; // page 0 is asked again until the scan is over
    Rig rig(so);
    // Reported in descending order of their identifiers; one UTRAN operator and one the list leaves out.
    rig.module->SetOperators({
        {1, "Gamma", "24699", 10, 0},
        {2, "Beta 3", "24650", 20, 2},
        {1, "Hidden", "24640", 20, 0x39},
        {1, "Alpha", "2461", 5, 7},
    });
    ASSERT_TRUE(rig.PlugAndRead());
    // A refresh is refused while the set-up or registered state is off (see the next test), so
    // both LEDs are waited for first.
    ASSERT_TRUE(test_rig::RunUntil(
        [&] {
            return rig.Find<QLabel>("SettedUpLed")->property("on").toBool() &&
                   rig.Find<QLabel>("GsmAttachedLed")->property("on").toBool();
        },
        5000));

    rig.Find<QPushButton>("RefreshNetworksButton")->click();
    // The refresh runs with the progress window shown; the wait allows for the 1500 ms scan delay.
    ASSERT_TRUE(rig.window->Config().Refresh()->Running());
    EXPECT_TRUE(rig.window->Progress()->isVisible());
    ASSERT_TRUE(test_rig::RunUntil([&] { return !rig.window->Config().Refresh()->Running(); }, 15000));
    EXPECT_FALSE(rig.window->Progress()->isVisible());

    const QTableView* view = rig.Find<QTableView>("VSTGSM");
    // Four operators are reported but three rows appear: "Hidden" is left out, the UTRAN entry's
    // name gains " 3G", and the rows come in the reverse of the reported order.
    ASSERT_EQ(view->model()->rowCount(), 3);
    const std::pair<const char*, const char*> expected[] = {
        {"Alpha", "2461"}, {"Beta 3 3G", "24650"}, {"Gamma", "24699"}};
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(Cell(view, row, 0), expected[row].first);
        EXPECT_EQ(Cell(view, row, 1), expected[row].second);
    }
    EXPECT_TRUE(MessageService::Instance().Messages().empty());

    // A manual choice: "Manual" enables the list, a click checks one row alone.
    rig.Find<QCheckBox>("ManualOperatorBox")->setChecked(true);
    EXPECT_TRUE(view->isEnabled());
    // A click on row 1 makes its code the chosen network and leaves only that row checked.
    emit rig.Find<QTableView>("VSTGSM")->clicked(view->model()->index(1, 0));
    EXPECT_EQ(SelectedNetworkChoice(rig.window->Config().Gsm()), std::optional<AnsiString>("24650"));
    EXPECT_EQ(view->model()->index(1, 0).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(view->model()->index(0, 0).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
}

TEST(GsmModemPage, RefreshRefusedWithoutAModemNamesThePage)
{
    Rig rig;
    auto* page = rig.window->Wizard()->FindPage<GsmModemPage>();
    ASSERT_NE(page, nullptr);
    // Without a module the click returns quietly: no message and no refresh.
    page->RefreshNetworksClicked();
    EXPECT_TRUE(MessageService::Instance().Messages().empty()) << "no module: nothing happens";

    ASSERT_TRUE(rig.PlugAndRead());
    struct Case
    {
        const char* name;
        bool configured;
        bool registered;
        int phrase;
    };
    // Each case turns one state off through ShowStatus, without the module's help, and expects
    // that state's phrase followed by the page's name.
    const Case cases[] = {
        {"not set up", false, true, 160},
        {"not registered", true, false, 161},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared per case so that the single message counted belongs to this attempt.
        MessageService::Instance().ClearRecord();
        StatusDisplay status;
        status.configuredLed = c.configured;
        status.registeredLed = c.registered;
        page->ShowStatus(status);
        page->RefreshNetworksClicked();
        EXPECT_FALSE(rig.window->Config().Refresh()->Running());
        const auto& shown = MessageService::Instance().Messages();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].kind, MessageKind::Error);
        EXPECT_EQ(shown[0].text, test_rig::Numbered(c.phrase) + " (GSM Modem Settings)");
    }
}

TEST(GsmModemPage, LanguageSwitchKeepsTheSimTypeAndRetranslates)
{
    Rig rig;
    ASSERT_TRUE(rig.PlugAndRead());
    ASSERT_TRUE(rig.window->FirstIdleStep());
    auto* simType = rig.Find<QComboBox>("SimTypeBox");
    // Index 1 is the regular SIM and 0 ESIM, so this picks the type the module did not report.
    const int chosen = rig.window->Config().Gsm().simType == SimType::Esim ? 1 : 0; // the other one
    simType->setCurrentIndex(chosen);
    emit simType->activated(chosen);
    const QString englishButton = rig.Find<QPushButton>("RefreshNetworksButton")->text();
    // Language 1 translates the SIM type items while the chosen index stays.
    rig.window->SelectLanguage(1);
    EXPECT_EQ(simType->currentIndex(), chosen);
    EXPECT_EQ(simType->itemText(1), QString::fromUtf8("Įprasta SIM"));
    EXPECT_NE(rig.Find<QPushButton>("RefreshNetworksButton")->text(), englishButton);
    EXPECT_EQ(rig.Find<QRadioButton>("RadioPriority2G")->text(), test_rig::Numbered(564))
        << "a G model shows the phrases, whatever the language file's control entry says";
    // Back in language 0 the English item text returns with the same choice.
    rig.window->SelectLanguage(0);
    EXPECT_EQ(simType->currentIndex(), chosen);
    EXPECT_EQ(simType->itemText(1), "Regular SIM");
}

TEST(GsmModemPage, SignalPictureOpensTheStep)
{
    Rig rig;
    ASSERT_TRUE(rig.PlugAndRead());
    WizardSheet* wizard = rig.window->Wizard();
    // Moves the wizard to the users step first, so reaching the GSM page later can only come from
    // the click on the picture.
    wizard->StepClicked(wizard->Step(kStepUsers));
    auto* pages = rig.Find<QTabWidget>("PageControl1");
    pages->setCurrentIndex(kMainPageMainScreen);
    // A click on the signal picture switches the tab to the wizard and opens the GSM modem page.
    QTest::mouseClick(rig.Find<QLabel>("GsmSignalImage"), Qt::LeftButton);
    EXPECT_EQ(pages->currentIndex(), kMainPageWizard);
    EXPECT_EQ(wizard->CurrentPage(), kPageGsmModem);
}

} // namespace
} // namespace qrl::gui
