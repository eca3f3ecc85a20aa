#include "gui/gsm_modem_page.h"

#include "gui/dialogs.h"
#include "gui/lang_adapter.h"
#include "lang/lang_file.h"
#include "settings/operator_refresh.h"
#include "util/codepage.h"
#include "util/phrase_ids.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace qrl::gui {
namespace {

constexpr int kNameColumnWidth = 260;
constexpr const char* kWindowColour = "palette(base)";
constexpr const char* kReadOnlyColour = "palette(window)"; // the grey of menus and read-only fields
constexpr const char* kMissingColour = "#FFEAEA";          // 0xEAEAFF as #RRGGBB

// The radio buttons of the radio access technology group, in their order on the page.
struct RadioInfo
{
    const char* objectName;
    const char* caption; // the design caption; the language file replaces it
    RadioTechnology choice;
    int gModelPhrase;
};
constexpr std::array<RadioInfo, 3> kRadioButtons{{
    {"RadioPriority4G", "Priority for 4G network (CAT.M1)", RadioTechnology::Priority4G, phrase::RadioPriority4G},
    {"RadioPriority2G", "Priority for 2G network (GSM)", RadioTechnology::Priority2G, phrase::RadioPriority2G},
    {"Radio4GOnly", "4G", RadioTechnology::Only4G, phrase::Radio4GOnly},
}};

QString FromAnsi(const AnsiString& text)
{
    return ToQString(AnsiToWide(text));
}

AnsiString ToAnsi(const QString& text)
{
    return WideToAnsi(ToWideString(text));
}

QLabel* Lamp(QWidget* parent, const char* name)
{
    auto* lamp = new QLabel(parent);
    lamp->setObjectName(name);
    lamp->setFixedSize(12, 12);
    return lamp;
}

void SetLamp(QLabel* lamp, bool on)
{
    lamp->setStyleSheet(
        QString("border-radius: 6px; border: 1px solid #555; background: %1;").arg(on ? "#2EB82E" : "#5A5A5A"));
    lamp->setProperty("on", on);
}

QLabel* Caption(QWidget* parent, const char* name, const char* text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

// Paints column 0 of the operator list with a radio button in front of the name.
class RadioRowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (index.column() != 0) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        const QWidget* view = option.widget;
        QStyle* style = view ? view->style() : nullptr;
        if (!style) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionButton radio;
        const int size = style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, view);
        radio.rect = QRect(option.rect.left() + 3, option.rect.center().y() - size / 2, size, size);
        radio.state = option.state & QStyle::State_Enabled;
        radio.state |= index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
        style->drawPrimitive(QStyle::PE_IndicatorRadioButton, &radio, painter, view);

        QStyleOptionViewItem rest = option;
        rest.rect.setLeft(radio.rect.right() + 6);
        rest.features &= ~QStyleOptionViewItem::HasCheckIndicator;
        rest.checkState = Qt::Unchecked;
        initStyleOption(&rest, index);
        rest.features &= ~QStyleOptionViewItem::HasCheckIndicator;
        rest.rect.setLeft(radio.rect.right() + 6);
        style->drawControl(QStyle::CE_ItemViewItem, &rest, painter, view);
    }
};

} // namespace

// ---- Operator list ----

NetworkListModel::NetworkListModel(const GsmModemGroup& group, QObject* parent)
    : QAbstractTableModel(parent), group_(group), rows_(static_cast<int>(group.networks.size()))
{
}

void NetworkListModel::Reload()
{
    beginResetModel();
    rows_ = static_cast<int>(group_.networks.size());
    endResetModel();
}

int NetworkListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : rows_;
}

int NetworkListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant NetworkListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= static_cast<int>(group_.networks.size()))
        return {};
    const NetworkEntry& entry = group_.networks[static_cast<std::size_t>(index.row())];
    if (role == Qt::DisplayRole)
        return index.column() == 0 ? ToQString(NetworkRowText(entry)) : FromAnsi(entry.identifier);
    if (role == Qt::CheckStateRole && index.column() == 0)
        return entry.checked ? Qt::Checked : Qt::Unchecked;
    return {};
}

// ---- Page ----

