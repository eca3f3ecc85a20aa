#pragma once
// The "GPRS Reporting" page of the wizard: the two channels to the monitoring station, the periodic test
// (heartbeat), the recall patrol test event, the USB password with the lock of these settings, and the unlock
// panel a locked module shows. The page shows ModuleConfig's reporting group and control word; what is shown,
// enabled or painted comes from ViewOfReporting, and every edit goes through the group's setters.

#include "gui/settings_page.h"
#include "settings/reporting.h"

#include <array>
#include <QGroupBox>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace qrl::gui {

// One channel's group; the page has two. Channel 1 also carries the SMS backup rows.
class ChannelBox : public QGroupBox
{
    Q_OBJECT
public:
    ChannelBox(std::size_t channel, ModuleConfig& config, PageBindings& bind, QWidget* parent = nullptr);

    void ShowView(const ReportingView& view);
    // The receiver protocol list the connected model uses (the entries change at connect).
    void ShowProtocolNames(const std::vector<WideString>& names);

    QComboBox* UsageBox() const { return usage_; }
    QComboBox* ProtocolBox() const { return protocol_; }
    QLineEdit* AddressEdit() const { return address_; }
    QLineEdit* PortEdit() const { return port_; }
    QLineEdit* KeyEdit() const { return key_; }
    // Channel 1 only (null for channel 2).
    QPushButton* ManageSmsBackupButton() const { return manageSmsBackup_; }

private:
    QLabel* AddLabel(QGridLayout* grid, const char* name, const char* text, QWidget* buddy, int row, int column);

    std::size_t channel_;
    QComboBox* usage_ = nullptr;
    QComboBox* protocol_ = nullptr;
    QLineEdit* address_ = nullptr;
    QLineEdit* port_ = nullptr;
    QLineEdit* account_ = nullptr;
    QCheckBox* putSameToPstn_ = nullptr;
    QCheckBox* useKey_ = nullptr;
    QLineEdit* key_ = nullptr;
    std::array<QLabel*, 4> connectionLabels_{}; // usage, protocol, address, port
    QLabel* keyLabel_ = nullptr;
    QPushButton* manageSmsBackup_ = nullptr;
    QLabel* smsBackupWarning_ = nullptr; // the red "!"
    QLabel* smsBackupCaption_ = nullptr;
    QLabel* smsBackupNumbers_ = nullptr;
};

class ReportingPage : public SettingsPage
{
    Q_OBJECT
public:
    explicit ReportingPage(PageContext& context, QWidget* parent = nullptr);

    void ShowLayout() override;
    void ApplyLock(bool locked) override;
    void StorePendingEdits() override;

    ChannelBox* Channel(std::size_t channel) const { return channels_[channel]; }
    // A click on "Unlock".
    void UnlockClicked();

private:
    QWidget* BuildUnlockPanel();
    QGroupBox* BuildPeriodicTestGroup();
    QGroupBox* BuildUsbPasswordGroup();
    QGroupBox* BuildRecallPatrolGroup();
    void ShowView();

    bool locked_ = false;
    QLabel* esimNotice_ = nullptr;
    QWidget* unlockPanel_ = nullptr;
    QLineEdit* unlockPassword_ = nullptr;
    QPushButton* unlockButton_ = nullptr;
    QWidget* unlockRefused_ = nullptr; // the warning image and "Password you entered is incorrect"
    std::array<ChannelBox*, kReportingChannelCount> channels_{};

    QGroupBox* periodicGroup_ = nullptr;
    QCheckBox* heartbeatCheck_ = nullptr;
    QSpinBox* heartbeatPeriod_ = nullptr;
    QLabel* heartbeatUnit_ = nullptr;
    QCheckBox* heartbeatEventId_ = nullptr;
    QLineEdit* heartbeatEventCode_ = nullptr;
    QCheckBox* accountFromPstn_ = nullptr;

    QGroupBox* usbGroup_ = nullptr;
    QCheckBox* passwordOnConnect_ = nullptr;
    QCheckBox* gprsSettingsPassword_ = nullptr;
    QLabel* usbPasswordLabel_ = nullptr;
    QLineEdit* usbPassword_ = nullptr;

    QGroupBox* recallGroup_ = nullptr;
    QCheckBox* recallEnable_ = nullptr;
    QWidget* recallFields_ = nullptr;
    QLabel* recallPreview_ = nullptr;
};

} // namespace qrl::gui
