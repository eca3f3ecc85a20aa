/*
 * Lays out the inputs step: one InputGroupBox per input, placed two to a row on InputsPage. Each
 * group builds its rows in tab order and puts rows that never show together into the same grid
 * cell. It binds every control through PageBindings to a getter and a setter on ModuleConfig's
 * inputs group. When the inputs, names, users or module state change, ShowView asks ViewOfInput
 * which rows, marks and texts apply. Element-cell edits come back as signals and go to the inputs
 * group, or to the names group for renames, with NotifyChanged sent only when the setter reports a
 * change.
 */
#include "gui/inputs_page.h"

#include "gui/dialogs.h"
#include "gui/input_cells.h"
#include "gui/lang_adapter.h"
#include "gui/wizard_steps.h"
#include "settings/module_config.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QSpinBox>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace qrl::gui {
namespace {

// Image file names, looked up inside the picture folder given to the group.
constexpr const char* kCidPicture = "inputs_cid.svg";
constexpr const char* kWarningPicture = "users_warning.svg";
constexpr int kPictureSize = 16;
constexpr int kGroupColumns = 2;
constexpr int kPreviewStretch = 100; // against the stretch that ends the top row

// The contact type list (index 1: NC) and the qualifier list of the custom code (index 1: restore).
constexpr std::array<const char*, 2> kContactTypes{"NO", "NC"};
constexpr std::array<const char*, 2> kQualifiers{"E", "R"};

// The number fields of the custom code row.
struct CustomNumberField
{
    const char* stem;
    const char* caption;
    int low;
    int high;
    // Pointer to the CidFields member that this number field reads and writes.
    int CidFields::*field;
};
// Each row gives one number field's object-name stem, its caption and its allowed range.
constexpr std::array<CustomNumberField, 3> kCustomNumbers{{
    {"EventId", "Event ID:", 1, 999, &CidFields::event},
    {"Group", "Group:", 0, 99, &CidFields::group},
    {"Zone", "Zone:", 0, 999, &CidFields::zone},
}};

// The explanatory label of the fourth mode of input 6 (a key switch arms and disarms the alarm system).
constexpr const char* kSpecialModeText = "The alarm system is armed and disarmed with a key switch on this input.";

// A label that shows as much of its text as fits, ending in "…" (the whole text is its hint).
class ElidedLabel : public QLabel
{
public:
    using QLabel::QLabel;
    // A minimum width of 0 lets the row shrink the label to nothing; paintEvent then elides
    // whatever does not fit.
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

protected:
    // Replaces QLabel's own painting, so text() keeps the whole text while only the part that fits
    // is drawn; a text wider than the contents ends in an ellipsis.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QRect area = contentsRect();
        painter.drawText(area, static_cast<int>(alignment()),
                         fontMetrics().elidedText(text(), Qt::ElideRight, area.width()));
    }
};

// The buddy link lets the label pass focus to its control, and it is how lang_adapter's
// BuddyLabelOf finds the caption of a line edit.
QLabel* Caption(QWidget* parent, const QString& name, const char* text, QWidget* buddy = nullptr)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    if (buddy)
        label->setBuddy(buddy);
    return label;
}

template <class Widget>
Widget* Named(QWidget* parent, const QString& name)
{
    auto* widget = new Widget(parent);
    widget->setObjectName(name);
    return widget;
}

// The position of each text in the array is the index that the bindings read and write.
QComboBox* FixedList(QWidget* parent, const QString& name, const std::array<const char*, 2>& items)
{
    auto* box = Named<QComboBox>(parent, name);
    for (const char* item : items)
        box->addItem(item);
    return box;
}

// A number field that reports its value when the typing is done (Enter, Tab, leaving it, the arrows).
QSpinBox* NumberField(QWidget* parent, const QString& name, int low, int high, int step = 1)
{
    auto* box = Named<QSpinBox>(parent, name);
    box->setRange(low, high);
    box->setSingleStep(step);
    // Without keyboard tracking, valueChanged fires only when typing ends, not on every digit.
    box->setKeyboardTracking(false);
    return box;
}

