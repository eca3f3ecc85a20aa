#include "gui/outputs_page.h"

#include "gui/dialogs.h"
#include "gui/lang_adapter.h"
#include "gui/output_box.h"
#include "gui/output_control_list.h"
#include "gui/widget_helpers.h"
#include "gui/wizard_steps.h"
#include "settings/gsm_modem.h"
#include "settings/module_config.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <vector>

namespace qrl::gui {
namespace {

constexpr const char* kHelpPicture = "output_help.svg";
constexpr const char* kBitClearPicture = "output_bit_clear.svg";
constexpr const char* kBitSetPicture = "output_bit_set.svg";
constexpr int kHelpImageSize = 20;
constexpr int kOutputBoxMaxWidth = 240;

} // namespace

OutputsPage::OutputsPage(PageContext& context, QWidget* parent) : SettingsPage(context, kPageOutputs, parent)
{
    setObjectName("OutputsPage");
    // Created from the top down, which is the tab order.
    auto* outputsRow = new QHBoxLayout;
    for (int o = 0; o < kOutputCount; ++o) {
        auto* box = new OutputBox(
            o, Config(), Bind(), [this, o](int code) { ChooseFunction(o, code); }, Picture(kHelpPicture), this);
        box->setMaximumWidth(kOutputBoxMaxWidth);
        outputsRow->addWidget(box, 1);
        outputs_[static_cast<std::size_t>(o)] = box;
    }
    outputsRow->addStretch(); // a model with one or two outputs leaves the rest free

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addLayout(outputsRow);
    layout->addWidget(BuildControlGroup(), 1);

    Bind().OnShow(SettingsGroup::Outputs, [this] { controlModel_->Refresh(); });
    // The help beside the list names the users' numbers when only they are answered.
    Bind().OnShow(SettingsGroup::Users, [this] { ShowControlHelp(); });
    ShowControlHelp();
    ShowModel();
}

QGroupBox* OutputsPage::BuildControlGroup()
{
    controlGroup_ = new QGroupBox("Output control with a short call", this);
    controlGroup_->setObjectName("OutputControlGroup");

    auto* holder = new QWidget(controlGroup_);
    holder->setObjectName("OutputControlCaptions");
    holder->hide();
    noColumnCaption_ = MakeCaption(holder, "OutputControlNoColumn", "No");
    numberColumnCaption_ = MakeCaption(holder, "OutputControlNumberColumn", "Phone Number");

    controlModel_ = new ControlNumberModel(
        Config(), [this] { Config().NotifyChanged(SettingsGroup::Outputs); }, this);
    controlModel_->SetImages(QIcon(Picture(kBitClearPicture)), QIcon(Picture(kBitSetPicture)));
    controlView_ = new ControlNumberView(controlGroup_);
    controlView_->setObjectName("OutputControlList");
    controlView_->setModel(controlModel_);
    connect(controlView_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { controlModel_->SetFocusedRow(current.row()); });
    // A new row count (another model) resets the list, and with it the focused row.
    connect(controlModel_, &QAbstractItemModel::modelReset, this, [this] { controlModel_->SetFocusedRow(-1); });

    clearButton_ = MakeButton(controlGroup_, "OutputControlClearButton", "Clear selected");
    clearButton_->setToolTip("Frees the selected number in the list and in the module at once");
    connect(clearButton_, &QPushButton::clicked, this, &OutputsPage::ClearSelectedClicked);

    controlHelp_ = new QLabel(controlGroup_);
    controlHelp_->setObjectName("OutputControlHelpImage");
    controlHelp_->setPixmap(QIcon(Picture(kHelpPicture)).pixmap(kHelpImageSize, kHelpImageSize));

    auto* grid = new QGridLayout(controlGroup_);
    grid->addWidget(controlView_, 0, 0);
    grid->addWidget(controlHelp_, 0, 1, Qt::AlignTop);
    grid->addWidget(clearButton_, 1, 0, Qt::AlignLeft);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(0, 1);
    return controlGroup_;
}

QString OutputsPage::Picture(const char* file)
{
    return Context().pictureFolder + "/" + file;
}

// ---- Edits ----

void OutputsPage::ChooseFunction(int output, int code)
{
    const bool reading = Context().session.Running() == LongOperation::Read;
    ChangeOutputFunction(Config().Outputs(), output, code, reading, Config().Phrases(), [](const WideString& question) {
        return WideMessagedlg(question, MessageKind::Warning, kButtonYes | kButtonNo) == kResultYes;
    });
}

void OutputsPage::ClearSelectedClicked()
{
    const QModelIndex current = controlView_->currentIndex();
    if (!current.isValid())
        return;
    // A number being typed in goes into the list first, so that it is not typed back after the clear.
    controlView_->NumberDelegate()->FinishEditing();
    // The freed entry goes to the module with the next write, like every other edit of the list.
    ClearControlNumber(Config().Outputs(), current.row());
    Config().NotifyChanged(SettingsGroup::Outputs);
}

void OutputsPage::StorePendingEdits()
{
    controlView_->NumberDelegate()->FinishEditing();
    for (OutputBox* box : outputs_)
        box->DurationEdit()->interpretText();
}

// ---- Model to page ----

void OutputsPage::ShowLayout()
{
    const std::array<bool, kOutputCount> shown = OutputsShown(Config().Io());
    for (int o = 0; o < kOutputCount; ++o)
        outputs_[static_cast<std::size_t>(o)]->setVisible(shown[static_cast<std::size_t>(o)]);
    // "ESIM" on a QRL1-family module: the module takes no calls, the list is kept but not shown.
    controlGroup_->setVisible(SimLayoutNow(Config().Gsm()).shortCallOutputPanel);
    ShowCaptions();
    ShowControlColumns();
}

void OutputsPage::ShowCaptions()
{
    for (OutputBox* box : outputs_)
        box->setTitle(ToQString(OutputCaption(box->Output(), Config().Io(), Config().Phrases())));
}

void OutputsPage::ShowControlColumns()
{
    // "O1" always, "O2" where the model has "OC 2"; "O3" and "O4" never.
    const std::array<bool, ControlNumberModel::kOutputColumns> columnShown{true, OutputsShown(Config().Io())[1], false,
                                                                           false};
    for (int output = 0; output < ControlNumberModel::kOutputColumns; ++output)
        controlView_->setColumnHidden(ControlNumberModel::kFirstOutputColumn + output,
                                      !columnShown[static_cast<std::size_t>(output)]);
    controlModel_->Refresh();
    controlView_->setFixedWidth(controlView_->ContentWidth());
}

void OutputsPage::ShowControlHelp()
{
    const UsersGroup& users = Config().Users();
    std::vector<AnsiString> numbers;
    for (const UserEntry& user : users.Users)
        numbers.push_back(user.Number);
    const QString help = ToQString(OutputControlHelp(users.SmsPstn.AnswerOnlyRegistered, numbers, Config().Phrases()));
    controlHelp_->setToolTip(help);
    controlView_->setWhatsThis(help); // from the keyboard: Shift+F1 on the list
}

void OutputsPage::Retranslate()
{
    ShowCaptions();
    for (OutputBox* box : outputs_) {
        box->ShowFunctionList();
        box->ShowHelpHint();
    }
    controlModel_->SetColumnCaptions(noColumnCaption_->text(), numberColumnCaption_->text());
    ShowControlHelp();
}

void OutputsPage::ShowBusy(LongOperation running)
{
    clearButton_->setEnabled(running == LongOperation::None);
}

} // namespace qrl::gui
