/*
 * Builds the wizard window: a left column of step buttons, a stack of pages, and the send,
 * template, print and cancel buttons. Each step button carries the index of its page in a "page"
 * property and belongs to an exclusive group whose ids are the step positions. A click first asks
 * the settings pages on the current page to store pending edits, then shows the new page, moves
 * the marker beside the button and restacks the visible buttons. AddPage swaps a page's
 * placeholder for a settings page, and ApplyLayout hides the steps a module does not have. The
 * free functions size the window for a screen, map step positions to design captions and read the
 * Esc bit of a cancel.
 */
#include "gui/wizard_steps.h"

#include "gui/settings_page.h"
#include "gui/widget_helpers.h"
#include "settings/gsm_modem.h"
#include "settings/module_state.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace qrl::gui {
namespace {

struct PageInfo
{
    const char* objectName;
    const char* title;
};
// By page index; the titles are replaced from the language file.
constexpr std::array<PageInfo, kWizardPageCount> kPages{{
    {"WizUsers", "Users"},
    {"WizGprs", "GPRS Reporting"},
    {"WizCloud", "SKYRELAY"},
    {"WizWelcome", "Welcome"},
    {"WizInputs", "Inputs"},
    {"WizOutputs", "Outputs"},
    {"WizGsmModem", "GSM Modem Settings"},
    {"WizAdvanced", "Advanced settings"},
    {"WizRemoteServer", "Remote server"},
    {"WizZoneVoice", "Zone voice indexes"},
    {"WizSummary", "Summary"},
    {"WizOutputsControl", "Outputs control from distance"},
    {"WizSecurity", "Security settings"},
}};

// page is an index into the page stack; visibleAtStart sets the button's visibility before any
// layout is applied.
struct StepInfo
{
    const char* objectName;
    const char* caption;
    int page;
    bool visibleAtStart;
    const char* glyph; // in the pictures folder
};
// By position in the column.
constexpr std::array<StepInfo, kStepCount> kSteps{{
    {"StepGsmModem", "GSM Modem", kPageGsmModem, true, "step_gsm_modem.svg"},
    {"StepCloud", "SKYRELAY", kPageCloud, true, "step_cloud.svg"},
    {"StepGprs", "GPRS", kPageGprs, true, "step_gprs.svg"},
    {"StepUsers", "Users", kPageUsers, true, "step_users.svg"},
    {"StepPhrases", "Phrases", kPagePhrases, true, "step_phrases.svg"},
    {"StepInputs", "Inputs", kPageInputs, true, "step_inputs.svg"},
    {"StepOutputs", "Outputs", kPageOutputs, true, "step_outputs.svg"},
    {"StepAdvanced", "Advanced settings", kPageAdvanced, false, "step_advanced.svg"},
    {"StepRemoteServer", "Remote server", kPageRemoteServer, false, "step_remote_server.svg"},
    {"StepZoneVoice", "Zone voice indexes", kPageZoneVoice, false, "step_zone_voice.svg"},
}};

// The glyph sits 12 pixels from the button's left edge, the caption 6 pixels after it.
constexpr const char* kStepStyle = "QPushButton { background: #E87400; color: white; border: 1px solid #E87400;"
                                   " text-align: left; padding-left: 12px; }"
                                   "QPushButton:checked, QPushButton:pressed, QPushButton:focus"
                                   " { background: #D76B00; border-color: #D76B00; }";
constexpr int kGlyphSize = 16;
constexpr const char* kPendingPageText = "This step is not part of this version yet.";

} // namespace

WindowSizing SizingForScreen(QSize screen)
{
    WindowSizing s;
    // A screen 1024 × 600 high: the width grows by 20, the vertical scroll bar is on and the
    // height becomes 600 − 150 = 450; the width test is skipped since 1024 ≥ 920.
    if (screen.height() < 700) {
        s.client.rwidth() += 20;
        s.verticalScroll = true;
        s.client.setHeight(screen.height() - 150);
    }
    if (screen.width() < 920) {
        s.client.rheight() += 20;
        s.horizontalScroll = true;
        s.client.setWidth(screen.width() - 20);
    }
    return s;
}

const char* StepDesignName(int position)
{
    // A position outside the step list gives an empty string.
    return position >= 0 && position < kStepCount ? kSteps[position].caption : "";
}

std::optional<int> StepPositionNamed(std::string_view step)
{
    // Compares with the design captions, not the translated button texts; the first match wins.
    for (int position = 0; position < kStepCount; ++position)
        if (step == kSteps[position].caption)
            return position;
    return std::nullopt;
}

