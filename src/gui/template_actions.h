#pragma once
// "Save New Template" and "Load Template": the file dialogs, the overwrite question and the messages around
// the session's template save and load.

#include <functional>
#include <QString>
#include <string>

namespace qrl {
class SessionController;
class TLangObject;
} // namespace qrl

namespace qrl::gui {

class TemplateActions
{
public:
    TemplateActions(SessionController& session, const TLangObject& lang);

    // Asks for a file name (".mpf" added when it has no extension), asks before overwriting, saves and says
    // what happened. A refusal of the model's checks opens the step it names (OpenStep).
    void Save();
    // Asks for a template and loads it. A file that does not check out changes nothing and is reported.
    void Load();
    // Loads a template chosen elsewhere (a configuration the module library kept), with the same messages.
    void LoadFile(const QString& name);

    // The step a refused check names ("Users", "GPRS", ...).
    std::function<void(const std::string& step)> OpenStep;
    // The template with this file name is in the model: the window shows it before "Template loaded".
    std::function<void(const QString& fileName)> Loaded;
    // A template was refused.
    std::function<void()> LoadFailed;

private:
    SessionController& session_;
    const TLangObject& lang_;
    QString folder_; // the open dialog's last folder
};

} // namespace qrl::gui