// A row of widgets without margins; a null entry is a stretch.
QWidget* Row(QWidget* parent, const QString& name, std::initializer_list<QWidget*> widgets)
{
    auto* row = Named<QWidget>(parent, name);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    for (QWidget* w : widgets) {
        if (w)
            layout->addWidget(w);
        else
            layout->addStretch(1);
    }
    return row;
}

void KeepPlaceWhenHidden(QWidget* widget)
{
    // With its size retained, a hidden row still takes up its space in the grid.
    QSizePolicy policy = widget->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    widget->setSizePolicy(policy);
}

QStringList Texts(const std::vector<WideString>& texts)
{
    QStringList list;
    for (const WideString& text : texts)
        list << ToQString(text);
    return list;
}

// Replaces a list's entries when they changed (the current entry is set again by its binding).
void ShowItems(QComboBox* box, const QStringList& items)
{
    QStringList shown;
    for (int i = 0; i < box->count(); ++i)
        shown << box->itemText(i);
    // Equal texts return early, so the current entry stays untouched; otherwise signals are
    // blocked, so clearing and refilling report no choice to the model.
    if (shown == items)
        return;
    const QSignalBlocker blocker(box);
    box->clear();
    box->addItems(items);
}

} // namespace

// ---- One input ----

InputGroupBox::InputGroupBox(int input, ModuleConfig& config, PageBindings& bind, const QString& pictureFolder,
                             QWidget* parent)
    : QGroupBox(parent), input_(input), config_(config), bind_(bind)
{
    // For input 0 the stem is "Input1", so object names number the inputs from one.
    const QString stem = QString("Input%1").arg(input + 1);
    setObjectName(stem + "Group");

    // Created in the order of the rows, which is the tab order.
    QWidget* top = BuildTopRow(stem, pictureFolder);
    eventRow_ = BuildEventRow(stem);
    smsRow_ = BuildSmsRow(stem);
    cells_ = new InputElementCells(stem, this);
    customRow_ = BuildCustomRow(stem);
    sensitivityRow_ = BuildSensitivityRow(stem);
    noReactionRow_ = BuildNoReactionRow(stem);

    // The event row and the SMS row (or the explanatory label) share a place, so do the cells and the custom
    // code row. The places stay when their rows are hidden: a group keeps its size whatever its mode.
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(6, 4, 6, 6);
    grid->setVerticalSpacing(4);
    grid->addWidget(top, 0, 0);
    grid->addWidget(eventRow_, 1, 0);
    grid->addWidget(smsRow_, 1, 0);
    grid->addWidget(cells_, 2, 0);
    grid->addWidget(customRow_, 2, 0);
    grid->addWidget(sensitivityRow_, 3, 0);
    grid->addWidget(noReactionRow_, 4, 0);
    // The explanatory label spans rows 1 and 2, over the places of the event row and the cells,
    // and is aligned to the top of that area.
    if (InputOffersSpecialMode(input)) {
        special_ = Caption(this, stem + "SpecialLabel", kSpecialModeText);
        special_->setWordWrap(true);
        grid->addWidget(special_, 1, 0, 2, 1, Qt::AlignTop);
    }
    // Row 5 is empty and takes all extra height, so the rows above stay packed at the top.
    grid->setRowStretch(5, 1);
    // One widget of each shared place keeps its size when hidden, which is enough to hold the
    // place; the SMS row and the custom row do not need to.
    for (QWidget* place : std::initializer_list<QWidget*>{eventRow_, cells_, sensitivityRow_, noReactionRow_})
        KeepPlaceWhenHidden(place);

    // Binding comes after every control exists, because the bindings refer to them.
    BindControls();
    ShowCaption();
}

