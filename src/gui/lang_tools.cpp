/*
 * Carries out the language-file tools. ProgramWindows gathers the named top-level windows in a
 * fixed order. The check and the generator report their outcome as editor notices, which
 * ShowEditorNotices shows as message boxes one after another. GenerateLangFile describes the given
 * windows and writes them as one language numbered like the current one.
 */
#include "gui/lang_tools.h"

#include "gui/dialogs.h"
#include "gui/lang_adapter.h"
#include "lang/lang_file.h"
#include "lang/lang_generate.h"
#include "util/codepage.h"

#include <QApplication>
#include <QWidget>

namespace qrl::gui {
namespace {

// Information leaves the switch and ends as an information box, as does any value outside the
// three cases.
MessageKind MessageKindOf(EditorNoticeKind kind)
{
    switch (kind) {
    case EditorNoticeKind::Warning:
        return MessageKind::Warning;
    case EditorNoticeKind::Error:
        return MessageKind::Error;
    case EditorNoticeKind::Information:
        break;
    }
    return MessageKind::Information;
}

} // namespace

// The name list is the outer loop, so the result follows kProgramWindowOrder, not the order of
// topLevelWidgets. The break keeps only the first window of each name. Names with no window are
// skipped, so the list can hold fewer than seven.
QList<QWidget*> ProgramWindows()
{
    const QList<QWidget*> topLevel = QApplication::topLevelWidgets();
    QList<QWidget*> ordered;
    for (const char* name : kProgramWindowOrder) {
        for (QWidget* window : topLevel) {
            if (window->objectName() == QLatin1String(name)) {
                ordered.append(window);
                break;
            }
        }
    }
    return ordered;
}

void ShowEditorNotices(const std::vector<EditorNotice>& notices)
{
    for (const EditorNotice& notice : notices)
        WideMessagedlg(notice.text, MessageKindOf(notice.kind), kButtonOk);
}

void ShowLangCheck(const TLangObject& lang)
{
    ShowEditorNotices({{EditorNoticeKind::Information, AnsiToWide(CheckReport(lang))}});
}

bool GenerateLangFile(const TLangObject& lang, const QList<QWidget*>& windows, const std::string& fileName)
{
    const Language* current = lang.LanguageAt(kCurrentLanguage);
    std::string error;
    // With no current language the generated language is numbered 0.
    if (!WriteGeneratedLangFile(fileName, DescribeWindows(windows), current ? current->number : 0, &error)) {
        ShowEditorNotices({{EditorNoticeKind::Error, Utf8ToWide(error)}});
        return false;
    }
    ShowEditorNotices({{EditorNoticeKind::Information, Utf8ToWide("Written: " + fileName)}});
    return true;
}

} // namespace qrl::gui