// Returns false only when the Esc bit was set, and clears that bit on every call, so the next
// cancel returns true unless Esc is pressed again.
bool CancelLeavesWizard(int& pendingInteraction)
{
    const bool escPressed = (pendingInteraction & kEscPressed) != 0;
    pendingInteraction &= ~kEscPressed;
    return !escPressed;
}

WizardSheet::WizardSheet(const QString& pictureFolder, QWidget* parent)
    : QWidget(parent), leftPanel_(new QWidget(this)), pages_(new QStackedWidget(this)), group_(new QButtonGroup(this)),
      marker_(nullptr), sendData_(new QPushButton("Send data to Module", this)),
      sendChanges_(new QPushButton("Send changes", this)), saveTemplate_(new QPushButton("Save New Template", this)),
      printReport_(MakeButton(this, "PrintReportButton", "Print report")), cancel_(new QPushButton("Cancel", this)),
      readOption_(new QCheckBox("Read QRL5 settings on connect", this))
{
    setObjectName("WizardSheet");
    leftPanel_->setObjectName("StepPanel");
    // The 20 extra pixels hold the 16-pixel marker placed to the right of the buttons.
    leftPanel_->setFixedWidth(kStepWidth + 20);
    leftPanel_->setStyleSheet("#StepPanel { background: #3A3A3A; }");
    pages_->setObjectName("Wizard1");
    sendData_->setObjectName("SendDataButton");
    sendChanges_->setObjectName("SendChangesButton");
    sendChanges_->hide();
    saveTemplate_->setObjectName("SaveTemplateButton");
    cancel_->setObjectName("WizardCancelButton");
    readOption_->setObjectName("ReadSettingsOptionBox");
    readOption_->setChecked(true);
    group_->setObjectName("StepGroup");
    group_->setExclusive(true);

    // Pages are added in index order, so a page's stack index is its kPages index, which the
    // "page" property and Page rely on.
    for (int i = 0; i < kWizardPageCount; ++i)
        pages_->addWidget(MakePage(i));

    for (int pos = 0; pos < kStepCount; ++pos) {
        const StepInfo& info = kSteps[pos];
        auto* b = new QPushButton(info.caption, leftPanel_);
        b->setObjectName(info.objectName);
        b->setCheckable(true);
        b->setFlat(true);
        b->setStyleSheet(kStepStyle);
        // Every button starts at the same top; RestackSteps spreads the visible ones out.
        b->setGeometry(0, kFirstStepTop, kStepWidth, kStepHeight);
        b->setProperty("page", info.page);
        // An empty folder leaves the buttons without glyphs.
        if (!pictureFolder.isEmpty()) {
            b->setIcon(QIcon(pictureFolder + "/" + info.glyph));
            b->setIconSize(QSize(kGlyphSize, kGlyphSize));
        }
        b->setVisible(info.visibleAtStart);
        // The group id is the step position.
        group_->addButton(b, pos);
        steps_[pos] = b;
        connect(b, &QPushButton::clicked, this, [this, b] { StepClicked(b); });
    }
    marker_ = new QLabel(QString::fromUtf8("\u25C0"), leftPanel_);
    marker_->setObjectName("StepMarker");
    marker_->setAlignment(Qt::AlignCenter);
    marker_->setStyleSheet("background: #D76B00; color: white;");
    // The marker sits just right of the buttons, one pixel inside a step's top and bottom;
    // SelectStep moves only its y.
    marker_->setGeometry(kStepWidth, kFirstStepTop + 1, 16, kStepHeight - 2);

    // Left panel below the steps: the event log and the update check ("Save log" stays hidden).
    auto* bottom = new QWidget(leftPanel_);
    auto* bottomLayout = new QVBoxLayout(bottom);
    showEventLog_ = new QPushButton("Show event log", bottom);
    showEventLog_->setObjectName("ShowEventLogButton");
    auto* saveLog = new QPushButton("Save log", bottom);
    saveLog->setObjectName("SaveLogButton");
    saveLog->hide();
    checkUpdates_ = new QPushButton("Check for updates", bottom);
    checkUpdates_->setObjectName("CheckUpdatesButton");
    for (QPushButton* b : {showEventLog_, saveLog, checkUpdates_})
        bottomLayout->addWidget(b);
    bottom->setGeometry(0, 300, kStepWidth, 120);

    // The read option on a line of its own: with the three buttons it would not fit in every language.
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(saveTemplate_);
    buttons->addWidget(printReport_);
    buttons->addStretch();
    buttons->addWidget(sendChanges_);
    buttons->addWidget(sendData_);
    buttons->addWidget(cancel_);
    auto* right = new QVBoxLayout;
    right->addWidget(pages_, 1);
    right->addWidget(readOption_, 0, Qt::AlignRight);
    right->addLayout(buttons);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 6, 6);
    layout->addWidget(leftPanel_);
    layout->addLayout(right, 1);

    // Restacking first gives the buttons their final places, so SelectStep puts the marker beside
    // the first step where it ends up.
    RestackSteps();
    SelectStep(steps_[kStepGsmModem]);
}