GsmModemPage::GsmModemPage(ModuleConfig& config, QString pictureFolder, QWidget* parent)
    : QWidget(parent), config_(config), pictureFolder_(std::move(pictureFolder))
{
    setObjectName("GsmModemPage");
    for (std::size_t i = 0; i < kRadioButtons.size(); ++i)
        rememberedCaptions_[i] = kRadioButtons[i].caption;

    auto* left = new QVBoxLayout;
    left->addWidget(BuildSettingsGroup());
    left->addWidget(BuildApnGroup());
    left->addWidget(BuildRadioGroup());
    left->addStretch();
    auto* right = new QVBoxLayout;
    right->addWidget(BuildNetworkGroup());
    right->addWidget(BuildStatusGroup());
    right->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addLayout(left, 1);
    layout->addLayout(right, 0);

    // "Network operator" stays hidden until a model that has it connects; the radio group likewise.
    networkGroup_->hide();
    radioGroup_->hide();
    simTypeRow_->hide();
    ShowValues();
}

QGroupBox* GsmModemPage::BuildSettingsGroup()
{
    settingsGroup_ = new QGroupBox("Settings", this);
    settingsGroup_->setObjectName("SettingsGroup");

    simTypeRow_ = new QWidget(settingsGroup_);
    simTypeRow_->setObjectName("SimTypeRow");
    simTypeBox_ = new QComboBox(simTypeRow_);
    simTypeBox_->setObjectName("SimTypeBox");
    simTypeBox_->addItems({"ESIM", "Regular SIM"});
    simTypeBox_->setCurrentIndex(-1);
    auto* simRow = new QHBoxLayout(simTypeRow_);
    simRow->setContentsMargins(0, 0, 0, 0);
    simRow->addWidget(Caption(simTypeRow_, "SimTypeLabel", "SIM type:"));
    simRow->addWidget(simTypeBox_, 1);
    connect(simTypeBox_, &QComboBox::activated, this, &GsmModemPage::SimTypeChosen);

    simPinRow_ = new QWidget(settingsGroup_);
    simPinRow_->setObjectName("SimPinRow");
    useSimPin_ = new QCheckBox("Use SIM PIN", simPinRow_);
    useSimPin_->setObjectName("UseSimPinBox");
    simPin_ = new QLineEdit(simPinRow_);
    simPin_->setObjectName("SimPinEdit");
    simPin_->setMaxLength(kSimPinMaxLength);
    simPin_->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), simPin_));
    simPin_->setFixedWidth(90);
    incorrectPin_ = new QLabel("Incorrect SIM PIN", simPinRow_);
    incorrectPin_->setObjectName("IncorrectSimPinLabel");
    incorrectPin_->setStyleSheet("color: red; font-weight: bold;");
    incorrectPin_->hide();
    auto* pinRow = new QHBoxLayout(simPinRow_);
    pinRow->setContentsMargins(0, 0, 0, 0);
    pinRow->addWidget(useSimPin_);
    pinRow->addWidget(simPin_);
    pinRow->addWidget(incorrectPin_);
    pinRow->addStretch();
    connect(useSimPin_, &QCheckBox::toggled, this, [this](bool on) {
        config_.ControlWord().useSimPin = on;
        ShowSimPin();
    });
    connect(simPin_, &QLineEdit::textEdited, this,
            [this](const QString& text) { SetSimPin(config_.Gsm(), ToAnsi(text)); });

    auto* layout = new QVBoxLayout(settingsGroup_);
    layout->addWidget(simTypeRow_);
    layout->addWidget(simPinRow_);
    return settingsGroup_;
}

QGroupBox* GsmModemPage::BuildApnGroup()
{
    apnGroup_ = new QGroupBox("APN", this);
    apnGroup_->setObjectName("ApnGroup");
    apn_ = new QLineEdit(apnGroup_);
    apn_->setObjectName("ApnEdit");
    apn_->setMaxLength(kApnMaxLength);
    apnUser_ = new QLineEdit(apnGroup_);
    apnUser_->setObjectName("ApnUserNameEdit");
    apnUser_->setMaxLength(kApnUserNameMaxLength);
    apnPassword_ = new QLineEdit(apnGroup_);
    apnPassword_->setObjectName("ApnPasswordEdit");
    apnPassword_->setMaxLength(kApnPasswordMaxLength); // shown in clear, as installers expect
    auto* layout = new QFormLayout(apnGroup_);
    layout->addRow(Caption(apnGroup_, "ApnLabel", "APN:"), apn_);
    layout->addRow(Caption(apnGroup_, "ApnUserNameLabel", "APN user name:"), apnUser_);
    layout->addRow(Caption(apnGroup_, "ApnPasswordLabel", "APN password:"), apnPassword_);
    connect(apn_, &QLineEdit::textChanged, this, [this](const QString& text) {
        SetApn(config_.Gsm(), ToAnsi(text));
        PaintApn();
    });
    connect(apnUser_, &QLineEdit::textEdited, this,
            [this](const QString& text) { SetApnUserName(config_.Gsm(), ToAnsi(text)); });
    connect(apnPassword_, &QLineEdit::textEdited, this,
            [this](const QString& text) { SetApnPassword(config_.Gsm(), ToAnsi(text)); });
    return apnGroup_;
}

