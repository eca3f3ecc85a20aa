#include "gui/panel_link_panel.h"

#include "gui/blinker.h"
#include "gui/dialogs.h"
#include "gui/lang_adapter.h"
#include "gui/page_bindings.h"
#include "gui/settings_page.h"
#include "gui/widget_helpers.h"
#include "settings/module_config.h"
#include "settings/panel_link.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace qrl::gui {
namespace {

// The design's text size; the status line's look gives its size against it.
constexpr int kDesignPointSize = 8;
constexpr int kExplanationIndent = 22; // the explanations of the arming methods start under the radios' texts
// Narrow margins: the group shares its column with the SIM, APN and radio groups.
const QMargins kGroupMargins(9, 2, 9, 6);

// The pages by PanelLinkPanel::PageIndex.
constexpr std::array<const char*, 3> kPageNames{"CommunicatorSheet", "KeybusSheet", "SerialSheet"};

// The two arming methods in the order of their radio buttons (index 1: user code).
struct ArmingMethodInfo
{
    const char* radioName;
    const char* nameLabel; // the method's name, in the language's words
    const char* name;
    const char* explanationLabel;
    const char* explanation;
};
constexpr std::array<ArmingMethodInfo, 2> kArmingMethods{{
    {"KeybusQuickArmRadio", "KeybusQuickArmKeysName", kQuickArmKeys, "KeybusQuickArmHint",
     "The panel must allow quick arming."},
    {"KeybusUserCodeRadio", "KeybusUserCodeName", kUserCode, "KeybusUserCodeHint",
     "The module enters a user code of the panel."},
}};

QLabel* MakeExplanation(QWidget* parent, const char* objectName, const char* text)
{
    QLabel* label = MakeCaption(parent, objectName, text);
    label->setWordWrap(true);
    return label;
}

} // namespace

// A page of the inner page control. Qt sizes a stack of pages by its tallest page, shown or not (the height a
// page needs for its width included); here only the shown page counts, and the others answer as if empty.
class PanelLinkPanel::Page : public QWidget
{
public:
    using QWidget::QWidget;

    void SetCounted(bool counted)
    {
        counted_ = counted;
        const QSizePolicy::Policy policy = counted ? QSizePolicy::Preferred : QSizePolicy::Ignored;
        setSizePolicy(policy, policy);
    }
    int heightForWidth(int width) const override { return counted_ ? QWidget::heightForWidth(width) : 0; }

private:
    bool counted_ = true;
};

PanelLinkPanel::PanelLinkPanel(PageContext& context, PageBindings& bindings, QWidget* parent)
    : QGroupBox("System settings", parent), context_(context), bindings_(bindings)
{
    setObjectName("SystemSettingsGroup");
    BuildCaptionSources();
    // The module type chooses the page: the user never picks one, so there are no tabs to show.
    pages_ = new QStackedWidget(this);
    pages_->setObjectName("PanelLinkPages");
    page_ = {BuildCommunicatorPage(), BuildKeybusPage(), BuildSerialPage()};
    for (std::size_t i = 0; i < page_.size(); ++i) {
        page_[i]->setObjectName(kPageNames[i]);
        pages_->addWidget(page_[i]);
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kGroupMargins);
    layout->addWidget(pages_);

    passwordBlinker_ = new Blinker([this](bool on) { EmphasizePassword(on); }, this);
    ShowArmingCaptions();
}

void PanelLinkPanel::BuildCaptionSources()
{
    auto* holder = new QWidget(this);
    holder->setObjectName("PanelLinkCaptionSources");
    holder->hide();
    armUsingWords_ = MakeCaption(holder, "KeybusArmUsingText", kArmingCaptionPrefix);
    for (std::size_t i = 0; i < kArmingMethods.size(); ++i)
        armingMethodNames_[i] = MakeCaption(holder, kArmingMethods[i].nameLabel, kArmingMethods[i].name);
}

