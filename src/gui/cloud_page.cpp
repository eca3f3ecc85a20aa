/*
 * Builds the cloud step from four group boxes plus a read-only table model of registered users.
 * Every list and box is bound to the cloud group through the binder: getters read group fields,
 * and setters call the group's Set functions. OnShow callbacks refresh the visibility and enabled
 * state from the group's rules, the System BI text and the user table each time the cloud group is
 * shown. Hidden caption labels carry the translatable column captions and period item texts, and
 * Retranslate copies them into the model and the period lists. "Delete selected" sends commands at
 * once through the session.
 */
#include "gui/cloud_page.h"

#include "gui/lang_adapter.h"
#include "gui/widget_helpers.h"
#include "gui/wizard_steps.h"
#include "settings/module_config.h"
#include "settings/session_controller.h"
#include "util/ini.h"

#include <array>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QUrl>
#include <QVBoxLayout>

namespace qrl::gui {
namespace {

// Used both as the view's row height and in the fixed height computed in BuildInfoGroup; the two
// must agree.
constexpr int kUserRowHeight = 20;
constexpr int kNoColumnWidth = 40;
constexpr int kSystemBIChars = 11; // ten digits and a sign
constexpr int kFieldPadding = 12;

// Copies the array's strings in order, so each item's index in a list equals its code.
template <std::size_t N>
QStringList Items(const std::array<const char*, N>& items)
{
    QStringList list;
    for (const char* item : items)
        list << item;
    return list;
}

// The list entry that shows a code; none for a code the list does not offer.
int ListIndex(int code, const QComboBox* box)
{
    // With five items, code 3 gives entry 3, while code 5 or -1 gives -1, which a QComboBox treats
    // as no current entry.
    return code >= 0 && code < box->count() ? code : -1;
}

// The hidden labels that carry the period lists' items in the language file, by code.
constexpr std::array<const char*, kCloudPeriodItems.size()> kPeriodCaptionNames{
    "CloudPeriodNo", "CloudPeriod10Minutes", "CloudPeriod1Hour", "CloudPeriod24Hours", "CloudPeriodEveryWeek"};

// The privacy boxes, in their order on the page.
struct PrivacyBox
{
    const char* objectName;
    const char* caption; // the design caption; the language file replaces it
    // A pointer to a bool member, so one loop in BuildPrivacyGroup binds each box to its own
    // field.
    bool CloudGroup::*field;
};
constexpr std::array<PrivacyBox, 3> kPrivacyBoxes{{
    {"CloudReportZoneNamesBox", "Report zone names", &CloudGroup::reportZoneNames},
    {"CloudSaveEventLogBox", "Save event log", &CloudGroup::saveEventLog},
    {"CloudReportUserNamesBox", "Report user names", &CloudGroup::reportUserNames},
}};

} // namespace

// ---- Registered users ----

RegisteredUsersModel::RegisteredUsersModel(const CloudGroup& group, QObject* parent)
    : QAbstractTableModel(parent), group_(group), noCaption_("No"), nameCaption_("Name")
{
}

void RegisteredUsersModel::Refresh()
{
    // The row count is fixed, so marking every cell from the first No cell to the last Name cell
    // as changed redraws the names without a model reset.
    emit dataChanged(index(0, kNoColumn), index(kRegisteredUserCount - 1, kNameColumn));
}

void RegisteredUsersModel::SetColumnCaptions(const QString& no, const QString& name)
{
    noCaption_ = no;
    nameCaption_ = name;
    // Tells attached views to redraw both horizontal captions.
    emit headerDataChanged(Qt::Horizontal, kNoColumn, kNameColumn);
}

int RegisteredUsersModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: any valid parent has no children.
    return parent.isValid() ? 0 : kRegisteredUserCount;
}

int RegisteredUsersModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant RegisteredUsersModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= kRegisteredUserCount)
        return {};
    // The No column shows row + 1, so the first user place is numbered 1; the Name column converts
    // the stored name for that row.
    if (role == Qt::DisplayRole)
        return index.column() == kNoColumn
                   ? QVariant(index.row() + 1)
                   : QVariant(ToQString(group_.registeredUsers[static_cast<std::size_t>(index.row())]));
    if (role == Qt::TextAlignmentRole && index.column() == kNoColumn)
        return QVariant(Qt::AlignCenter);
    return {};
}

