#pragma once
// The "Wizard" sheet of the main window: the column of step buttons on the left, the settings pages
// (one shown at a time, chosen only through the steps), and the sheet's own buttons.

#include <array>
#include <optional>
#include <QSize>
#include <QString>
#include <QWidget>
#include <string_view>
#include <vector>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QPushButton;
class QStackedWidget;

namespace qrl {
struct ModelLayout;
struct ModuleTypeLayout;
struct SimTypeLayout;
} // namespace qrl

namespace qrl::gui {

class SettingsPage;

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

// Client size of the main window on a screen, and whether it scrolls: a screen less than 700 pixels high
// scrolls the window's content vertically over 645 pixels, one less than 920 wide horizontally over 904.
inline constexpr int kScrollHeight = 645;
inline constexpr int kScrollWidth = 904;
struct WindowSizing
{
    QSize client{1000, 674};
    bool verticalScroll = false;
    bool horizontalScroll = false;
    bool operator==(const WindowSizing&) const = default;

    // The smallest size of the scrolled content: the scroll range in the directions that scroll.
    QSize ContentMinimum() const { return {horizontalScroll ? kScrollWidth : 0, verticalScroll ? kScrollHeight : 0}; }
};
WindowSizing SizingForScreen(QSize screen);

// The design name of the step at a position ("GSM Modem", "Users", ...), whatever the language shows.
const char* StepDesignName(int position);

// The position of the step a refused check names ("Users", "GPRS", "GSM Modem", "Remote server").
std::optional<int> StepPositionNamed(std::string_view step);

// "Cancel" of the wizard sheet: true when it leaves the sheet. An Esc press since the last "Cancel" keeps
// the sheet once; either way the press is forgotten (bit kEscPressed of the pending-interaction word).
bool CancelLeavesWizard(int& pendingInteraction);

class WizardSheet : public QWidget
{
    Q_OBJECT
public:
    // pictureFolder holds the step glyphs (step_*.svg).
    explicit WizardSheet(const QString& pictureFolder = {}, QWidget* parent = nullptr);

    QAbstractButton* Step(int position) const { return steps_[position]; }
    QWidget* Page(int index) const;
    int CurrentPage() const;
    QPushButton* SendDataButton() const { return sendData_; }
    // "Send changes": shown by the main window while the model has the baseline of a read.
    QPushButton* SendChangesButton() const { return sendChanges_; }
    QPushButton* SaveTemplateButton() const { return saveTemplate_; }
    // "Print report": the configuration report of the model on screen.
    QPushButton* PrintReportButton() const { return printReport_; }
    QPushButton* CancelButton() const { return cancel_; }
    QLabel* StepMarker() const { return marker_; }
    // "Read QRL5 settings on connect".
    QCheckBox* ReadSettingsOption() const { return readOption_; }
    // The left panel's "Show event log" and "Check for updates".
    QPushButton* ShowEventLogButton() const { return showEventLog_; }
    QPushButton* CheckUpdatesButton() const { return checkUpdates_; }

    // Places a settings page on its wizard page; the sheet owns it from then on.
    void AddPage(SettingsPage* page);
    const std::vector<SettingsPage*>& SettingsPages() const { return settingsPages_; }
    // The page of a class, or null.
    template <class Page>
    Page* FindPage() const
    {
        for (SettingsPage* page : settingsPages_)
            if (auto* found = dynamic_cast<Page*>(page))
                return found;
        return nullptr;
    }

    // Visible steps stacked under the first one, 1 pixel apart; hidden steps leave no gap.
    void RestackSteps();
    // Presses the step, shows its page and moves the marker beside it. Stores nothing, re-stacks nothing.
    void SelectStep(QAbstractButton* step);
    // A click on a step: the page being left first stores its pending edits (the "Users" page its focused
    // user), then SelectStep and RestackSteps.
    void StepClicked(QAbstractButton* step);
    // Entering the sheet: the sheet's buttons, the step colours, the "GSM Modem" step.
    void Enter(bool settingsLocked);
    // The steps the model, the module type and the SIM type show; then re-stacks.
    void ApplyLayout(const ModelLayout& layout, const ModuleTypeLayout& typeLayout, const SimTypeLayout& sim);

private:
    QWidget* MakePage(int index);

    QWidget* leftPanel_;
    QStackedWidget* pages_;
    std::array<QAbstractButton*, kStepCount> steps_{};
    QButtonGroup* group_;
    QLabel* marker_;
    QPushButton* sendData_;
    QPushButton* sendChanges_;
    QPushButton* saveTemplate_;
    QPushButton* printReport_;
    QPushButton* cancel_;
    QCheckBox* readOption_;
    QPushButton* showEventLog_ = nullptr;
    QPushButton* checkUpdates_ = nullptr;
    std::vector<SettingsPage*> settingsPages_;
};

} // namespace qrl::gui
