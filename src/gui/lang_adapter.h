#pragma once

// Puts a language of the language file on the program's windows, and describes the windows for
// "Generate LangFile". Windows are top-level widgets found by object name without regard to case;
// controls are their children (widgets, actions, button groups) found by object name.

#include "lang/lang_file.h"
#include "lang/lang_generate.h"

#include <QList>
#include <QString>
#include <string>
#include <vector>

class QWidget;

namespace qrl::gui {

QString ToQString(std::u16string_view text);
WideString ToWideString(const QString& text);

// Translates the given windows into a language (kCurrentLanguage allowed): window captions, then every
// control entry whose class key fits the control's kind. Entries naming a missing window or control, or a
// control of another kind, change nothing. Combo boxes keep their selected index while it is still valid.
void TranslateWindows(const TLangObject& lang, int language, const QList<QWidget*>& windows);

// The control entries of a language that do not address exactly one control of a kind that fits their class
// key, in the windows given (windows the file names but that are not given are skipped), each as
// "window.control: why". The pseudo control naming the language is no control and is skipped.
std::vector<std::string> UnresolvedControlEntries(const TLangObject& lang, int language,
                                                  const QList<QWidget*>& windows);

// Makes language [index] current and translates every top-level window; false (and nothing changes) for
// an index outside the list.
bool ApplyLanguage(TLangObject& lang, int index);

// The windows' names, captions and their named controls of the kinds a language file holds, with the
// class keys they are written with.
std::vector<WindowDescription> DescribeWindows(const QList<QWidget*>& windows);
// DescribeWindows of every top-level window.
std::vector<WindowDescription> DescribeAllWindows();

} // namespace qrl::gui
