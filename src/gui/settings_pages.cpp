#include "gui/settings_pages.h"

#include "gui/advanced_page.h"
#include "gui/gsm_modem_page.h"
#include "gui/outputs_page.h"
#include "gui/phrases_page.h"
#include "gui/reporting_page.h"
#include "gui/users_page.h"
#include "gui/wizard_steps.h"
#include "settings/catalogues.h"

#include <filesystem>

namespace qrl::gui {

void BuildSettingsPages(WizardSheet& sheet, PageContext& context, const QString& dataFolder)
{
    const std::filesystem::path data(dataFolder.toStdString());

    auto* gsm = new GsmModemPage(context);
    gsm->SetApnList(LoadApnList(data / "APN.txt"));
    sheet.AddPage(gsm);
    sheet.AddPage(new UsersPage(context));
    sheet.AddPage(new ReportingPage(context));
    sheet.AddPage(new PhrasesPage(context));
    sheet.AddPage(new OutputsPage(context));
    sheet.AddPage(new AdvancedPage(context));
}

} // namespace qrl::gui
