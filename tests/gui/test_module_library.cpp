// The module library in the program against the demo module: a read and a verified write each keep an entry,
// the "Modules" window tells them apart in a person's words, "Load" puts a kept configuration into the pages,
// "Delete" forgets one, and a damaged index is said once and rebuilt.

#include "gui/library_window.h"
#include "gui/main_window.h"
#include "gui_rig.h"
#include "library/library_ops.h"
#include "library/module_library.h"
#include "settings/gsm_modem.h"
#include "sim/demo_module.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QtTest/QTest>

namespace qrl::gui {
namespace {

using test_rig::Rig;
using test_rig::RunUntil;

struct LibraryRig
{
    LibraryRig()
    {
        rig.module = sim::MakeDemoModule(rig.timers, {});
        EXPECT_TRUE(rig.PlugAndRead());
        EXPECT_TRUE(RunUntil([&] { return !rig.window->Session().Busy(); }));
    }
    library::ModuleLibrary& Library() const { return *rig.window->Library(); }
    // The "Modules" button of the main screen.
    LibraryWindow* OpenModules() const
    {
        rig.Find<QPushButton>("ModulesButton")->click();
        return rig.window->LibraryView();
    }
    std::string Serial() const { return rig.window->Link().SerialNumber(); }

    Rig rig;
};

TEST(ModuleLibrary, AReadAndAVerifiedWriteAreKeptAndToldApart)
{
    LibraryRig r;
    ASSERT_TRUE(r.rig.window->Library()->Available()) << r.Library().Notice();
    std::vector<library::Entry> history = r.Library().History(r.Serial());
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0].kind, library::EntryKind::Read);
    EXPECT_EQ(history[0].module.product, r.rig.window->Link().ProductName());
    const std::string demoApn = r.rig.window->Config().Gsm().apn;

    SetApn(r.rig.window->Config().Gsm(), "site.example");
    ASSERT_TRUE(r.rig.SendAndReadBack());
    ASSERT_TRUE(RunUntil([&] { return r.Library().History(r.Serial()).size() == 2; }));
    history = r.Library().History(r.Serial());
    EXPECT_EQ(history[1].kind, library::EntryKind::FullWrite) << "the write's read-back is no entry of its own";

    LibraryWindow* window = r.OpenModules();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->ModulesView()->model()->rowCount(), 1);
    EXPECT_EQ(window->HistoryView()->model()->rowCount(), 2);
    window->ChooseEntries({0, 1});
    ASSERT_TRUE(window->CompareButton()->isEnabled());
    EXPECT_FALSE(window->LoadButton()->isEnabled()) << "one entry at a time goes into the pages";
    window->CompareButton()->click();
    const auto rows = test_rig::TableRows(window->DifferencesTable());
    const QStringList apnRow{"GSM Modem", "APN", QString::fromStdString("\"" + demoApn + "\""), "\"site.example\""};
    EXPECT_NE(std::find(rows.begin(), rows.end(), apnRow), rows.end()) << rows.size() << " rows";

    // The first entry against the pages: the pages hold what was written.
    window->ChooseEntries({1});
    window->CompareButton()->click();
    EXPECT_TRUE(test_rig::TableRows(window->DifferencesTable()).empty());
    EXPECT_TRUE(window->DifferencesCaption()->text().endsWith("no setting differs."))
        << window->DifferencesCaption()->text().toStdString();

    // From the keyboard: arrows in the history, Shift for a second entry, Enter compares.
    window->DifferencesTable()->clearContents();
    window->HistoryView()->setFocus();
    QTest::keyClick(window->HistoryView(), Qt::Key_Home);
    QTest::keyClick(window->HistoryView(), Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(window->HistoryView(), Qt::Key_Return);
    EXPECT_EQ(test_rig::TableRows(window->DifferencesTable()), rows);

    // "Load" of the first entry puts the demo module's APN back on the page.
    window->ChooseEntries({0});
    window->LoadButton()->click();
    EXPECT_EQ(r.rig.window->Config().Gsm().apn, demoApn);
    EXPECT_EQ(r.rig.Find<QLineEdit>("ApnEdit")->text().toStdString(), demoApn);
    EXPECT_EQ(MessageService::Instance().Messages().back().text, test_rig::Numbered(phrase::TemplateLoaded));
}

TEST(ModuleLibrary, DeleteForgetsAnEntryAndItsFileAfterAsking)
{
    LibraryRig r;
    LibraryWindow* window = r.OpenModules();
    ASSERT_EQ(window->HistoryView()->model()->rowCount(), 1);
    const std::string file = r.Library().History(r.Serial())[0].file;
    window->ChooseEntries({0});

    MessageService::Instance().SetNextAnswer(kResultNo);
    window->DeleteButton()->click();
    EXPECT_TRUE(std::filesystem::exists(file));
    MessageService::Instance().SetNextAnswer(kResultYes);
    window->DeleteButton()->click();
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(window->ModulesView()->model()->rowCount(), 0);
    EXPECT_EQ(r.Library().Count(), 0);
}

// An index that is no database is said once at start-up, rebuilt from the kept files, and the program keeps
// working with the library.
TEST(ModuleLibrary, ADamagedIndexIsSaidOnceAndRebuilt)
{
    Rig rig;
    ASSERT_TRUE(library::KeepConfiguration(*rig.window->Library(), rig.window->Config(), rig.window->Link(),
                                           library::EntryKind::Read, 1'797'000'000'000));
    rig.window.reset();
    const std::string index = rig.LibraryFolder() + "/library.sqlite";
    test::WriteFileText(index, std::string(4096, 'Z'));
    for (const char* journal : {"-wal", "-shm"})
        std::filesystem::remove(index + journal);

    MessageService::Instance().ClearRecord();
    rig.MakeWindow();
    ASSERT_TRUE(rig.window->Library()->Available());
    EXPECT_EQ(rig.window->Library()->Count(), 1);
    QCoreApplication::processEvents();
    const auto& shown = MessageService::Instance().Messages();
    EXPECT_EQ(std::count_if(shown.begin(), shown.end(),
                            [](const auto& m) { return m.text.contains("rebuilt from the 1 configurations"); }),
              1);
    ASSERT_TRUE(rig.PlugAndRead());
    EXPECT_EQ(rig.window->Library()->Count(), 2);
    EXPECT_EQ(std::count_if(shown.begin(), shown.end(), [](const auto& m) { return m.text.contains("library"); }), 1)
        << "said once";
}

} // namespace
} // namespace qrl::gui
