/*
 * Builds the main sheet as two centred columns of buttons and groups, and turns clicks into
 * signals for the window that holds it. The module type radio buttons and the manual buttons are
 * built from the two tables below and stored in arrays indexed by their enum value, so later calls
 * reach each button by type or kind. LookUpManuals records the language and shows one button per
 * manual it finds. OpenManual searches again at click time and redoes the look-up when the file is
 * gone. The language setters block the combo box's signals, so only a choice made by the user
 * reaches LanguageChosen.
 */
#include "gui/main_screen.h"

#include "gui/compressed_log_window.h"
#include "gui/dialogs.h"
#include "gui/widget_helpers.h"
#include "settings/module_state.h"
#include "util/ini.h"

#include <filesystem>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace qrl::gui {
namespace {

// The manual buttons, in the order they stack, indexed by ManualKind.
struct ManualButton
{
    // Index into manualButtons_, which has four slots, so each entry's kind must be distinct and
    // below four.
    ManualKind kind;
    const char* objectName;
    const char* caption;
    // Pointer to the ManualSet string that holds this manual's path. LookUpManuals reads it as
    // found.*path, and an empty string means that manual was not found.
    std::string ManualSet::*path;
};
constexpr std::array<ManualButton, 4> kManualButtons{{
    {ManualKind::Wiring, "WiringManualButton", "Wiring manual", &ManualSet::wiring},
    {ManualKind::User, "UserManualButton", "User manual", &ManualSet::user},
    {ManualKind::Programming, "ProgrammingManualButton", "Programming manual", &ManualSet::programming},
    {ManualKind::SmsCommands, "SmsCommandsButton", "SMS commands", &ManualSet::smsCommands},
}};

struct TypeButton
{
    ModuleType type;
    const char* objectName;
    const char* caption;
};
// The order here is the order the radio buttons stack in. Each type's value is also its slot in
// moduleTypeButtons_.
constexpr TypeButton kTypeButtons[] = {
    {ModuleType::Auto, "ModuleTypeAuto", "Auto"},
    {ModuleType::Communicator, "ModuleTypeCommunicator", "Communicator"},
    {ModuleType::AlarmSystem, "ModuleTypeAlarmSystem", "Alarm System"},
    {ModuleType::AdvancedCommunicator, "ModuleTypeAdvanced", "Advanced communicator"},
    {ModuleType::Magellan, "ModuleTypeMagellan", "Magellan"},
    {ModuleType::Norvanta, "ModuleTypeNorvanta", "Norvanta"},
    {ModuleType::FireAlarm, "ModuleTypeFireAlarm", "Fire Alarm"},
};

// DataFolder() joined with kManualsFolder. It is rebuilt on every look-up and every click rather
// than kept.
std::filesystem::path ManualsFolder()
{
    return std::filesystem::path(DataFolder()) / kManualsFolder;
}

// The width also sets both column widths in the constructor, so widening buttons widens the
// columns.
constexpr int kActionButtonWidth = 280;
constexpr int kActionButtonHeight = 44;
constexpr int kColumnGap = 32;

} // namespace

