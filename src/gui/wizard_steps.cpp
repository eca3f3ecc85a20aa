#include "gui/wizard_steps.h"

#include "settings/module_state.h"

#include <QButtonGroup>
#include <QHBoxLayout>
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

struct StepInfo
{
    const char* objectName;
    const char* caption;
    int page;
    bool visibleAtStart;
};
// By position in the column.
constexpr std::array<StepInfo, kStepCount> kSteps{{
    {"StepGsmModem", "GSM Modem", kPageGsmModem, true},
    {"StepCloud", "SKYRELAY", kPageCloud, true},
    {"StepGprs", "GPRS", kPageGprs, true},
    {"StepUsers", "Users", kPageUsers, true},
    {"StepPhrases", "Phrases", kPagePhrases, true},
    {"StepInputs", "Inputs", kPageInputs, true},
    {"StepOutputs", "Outputs", kPageOutputs, true},
    {"StepAdvanced", "Advanced settings", kPageAdvanced, false},
    {"StepRemoteServer", "Remote server", kPageRemoteServer, false},
    {"StepZoneVoice", "Zone voice indexes", kPageZoneVoice, false},
}};

constexpr const char* kStepStyle = "QPushButton { background: #E87400; color: white; border: 1px solid #E87400;"
                                   " text-align: left; padding-left: 12px; }"
                                   "QPushButton:checked, QPushButton:pressed, QPushButton:focus"
                                   " { background: #D76B00; border-color: #D76B00; }";

} // namespace

WindowSizing SizingForScreen(QSize screen)
{
    WindowSizing s;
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

bool CancelLeavesWizard(int& pendingInteraction)
{
    const bool escPressed = (pendingInteraction & kEscPressed) != 0;
    pendingInteraction &= ~kEscPressed;
    return !escPressed;
}

WizardSheet::WizardSheet(QWidget* parent)
    : QWidget(parent), leftPanel_(new QWidget(this)), pages_(new QStackedWidget(this)), group_(new QButtonGroup(this)),
      marker_(nullptr), sendData_(new QPushButton("Send data to Module", this)),
      saveTemplate_(new QPushButton("Save New Template", this)), cancel_(new QPushButton("Cancel", this))
{
    setObjectName("WizardSheet");
    leftPanel_->setObjectName("StepPanel");
    leftPanel_->setFixedWidth(kStepWidth + 20);
    leftPanel_->setStyleSheet("#StepPanel { background: #3A3A3A; }");
    pages_->setObjectName("Wizard1");
    sendData_->setObjectName("SendDataButton");
    saveTemplate_->setObjectName("SaveTemplateButton");
    cancel_->setObjectName("WizardCancelButton");
    group_->setObjectName("StepGroup");
    group_->setExclusive(true);

    for (int i = 0; i < kWizardPageCount; ++i)
        pages_->addWidget(MakePage(i));

    for (int pos = 0; pos < kStepCount; ++pos) {
        const StepInfo& info = kSteps[pos];
        auto* b = new QPushButton(info.caption, leftPanel_);
        b->setObjectName(info.objectName);
        b->setCheckable(true);
        b->setFlat(true);
        b->setStyleSheet(kStepStyle);
        b->setGeometry(0, kFirstStepTop, kStepWidth, kStepHeight);
        b->setProperty("page", info.page);
        b->setVisible(info.visibleAtStart);
        group_->addButton(b, pos);
        steps_[pos] = b;
        connect(b, &QPushButton::clicked, this, [this, b] { StepClicked(b); });
    }
    marker_ = new QLabel(QString::fromUtf8("\u25C0"), leftPanel_);
    marker_->setObjectName("StepMarker");
    marker_->setAlignment(Qt::AlignCenter);
    marker_->setStyleSheet("background: #D76B00; color: white;");
    marker_->setGeometry(kStepWidth, kFirstStepTop + 1, 16, kStepHeight - 2);

    // Left panel below the steps: the log and update buttons of later pages.
    auto* bottom = new QWidget(leftPanel_);
    auto* bottomLayout = new QVBoxLayout(bottom);
    for (const auto& [name, text] :
         {std::pair{"ShowEventLogButton", "Show event log"}, std::pair{"SaveLogButton", "Save log"},
          std::pair{"CheckUpdatesButton", "Check for updates"}}) {
        auto* b = new QPushButton(text, bottom);
        b->setObjectName(name);
        bottomLayout->addWidget(b);
    }
    leftPanel_->findChild<QPushButton*>("SaveLogButton")->hide();
    bottom->setGeometry(0, 300, kStepWidth, 120);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(saveTemplate_);
    buttons->addStretch();
    buttons->addWidget(sendData_);
    buttons->addWidget(cancel_);
    auto* right = new QVBoxLayout;
    right->addWidget(pages_, 1);
    right->addLayout(buttons);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 6, 6);
    layout->addWidget(leftPanel_);
    layout->addLayout(right, 1);

    RestackSteps();
    SelectStep(steps_[kStepGsmModem]);
}

QWidget* WizardSheet::MakePage(int index)
{
    auto* page = new QWidget;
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
    if (page < pages_->count())
        pages_->setCurrentIndex(page);
    marker_->move(marker_->x(), step->y() + 1);
}

void WizardSheet::StepClicked(QAbstractButton* step)
{
    if (pages_->currentIndex() == kPageUsers && BeforeLeavingUsers)
        BeforeLeavingUsers();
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
    pages_->setCurrentIndex(kPageGsmModem);
    StepClicked(steps_[kStepGsmModem]);
}

void WizardSheet::ApplyLayout(const ModelLayout& layout, const ModuleTypeLayout& typeLayout)
{
    steps_[kStepRemoteServer]->setVisible(layout.remoteServerStep);
    steps_[kStepInputs]->setVisible(typeLayout.inputsOutputsSteps);
    steps_[kStepOutputs]->setVisible(typeLayout.inputsOutputsSteps);
    RestackSteps();
}

} // namespace qrl::gui
