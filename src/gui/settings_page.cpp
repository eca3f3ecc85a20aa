/*
 * Supplies the default steps of every settings page: ShowModel lays the page out before its
 * bindings show every value, ShowGroup hands one group to the bindings, and status, lock, busy and
 * blink do nothing unless a page overrides them.
 */
#include "gui/settings_page.h"

#include "settings/module_config.h"

#include <QLabel>

namespace qrl::gui {

SettingsPage::SettingsPage(PageContext& context, int wizardPage, QWidget* parent)
    : QWidget(parent), context_(context), bindings_(context.config), wizardPage_(wizardPage)
{
}

QString SettingsPage::Title() const
{
    // Empty until the sheet has placed the page and given it its title label.
    return title_ ? title_->text() : QString();
}

void SettingsPage::ShowModel()
{
    ShowLayout();
    bindings_.ShowAll();
}

void SettingsPage::ShowGroup(SettingsGroup group)
{
    bindings_.Show(group);
}

void SettingsPage::ShowStatus(const StatusDisplay&) {}

void SettingsPage::ApplyLock(bool) {}

void SettingsPage::ShowBusy(LongOperation) {}

void SettingsPage::Blink(int) {}

} // namespace qrl::gui
