/*
 * Wraps the session's template save and load in dialogs and messages. Save and Load do nothing
 * while the session is busy; otherwise they ask for a file, hand its path to the session and turn
 * the result into message boxes and the OpenStep, Loaded and LoadFailed callbacks. Load remembers
 * the folder of the last chosen file for the next open dialog, and LoadFile does the rest of a
 * load, so a file chosen elsewhere gets the same messages.
 */
#include "gui/template_actions.h"

#include "gui/dialogs.h"
#include "lang/lang_file.h"
#include "settings/session_controller.h"
#include "util/ini.h"
#include "util/phrase_ids.h"

#include <QFileInfo>

namespace qrl::gui {

TemplateActions::TemplateActions(SessionController& session, const TLangObject& lang) : session_(session), lang_(lang)
{
}

void TemplateActions::Save()
{
    if (session_.Busy())
        return;
    MessageService& dialogs = MessageService::Instance();
    const QString filter = PhraseText(phrase::TemplateFileType, "Templates") + " (*.mpf)";
    QString name = dialogs.SaveFileName(QString(), QString::fromStdString(UserFilesFolder()), filter);
    if (name.isEmpty())
        return;
    // A name such as "site" becomes "site.mpf", while "site.bak" keeps its own extension.
    if (QFileInfo(name).suffix().isEmpty())
        name += ".mpf";
    if (!ConfirmOverwrite(name))
        return;
    const std::optional<TemplateSave> saved = session_.SaveTemplate(name.toStdString());
    // When the session gives no result, nothing is said.
    if (!saved)
        return;
    if (saved->refusal) {
        WideMessagedlg(saved->refusal->message, MessageKind::Error, kButtonOk);
        if (OpenStep)
            OpenStep(saved->refusal->step);
        return;
    }
    if (!saved->error.empty()) {
        WideMessagedlg(QString::fromStdString(saved->error), MessageKind::Error, kButtonOk);
        return;
    }
    WideMessagedlg(PhraseText(phrase::TemplateSaved, "Template saved:") + " " + name, MessageKind::Information,
                   kButtonOk);
}

void TemplateActions::Load()
{
    if (session_.Busy())
        return;
    const QString folder = folder_.isEmpty() ? QString::fromStdString(UserFilesFolder()) : folder_;
    const QString name = MessageService::Instance().OpenFileName(QString(), folder, "Templates (*.mpf)");
    if (name.isEmpty())
        return;
    // Only a chosen file updates the remembered folder; a cancelled dialog leaves it as it was.
    folder_ = QFileInfo(name).absolutePath();
    LoadFile(name);
}

void TemplateActions::LoadFile(const QString& name)
{
    const std::optional<TemplateLoadResult> loaded = session_.LoadTemplate(name.toStdString());
    if (!loaded)
        return;
    const PhraseLookup phrases = [this](int number) { return lang_.PhraseWide(number); };
    // The callbacks run before the message boxes, so the window already shows the loaded template
    // when "Template loaded" appears.
    if (!loaded->ok() && LoadFailed)
        LoadFailed();
    if (loaded->ok() && Loaded)
        Loaded(QFileInfo(name).fileName());
    // A later header of the file may have named a foreign model: said, but the load stands.
    for (const WideString& message : TemplateLoadMessages(*loaded, phrases))
        WideMessagedlg(message, MessageKind::Error, kButtonOk);
    if (loaded->ok())
        WideMessagedlg(PhraseText(phrase::TemplateLoaded, "Template loaded"), MessageKind::Information, kButtonOk);
}

} // namespace qrl::gui
