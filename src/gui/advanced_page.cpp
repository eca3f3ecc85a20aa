/*
 * Builds the advanced settings page, which has an owner-name edit bound to the names group and a
 * kiss-off time spin box. The spin box shows seconds, while the reporting group stores
 * milliseconds. The binder fills both fields when their group is shown. The name edit writes back
 * through the binder. The spin box's valueChanged goes to KissOffEdited, which turns seconds back
 * into whole milliseconds and announces the reporting change. ShowLayout hides the kiss-off row
 * for modules without a telephone line.
 */
#include "gui/advanced_page.h"

#include "gui/lang_adapter.h"
#include "gui/widget_helpers.h"
#include "gui/wizard_steps.h"
#include "settings/module_config.h"

#include <algorithm>
#include <cmath>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace qrl::gui {
namespace {

constexpr double kMsPerSecond = 1000.0;
constexpr double kKissOffStep = 0.1; // seconds

} // namespace

AdvancedPage::AdvancedPage(PageContext& context, QWidget* parent) : SettingsPage(context, kPageAdvanced, parent)
{
    setObjectName("AdvancedPage");
    NamesGroup& names = Config().Names();

    ownerName_ = new QLineEdit(this);
    ownerName_->setObjectName("OwnerNameEdit");
    QLabel* ownerLabel = MakeCaption(this, "OwnerNameLabel", "QRL3 owner name:");
    ownerLabel->setBuddy(ownerName_);
    // Both lambdas capture the group by reference, so they read and write the live names group
    // held by Config, not a copy.
    Bind().Text(
        ownerName_, SettingsGroup::Names, [&names] { return ToQString(names.ownerName); },
        [&names](const QString& text) { SetOwnerName(names, ToWideString(text)); }, {kOwnerNameLength});
    // The field opens once the module has reported the name.
    Bind().OnShow(SettingsGroup::Names, [this, &names] { ownerName_->setEnabled(names.ownerNameEnabled); });

    kissOffLabel_ = MakeCaption(this, "KissOffTimeLabel", "PSTN kiss-off time:");
    kissOff_ = new QDoubleSpinBox(this);
    kissOff_->setObjectName("KissOffTimeBox");
    // One decimal matches the 0.1 s step, so a stored time finer than 100 ms is shown rounded to
    // tenths.
    kissOff_->setDecimals(1);
    kissOff_->setSingleStep(kKissOffStep);
    // Both millisecond limits are divided by 1000; a limit of 2500 ms would appear as 2.5.
    kissOff_->setRange(kMinKissOffMs / kMsPerSecond, kMaxKissOffMs / kMsPerSecond);
    kissOff_->setKeyboardTracking(false); // a typed time counts when it is complete
    kissOffLabel_->setBuddy(kissOff_);
    kissOffUnit_ = MakeCaption(this, "KissOffTimeUnitLabel", "sec");
    Bind().OnShow(SettingsGroup::Reporting, [this] { ShowKissOff(); });
    // valueChanged also fires on programmatic changes, which is why ShowKissOff blocks signals
    // while it sets the box.
    connect(kissOff_, &QDoubleSpinBox::valueChanged, this, &AdvancedPage::KissOffEdited);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->addWidget(ownerLabel, 0, 0);
    grid->addWidget(ownerName_, 0, 1, 1, 2);
    grid->addWidget(kissOffLabel_, 1, 0);
    grid->addWidget(kissOff_, 1, 1);
    grid->addWidget(kissOffUnit_, 1, 2);
    grid->setColumnStretch(3, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addLayout(grid);
    layout->addStretch();

    ShowModel();
}

void AdvancedPage::ShowLayout()
{
    // Only modules with a telephone-line interface have a kiss-off time.
    const bool telephoneLine = Config().State().layout.telephoneLine;
    for (QWidget* w :
         {static_cast<QWidget*>(kissOffLabel_), static_cast<QWidget*>(kissOff_), static_cast<QWidget*>(kissOffUnit_)})
        w->setVisible(telephoneLine);
}

void AdvancedPage::StorePendingEdits()
{
    // With keyboard tracking off, typed text becomes a value only on Enter or focus loss.
    // interpretText parses it now, which emits valueChanged and reaches KissOffEdited.
    kissOff_->interpretText();
}

void AdvancedPage::ShowKissOff()
{
    // A time the module holds outside the usual range is shown as it is, not as the nearest limit, since
    // that is what the write sends back.
    const double seconds = Config().Reporting().pstnKissOffMs / kMsPerSecond;
    // setRange can clamp the old value and setValue changes it; with signals blocked, neither
    // reaches KissOffEdited as an edit.
    const QSignalBlocker blocker(kissOff_);
    // The range is rebuilt from the constant limits on each show. With limits of 1.0–5.0 s and a
    // held 7000 ms, it becomes 1.0–7.0 and 7.0 is shown.
    kissOff_->setRange(std::min(seconds, kMinKissOffMs / kMsPerSecond),
                       std::max(seconds, kMaxKissOffMs / kMsPerSecond));
    kissOff_->setValue(seconds);
}

void AdvancedPage::KissOffEdited(double seconds)
{
    // Ignores values set while the binder is filling the page, so showing never counts as an edit.
    if (Bind().Showing())
        return;
    // lround instead of truncation: 2.3 s times 1000 is slightly below 2300 in floating point, and
    // rounding still gives 2300 ms.
    SetKissOff(Config().Reporting(), static_cast<int>(std::lround(seconds * kMsPerSecond)));
    Config().NotifyChanged(SettingsGroup::Reporting);
}

} // namespace qrl::gui
