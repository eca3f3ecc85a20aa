// The "GPRS Reporting" step against the simulator: what a read shows, what the fields let through and what
// the write stores in the module, the lock of these settings with "Unlock", the check before a write, and the
// recall patrol group the module's live log announces.

#include "gui/lang_adapter.h"
#include "gui/reporting_page.h"
#include "gui/users_page.h"
#include "gui/wizard_steps.h"
#include "gui_rig.h"
#include "util/phrase_ids.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace qrl::gui {
namespace {

using test_rig::Bytes;
using test_rig::Choose;
using test_rig::kReadLimitMs;
using test_rig::Rig;

tduomenys BigEndian32(std::uint32_t word)
{
    return {static_cast<std::uint8_t>(word >> 24), static_cast<std::uint8_t>(word >> 16),
            static_cast<std::uint8_t>(word >> 8), static_cast<std::uint8_t>(word)};
}

// What the module keeps of a setting: its first count bytes (the rest of the report is zeros).
tduomenys Stored(const Rig& rig, std::uint8_t code, std::uint8_t index = 0, std::size_t count = 64)
{
    tduomenys stored = rig.module->Settings().Get({code, 0, index}).value_or(tduomenys{});
    stored.resize(std::min(stored.size(), count));
    return stored;
}

AnsiString StoredText(const Rig& rig, std::uint8_t code, std::uint8_t index = 0, std::size_t at = 0)
{
    const tduomenys stored = Stored(rig, code, index);
    AnsiString text(stored.begin() + static_cast<std::ptrdiff_t>(std::min(at, stored.size())), stored.end());
    return text.substr(0, text.find('\0'));
}

ReportingPage* Page(const Rig& rig)
{
    return rig.window->Wizard()->FindPage<ReportingPage>();
}

// Replaces a field's text as a user does: select everything, then type.
void Retype(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Backspace);
}

TEST(ReportingPage, ReadEditAndWriteBothChannels)
{
    Rig rig;
    rig.module->Settings().Set({0x80, 0, 0}, Bytes("cms.example.net:5001"));
    rig.module->Settings().Set({0x85, 0, 0}, Bytes("backup.example:6002"));
    // Channel 1 used with the third protocol and its key; channel 2 a reserve with the second (no key).
    rig.module->Settings().Set({0x84, 0, 0},
                               BigEndian32((1u << 11) | 3u | (2u << 4) | (1u << 8) | (1u << 9) | (1u << 25)));
    rig.module->Settings().Set({0x9C, 0, 0}, tduomenys{0x00, 0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF, 0x01, 0x23,
                                                       0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF});
    rig.module->Settings().Set({0x99, 0, 0}, tduomenys{0x81, 0x30});
    rig.module->Settings().Set({0x8A, 0, 0}, BigEndian32((300u << 8) | (1u << 2)));
    ASSERT_TRUE(rig.PlugAndRead());
    rig.ShowStep(kStepGprs);
    ReportingPage* page = Page(rig);
    ASSERT_NE(page, nullptr);
    ChannelBox* one = page->Channel(0);
    ChannelBox* two = page->Channel(1);

    EXPECT_EQ(one->UsageBox()->currentText(), "Used");
    EXPECT_EQ(one->ProtocolBox()->currentIndex(), 2);
    EXPECT_EQ(one->AddressEdit()->text(), "cms.example.net");
    EXPECT_EQ(one->PortEdit()->text(), "5001");
    EXPECT_TRUE(one->KeyEdit()->isVisible());
    EXPECT_EQ(one->KeyEdit()->text(), "0123456789ABCDEF0123456789ABCDEF");
    EXPECT_TRUE(one->ManageSmsBackupButton()->isVisible());
    EXPECT_EQ(two->UsageBox()->currentText(), "Reserve");
    EXPECT_EQ(two->ProtocolBox()->currentIndex(), 1);
    EXPECT_FALSE(rig.Find<QCheckBox>("Channel2UseKeyBox")->isVisible()) << "the second protocol takes no key";
    EXPECT_TRUE(rig.Find<QCheckBox>("HeartbeatCheckBox")->isChecked());
    EXPECT_EQ(rig.Find<QSpinBox>("HeartbeatPeriodBox")->value(), 300);
    EXPECT_TRUE(rig.Find<QCheckBox>("HeartbeatEventIdBox")->isChecked());
    EXPECT_EQ(rig.Find<QLineEdit>("HeartbeatEventIdEdit")->text(), "130");
    EXPECT_FALSE(rig.Find<QGroupBox>("RecallPatrolGroup")->isVisible()) << "until the module announces it";

    // Typed keys outside what a field takes are swallowed; lower-case letters become capitals.
    Retype(two->AddressEdit(), "new-host.example:80");
    EXPECT_EQ(two->AddressEdit()->text(), "newhost.example80");
    Retype(two->PortEdit(), "");
    EXPECT_TRUE(two->PortEdit()->property("missing").toBool()) << "a used channel's empty port is painted";
    Retype(two->PortEdit(), "90a00");
    EXPECT_EQ(two->PortEdit()->text(), "9000");
    EXPECT_FALSE(two->PortEdit()->property("missing").toBool());
    Retype(rig.Find<QLineEdit>("Channel2AccountEdit"), "1b2a-c");
    EXPECT_EQ(rig.Find<QLineEdit>("Channel2AccountEdit")->text(), "1B2C");
    Retype(one->KeyEdit(), "00112233445566778899aabbccddeeffff");
    EXPECT_EQ(one->KeyEdit()->text(), "00112233445566778899AABBCCDDEEFF");
    Choose(one->ProtocolBox(), 1);
    EXPECT_FALSE(one->KeyEdit()->isVisible()) << "the key row follows the protocol";
    rig.Find<QCheckBox>("HeartbeatEventIdBox")->click();
    EXPECT_EQ(rig.Find<QLineEdit>("HeartbeatEventIdEdit")->text(), "602");
    EXPECT_FALSE(rig.Find<QLineEdit>("HeartbeatEventIdEdit")->isEnabled());

    ASSERT_TRUE(rig.SendAndReadBack());
    EXPECT_EQ(StoredText(rig, 0x85), "newhost.example80:9000");
    EXPECT_EQ(StoredText(rig, 0x88, 1, 1).substr(0, 4), "1B2C");
    const tduomenys key = Stored(rig, 0x9C);
    ASSERT_GE(key.size(), 17u);
    EXPECT_EQ(key[1], 0x00);
    EXPECT_EQ(key[16], 0xFF);
    EXPECT_EQ(Stored(rig, 0x99, 0, 2), (tduomenys{0x06, 0x02}));
    const tduomenys tcpcr = Stored(rig, 0x84);
    ASSERT_GE(tcpcr.size(), 4u);
    EXPECT_EQ(tcpcr[3] & 0x0F, 2) << "channel 1 now sends with the second protocol";
    // The read-back shows what the module holds.
    EXPECT_EQ(two->AddressEdit()->text(), "newhost.example80");
    EXPECT_EQ(one->ProtocolBox()->currentIndex(), 1);
}

