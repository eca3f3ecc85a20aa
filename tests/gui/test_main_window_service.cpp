// The main window's service command line, its manual buttons, the settings lock and the panel's
// wrong-password warnings, against the simulator.

#include "gui/lang_adapter.h"
#include "gui/wizard_steps.h"
#include "gui_rig.h"
#include "link/commands.h"
#include "util/phrase_ids.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <utility>

namespace qrl::gui {
namespace {

using test_rig::Bytes;
using test_rig::Rig;

// Command code carried in byte 1 of every report the window sends for the service command line;
// RawCommandsReceived keeps only the reports that carry it.
constexpr std::uint8_t kRawCommandCode = 0x47;

// The service command reports the module received, oldest first (payload only).
std::vector<tduomenys> RawCommandsReceived(const sim::ModuleSimulator& module)
{
    // Byte 1 of a report holds its command code and the payload starts at byte 2, so each kept
    // payload is the report minus those first two bytes. Reports marked lost are skipped, so only
    // what the module actually took in is counted.
    std::vector<tduomenys> payloads;
    for (const sim::ReceivedReport& r : module.Received())
        if (!r.lost && r.report[1] == kRawCommandCode)
            payloads.emplace_back(r.report.begin() + 2, r.report.end());
    return payloads;
}

// Checks four things in turn: a click with nothing typed sends nothing, typed text arrives as a
// zero-padded fixed-size payload, Return sends like the button does, and the modem's traffic
// echoes the commands into the GPRS log.
TEST(MainWindowService, RawCommandLineSendsTheTypedTextToTheModem)
{
    // Built in service mode, where this command line is used; PlugAndRead must succeed so the link
    // is up before anything is sent.
    Rig rig({}, OperatingMode::Service);
    ASSERT_TRUE(rig.PlugAndRead());
    auto* edit = rig.Find<QLineEdit>("RawCommandEdit");
    auto* send = rig.Find<QPushButton>("SendRawCommandButton");
    ASSERT_TRUE(edit && send);

    // Nothing typed: nothing sent.
    send->click();
    // A short wait gives a stray send time to reach the simulator; checking right after the click
    // would pass even if a send were still queued.
    QTest::qWait(100);
    EXPECT_TRUE(RawCommandsReceived(*rig.module).empty());

    struct Case
    {
        const char* name;
        QString typed;
        tduomenys sent; // the payload's text bytes; the rest of the report is zero
    };
    // Seventy characters is more than one payload holds: 70 'A's are typed, only the first 63
    // arrive, and nothing is left over for zero padding.
    const std::string longText(70, 'A');
    // The second case types "é" as a Qt string and expects the single byte 0xE9 on the wire, so
    // the text is converted to an 8-bit code page and not sent as UTF-8.
    const Case cases[] = {
        {"modem command", "AT+CSQ", Bytes("AT+CSQ")},
        {"8-bit code page", QString::fromUtf8("AT+CMGS=\"café\""), Bytes("AT+CMGS=\"caf\xE9\"")},
        {"longer than a report", QString::fromStdString(longText), Bytes(std::string(63, 'A'))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The count is taken again for each case, so the wait below matches exactly one new
        // report, whatever earlier cases sent.
        const std::size_t before = RawCommandsReceived(*rig.module).size();
        edit->setText(c.typed);
        send->click();
        // Waits until exactly one more raw command report has arrived, or fails after 3000 ms.
        ASSERT_TRUE(test_rig::RunUntil([&] { return RawCommandsReceived(*rig.module).size() == before + 1; }, 3000));
        const tduomenys payload = RawCommandsReceived(*rig.module).back();
        // Every payload is 63 bytes whatever was typed, because the report's first two bytes are
        // not payload: "AT+CSQ" fills 6 bytes and 57 zeros follow.
        ASSERT_EQ(payload.size(), 63u);
        EXPECT_TRUE(std::equal(c.sent.begin(), c.sent.end(), payload.begin()));
        // Checks that the padding is zero; in the long case c.sent holds all 63 bytes, so the
        // range is empty and the check holds at once.
        EXPECT_TRUE(std::all_of(payload.begin() + c.sent.size(), payload.end(), [](auto b) { return b == 0; }));
    }

    // Return sends as the button does.
    const std::size_t before = RawCommandsReceived(*rig.module).size();
    edit->setText("AT+COPS?");
    // The Return key in the edit must trigger the same send as the button.
    QTest::keyClick(edit, Qt::Key_Return);
    ASSERT_TRUE(test_rig::RunUntil([&] { return RawCommandsReceived(*rig.module).size() == before + 1; }, 3000));
    const tduomenys payload = RawCommandsReceived(*rig.module).back();
    // Only the first 8 bytes are compared, the length of "AT+COPS?"; the padding was already
    // checked above.
    EXPECT_EQ(tduomenys(payload.begin(), payload.begin() + 8), Bytes("AT+COPS?"));

    // The modem's traffic echoes the commands into the GPRS log, one line a second, in the same code page.
    auto* memo = rig.Find<QPlainTextEdit>("GPRSLogMemo");
    // The wait is long because the log gains one line a second and earlier commands are echoed
    // first; the text has to come back as "é", decoded with the same code page it was sent in.
    EXPECT_TRUE(
        test_rig::RunUntil([&] { return memo->toPlainText().contains(QString::fromUtf8("AT+CMGS=\"café\"")); }, 10000))
        << memo->toPlainText().toStdString();
}

// A few bytes written to a file below the rig's program folder.
void PutFile(const std::filesystem::path& path)
{
    // Parent folders are created, so a manual can sit in a subfolder such as "guides" below
    // Manuals.
    std::filesystem::create_directories(path.parent_path());
    // Only the presence of the file matters to these tests, so a few bytes are enough.
    std::ofstream(path) << "%PDF";
}

// The wiring manual lies in a subfolder, and the SMS sheet's language part is lower case, so the
// button look-up must search below Manuals and accept either spelling.
TEST(MainWindowService, ManualButtonsFollowTheManualsFolderAndTheLanguage)
{
    Rig rig;
    const std::filesystem::path manuals = rig.folder.Path() / "Manuals";
    const std::filesystem::path wiring = manuals / "guides" / "A_WM_QRL0_English.pdf";
    const std::filesystem::path user = manuals / "B_SUM_Lithuanian.pdf";
    const std::filesystem::path sms = manuals / "QRL0_SMS_english.xls";
    auto* group = rig.Find<QGroupBox>("ManualsGroup");
    auto* label = rig.Find<QLabel>("ManualLabel");
    auto* wiringButton = rig.Find<QPushButton>("WiringManualButton");
    ASSERT_TRUE(group && label && wiringButton);
    // The first idle step runs before any manual exists, so the group must start hidden.
    ASSERT_TRUE(rig.window->FirstIdleStep());
    EXPECT_TRUE(group->isHidden()) << "no Manuals folder: no group";

    PutFile(wiring);
    PutFile(user);
    PutFile(sms);
    struct Case
    {
        int language;
        bool wiring, user, programming, sms;
    };
    // English finds no user manual of its own; Lithuanian takes its own and falls back to the English rest.
    const Case cases[] = {{0, true, false, false, true}, {1, true, true, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        // Selecting a language sets the buttons again, as the expectations that change from one
        // case to the next show.
        rig.window->SelectLanguage(c.language);
        EXPECT_FALSE(group->isHidden());
        EXPECT_FALSE(label->isHidden());
        EXPECT_EQ(!wiringButton->isHidden(), c.wiring);
        EXPECT_EQ(!rig.Find<QPushButton>("UserManualButton")->isHidden(), c.user);
        EXPECT_EQ(!rig.Find<QPushButton>("ProgrammingManualButton")->isHidden(), c.programming);
        EXPECT_EQ(!rig.Find<QPushButton>("SmsCommandsButton")->isHidden(), c.sms);
    }

    rig.Find<QPushButton>("UserManualButton")->click();
    wiringButton->click();
    // The expected list is in click order, user then wiring, and holds full paths, because
    // OpenedDocuments records each document opened.
    const std::vector<QString> expected{QString::fromStdString(user.string()), QString::fromStdString(wiring.string())};
    EXPECT_EQ(MessageService::Instance().OpenedDocuments(), expected);

    // A manual removed since the look-up opens nothing and loses its button.
    std::filesystem::remove(wiring);
    // The wiring file is gone but its button is still shown from the last look-up; the click adds
    // nothing to the two documents already opened and hides the button, while the group stays for
    // the manuals that remain.
    wiringButton->click();
    EXPECT_EQ(MessageService::Instance().OpenedDocuments().size(), 2u);
    EXPECT_TRUE(wiringButton->isHidden());
    EXPECT_FALSE(group->isHidden());
}

// The buttons of the manuals found stand one under the other: wiring, user, programming, SMS commands; one
// not found leaves no gap, the next one takes its place.
TEST(MainWindowService, ManualButtonsStackInOrderWithoutGaps)
{
    Rig rig;
    const std::filesystem::path manuals = rig.folder.Path() / "Manuals";
    const std::filesystem::path wiring = manuals / "A_WM_QRL0_English.pdf";
    const std::filesystem::path user = manuals / "B_SUM_English.pdf";
    PutFile(wiring);
    PutFile(user);
    PutFile(manuals / "C_PRG_english.pdf");
    // The SMS sheet sits in a subfolder with "English" capitalised, and all four buttons must
    // still show.
    PutFile(manuals / "x" / "QRL0_SMS_English.xls");
    ASSERT_TRUE(rig.window->FirstIdleStep());
    // The main screen is shown and the window made visible so the layout gives the buttons real
    // positions.
    rig.window->ShowSheet(kMainPageMainScreen);
    rig.window->show();
    const char* const order[] = {"WiringManualButton", "UserManualButton", "ProgrammingManualButton",
                                 "SmsCommandsButton"};
    // The tops of the buttons shown, in stacking order, once the layout has settled.
    const auto tops = [&] {
        std::vector<int> shown, before;
        // Reads the tops every 20 ms until two reads in a row agree. The first read always differs
        // from the empty start unless nothing is shown, so at least one more read follows.
        do {
            before = std::exchange(shown, {});
            QTest::qWait(20);
            for (const char* name : order)
                if (QPushButton* b = rig.Find<QPushButton>(name); !b->isHidden())
                    shown.push_back(b->y());
        } while (shown != before);
        return shown;
    };
    const std::vector<int> all = tops();
    ASSERT_EQ(all.size(), 4u);
    // The spacing between the first two buttons; for example, tops 10, 40, 70 and 100 give a step
    // of 30, and each later gap must match it.
    const int step = all[1] - all[0];
    EXPECT_GT(step, 0);
    EXPECT_EQ(all[2] - all[1], step);
    EXPECT_EQ(all[3] - all[2], step);

    std::filesystem::remove(user);
    // The same language is selected again so the look-up runs anew. With the user manual gone,
    // programming and SMS take the second and third positions.
    rig.window->SelectLanguage(0);
    EXPECT_EQ(tops(), (std::vector<int>{all[0], all[1], all[2]})) << "programming and SMS move up";
    std::filesystem::remove(wiring);
    rig.window->SelectLanguage(0);
    // With both wiring and user gone, the two remaining buttons take the first two positions.
    EXPECT_EQ(tops(), (std::vector<int>{all[0], all[1]})) << "without the wiring manual the others start in its place";
}

TEST(MainWindowService, SettingsLockHidesTheProtectedButtonsUntilLifted)
{
    // A new Rig is built on each pass, so the locked case does not inherit state from the open
    // one.
    for (const bool locked : {false, true}) {
        SCOPED_TRACE(locked ? "locked" : "open");
        Rig rig;
        if (locked) {
            // The same text the login below sends, so that login is the one that lifts the lock.
            rig.module->Settings().Set({0x87, 0, 0}, Bytes("4321"));
            tduomenys word = rig.module->Settings().Get({0x8A, 0, 0}).value();
            word[0] |= 0x02; // the password guards the reporting settings
            rig.module->Settings().Set({0x8A, 0, 0}, word);
            // Makes sure the simulator's control word has bit 25 set after the change, so the
            // locked pass really starts locked.
            ASSERT_TRUE(rig.module->Settings().ModuleControlWord() & (1u << 25));
        }
        ASSERT_TRUE(rig.PlugAndRead());
        // The third button belongs to the wizard and is reached through it, not by object name.
        const std::vector<QPushButton*> protectedButtons{rig.Find<QPushButton>("FactoryDefaultButton"),
                                                         rig.Find<QPushButton>("LoadTemplateButton2"),
                                                         rig.window->Wizard()->SaveTemplateButton()};
        auto allHidden = [&](bool hidden) {
            return std::all_of(protectedButtons.begin(), protectedButtons.end(),
                               [hidden](QPushButton* b) { return b->isHidden() == hidden; });
        };
        QTest::qWait(700); // the first lock check after connect
        EXPECT_EQ(rig.window->Link().SettingsLocked(), locked);
        EXPECT_TRUE(allHidden(locked));
        // The open pass ends here; only the locked pass goes on to the login.
        if (!locked)
            continue;

        // The right password lifts the lock; the next read shows the buttons again.
        rig.window->Link().Send(cmd::SendUSBLogin("4321"));
        ASSERT_TRUE(test_rig::RunUntil([&] { return !rig.window->Link().SettingsLocked(); }, 3000));
        // The read count is taken before the click, so the wait below notices the new read and not
        // an earlier one.
        const int reads = rig.window->ReadsCompleted();
        rig.window->ReadSettingsClicked();
        ASSERT_TRUE(test_rig::RunUntil([&] { return rig.window->ReadsCompleted() > reads; }, test_rig::kReadLimitMs));
        EXPECT_TRUE(allHidden(false));
    }
}

TEST(MainWindowService, PanelWrongPasswordWarnsOncePerCodeAndOpensTheWizard)
{
    Rig rig;
    ASSERT_TRUE(rig.PlugAndRead());
    auto* pages = rig.Find<QTabWidget>("PageControl1");
    MessageService::Instance().ClearRecord();
    // The text expected after the bracketed prefix in each warning.
    const QString rejected = test_rig::Numbered(477);
    // Must not be empty, or the comparison of warning texts below would pass no matter what that
    // part contained.
    ASSERT_FALSE(rejected.isEmpty());

    struct Step
    {
        const char* name;
        tduomenys record;
        bool live;
        const char* warning; // nullptr: none
    };
    // A record decoded as a replay warns nothing; the first live record with a given second byte
    // warns once and opens the wizard; the same record again warns nothing; a record with another
    // second byte warns once with its own prefix.
    const Step steps[] = {
        {"replayed", {0x28, 0x08}, false, nullptr},         {"EVO panel", {0x28, 0x08}, true, "[3012] "},
        {"EVO panel again", {0x28, 0x08}, true, nullptr},   {"other panel", {0x28, 0x0A}, true, "[911] "},
        {"other panel again", {0x28, 0x0A}, true, nullptr},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        // Each step starts on the main screen, so a switch to the wizard can be seen.
        pages->setCurrentIndex(kMainPageMainScreen);
        // The record is cleared on each step, so `shown` holds only this step's messages.
        MessageService::Instance().ClearRecord();
        if (s.live)
            rig.window->LiveLog().OnLog(s.record);
        else
            rig.window->LiveLog().DecodeLogRecord(s.record, false, "2024-03-05\t10:15:00");
        // Gives any queued reaction to the record time to run before the messages are read.
        QTest::qWait(50);
        const auto& shown = MessageService::Instance().Messages();
        if (!s.warning) {
            EXPECT_TRUE(shown.empty());
            EXPECT_EQ(pages->currentIndex(), kMainPageMainScreen);
            continue;
        }
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].kind, MessageKind::Warning);
        // The expected text is the step's bracketed prefix followed by the rejected text.
        EXPECT_EQ(shown[0].text, QString(s.warning) + rejected);
        EXPECT_EQ(pages->currentIndex(), kMainPageWizard);
    }
}

} // namespace
} // namespace qrl::gui