QVariant RegisteredUsersModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and other roles keep the base class's default behaviour.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    return section == kNoColumn ? noCaption_ : nameCaption_;
}

// ---- Page ----

CloudPage::CloudPage(PageContext& context, QWidget* parent) : SettingsPage(context, kPageCloud, parent)
{
    setObjectName("CloudPage");

    auto* left = new QVBoxLayout;
    left->addWidget(BuildReportsGroup());
    left->addWidget(BuildPrivacyGroup());
    left->addWidget(BuildControlGroup());
    left->addStretch();
    auto* right = new QVBoxLayout;
    right->addWidget(BuildInfoGroup());
    right->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addLayout(left, 1);
    layout->addLayout(right, 1);

    // The column captions of "Registered users": hidden labels the language file translates.
    auto* holder = new QWidget(this);
    holder->setObjectName("CloudCaptionSources");
    // The hidden holder keeps the captions off screen while their texts still change with the
    // language.
    holder->hide();
    noColumnCaption_ = MakeCaption(holder, "CloudUsersNoColumn", "No");
    nameColumnCaption_ = MakeCaption(holder, "CloudUsersNameColumn", "Name");
    // The items of the period lists likewise.
    for (std::size_t code = 0; code < kCloudPeriodItems.size(); ++code)
        periodCaptions_[code] = MakeCaption(holder, kPeriodCaptionNames[code], kCloudPeriodItems[code]);

    Bind().OnShow(SettingsGroup::Cloud, [this] { ShowReportRules(); });
    // Retranslate dereferences usersModel_ and walks periodLists_, so it must run after the Build
    // functions have created them.
    Retranslate();
    ShowModel();
}

QComboBox* CloudPage::MakeList(QWidget* parent, const char* objectName, const QStringList& items)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(objectName);
    box->addItems(items);
    // Each list is as wide as its longest item, which matters once translated items replace the
    // design texts.
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return box;
}

QGroupBox* CloudPage::BuildReportsGroup()
{
    CloudGroup& cloud = Config().Cloud();
    auto* group = new QGroupBox("Reports", this);
    group->setObjectName("CloudReportsGroup");

    QComboBox* technicalInfo = MakeList(group, "CloudTechnicalInfoBox", Items(kCloudPeriodItems));
    // Registering the list in periodLists_ lets Retranslate replace its items; the ping list is
    // never registered and keeps its design texts.
    periodLists_.push_back(technicalInfo);
    QLabel* technicalLabel = MakeCaption(group, "CloudTechnicalInfoLabel", "Technical info:");
    technicalLabel->setBuddy(technicalInfo);
    // The getter maps the stored code to a list entry through ListIndex; the setter passes the
    // chosen index to SetTechnicalInfoPeriod.
    Bind().Choice(
        technicalInfo, SettingsGroup::Cloud,
        [&cloud, technicalInfo] { return ListIndex(cloud.technicalInfo, technicalInfo); },
        [&cloud](int index) { SetTechnicalInfoPeriod(cloud, index); });

    eventLog_ = MakeList(group, "CloudEventLogBox", Items(kCloudPeriodItems));
    periodLists_.push_back(eventLog_);
    eventLogLabel_ = MakeCaption(group, "CloudEventLogLabel", "Event log:");
    eventLogLabel_->setBuddy(eventLog_);
    Bind().Choice(
        eventLog_, SettingsGroup::Cloud, [this, &cloud] { return ListIndex(cloud.eventLog, eventLog_); },
        [&cloud](int index) { SetEventLogPeriod(cloud, index); });

    auto* everyEvent = new QCheckBox("Every event", group);
    everyEvent->setObjectName("CloudEveryEventBox");
    Bind().Check(everyEvent, cloud, &CloudGroup::everyEvent);

    // Never shown: the motion-detection period only travels from the read to the write.
    QComboBox* motion = MakeList(group, "CloudMotionDetectionBox", Items(kCloudPeriodItems));
    periodLists_.push_back(motion);
    // Hidden but still bound, so the value from the read is written back unchanged.
    motion->hide();
    Bind().Choice(
        motion, SettingsGroup::Cloud, [&cloud, motion] { return ListIndex(cloud.motionDetection, motion); },
        [&cloud](int index) { SetMotionDetectionPeriod(cloud, index); });

    auto* grid = new QGridLayout(group);
    grid->addWidget(technicalLabel, 0, 0);
    grid->addWidget(technicalInfo, 0, 1);
    grid->addWidget(eventLogLabel_, 1, 0);
    grid->addWidget(eventLog_, 1, 1);
    grid->addWidget(everyEvent, 2, 0, 1, 2);
    // Stretch goes to the empty third column, so the lists keep their natural width.
    grid->setColumnStretch(2, 1);
    return group;
}

