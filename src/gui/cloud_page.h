#pragma once
// The cloud server step of the wizard, captioned with the service's name: the reporting periods with "Every
// event", the privacy boxes, "Control via GPRS" with the box that keeps the module connected, the module's
// "System BI:", the registered users with "Delete selected", and the service's web address. The page shows
// ModuleConfig's cloud group; every rule lives there.

#include "gui/settings_page.h"
#include "settings/cloud_remote.h"

#include <array>
#include <QAbstractTableModel>
#include <QString>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace qrl::gui {

// Settings.ini key (section "Settings") of the service's web address, and the address without it.
inline constexpr const char* kCloudWebAddressKey = "CloudWebAddress";
inline constexpr const char* kDefaultCloudWebAddress = "https://www.skyrelay.example/";

// "Registered users": a row per user place, its number (row + 1) and the name the module reported.
class RegisteredUsersModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column : int
    {
        kNoColumn,
        kNameColumn,
    };

    explicit RegisteredUsersModel(const CloudGroup& group, QObject* parent = nullptr);

    // The names changed: every row is drawn again (the selection stays).
    void Refresh();
    void SetColumnCaptions(const QString& no, const QString& name);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const CloudGroup& group_;
    QString noCaption_;
    QString nameCaption_;
};

class CloudPage : public SettingsPage
{
    Q_OBJECT
public:
    explicit CloudPage(PageContext& context, QWidget* parent = nullptr);

    void ShowLayout() override;
    void Retranslate() override;
    void ShowBusy(LongOperation running) override;

    // A click on "Delete selected".
    void DeleteSelectedClicked();

    QTableView* UsersView() const { return usersView_; }
    QLabel* WebLink() const { return webLink_; }

private:
    QGroupBox* BuildReportsGroup();
    QGroupBox* BuildPrivacyGroup();
    QGroupBox* BuildControlGroup();
    QGroupBox* BuildInfoGroup();
    QComboBox* MakeList(QWidget* parent, const char* objectName, const QStringList& items);
    void ShowReportRules();
    void ShowWebAddress();

    QLabel* eventLogLabel_ = nullptr;
    QComboBox* eventLog_ = nullptr;
    QComboBox* pingPeriod_ = nullptr;
    QGroupBox* controlGroup_ = nullptr;
    QGroupBox* infoGroup_ = nullptr;
    QLineEdit* systemBI_ = nullptr;
    QTableView* usersView_ = nullptr;
    RegisteredUsersModel* usersModel_ = nullptr;
    QPushButton* deleteButton_ = nullptr;
    QLabel* webLink_ = nullptr;
    QLabel* noColumnCaption_ = nullptr;
    QLabel* nameColumnCaption_ = nullptr;
    std::array<QLabel*, kCloudPeriodItems.size()> periodCaptions_{};
    std::vector<QComboBox*> periodLists_;
};

} // namespace qrl::gui
