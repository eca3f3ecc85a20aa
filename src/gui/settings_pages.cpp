/*
 * Builds the wizard's settings pages and adds them to the sheet in a fixed order, from the GSM
 * modem page to the remote page. Only the GSM modem page is given data from a file: the APN list
 * read from APN.txt in dataFolder before the page is added.
 */
#include "gui/settings_pages.h"

#include "gui/advanced_page.h"
#include "gui/cloud_page.h"
#include "gui/gsm_modem_page.h"
#include "gui/inputs_page.h"
#include "gui/outputs_page.h"
#include "gui/phrases_page.h"
#include "gui/remote_page.h"
#include "gui/reporting_page.h"
#include "gui/users_page.h"
#include "gui/wizard_steps.h"
#include "gui/zone_voice_page.h"
#include "settings/catalogues.h"

#include <filesystem>

namespace qrl::gui {

void BuildSettingsPages(WizardSheet& sheet, PageContext& context, const QString& dataFolder)
{
    // The folder as a filesystem path, so file names can be joined to it with /.
    const std::filesystem::path data(dataFolder.toStdString());

    auto* gsm = new GsmModemPage(context);
    gsm->SetApnList(LoadApnList(data / "APN.txt"));
    sheet.AddPage(gsm);
    sheet.AddPage(new UsersPage(context));
    sheet.AddPage(new ReportingPage(context));
    sheet.AddPage(new PhrasesPage(context));
    sheet.AddPage(new InputsPage(context));
    sheet.AddPage(new OutputsPage(context));
    sheet.AddPage(new AdvancedPage(context));
    sheet.AddPage(new ZoneVoicePage(context));
    sheet.AddPage(new CloudPage(context));
    sheet.AddPage(new RemotePage(context));
}

} // namespace qrl::gui