PanelLinkPanel::Page* PanelLinkPanel::BuildCommunicatorPage()
{
    auto* page = new Page(pages_);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(MakeExplanation(page, "CommunicatorInfoLabel",
                                      "This module type needs no settings for a control panel. Choose \"Advanced "
                                      "communicator\" on the Main Screen for a panel on the keypad bus, or "
                                      "\"Magellan\" for a panel on the serial port."));
    return page;
}

PanelLinkPanel::Page* PanelLinkPanel::BuildKeybusPage()
{
    Qrl2cr& word = context_.config.ControlWord();
    auto* page = new Page(pages_);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2); // each explanation right under its radio button
    std::vector<QAbstractButton*> buttons;
    for (std::size_t i = 0; i < kArmingMethods.size(); ++i) {
        armingRadios_[i] = new QRadioButton(page);
        armingRadios_[i]->setObjectName(kArmingMethods[i].radioName);
        buttons.push_back(armingRadios_[i]);
        QLabel* explanation = MakeExplanation(page, kArmingMethods[i].explanationLabel, kArmingMethods[i].explanation);
        explanation->setContentsMargins(kExplanationIndent, 0, 0, 0);
        layout->addWidget(armingRadios_[i]);
        layout->addWidget(explanation);
    }
    bindings_.Radios(
        buttons, SettingsGroup::ControlWord, [&word] { return word.armWithUserCode ? 1 : 0; },
        [&word](int index) { SetArmWithUserCode(word, index == 1); });
    return page;
}

PanelLinkPanel::Page* PanelLinkPanel::BuildSerialPage()
{
    PanelLinkGroup& panel = context_.config.PanelLink();
    auto* page = new Page(pages_);

    pcPassword_ = new QLineEdit(page);
    pcPassword_->setObjectName("SerialPcPasswordEdit");
    QLabel* passwordLabel = MakeCaption(page, "SerialPcPasswordLabel", "Magellan PC password [911] section:");
    passwordLabel->setBuddy(pcPassword_);
    bindings_.Text(pcPassword_, panel, &PanelLinkGroup::pcPassword, &SetPcPassword, {kPcPasswordMaxLength, kDigits});
    pcPassword_->setMaximumWidth(2 * pcPassword_->minimumWidth()); // four digits need no more

    panelSeries_ = new QComboBox(page);
    panelSeries_->setObjectName("SerialPanelSeriesBox");
    for (const char* name : kPanelSeriesNames)
        panelSeries_->addItem(name);
    QLabel* seriesLabel = MakeCaption(page, "SerialPanelSeriesLabel", "Panel series:");
    seriesLabel->setBuddy(panelSeries_);
    bindings_.Choice(
        panelSeries_, SettingsGroup::PanelLink, [&panel] { return static_cast<int>(panel.panelSeries); },
        [&panel](int index) { SetPanelSeries(panel, index); });

    baudRate_ = new QComboBox(page);
    baudRate_->setObjectName("SerialBaudRateBox");
    for (const std::uint32_t rate : kBaudRates)
        baudRate_->addItem(QString::number(rate));
    baudRateLabel_ = MakeCaption(page, "SerialBaudRateLabel", "Baud rate:");
    baudRateLabel_->setBuddy(baudRate_);
    bindings_.Choice(
        baudRate_, SettingsGroup::PanelLink, [&panel] { return BaudRateIndex(panel); },
        [&panel](int index) { SetBaudRate(panel, kBaudRates[static_cast<std::size_t>(index)]); });

    tryToConnect_ = MakeButton(page, "SerialTryConnectButton", "Try to connect");
    connect(tryToConnect_, &QPushButton::clicked, this, &PanelLinkPanel::TryToConnectClicked);
    statusLine_ = new QLabel(page);
    statusLine_->setObjectName("SerialLinkStatus");
    statusLine_->setWordWrap(true);

    bindings_.OnShow(SettingsGroup::PanelLink, [this] { ShowBaudRateRow(); });
    bindings_.OnShow(SettingsGroup::PanelLink, [this] { ShowStatusLine(); });
    bindings_.OnShow(SettingsGroup::ModuleState, [this] { ShowTryToConnect(); });

    // Three short rows, so that the group fits under the GSM settings: the password; the series with the
    // baud rate beside it; the button with the status line beside it.
    auto* passwordRow = new QHBoxLayout;
    passwordRow->addWidget(passwordLabel);
    passwordRow->addWidget(pcPassword_);
    passwordRow->addStretch();
    auto* listsRow = new QHBoxLayout;
    listsRow->addWidget(seriesLabel);
    listsRow->addWidget(panelSeries_);
    listsRow->addSpacing(12);
    listsRow->addWidget(baudRateLabel_);
    listsRow->addWidget(baudRate_);
    listsRow->addStretch();
    auto* connectRow = new QHBoxLayout;
    connectRow->addWidget(tryToConnect_, 0, Qt::AlignTop);
    connectRow->addWidget(statusLine_, 1);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addLayout(passwordRow);
    layout->addLayout(listsRow);
    layout->addLayout(connectRow);

    setTabOrder(pcPassword_, panelSeries_);
    setTabOrder(panelSeries_, baudRate_);
    setTabOrder(baudRate_, tryToConnect_);
    return page;
}

