#pragma once
// The "Wizard" sheet of the main window: the column of step buttons on the left, the settings pages
// (one shown at a time, chosen only through the steps), and the sheet's own buttons.

#include <array>
#include <functional>
#include <QSize>
#include <QWidget>

class QAbstractButton;
class QButtonGroup;
class QLabel;
class QPushButton;
class QStackedWidget;

namespace qrl {
struct ModelLayout;
struct ModuleTypeLayout;
} // namespace qrl

namespace qrl::gui {

inline constexpr int kWizardPageCount = 13;
inline constexpr int kStepCount = 10;

// Wizard pages by page index.
enum WizardPage : int
{
    kPageUsers = 0,
    kPageGprs = 1,
    kPageCloud = 2,
    kPagePhrases = 3,
    kPageInputs = 4,
    kPageOutputs = 5,
    kPageGsmModem = 6,
    kPageAdvanced = 7,
    kPageRemoteServer = 8,
    kPageZoneVoice = 9,
};

// Step buttons by position in the column.
enum StepPosition : int
{
    kStepGsmModem = 0,
    kStepCloud = 1,
    kStepGprs = 2,
    kStepUsers = 3,
    kStepPhrases = 4,
    kStepInputs = 5,
    kStepOutputs = 6,
    kStepAdvanced = 7,
    kStepRemoteServer = 8,
    kStepZoneVoice = 9,
};

inline constexpr int kStepWidth = 225;
inline constexpr int kStepHeight = 25;
inline constexpr int kFirstStepTop = 8;

// Client size of the main window on a screen, and whether it scrolls.
struct WindowSizing
{
    QSize client{1000, 674};
    bool verticalScroll = false;
    bool horizontalScroll = false;
    bool operator==(const WindowSizing&) const = default;
};
WindowSizing SizingForScreen(QSize screen);

// "Cancel" of the wizard sheet: true when it leaves the sheet. An Esc press since the last "Cancel" keeps
// the sheet once; either way the press is forgotten (bit kEscPressed of the pending-interaction word).
bool CancelLeavesWizard(int& pendingInteraction);

class WizardSheet : public QWidget
{
    Q_OBJECT
public:
    explicit WizardSheet(QWidget* parent = nullptr);

    QAbstractButton* Step(int position) const { return steps_[position]; }
    QWidget* Page(int index) const;
    int CurrentPage() const;
    QPushButton* SendDataButton() const { return sendData_; }
    QPushButton* SaveTemplateButton() const { return saveTemplate_; }
    QPushButton* CancelButton() const { return cancel_; }
    QLabel* StepMarker() const { return marker_; }

    // Visible steps stacked under the first one, 1 pixel apart; hidden steps leave no gap.
    void RestackSteps();
    // Presses the step, shows its page and moves the marker beside it. Stores nothing, re-stacks nothing.
    void SelectStep(QAbstractButton* step);
    // A click on a step: leaving the "Users" page first stores its pending edits (BeforeLeavingUsers),
    // then SelectStep and RestackSteps.
    void StepClicked(QAbstractButton* step);
    // Entering the sheet: the sheet's buttons, the step colours, the "GSM Modem" step.
    void Enter(bool settingsLocked);
    // The steps the model and the module type show; then re-stacks.
    void ApplyLayout(const ModelLayout& layout, const ModuleTypeLayout& typeLayout);

    std::function<void()> BeforeLeavingUsers;

private:
    QWidget* MakePage(int index);

    QWidget* leftPanel_;
    QStackedWidget* pages_;
    std::array<QAbstractButton*, kStepCount> steps_{};
    QButtonGroup* group_;
    QLabel* marker_;
    QPushButton* sendData_;
    QPushButton* saveTemplate_;
    QPushButton* cancel_;
};

} // namespace qrl::gui
