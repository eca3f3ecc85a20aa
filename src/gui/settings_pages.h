#pragma once
// The settings pages of the wizard, built in one place: a new page is one line here.

#include <QString>

namespace qrl::gui {

class WizardSheet;
struct PageContext;

// Builds every settings page and places it on the sheet. dataFolder holds the delivered files (APN.txt).
void BuildSettingsPages(WizardSheet& sheet, PageContext& context, const QString& dataFolder);

} // namespace qrl::gui
