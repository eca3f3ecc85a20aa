/*
 * Builds the GPRS Reporting page from one ChannelBox per reporting channel, an unlock panel and
 * the periodic test, USB password and recall patrol groups. Each field is bound through Bind() to
 * a getter that reads ModuleConfig's reporting group and to one of that group's setter functions.
 * OnShow callbacks for the reporting, control word, users, module state and GSM modem groups all
 * call ShowView. ShowView computes a ReportingView from the reporting group, the user list and the
 * page's lock flag, then applies its show, enable and paint flags to both channel boxes and the
 * page's own groups. ApplyLock stores the lock flag before recomputing the view, and the Unlock
 * button hands the typed password to the session.
 */
#include "gui/reporting_page.h"

#include "gui/lang_adapter.h"
#include "gui/widget_helpers.h"
#include "gui/wizard_steps.h"
#include "settings/module_config.h"
#include "settings/session_controller.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyle>
#include <QVBoxLayout>

namespace qrl::gui {
namespace {

// What the fields take as the user types (the setters clean pasted text the same way).
constexpr TextRule kAddressRule{kAddressMaxLength, "[A-Za-z0-9.]"};
// The port takes digits only, up to kPortMaxLength of them.
constexpr TextRule kPortRule{kPortMaxLength, kDigits};
// The account takes digits and the letters B to F in either case. A is not in the set.
constexpr TextRule kAccountRule{kAccountLength, "[0-9B-Fb-f]"};
constexpr TextRule kKeyRule{kKeyHexDigits, kHexDigits};
// The heartbeat event code takes at most three digits.
constexpr TextRule kEventCodeRule{3, kDigits};

// The usage list of a channel; channel 2 may also be a reserve of channel 1.
constexpr std::array<const char*, 3> kUsageItems{"Not used", "Used", "Reserve"};

// The qualifier list of the recall patrol event: a new event or a restore.
constexpr std::array<const char*, 2> kQualifierItems{"E", "R"};

// This one red style is shared by the eSIM notice, the SMS backup "!" and the wrong-password text.
constexpr const char* kRed = "color: #FF0000;";

// Channels are counted from 0 in code and from 1 on screen: with channel 0, "GPRS channel %1"
// becomes "GPRS channel 1" and "Channel%1UsageBox" becomes "Channel1UsageBox".
QString Named(const char* pattern, std::size_t channel)
{
    return QString(pattern).arg(channel + 1);
}

QLineEdit* MakeEdit(QWidget* parent, const QString& name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    return edit;
}

QCheckBox* MakeCheck(QWidget* parent, const QString& name, const char* text)
{
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(name);
    return box;
}

// The spin box clamps typed and stepped values to low..high.
QSpinBox* MakeSpin(QWidget* parent, const char* name, int low, int high)
{
    auto* box = new QSpinBox(parent);
    box->setObjectName(name);
    box->setRange(low, high);
    return box;
}

// A recall patrol field changed: the record with it, kept within the limits.
void EditRecallPatrol(ReportingGroup& group, const std::function<void(RecallPatrolRecord&)>& edit)
{
    // The whole record is copied, one field is changed, and the full record is handed to
    // SetRecallPatrol, so a single edit passes through the same limit checks as any other with the
    // remaining fields unchanged.
    RecallPatrolRecord record = group.recallPatrol;
    edit(record);
    SetRecallPatrol(group, record);
}

} // namespace

// ---- One channel ----

ChannelBox::ChannelBox(std::size_t channel, ModuleConfig& config, PageBindings& bind, QWidget* parent)
    : QGroupBox(Named("GPRS channel %1", channel), parent), channel_(channel)
{
    // Object names carry the 1-based channel number, so each channel's widgets have distinct
    // names.
    setObjectName(Named("Channel%1Group", channel));
    ReportingGroup& group = config.Reporting();

    // Created in the order of the rows, which is the tab order.
    usage_ = new QComboBox(this);
    usage_->setObjectName(Named("Channel%1UsageBox", channel));
    usage_->setSizeAdjustPolicy(QComboBox::AdjustToContents); // the language file replaces the items
    // Channel 0 gets only "Not used" and "Used"; the other channels also get "Reserve". The combo
    // index is cast straight to ChannelUsage, so item order must match the enum.
    for (std::size_t i = 0; i < (channel == 0 ? 2u : kUsageItems.size()); ++i)
        usage_->addItem(kUsageItems[i]);
    protocol_ = new QComboBox(this);
    protocol_->setObjectName(Named("Channel%1ProtocolBox", channel));
    protocol_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    account_ = MakeEdit(this, Named("Channel%1AccountEdit", channel));
    address_ = MakeEdit(this, Named("Channel%1AddressEdit", channel));
    port_ = MakeEdit(this, Named("Channel%1PortEdit", channel));
    putSameToPstn_ = MakeCheck(this, Named("Channel%1PstnBox", channel), "Put same to PSTN");
    useKey_ = MakeCheck(this, Named("Channel%1UseKeyBox", channel), "Use Encryption Key");
    key_ = MakeEdit(this, Named("Channel%1KeyEdit", channel));

    // Usage, protocol and account; address, port and the PSTN copy; the key; then channel 1's SMS backup rows.
    auto* grid = new QGridLayout(this);
    // Only column 6 stretches, so columns 0 to 5 keep their natural width and any extra space
    // collects at the right edge.
    grid->setColumnStretch(6, 1);
    // Only the usage, protocol, address and port labels are kept, because ShowView hides exactly
    // these with settingsShown. The account label is not stored and stays visible.
    connectionLabels_[0] = AddLabel(grid, "Channel%1UsageLabel", "Usage:", usage_, 0, 0);
    grid->addWidget(usage_, 0, 1, Qt::AlignLeft);
    connectionLabels_[1] = AddLabel(grid, "Channel%1ProtocolLabel", "Protocol:", protocol_, 0, 2);
    grid->addWidget(protocol_, 0, 3, Qt::AlignLeft);
    AddLabel(grid, "Channel%1AccountLabel", "Account:", account_, 0, 4);
    grid->addWidget(account_, 0, 5, Qt::AlignLeft);
    connectionLabels_[2] = AddLabel(grid, "Channel%1AddressLabel", "Address:", address_, 1, 0);
    grid->addWidget(address_, 1, 1);
    connectionLabels_[3] = AddLabel(grid, "Channel%1PortLabel", "Port:", port_, 1, 2);
    grid->addWidget(port_, 1, 3, Qt::AlignLeft);
    grid->addWidget(putSameToPstn_, 1, 4, 1, 3);
    grid->addWidget(useKey_, 2, 0, 1, 2);
    keyLabel_ = AddLabel(grid, "Channel%1KeyLabel", "Key:", key_, 2, 2);
    grid->addWidget(key_, 2, 3, 1, 4, Qt::AlignLeft);

    // The channel index is copied into c for capture by value. group is captured by reference, so
    // every binding relies on config's reporting group outliving this box.
    const std::size_t c = channel;
    bind.Choice(
        usage_, SettingsGroup::Reporting, [&group, c] { return static_cast<int>(group.channels[c].usage); },
        [&group, c](int index) { SetChannelUsage(group, c, static_cast<ChannelUsage>(index)); });
    // The list's entries first, then its choice.
    bind.OnShow(SettingsGroup::Reporting, [this, &group] { ShowProtocolNames(group.protocolNames); });
    bind.Choice(
        protocol_, SettingsGroup::Reporting, [&group, c] { return group.channels[c].protocol; },
        [&group, c](int index) { SetChannelProtocol(group, c, index); });
    // This helper binds one line edit to one AnsiString member of the channel record through a
    // pointer to member. It converts from ANSI for display and to ANSI for the setter, and passes
    // the typing rule through.
    const auto text = [&](QLineEdit* edit, AnsiString ReportingChannel::*field,
                          void (*set)(ReportingGroup&, std::size_t, std::string_view), TextRule rule) {
        bind.Text(
            edit, SettingsGroup::Reporting, [&group, c, field] { return FromAnsi(group.channels[c].*field); },
            [&group, c, set](const QString& typed) { set(group, c, ToAnsi(typed)); }, rule);
    };
    text(address_, &ReportingChannel::address, &SetChannelAddress, kAddressRule);
    text(port_, &ReportingChannel::port, &SetChannelPort, kPortRule);
    text(account_, &ReportingChannel::account, &SetChannelAccount, kAccountRule);
    text(key_, &ReportingChannel::key, &SetChannelKey, kKeyRule);
    // The port and account edits are held to their minimum width so the grid does not stretch
    // them.
    for (QLineEdit* shortField : {port_, account_})
        shortField->setMaximumWidth(shortField->minimumWidth());
    bind.Check(
        putSameToPstn_, SettingsGroup::Reporting, [&group, c] { return group.channels[c].putSameToPstn; },
        [&group, c](bool on) { SetPutSameToPstn(group, c, on); });
    bind.Check(
        useKey_, SettingsGroup::Reporting, [&group, c] { return group.channels[c].useEncryptionKey; },
        [&group, c](bool on) { SetUseEncryptionKey(group, c, on); });

    // Only channel 0 builds the SMS backup rows. For the other channels these pointers stay null,
    // which ShowView and ManageSmsBackupButton rely on.
    if (channel != 0)
        return;
    // Channel 1 carries the users who get an SMS when reporting over GPRS fails.
    manageSmsBackup_ = MakeButton(this, "ManageSmsBackupButton", "Manage SMS Backup numbers");
    grid->addWidget(manageSmsBackup_, 3, 0, 1, 3, Qt::AlignLeft);
    auto* smsRow = new QHBoxLayout;
    smsBackupWarning_ = MakeCaption(this, "SmsBackupWarning", "!");
    smsBackupWarning_->setStyleSheet(QString("%1 font-weight: bold;").arg(kRed));
    smsBackupCaption_ = MakeCaption(this, "SmsBackupLabel", "SMS Backup numbers:");
    smsBackupNumbers_ = MakeCaption(this, "SmsBackupNumbers", QString());
    smsBackupNumbers_->setWordWrap(true);
    smsRow->addWidget(smsBackupWarning_);
    smsRow->addWidget(smsBackupCaption_);
    smsRow->addWidget(smsBackupNumbers_, 1);
    // The SMS row sits in grid row 4 and spans all seven columns. The numbers label takes the
    // row's stretch and wraps long lists.
    grid->addLayout(smsRow, 4, 0, 1, 7);
}

QLabel* ChannelBox::AddLabel(QGridLayout* grid, const char* name, const char* text, QWidget* buddy, int row, int column)
{
    // The pattern's %1 is replaced with the 1-based channel number before the label is named.
    QLabel* label = MakeCaption(this, Named(name, channel_).toLatin1().constData(), text);
    label->setBuddy(buddy);
    grid->addWidget(label, row, column);
    return label;
}

void ChannelBox::ShowProtocolNames(const std::vector<WideString>& names)
{
    QStringList items;
    for (const WideString& name : names)
        items << ToQString(name);
    QStringList shown;
    for (int i = 0; i < protocol_->count(); ++i)
        shown << protocol_->itemText(i);
    // When the list already holds these names it is left alone, which keeps the current selection.
    if (items == shown)
        return;
    // Signals are blocked so that clearing and refilling the list emits no index changes, for
    // example the -1 index an emptied combo reports.
    const QSignalBlocker blocker(protocol_);
    protocol_->clear();
    protocol_->addItems(items);
}

void ChannelBox::ShowView(const ReportingView& page)
{
    const ChannelView& view = page.channels[channel_];
    // settingsShown hides the usage, protocol, address and port rows together with their labels.
    // The account, PSTN and key rows follow their own flags.
    for (QWidget* w : std::initializer_list<QWidget*>{usage_, protocol_, address_, port_})
        w->setVisible(view.settingsShown);
    for (QLabel* label : connectionLabels_)
        label->setVisible(view.settingsShown);
    // The usage box and the PSTN check box are not in this list, so fieldsEnabled never disables
    // them.
    for (QWidget* w : std::initializer_list<QWidget*>{protocol_, address_, port_, account_, useKey_, key_})
        w->setEnabled(view.fieldsEnabled);
    // The address and port are painted when the view reports them missing.
    PaintMissing(address_, view.addressMissing);
    PaintMissing(port_, view.portMissing);
    putSameToPstn_->setVisible(view.putSameToPstnShown);
    useKey_->setVisible(view.keyRowShown);
    key_->setVisible(view.keyFieldShown);
    keyLabel_->setVisible(view.keyFieldShown);
    // Channels without SMS backup rows stop here.
    if (!manageSmsBackup_)
        return;
    manageSmsBackup_->setVisible(view.manageSmsBackupShown);
    smsBackupWarning_->setVisible(page.smsBackup.warning);
    smsBackupCaption_->setVisible(page.smsBackup.shown);
    smsBackupNumbers_->setVisible(page.smsBackup.shown);
    // The numbers text is refreshed even while its row is hidden.
    smsBackupNumbers_->setText(FromAnsi(page.smsBackup.numbers));
}

// ---- Page ----

ReportingPage::ReportingPage(PageContext& context, QWidget* parent) : SettingsPage(context, kPageGprs, parent)
{
    setObjectName("ReportingPage");
    // Whether this notice shows is decided on each ShowView from EsimNoticeNow.
    esimNotice_ = MakeCaption(this, "EsimNoticeLabel", kEsimNotice);
    esimNotice_->setStyleSheet(QString("%1 font-weight: bold;").arg(kRed));
    // Created from the top down, which is the tab order.
    QWidget* unlockPanel = BuildUnlockPanel();
    // The channels are created after the unlock panel and before the bottom groups, which gives
    // the tab order from top to bottom.
    for (std::size_t i = 0; i < kReportingChannelCount; ++i)
        channels_[i] = new ChannelBox(i, Config(), Bind(), this);
    // Only channel 0 has this button, so the index is fixed at 0. A click opens the Users step
    // with its SMS backup entry blinking.
    connect(channels_[0]->ManageSmsBackupButton(), &QPushButton::clicked, this,
            [this] { Context().openStep(kStepUsers, kBlinkSmsBackup); });

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(BuildPeriodicTestGroup(), 1);
    bottom->addWidget(BuildUsbPasswordGroup(), 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(esimNotice_);
    layout->addWidget(unlockPanel);
    for (ChannelBox* channel : channels_)
        layout->addWidget(channel);
    layout->addLayout(bottom);
    layout->addWidget(BuildRecallPatrolGroup());
    layout->addStretch();

    // Whatever the page shows or enables follows the groups its rules read.
    for (const SettingsGroup group : {SettingsGroup::Reporting, SettingsGroup::ControlWord, SettingsGroup::Users,
                                      SettingsGroup::ModuleState, SettingsGroup::GsmModem})
        Bind().OnShow(group, [this] { ShowView(); });
    ShowModel();
}

QWidget* ReportingPage::BuildUnlockPanel()
{
    unlockPanel_ = new QWidget(this);
    unlockPanel_->setObjectName("UnlockPanel");
    QLabel* prompt = MakeCaption(unlockPanel_, "UnlockPromptLabel", kUnlockPrompt);
    unlockPassword_ = MakeEdit(unlockPanel_, "UnlockPasswordEdit");
    // The unlock password is masked and limited to kUsbPasswordMaxLength, the same limit as the
    // USB password field.
    unlockPassword_->setEchoMode(QLineEdit::Password);
    unlockPassword_->setMaxLength(kUsbPasswordMaxLength);
    prompt->setBuddy(unlockPassword_);
    unlockButton_ = MakeButton(unlockPanel_, "UnlockButton", "Unlock");
    connect(unlockButton_, &QPushButton::clicked, this, &ReportingPage::UnlockClicked);
    // Pressing Enter in the password field acts like the Unlock button.
    connect(unlockPassword_, &QLineEdit::returnPressed, this, &ReportingPage::UnlockClicked);

    // ShowView shows this warning row only when the panel is shown and the module state reports a
    // refused unlock.
    unlockRefused_ = new QWidget(unlockPanel_);
    auto* icon = new QLabel(unlockRefused_);
    icon->setObjectName("UnlockRefusedIcon");
    // The icon is drawn at the style's small icon size, so it matches the text height on every
    // style.
    const int size = style()->pixelMetric(QStyle::PM_SmallIconSize);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(size, size));
    QLabel* text = MakeCaption(unlockRefused_, "UnlockRefusedLabel", kWrongUnlockPassword);
    text->setStyleSheet(kRed);
    auto* refusedRow = new QHBoxLayout(unlockRefused_);
    refusedRow->setContentsMargins(0, 0, 0, 0);
    refusedRow->addWidget(icon);
    refusedRow->addWidget(text, 1);

    auto* grid = new QGridLayout(unlockPanel_);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(prompt, 0, 0, 1, 3);
    grid->addWidget(unlockPassword_, 1, 0);
    grid->addWidget(unlockButton_, 1, 1);
    grid->addWidget(unlockRefused_, 2, 0, 1, 3);
    grid->setColumnStretch(2, 1);
    // The width leaves room for the longest password plus 12 pixels. For example, 8 characters at
    // 7 pixels each give 68 pixels.
    unlockPassword_->setMinimumWidth(fontMetrics().averageCharWidth() * kUsbPasswordMaxLength + 12);
    return unlockPanel_;
}

QGroupBox* ReportingPage::BuildPeriodicTestGroup()
{
    ReportingGroup& group = Config().Reporting();
    periodicGroup_ = new QGroupBox("Periodic test", this);
    periodicGroup_->setObjectName("PeriodicTestGroup");
    heartbeatCheck_ = MakeCheck(periodicGroup_, "HeartbeatCheckBox", "HeartBeat check enabled");
    heartbeatPeriod_ = MakeSpin(periodicGroup_, "HeartbeatPeriodBox", kMinHeartbeatPeriod, kMaxHeartbeatPeriod);
    heartbeatUnit_ = MakeCaption(periodicGroup_, "HeartbeatSecLabel", "sec");
    heartbeatEventId_ = MakeCheck(periodicGroup_, "HeartbeatEventIdBox", "HeartBeat Event ID:");
    heartbeatEventCode_ = MakeEdit(periodicGroup_, "HeartbeatEventIdEdit");
    accountFromPstn_ = MakeCheck(periodicGroup_, "AccountFromPstnBox", "Use account number from last PSTN event");

    auto* grid = new QGridLayout(periodicGroup_);
    grid->addWidget(heartbeatCheck_, 0, 0);
    grid->addWidget(heartbeatPeriod_, 0, 1);
    grid->addWidget(heartbeatUnit_, 0, 2);
    grid->addWidget(heartbeatEventId_, 1, 0);
    grid->addWidget(heartbeatEventCode_, 1, 1, Qt::AlignLeft);
    grid->addWidget(accountFromPstn_, 2, 0, 1, 3);
    grid->setColumnStretch(3, 1);

    // The heartbeat check and period belong to the control word, so they are bound under
    // SettingsGroup::ControlWord rather than Reporting.
    Bind().Check(
        heartbeatCheck_, SettingsGroup::ControlWord, [&group] { return group.controlWord.heartbeatCheckEnabled; },
        [&group](bool on) { SetHeartbeatCheck(group, on); });
    Bind().Number(
        heartbeatPeriod_, SettingsGroup::ControlWord, [&group] { return group.controlWord.heartbeatPeriod; },
        [&group](int seconds) { SetHeartbeatPeriod(group, seconds); });
    Bind().Check(heartbeatEventId_, group, &ReportingGroup::heartbeatEventEnabled, &SetHeartbeatEventEnabled);
    Bind().Text(heartbeatEventCode_, group, &ReportingGroup::heartbeatEventId, &SetHeartbeatEventId, kEventCodeRule);
    // The event code edit is held to its minimum width, like the channel's port and account edits.
    heartbeatEventCode_->setMaximumWidth(heartbeatEventCode_->minimumWidth());
    Bind().Check(accountFromPstn_, group, &ReportingGroup::accountFromLastPstnEvent);
    return periodicGroup_;
}

QGroupBox* ReportingPage::BuildUsbPasswordGroup()
{
    ReportingGroup& group = Config().Reporting();
    usbGroup_ = new QGroupBox("USB password", this);
    usbGroup_->setObjectName("UsbPasswordGroup");
    passwordOnConnect_ = MakeCheck(usbGroup_, "UsbPasswordOnConnectBox", "Use password on USB connect");
    gprsSettingsPassword_ =
        MakeCheck(usbGroup_, "GprsSettingsPasswordBox", "Use password to prevent GPRS Settings changing");
    usbPassword_ = MakeEdit(usbGroup_, "UsbPasswordEdit");
    usbPasswordLabel_ = MakeCaption(usbGroup_, "UsbPasswordLabel", "Password:");
    usbPasswordLabel_->setBuddy(usbPassword_);

    auto* grid = new QGridLayout(usbGroup_);
    grid->addWidget(passwordOnConnect_, 0, 0, 1, 3);
    grid->addWidget(gprsSettingsPassword_, 1, 0, 1, 3);
    grid->addWidget(usbPasswordLabel_, 2, 0);
    grid->addWidget(usbPassword_, 2, 1);
    grid->setColumnStretch(2, 1);

    Bind().Check(
        passwordOnConnect_, SettingsGroup::ControlWord, [&group] { return group.controlWord.usbPasswordOnConnect; },
        [&group](bool on) { SetUsbPasswordOnConnect(group.controlWord, on); });
    Bind().Check(
        gprsSettingsPassword_, SettingsGroup::ControlWord, [&group] { return group.controlWord.gprsSettingsPassword; },
        [&group](bool on) { SetGprsSettingsPassword(group, on); });
    // This rule gives only a length, with no character pattern.
    Bind().Text(usbPassword_, group, &ReportingGroup::usbPassword, &SetUsbPassword, {kUsbPasswordMaxLength});
    return usbGroup_;
}

QGroupBox* ReportingPage::BuildRecallPatrolGroup()
{
    ReportingGroup& group = Config().Reporting();
    recallGroup_ = new QGroupBox("Recall patrol", this);
    recallGroup_->setObjectName("RecallPatrolGroup");
    recallEnable_ = MakeCheck(recallGroup_, "RecallPatrolEnableBox", "Enable recall Patrol Event");
    recallFields_ = new QWidget(recallGroup_);
    auto* qualifier = new QComboBox(recallFields_);
    qualifier->setObjectName("RecallPatrolQualifierBox");
    for (const char* item : kQualifierItems)
        qualifier->addItem(item);
    // The ranges are: event code 1 to 999, group 0 to 99, zone 0 to 999.
    auto* eventCode = MakeSpin(recallFields_, "RecallPatrolEventBox", 1, 999);
    auto* eventGroup = MakeSpin(recallFields_, "RecallPatrolGroupBox", 0, 99);
    auto* zone = MakeSpin(recallFields_, "RecallPatrolZoneBox", 0, 999);
    recallPreview_ = MakeCaption(recallFields_, "RecallPatrolPreview", QString());
    recallPreview_->setStyleSheet("font-weight: bold;");

    auto* fields = new QHBoxLayout(recallFields_);
    fields->setContentsMargins(0, 0, 0, 0);
    fields->addWidget(qualifier);
    const std::array<std::tuple<const char*, const char*, QSpinBox*>, 3> numbers{{
        {"RecallPatrolEventLabel", "Event code:", eventCode},
        {"RecallPatrolGroupLabel", "Group:", eventGroup},
        {"RecallPatrolZoneLabel", "Zone:", zone},
    }};
    // Each label is added just before its box, so the tab order is qualifier, event code, group,
    // zone.
    for (const auto& [name, caption, box] : numbers) {
        QLabel* label = MakeCaption(recallFields_, name, caption);
        label->setBuddy(box);
        fields->addWidget(label);
        fields->addWidget(box);
    }
    fields->addSpacing(12);
    fields->addWidget(recallPreview_);
    fields->addStretch();
    auto* layout = new QVBoxLayout(recallGroup_);
    layout->addWidget(recallEnable_);
    layout->addWidget(recallFields_);

    Bind().Check(
        recallEnable_, SettingsGroup::Reporting, [&group] { return group.recallPatrol.enabled; },
        [&group](bool on) { EditRecallPatrol(group, [on](RecallPatrolRecord& r) { r.enabled = on; }); });
    // Index 0 ("E") means a new event and index 1 ("R") means a restore, so restore == true shows
    // as index 1.
    Bind().Choice(
        qualifier, SettingsGroup::Reporting, [&group] { return group.recallPatrol.restore ? 1 : 0; },
        [&group](int index) { EditRecallPatrol(group, [index](RecallPatrolRecord& r) { r.restore = index == 1; }); });
    const std::array<std::pair<QSpinBox*, int RecallPatrolRecord::*>, 3> fieldsOf{{
        {eventCode, &RecallPatrolRecord::eventCode},
        {eventGroup, &RecallPatrolRecord::group},
        {zone, &RecallPatrolRecord::zone},
    }};
    for (const auto& [box, field] : fieldsOf) {
        // The structured binding is copied into a plain variable because lambdas cannot capture
        // structured bindings before C++20.
        const auto member = field;
        Bind().Number(
            box, SettingsGroup::Reporting, [&group, member] { return group.recallPatrol.*member; },
            [&group, member](int value) {
                EditRecallPatrol(group, [member, value](RecallPatrolRecord& r) { r.*member = value; });
            });
    }
    // The bold preview is rebuilt from the current record whenever the reporting group is shown.
    Bind().OnShow(SettingsGroup::Reporting,
                  [this, &group] { recallPreview_->setText(FromAnsi(RecallPatrolPreview(group.recallPatrol))); });
    return recallGroup_;
}

// ---- Model to page ----

void ReportingPage::ShowLayout()
{
    ShowView();
}

void ReportingPage::ApplyLock(bool locked)
{
    // Unlocking clears the typed password so it does not stay in the field.
    locked_ = locked;
    if (!locked)
        unlockPassword_->clear();
    ShowView();
}

void ReportingPage::StorePendingEdits()
{
    // A spin box commits typed text only on Enter or focus loss. interpretText commits it now for
    // every spin box on the page, the heartbeat period and the recall fields among them.
    for (QSpinBox* box : findChildren<QSpinBox*>())
        box->interpretText();
}

void ReportingPage::ShowView()
{
    const ModuleConfig& config = Config();
    // The view depends on the reporting group, the user list and the lock flag that ApplyLock
    // keeps.
    const ReportingView view = ViewOfReporting(config.Reporting(), config.Users().Users, locked_);
    for (ChannelBox* channel : channels_)
        channel->ShowView(view);
    esimNotice_->setVisible(config.EsimNoticeNow());
    unlockPanel_->setVisible(view.unlockPanelShown);
    // The warning needs both conditions, so a refused unlock that is still remembered stays hidden
    // once the panel goes away.
    unlockRefused_->setVisible(view.unlockPanelShown && config.State().unlockRefused);

    for (QWidget* w : std::initializer_list<QWidget*>{heartbeatCheck_, heartbeatPeriod_, heartbeatUnit_,
                                                      heartbeatEventId_, heartbeatEventCode_})
        w->setVisible(view.heartbeatShown);
    heartbeatPeriod_->setEnabled(view.heartbeatPeriodEnabled);
    heartbeatUnit_->setEnabled(view.heartbeatPeriodEnabled);
    heartbeatEventCode_->setEnabled(view.heartbeatEventIdEnabled);
    accountFromPstn_->setVisible(view.accountFromLastPstnShown);
    // The whole periodic group hides only when neither the heartbeat rows nor the account check
    // box are shown.
    periodicGroup_->setVisible(view.heartbeatShown || view.accountFromLastPstnShown);

    passwordOnConnect_->setVisible(view.usbPasswordOnConnectShown);
    usbPassword_->setVisible(view.usbPasswordOnConnectShown);
    usbPasswordLabel_->setVisible(view.usbPasswordOnConnectShown);
    // The password row's visibility and its enabled state come from separate flags, so the row can
    // be shown but disabled.
    usbPassword_->setEnabled(view.usbPasswordFieldEnabled);
    gprsSettingsPassword_->setEnabled(view.gprsSettingsPasswordEnabled);

    recallGroup_->setVisible(view.recallPatrolShown);
    recallFields_->setVisible(view.recallPatrolFieldsShown);
}

void ReportingPage::UnlockClicked()
{
    // The password is converted to ANSI and handed to the session. The page shows the result
    // through later ShowView calls.
    Context().session.Unlock(ToAnsi(unlockPassword_->text()));
}

} // namespace qrl::gui