QWidget* InputGroupBox::BuildTopRow(const QString& stem, const QString& pictureFolder)
{
    mode_ = Named<QComboBox>(this, stem + "ModeBox");
    // The mode box is sized to its longest entry and does not grow with the row.
    mode_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    mode_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    cidImage_ = Named<QLabel>(this, stem + "CidImage");
    // The picture is rendered once at 16 by 16 pixels.
    cidImage_->setPixmap(QIcon(pictureFolder + "/" + kCidPicture).pixmap(kPictureSize, kPictureSize));

    warning_ = Named<QToolButton>(this, stem + "WarningButton");
    warning_->setIcon(QIcon(pictureFolder + "/" + kWarningPicture));
    warning_->setIconSize(QSize(kPictureSize, kPictureSize));
    warning_->setText("!");
    warning_->setToolTip("No user gets Alarm SMS: click to choose who gets them");
    warning_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    warning_->setAutoRaise(true);
    warning_->setFocusPolicy(Qt::StrongFocus);
    warning_->setStyleSheet("QToolButton { color: #FF0000; font-weight: bold; }");
    connect(warning_, &QToolButton::clicked, this, &InputGroupBox::WarningClicked);

    help_ = Caption(this, stem + "HelpMark", "?");
    help_->setStyleSheet("color: #0000FF; font-weight: bold;");
    previewCaption_ = Caption(this, stem + "PreviewCaption", "SMS:");
    preview_ = new ElidedLabel(this);
    preview_->setObjectName(stem + "Preview");
    preview_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // The preview takes the room it finds; without it the row keeps to the left.
    QWidget* row = Row(this, stem + "TopRow", {mode_, cidImage_, warning_, help_, previewCaption_, preview_, nullptr});
    // The preview's large stretch, set against the trailing stretch of 1, gives it nearly all of
    // the spare width.
    static_cast<QHBoxLayout*>(row->layout())->setStretchFactor(preview_, kPreviewStretch);
    return row;
}

QWidget* InputGroupBox::BuildEventRow(const QString& stem)
{
    event_ = Named<QComboBox>(this, stem + "EventBox");
    event_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // The box is at least 12 characters wide and grows with the row beyond that.
    event_->setMinimumContentsLength(12);
    event_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    restore_ = Named<QCheckBox>(this, stem + "RestoreBox");
    restore_->setText("Restore");
    return Row(this, stem + "EventRow", {event_, restore_});
}

QWidget* InputGroupBox::BuildSmsRow(const QString& stem)
{
    smsText_ = Named<QLineEdit>(this, stem + "SmsTextEdit");
    QLabel* label = Caption(this, stem + "SmsTextLabel", "SMS text:", smsText_);
    return Row(this, stem + "SmsRow", {label, smsText_});
}

QWidget* InputGroupBox::BuildCustomRow(const QString& stem)
{
    auto* row = Named<QWidget>(this, stem + "CustomRow");
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    qualifier_ = FixedList(row, stem + "QualifierBox", kQualifiers);
    layout->addWidget(qualifier_);
    for (std::size_t i = 0; i < kCustomNumbers.size(); ++i) {
        const CustomNumberField& f = kCustomNumbers[i];
        customNumbers_[i] = NumberField(row, QString("%1Custom%2Box").arg(stem, f.stem), f.low, f.high);
        customNumbers_[i]->setButtonSymbols(QAbstractSpinBox::NoButtons);
        layout->addWidget(Caption(row, QString("%1%2Label").arg(stem, f.stem), f.caption, customNumbers_[i]));
        layout->addWidget(customNumbers_[i]);
    }
    layout->addStretch(1);
    return row;
}

QWidget* InputGroupBox::BuildSensitivityRow(const QString& stem)
{
    type_ = FixedList(this, stem + "TypeBox", kContactTypes);
    sensitivity_ = NumberField(this, stem + "SensitivityBox", kMinSensitivityMs, kMaxSensitivityMs, kSensitivityUnitMs);
    return Row(this, stem + "SensitivityRow",
               {Caption(this, stem + "TypeLabel", "Type:", type_), type_,
                Caption(this, stem + "SensitivityLabel", "Sensitivity:", sensitivity_), sensitivity_,
                Caption(this, stem + "MsLabel", "ms"), nullptr});
}

