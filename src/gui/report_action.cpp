/*
 * Builds and saves the configuration report. PrintReport first has every settings page store its
 * pending edits. It then asks for a file name, adds ".pdf" when the name has no suffix, and
 * confirms any overwrite. It builds the report from ModuleConfig and the facts that FactsOf
 * gathers, writes it, and opens the written file. A write failure shows the writer's error text
 * and stops before anything is opened.
 */
#include "gui/report_action.h"

#include "gui/dialogs.h"
#include "gui/settings_page.h"
#include "gui/wizard_steps.h"
#include "library/library_ops.h"
#include "link/qrl2.h"
#include "report/config_report.h"
#include "settings/module_config.h"
#include "settings/session_controller.h"
#include "util/codepage.h"
#include "util/ini.h"
#include "util/phrase_ids.h"

#include <QAbstractButton>
#include <QDate>
#include <QFileInfo>
#include <string>

namespace qrl::gui {
namespace {

// What the report says about the module: the connected one's own strings, else the model a template named.
ReportFacts FactsOf(const WizardSheet& wizard, const ModuleConfig& config, const TQRL2& link)
{
    ReportFacts facts;
    // Without a connection only the product is filled here, from the model name held in the module
    // state; serial and firmware are left as the struct holds them.
    if (link.Connected()) {
        const library::ModuleFacts module = library::FactsOf(config, link);
        facts.product = module.product;
        facts.serial = module.serial;
        facts.firmware = module.firmware;
    } else {
        facts.product = WideToUtf8(AnsiToWide(config.State().modelName));
    }
    // The date is the local date in ISO form, for example "2024-03-05".
    facts.date = QDate::currentDate().toString(Qt::ISODate).toStdString();
    // The steps as the step buttons name them in the current language.
    for (int position = 0; position < kStepCount; ++position)
        facts.stepHeadings[StepDesignName(position)] = wizard.Step(position)->text().trimmed().toStdString();
    return facts;
}

} // namespace

void PrintReport(WizardSheet& wizard, const ModuleConfig& config, const TQRL2& link, const SessionController& session)
{
    // Nothing happens while the session is busy: no dialog is opened and no file is written.
    if (session.Busy())
        return;
    // This runs before the file dialog, so text still being typed, such as a spin box value,
    // reaches the configuration that is reported.
    for (SettingsPage* page : wizard.SettingsPages())
        page->StorePendingEdits();
    const QString folder = QString::fromStdString(UserFilesFolder());
    QString name = MessageService::Instance().SaveFileName(QString(), folder, "PDF (*.pdf);;HTML (*.html)");
    if (name.isEmpty())
        return;
    // "setup" becomes "setup.pdf", while "setup.html" keeps its suffix.
    if (QFileInfo(name).suffix().isEmpty())
        name += ".pdf";
    if (!ConfirmOverwrite(name))
        return;
    std::string error;
    // On failure WriteConfigReport fills error, and that text is shown as is.
    if (!WriteConfigReport(name.toStdString(), BuildConfigReport(config, FactsOf(wizard, config, link)), &error)) {
        WideMessagedlg(QString::fromStdString(error), MessageKind::Error, kButtonOk);
        return;
    }
    MessageService::Instance().OpenDocument(name);
}

} // namespace qrl::gui
