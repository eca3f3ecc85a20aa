#pragma once
// The "GSM Modem Settings" page of the wizard: SIM type, SIM PIN, the APN with its user name and password,
// the network operator list with its manual choice and refresh, the radio access technology, the modem's
// live status and the control panel link ("System settings", a group of its own that binds through this
// page). The page shows ModuleConfig's GSM group, operator list, control word and panel link; every rule
// lives there.

#include "gui/settings_page.h"
#include "settings/module_config.h"
#include "settings/session_flow.h"
#include "util/bytes.h"

#include <array>
#include <QAbstractTableModel>
#include <QString>
#include <QWidget>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;

namespace qrl::gui {

class PanelLinkPanel;

// The operator list `VSTGSM`: two columns without a header, the name (with " 3G" for UTRAN operators) and
// the numeric identifier; column 0 carries the row's radio button as its check state.
class NetworkListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit NetworkListModel(const GsmModemGroup& group, QObject* parent = nullptr);

    // The group's list changed: every row is read again.
    void Reload();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    const GsmModemGroup& group_;
    int rows_ = 0;
};

class GsmModemPage : public SettingsPage
{
    Q_OBJECT
public:
    explicit GsmModemPage(PageContext& context, QWidget* parent = nullptr);

    // The APN completions (APN.txt).
    void SetApnList(const std::vector<AnsiString>& apns);

    void ShowLayout() override;
    void ShowStatus(const StatusDisplay& status) override;
    void Retranslate() override;
    void ShowBusy(LongOperation running) override;
    void Blink(int marks) override;

    // A click on "Refresh GSM Network list".
    void RefreshNetworksClicked();

    QTableView* NetworkView() const { return networkView_; }
    const NetworkListModel* NetworkModel() const { return networkModel_; }
    PanelLinkPanel* PanelLink() const { return panelLink_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QGroupBox* BuildSettingsGroup();
    QGroupBox* BuildApnGroup();
    QGroupBox* BuildNetworkGroup();
    QGroupBox* BuildRadioGroup();
    QGroupBox* BuildStatusGroup();
    void ShowSimPinState();
    void ShowNetworks();
    void ShowRadioCaptions();
    void PaintApn();

    std::array<QString, 3> rememberedCaptions_;
    bool configured_ = false;
    bool registered_ = false;
    int signalPicture_ = -1;

    QGroupBox* settingsGroup_ = nullptr;
    QWidget* simTypeRow_ = nullptr;
    QComboBox* simTypeBox_ = nullptr;
    QWidget* simPinRow_ = nullptr;
    QCheckBox* useSimPin_ = nullptr;
    QLineEdit* simPin_ = nullptr;
    QLabel* incorrectPin_ = nullptr;
    QGroupBox* apnGroup_ = nullptr;
    QLineEdit* apn_ = nullptr;
    QLineEdit* apnUser_ = nullptr;
    QLineEdit* apnPassword_ = nullptr;
    QGroupBox* networkGroup_ = nullptr;
    QCheckBox* manual_ = nullptr;
    QTableView* networkView_ = nullptr;
    NetworkListModel* networkModel_ = nullptr;
    QPushButton* refreshButton_ = nullptr;
    QGroupBox* radioGroup_ = nullptr;
    std::array<QRadioButton*, 3> radio_{};
    QGroupBox* statusGroup_ = nullptr;
    QLabel* settedUpLed_ = nullptr;
    QLabel* attachedLed_ = nullptr;
    QLabel* signalLabel_ = nullptr;
    QLabel* channelCaption_ = nullptr;
    std::array<QLabel*, 3> channelLeds_{}; // connecting, connected, sending
    QLabel* bufferCount_ = nullptr;
    QLabel* sentCount_ = nullptr;
    PanelLinkPanel* panelLink_ = nullptr;
};

} // namespace qrl::gui
