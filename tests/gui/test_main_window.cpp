/*
 * Tests the main window and the wizard sheet through a shared rig that pairs the window with a
 * simulated module on a simulated bus. The main-window tests build a fresh WindowRig, plug the
 * module where needed, and poll with RunUntil until the window reports a link, a finished read or
 * a message. MessageService records each message shown and also supplies the next answer for an
 * input prompt. The wizard tests mostly drive a standalone WizardSheet, checking how visible steps
 * stack, which page a step opens and when a page stores its pending edits. The final test checks
 * SizingForScreen against a table of screen sizes.
 */
#include "gui/dialogs.h"
#include "gui/lang_adapter.h"
#include "gui/main_window.h"
#include "gui/progress_window.h"
#include "gui/settings_page.h"
#include "gui/wizard_steps.h"
#include "gui_rig.h"
#include "link/qt_timer_service.h"
#include "link/sim_bus.h"
#include "settings/module_state.h"
#include "sim/module_simulator.h"
#include "support/temp_dir.h"
#include "util/ini.h"
#include "util/phrase_ids.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

namespace qrl::gui {
namespace {

using test_rig::kReadLimitMs;

// Copies the characters one byte each, with no trailing zero, into the byte form the module
// settings store takes.
std::vector<std::uint8_t> Text(std::string_view s)
{
    return {s.begin(), s.end()};
}

// The shared rig, with the steps these tests take one by one.
struct WindowRig : test_rig::Rig
{
    // The service-mode test is the only one here that passes a mode other than Normal.
    explicit WindowRig(OperatingMode mode = OperatingMode::Normal) : Rig({}, mode) {}

    void Plug()
    {
        // An ASSERT inside this helper returns only from Plug, so the failure is recorded but the
        // calling test carries on.
        bus.Plug(*module);
        ASSERT_TRUE(test_rig::RunUntil([&] { return window->Link().Connected(); }, 3000));
    }
    bool WaitForRead()
    {
        // Returns a bool rather than asserting, so each caller can decide whether a missing read
        // ends the test.
        return test_rig::RunUntil([&] { return window->ReadsCompleted() > 0; }, kReadLimitMs);
    }
    QString ModuleLabel() const { return window->findChild<QLabel*>("ModuleLabel")->text(); }
};

// Before any module is plugged, the title already carries the version and the label shows the
// disconnected text.
TEST(MainWindow, ConnectReadsTheModuleIntoTheModelAndShowsIt)
{
    WindowRig rig;
    // Stored before plugging, so the full read must carry this value into the model's GSM APN.
    rig.module->Settings().Set({0x81, 0, 0}, Text("apn.from.module"));
    ASSERT_TRUE(test_rig::RunUntil([&] { return rig.window->windowTitle().endsWith(" v1.45"); }, 2000));
    EXPECT_EQ(rig.ModuleLabel(), test_rig::Numbered(25));
    EXPECT_FALSE(rig.window->ModulePagesShown());

    // The progress window hides once the read ends, so its peaks are sampled every 5 ms while the
    // read is still running.
    int largestTotal = 0, largestValue = 0;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        largestTotal = std::max(largestTotal, rig.window->Progress()->ProgressMaximum());
        // The value is sampled only while the window is visible, so a reset after hiding cannot
        // lower the recorded peak.
        if (rig.window->Progress()->isVisible())
            largestValue = std::max(largestValue, rig.window->Progress()->ProgressValue());
    });
    watch.start(5);
    rig.Plug();
    ASSERT_TRUE(rig.WaitForRead());
    EXPECT_EQ(rig.window->Config().Gsm().apn, "apn.from.module");
    EXPECT_EQ(rig.ModuleLabel(), "QRL1G v1.05.a SN: 1235300017");
    EXPECT_TRUE(rig.window->ModulePagesShown());
    EXPECT_FALSE(rig.window->Progress()->isVisible());
    // A total above 100 means each read item is counted, not each read phase.
    EXPECT_GT(largestTotal, 100) << "progress counts items, not steps";
    // The visible value passed half the total, so progress was shown for most of the read.
    EXPECT_GT(largestValue, largestTotal / 2);
    EXPECT_TRUE(MessageService::Instance().Messages().empty());
    EXPECT_TRUE(rig.module->Clock().has_value()) << "the clock is set at connect";

