#pragma once
// One output's group on the "Outputs" page ("OC 1", "OC 2" or "OC DAT"): its function, "Pulse" or "Biswitch",
// the pulse duration and "Inversion", with a help image that explains the function. The page has one per
// output. The box shows the output's part of ModuleConfig's outputs group; a function the user picks goes to
// the page (which may have to ask about the control numbers), every other edit to the group's setters.

#include "gui/page_bindings.h"
#include "settings/module_config.h"

#include <functional>
#include <QGroupBox>
#include <QString>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QRadioButton;
class QTimeEdit;

namespace qrl::gui {

class OutputBox : public QGroupBox
{
    Q_OBJECT
public:
    // chooseFunction: the user picked a function code for this output.
    OutputBox(int output, ModuleConfig& config, PageBindings& bind, std::function<void(int code)> chooseFunction,
              const QString& helpPicture, QWidget* parent = nullptr);

    int Output() const { return output_; }
    // The function list of the module type now, in the language now; the output's function stays chosen.
    void ShowFunctionList();
    // The help image's hint in the language now.
    void ShowHelpHint();

    QComboBox* FunctionBox() const { return function_; }
    QRadioButton* PulseButton() const { return pulse_; }
    QRadioButton* BiswitchButton() const { return biswitch_; }
    QTimeEdit* DurationEdit() const { return duration_; }
    QCheckBox* InversionBox() const { return inversion_; }
    QLabel* HelpImage() const { return helpImage_; }

private:
    void ShowFunction();
    void ShowPulseRules();

    int output_;
    ModuleConfig& config_;
    std::vector<OutputFunctionItem> functions_; // what the list holds
    QComboBox* function_ = nullptr;
    QLabel* helpImage_ = nullptr;
    QRadioButton* pulse_ = nullptr;
    QRadioButton* biswitch_ = nullptr;
    QWidget* durationRow_ = nullptr;
    QTimeEdit* duration_ = nullptr;
    QCheckBox* inversion_ = nullptr;
};

} // namespace qrl::gui
