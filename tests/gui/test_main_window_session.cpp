// The main window's frame around the session: every control the language file names exists once, long
// operations exclude each other, the read options of service mode, and the choices that change other pages.

#include "gui/lang_adapter.h"
#include "gui/progress_window.h"
#include "gui/wizard_steps.h"
#include "gui_rig.h"

#include <gtest/gtest.h>
#include <map>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>

namespace qrl::gui {
namespace {

using test_rig::Bytes;
using test_rig::kReadLimitMs;
using test_rig::Rig;

// The two top-level widgets the language file's control names are resolved against: the main
// window and its progress window.
QList<QWidget*> Windows(const Rig& rig)
{
    return {rig.window.get(), rig.window->Progress()};
}

TEST(MainWindowFrame, EveryControlOfTheLanguageFileExistsOnceAndFits)
{
    Rig rig({}, OperatingMode::Engineering);
    const TLangObject& lang = rig.window->Lang();
    // At least three languages are needed so the loop checks more than the default.
    ASSERT_GE(lang.LanguageCount(), 3);
    for (int language = 0; language < lang.LanguageCount(); ++language) {
        SCOPED_TRACE(lang.LanguageAt(language)->name);
        // An empty list means every control entry the language names was found in one of the
        // windows.
        EXPECT_EQ(UnresolvedControlEntries(lang, language, Windows(rig)), std::vector<std::string>{});
    }
    // A control case: a bare widget with the main form's name must leave many entries unresolved,
    // which shows the check can fail.
    QWidget bare;
    bare.setObjectName("Form1");
    EXPECT_GT(UnresolvedControlEntries(lang, 0, {&bare}).size(), 50u) << "a window without the controls fails";

    for (QWidget* window : Windows(rig)) {
        SCOPED_TRACE(window->objectName().toStdString());
        // Counts each object name under the window; names starting "qt_" belong to Qt's own
        // internal children and are skipped along with unnamed objects.
        std::map<QString, int> names;
        for (const QObject* child : window->findChildren<QObject*>())
            if (!child->objectName().isEmpty() && !child->objectName().startsWith("qt_"))
                ++names[child->objectName()];
        for (const auto& [name, count] : names)
            EXPECT_EQ(count, 1) << name.toStdString();
    }
}

TEST(MainWindowFrame, SmallScreensScrollTheWindowsContent)
{
    Rig rig;
    auto* scroll = rig.Find<QScrollArea>("CentralScrollArea");
    ASSERT_NE(scroll, nullptr);
    struct Case
    {
        QSize screen;
        bool vertical, horizontal;
    };
    // 1024x600 needs only vertical scrolling, 800x600 needs both directions, and 1920x1080 needs
    // none.
    for (const Case c :
         {Case{{1024, 600}, true, false}, Case{{800, 600}, true, true}, Case{{1920, 1080}, false, false}}) {
        SCOPED_TRACE(testing::Message() << c.screen.width() << "x" << c.screen.height());
        const WindowSizing sizing = SizingForScreen(c.screen);
        rig.window->ApplySizing(sizing);
        rig.window->show();
        // Events are processed and a short wait follows, so the layout and the scroll bars'
        // visibility are up to date before they are checked.
        QApplication::processEvents();
        QTest::qWait(20);
        EXPECT_EQ(rig.window->size(), sizing.client);
        EXPECT_EQ(scroll->verticalScrollBar()->isVisible(), c.vertical);
        EXPECT_EQ(scroll->horizontalScrollBar()->isVisible(), c.horizontal);
        if (c.vertical) {
            // A scroll bar's maximum is the content height minus the visible height, so the sum is
            // the whole content height; for example, a maximum of 200 and a viewport of 500 give
            // 700.
            EXPECT_EQ(scroll->verticalScrollBar()->maximum() + scroll->viewport()->height(), kScrollHeight);
        }
    }
}

TEST(MainWindowFrame, NothingElseStartsWhileTheModuleIsRead)
{
    Rig rig({}, OperatingMode::Service);
    MessageService& dialogs = MessageService::Instance();
    const QString file = QString::fromStdString((rig.folder.Path() / "t.mpf").string());
    // The module is plugged in directly, not through PlugAndRead, so the read that starts on
    // connect is still running when the checks below are made.
    rig.bus.Plug(*rig.module);
    ASSERT_TRUE(test_rig::RunUntil([&] { return rig.window->Link().ReadingAll(); }, 5000));
    ASSERT_EQ(rig.window->Session().Running(), LongOperation::Read);

    // Each of these controls starts a long operation or changes the module and must be disabled
    // while the read runs.
    for (const char* name :
         {"SendDataButton", "SaveTemplateButton", "LoadTemplateButton", "LoadTemplateButton2", "FactoryDefaultButton",
          "SendSettingsButton", "ReadSettingsButton", "SetDefaultButton", "ModuleTypeGroup", "RefreshNetworksButton"}) {
        SCOPED_TRACE(name);
        auto* w = rig.Find<QWidget>(name);
        ASSERT_NE(w, nullptr);
        EXPECT_FALSE(w->isEnabled());
    }
    // Started by other means, each is refused too.
    const ModuleType type = rig.window->Config().ControlWord().moduleType;
    // A file name and a "Yes" answer are queued, so a refusal below cannot come from a dialog
    // answered "No"; the empty message record then shows no dialog was even opened.
    dialogs.SetNextFileName(file);
    dialogs.SetNextAnswer(kResultYes);
    rig.window->SendDataClicked();
    rig.window->SaveTemplateClicked();
    rig.window->LoadTemplateClicked();
    rig.window->FactoryDefaultClicked();
    rig.window->SetDefaultClicked();
    rig.window->ModuleTypeClicked(ModuleType::Magellan);
    EXPECT_EQ(rig.window->Config().ControlWord().moduleType, type);
    // The refused type change must leave the radio for the current type checked.
    EXPECT_TRUE(rig.Find<QRadioButton>("ModuleTypeAuto")->isChecked()) << "the current type's button stays";
    EXPECT_TRUE(dialogs.Messages().empty());
    EXPECT_EQ(rig.window->Session().Running(), LongOperation::Read);

    ASSERT_TRUE(test_rig::RunUntil([&] { return rig.window->ReadsCompleted() == 1; }, kReadLimitMs));
    // Per the failure message, only reports with codes from 0x40 up may reach the module during
    // the read; a lower code would mean a refused action sent something.
    for (const sim::ReceivedReport& r : rig.module->Received())
        EXPECT_TRUE(r.report[1] >= 0x40) << "no write, reset or other command: " << int(r.report[1]);
    // No template file means the save was refused too.
    EXPECT_FALSE(std::filesystem::exists(file.toStdString()));
    EXPECT_TRUE(rig.Find<QPushButton>("SendDataButton")->isEnabled());
    EXPECT_TRUE(rig.Find<QWidget>("ModuleTypeGroup")->isEnabled());
    // MessageService is reached through Instance(), so queued answers that were not used would
    // carry over to later tests unless cleared.
    dialogs.ClearAnswers();
}

TEST(MainWindowFrame, ReadButtonReadsWithReadOnConnectUnticked)
{
    Rig rig({}, OperatingMode::Service);
    // Unticked before plugging in, so the connect itself does not start a read.
    rig.Find<QCheckBox>("ReadOnConnectBox")->setChecked(false);
    rig.bus.Plug(*rig.module);
    QTest::qWait(1500);
    EXPECT_EQ(rig.window->ReadsCompleted(), 0) << "connect only starts the monitor";
    EXPECT_TRUE(rig.module->IsMonitoring());

    rig.Find<QPushButton>("ReadSettingsButton")->click();
    ASSERT_TRUE(test_rig::RunUntil([&] { return rig.window->ReadsCompleted() == 1; }, kReadLimitMs));

    // The wizard's option stops every read, the button's too.
    rig.Find<QCheckBox>("ReadSettingsOptionBox")->setChecked(false);
    rig.Find<QPushButton>("ReadSettingsButton")->click();
    QTest::qWait(1500);
    EXPECT_EQ(rig.window->ReadsCompleted(), 1);
    EXPECT_FALSE(rig.window->Link().ReadingAll());
}

TEST(MainWindowFrame, AnotherModelAfterAQrl1WithEsimShowsTheApnGroup)
{
    Rig rig; // a QRL1G
    ASSERT_TRUE(rig.PlugAndRead());
    auto* simType = rig.Find<QComboBox>("SimTypeBox");
    // Setting the index does not emit activated, since Qt emits that signal only on user
    // interaction, so it is emitted by hand for the window to react; index 0 here hides the APN
    // group.
    simType->setCurrentIndex(0);
    emit simType->activated(0);
    ASSERT_TRUE(rig.Find<QGroupBox>("ApnGroup")->isHidden());

    // Waits until the pages are gone, so the next plug-in is treated as a new module and not a
    // return of the old one.
    rig.bus.Unplug(*rig.module);
    ASSERT_TRUE(test_rig::RunUntil([&] { return !rig.window->ModulePagesShown(); }, 3000));
    sim::SimulatorOptions qrl0;
    qrl0.product = "QRL0G v1.05.a";
    // A 1 ms answer delay keeps the second read short.
    qrl0.answerLatencyMs = 1;
    rig.module = std::make_unique<sim::ModuleSimulator>(rig.timers, qrl0);
    ASSERT_TRUE(rig.PlugAndRead());
    EXPECT_FALSE(rig.Find<QGroupBox>("ApnGroup")->isHidden());
    EXPECT_FALSE(rig.Find<QWidget>("SimPinRow")->isHidden());
    EXPECT_TRUE(rig.Find<QWidget>("SimTypeRow")->isHidden()) << "only the QRL1 family chooses a SIM type";
}

TEST(MainWindowFrame, ModuleTypeChangeWritesInputsAndOutputsFromTheirFirstEntries)
{
    Rig rig;
    sim::SettingsStore& store = rig.module->Settings();
    // Every input and output is set away from the values the type change should write, so the
    // reset can be seen in the store afterwards.
    for (std::uint8_t i = 0; i < kInputCount; ++i) {
        tduomenys input = store.Get({0x8F, 0, i}).value();
        input[1] = kInputSendCid;
        store.Set({0x8F, 0, i}, input);
    }
    for (std::uint8_t i = 0; i < kOutputCount; ++i) {
        tduomenys output = store.Get({0x92, 0, i}).value();
        output[1] = kOutputArm | kOutputPulse;
        store.Set({0x92, 0, i}, output);
    }
    ASSERT_TRUE(rig.PlugAndRead());
    ASSERT_EQ(rig.window->Config().Inputs().controls[0].mode, kInputSendCid);
    // The store holds kOutputArm together with kOutputPulse, yet the read config shows kOutputArm
    // alone as the function, so the pulse flag is kept apart from the function.
    ASSERT_EQ(rig.window->Config().Outputs().controls[0].function, kOutputArm);

    // Answers the confirmation the type change asks for.
    MessageService::Instance().SetNextAnswer(kResultYes);
    rig.Find<QRadioButton>("ModuleTypeMagellan")->click();
    ASSERT_EQ(rig.window->Config().ControlWord().moduleType, ModuleType::Magellan);
    rig.window->Wizard()->SendDataButton()->click();
    ASSERT_TRUE(rig.window->Busy());
    // Two reads in all: the first on connect and the one that follows the write.
    ASSERT_TRUE(test_rig::RunUntil([&] { return rig.window->ReadsCompleted() == 2; }, 2 * kReadLimitMs));

    for (std::uint8_t i = 0; i < kInputCount; ++i)
        EXPECT_EQ(store.Get({0x8F, 0, i}).value()[1] & kInputModeMask, kInputNotUsed) << "input " << int(i);
    for (std::uint8_t i = 0; i < kOutputCount; ++i)
        EXPECT_EQ(store.Get({0x92, 0, i}).value()[1] & kOutputFunctionMask, kOutputManual) << "output " << int(i);
    EXPECT_EQ(rig.window->Config().ControlWord().moduleType, ModuleType::Magellan) << "read back";
    EXPECT_TRUE(rig.Find<QRadioButton>("ModuleTypeMagellan")->isChecked());
}

} // namespace
} // namespace qrl::gui