// A channel in use without its port stops the write before anything is sent, with the message and the step.
TEST(ReportingPage, ChannelWithoutPortStopsTheWrite)
{
    Rig rig;
    ASSERT_TRUE(rig.PlugAndRead());
    rig.ShowStep(kStepGprs);
    ChannelBox* two = Page(rig)->Channel(1);
    Choose(two->UsageBox(), 1);
    Retype(two->AddressEdit(), "receiver.example");
    EXPECT_TRUE(two->PortEdit()->property("missing").toBool());
    rig.window->OpenStep(kStepUsers);
    MessageService::Instance().ClearRecord();
    const std::size_t received = rig.module->Received().size();

    rig.window->Config().Users().AccessPIN = "1234";
    rig.window->Wizard()->SendDataButton()->click();
    const auto& shown = MessageService::Instance().Messages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, test_rig::Numbered(82));
    EXPECT_EQ(rig.window->Wizard()->CurrentPage(), kPageGprs);
    QTest::qWait(100);
    for (std::size_t i = received; i < rig.module->Received().size(); ++i)
        EXPECT_GE(rig.module->Received()[i].report[1], 0x40) << "no setting was written";
}

// A module whose password guards these settings: the page hides them and offers "Unlock"; a wrong password
// says so, the right one shows them again with the stored password.
TEST(ReportingPage, LockedSettingsAndUnlock)
{
    Rig rig;
    rig.module->Settings().Set({0x87, 0, 0}, Bytes("letmein"));
    rig.module->Settings().Set({0x8A, 0, 0}, BigEndian32((600u << 8) | (1u << 25)));
    ASSERT_TRUE(rig.PlugAndRead());
    rig.ShowStep(kStepGprs);
    ReportingPage* page = Page(rig);
    ASSERT_TRUE(test_rig::RunUntil([&] { return rig.Find<QWidget>("UnlockPanel")->isVisible(); }, kReadLimitMs));
    EXPECT_FALSE(page->Channel(0)->AddressEdit()->isVisible());
    EXPECT_FALSE(rig.Find<QCheckBox>("HeartbeatCheckBox")->isVisible());
    EXPECT_FALSE(rig.Find<QLineEdit>("UsbPasswordEdit")->isVisible());
    EXPECT_TRUE(rig.Find<QLineEdit>("Channel1AccountEdit")->isVisible()) << "the accounts stay";
    EXPECT_FALSE(rig.window->Wizard()->SaveTemplateButton()->isVisible());
    EXPECT_TRUE(rig.Find<QPushButton>("LoadTemplateButton2")->isHidden());
    EXPECT_TRUE(rig.Find<QPushButton>("FactoryDefaultButton")->isHidden());

    auto* password = rig.Find<QLineEdit>("UnlockPasswordEdit");
    Retype(password, "guess");
    QTest::keyClick(password, Qt::Key_Return);
    ASSERT_TRUE(test_rig::RunUntil([&] { return rig.Find<QLabel>("UnlockRefusedLabel")->isVisible(); }, 5000));
    EXPECT_FALSE(page->Channel(0)->AddressEdit()->isVisible());

    Retype(password, "letmein");
    rig.Find<QPushButton>("UnlockButton")->click();
    EXPECT_FALSE(rig.Find<QLabel>("UnlockRefusedLabel")->isVisible()) << "a new try forgets the refusal";
    ASSERT_TRUE(test_rig::RunUntil([&] { return !rig.Find<QWidget>("UnlockPanel")->isVisible(); }, 5000));
    EXPECT_TRUE(page->Channel(0)->AddressEdit()->isVisible());
    EXPECT_TRUE(rig.Find<QCheckBox>("HeartbeatCheckBox")->isVisible());
    EXPECT_TRUE(rig.window->Wizard()->SaveTemplateButton()->isVisible());
    EXPECT_FALSE(rig.Find<QPushButton>("FactoryDefaultButton")->isHidden());
    EXPECT_TRUE(test_rig::RunUntil([&] { return rig.Find<QLineEdit>("UsbPasswordEdit")->text() == "letmein"; }, 5000))
        << "the stored password is asked for after the unlock";
}

