#pragma once
// "Print report": the configuration report of the model on screen, saved as a PDF or an HTML file and opened
// with the desktop's viewer for printing.

namespace qrl {
class ModuleConfig;
class SessionController;
class TQRL2;
} // namespace qrl

namespace qrl::gui {

class WizardSheet;

// Asks for a file (".pdf" added when the name has none), asks before overwriting, and writes the report of the
// model with the connected module's product, serial number and firmware, secrets masked, the steps headed as
// the wizard shows them. A file that cannot be written is named in an error box. Nothing while the session is
// busy.
void PrintReport(WizardSheet& wizard, const ModuleConfig& config, const TQRL2& link, const SessionController& session);

} // namespace qrl::gui
