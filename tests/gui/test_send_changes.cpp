// "Send changes" in the wizard against the demo module: the preview lists what was edited, the module
// receives exactly those write commands, and the check of the write says what it found; without the
// baseline of a read the button is not offered.

#include "gui/changes_dialog.h"
#include "gui/main_window.h"
#include "gui_rig.h"
#include "settings/users.h"
#include "sim/demo_module.h"

#include <gtest/gtest.h>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest/QTest>

namespace qrl::gui {
namespace {

using test_rig::Rig;
using test_rig::RunUntil;

// Wraps a Rig whose module is swapped for the demo module before the first read, so each test
// starts with a read baseline to compare edits against and with the session idle.
struct ChangesRig
{
    explicit ChangesRig(sim::SimulatorOptions options = {})
    {
        // Set after the caller's options are taken, so it overrides any latency passed in; callers
        // can only tune other fields, such as ignoredWrites.
        options.answerLatencyMs = 1;
        // Swapped in before PlugAndRead so the baseline read comes from the demo module, whose APN
        // and first number appear as the old values in the preview.
        rig.module = sim::MakeDemoModule(rig.timers, options);
        EXPECT_TRUE(rig.PlugAndRead());
        // PlugAndRead can return while the session is still busy; waiting here keeps later clicks
        // from meeting a running operation.
        EXPECT_TRUE(RunUntil([&] { return !rig.window->Session().Busy(); }));
    }
    QPushButton* Button(const char* name) const { return rig.Find<QPushButton>(name); }
    bool Shown(const char* label) const { return rig.Find<QLabel>(label)->isVisible(); }
    // The APN typed on the GSM Modem step, the first user's number edited as the Users step does it.
    void EditApnAndANumber()
    {
        rig.ShowStep(kStepGsmModem);
        auto* apn = rig.Find<QLineEdit>("ApnEdit");
        apn->setFocus();
        // Selecting all first makes the typed text replace the demo APN instead of being added to
        // it, so the new value is exactly "web.example".
        apn->selectAll();
        QTest::keyClicks(apn, "web.example");
        ASSERT_EQ(EditNumber(rig.window->Config().Users(), 0, "37069999999"), NumberEdit::Stored);
        // The number is edited on the model directly, not through a widget, so the window learns
        // of the change only through this notification.
        rig.window->Config().NotifyChanged(SettingsGroup::Users);
    }
    std::vector<QStringList> TableRows() const { return test_rig::TableRows(rig.Find<QTableWidget>("ChangesTable")); }
    // The setting writes the module received from `from` on, without the report byte.
    std::vector<tduomenys> SettingWrites(std::size_t from) const
    {
        std::vector<tduomenys> writes;
        const auto& received = rig.module->Received();
        // A report is counted as a setting write only when it was not lost and its command byte,
        // report[1], is below 0x40. Byte 0 is dropped, so writes[i][0] is that command code, for
        // example 0x01 for the APN.
        for (std::size_t i = from; i < received.size(); ++i)
            if (!received[i].lost && received[i].report[1] < 0x40)
                writes.emplace_back(received[i].report.begin() + 1, received[i].report.end());
        return writes;
    }

    Rig rig;
};

TEST(SendChanges, PreviewListsTheEditsAndOnlyTheyAreSentAndVerified)
{
    ChangesRig r;
    QPushButton* sendChanges = r.Button("SendChangesButton");
    r.EditApnAndANumber();
    ASSERT_TRUE(sendChanges->isVisible());
    ASSERT_TRUE(sendChanges->isEnabled());
    EXPECT_EQ(sendChanges->text(), "Send changes") << "from the language file";

    sendChanges->click();
    ASSERT_TRUE(RunUntil([&] { return r.Shown("PreviewLabel"); }));
    // Rows are group, setting, old value, new value, with text values in quotes. The preview lists
    // Users before GSM Modem, while the writes go APN first.
    EXPECT_EQ(r.TableRows(), (std::vector<QStringList>{
                                 {"Users", "Users #1 / Number", "\"37061234567\"", "\"37069999999\""},
                                 {"GSM Modem", "APN", "\"internet.demo-telecom.example\"", "\"web.example\""},
                             }));

    // Taken just before the confirm, so only commands caused by the confirm are counted.
    const std::size_t before = r.rig.module->Received().size();
    r.Button("SendChangesConfirmButton")->click();
    // The limit covers both the write and the read that checks it.
    ASSERT_TRUE(RunUntil([&] { return r.Shown("VerifiedLabel"); }, 10000));
    const std::vector<tduomenys> writes = r.SettingWrites(before);
    ASSERT_EQ(writes.size(), 2u) << "exactly the two commands, nothing else";
    EXPECT_EQ(writes[0][0], 0x01) << "the APN first, in the write's order";
    EXPECT_EQ(writes[1][0], 0x0B);
    // Once everything is verified the result is the label alone, with no table.
    EXPECT_FALSE(r.rig.Find<QTableWidget>("ChangesTable")->isVisible());
    r.Button("ChangesCloseButton")->click();
    EXPECT_FALSE(r.rig.Find<ChangesDialog>("SendChangesForm")->isVisible());
}

TEST(SendChanges, ASettingTheModuleRefusesIsTheOneLineOfTheResult)
{
    sim::SimulatorOptions options;
    // With writes of 0x81 ignored by the simulator, the check finds the APN unchanged in the
    // module.
    options.ignoredWrites = {0x81};
    ChangesRig r(options);
    r.EditApnAndANumber();
    r.Button("SendChangesButton")->click();
    ASSERT_TRUE(RunUntil([&] { return r.Shown("PreviewLabel"); }));
    r.Button("SendChangesConfirmButton")->click();
    ASSERT_TRUE(RunUntil([&] { return r.Shown("NotTakenLabel"); }, 10000));
    // The result table holds only what was not taken: the value sent, then the value the module
    // still has.
    EXPECT_EQ(r.TableRows(), (std::vector<QStringList>{
                                 {"GSM Modem", "APN", "\"web.example\"", "\"internet.demo-telecom.example\""},
                             }));
}

TEST(SendChanges, NotOfferedAfterATemplateLoadAndCancelSendsNothing)
{
    ChangesRig r;
    QPushButton* sendChanges = r.Button("SendChangesButton");
    r.rig.ShowStep(kStepGsmModem);
    ASSERT_TRUE(sendChanges->isVisible());

    // Cancel (Esc) in the preview sends nothing.
    sendChanges->click();
    // With nothing edited since the read, the preview says there are no changes.
    ASSERT_TRUE(RunUntil([&] { return r.Shown("NoChangesLabel"); }));
    const std::size_t before = r.rig.module->Received().size();
    QTest::keyClick(r.rig.Find<ChangesDialog>("SendChangesForm"), Qt::Key_Escape);
    EXPECT_FALSE(r.rig.Find<ChangesDialog>("SendChangesForm")->isVisible());
    EXPECT_TRUE(r.SettingWrites(before).empty());

    const std::string file = r.rig.folder.File("site.mpf");
    ASSERT_TRUE(r.rig.window->Session().SaveTemplate(file).has_value());
    // The save must finish before the load starts.
    ASSERT_TRUE(RunUntil([&] { return !r.rig.window->Session().Busy(); }));
    ASSERT_TRUE(r.rig.window->Session().LoadTemplate(file).has_value());
    // Lets the window handle the load's notifications before the button is checked.
    QCoreApplication::processEvents();
    EXPECT_FALSE(sendChanges->isVisible()) << "a loaded template is no read of this module";
}

} // namespace
} // namespace qrl::gui
