/*
 * Builds the GSM modem settings page and keeps it in step with ModuleConfig. The constructor calls
 * one Build method per group; each creates its widgets and hands them to Bind() with a getter and
 * a setter lambda, plus OnShow callbacks that repaint parts of the page when a SettingsGroup
 * changes. ShowLayout sets which groups and rows are visible for the connected model. ShowStatus
 * lights the lamps and swaps the signal picture. The operator list is a table model that reads
 * GsmModemGroup::networks directly, drawn by a delegate that puts a radio button in front of each
 * name. The lamp states cached by ShowStatus are what RefreshNetworksClicked hands to the session
 * when the user asks for a new operator list.
 */
#include "gui/gsm_modem_page.h"

#include "gui/dialogs.h"
#include "gui/lang_adapter.h"
#include "gui/panel_link_panel.h"
#include "gui/widget_helpers.h"
#include "gui/wizard_steps.h"
#include "settings/operator_refresh.h"
#include "settings/session_controller.h"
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
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace qrl::gui {
namespace {

// Used both as the width of the name column and in the view's minimum width; ShowNetworks sets it
// again after each model reset.
constexpr int kNameColumnWidth = 260;
// Qt style sheet palette references, so both colours follow the current theme rather than fixed
// values.
constexpr const char* kWindowColour = "palette(base)";
constexpr const char* kReadOnlyColour = "palette(window)"; // the grey of menus and read-only fields

// The radio buttons of the radio access technology group, in their order on the page.
struct RadioInfo
{
    // The Qt object name given to the button, which tests and style sheets can use to find it.
    const char* objectName;
    const char* caption; // the design caption; the language file replaces it
    RadioTechnology choice;
    // Phrase number that ShowRadioCaptions uses instead of the caption when the GModel flag is set
    // and the language file has that phrase.
    int gModelPhrase;
};
// The position in this array is the index used by Bind().Radios, radio_ and rememberedCaptions_,
// and RadioIndex maps a choice back to it; the third entry (4G only) is the one ShowLayout hides
// unless the layout offers three choices.
constexpr std::array<RadioInfo, 3> kRadioButtons{{
    {"RadioPriority4G", "Priority for 4G network (CAT.M1)", RadioTechnology::Priority4G, phrase::RadioPriority4G},
    {"RadioPriority2G", "Priority for 2G network (GSM)", RadioTechnology::Priority2G, phrase::RadioPriority2G},
    {"Radio4GOnly", "4G", RadioTechnology::Only4G, phrase::Radio4GOnly},
}};

// Paints column 0 of the operator list with a radio button in front of the name.
class RadioRowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Draws the radio indicator 3 pixels in from the left and centred vertically, then draws the
    // rest of the item starting 6 pixels to the right of it. For example, with a 13-pixel
    // indicator in a row starting at x 0, the indicator covers x 3 to 15 and the text starts at x
    // 21.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Column 1 (the identifier) has no check state and is drawn as usual.
        if (index.column() != 0) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        const QWidget* view = option.widget;
        QStyle* style = view ? view->style() : nullptr;
        // Without a widget there is no style to draw with, so the default painting (a plain check
        // box) is used.
        if (!style) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionButton radio;
        const int size = style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, view);
        radio.rect = QRect(option.rect.left() + 3, option.rect.center().y() - size / 2, size, size);
        // Only the enabled bit is kept, so selection, focus and hover do not change the
        // indicator's look; on or off comes from the model's CheckStateRole.
        radio.state = option.state & QStyle::State_Enabled;
        radio.state |= index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
        style->drawPrimitive(QStyle::PE_IndicatorRadioButton, &radio, painter, view);

        QStyleOptionViewItem rest = option;
        rest.rect.setLeft(radio.rect.right() + 6);
        // initStyleOption turns HasCheckIndicator back on, because column 0 reports a check state,
        // so the flag is cleared again after it; otherwise the style would draw a square check box
        // next to the radio button.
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

// A full reset, because the number of operators can change completely; rows_ is a snapshot of the
// list size that rowCount reports until the next Reload.
void NetworkListModel::Reload()
{
    beginResetModel();
    rows_ = static_cast<int>(group_.networks.size());
    endResetModel();
}

int NetworkListModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: an item has no child rows.
    return parent.isValid() ? 0 : rows_;
}

int NetworkListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant NetworkListModel::data(const QModelIndex& index, int role) const
{
    // data reads the live list, which can already be shorter than the rows_ snapshot before Reload
    // runs, so rows past its end give an empty value.
    if (!index.isValid() || index.row() >= static_cast<int>(group_.networks.size()))
        return {};
    const NetworkEntry& entry = group_.networks[static_cast<std::size_t>(index.row())];
    // Column 0 shows the row text that NetworkRowText builds, and column 1 shows the identifier
    // converted from the ANSI code page.
    if (role == Qt::DisplayRole)
        return index.column() == 0 ? ToQString(NetworkRowText(entry)) : FromAnsi(entry.identifier);
    // Only column 0 carries the checked state; RadioRowDelegate paints it as the radio button.
    if (role == Qt::CheckStateRole && index.column() == 0)
        return entry.checked ? Qt::Checked : Qt::Unchecked;
    return {};
}

// ---- Page ----

namespace {

// Combo box positions: ESIM is 0, Regular SIM is 1, and any other type gives -1, which matches no
// entry.
int SimTypeIndex(SimType type)
{
    return type == SimType::Esim ? 0 : type == SimType::Regular ? 1 : -1;
}

// Linear search of kRadioButtons; returns -1 when the stored technology is not one of the three
// buttons.
int RadioIndex(RadioTechnology choice)
{
    for (std::size_t i = 0; i < kRadioButtons.size(); ++i)
        if (kRadioButtons[i].choice == choice)
            return static_cast<int>(i);
    return -1;
}

} // namespace

// The design captions are stored before the groups are built, so ShowRadioCaptions has a caption
// to fall back to before any Retranslate.
GsmModemPage::GsmModemPage(PageContext& context, QWidget* parent) : SettingsPage(context, kPageGsmModem, parent)
{
    setObjectName("GsmModemPage");
    for (std::size_t i = 0; i < kRadioButtons.size(); ++i)
        rememberedCaptions_[i] = kRadioButtons[i].caption;

    auto* left = new QVBoxLayout;
    left->addWidget(BuildSettingsGroup());
    left->addWidget(BuildApnGroup());
    left->addWidget(BuildRadioGroup());
    // The panel link binds through this page's binder and sits in the left column below the radio
    // group.
    panelLink_ = new PanelLinkPanel(Context(), Bind(), this);
    left->addWidget(panelLink_);
    left->addStretch(1); // the space left over stays below the groups (a page stack would take its share)
    auto* right = new QVBoxLayout;
    right->addWidget(BuildNetworkGroup());
    right->addWidget(BuildStatusGroup());
    right->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    // The left column gets all the spare width (stretch 1); the right column keeps its natural
    // width.
    layout->addLayout(left, 1);
    layout->addLayout(right, 0);

    // "Network operator" stays hidden until a model that has it connects; the radio group likewise.
    networkGroup_->hide();
    radioGroup_->hide();
    // The SIM type row is shown later by ShowLayout, and only when the QRL1 flag is set.
    simTypeRow_->hide();
    ShowModel();
}

QGroupBox* GsmModemPage::BuildSettingsGroup()
{
    ModuleConfig& config = Config();
    settingsGroup_ = new QGroupBox("Settings", this);
    settingsGroup_->setObjectName("SettingsGroup");

    simTypeRow_ = new QWidget(settingsGroup_);
    simTypeRow_->setObjectName("SimTypeRow");
    simTypeBox_ = new QComboBox(simTypeRow_);
    simTypeBox_->setObjectName("SimTypeBox");
    simTypeBox_->addItems({"ESIM", "Regular SIM"});
    auto* simTypeLabel = MakeCaption(simTypeRow_, "SimTypeLabel", "SIM type:");
    simTypeLabel->setBuddy(simTypeBox_);
    auto* simRow = new QHBoxLayout(simTypeRow_);
    simRow->setContentsMargins(0, 0, 0, 0);
    simRow->addWidget(simTypeLabel);
    simRow->addWidget(simTypeBox_, 1);
    // The combo box writes ESIM for index 0 and Regular for any other index.
    Bind().Choice(
        simTypeBox_, SettingsGroup::GsmModem, [&config] { return SimTypeIndex(config.Gsm().simType); },
        [&config](int index) { config.ChooseSimType(index == 0 ? SimType::Esim : SimType::Regular); });

    simPinRow_ = new QWidget(settingsGroup_);
    simPinRow_->setObjectName("SimPinRow");
    useSimPin_ = new QCheckBox("Use SIM PIN", simPinRow_);
    useSimPin_->setObjectName("UseSimPinBox");
    simPin_ = new QLineEdit(simPinRow_);
    simPin_->setObjectName("SimPinEdit");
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
    // "Use SIM PIN" is stored in the control word, not in the GSM group, so it is bound to
    // SettingsGroup::ControlWord.
    Bind().Check(
        useSimPin_, SettingsGroup::ControlWord, [&config] { return config.ControlWord().useSimPin; },
        [&config](bool on) { config.ChooseUseSimPin(on); });
    // The PIN is limited to kSimPinMaxLength characters and to digits.
    Bind().Text(simPin_, config.Gsm(), &GsmModemGroup::simPin, &SetSimPin, {kSimPinMaxLength, kDigits});
    // Whether the PIN can be edited and whether it was rejected both come from the control word,
    // so the row is repainted when that group changes.
    Bind().OnShow(SettingsGroup::ControlWord, [this] { ShowSimPinState(); });

    auto* layout = new QVBoxLayout(settingsGroup_);
    layout->addWidget(simTypeRow_);
    layout->addWidget(simPinRow_);
    return settingsGroup_;
}

