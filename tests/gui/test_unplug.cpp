// The module unplugged in the middle of each long operation of the main window: no crash, the window back
// on "Please connect QRL module...", the session logs saved, the model as it was before a cut read, and a
// line on the background that says what was not finished.

#include "gui/progress_window.h"
#include "gui/wizard_steps.h"
#include "gui_rig.h"
#include "settings/gsm_modem.h"

#include <gtest/gtest.h>
#include <QLabel>
#include <QPushButton>

namespace qrl::gui {
namespace {

using test_rig::Rig;
using test_rig::RunUntil;

const char* const kInterruptedLabels[] = {"ReadInterruptedLabel", "WriteInterruptedLabel", "RefreshInterruptedLabel",
                                          "MlcReadInterruptedLabel"};

TEST(Unplug, EachOperationIsNamedAndACutReadLeavesTheOldSettings)
{
    struct Case
    {
        const char* what;
        const char* label;
        std::function<bool(Rig&)> start; // true once the operation runs
    };
    const Case cases[] = {
        {"read", "ReadInterruptedLabel",
         [](Rig& rig) {
             rig.bus.Plug(*rig.module);
             return RunUntil([&] { return rig.window->Link().ReadingAll() && rig.module->Counters().answers > 40; });
         }},
        {"write", "WriteInterruptedLabel",
         [](Rig& rig) {
             rig.window->Link().SetSendInterval(5);
             rig.window->Wizard()->SendDataButton()->click();
             return rig.window->Session().Running() == LongOperation::WriteAll;
         }},
        {"read-back of a write", "WriteInterruptedLabel",
         [](Rig& rig) {
             rig.window->Wizard()->SendDataButton()->click();
             return RunUntil([&] { return rig.window->Link().ReadingAll() && rig.module->Counters().answers > 40; });
         }},
        {"operator search", "RefreshInterruptedLabel",
         [](Rig& rig) {
             if (!RunUntil([&] {
                     return rig.Find<QLabel>("SettedUpLed")->property("on").toBool() &&
                            rig.Find<QLabel>("GsmAttachedLed")->property("on").toBool();
                 }))
                 return false;
             rig.Find<QPushButton>("RefreshNetworksButton")->click();
             return rig.window->Config().Refresh()->Running();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        const std::string what = c.what;
        std::string apnBefore;
        if (what != "read") {
            ASSERT_TRUE(rig.PlugAndRead());
            rig.window->Config().Users().AccessPIN = "1234";
            SetApn(rig.window->Config().Gsm(), "before.unplug");
            apnBefore = "before.unplug";
        }
        ASSERT_TRUE(c.start(rig));
        ASSERT_TRUE(rig.window->Busy());

        rig.bus.Unplug(*rig.module);
        ASSERT_TRUE(RunUntil([&] { return !rig.window->ModulePagesShown() && !rig.window->Busy(); }, 3000));
        EXPECT_FALSE(rig.window->Progress()->isVisible());
        EXPECT_TRUE(rig.window->LiveLogs().CommList().empty()) << "the session logs are saved at the unplug";
        for (const char* name : kInterruptedLabels)
            EXPECT_EQ(!rig.Find<QLabel>(name)->isHidden(), std::string(name) == c.label) << name;
        EXPECT_FALSE(rig.Find<QLabel>(c.label)->text().isEmpty());
        if (what != "write")
            EXPECT_EQ(rig.window->Config().Gsm().apn, apnBefore) << "nothing of a cut read stays";

        // The next module clears the line.
        ASSERT_TRUE(rig.PlugAndRead());
        EXPECT_TRUE(rig.Find<QLabel>(c.label)->isHidden());
    }
}

// A template is saved and loaded start to end without the event loop: an unplug right after either finds
// the file whole and the model loaded, and nothing is named as cut off.
TEST(Unplug, RightAfterATemplateSaveOrLoad)
{
    Rig rig;
    ASSERT_TRUE(rig.PlugAndRead());
    MessageService& dialogs = MessageService::Instance();
    rig.window->Config().Users().AccessPIN = "1234";
    SetApn(rig.window->Config().Gsm(), "template.apn");
    const QString file = QString::fromStdString((rig.folder.Path() / "site.mpf").string());
    dialogs.SetNextFileName(file);
    rig.window->SaveTemplateClicked();
    rig.bus.Unplug(*rig.module);
    ASSERT_TRUE(RunUntil([&] { return !rig.window->ModulePagesShown(); }, 3000));

    SetApn(rig.window->Config().Gsm(), "other.apn");
    dialogs.SetNextFileName(file);
    rig.window->LoadTemplateClicked();
    EXPECT_EQ(rig.window->Config().Gsm().apn, "template.apn");
    for (const char* name : kInterruptedLabels)
        EXPECT_TRUE(rig.Find<QLabel>(name)->isHidden()) << name;

    ASSERT_TRUE(rig.PlugAndRead());
    SetApn(rig.window->Config().Gsm(), "other.apn");
    dialogs.SetNextFileName(file);
    rig.window->LoadTemplateClicked();
    rig.bus.Unplug(*rig.module);
    ASSERT_TRUE(RunUntil([&] { return !rig.window->ModulePagesShown(); }, 3000));
    EXPECT_EQ(rig.window->Config().Gsm().apn, "template.apn");
    for (const char* name : kInterruptedLabels)
        EXPECT_TRUE(rig.Find<QLabel>(name)->isHidden()) << name;
}

} // namespace
} // namespace qrl::gui