// ---- Model to group ----

void PanelLinkPanel::ShowLayout()
{
    const std::optional<int> tab = context_.config.State().typeLayout.panelLinkTab;
    setHidden(!tab);
    if (tab && *tab >= 0 && static_cast<std::size_t>(*tab) < page_.size()) {
        pages_->setCurrentIndex(*tab);
        // Only the chosen page counts for the group's size: a short page leaves no empty space.
        for (std::size_t i = 0; i < page_.size(); ++i)
            page_[i]->SetCounted(static_cast<int>(i) == *tab);
        pages_->updateGeometry();
    }
    ShowTryToConnect();
}

void PanelLinkPanel::ShowBaudRateRow()
{
    const bool shown = BaudRateShown(context_.config.PanelLink());
    baudRateLabel_->setVisible(shown);
    baudRate_->setVisible(shown);
}

void PanelLinkPanel::ShowStatusLine()
{
    const StatusLineLook look = PanelLinkStatusLook(context_.config.PanelLink().status, context_.config.Phrases());
    // The line break of the two-line texts is LF CR; a label needs the LF alone.
    statusLine_->setText(ToQString(look.text).remove(QLatin1Char('\r')));
    QPalette palette = statusLine_->palette();
    palette.setColor(QPalette::WindowText, FromBgr(look.colour));
    statusLine_->setPalette(palette);
    QFont font = this->font();
    font.setPointSizeF(font.pointSizeF() + look.pointSize - kDesignPointSize);
    statusLine_->setFont(font);
}

void PanelLinkPanel::ShowTryToConnect()
{
    tryToConnect_->setEnabled(context_.session.ModuleOpen() && running_ == LongOperation::None);
}

void PanelLinkPanel::ShowBusy(LongOperation running)
{
    running_ = running;
    ShowTryToConnect();
}

void PanelLinkPanel::Retranslate()
{
    ShowArmingCaptions();
}

void PanelLinkPanel::ShowArmingCaptions()
{
    for (std::size_t i = 0; i < armingRadios_.size(); ++i)
        armingRadios_[i]->setText(ToQString(
            ArmingCaption(ToWideString(armUsingWords_->text()), ToWideString(armingMethodNames_[i]->text()))));
}

// ---- User actions ----

void PanelLinkPanel::TryToConnectClicked()
{
    if (context_.session.TryPanelConnect() == PanelConnectStart::BadPassword)
        WideMessagedlg(FromAnsi(CheckPanelLinkConversions(context_.config.PanelLink())), MessageKind::Error, kButtonOk);
}

void PanelLinkPanel::Blink(int marks)
{
    if (!(marks & kBlinkPanelPassword))
        return;
    pcPassword_->setFocus();
    passwordBlinker_->Start();
}

void PanelLinkPanel::EmphasizePassword(bool on)
{
    pcPassword_->setProperty("emphasized", on);
    pcPassword_->setStyleSheet(on ? "QLineEdit { font-weight: bold; color: #FF0000; }" : "");
}

bool PanelLinkPanel::PasswordEmphasized() const
{
    return pcPassword_->property("emphasized").toBool();
}

} // namespace qrl::gui
