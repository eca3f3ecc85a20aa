#pragma once
// The "Outputs" page of the wizard: one group per output the model has ("OC 1", "OC 2", "OC DAT", captioned with
// their terminal names) and "Output control with a short call", the list of numbers that switch the outputs by
// calling the module, with its help image. The page shows ModuleConfig's outputs group; every rule lives there.

#include "gui/settings_page.h"

#include <array>

class QGroupBox;
class QLabel;
class QPushButton;

namespace qrl::gui {

class ControlNumberModel;
class ControlNumberView;
class OutputBox;

class OutputsPage : public SettingsPage
{
    Q_OBJECT
public:
    explicit OutputsPage(PageContext& context, QWidget* parent = nullptr);

    void ShowLayout() override;
    void Retranslate() override;
    void StorePendingEdits() override;
    void ShowBusy(LongOperation running) override;

    // A click on "Clear selected".
    void ClearSelectedClicked();

    OutputBox* Output(int output) const { return outputs_[static_cast<std::size_t>(output)]; }
    QGroupBox* ControlGroup() const { return controlGroup_; }
    ControlNumberView* ControlList() const { return controlView_; }
    ControlNumberModel* ControlListModel() const { return controlModel_; }
    QLabel* ControlHelpImage() const { return controlHelp_; }

private:
    QGroupBox* BuildControlGroup();
    // The user picked a function for an output: the model may ask about the numbers that switch it.
    void ChooseFunction(int output, int code);
    void ShowCaptions();
    void ShowControlColumns();
    void ShowControlHelp();
    QString Picture(const char* file);

    std::array<OutputBox*, kOutputCount> outputs_{};
    QGroupBox* controlGroup_ = nullptr;
    ControlNumberView* controlView_ = nullptr;
    ControlNumberModel* controlModel_ = nullptr;
    QPushButton* clearButton_ = nullptr;
    QLabel* controlHelp_ = nullptr;
    // The texts of the list's first two column captions: hidden labels the language file translates.
    QLabel* noColumnCaption_ = nullptr;
    QLabel* numberColumnCaption_ = nullptr;
};

} // namespace qrl::gui