// The recall patrol group appears when the module's live log announces the feature; from then on the write
// sends its record.
TEST(ReportingPage, RecallPatrolAppearsWhenTheModuleAnnouncesIt)
{
    Rig rig;
    ASSERT_TRUE(rig.PlugAndRead());
    rig.ShowStep(kStepGprs);
    auto* group = rig.Find<QGroupBox>("RecallPatrolGroup");
    EXPECT_FALSE(group->isVisible());
    rig.module->QueueLiveRecord({0x22, 84});
    ASSERT_TRUE(test_rig::RunUntil([&] { return group->isVisible(); }, 5000));

    rig.Find<QCheckBox>("RecallPatrolEnableBox")->click();
    Choose(rig.Find<QComboBox>("RecallPatrolQualifierBox"), 1);
    rig.Find<QSpinBox>("RecallPatrolGroupBox")->setValue(1);
    rig.Find<QSpinBox>("RecallPatrolZoneBox")->setValue(12);
    EXPECT_EQ(rig.Find<QLabel>("RecallPatrolPreview")->text(), "R40601012");
    ASSERT_TRUE(rig.SendAndReadBack());
    EXPECT_EQ(Stored(rig, 0x9B, 0, 5), (tduomenys{0x87, 0x40, 0x60, 0x10, 0x12}));
    EXPECT_TRUE(group->isVisible()) << "the read-back keeps the group";
}

// "Manage SMS Backup numbers" sends the user to the users' step, where the SMS backup row blinks; a user with
// SMS backup while channel 1 is not used gets the red mark.
TEST(ReportingPage, SmsBackupSummaryAndItsButton)
{
    Rig rig;
    tduomenys user = rig.module->Settings().Get({0x8B, 0, 1}).value_or(tduomenys{});
    ASSERT_GE(user.size(), 18u);
    const std::string_view number = "37060000001";
    std::copy(number.begin(), number.end(), user.begin() + 1);
    user[17] |= 0x10; // SMS backup: 0x1000 of the little-endian notification word
    rig.module->Settings().Set({0x8B, 0, 1}, user);
    ASSERT_TRUE(rig.PlugAndRead());
    rig.ShowStep(kStepGprs);
    EXPECT_TRUE(rig.Find<QLabel>("SmsBackupNumbers")->isVisible());
    EXPECT_EQ(rig.Find<QLabel>("SmsBackupNumbers")->text(), "37060000001");
    EXPECT_TRUE(rig.Find<QLabel>("SmsBackupWarning")->isVisible()) << "channel 1 is not used";
    ChannelBox* one = Page(rig)->Channel(0);
    Choose(one->UsageBox(), 1);
    EXPECT_FALSE(rig.Find<QLabel>("SmsBackupWarning")->isVisible());

    one->ManageSmsBackupButton()->click();
    EXPECT_EQ(rig.window->Wizard()->CurrentPage(), kPageUsers);
    const UsersPage* users = rig.window->Wizard()->FindPage<UsersPage>();
    ASSERT_NE(users, nullptr);
    EXPECT_TRUE(test_rig::RunUntil([&] { return users->Blinking(NodeKind::SmsBackup); }, 1000));
}

} // namespace
} // namespace qrl::gui