QGroupBox* GsmModemPage::BuildApnGroup()
{
    GsmModemGroup& gsm = Config().Gsm();
    apnGroup_ = new QGroupBox("APN", this);
    apnGroup_->setObjectName("ApnGroup");
    apn_ = new QLineEdit(apnGroup_);
    apn_->setObjectName("ApnEdit");
    apnUser_ = new QLineEdit(apnGroup_);
    apnUser_->setObjectName("ApnUserNameEdit");
    apnPassword_ = new QLineEdit(apnGroup_); // shown in clear, as installers expect
    apnPassword_->setObjectName("ApnPasswordEdit");
    auto* layout = new QFormLayout(apnGroup_);
    // Each label is placed above its field instead of beside it.
    layout->setRowWrapPolicy(QFormLayout::WrapAllRows); // the fields take the APN's whole width
    layout->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    const std::array<std::tuple<QLineEdit*, const char*, const char*>, 3> rows{{
        {apn_, "ApnLabel", "APN:"},
        {apnUser_, "ApnUserNameLabel", "APN user name:"},
        {apnPassword_, "ApnPasswordLabel", "APN password:"},
    }};
    for (const auto& [edit, name, text] : rows) {
        QLabel* label = MakeCaption(apnGroup_, name, text);
        label->setBuddy(edit);
        layout->addRow(label, edit);
    }
    Bind().Text(apn_, gsm, &GsmModemGroup::apn, &SetApn, {kApnMaxLength});
    Bind().Text(apnUser_, gsm, &GsmModemGroup::userName, &SetApnUserName, {kApnUserNameMaxLength});
    Bind().Text(apnPassword_, gsm, &GsmModemGroup::password, &SetApnPassword, {kApnPasswordMaxLength});
    // The APN's colour follows the APN and the reporting channels' usage.
    Bind().OnShow(SettingsGroup::GsmModem, [this] { PaintApn(); });
    Bind().OnShow(SettingsGroup::Reporting, [this] { PaintApn(); });
    return apnGroup_;
}