QWidget* WizardSheet::MakePage(int index)
{
    auto* page = new QWidget;
    // The title, body and placeholder names are built from the page's name; AddPage finds them
    // again by those names.
    page->setObjectName(kPages[index].objectName);
    auto* title = new QLabel(kPages[index].title, page);
    title->setObjectName(QString(kPages[index].objectName) + "Title");
    QFont f = title->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    title->setFont(f);
    title->setFixedHeight(40);
    title->setStyleSheet("background: white; padding-left: 8px;");
    auto* body = new QWidget(page);
    body->setObjectName(QString(kPages[index].objectName) + "Body");
    // Until a settings page takes the body, it says so rather than stay blank.
    auto* pending = new QLabel(kPendingPageText, body);
    pending->setObjectName(QString(kPages[index].objectName) + "Pending");
    pending->setAlignment(Qt::AlignCenter);
    pending->setStyleSheet("color: #808080;");
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->addWidget(pending);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(title);
    layout->addWidget(body, 1);
    return page;
}

QWidget* WizardSheet::Page(int index) const
{
    return pages_->widget(index);
}

int WizardSheet::CurrentPage() const
{
    return pages_->currentIndex();
}

void WizardSheet::RestackSteps()
{
    // Step 0 is never skipped and sets the start; a hidden step keeps its old place and is passed
    // over. With step 0's bottom at 50, the next visible step moves to y 52.
    int bottom = steps_[0]->geometry().bottom();
    for (int pos = 1; pos < kStepCount; ++pos) {
        QAbstractButton* b = steps_[pos];
        if (b->isHidden())
            continue;
        b->move(b->x(), bottom + 2); // QRect::bottom is the last pixel row: one free row between
        bottom = b->geometry().bottom();
    }
}

void WizardSheet::SelectStep(QAbstractButton* step)
{
    step->setChecked(true);
    const int page = step->property("page").toInt();
    // A page index beyond the stack leaves the current page as it was, but the button is still
    // checked and the marker still moved.
    if (page < pages_->count())
        pages_->setCurrentIndex(page);
    marker_->move(marker_->x(), step->y() + 1);
}

void WizardSheet::AddPage(SettingsPage* page)
{
    QWidget* wizardPage = Page(page->WizardPage());
    // On a second AddPage for the same page, the placeholder is already gone, findChild returns
    // null and the delete does nothing.
    auto* body = wizardPage->findChild<QWidget*>(wizardPage->objectName() + "Body");
    delete body->findChild<QLabel*>(wizardPage->objectName() + "Pending");
    body->layout()->addWidget(page);
    page->SetTitleLabel(wizardPage->findChild<QLabel*>(wizardPage->objectName() + "Title"));
    // Kept so StepClicked can ask the pages of the page being left to store their edits.
    settingsPages_.push_back(page);
}

void WizardSheet::StepClicked(QAbstractButton* step)
{
    // Only the settings pages on the page being left store their pending edits, before the switch.
    for (SettingsPage* page : settingsPages_)
        if (page->WizardPage() == pages_->currentIndex())
            page->StorePendingEdits();
    SelectStep(step);
    RestackSteps();
}

void WizardSheet::Enter(bool settingsLocked)
{
    sendData_->show();
    saveTemplate_->setVisible(!settingsLocked);
    for (QAbstractButton* b : steps_)
        b->setStyleSheet(kStepStyle);
    RestackSteps();
    // The page is switched before StepClicked, so the edits stored there are those of the GSM
    // modem page's settings pages, not of the page shown before.
    pages_->setCurrentIndex(kPageGsmModem);
    StepClicked(steps_[kStepGsmModem]);
}

void WizardSheet::ApplyLayout(const ModelLayout& layout, const ModuleTypeLayout& typeLayout, const SimTypeLayout& sim)
{
    // The remote server step needs both the model layout and the SIM type to allow it.
    steps_[kStepRemoteServer]->setVisible(layout.remoteServerStep && sim.remoteServerStep);
    steps_[kStepInputs]->setVisible(typeLayout.inputsOutputsSteps);
    steps_[kStepOutputs]->setVisible(typeLayout.inputsOutputsSteps);
    RestackSteps();
}

} // namespace qrl::gui