QGroupBox* GsmModemPage::BuildNetworkGroup()
{
    networkGroup_ = new QGroupBox("Network operator", this);
    networkGroup_->setObjectName("NetworkOperatorGroup");
    manual_ = new QCheckBox("Manual", networkGroup_);
    manual_->setObjectName("ManualOperatorBox");
    networkModel_ = new NetworkListModel(config_.Gsm(), this);
    networkView_ = new QTableView(networkGroup_);
    networkView_->setObjectName("VSTGSM");
    networkView_->setModel(networkModel_);
    networkView_->setItemDelegate(new RadioRowDelegate(networkView_));
    networkView_->horizontalHeader()->hide();
    networkView_->verticalHeader()->hide();
    networkView_->verticalHeader()->setDefaultSectionSize(20);
    networkView_->setColumnWidth(0, kNameColumnWidth);
    networkView_->horizontalHeader()->setStretchLastSection(true);
    networkView_->setShowGrid(false);
    networkView_->setSelectionMode(QAbstractItemView::NoSelection);
    networkView_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    networkView_->setMinimumHeight(8 * 20 + 4);
    networkView_->setMinimumWidth(kNameColumnWidth + 90); // the name and the identifier side by side
    networkView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    refreshButton_ = new QPushButton("Refresh GSM Network list", networkGroup_);
    refreshButton_->setObjectName("RefreshNetworksButton");

    connect(manual_, &QCheckBox::toggled, this, [this](bool on) {
        SetManual(config_.Gsm(), on);
        networkView_->setEnabled(config_.Gsm().listEnabled);
    });
    connect(networkView_, &QTableView::clicked, this, [this](const QModelIndex& index) {
        if (!config_.Gsm().listEnabled)
            return;
        CheckNetworkRow(config_.Gsm(), static_cast<std::size_t>(index.row()));
        networkView_->viewport()->update();
    });
    connect(refreshButton_, &QPushButton::clicked, this, &GsmModemPage::RefreshNetworksClicked);

    auto* layout = new QVBoxLayout(networkGroup_);
    layout->addWidget(manual_);
    layout->addWidget(networkView_, 1);
    layout->addWidget(refreshButton_, 0, Qt::AlignLeft);
    return networkGroup_;
}

QGroupBox* GsmModemPage::BuildRadioGroup()
{
    radioGroup_ = new QGroupBox("Radio access technology", this);
    radioGroup_->setObjectName("RadioTechnologyGroup");
    auto* layout = new QVBoxLayout(radioGroup_);
    for (std::size_t i = 0; i < kRadioButtons.size(); ++i) {
        radio_[i] = new QRadioButton(kRadioButtons[i].caption, radioGroup_);
        radio_[i]->setObjectName(kRadioButtons[i].objectName);
        layout->addWidget(radio_[i]);
        const RadioTechnology choice = kRadioButtons[i].choice;
        connect(radio_[i], &QRadioButton::clicked, this, [this, choice] { RadioChosen(choice); });
    }
    return radioGroup_;
}