QGroupBox* GsmModemPage::BuildNetworkGroup()
{
    ModuleConfig& config = Config();
    networkGroup_ = new QGroupBox("Network operator", this);
    networkGroup_->setObjectName("NetworkOperatorGroup");
    manual_ = new QCheckBox("Manual", networkGroup_);
    manual_->setObjectName("ManualOperatorBox");
    networkModel_ = new NetworkListModel(config.Gsm(), this);
    networkView_ = new QTableView(networkGroup_);
    networkView_->setObjectName("VSTGSM");
    networkView_->setModel(networkModel_);
    networkView_->setItemDelegate(new RadioRowDelegate(networkView_));
    networkView_->horizontalHeader()->hide();
    networkView_->verticalHeader()->hide();
    // Rows are 20 pixels high, so the minimum height set below (8 × 20 + 4 = 164) shows eight
    // operators plus the frame.
    networkView_->verticalHeader()->setDefaultSectionSize(20);
    networkView_->setColumnWidth(0, kNameColumnWidth);
    networkView_->horizontalHeader()->setStretchLastSection(true);
    networkView_->setShowGrid(false);
    networkView_->setSelectionMode(QAbstractItemView::SingleSelection);
    networkView_->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The list is never edited in place; a row is checked only through checkRow.
    networkView_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    networkView_->setMinimumHeight(8 * 20 + 4);
    networkView_->setMinimumWidth(kNameColumnWidth + 90); // the name and the identifier side by side
    networkView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    refreshButton_ = new QPushButton("Refresh GSM Network list", networkGroup_);
    refreshButton_->setObjectName("RefreshNetworksButton");

    // "Manual" belongs to the operator choice, which the module's answer 0xAB sets too.
    GsmModemGroup& gsm = config.Gsm();
    // The checkbox reads and writes gsm.manual directly, through SetManual.
    Bind().Check(
        manual_, SettingsGroup::Operators, [&gsm] { return gsm.manual; }, [&gsm](bool on) { SetManual(gsm, on); });
    // Every change to the Operators group reloads the list and updates whether it is enabled.
    Bind().OnShow(SettingsGroup::Operators, [this] { ShowNetworks(); });
    // Ignores invalid indexes and a disabled list. Otherwise it checks the clicked row in the
    // config and announces a change to the Operators group, the group whose OnShow callback
    // reloads the view.
    const auto checkRow = [&config](const QModelIndex& index) {
        if (!index.isValid() || !config.Gsm().listEnabled)
            return;
        CheckNetworkRow(config.Gsm(), static_cast<std::size_t>(index.row()));
        config.NotifyChanged(SettingsGroup::Operators);
    };
    // A click, or Space on the current row, checks the row's radio button.
    connect(networkView_, &QTableView::clicked, this, checkRow);
    connect(networkView_, &QTableView::activated, this, checkRow);
    connect(refreshButton_, &QPushButton::clicked, this, &GsmModemPage::RefreshNetworksClicked);

    auto* layout = new QVBoxLayout(networkGroup_);
    layout->addWidget(manual_);
    layout->addWidget(networkView_, 1);
    layout->addWidget(refreshButton_, 0, Qt::AlignLeft);
    return networkGroup_;
}

QGroupBox* GsmModemPage::BuildRadioGroup()
{
    GsmModemGroup& gsm = Config().Gsm();
    radioGroup_ = new QGroupBox("Radio access technology", this);
    radioGroup_->setObjectName("RadioTechnologyGroup");
    auto* layout = new QVBoxLayout(radioGroup_);
    // The buttons are collected in kRadioButtons order, so the index Bind().Radios reports is the
    // kRadioButtons index the setter maps back to a choice.
    std::vector<QAbstractButton*> buttons;
    for (std::size_t i = 0; i < kRadioButtons.size(); ++i) {
        radio_[i] = new QRadioButton(kRadioButtons[i].caption, radioGroup_);
        radio_[i]->setObjectName(kRadioButtons[i].objectName);
        layout->addWidget(radio_[i]);
        buttons.push_back(radio_[i]);
    }
    Bind().Radios(
        buttons, SettingsGroup::GsmModem, [&gsm] { return RadioIndex(gsm.radioTechnology); },
        [&gsm](int index) { SetRadioTechnology(gsm, kRadioButtons[static_cast<std::size_t>(index)].choice); });
    return radioGroup_;
}