// The three action buttons, the combo box and the template label are created in the initializer
// list with this sheet as parent. The template label is moved into the Templates group further
// down.
MainScreen::MainScreen(QWidget* parent)
    : QWidget(parent), manualConfig_(MakeButton(this, "ManualConfigButton", "Manual Configuration")),
      loadTemplate_(MakeButton(this, "LoadTemplateButton2", "Load Template")),
      factoryDefault_(MakeButton(this, "FactoryDefaultButton", "Set settings to factory default")),
      languageBox_(new QComboBox(this)), templateName_(MakeCaption(this, "TemplateNameLabel", "None"))
{
    setObjectName("MainScreenSheet");
    // The three action buttons share one minimum size, so they line up in the left column.
    for (QPushButton* b : {manualConfig_, loadTemplate_, factoryDefault_})
        b->setMinimumSize(kActionButtonWidth, kActionButtonHeight);
    QFont bold = manualConfig_->font();
    bold.setBold(true);
    manualConfig_->setFont(bold);
    manualConfig_->setDefault(true);
    connect(manualConfig_, &QPushButton::clicked, this, &MainScreen::ManualConfigurationClicked);
    connect(loadTemplate_, &QPushButton::clicked, this, &MainScreen::LoadTemplateClicked);
    connect(factoryDefault_, &QPushButton::clicked, this, &MainScreen::FactoryDefaultClicked);
    // Opened by the panel's wrong-password warning; never shown.
    auto* hidden = MakeButton(this, "ConfigWizardButton", "Configuration Wizard");
    hidden->hide();
    // A click on this button emits the same ManualConfigurationClicked signal as the visible
    // button.
    connect(hidden, &QPushButton::clicked, this, &MainScreen::ManualConfigurationClicked);

    languageBox_->setObjectName("LanguageBox");
    // The activated signal fires only on a user choice, so SetLanguages and SetCurrentLanguage can
    // move the selection without echoing it back as LanguageChosen.
    connect(languageBox_, &QComboBox::activated, this, &MainScreen::LanguageChosen);
    auto* languageLabel = MakeCaption(this, "LanguageLabel", "Language:");
    // The label's keyboard shortcut moves focus to the combo box.
    languageLabel->setBuddy(languageBox_);
    auto* languageRow = new QHBoxLayout;
    languageRow->addWidget(languageLabel);
    languageRow->addWidget(languageBox_, 1);

    auto* templates = new QGroupBox("Templates", this);
    templates->setObjectName("TemplatesGroup");
    auto* opened = MakeCaption(templates, "OpenedLabel", "Opened:");
    // The label was created with the sheet as parent, so it is reparented here to sit in the
    // group's row.
    templateName_->setParent(templates);
    templateName_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* templatesRow = new QHBoxLayout(templates);
    templatesRow->addWidget(opened);
    templatesRow->addWidget(templateName_, 1);

    // The live log window, as "Show event log" opens it from the wizard.
    auto* showLog = MakeButton(this, "ShowLogWindowButton", "Show log window");
    connect(showLog, &QPushButton::clicked, this, &MainScreen::ShowLogWindowClicked);
    // The module's stored modem history, or a ".glc" file of it.
    auto* compressedLog = MakeButton(this, "CompressedLogButton", "Compressed log");
    // The lambda captures nothing and calls a free function, so no state of this sheet is
    // involved.
    connect(compressedLog, &QPushButton::clicked, this, [] { OpenCompressedLogWindow(); });
    // The module library: every module read or written here, with its kept configurations.
    auto* modules = MakeButton(this, "ModulesButton", "Modules");
    connect(modules, &QPushButton::clicked, this, &MainScreen::ModulesClicked);

    // The left column holds the action buttons over the type group. The trailing stretch keeps
    // them at the top.
    auto* left = new QVBoxLayout;
    left->setSpacing(10);
    left->addWidget(manualConfig_);
    left->addWidget(loadTemplate_);
    left->addWidget(factoryDefault_);
    left->addSpacing(8);
    left->addWidget(BuildModuleTypeGroup());
    left->addStretch();
    auto* right = new QVBoxLayout;
    right->setSpacing(10);
    right->addLayout(languageRow);
    right->addWidget(templates);
    right->addWidget(showLog);
    right->addWidget(compressedLog);
    right->addWidget(modules);
    right->addWidget(BuildManualsGroup());
    right->addStretch();

    // Two columns of the same width, the block centred in the sheet.
    auto* leftColumn = new QWidget(this);
    leftColumn->setLayout(left);
    auto* rightColumn = new QWidget(this);
    rightColumn->setLayout(right);
    for (QWidget* column : {leftColumn, rightColumn})
        column->setFixedWidth(kActionButtonWidth + 2 * left->contentsMargins().left());
    auto* columns = new QHBoxLayout;
    // Equal stretches on both sides centre the columns horizontally.
    columns->addStretch(1);
    columns->addWidget(leftColumn);
    columns->addSpacing(kColumnGap);
    columns->addWidget(rightColumn);
    columns->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    // Stretch 1 above and 2 below places the block in the upper third of the spare height. For
    // example, 300 spare pixels give 100 above and 200 below.
    layout->addStretch(1);
    layout->addLayout(columns);
    layout->addStretch(2);
}

QWidget* MainScreen::BuildModuleTypeGroup()
{
    // The group pointer is kept so SetBusy can disable every radio button at once.
    moduleTypeGroup_ = new QGroupBox("Module type", this);
    moduleTypeGroup_->setObjectName("ModuleTypeGroup");
    auto* layout = new QVBoxLayout(moduleTypeGroup_);
    for (const TypeButton& b : kTypeButtons) {
        auto* radio = new QRadioButton(b.caption, moduleTypeGroup_);
        radio->setObjectName(b.objectName);
        layout->addWidget(radio);
        // The button is stored in the slot given by its type's value, which ShowModuleType and the
        // lines below rely on.
        moduleTypeButtons_[static_cast<std::size_t>(b.type)] = radio;
        // The type is copied by value so each lambda emits its own type, not a loop reference.
        const ModuleType type = b.type;
        connect(radio, &QRadioButton::clicked, this, [this, type] { emit ModuleTypeClicked(type); });
    }
    // "Alarm System" is never offered; "Fire Alarm" waits until the module announces it.
    moduleTypeButtons_[static_cast<std::size_t>(ModuleType::AlarmSystem)]->setEnabled(false);
    moduleTypeButtons_[static_cast<std::size_t>(ModuleType::AlarmSystem)]->hide();
    moduleTypeButtons_[static_cast<std::size_t>(ModuleType::FireAlarm)]->hide();
    return moduleTypeGroup_;
}