QGroupBox* CloudPage::BuildPrivacyGroup()
{
    CloudGroup& cloud = Config().Cloud();
    auto* group = new QGroupBox("Privacy", this);
    group->setObjectName("CloudPrivacyGroup");
    auto* layout = new QVBoxLayout(group);
    for (const PrivacyBox& info : kPrivacyBoxes) {
        auto* box = new QCheckBox(info.caption, group);
        box->setObjectName(info.objectName);
        Bind().Check(box, cloud, info.field);
        layout->addWidget(box);
    }
    return group;
}

QGroupBox* CloudPage::BuildControlGroup()
{
    CloudGroup& cloud = Config().Cloud();
    controlGroup_ = new QGroupBox("Control via GPRS", this);
    controlGroup_->setObjectName("CloudControlGroup");
    auto* stayConnected = new QCheckBox("Stay connected to the SKYRELAY server?", controlGroup_);
    stayConnected->setObjectName("CloudStayConnectedBox");
    Bind().Check(stayConnected, cloud, &CloudGroup::stayConnected);

    // Never shown: the server ping period only travels from the read to the write.
    pingPeriod_ = MakeList(controlGroup_, "CloudPingPeriodBox", Items(kPingPeriodItems));
    pingPeriod_->hide();
    Bind().Choice(
        pingPeriod_, SettingsGroup::Cloud, [this, &cloud] { return ListIndex(cloud.pingPeriod, pingPeriod_); },
        [&cloud](int index) { SetPingPeriod(cloud, index); });

    auto* layout = new QVBoxLayout(controlGroup_);
    layout->addWidget(stayConnected);
    return controlGroup_;
}

QGroupBox* CloudPage::BuildInfoGroup()
{
    const CloudGroup& cloud = Config().Cloud();
    infoGroup_ = new QGroupBox("SKYRELAY information", this);
    infoGroup_->setObjectName("CloudInfoGroup");

    systemBI_ = new QLineEdit(infoGroup_);
    systemBI_->setObjectName("CloudSystemBiEdit");
    systemBI_->setReadOnly(true);
    systemBI_->setStyleSheet("QLineEdit { background: palette(window); }"); // the grey of read-only fields
    // Wide enough for eleven zeros in this font plus padding, so a ten-digit signed value fits
    // without scrolling.
    systemBI_->setFixedWidth(systemBI_->fontMetrics().horizontalAdvance(QString(kSystemBIChars, '0')) + kFieldPadding);
    QLabel* systemBILabel = MakeCaption(infoGroup_, "CloudSystemBiLabel", "System BI:");
    systemBILabel->setBuddy(systemBI_);
    Bind().OnShow(SettingsGroup::Cloud, [this, &cloud] { systemBI_->setText(FromAnsi(SystemBIText(cloud))); });

    // The model keeps a reference to the cloud group, so Refresh only redraws; the names are read
    // straight from the group.
    usersModel_ = new RegisteredUsersModel(cloud, this);
    usersView_ = new QTableView(infoGroup_);
    usersView_->setObjectName("CloudUsersView");
    usersView_->setModel(usersModel_);
    usersView_->verticalHeader()->hide();
    usersView_->verticalHeader()->setDefaultSectionSize(kUserRowHeight);
    usersView_->horizontalHeader()->setStretchLastSection(true);
    usersView_->setColumnWidth(RegisteredUsersModel::kNoColumn, kNoColumnWidth);
    usersView_->setSelectionMode(QAbstractItemView::SingleSelection);
    usersView_->setSelectionBehavior(QAbstractItemView::SelectRows);
    usersView_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    usersView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    usersView_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // All rows plus the header plus the frame on both sides, so every user place shows with both
    // scroll bars off. With 8 places, the rows alone take 160 px.
    usersView_->setFixedHeight(kRegisteredUserCount * kUserRowHeight +
                               usersView_->horizontalHeader()->sizeHint().height() + 2 * usersView_->frameWidth());
    QLabel* usersLabel = MakeCaption(infoGroup_, "CloudRegisteredUsersLabel", "Registered users");
    usersLabel->setBuddy(usersView_);
    Bind().OnShow(SettingsGroup::Cloud, [this] { usersModel_->Refresh(); });

    deleteButton_ = MakeButton(infoGroup_, "CloudDeleteUserButton", "Delete selected");
    connect(deleteButton_, &QPushButton::clicked, this, &CloudPage::DeleteSelectedClicked);

    webLink_ = new QLabel(infoGroup_);
    webLink_->setObjectName("CloudWebLink");
    webLink_->setOpenExternalLinks(true); // the default browser, through QDesktopServices
    webLink_->setTextInteractionFlags(Qt::TextBrowserInteraction);

    auto* biRow = new QHBoxLayout;
    biRow->addWidget(systemBILabel);
    biRow->addWidget(systemBI_);
    biRow->addStretch();
    auto* layout = new QVBoxLayout(infoGroup_);
    layout->addLayout(biRow);
    layout->addWidget(usersLabel);
    layout->addWidget(usersView_);
    layout->addWidget(deleteButton_, 0, Qt::AlignLeft);
    layout->addWidget(webLink_);
    return infoGroup_;
}