QWidget* InputGroupBox::BuildNoReactionRow(const QString& stem)
{
    noReaction_ = Named<QTimeEdit>(this, stem + "NoReactionEdit");
    noReaction_->setKeyboardTracking(false);
    return Row(this, stem + "NoReactionRow",
               {Caption(this, stem + "NoReactionLabel", "No reaction:", noReaction_), noReaction_,
                Caption(this, stem + "TimeUnitLabel", "hour:min:sec"), nullptr});
}

void InputGroupBox::BindControls()
{
    InputsGroup& group = config_.Inputs();
    const int i = input_;
    constexpr SettingsGroup kInputs = SettingsGroup::Inputs;
    ModuleConfig& config = config_;
    // The lists' entries first, then their choices.
    bind_.OnShow(kInputs, [this] { FillLists(); });
    // The mode box works by position in a list that depends on the current inputs context, so both
    // directions convert through the model's position helpers.
    bind_.Choice(
        mode_, kInputs, [&config, i] { return InputModePosition(config.Inputs(), i, config.InputsContextNow()); },
        [&config, i](int position) { ChooseInputModeAt(config.Inputs(), i, position, config.InputsContextNow()); });
    // Choosing an event goes through ChooseEvent, which can show a refusal message.
    bind_.Choice(
        event_, kInputs, [&group, i] { return group.controls[i].eventIndex; },
        [this](int index) { ChooseEvent(index); });
    bind_.Check(
        restore_, kInputs, [&group, i] { return group.controls[i].restore; },
        [&config, i](bool on) { SetInputRestore(config.Inputs(), i, on, config.InputsContextNow()); });
    bind_.Text(
        smsText_, kInputs, [&group, i] { return ToQString(group.entries[i].SmsText); },
        [&group, i](const QString& text) { SetInputSmsText(group, i, ToWideString(text)); }, {kInputSmsTextLength});
    // Index 1 of kContactTypes is NC; any other index is stored as NO.
    bind_.Choice(
        type_, kInputs, [&group, i] { return group.controls[i].contactNC ? 1 : 0; },
        [&group, i](int index) { SetInputContactNC(group, i, index == 1); });
    bind_.Number(
        sensitivity_, kInputs, [&group, i] { return group.controls[i].sensitivityMs; },
        [&group, i](int ms) { SetInputSensitivityMs(group, i, ms); });
    bind_.Time(
        noReaction_, kInputs, [&group, i] { return group.controls[i].noReactionSeconds; },
        [&group, i](int seconds) { SetInputNoReactionSeconds(group, i, seconds); });
    BindCustomRow();

    // The entries are computed at click time from the input's current event and the current names,
    // so the menu follows changes made since the last ShowView.
    cells_->menuEntries = [this](int element) {
        const InputEventView event = DescribeInputEvent(config_.Inputs(), input_, config_.InputsContextNow());
        return InputElementMenu(event.elements[static_cast<std::size_t>(element)], config_.InputNamesNow());
    };
    // The model is notified only when SetInputElementIndex reports that it accepted the pick.
    connect(cells_, &InputElementCells::ItemChosen, this, [this](int element, int index) {
        if (SetInputElementIndex(config_.Inputs(), input_, element, index, config_.InputsContextNow()))
            config_.NotifyChanged(SettingsGroup::Inputs);
    });
    connect(cells_, &InputElementCells::ItemRenamed, this, &InputGroupBox::Rename);

    // What the mode shows follows the inputs, the names the cells and previews show, the users who get
    // "Alarm SMS" and the module type.
    for (const SettingsGroup shown :
         {SettingsGroup::Inputs, SettingsGroup::Names, SettingsGroup::Users, SettingsGroup::ModuleState})
        bind_.OnShow(shown, [this] { ShowView(); });
}