    // The status report reaches the grid and the signal picture.
    ASSERT_TRUE(test_rig::RunUntil([&] { return rig.window->Status().grid[1][1] == "Present: 1"; }, 3000));
    // The signal picture has its own timeout because it may update after the grid.
    ASSERT_TRUE(test_rig::RunUntil([&] { return rig.window->Status().signalPicture > 0; }, 5000));

    // Unplugging must hide the module pages again and restore the disconnected label.
    rig.bus.Unplug(*rig.module);
    ASSERT_TRUE(test_rig::RunUntil([&] { return !rig.window->ModulePagesShown(); }, 3000));
    EXPECT_EQ(rig.ModuleLabel(), test_rig::Numbered(25));
}

TEST(MainWindow, UsbPasswordPrompt)
{
    struct Case
    {
        const char* name;
        std::optional<QString> answer;
        bool reads;
    };
    // A nullopt answer plays the Cancel press; only the correct password lets the read run.
    const Case cases[] = {{"OK with the password", QString("4321"), true}, {"Cancel", std::nullopt, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WindowRig rig;
        // Sets the password the prompt must match before the control word asks for it.
        rig.module->Settings().Set({0x87, 0, 0}, Text("4321"));
        tduomenys word = rig.module->Settings().Get({0x8A, 0, 0}).value();
        word[3] |= 0x01; // password asked at connect
        rig.module->Settings().Set({0x8A, 0, 0}, word);
        // Confirms that the change to byte 3 shows as bit 0 of the control word before plugging.
        ASSERT_TRUE(rig.module->Settings().ModuleControlWord() & 1u);
        MessageService::Instance().SetNextInput(c.answer);
        rig.Plug();
        if (c.reads) {
            ASSERT_TRUE(rig.WaitForRead());
            EXPECT_FALSE(rig.module->PasswordRequired());
            EXPECT_EQ(rig.quits, 0);
        } else {
            // On Cancel the window quits. The extra 200 ms gives a stray read time to start, so
            // the checks below would catch it.
            ASSERT_TRUE(test_rig::RunUntil([&] { return rig.quits > 0; }, 3000));
            QTest::qWait(200);
            EXPECT_EQ(rig.window->ReadsCompleted(), 0);
            EXPECT_FALSE(rig.window->Link().ReadingAll());
        }
        // Both paths must show the prompt exactly once.
        ASSERT_EQ(MessageService::Instance().InputPrompts().size(), 1u);
    }
}

TEST(MainWindow, ReadTimeOutIsReported)
{
    WindowRig rig;
    rig.Plug();
    // The module stops answering in the middle of the read.
    ASSERT_TRUE(test_rig::RunUntil([&] { return rig.window->Progress()->ProgressValue() > 20; }, 5000));
    rig.module->SetDropProbability(1.0);
    ASSERT_TRUE(test_rig::RunUntil([&] { return !MessageService::Instance().Messages().empty(); }, kReadLimitMs));
    const auto& shown = MessageService::Instance().Messages().front();
    EXPECT_EQ(shown.kind, MessageKind::Error);
    EXPECT_EQ(shown.text, test_rig::Numbered(39));
    // Guards against the phrase lookup and the shown text both being empty and still comparing
    // equal.
    EXPECT_FALSE(shown.text.isEmpty());
    EXPECT_EQ(rig.window->ReadsCompleted(), 0);
    EXPECT_FALSE(rig.window->Progress()->isVisible());
}

TEST(MainWindow, LanguageSwitchTranslatesAndIsRemembered)
{
    WindowRig rig;
    // The idle step must complete before the language box is driven.
    ASSERT_TRUE(rig.window->FirstIdleStep());
    auto* box = rig.window->findChild<QComboBox*>("LanguageBox");
    ASSERT_GE(box->count(), 2);
    const TLangObject& lang = rig.window->Lang();
    // Switching language updates the box, the language object and the ini entry, translates the
    // buttons, and keeps the title and module label.
    rig.window->SelectLanguage(1);
    EXPECT_EQ(box->currentIndex(), 1);
    EXPECT_EQ(lang.CurrentIndex(), 1);
    EXPECT_TRUE(rig.window->windowTitle().endsWith(" v1.45"));
    EXPECT_EQ(ReadIniValue("Settings", "Language", ""), lang.CurrentName());
    EXPECT_EQ(rig.ModuleLabel(), test_rig::Numbered(25));
    EXPECT_EQ(rig.window->findChild<QPushButton*>("ManualConfigButton")->text(),
              QString::fromUtf8("Rankinis konfigūravimas"));
    rig.window->SelectLanguage(0);
    EXPECT_EQ(rig.window->findChild<QPushButton*>("ManualConfigButton")->text(), "Manual Configuration");
    EXPECT_EQ(box->currentIndex(), 0);
    EXPECT_EQ(ReadIniValue("Settings", "Language", ""), lang.CurrentName());
}

TEST(MainWindow, ServiceModeShowsLogAndMainScreenTabs)
{
    // In Normal mode no tab stays visible; in Service mode only the log and main-screen tabs are
    // shown.
    for (const OperatingMode mode : {OperatingMode::Normal, OperatingMode::Service}) {
        WindowRig rig(mode);
        auto* pages = rig.window->findChild<QTabWidget*>("PageControl1");
        const bool service = mode == OperatingMode::Service;
        for (int i = 0; i < pages->count(); ++i)
            EXPECT_EQ(pages->isTabVisible(i), service && (i == kMainPageLog || i == kMainPageMainScreen)) << i;
    }
}

// ---- Wizard steps ----

std::vector<QString> Column(const WizardSheet& sheet)
{
    // Visible steps are collected with their top edge and sorted by it, so names come out in
    // on-screen order. Each step must sit exactly kStepHeight + 1 below the previous one; with a
    // height of 20, tops at 0 and 21 pass, and 0 and 25 fail.
    std::vector<std::pair<int, QString>> visible;
    for (int pos = 0; pos < kStepCount; ++pos)
        if (!sheet.Step(pos)->isHidden())
            visible.emplace_back(sheet.Step(pos)->y(), sheet.Step(pos)->objectName());
    std::sort(visible.begin(), visible.end());
    std::vector<QString> names;
    for (std::size_t i = 0; i < visible.size(); ++i) {
        names.push_back(visible[i].second);
        if (i > 0) {
            EXPECT_EQ(visible[i].first, visible[i - 1].first + kStepHeight + 1) << "no gap before " << i;
        }
    }
    return names;
}

TEST(WizardSteps, RestackLeavesNoGaps)
{
    WizardSheet sheet;
    const std::vector<QString> start{"StepGsmModem", "StepCloud",  "StepGprs",   "StepUsers",
                                     "StepPhrases",  "StepInputs", "StepOutputs"};
    // A fresh sheet shows these seven steps in this order.
    EXPECT_EQ(Column(sheet), start);

    ModelLayout layout;
    layout.remoteServerStep = true;
    // Turning on the remote-server step appends it after the others without leaving a gap.
    sheet.ApplyLayout(layout, ModuleTypeLayout{}, SimTypeLayout{});
    std::vector<QString> withRemote = start;
    withRemote.push_back("StepRemoteServer");
    EXPECT_EQ(Column(sheet), withRemote);

    ModuleTypeLayout norvanta;
    norvanta.inputsOutputsSteps = false;
    // The default ModelLayout drops the remote step again, and turning off inputs and outputs
    // leaves five steps ending at phrases.
    sheet.ApplyLayout(ModelLayout{}, norvanta, SimTypeLayout{});
    EXPECT_EQ(Column(sheet).back(), "StepPhrases");
    EXPECT_EQ(Column(sheet).size(), 5u);
}

TEST(WizardSteps, SelectStepShowsThePageAndMovesTheMarker)
{
    WizardSheet sheet;
    struct Case
    {
        int position;
        int page;
    };
    for (const Case c : {Case{kStepGprs, kPageGprs}, Case{kStepUsers, kPageUsers}, Case{kStepGsmModem, kPageGsmModem},
                         Case{kStepPhrases, kPagePhrases}}) {
        SCOPED_TRACE(c.position);
        sheet.SelectStep(sheet.Step(c.position));
        EXPECT_EQ(sheet.CurrentPage(), c.page);
        EXPECT_TRUE(sheet.Step(c.position)->isChecked());
        // The marker sits one pixel below the top of the selected step.
        EXPECT_EQ(sheet.StepMarker()->y(), sheet.Step(c.position)->y() + 1);
        for (int other = 0; other < kStepCount; ++other)
            if (other != c.position) {
                EXPECT_FALSE(sheet.Step(other)->isChecked());
            }
    }
}

// A page that counts how often it was asked to store its pending edits.
class CountingPage : public SettingsPage
{
public:
    using SettingsPage::SettingsPage;
    // Only counts calls, so the test sees when leaving a page triggers a store.
    void StorePendingEdits() override { ++stored; }
    int stored = 0;
};

TEST(WizardSteps, LeavingAPageStoresItsPendingEditsFirst)
{
    WindowRig rig;
    // The callback ignores both arguments; the test needs only the page's store hook.
    PageContext context{rig.window->Config(), rig.window->Session(), rig.window->Lang(), {}, [](int, int) {}};
    WizardSheet sheet;
    auto* users = new CountingPage(context, kPageUsers);
    sheet.AddPage(users);
    // Clicking Gprs and then Users leaves the Users page untouched. Only leaving Users makes it
    // store once.
    sheet.StepClicked(sheet.Step(kStepGprs));
    EXPECT_EQ(users->stored, 0);
    sheet.StepClicked(sheet.Step(kStepUsers));
    EXPECT_EQ(users->stored, 0);
    sheet.StepClicked(sheet.Step(kStepGprs));
    EXPECT_EQ(users->stored, 1) << "leaving the page stores its edits";
}

TEST(WizardSteps, EnterAndCancelWithTheEscRule)
{
    WindowRig rig;
    auto* pages = rig.window->findChild<QTabWidget*>("PageControl1");
    WizardSheet* sheet = rig.window->Wizard();
    // Users is selected first to show that entering the wizard still resets it to GSM Modem.
    sheet->StepClicked(sheet->Step(kStepUsers));
    rig.window->EnterWizard();
    EXPECT_EQ(pages->currentIndex(), kMainPageWizard);
    EXPECT_EQ(sheet->CurrentPage(), kPageGsmModem) << "entering always shows GSM Modem";
    EXPECT_FALSE(sheet->SaveTemplateButton()->isHidden());

    // After an Esc press, the first cancel keeps the sheet; the next one returns to the main
    // screen.
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(rig.window.get(), &esc);
    rig.window->WizardCancel();
    EXPECT_EQ(pages->currentIndex(), kMainPageWizard) << "the Esc press keeps the sheet once";
    rig.window->WizardCancel();
    EXPECT_EQ(pages->currentIndex(), kMainPageMainScreen);
}

TEST(WizardSteps, WindowSizingOnSmallScreens)
{
    struct Case
    {
        QSize screen;
        WindowSizing expected;
    };
    // Each row gives the window size and two flags; the rows cover a landscape screen, two small
    // screens and a tall, narrow one.
    const Case cases[] = {
        {{1366, 768}, {{1000, 674}, false, false}},
        {{1024, 600}, {{1020, 450}, true, false}},
        {{800, 600}, {{780, 470}, true, true}},
        {{900, 1080}, {{880, 694}, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.width() << "x" << c.screen.height());
        EXPECT_EQ(SizingForScreen(c.screen), c.expected);
    }
}

} // namespace
} // namespace qrl::gui