// Grid columns: lamps in column 0, their captions in column 1, the signal picture in column 2, the
// channel lamps and counters in columns 3 to 5; column 6 absorbs the extra width.
QGroupBox* GsmModemPage::BuildStatusGroup()
{
    statusGroup_ = new QGroupBox("Status", this);
    statusGroup_->setObjectName("ModemStatusGroup");
    settedUpLed_ = MakeLamp(statusGroup_, "SettedUpLed");
    attachedLed_ = MakeLamp(statusGroup_, "GsmAttachedLed");
    signalLabel_ = new QLabel(statusGroup_);
    signalLabel_->setObjectName("GsmSignalPicture");
    // The fixed size together with scaled contents fits every signal picture into the same 42 × 27
    // box.
    signalLabel_->setFixedSize(42, 27);
    signalLabel_->setScaledContents(true);
    signalLabel_->setCursor(Qt::PointingHandCursor);
    // The page's eventFilter makes a click on the picture open the modem wizard step.
    signalLabel_->installEventFilter(this);
    channelCaption_ = MakeCaption(statusGroup_, "SocketLabel", "SOCKET");
    const std::array<std::pair<const char*, const char*>, 3> lamps{
        {{"ConnectingLed", "Connecting"}, {"ConnectedLed", "Connected"}, {"SendingLed", "Sending"}}};
    bufferCount_ = MakeCaption(statusGroup_, "BufferCountValue", "0");
    sentCount_ = MakeCaption(statusGroup_, "SentCountValue", "0");

    auto* grid = new QGridLayout(statusGroup_);
    grid->addWidget(settedUpLed_, 0, 0);
    grid->addWidget(MakeCaption(statusGroup_, "SettedUpLabel", "Setted Up"), 0, 1);
    grid->addWidget(attachedLed_, 1, 0);
    grid->addWidget(MakeCaption(statusGroup_, "GsmAttachedLabel", "GSM Attached"), 1, 1);
    grid->addWidget(MakeCaption(statusGroup_, "GsmSignalLabel", "GSM signal"), 2, 1);
    grid->addWidget(signalLabel_, 2, 2);
    grid->addWidget(channelCaption_, 0, 3, 1, 2);
    for (std::size_t i = 0; i < lamps.size(); ++i) {
        channelLeds_[i] = MakeLamp(statusGroup_, lamps[i].first);
        grid->addWidget(channelLeds_[i], static_cast<int>(i) + 1, 3);
        // Each caption's object name is the lamp's name with "Label" appended, for example
        // "ConnectingLedLabel".
        grid->addWidget(MakeCaption(statusGroup_, (std::string(lamps[i].first) + "Label").c_str(), lamps[i].second),
                        static_cast<int>(i) + 1, 4);
    }
    grid->addWidget(MakeCaption(statusGroup_, "BufferCountLabel", "Buffer message count:"), 4, 3, 1, 2);
    grid->addWidget(bufferCount_, 4, 5);
    grid->addWidget(MakeCaption(statusGroup_, "SentCountLabel", "Sent message count:"), 5, 3, 1, 2);
    grid->addWidget(sentCount_, 5, 5);
    grid->setColumnStretch(6, 1);
    // Every lamp starts switched off until the first status arrives.
    for (QLabel* lamp : {settedUpLed_, attachedLed_, channelLeds_[0], channelLeds_[1], channelLeds_[2]})
        SetLamp(lamp, false);
    // signalPicture_ stays -1 here, so the first status that reports picture 0 still passes the
    // change test in ShowStatus and loads its picture.
    signalLabel_->setPixmap(QPixmap(Context().pictureFolder + "/signal_0.svg"));
    signalLabel_->setProperty("signal", 0);
    return statusGroup_;
}

bool GsmModemPage::eventFilter(QObject* watched, QEvent* event)
{
    // The release event is not consumed: the base filter's result is returned, so the label still
    // receives it.
    if (watched == signalLabel_ && event->type() == QEvent::MouseButtonRelease)
        Context().openStep(kStepGsmModem, 0);
    return QWidget::eventFilter(watched, event);
}

// Each call creates a new case-insensitive completer owned by the APN field and installs it in
// place of the previous one.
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

void GsmModemPage::ShowLayout()
{
    const ModuleConfig& config = Config();
    const ModelLayout& layout = config.State().layout;
    // The SIM type row follows the QRL1 flag on every call.
    simTypeRow_->setVisible(config.State().flags.QRL1);
    // Once shown for a model that has it, the operator group stays.
    if (layout.networkOperatorGroup)
        networkGroup_->show();
    radioGroup_->setVisible(layout.radioTechnology != RadioTechnologyChoices::Hidden);
    // The fourth-generation-only button is shown only when the layout offers three choices.
    radio_[2]->setVisible(layout.radioTechnology == RadioTechnologyChoices::ThreeChoices);
    // SimLayoutNow decides from the GSM group whether the APN group and the PIN row are visible.
    const SimTypeLayout sim = SimLayoutNow(config.Gsm());
    apnGroup_->setVisible(sim.apnGroup);
    simPinRow_->setVisible(sim.simPinRow);
    // The GModel flag may differ for the new model, so the captions are chosen again.
    ShowRadioCaptions();
    panelLink_->ShowLayout();
}

void GsmModemPage::ShowSimPinState()
{
    const Qrl2cr& word = Config().ControlWord();
    const bool editable = SimPinEditable(word);
    simPin_->setReadOnly(!editable);
    // A read-only PIN field gets the window colour so it looks different from an editable field.
    simPin_->setStyleSheet(QString("QLineEdit { background: %1; }").arg(editable ? kWindowColour : kReadOnlyColour));
    incorrectPin_->setVisible(word.simPinRejected);
    // The ID selector colours only the group box itself and not the widgets inside it; an empty
    // sheet removes the red again.
    settingsGroup_->setStyleSheet(word.simPinRejected ? "#SettingsGroup { background: #FF0000; }" : "");
}