// The custom code is stored as one encoded value in the input's controls. Every getter decodes it
// again, and every setter decodes it, changes one field and re-encodes it through EditCustomCode.
// For example, picking qualifier index 1 sets kCidRestoreQualifier and leaves event, group and
// zone as they were.
void InputGroupBox::BindCustomRow()
{
    const InputsGroup& group = config_.Inputs();
    const int i = input_;
    const auto fields = [&group, i] { return DecodeCidCode(group.controls[i].code); };
    bind_.Choice(
        qualifier_, SettingsGroup::Inputs, [fields] { return fields().qualifier == kCidRestoreQualifier ? 1 : 0; },
        [this](int index) {
            EditCustomCode(
                [index](CidFields& f) { f.qualifier = index == 1 ? kCidRestoreQualifier : kCidEventQualifier; });
        });
    for (std::size_t n = 0; n < kCustomNumbers.size(); ++n) {
        // A pointer to a CidFields member, so one loop serves event, group and zone; n = 1 binds
        // the group field, with its range of 0 to 99.
        const auto member = kCustomNumbers[n].field;
        bind_.Number(
            customNumbers_[n], SettingsGroup::Inputs, [fields, member] { return fields().*member; },
            [this, member](int value) { EditCustomCode([member, value](CidFields& f) { f.*member = value; }); });
    }
}

void InputGroupBox::FillLists()
{
    // Mode names are looked up through the phrases of the current language, and ShowItems leaves a
    // list alone when its texts are unchanged, so a refresh does not reset the current choice.
    const InputsContext context = config_.InputsContextNow();
    std::vector<WideString> modes;
    for (const InputModeItem& item : InputModeList(input_, context))
        modes.push_back(config_.Phrases()(item.phrase));
    ShowItems(mode_, Texts(modes));
    ShowItems(event_, Texts(InputEventList(context.catalogue, config_.Phrases())));
}

void InputGroupBox::ChooseEvent(int index)
{
    const std::string failure = ChooseInputEvent(config_.Inputs(), input_, index, config_.InputsContextNow());
    // A non-empty string from ChooseInputEvent is shown to the user as an information message.
    if (!failure.empty())
        WideMessagedlg(QString::fromStdString(failure), MessageKind::Information, kButtonOk);
}

void InputGroupBox::EditCustomCode(const std::function<void(CidFields&)>& edit)
{
    // Decoding the current code first means that the edit changes only the one field it sets.
    CidFields fields = DecodeCidCode(config_.Inputs().controls[input_].code);
    edit(fields);
    SetInputCustomCode(config_.Inputs(), input_, fields, config_.InputsContextNow());
}

void InputGroupBox::Rename(int element, const QString& name)
{
    // The element's cell gives the kind of name and the index that the shown name belongs to, so
    // the rename reaches the names group and not the inputs group.
    const InputEventView event = DescribeInputEvent(config_.Inputs(), input_, config_.InputsContextNow());
    const InputElementCell& cell = event.elements[static_cast<std::size_t>(element)];
    // A cell that is off has no item to rename; NotifyChanged(Names) follows only when SetName
    // reports a change.
    if (cell.on && SetName(config_.Names(), static_cast<ElementKind>(cell.namesKind), cell.index, ToWideString(name)))
        config_.NotifyChanged(SettingsGroup::Names);
}

void InputGroupBox::ShowCaption()
{
    setTitle(ToQString(InputCaption(input_, config_.Io(), config_.Phrases())));
}

