/*
 * Builds one output's group box (function list with help image, Pulse/Biswitch radios, a duration
 * row and Inversion) and ties each control to the output's entry in ModuleConfig's outputs group
 * through PageBindings. When the control word or the outputs group is announced, the function list
 * is rebuilt only if its entries differ, and then the output's function is selected with signals
 * blocked. A function the user picks goes to the chooseFunction callback as the item's code; the
 * radios, the duration and Inversion call the group's setters directly. ShowPulseRules then
 * enables Biswitch, shows the duration row and bounds its range from the current function.
 */
#include "gui/output_box.h"

#include "gui/lang_adapter.h"
#include "gui/widget_helpers.h"

#include <algorithm>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTime>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <utility>

namespace qrl::gui {
namespace {

constexpr int kHelpImageSize = 16;
constexpr int kFunctionListChars = 12; // "Arm / Disarm" and the like

// Object names of an output's controls: "Output1FunctionBox", "Output2PulseButton", ...
QString Named(int output, const char* control)
{
    // The output index is zero-based and the names are one-based: output 0 with "FunctionBox"
    // gives "Output1FunctionBox".
    return QString("Output%1%2").arg(output + 1).arg(control);
}

// The QByteArray is a temporary, so its constData() is only used inside the call expression that
// creates it.
QByteArray NameOf(int output, const char* control)
{
    return Named(output, control).toLatin1();
}

// Seconds counted from midnight: 90 gives 00:01:30.
QTime TimeOfSeconds(int seconds)
{
    return QTime(0, 0).addSecs(seconds);
}

bool SameList(const std::vector<OutputFunctionItem>& a, const std::vector<OutputFunctionItem>& b)
{
    // The four-iterator std::equal is false when the lengths differ, so the list is kept only when
    // every code and text matches in order.
    return std::equal(
        a.begin(), a.end(), b.begin(), b.end(),
        [](const OutputFunctionItem& x, const OutputFunctionItem& y) { return x.code == y.code && x.text == y.text; });
}

} // namespace

OutputBox::OutputBox(int output, ModuleConfig& config, PageBindings& bind, std::function<void(int code)> chooseFunction,
                     const QString& helpPicture, QWidget* parent)
    : QGroupBox(parent), output_(output), config_(config)
{
    setObjectName(Named(output, "Group"));
    OutputsGroup& group = config.Outputs();
    // The binding lambdas take the index by value but the group by reference, so the ModuleConfig
    // must outlive this box.
    const int o = output;

    // Created in the order of the rows, which is the tab order.
    function_ = new QComboBox(this);
    function_->setObjectName(Named(output, "FunctionBox"));
    function_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // Keeps the box at least twelve characters wide, even while the list is empty.
    function_->setMinimumContentsLength(kFunctionListChars);
    QLabel* functionLabel = MakeCaption(this, NameOf(output, "FunctionLabel").constData(), "Function:");
    functionLabel->setBuddy(function_);
    helpImage_ = new QLabel(this);
    helpImage_->setObjectName(Named(output, "HelpImage"));
    helpImage_->setPixmap(QIcon(helpPicture).pixmap(kHelpImageSize, kHelpImageSize));
    pulse_ = new QRadioButton("Pulse", this);
    pulse_->setObjectName(Named(output, "PulseButton"));
    biswitch_ = new QRadioButton("Biswitch", this);
    biswitch_->setObjectName(Named(output, "BiswitchButton"));

    durationRow_ = new QWidget(this);
    duration_ = new QTimeEdit(durationRow_);
    duration_->setObjectName(Named(output, "DurationEdit"));
    QLabel* durationLabel = MakeCaption(durationRow_, NameOf(output, "DurationLabel").constData(), "Duration:");
    durationLabel->setBuddy(duration_);
    QLabel* durationUnit = MakeCaption(durationRow_, NameOf(output, "DurationUnitLabel").constData(), "hrs:min:sec");
    // Caption on top across both columns, edit and unit below; column 1 stretches so the edit
    // keeps its own width.
    auto* durationLayout = new QGridLayout(durationRow_);
    durationLayout->setContentsMargins(0, 0, 0, 0);
    durationLayout->addWidget(durationLabel, 0, 0, 1, 2);
    durationLayout->addWidget(duration_, 1, 0);
    durationLayout->addWidget(durationUnit, 1, 1);
    durationLayout->setColumnStretch(1, 1);
    // "Biswitch" hides the duration; the rows below stay where they are.
    QSizePolicy keepPlace = durationRow_->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    durationRow_->setSizePolicy(keepPlace);

    inversion_ = new QCheckBox("Inversion", this);
    inversion_->setObjectName(Named(output, "InversionBox"));

    // One column of rows, so that three outputs fit side by side in every language.
    auto* functionRow = new QHBoxLayout;
    functionRow->addWidget(function_, 1);
    functionRow->addWidget(helpImage_);
    auto* modeRow = new QHBoxLayout;
    modeRow->addWidget(pulse_);
    modeRow->addWidget(biswitch_);
    modeRow->addStretch();
    auto* rows = new QVBoxLayout(this);
    rows->addWidget(functionLabel);
    rows->addLayout(functionRow);
    rows->addLayout(modeRow);
    rows->addWidget(durationRow_);
    rows->addWidget(inversion_);
    rows->addStretch();

    // The list's entries follow the module type (in the control word) and the language; then its choice.
    bind.OnShow(SettingsGroup::ControlWord, [this] { ShowFunctionList(); });
    bind.OnShow(SettingsGroup::Outputs, [this] { ShowFunctionList(); });
    bind.Choice(
        function_, SettingsGroup::Outputs,
        [this] { return function_->findData(config_.Outputs().controls[output_].function); },
        [this, choose = std::move(chooseFunction)](int index) {
            // An index of -1 (an emptied list) is ignored, and so is a missing callback.
            if (index >= 0 && choose)
                choose(function_->itemData(index).toInt());
        });
    // Both follow the output's function and pulse flag, so they are refreshed with the group.
    bind.OnShow(SettingsGroup::Outputs, [this] {
        ShowPulseRules();
        ShowHelpHint();
    });
    bind.Radios(
        {pulse_, biswitch_}, SettingsGroup::Outputs, [&group, o] { return group.controls[o].pulse ? 0 : 1; },
        [&group, o](int index) { SetOutputPulse(group, o, index == 0); });
    bind.Time(
        duration_, SettingsGroup::Outputs, [&group, o] { return group.controls[o].durationSeconds; },
        [&group, o](int seconds) { SetOutputDuration(group, o, seconds); });
    bind.Check(
        inversion_, SettingsGroup::Outputs, [&group, o] { return group.controls[o].inversion; },
        [&group, o](bool on) { SetOutputInversion(group, o, on); });
}

void OutputBox::ShowFunctionList()
{
    const bool alarmSystem = config_.ControlWord().moduleType == ModuleType::AlarmSystem;
    std::vector<OutputFunctionItem> functions = OutputFunctionList(alarmSystem, config_.Phrases());
    // Rebuilding only on change keeps the popup and its current item steady when the group is
    // announced for an unrelated edit; the blocker keeps clear() and addItem() from emitting index
    // changes.
    if (!SameList(functions, functions_)) {
        const QSignalBlocker blocker(function_);
        function_->clear();
        for (const OutputFunctionItem& item : functions)
            function_->addItem(ToQString(item.text), item.code);
        functions_ = std::move(functions);
    }
    // Runs after a rebuild, which emptied the selection, and also when the list stayed, because
    // the function itself may have changed.
    ShowFunction();
}

void OutputBox::ShowFunction()
{
    const QSignalBlocker blocker(function_);
    // Blocked so that this programmatic selection emits nothing; a code missing from the list
    // leaves the box blank.
    function_->setCurrentIndex(function_->findData(config_.Outputs().controls[output_].function));
}

void OutputBox::ShowPulseRules()
{
    const OutputControls& controls = config_.Outputs().controls[output_];
    biswitch_->setEnabled(OutputBiswitchAllowed(controls.function));
    // With the size policy set above, hiding the row leaves its space empty instead of moving
    // Inversion up.
    durationRow_->setVisible(controls.pulse);
    // setTimeRange pulls a time outside the new range into it; blocking keeps that adjustment from
    // being reported as an edit.
    const QSignalBlocker blocker(duration_);
    duration_->setTimeRange(TimeOfSeconds(kMinOutputDuration), TimeOfSeconds(OutputDurationLimit(controls.function)));
}

void OutputBox::ShowHelpHint()
{
    // The output's help phrase is looked up in the phrases now loaded, so calling this again after
    // a language change updates both hints.
    const QString hint = ToQString(config_.Phrases()(config_.Outputs().helpPhrases[output_]));
    helpImage_->setToolTip(hint);
    // From the keyboard: Shift+F1 on the list.
    function_->setWhatsThis(hint);
}

} // namespace qrl::gui
