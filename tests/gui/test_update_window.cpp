// The update check in the program against a local HTTP server: the notice's sections for the program and for an
// older module firmware, links that open only when they are web links, phrase 411 for a check the user asked for
// that found nothing, and the automatic-check box written back to Settings.ini.

#include "gui/lang_adapter.h"
#include "gui/update_window.h"
#include "gui_rig.h"
#include "support/local_http_server.h"
#include "update/update_description.h"

#include <gtest/gtest.h>
#include <map>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace qrl::gui {
namespace {

using test_rig::Rig;
using test_rig::RunUntil;

// The program and firmware links use http and the voice link https; both count as web links that
// open.
constexpr const char* kProgramLink = "http://example.org/qrl-loader-1.46.tar.gz";
constexpr const char* kFirmwareLink = "http://example.org/firmware-1.06.bin";
constexpr const char* kVoiceLink = "https://example.org/firmware-1.06-voice.bin";

// Adds to Rig a local HTTP server, an UpdateNotice pointed at it, the links the window asked to
// open, and a count of finished checks.
struct UpdateRig : Rig
{
    explicit UpdateRig(bool autoUpdate = true)
    {
        notice =
            std::make_unique<UpdateNotice>(*window, update::UpdateCheckOptions{*update::AddressesOnServer(server.Url()),
                                                                               update::kOwnVersion, autoUpdate});
        // Replaced so that a click records the URL instead of opening it, returning true as a
        // successful open would.
        notice->Window().OpenLink = [this](const QUrl& url) {
            opened.push_back(url.toString());
            return true;
        };
        // Counts every finished check, automatic or asked for, which is how ClickCheck and the
        // tests know a check ended.
        notice->Check().Ended = [this](const update::UpdateCheckResult&) { ++checks; };
    }
    // The notice's callbacks capture this and write to opened and checks, so the notice is
    // destroyed first, while those members still exist.
    ~UpdateRig() { notice.reset(); }

    void Serve(const std::string& description, const std::string& changelog = {})
    {
        server.Serve(update::kDescriptionPath, description);
        // With no changelog given, nothing is served for this call at the changelog path.
        if (!changelog.empty())
            server.Serve(update::kChangelogPath, changelog);
    }
    // "Check for updates" of the wizard, and the wait for the check's end.
    bool ClickCheck()
    {
        // The count from before the click is kept, so the wait ends on this click's check and not
        // on an earlier one.
        const int before = checks;
        window->Wizard()->CheckUpdatesButton()->click();
        return RunUntil([&] { return checks > before; }, 20000);
    }
    UpdateWindow& Notice() { return notice->Window(); }
    // Collects the shown state of all five sections, so a test can compare them in one
    // expectation.
    std::map<UpdateSection, bool> Sections()
    {
        std::map<UpdateSection, bool> shown;
        for (UpdateSection s : {UpdateSection::Program, UpdateSection::Module, UpdateSection::UpgradeTool,
                                UpdateSection::Changelog, UpdateSection::AutoUpdate})
            shown[s] = Notice().SectionShown(s);
        return shown;
    }