void InputGroupBox::ShowView()
{
    // ViewOfInput decides everything shown here from the inputs, the inputs context, the names and
    // the notification words; this method only applies its flags and texts.
    const InputView view = ViewOfInput(config_.Inputs(), input_, config_.InputsContextNow(), config_.InputNamesNow(),
                                       config_.NotificationWords());
    eventRow_->setVisible(view.eventShown);
    restore_->setVisible(view.restoreShown);
    help_->setVisible(view.helpShown);
    help_->setToolTip(ToQString(view.help));
    cells_->setVisible(view.cellsShown);
    cells_->ShowCells(view.elements, view.elementNames);
    // Renaming is allowed only while the module state enables phrase pages.
    cells_->SetRenameEnabled(config_.State().typeLayout.phrasePagesEnabled);
    customRow_->setVisible(view.customRowShown);
    smsRow_->setVisible(view.smsTextShown);
    sensitivityRow_->setVisible(view.parametersShown);
    noReactionRow_->setVisible(view.parametersShown);
    previewCaption_->setVisible(view.previewShown);
    preview_->setVisible(view.previewShown);
    preview_->setText(ToQString(view.preview));
    preview_->setToolTip(ToQString(view.preview));
    cidImage_->setVisible(view.cidImageShown);
    warning_->setVisible(view.warningShown);
    // Only inputs that offer the special mode have this label.
    if (special_)
        special_->setVisible(view.specialShown);
}

// ---- Page ----

InputsPage::InputsPage(PageContext& context, QWidget* parent) : SettingsPage(context, kPageInputs, parent)
{
    setObjectName("InputsPage");
    for (int i = 0; i < kInputCount; ++i) {
        // Each group's warning opens the users step with kBlinkAlarmSms.
        groups_[i] = new InputGroupBox(i, Config(), Bind(), context.pictureFolder, this);
        connect(groups_[i], &InputGroupBox::WarningClicked, this,
                [this] { Context().openStep(kStepUsers, kBlinkAlarmSms); });
    }
    // Created without a parent; addLayout below makes it part of the page's layout.
    grid_ = new QGridLayout;
    grid_->setHorizontalSpacing(6);
    grid_->setVerticalSpacing(6);
    // Equal stretch keeps the two columns the same width.
    for (int column = 0; column < kGroupColumns; ++column)
        grid_->setColumnStretch(column, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addLayout(grid_);
    // The trailing stretch keeps the groups at the top when the page is taller than they are.
    layout->addStretch(1);
    ShowModel();
}

void InputsPage::ShowLayout()
{
    // Placement comes first, so hidden inputs drop out before captions and views are refreshed.
    PlaceGroups();
    Retranslate();
    ShowViews();
}

void InputsPage::Retranslate()
{
    for (InputGroupBox* group : groups_)
        group->ShowCaption();
}

void InputsPage::StorePendingEdits()
{
    // Spin boxes here report only when typing ends, so any text still being typed is interpreted
    // now. QTimeEdit is a QAbstractSpinBox too, so the no-reaction times are included.
    for (QAbstractSpinBox* box : findChildren<QAbstractSpinBox*>())
        box->interpretText();
    for (InputGroupBox* group : groups_)
        group->Cells()->CommitTypedNames();
}

void InputsPage::showEvent(QShowEvent* event)
{
    SettingsPage::showEvent(event);
    // Each time the page is shown, every group's view is recomputed from the model.
    ShowViews();
}

// The inputs the model has, in order, two to a row: hidden inputs leave no gap.
void InputsPage::PlaceGroups()
{
    const ModelLayout& layout = Config().State().layout;
    int place = 0;
    for (int i = 0; i < kInputCount; ++i) {
        InputGroupBox* group = groups_[i];
        // Each group is taken out of the grid before it is placed again, so it never keeps an old
        // cell. With inputs 0, 2 and 3 shown, place runs 0, 1, 2 and they land at (0,0), (0,1) and
        // (1,0).
        grid_->removeWidget(group);
        group->setVisible(layout.inputs[i]);
        if (layout.inputs[i]) {
            grid_->addWidget(group, place / kGroupColumns, place % kGroupColumns);
            ++place;
        }
    }
}

void InputsPage::ShowViews()
{
    for (InputGroupBox* group : groups_)
        group->ShowView();
}

} // namespace qrl::gui
