#pragma once
// The language-file tools of the service page: "Comps OK?" (the consistency check), "Generate LangFile"
// (a language file written from the program's windows as they are) and the notices of the phrase editor.

#include "lang/phrase_insert.h"

#include <array>
#include <QList>
#include <string>
#include <vector>

class QWidget;

namespace qrl {
class TLangObject;
}

namespace qrl::gui {

// The program's windows by name, in the order the program creates them: main window, phrase editor,
// compressed log, progress window, pop-up, live log, update notice.
inline constexpr std::array<const char*, 7> kProgramWindowOrder{
    "Form1", "CompsEditorForm", "LDForm", "Form5", "PopupForm", "LogF", "UpdateForm",
};

// The top-level windows of kProgramWindowOrder that exist, in that order (the first of each name).
QList<QWidget*> ProgramWindows();

// Shows the notices of the language tools in the program's message boxes, in order.
void ShowEditorNotices(const std::vector<EditorNotice>& notices);

// "Comps OK?": the check's report of the loaded language object, or "comps.txt OK".
void ShowLangCheck(const TLangObject& lang);

// "Generate LangFile": the windows' names, captions and controls as one language numbered like the
// current one, written to fileName; a message says where it went, or why it could not be written.
bool GenerateLangFile(const TLangObject& lang, const QList<QWidget*>& windows, const std::string& fileName);

} // namespace qrl::gui