QGroupBox* GsmModemPage::BuildStatusGroup()
{
    statusGroup_ = new QGroupBox("Status", this);
    statusGroup_->setObjectName("ModemStatusGroup");
    settedUpLed_ = Lamp(statusGroup_, "SettedUpLed");
    attachedLed_ = Lamp(statusGroup_, "GsmAttachedLed");
    signalLabel_ = new QLabel(statusGroup_);
    signalLabel_->setObjectName("GsmSignalPicture");
    signalLabel_->setFixedSize(42, 27);
    signalLabel_->setScaledContents(true);
    signalLabel_->setCursor(Qt::PointingHandCursor);
    signalLabel_->installEventFilter(this);
    channelCaption_ = Caption(statusGroup_, "SocketLabel", "SOCKET");
    const std::array<std::pair<const char*, const char*>, 3> lamps{
        {{"ConnectingLed", "Connecting"}, {"ConnectedLed", "Connected"}, {"SendingLed", "Sending"}}};
    bufferCount_ = Caption(statusGroup_, "BufferCountValue", "0");
    sentCount_ = Caption(statusGroup_, "SentCountValue", "0");

    auto* grid = new QGridLayout(statusGroup_);
    grid->addWidget(settedUpLed_, 0, 0);
    grid->addWidget(Caption(statusGroup_, "SettedUpLabel", "Setted Up"), 0, 1);
    grid->addWidget(attachedLed_, 1, 0);
    grid->addWidget(Caption(statusGroup_, "GsmAttachedLabel", "GSM Attached"), 1, 1);
    grid->addWidget(Caption(statusGroup_, "GsmSignalLabel", "GSM signal"), 2, 1);
    grid->addWidget(signalLabel_, 2, 2);
    grid->addWidget(channelCaption_, 0, 3, 1, 2);
    for (std::size_t i = 0; i < lamps.size(); ++i) {
        channelLeds_[i] = Lamp(statusGroup_, lamps[i].first);
        grid->addWidget(channelLeds_[i], static_cast<int>(i) + 1, 3);
        grid->addWidget(Caption(statusGroup_, (std::string(lamps[i].first) + "Label").c_str(), lamps[i].second),
                        static_cast<int>(i) + 1, 4);
    }
    grid->addWidget(Caption(statusGroup_, "BufferCountLabel", "Buffer message count:"), 4, 3, 1, 2);
    grid->addWidget(bufferCount_, 4, 5);
    grid->addWidget(Caption(statusGroup_, "SentCountLabel", "Sent message count:"), 5, 3, 1, 2);
    grid->addWidget(sentCount_, 5, 5);
    grid->setColumnStretch(6, 1);
    for (QLabel* lamp : {settedUpLed_, attachedLed_, channelLeds_[0], channelLeds_[1], channelLeds_[2]})
        SetLamp(lamp, false);
    signalLabel_->setPixmap(QPixmap(pictureFolder_ + "/signal_0.svg"));
    signalLabel_->setProperty("signal", 0);
    return statusGroup_;
}

bool GsmModemPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == signalLabel_ && event->type() == QEvent::MouseButtonRelease)
        emit SignalPictureClicked();
    return QWidget::eventFilter(watched, event);
}

void GsmModemPage::SetApnList(const std::vector<AnsiString>& apns)
{
    QStringList items;
    for (const AnsiString& apn : apns)
        items << FromAnsi(apn);
    auto* completer = new QCompleter(items, apn_);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setObjectName("ApnCompleter");
    apn_->setCompleter(completer);
}

// ---- Model to page ----

void GsmModemPage::ShowModel()
{
    const ModelLayout& layout = config_.State().layout;
    simTypeRow_->setVisible(config_.State().flags.QRL1);
    // Once shown for a model that has it, the operator group stays.
    if (layout.networkOperatorGroup)
        networkGroup_->show();
    radioGroup_->setVisible(layout.radioTechnology != RadioTechnologyChoices::Hidden);
    radio_[2]->setVisible(layout.radioTechnology == RadioTechnologyChoices::ThreeChoices);
    ShowRadioCaptions();
    ShowSimType();
}

void GsmModemPage::ShowValues()
{
    ShowSimType();
    ShowSimPin();
    ShowApn();
    ShowNetworks();
    ShowRadioTechnology();
}

void GsmModemPage::ResponseArrived(std::uint8_t code)
{
    switch (code) {
    case 0x81:
    case 0x82:
    case 0x83:
        ShowApn();
        break;
    case 0x8A:
    case 0x98:
        ShowSimPin();
        break;
    case 0xB8:
        ShowSimType();
        ShowRadioTechnology();
        break;
    case 0x45:
    case 0xAB:
        ShowNetworks();
        break;
    default:
        break;
    }
}

void GsmModemPage::ShowSimType()
{
    const QSignalBlocker blocker(simTypeBox_);
    const SimType type = config_.Gsm().simType;
    simTypeBox_->setCurrentIndex(type == SimType::Esim ? 0 : type == SimType::Regular ? 1 : -1);
    if (const std::optional<SimTypeLayout> effects = SimTypeEffects(config_.Gsm())) {
        apnGroup_->setVisible(effects->apnGroup);
        simPinRow_->setVisible(effects->simPinRow);
    }
}

void GsmModemPage::SimTypeChosen(int index)
{
    config_.Gsm().simType = index == 0 ? SimType::Esim : SimType::Regular;
    ShowSimType();
    emit SimTypeChanged();
}

void GsmModemPage::ShowSimPin()
{
    const Qrl2cr& word = config_.ControlWord();
    {
        const QSignalBlocker blocker(useSimPin_);
        useSimPin_->setChecked(word.useSimPin);
    }
    const QString pin = FromAnsi(config_.Gsm().simPin);
    if (simPin_->text() != pin)
        simPin_->setText(pin);
    const bool editable = SimPinEditable(word);
    simPin_->setReadOnly(!editable);
    simPin_->setStyleSheet(QString("QLineEdit { background: %1; }").arg(editable ? kWindowColour : kReadOnlyColour));
    incorrectPin_->setVisible(word.simPinRejected);
    settingsGroup_->setStyleSheet(word.simPinRejected ? "#SettingsGroup { background: #FF0000; }" : "");
}

