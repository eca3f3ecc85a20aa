/*
 * Drives the main window's write, template save and load, factory reset and module-type change
 * against the simulated module, and checks what lands in the simulator's settings store and what
 * the pages and dialogs show. Each test builds its own Rig, and most plug in and read first, so
 * the pages hold the module's settings before anything is changed. Dialog answers and file names
 * are queued on the MessageService singleton before the action that asks for them; its record of
 * messages is inspected afterwards and cleared between phases. StoredText reads a setting straight
 * from the simulator, so a check does not depend on the window's own config.
 */
#include "gui/lang_adapter.h"
#include "gui/progress_window.h"
#include "gui/wizard_steps.h"
#include "gui_rig.h"
#include "settings/template_file.h"
#include "util/phrase_ids.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>

namespace qrl::gui {
namespace {

using test_rig::Bytes;
using test_rig::kReadLimitMs;
using test_rig::Rig;

// Reads entry {code, 0, 0}; a missing entry gives an empty string. The text ends at the first NUL:
// the bytes "abc\0\0" give "abc", and with no NUL the whole value is kept, since npos leaves
// substr unbounded.
AnsiString StoredText(const Rig& rig, std::uint8_t code)
{
    const tduomenys stored = rig.module->Settings().Get({code, 0, 0}).value_or(tduomenys{});
    AnsiString text(stored.begin(), stored.end());
    return text.substr(0, text.find('\0'));
}

TEST(MainWindowWrite, ChangedApnReachesTheModuleAndIsReadBack)
{
    Rig rig;
    ASSERT_TRUE(rig.PlugAndRead());
    // A four-digit PIN, because the refused-write test shows a two-digit one stops the write
    // before anything is sent.
    rig.window->Config().Users().AccessPIN = "1234";
    auto* apn = rig.Find<QLineEdit>("ApnEdit");
    apn->clear();
    // Typed key by key, so the edit updates the config the way a user's typing would.
    QTest::keyClicks(apn, "new.apn.example");

    // Samples the progress bar every 5 ms while its title is Writing and keeps the largest value,
    // to show the bar really moved during the write.
    int largestValue = 0;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (rig.window->Progress()->isVisible() &&
            rig.window->Progress()->CurrentTitle() == ProgressWindow::Title::Writing)
            largestValue = std::max(largestValue, rig.window->Progress()->ProgressValue());
    });
    watch.start(5);
    rig.window->Wizard()->SendDataButton()->click();
    ASSERT_TRUE(rig.window->Busy());
    EXPECT_FALSE(rig.window->Wizard()->SendDataButton()->isEnabled()) << "no second write while one runs";
    // The maximum is read right after the click, while the write is running.
    const int total = rig.window->Progress()->ProgressMaximum();
    EXPECT_GT(total, 100) << "progress counts commands";
    ASSERT_TRUE(test_rig::RunUntil([&] { return rig.window->ReadsCompleted() == 2; }, 2 * kReadLimitMs))
        << "the write is followed by a read";
    EXPECT_EQ(StoredText(rig, 0x81), "new.apn.example");
    EXPECT_EQ(rig.window->Config().Gsm().apn, "new.apn.example");
    // More than half of the total must have been shown at some point, so the bar did not stall
    // near the start.
    EXPECT_GT(largestValue, total / 2);
    EXPECT_FALSE(rig.window->Progress()->isVisible());
    EXPECT_TRUE(rig.window->Wizard()->SendDataButton()->isEnabled());
    EXPECT_TRUE(MessageService::Instance().Messages().empty());
}

TEST(MainWindowWrite, RefusedWriteSendsNothingAndOpensTheStep)
{
    Rig rig;
    ASSERT_TRUE(rig.PlugAndRead());
    const AnsiString apnBefore = StoredText(rig, 0x81);
    struct Case
    {
        const char* name;
        const char* pin;
        const char* port; // of reporting channel 1, which is put in use
        int phrase;
        int page;
    };
    // A two-digit PIN is refused with an error and opens the Users page; a used channel with no
    // port is refused and opens the GPRS page.
    const Case cases[] = {
        {"short access PIN", "12", "5000", 92, kPageUsers},
        {"channel without a port", "1234", "", 82, kPageGprs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MessageService::Instance().ClearRecord();
        ModuleConfig& config = rig.window->Config();
        config.Users().AccessPIN = c.pin;
        config.Reporting().channels[0].usage = ChannelUsage::Used;
        config.Reporting().channels[0].address = "receiver.example";
        config.Reporting().channels[0].port = c.port;
        // If anything were written, this APN would appear in the module's store, and the check
        // after the loop would catch it.
        config.Gsm().apn = "never.sent";
        // The wizard is moved to another step first, so the jump to each case's page can be seen.
        rig.window->Wizard()->StepClicked(rig.window->Wizard()->Step(kStepOutputs));
        rig.Find<QPushButton>("SendSettingsButton")->click();
        EXPECT_FALSE(rig.window->Busy());
        const auto& shown = MessageService::Instance().Messages();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].kind, MessageKind::Error);
        EXPECT_EQ(shown[0].text, test_rig::Numbered(c.phrase));
        EXPECT_EQ(rig.Find<QTabWidget>("PageControl1")->currentIndex(), kMainPageWizard);
        EXPECT_EQ(rig.window->Wizard()->CurrentPage(), c.page);
    }
    // Waits so a write that started late would still reach the store before the APN is compared.
    QTest::qWait(200);
    EXPECT_EQ(StoredText(rig, 0x81), apnBefore);
}