// ---- Model to page ----

void CloudPage::ShowLayout()
{
    // Until a model is applied, the GPRS control and SKYRELAY information groups stay hidden.
    const bool applied = Config().State().layout.modelApplied;
    controlGroup_->setVisible(applied);
    infoGroup_->setVisible(applied);
    // The address is read from the ini file again on each layout change, so an edited value
    // appears the next time the layout is shown.
    ShowWebAddress();
}

void CloudPage::ShowReportRules()
{
    const CloudGroup& cloud = Config().Cloud();
    eventLogLabel_->setVisible(cloud.eventLogShown);
    eventLog_->setVisible(cloud.eventLogShown);
    // The rules in the cloud group decide which lists can be changed; the page only mirrors them.
    eventLog_->setEnabled(EventLogListEnabled(cloud));
    pingPeriod_->setEnabled(PingPeriodListEnabled(cloud));
}

void CloudPage::ShowWebAddress()
{
    QString address = FromAnsi(ReadIniValue("Settings", kCloudWebAddressKey, kDefaultCloudWebAddress));
    // A key present but blank also falls back to the default address.
    if (address.isEmpty())
        address = kDefaultCloudWebAddress;
    // fromUserInput adds a scheme to a bare host name, so an address typed without one still makes
    // a working link.
    const QUrl url = QUrl::fromUserInput(address);
    // The link target is the fully encoded URL, and the visible text is the address as written.
    // Both are HTML-escaped so characters such as & and < appear literally.
    webLink_->setText(QString("<a href=\"%1\">%2</a>")
                          .arg(url.toString(QUrl::FullyEncoded).toHtmlEscaped(), address.toHtmlEscaped()));
    webLink_->setToolTip(url.toString());
}

void CloudPage::Retranslate()
{
    usersModel_->SetColumnCaptions(noColumnCaption_->text(), nameColumnCaption_->text());
    // Item index equals code in every list here, so item i gets the text of caption i.
    for (QComboBox* list : periodLists_)
        for (std::size_t code = 0; code < periodCaptions_.size(); ++code)
            list->setItemText(static_cast<int>(code), periodCaptions_[code]->text());
}

void CloudPage::ShowBusy(LongOperation running)
{
    // Deleting is refused during any long operation, because it sends commands to the module
    // itself.
    deleteButton_->setEnabled(running == LongOperation::None);
}

void CloudPage::DeleteSelectedClicked()
{
    // Single-row selection, so the first selected row is the user place to delete.
    const QModelIndexList selected = usersView_->selectionModel()->selectedRows();
    if (selected.isEmpty())
        return;
    SessionController& session = Context().session;
    // The commands go out at once through SendNow. The change is announced only when
    // DeleteRegisteredUser returns true.
    if (DeleteRegisteredUser(Config().Cloud(), selected.front().row(),
                             [&session](const CommandList& commands) { return session.SendNow(commands); }))
        Config().NotifyChanged(SettingsGroup::Cloud);
}

} // namespace qrl::gui
