// The cloud server step against the simulator: what a read shows, what the controls change and the write
// stores in the module, "Delete selected", and the service's web address.

#include "gui/cloud_page.h"
#include "gui/wizard_steps.h"
#include "gui_rig.h"
#include "util/codecs.h"
#include "util/ini.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace qrl::gui {
namespace {

using test_rig::kReadLimitMs;
using test_rig::Rig;

// Setting codes that open the {code, 0, row} keys of the simulator's settings store; kTCPUser
// keeps one record per registered user row.
constexpr std::uint8_t kAlarmSettings = 0x9F;
constexpr std::uint8_t kSystemBI = 0xA7;
constexpr std::uint8_t kTCPUser = 0xAA;

// A registered user as the module keeps it: the row, eight unused bytes, 14 UTF-16BE characters.
tduomenys UserRecord(std::uint8_t row, std::u16string_view name)
{
    // 59 zero bytes; the name goes at offset 9 and is cut to 28 bytes, so "Jonas" fills offsets 9
    // to 18 and the zeros after it end the name.
    tduomenys record(59, 0);
    record[0] = row;
    const tduomenys text = WideToBytes(name);
    std::copy_n(text.begin(), std::min<std::size_t>(text.size(), 28), record.begin() + 9);
    return record;
}

WideString StoredUser(const Rig& rig, std::uint8_t row)
{
    // value() assumes the row is in the store. The same 28 bytes at offset 9 that UserRecord
    // writes are cut at the first NUL, so a cleared row gives an empty string; a full 14-character
    // name has no NUL, and substr with npos keeps it whole.
    const tduomenys stored = rig.module->Settings().Get({kTCPUser, 0, row}).value();
    const WideString name = BytesToWide(stored, 9, 28);
    return name.substr(0, name.find(u'\0'));
}

// The codes the module received, in order.
std::vector<std::uint8_t> ReceivedCodes(const Rig& rig)
{
    // Byte 1 of each report is its code; no report is skipped here, whatever its lost flag says.
    std::vector<std::uint8_t> codes;
    for (const sim::ReceivedReport& r : rig.module->Received())
        codes.push_back(r.report[1]);
    return codes;
}

QString Cell(const QTableView* view, int row, int column)
{
    // Reads the display text through the view's model, so the check sees what the table shows
    // rather than the config behind it.
    return view->model()->index(row, column).data().toString();
}

CloudPage* Page(const Rig& rig)
{
    // The cloud step's page of the current wizard; the tests use it for the users view, the web
    // link and calls that bypass the buttons.
    return rig.window->Wizard()->FindPage<CloudPage>();
}

TEST(CloudPage, ReadShowsTheRecordAndEditsAreWrittenBack)
{
    Rig rig;
    tduomenys record(16, 0);
    record[0] = 0x5A; // bytes the program does not know travel back unchanged
    record[15] = 0xA5;
    record[6] = 0x01;  // report zone names
    // 0x64 holds 3 in bits 5 to 7 and 1 in bits 2 to 4, the list indices of "24 hours" and "10
    // minutes".
    record[12] = 0x64; // technical info "24 hours", event log "10 minutes"
    // 0x54 is 0x40 plus 5 in bits 2 to 4.
    record[13] = 0x54; // every event, ping code 5
    rig.module->Settings().Set({kAlarmSettings, 0, 0}, record);
    // Four bytes read low byte first: 0x3ADE68B1 is 987654321, which the page shows padded to ten
    // digits.
    rig.module->Settings().Set({kSystemBI, 0, 0}, tduomenys{0xB1, 0x68, 0xDE, 0x3A});
    // Only row 2 gets a name; the users table still lists ten rows.
    rig.module->Settings().Set({kTCPUser, 0, 2}, UserRecord(2, u"Jonas"));

    // Before a module is read the event log list waits for a period, the control and the information for
    // a model.
    auto* eventLog = rig.Find<QComboBox>("CloudEventLogBox");
    EXPECT_TRUE(eventLog->isHidden());
    EXPECT_TRUE(rig.Find<QLabel>("CloudEventLogLabel")->isHidden());
    EXPECT_TRUE(rig.Find<QGroupBox>("CloudControlGroup")->isHidden());
    EXPECT_TRUE(rig.Find<QGroupBox>("CloudInfoGroup")->isHidden());
    // The step is shown only after the read, so the controls already hold the module's values when
    // keys arrive.
    ASSERT_TRUE(rig.PlugAndRead());
    rig.ShowStep(kStepCloud);

    auto* technical = rig.Find<QComboBox>("CloudTechnicalInfoBox");
    auto* everyEvent = rig.Find<QCheckBox>("CloudEveryEventBox");
    auto* stay = rig.Find<QCheckBox>("CloudStayConnectedBox");
    auto* ping = rig.Find<QComboBox>("CloudPingPeriodBox");
    EXPECT_TRUE(rig.Find<QGroupBox>("CloudControlGroup")->isVisible());
    EXPECT_TRUE(rig.Find<QGroupBox>("CloudInfoGroup")->isVisible());
    EXPECT_EQ(technical->currentText(), "24 hours");
    EXPECT_TRUE(eventLog->isVisible()) << "a period other than \"No\" was read";
    EXPECT_EQ(eventLog->currentText(), "10 minutes");
    EXPECT_TRUE(everyEvent->isChecked());
    EXPECT_FALSE(eventLog->isEnabled()) << "every event goes out anyway";
    EXPECT_FALSE(stay->isChecked());
    EXPECT_EQ(ping->currentIndex(), 5);
    EXPECT_FALSE(ping->isEnabled());
    // While staying connected is off, the ping combo is hidden and disabled, yet it keeps the read
    // code 5.
    EXPECT_TRUE(ping->isHidden());
    EXPECT_TRUE(rig.Find<QComboBox>("CloudMotionDetectionBox")->isHidden());
    EXPECT_TRUE(rig.Find<QCheckBox>("CloudReportZoneNamesBox")->isChecked());
    EXPECT_FALSE(rig.Find<QCheckBox>("CloudSaveEventLogBox")->isChecked());
    EXPECT_FALSE(rig.Find<QCheckBox>("CloudReportUserNamesBox")->isChecked());
    EXPECT_EQ(rig.Find<QLineEdit>("CloudSystemBiEdit")->text(), "0987654321");
    const QTableView* users = Page(rig)->UsersView();
    ASSERT_EQ(users->model()->rowCount(), 10);
    EXPECT_EQ(Cell(users, 2, RegisteredUsersModel::kNameColumn), "Jonas");
    // Row 9 shows number 10: the No column counts from 1.
    EXPECT_EQ(Cell(users, 9, RegisteredUsersModel::kNoColumn), "10");

    // From the keyboard: "1 hour", every event off (the list opens), "24 hours" for the log.
    technical->setFocus();
    // Up moves from index 3 to 2, and the config takes 2 at once, before any write.
    QTest::keyClick(technical, Qt::Key_Up);
    EXPECT_EQ(rig.window->Config().Cloud().technicalInfo, 2);
    everyEvent->setFocus();
    // Space unchecks every event, which enables the event log list.
    QTest::keyClick(everyEvent, Qt::Key_Space);
    EXPECT_TRUE(eventLog->isEnabled());
    eventLog->setFocus();
    // Two Downs from "10 minutes" at index 1 reach index 3.
    QTest::keyClick(eventLog, Qt::Key_Down);
    QTest::keyClick(eventLog, Qt::Key_Down);
    EXPECT_EQ(eventLog->currentText(), "24 hours");
    stay->click();
    EXPECT_TRUE(ping->isEnabled());
    // These three clicks together turn byte 6 from 0x01 into 0x02 and set 0x80 in byte 7, as
    // checked after the write.
    rig.Find<QCheckBox>("CloudReportZoneNamesBox")->click();
    rig.Find<QCheckBox>("CloudSaveEventLogBox")->click();
    rig.Find<QCheckBox>("CloudReportUserNamesBox")->click();

    // Sets the access PIN, writes, and waits for the module's settings to be read again.
    ASSERT_TRUE(rig.SendAndReadBack());
    const tduomenys stored = rig.module->Settings().Get({kAlarmSettings, 0, 0}).value();
    EXPECT_EQ(stored[0], 0x5A);
    EXPECT_EQ(stored[15], 0xA5);
    EXPECT_EQ(stored[6], 0x02);
    EXPECT_EQ(stored[7], 0x80);
    // Technical info 2 and log period 3 in the same bit fields as the read: 64 + 12 = 76.
    EXPECT_EQ(stored[12], (2 << 5) | (3 << 2));
    // Staying connected for control makes the module report every event; the ping code travels.
    EXPECT_EQ(stored[13], 0x40 | 0x20 | (5 << 2));
    // The first report with code 0x26 that the module received; its byte 2 must be 2 once staying
    // connected is on.
    const auto control = std::find_if(rig.module->Received().begin(), rig.module->Received().end(),
                                      [](const sim::ReceivedReport& r) { return r.report[1] == 0x26; });
    ASSERT_NE(control, rig.module->Received().end());
    EXPECT_EQ(control->report[2], 2) << "the module stays connected to the server";
    // The read-back finds bit 0x40 set, so every event is checked again and the log list is
    // disabled once more.
    EXPECT_TRUE(everyEvent->isChecked()) << "read back";
    EXPECT_FALSE(eventLog->isEnabled());
    EXPECT_TRUE(MessageService::Instance().Messages().empty());
}

TEST(CloudPage, DeleteSelectedClearsTheRowOnTheModuleAtOnce)
{
    Rig rig;
    rig.module->Settings().Set({kTCPUser, 0, 0}, UserRecord(0, u"Ana"));
    rig.module->Settings().Set({kTCPUser, 0, 4}, UserRecord(4, u"Jonas"));
    ASSERT_TRUE(rig.PlugAndRead());
    CloudPage* page = Page(rig);
    QTableView* users = page->UsersView();
    auto* button = rig.Find<QPushButton>("CloudDeleteUserButton");
    const auto deletes = [&rig] {
        const std::vector<std::uint8_t> codes = ReceivedCodes(rig);
        return std::count(codes.begin(), codes.end(), std::uint8_t{0x2A});
    };

    // Nothing is selected, so the click must send nothing; the 50 ms wait gives any stray report
    // time to arrive.
    button->click();
    QTest::qWait(50);
    EXPECT_EQ(deletes(), 0) << "no row selected";

    users->selectRow(4);
    button->click();
    // The delete reaches the module at once, without "Send data"; the wait ends when row 4 of the
    // store reads empty, and row 0 must be untouched.
    ASSERT_TRUE(test_rig::RunUntil([&] { return StoredUser(rig, 4).empty(); }, 3000));
    EXPECT_EQ(StoredUser(rig, 0), u"Ana");
    EXPECT_EQ(Cell(users, 4, RegisteredUsersModel::kNameColumn), "");
    EXPECT_EQ(Cell(users, 0, RegisteredUsersModel::kNameColumn), "Ana");
    // Searching from the newest report, finds the last delete and asks whether a 0x41 report came
    // after it.
    const auto monitorAfterDelete = [&rig] {
        const std::vector<std::uint8_t> codes = ReceivedCodes(rig);
        const auto deleted = std::find(codes.rbegin(), codes.rend(), std::uint8_t{0x2A});
        return std::find(codes.rbegin(), deleted, std::uint8_t{0x41}) != deleted;
    };
    EXPECT_TRUE(test_rig::RunUntil(monitorAfterDelete, 3000)) << "the monitor is started again";

    // While the settings are written nothing else goes to the module.
    rig.window->Config().Users().AccessPIN = "1234";
    // Starts a write and read-back; Busy() stays true until that read ends.
    rig.window->Wizard()->SendDataButton()->click();
    ASSERT_TRUE(rig.window->Busy());
    EXPECT_FALSE(button->isEnabled());
    users->selectRow(0);
    // Called directly because the button is disabled; while busy it must neither clear the row nor
    // send a delete.
    page->DeleteSelectedClicked();
    EXPECT_EQ(Cell(users, 0, RegisteredUsersModel::kNameColumn), "Ana");
    // Two reads: the one after plugging in and the read-back of this write.
    ASSERT_TRUE(test_rig::RunUntil([&] { return rig.window->ReadsCompleted() == 2; }, 2 * kReadLimitMs));
    // Still only the one delete sent earlier.
    EXPECT_EQ(deletes(), 1);
    EXPECT_EQ(StoredUser(rig, 0), u"Ana");
    EXPECT_TRUE(button->isEnabled());
}

TEST(CloudPage, LanguageSwitchTranslatesThePeriodsAndKeepsTheChoice)
{
    Rig rig;
    auto* technical = rig.Find<QComboBox>("CloudTechnicalInfoBox");
    ModuleConfig& config = rig.window->Config();
    // Sets the period in the config and announces the change, so the combo refreshes from the
    // model.
    SetTechnicalInfoPeriod(config.Cloud(), kPeriod24Hours);
    config.NotifyChanged(SettingsGroup::Cloud);
    ASSERT_EQ(technical->currentText(), "24 hours");

    rig.window->SelectLanguage(2);
    // The label gives the 24-hour text in language 2; the combo and the event log list must both
    // show that text.
    const QString translated = rig.Find<QLabel>("CloudPeriod24Hours")->text();
    EXPECT_NE(translated, "24 hours");
    EXPECT_EQ(technical->currentText(), translated);
    EXPECT_EQ(rig.Find<QComboBox>("CloudEventLogBox")->itemText(kPeriod24Hours), translated);
    // Only the texts change; the config keeps the period.
    EXPECT_EQ(config.Cloud().technicalInfo, kPeriod24Hours);
    rig.window->SelectLanguage(0);
    EXPECT_EQ(technical->currentText(), "24 hours");
}

TEST(CloudPage, WebAddressComesFromSettingsIni)
{
    Rig rig;
    QLabel* link = Page(rig)->WebLink();
    // Clicks open the href through Qt's own external link handling.
    EXPECT_TRUE(link->openExternalLinks());
    EXPECT_TRUE(link->text().contains(QString("href=\"%1\"").arg(kDefaultCloudWebAddress)));

    ASSERT_TRUE(WriteIniValue("Settings", kCloudWebAddressKey, "cloud.example.net"));
    Page(rig)->ShowLayout();
    EXPECT_TRUE(link->text().contains("href=\"http://cloud.example.net\"")) << link->text().toStdString();
    EXPECT_TRUE(link->text().contains(">cloud.example.net<"));
}

} // namespace
} // namespace qrl::gui
