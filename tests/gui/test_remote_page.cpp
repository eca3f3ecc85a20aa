// The "Remote server" step against the simulator: shown for modules outside the QRL1 family, what a read
// shows, what the controls change and the write stores in the module, and the step's shrinking group.

#include "gui/remote_page.h"
#include "gui/wizard_steps.h"
#include "gui_rig.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace qrl::gui {
namespace {

using test_rig::Bytes;
using test_rig::kReadLimitMs;
using test_rig::Rig;

constexpr std::uint8_t kRemoteSettings = 0xB4;
constexpr std::uint8_t kRemoteConnection = 0xB5;
constexpr std::uint8_t kRemoteKey = 0xB6;

// With this product string the simulator acts as a QRL0 module, which has the remote server step.
sim::SimulatorOptions Qrl0()
{
    sim::SimulatorOptions options;
    options.product = "QRL0G v1.45";
    return options;
}

tduomenys Stored(const Rig& rig, std::uint8_t code, std::size_t count)
{
    // value() throws if the setting is missing, and the first count bytes are returned.
    const tduomenys stored = rig.module->Settings().Get({code, 0, 0}).value();
    return tduomenys(stored.begin(), stored.begin() + static_cast<std::ptrdiff_t>(count));
}

// Replaces a field's text from the keyboard.
void Retype(QLineEdit* edit, const char* keys)
{
    edit->setFocus();
    // Selecting all and deleting first makes the typed keys replace the old text instead of
    // joining it.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, keys);
}

TEST(RemotePage, ReadShowsTheServerAndEditsAreWrittenBack)
{
    Rig rig(Qrl0());
    tduomenys settings(32, 0);
    // 0x0D sets bits 0, 2 and 3, and bit 1 (persistent) is left clear.
    settings[0] = 0x0D; // enabled, report events, encryption
    // The ping time is little-endian in bytes 8 and 9: 0x012C is 300.
    settings[8] = 0x2C; // 300 minutes
    settings[9] = 0x01;
    // The account is stored as ASCII from byte 10.
    std::copy_n("12AB", 4, settings.begin() + 10);
    rig.module->Settings().Set({kRemoteSettings, 0, 0}, settings);
    // The connection is one "address:port" string, which the page splits into two fields.
    rig.module->Settings().Set({kRemoteConnection, 0, 0}, Bytes("srv.example.com:8080"));
    // The 16 key bytes are shown as 32 hexadecimal digits in capitals.
    rig.module->Settings().Set({kRemoteKey, 0, 0},
                               tduomenys{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0xAF});
    ASSERT_TRUE(rig.PlugAndRead());
    EXPECT_FALSE(rig.window->Wizard()->Step(kStepRemoteServer)->isHidden()) << "a QRL0 module has the step";
    rig.ShowStep(kStepRemoteServer);

    auto* persistent = rig.Find<QCheckBox>("RemotePersistentBox");
    auto* encryption = rig.Find<QCheckBox>("RemoteEncryptionBox");
    auto* key = rig.Find<QLineEdit>("RemoteKeyEdit");
    auto* ping = rig.Find<QSpinBox>("RemotePingBox");
    auto* account = rig.Find<QLineEdit>("RemoteAccountEdit");
    auto* address = rig.Find<QLineEdit>("RemoteAddressEdit");
    auto* port = rig.Find<QLineEdit>("RemotePortEdit");
    EXPECT_TRUE(rig.Find<QCheckBox>("RemoteEnableBox")->isChecked());
    EXPECT_FALSE(persistent->isChecked());
    EXPECT_TRUE(rig.Find<QCheckBox>("RemoteReportEventsBox")->isChecked());
    EXPECT_TRUE(encryption->isChecked());
    EXPECT_EQ(key->text(), "000102030405060708090A0B0C0D0EAF");
    EXPECT_TRUE(key->isEnabled());
    EXPECT_EQ(ping->value(), 300);
    EXPECT_EQ(account->text(), "12AB");
    EXPECT_EQ(address->text(), "srv.example.com");
    EXPECT_EQ(port->text(), "8080");

    // The key field is open only while "Use encryption" is ticked.
    encryption->click();
    EXPECT_FALSE(key->isEnabled());
    encryption->click();
    EXPECT_TRUE(key->isEnabled());

    // Key, account and port take hexadecimal digits (the port only digits); typed letters become capitals,
    // and the cursor stays where the user types.
    Retype(key, "zz9c41d07a2e6b58f3a1c70d4e92b6538e");
    EXPECT_EQ(key->text(), "9C41D07A2E6B58F3A1C70D4E92B6538E");
    account->setFocus();
    account->setCursorPosition(1);
    // With the cursor after "1", "c" goes in as C and "x" is rejected, so the cursor moves only
    // one place.
    QTest::keyClicks(account, "cx");
    EXPECT_EQ(account->text(), "1C2AB");
    EXPECT_EQ(account->cursorPosition(), 2);
    Retype(port, "80a81");
    // The letter a is rejected in the port, which takes only digits.
    EXPECT_EQ(port->text(), "8081");
    Retype(address, "new.example.org");
    ping->setFocus();
    ping->selectAll();
    QTest::keyClicks(ping, "45");
    // Ticking persistent sets bit 1, so the flags become 0x0F.
    persistent->click();

    rig.window->Config().Users().AccessPIN = "1234";
    rig.window->Wizard()->SendDataButton()->click();
    // The read count reaches 2 with the first read plus the read back after the write, and the
    // wait allows two reads' time.
    ASSERT_TRUE(test_rig::RunUntil([&] { return rig.window->ReadsCompleted() == 2; }, 2 * kReadLimitMs));
    tduomenys expected(32, 0);
    expected[0] = 0x0F;
    // 45 fits in byte 8, so byte 9 becomes zero.
    expected[8] = 45;
    std::copy_n("1C2AB", 5, expected.begin() + 10);
    EXPECT_EQ(Stored(rig, kRemoteSettings, 32), expected);
    tduomenys connection = Bytes("new.example.org:8081");
    // The connection field is padded with zeros to 50 bytes.
    connection.resize(50, 0);
    EXPECT_EQ(Stored(rig, kRemoteConnection, 50), connection);
    // The typed hexadecimal digits are stored as 16 bytes.
    EXPECT_EQ(Stored(rig, kRemoteKey, 16), (tduomenys{0x9C, 0x41, 0xD0, 0x7A, 0x2E, 0x6B, 0x58, 0xF3, 0xA1, 0xC7, 0x0D,
                                                      0x4E, 0x92, 0xB6, 0x53, 0x8E}));
    EXPECT_EQ(account->text(), "1C2AB") << "read back";
    EXPECT_TRUE(MessageService::Instance().Messages().empty());
}

TEST(RemotePage, DisabledServerShrinksTheStepToItsCheckBox)
{
    {
        // This rig is destroyed at the end of the block, before the QRL0 rig is made.
        Rig qrl1; // the QRL1 family has no remote server
        ASSERT_TRUE(qrl1.PlugAndRead());
        EXPECT_TRUE(qrl1.window->Wizard()->Step(kStepRemoteServer)->isHidden());
    }
    Rig rig(Qrl0()); // the module has no remote server settings yet: the defaults, server off
    ASSERT_TRUE(rig.PlugAndRead());
    rig.ShowStep(kStepRemoteServer);
    QGroupBox* group = rig.window->Wizard()->FindPage<RemotePage>()->ServerGroup();
    auto* enable = rig.Find<QCheckBox>("RemoteEnableBox");
    auto* details = rig.Find<QWidget>("RemoteDetails");
    EXPECT_FALSE(enable->isChecked());
    EXPECT_FALSE(rig.Find<QLineEdit>("RemoteKeyEdit")->isEnabled());

    // The box is clicked only when its state differs, so the loop goes off, on, off, starting from
    // the unchecked default.
    for (const bool on : {false, true, false}) {
        SCOPED_TRACE(on);
        if (enable->isChecked() != on)
            enable->click();
        // Processing events lets the layout apply the group's new height before it is measured.
        QApplication::processEvents();
        EXPECT_EQ(details->isVisible(), on);
        EXPECT_TRUE(enable->isVisible());
        if (on) {
            EXPECT_GT(group->height(), kRemoteCollapsedHeight);
            // When open, the group is tall enough to show the details to their bottom edge.
            EXPECT_GE(group->height(), details->geometry().bottom()) << "the whole step shows";
        } else {
            // When closed, the group shrinks to exactly the collapsed height, yet the check box
            // still fits within it.
            EXPECT_EQ(group->height(), kRemoteCollapsedHeight);
            EXPECT_LE(enable->geometry().bottom(), kRemoteCollapsedHeight) << "the check box fits";
        }
    }
}

} // namespace
} // namespace qrl::gui