QWidget* MainScreen::BuildManualsGroup()
{
    // The group and label pointers are kept for LookUpManuals, which toggles them.
    manualsGroup_ = new QGroupBox("Manuals", this);
    manualsGroup_->setObjectName("ManualsGroup");
    auto* layout = new QVBoxLayout(manualsGroup_);
    manualLabel_ = MakeCaption(manualsGroup_, "ManualLabel", "Manual");
    layout->addWidget(manualLabel_);
    for (const ManualButton& m : kManualButtons) {
        QPushButton* b = MakeButton(manualsGroup_, m.objectName, m.caption);
        // Each button is stored by kind so LookUpManuals can show or hide it on its own.
        manualButtons_[static_cast<std::size_t>(m.kind)] = b;
        layout->addWidget(b);
        const ManualKind kind = m.kind;
        // The kind is captured by value, so each button opens its own manual.
        connect(b, &QPushButton::clicked, this, [this, kind] { OpenManual(kind); });
    }
    manualsGroup_->hide(); // until the look-up finds one
    return manualsGroup_;
}

// The blocker silences every signal of the box while it is cleared and refilled, so the
// repopulation emits nothing. Passing -1 leaves no item selected.
void MainScreen::SetLanguages(const QStringList& names, int current)
{
    const QSignalBlocker blocker(languageBox_);
    languageBox_->clear();
    languageBox_->addItems(names);
    languageBox_->setCurrentIndex(current);
}

void MainScreen::SetCurrentLanguage(int index)
{
    // The selection moves without emitting, so a language applied by the window is not requested
    // again.
    const QSignalBlocker blocker(languageBox_);
    languageBox_->setCurrentIndex(index);
}

void MainScreen::SetTemplateName(const QString& name)
{
    templateName_->setText(name);
}

QString MainScreen::TemplateName() const
{
    return templateName_->text();
}

void MainScreen::LookUpManuals(const AnsiString& languageName)
{
    // The language is stored before the search so OpenManual later searches for the same language.
    languageName_ = languageName;
    const ManualSet found = FindManuals(ManualsFolder(), languageName_);
    bool any = false;
    for (const ManualButton& m : kManualButtons) {
        // A button is shown only when its path string in the result is non-empty.
        const bool shown = !(found.*m.path).empty();
        manualButtons_[static_cast<std::size_t>(m.kind)]->setVisible(shown);
        // The group stays hidden when no manual at all is found.
        any = any || shown;
    }
    // The caption's visibility is decided by the ManualSet itself, not by how many buttons are
    // shown.
    manualLabel_->setVisible(found.ShowsManualLabel());
    manualsGroup_->setVisible(any);
}

void MainScreen::OpenManual(ManualKind kind)
{
    // The file may have gone or another language's manual may fit better since the buttons were shown.
    const std::string path = FindManualInFolder(ManualsFolder(), kind, languageName_);
    // With no file found now, the look-up is redone with the stored language so the buttons match
    // the folder again. Nothing is opened on this click.
    if (path.empty()) {
        LookUpManuals(languageName_);
        return;
    }
    // The file opens through MessageService.
    MessageService::Instance().OpenDocument(QString::fromStdString(path));
}

void MainScreen::ShowModuleType(const ModuleState& state, ModuleType current)
{
    // Maps a type to its slot in moduleTypeButtons_.
    const auto button = [this](ModuleType type) { return moduleTypeButtons_[static_cast<std::size_t>(type)]; };
    // Alarm System is hidden again on every call.
    button(ModuleType::AlarmSystem)->hide();
    // Fire Alarm shows when the state offers it or when it is the current type, so a current Fire
    // Alarm module still has its button.
    button(ModuleType::FireAlarm)->setVisible(state.fireAlarmChoice || current == ModuleType::FireAlarm);
    button(ModuleType::Norvanta)->setVisible(state.layout.norvantaChoice);
    // Radio buttons in one group are auto-exclusive, so checking the current type unchecks the
    // previous one. This also restores the checked button after a refused change.
    button(current)->setChecked(true);
}

void MainScreen::SetBusy(bool busy)
{
    // The whole type group is disabled, but the Manual Configuration button and the language box
    // stay usable while busy.
    for (QWidget* w : {static_cast<QWidget*>(loadTemplate_), static_cast<QWidget*>(factoryDefault_),
                       static_cast<QWidget*>(moduleTypeGroup_)})
        w->setEnabled(!busy);
}

void MainScreen::ApplyLock(bool locked)
{
    // The lock hides these buttons rather than disabling them. SetBusy only changes whether they
    // are enabled, so the two do not undo each other.
    loadTemplate_->setVisible(!locked);
    factoryDefault_->setVisible(!locked);
}

} // namespace qrl::gui