void GsmModemPage::ShowApn()
{
    const GsmModemGroup& gsm = config_.Gsm();
    for (auto [edit, value] :
         {std::pair{apn_, &gsm.apn}, std::pair{apnUser_, &gsm.userName}, std::pair{apnPassword_, &gsm.password}}) {
        const QString text = FromAnsi(*value);
        if (edit->text() != text) {
            const QSignalBlocker blocker(edit);
            edit->setText(text);
        }
    }
    PaintApn();
}

void GsmModemPage::PaintApn()
{
    const std::optional<bool> missing = ApnHighlighted(config_.Gsm(), AnyChannelInUse(config_.Reporting()));
    if (!missing)
        return;
    apn_->setStyleSheet(QString("QLineEdit { background: %1; }").arg(*missing ? kMissingColour : kWindowColour));
    apn_->setProperty("missing", *missing);
}

void GsmModemPage::ShowNetworks()
{
    const QSignalBlocker blocker(manual_);
    manual_->setChecked(config_.Gsm().manual);
    networkView_->setEnabled(config_.Gsm().listEnabled);
    networkModel_->Reload();
    networkView_->setColumnWidth(0, kNameColumnWidth);
}

void GsmModemPage::ShowRadioTechnology()
{
    const RadioTechnology current = config_.Gsm().radioTechnology;
    // Exclusive buttons cannot all be unchecked: before the first read none is.
    for (QRadioButton* b : radio_)
        b->setAutoExclusive(false);
    for (std::size_t i = 0; i < kRadioButtons.size(); ++i)
        radio_[i]->setChecked(kRadioButtons[i].choice == current);
    for (QRadioButton* b : radio_)
        b->setAutoExclusive(true);
}

void GsmModemPage::RadioChosen(RadioTechnology choice)
{
    config_.Gsm().radioTechnology = choice;
    ShowRadioTechnology();
}

void GsmModemPage::LanguageApplied(const TLangObject& lang)
{
    lang_ = &lang;
    for (std::size_t i = 0; i < radio_.size(); ++i)
        rememberedCaptions_[i] = radio_[i]->text();
    ShowRadioCaptions();
}

void GsmModemPage::ShowRadioCaptions()
{
    const bool gModel = config_.State().flags.GModel;
    for (std::size_t i = 0; i < radio_.size(); ++i) {
        QString caption = rememberedCaptions_[i];
        if (gModel && lang_) {
            const WideString text = lang_->PhraseWide(kRadioButtons[i].gModelPhrase);
            if (!text.empty())
                caption = ToQString(text);
        }
        radio_[i]->setText(caption);
    }
}

// ---- Status ----

void GsmModemPage::ShowStatus(const StatusDisplay& status)
{
    configured_ = status.configuredLed;
    registered_ = status.registeredLed;
    SetLamp(settedUpLed_, configured_);
    SetLamp(attachedLed_, registered_);
    if (status.signalPicture >= 0 && status.signalPicture < kSignalPictureCount &&
        status.signalPicture != signalPicture_) {
        signalPicture_ = status.signalPicture;
        signalLabel_->setPixmap(QPixmap(pictureFolder_ + QString("/signal_%1.svg").arg(signalPicture_)));
        signalLabel_->setProperty("signal", signalPicture_);
    }
    if (status.channel) {
        channelCaption_->setText(QString::fromStdString(status.channel->caption));
        SetLamp(channelLeds_[0], status.channel->connect);
        SetLamp(channelLeds_[1], status.channel->connected);
        SetLamp(channelLeds_[2], status.channel->sendData);
        bufferCount_->setText(QString::number(status.channel->buffered));
        sentCount_->setText(QString::number(status.channel->sent));
    }
}

void GsmModemPage::RefreshNetworksClicked()
{
    OperatorRefresh* refresh = config_.Refresh();
    if (!refresh)
        return;
    const RefreshRefusal refusal = refresh->Start(ModuleOpen && ModuleOpen(), configured_, registered_);
    const QString title = PageTitle ? PageTitle() : QString("GSM Modem Settings");
    const WideString text = RefreshRefusalText(refusal, ToWideString(title), config_.Phrases());
    if (!text.empty())
        WideMessagedlg(text, MessageKind::Error, kButtonOk);
}

} // namespace qrl::gui