    test::LocalHttpServer server;
    std::unique_ptr<UpdateNotice> notice;
    std::vector<QString> opened;
    int checks = 0;
};

// The window is exactly as high as the sections it shows.
void ExpectHeightOfShownSections(UpdateWindow& w)
{
    // Expected height is the top and bottom margins plus each shown direct child's height plus one
    // spacing between each pair of shown children. For example, margins of 9 and 9, sections of 40
    // and 60 and spacing of 6 give 9+9+40+60+6 = 124.
    auto* layout = static_cast<QVBoxLayout*>(w.layout());
    int height = layout->contentsMargins().top() + layout->contentsMargins().bottom();
    int shown = 0;
    // Only direct children are taken; widgets nested inside a section are already in that
    // section's height.
    for (QWidget* section : w.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (section->isHidden())
            continue;
        height += section->height();
        ++shown;
    }
    height += layout->spacing() * (shown - 1);
    EXPECT_EQ(w.height(), height);
}

TEST(UpdateWindow, ProgramUpdateShowsItsSectionWithALinkThatOpens)
{
    UpdateRig rig;
    rig.window->show();
    // The version key is in lower case and the lines end in CR LF.
    rig.Serve(std::string("qrl0loaderversion=1.46\r\nQRL0LOADERLINK=") + kProgramLink +
                  "\r\nQRL0FIRMWAREVERSION=1.06\r\nQRL0FIRMWARELINK=" + kFirmwareLink + "\r\n",
              "v1.06\r\n");
    ASSERT_TRUE(rig.ClickCheck());
    ASSERT_TRUE(RunUntil([&] { return rig.Notice().isVisible(); }));
    // Without a module only the program's section can appear.
    EXPECT_EQ(rig.Sections(), (std::map<UpdateSection, bool>{{UpdateSection::Program, true},
                                                             {UpdateSection::Module, false},
                                                             {UpdateSection::UpgradeTool, false},
                                                             {UpdateSection::Changelog, false},
                                                             {UpdateSection::AutoUpdate, true}}));
    EXPECT_EQ(rig.Notice().objectName(), "UpdateForm");
    // The notice is expected to stay above other windows.
    EXPECT_TRUE(rig.Notice().windowFlags() & Qt::WindowStaysOnTopHint);
    // Centred on the main window (up to the rounding of odd sizes and the window frame).
    EXPECT_LE((rig.Notice().frameGeometry().center() - rig.window->frameGeometry().center()).manhattanLength(), 4);
    ExpectHeightOfShownSections(rig.Notice());

    LinkLabel* link = rig.Notice().ProgramLink();
    EXPECT_EQ(link->text(), kProgramLink);
    EXPECT_TRUE(link->font().underline());
    // A mouse click and Return on the focused link both open it, so the same URL is recorded
    // twice.
    QTest::mouseClick(link, Qt::LeftButton);
    link->setFocus();
    QTest::keyClick(link, Qt::Key_Return);
    EXPECT_EQ(rig.opened, (std::vector<QString>{kProgramLink, kProgramLink}));
    // The check made exactly two requests to the local server.
    EXPECT_EQ(rig.server.Requests().size(), 2u);
    // A notice with something to show raises no message box.
    EXPECT_TRUE(MessageService::Instance().Messages().empty());
}

TEST(UpdateWindow, OlderModuleFirmwareShowsTheModuleSectionsAfterTheFirstRead)
{
    // The demo module runs firmware "v1.05.a", number 105.
    UpdateRig rig;
    // The program version 1.45 is not offered as an update, so the program section stays hidden.
    rig.Serve(std::string("QRL0LOADERVERSION=1.45\r\n"
                          "QRL0FIRMWAREVERSION=1.06\r\n"
                          "QRL0FIRMWARELINK=") +
                  kFirmwareLink + "\r\nQRL0FIRMWAREWITHVOICELINK=" + kVoiceLink + "\r\nFUTLINK=file:///etc/passwd\r\n",
              "v1.06\r\n- faster reconnect\r\n");
    ASSERT_TRUE(rig.PlugAndRead());
    // The demo module's firmware number 105 is compared with the served 1.06.
    ASSERT_EQ(rig.window->Link().FirmwareVersion(), 105);
    // The automatic check follows the completed read.
    ASSERT_TRUE(RunUntil([&] { return rig.checks == 1; }, 20000));
    ASSERT_TRUE(RunUntil([&] { return rig.Notice().isVisible(); }));
    EXPECT_EQ(rig.Sections(), (std::map<UpdateSection, bool>{{UpdateSection::Program, false},
                                                             {UpdateSection::Module, true},
                                                             {UpdateSection::UpgradeTool, true},
                                                             {UpdateSection::Changelog, true},
                                                             {UpdateSection::AutoUpdate, true}}));
    EXPECT_EQ(rig.Notice().FirmwareLink()->Link(), kVoiceLink) << "the firmware with voice messages first";
    // Find searches the main window's children, so it finds nothing here.
    EXPECT_FALSE(rig.Find<QLabel>("VoiceNoteLabel")) << "the window is no child of the main window";
    EXPECT_TRUE(rig.Notice().findChild<QLabel*>("VoiceNoteLabel")->isVisibleTo(&rig.Notice()));
    // The served CR LF line ends become LF and the trailing line end is dropped.
    EXPECT_EQ(rig.Notice().Changelog()->toPlainText(), "v1.06\n- faster reconnect");
    EXPECT_TRUE(rig.Notice().Changelog()->isReadOnly());
    ExpectHeightOfShownSections(rig.Notice());

    // A link that is not http or https is shown as it is, and nothing opens it.
    LinkLabel* tool = rig.Notice().UpgradeToolLink();
    EXPECT_EQ(tool->text(), "file:///etc/passwd");
    EXPECT_FALSE(tool->font().underline());
    // The file link is shown as it was served, without underline, and cannot be opened.
    EXPECT_FALSE(tool->Openable());
    QTest::mouseClick(tool, Qt::LeftButton);
    QTest::keyClick(tool, Qt::Key_Return);
    EXPECT_FALSE(tool->Activate());
    QTest::mouseClick(rig.Notice().FirmwareLink(), Qt::LeftButton);
    // The clicks and Return on the file link recorded nothing; only the firmware click opened
    // anything.
    EXPECT_EQ(rig.opened, (std::vector<QString>{kVoiceLink}));

    // Without the voice link the plain firmware link, without the note; the automatic check ran once.
    rig.Serve(std::string("QRL0FIRMWAREVERSION=1.06\r\nQRL0FIRMWARELINK=") + kFirmwareLink + "\r\n");
    ASSERT_TRUE(rig.ClickCheck());
    EXPECT_EQ(rig.Notice().FirmwareLink()->Link(), kFirmwareLink);
    EXPECT_FALSE(rig.Notice().findChild<QLabel*>("VoiceNoteLabel")->isVisibleTo(&rig.Notice()));
    EXPECT_FALSE(rig.Notice().SectionShown(UpdateSection::UpgradeTool));
    ExpectHeightOfShownSections(rig.Notice());
    ASSERT_TRUE(rig.SendAndReadBack());
    // The short wait leaves time for a second automatic check, if the write's read-back started
    // one, to end and be counted.
    QTest::qWait(50);
    EXPECT_EQ(rig.checks, 2) << "at most one automatic check per run";
}

TEST(UpdateWindow, AskedCheckThatFindsNothingShowsPhrase411)
{
    UpdateRig rig;
    MessageService& dialogs = MessageService::Instance();
    // The version has a leading "v" and is not newer, so both checks find nothing to offer.
    rig.Serve("QRL0LOADERVERSION=v1.45\r\nQRL0LOADERLINK=http://example.org/same.tar.gz\r\n");
    // The automatic check after a read finds nothing newer and says nothing.
    ASSERT_TRUE(rig.PlugAndRead());
    ASSERT_TRUE(RunUntil([&] { return rig.checks == 1; }, 20000));
    EXPECT_TRUE(dialogs.Messages().empty());

    // Asked for, the same finding says so.
    ASSERT_TRUE(rig.ClickCheck());
    ASSERT_EQ(dialogs.Messages().size(), 1u);
    EXPECT_EQ(dialogs.Messages()[0].kind, MessageKind::Information);
    EXPECT_EQ(dialogs.Messages()[0].text, test_rig::Numbered(411));
    // A check that found nothing shows the phrase in a message, not the notice.
    EXPECT_FALSE(rig.Notice().isVisible());

    // Without a description the check stays silent, also when asked.
    rig.server.Serve(update::kDescriptionPath, test::LocalHttpServer::Answer{404, "gone", -1});
    ASSERT_TRUE(rig.ClickCheck());
    EXPECT_EQ(dialogs.Messages().size(), 1u);
}

TEST(UpdateWindow, TheBoxIsWrittenBackWhenTheWindowCloses)
{
    // The automatic check starts off, so the box starts unticked, while an asked check still shows
    // the notice.
    UpdateRig rig(false);
    rig.Serve(std::string("QRL0LOADERVERSION=1.46\r\nQRL0LOADERLINK=") + kProgramLink + "\r\n");
    ASSERT_TRUE(rig.ClickCheck());
    ASSERT_TRUE(rig.Notice().isVisible());
    EXPECT_FALSE(rig.Notice().AutoUpdateBox()->isChecked()) << "the box shows the setting";

    // Ticked and closed with Esc: "1"; unticked and closed with the button: "0".
    rig.Notice().AutoUpdateBox()->setChecked(true);
    QTest::keyClick(&rig.Notice(), Qt::Key_Escape);
    EXPECT_FALSE(rig.Notice().isVisible());
    // Closing with Esc writes the ticked box to Settings.ini and to the check's state.
    EXPECT_EQ(ReadIniValue("Settings", "AutoUpdate", ""), "1");
    EXPECT_TRUE(rig.notice->Check().State().AutoUpdate());

    ASSERT_TRUE(rig.ClickCheck());
    ASSERT_TRUE(rig.Notice().AutoUpdateBox()->isChecked());
    // A mouse click on the box unticks it.
    QTest::mouseClick(rig.Notice().AutoUpdateBox(), Qt::LeftButton);
    EXPECT_FALSE(rig.Notice().AutoUpdateBox()->isChecked());
    rig.Notice().findChild<QPushButton*>("CloseButton")->click();
    EXPECT_FALSE(rig.Notice().isVisible());
    EXPECT_EQ(ReadIniValue("Settings", "AutoUpdate", ""), "0");
    EXPECT_FALSE(rig.notice->Check().State().AutoUpdate());
}

TEST(UpdateWindow, EveryEntryOfTheLanguageFileFindsItsControl)
{
    UpdateRig rig;
    const TLangObject& lang = rig.window->Lang();
    for (int language = 0; language < lang.LanguageCount(); ++language) {
        SCOPED_TRACE(lang.LanguageAt(language)->name);
        // For each language, every entry of the language file must find a control inside the
        // notice.
        EXPECT_EQ(UnresolvedControlEntries(lang, language, {&rig.Notice()}), std::vector<std::string>{});
    }
    std::map<QString, int> names;
    // Object names starting with "qt_" are skipped. Each remaining name must occur once, so an
    // entry looked up by name resolves to a single control.
    for (const QObject* child : rig.Notice().findChildren<QObject*>())
        if (!child->objectName().isEmpty() && !child->objectName().startsWith("qt_"))
            ++names[child->objectName()];
    for (const auto& [name, count] : names)
        EXPECT_EQ(count, 1) << name.toStdString();
    // These three names must be present, so that the uniqueness check above cannot pass on an
    // empty set of names.
    EXPECT_TRUE(names.count("ProgramUpdateLabel") && names.count("AutoUpdateBox") && names.count("VoiceNoteLabel"));
}

} // namespace
} // namespace qrl::gui
