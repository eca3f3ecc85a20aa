#include "gui/settings_pages.h"

#include "gui/gsm_modem_page.h"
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
}

} // namespace qrl::gui