void GsmModemPage::PaintApn()
{
    // No value from ApnHighlighted means the field keeps its current colour; otherwise the value
    // says whether it is painted as missing.
    const std::optional<bool> missing = ApnHighlighted(Config().Gsm(), AnyChannelInUse(Config().Reporting()));
    if (!missing)
        return;
    PaintMissing(apn_, *missing);
}

void GsmModemPage::ShowNetworks()
{
    // The view is enabled only when the group's listEnabled is set, which is also what checkRow
    // checks.
    networkView_->setEnabled(Config().Gsm().listEnabled);
    networkModel_->Reload();
    // The column width is set again after the reset.
    networkView_->setColumnWidth(0, kNameColumnWidth);
}

void GsmModemPage::Retranslate()
{
    // Whatever the buttons show now becomes the caption to fall back to, before the GModel phrases
    // are applied on top of it.
    for (std::size_t i = 0; i < radio_.size(); ++i)
        rememberedCaptions_[i] = radio_[i]->text();
    ShowRadioCaptions();
    panelLink_->Retranslate();
}

void GsmModemPage::ShowRadioCaptions()
{
    // For a GModel, a non-empty phrase from the language file replaces the caption; an empty
    // phrase keeps the remembered caption.
    const bool gModel = Config().State().flags.GModel;
    for (std::size_t i = 0; i < radio_.size(); ++i) {
        QString caption = rememberedCaptions_[i];
        if (gModel) {
            const WideString text = Config().Phrases()(kRadioButtons[i].gModelPhrase);
            if (!text.empty())
                caption = ToQString(text);
        }
        radio_[i]->setText(caption);
    }
}

// ---- Status ----

void GsmModemPage::ShowStatus(const StatusDisplay& status)
{
    // Kept so that RefreshNetworksClicked can pass the last known "set up" and "attached" states
    // to the session.
    configured_ = status.configuredLed;
    registered_ = status.registeredLed;
    SetLamp(settedUpLed_, configured_);
    SetLamp(attachedLed_, registered_);
    // The picture is reloaded only when the number is in range and differs from the one shown; for
    // example, 3 loads "/signal_3.svg". A number out of range leaves the old picture in place.
    if (status.signalPicture >= 0 && status.signalPicture < kSignalPictureCount &&
        status.signalPicture != signalPicture_) {
        signalPicture_ = status.signalPicture;
        signalLabel_->setPixmap(QPixmap(Context().pictureFolder + QString("/signal_%1.svg").arg(signalPicture_)));
        signalLabel_->setProperty("signal", signalPicture_);
    }
    // Without channel data, the caption, lamps and counters keep their previous values.
    if (status.channel) {
        channelCaption_->setText(QString::fromStdString(status.channel->caption));
        SetLamp(channelLeds_[0], status.channel->connect);
        SetLamp(channelLeds_[1], status.channel->connected);
        SetLamp(channelLeds_[2], status.channel->sendData);
        bufferCount_->setText(QString::number(status.channel->buffered));
        sentCount_->setText(QString::number(status.channel->sent));
    }
}

void GsmModemPage::ShowBusy(LongOperation running)
{
    // A click during a refresh starts it again; anything else running refuses it.
    refreshButton_->setEnabled(running == LongOperation::None || running == LongOperation::OperatorRefresh);
    // The panel link applies its own rule for the same operation.
    panelLink_->ShowBusy(running);
}

void GsmModemPage::Blink(int marks)
{
    // Only the panel link reacts to blink marks.
    panelLink_->Blink(marks);
}

void GsmModemPage::RefreshNetworksClicked()
{
    // The session decides whether a refresh may start; an accepted refresh gives no refusal text,
    // so no box is shown.
    const RefreshRefusal refusal = Context().session.RefreshOperators(configured_, registered_);
    // The title goes into the refusal text; the English page name is used when the page has no
    // title.
    const QString title = Title().isEmpty() ? QString("GSM Modem Settings") : Title();
    const WideString text = RefreshRefusalText(refusal, ToWideString(title), Config().Phrases());
    if (!text.empty())
        WideMessagedlg(text, MessageKind::Error, kButtonOk);
}

} // namespace qrl::gui