TEST(MainWindowWrite, TemplateSaveAndLoadThroughTheButtons)
{
    Rig rig;
    ASSERT_TRUE(rig.PlugAndRead());
    MessageService& dialogs = MessageService::Instance();
    rig.window->Config().Users().AccessPIN = "1234";
    rig.window->Config().Gsm().apn = "template.apn";
    const QString file = QString::fromStdString((rig.folder.Path() / "site.mpf").string());

    // Save: the name without its extension gets ".mpf"; the saved file is reported with its full name.
    dialogs.SetNextFileName(QString::fromStdString((rig.folder.Path() / "site").string()));
    rig.window->SaveTemplateClicked();
    ASSERT_TRUE(std::filesystem::exists(file.toStdString()));
    ASSERT_EQ(dialogs.Messages().size(), 1u);
    // The message is phrase 104, a space, and the full name with ".mpf" added.
    EXPECT_EQ(dialogs.Messages()[0].text, test_rig::Numbered(104) + " " + file);

    // Saving over it asks first; "No" keeps the file as it was.
    rig.window->Config().Gsm().apn = "changed.apn";
    // Size and modification time are taken so the check below can show the file was not rewritten.
    const auto sizeBefore = std::filesystem::file_size(file.toStdString());
    const auto timeBefore = std::filesystem::last_write_time(file.toStdString());
    dialogs.ClearRecord();
    dialogs.SetNextFileName(file);
    dialogs.SetNextAnswer(kResultNo);
    rig.window->SaveTemplateClicked();
    ASSERT_EQ(dialogs.Messages().size(), 1u);
    // The question puts the bare file name between two phrases, not the full path.
    EXPECT_EQ(dialogs.Messages()[0].text, test_rig::Numbered(35) + "site.mpf" + test_rig::Numbered(36));
    EXPECT_EQ(std::filesystem::file_size(file.toStdString()), sizeBefore);
    EXPECT_EQ(std::filesystem::last_write_time(file.toStdString()), timeBefore);

    // Load: the pages show the template again, "Opened:" names the file.
    dialogs.ClearRecord();
    dialogs.SetNextFileName(file);
    rig.Find<QPushButton>("LoadTemplateButton2")->click();
    EXPECT_EQ(rig.window->Config().Gsm().apn, "template.apn");
    EXPECT_EQ(rig.Find<QLineEdit>("ApnEdit")->text(), "template.apn");
    EXPECT_EQ(rig.Find<QLabel>("TemplateNameLabel")->text(), "site.mpf");
    ASSERT_EQ(dialogs.Messages().size(), 1u);
    EXPECT_EQ(dialogs.Messages()[0].kind, MessageKind::Information);
    EXPECT_EQ(dialogs.Messages()[0].text, test_rig::Numbered(313));

    // A damaged file changes nothing and says so, then the general failure.
    {
        // Overwrites one byte inside the file, so the file exists but no longer loads.
        std::fstream f(file.toStdString(), std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(20);
        f.put('\x5A');
    }
    rig.window->Config().Gsm().apn = "kept.apn";
    dialogs.ClearRecord();
    dialogs.SetNextFileName(file);
    rig.window->LoadTemplateClicked();
    EXPECT_EQ(rig.window->Config().Gsm().apn, "kept.apn");
    ASSERT_EQ(dialogs.Messages().size(), 2u);
    // First the corruption text, then the general failure; the config keeps "kept.apn", so nothing
    // was applied.
    EXPECT_EQ(dialogs.Messages()[0].text, QString::fromUtf8(kFileCorrupted.data(), kFileCorrupted.size()));
    EXPECT_EQ(dialogs.Messages()[1].text, test_rig::Numbered(314));
}

TEST(MainWindowWrite, TemplateLoadWithoutAModuleShowsThePages)
{
    Rig rig;
    const std::string file = (rig.folder.Path() / "empty.MPF").string();
    // The header starts with a length byte and kTemplateHeaderCode, followed by the text; the text
    // here is 17 bytes long, so the first byte is 16.
    tduomenys header{0, kTemplateHeaderCode};
    const std::string text = "L:QRL1G v9.99\tP:1";
    header[0] = static_cast<std::uint8_t>(text.size() - 1);
    header.insert(header.end(), text.begin(), text.end());
    ASSERT_TRUE(SaveTemplateFile(file, header));
    MessageService::Instance().SetNextFileName(QString::fromStdString(file));
    rig.Find<QPushButton>("LoadTemplateButton")->click();
    EXPECT_TRUE(rig.window->ModulePagesShown());
    EXPECT_EQ(rig.Find<QLabel>("TemplateNameLabel")->text(), "empty.MPF");
    // The header names a QRL1 model, so the SIM-type row is shown with no module connected.
    EXPECT_FALSE(rig.Find<QWidget>("SimTypeRow")->isHidden()) << "the header's model is set up";

    // A file that is not a template: the background comes back.
    rig.window->ShowModulePages(false);
    MessageService::Instance().ClearRecord();
    // Points at a name no test writes, so the load cannot find a template there.
    MessageService::Instance().SetNextFileName(QString::fromStdString((rig.folder.Path() / "x.mp").string()));
    rig.window->LoadTemplateClicked();
    EXPECT_FALSE(rig.window->ModulePagesShown());
    ASSERT_FALSE(MessageService::Instance().Messages().empty());
    EXPECT_EQ(MessageService::Instance().Messages().back().text, test_rig::Numbered(314));
}

TEST(MainWindowWrite, FactoryDefaultAsksFirstAndReadsBack)
{
    Rig rig;
    // A custom APN is stored before the read, so the reset has a visible effect to undo.
    rig.module->Settings().Set({0x81, 0, 0}, Bytes("custom.apn"));
    ASSERT_TRUE(rig.PlugAndRead());
    MessageService& dialogs = MessageService::Instance();

    // "No" to the question must leave everything as it was: no operation starts and the APN stays.
    dialogs.SetNextAnswer(kResultNo);
    rig.Find<QPushButton>("FactoryDefaultButton")->click();
    ASSERT_EQ(dialogs.Messages().size(), 1u);
    EXPECT_EQ(dialogs.Messages()[0].text, test_rig::Numbered(24));
    EXPECT_FALSE(rig.window->Busy());
    EXPECT_EQ(rig.window->Config().Gsm().apn, "custom.apn");

    dialogs.SetNextAnswer(kResultYes);
    rig.Find<QPushButton>("FactoryDefaultButton")->click();
    EXPECT_TRUE(rig.window->Busy());
    // The pages show the defaults at once, before the module write and the read-back finish.
    EXPECT_TRUE(rig.Find<QLineEdit>("ApnEdit")->text().isEmpty()) << "the pages show the defaults at once";
    ASSERT_TRUE(test_rig::RunUntil([&] { return rig.window->ReadsCompleted() == 2; }, 2 * kReadLimitMs));
    EXPECT_NE(StoredText(rig, 0x81), "custom.apn") << "the module was reset";
    // After the read-back, the config's APN matches whatever the module now stores.
    EXPECT_EQ(rig.window->Config().Gsm().apn, StoredText(rig, 0x81));
}

TEST(MainWindowWrite, ModuleTypeChangeIsConfirmedOnce)
{
    Rig rig;
    ASSERT_TRUE(rig.PlugAndRead());
    MessageService& dialogs = MessageService::Instance();
    const ModuleType before = rig.window->Config().ControlWord().moduleType;
    auto* magellan = rig.Find<QRadioButton>("ModuleTypeMagellan");
    auto* norvanta = rig.Find<QRadioButton>("ModuleTypeNorvanta");
    // The Norvanta radio must be visible, or the second change below could not be clicked.
    ASSERT_FALSE(norvanta->isHidden());

    // Refused: the type stays, the Magellan radio is unchecked, and exactly one question was
    // asked.
    dialogs.SetNextAnswer(kResultNo);
    magellan->click();
    EXPECT_EQ(rig.window->Config().ControlWord().moduleType, before);
    EXPECT_FALSE(magellan->isChecked()) << "the current type's button is put back";
    ASSERT_EQ(dialogs.Messages().size(), 1u);
    EXPECT_EQ(dialogs.Messages()[0].text, test_rig::Numbered(80));

    dialogs.SetNextAnswer(kResultYes);
    magellan->click();
    EXPECT_EQ(rig.window->Config().ControlWord().moduleType, ModuleType::Magellan);
    norvanta->click();
    EXPECT_EQ(rig.window->Config().ControlWord().moduleType, ModuleType::Norvanta);
    // Two messages: the refused question and the accepted one. The change to Norvanta added no
    // third.
    EXPECT_EQ(dialogs.Messages().size(), 2u) << "a confirmed change is not asked again";
    EXPECT_TRUE(rig.window->Wizard()->Step(kStepInputs)->isHidden()) << "Norvanta hides the Inputs step";
    EXPECT_TRUE(rig.Find<QRadioButton>("ModuleTypeAlarmSystem")->isHidden());
}

} // namespace
} // namespace qrl::gui
