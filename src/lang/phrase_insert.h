#pragma once

// Adding one phrase, or one control entry, to every language of the language file at once: the logic of
// the phrase editor window, over the file's lines, with its lists and the reload and check that follow.

#include "util/bytes.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qrl {

class TLangObject;

// The form list entry that chooses phrase mode.
inline constexpr std::string_view kPhraseEntry = "MESSAGE";
// The language whose header's first field is exactly this gets the Lithuanian text.
inline constexpr std::string_view kLithuanianHeader = "%Lithuanian";

struct InsertRequest
{
    AnsiString form;           // an entry of the form list ("=" + window name), or kPhraseEntry
    AnsiString name;           // control mode: control name
    AnsiString classKey;       // control mode: class key
    WideString text;           // the text for every language but the Lithuanian one
    WideString lithuanianText; // the Lithuanian language's text; when empty it gets `text` as well
};

struct InsertResult
{
    bool ok = false;
    // On failure the reason (nothing was inserted); in phrase mode "PhraseIndex: " + phraseIndex.
    std::string message;
    std::vector<AnsiString> lines; // the new file, without empty lines
    int phraseIndex = 0;           // phrase mode: the new phrase's number in the last language
    bool writeFailed = false;      // InsertIntoLangFile: the file could not be replaced and is unchanged
};

// Phrase mode (form == kPhraseEntry): a "$" line after each language's run of phrases. Control mode:
// "&" name TAB class TAB text TAB after the last control of the chosen window in each language. Each
// language gets the text converted with the code page of the charset on its "%" line. Line breaks in the
// texts become blanks (trailing ones are dropped). Refused, with a message, when a phrase text is empty (an
// empty phrase would make the file unloadable) or a control entry lacks its name or class.
InsertResult InsertLangEntry(const std::vector<AnsiString>& lines, const InsertRequest& request);

// InsertLangEntry on the file, which is then replaced by the new lines. nullopt (and nothing happens)
// when the file cannot be read.
std::optional<InsertResult> InsertIntoLangFile(const std::string& fileName, const InsertRequest& request);

// The editor's form list: the distinct first fields of the "=" lines (with their "="), in file order,
// then kPhraseEntry.
std::vector<AnsiString> FormListEntries(const std::vector<AnsiString>& lines);
// The editor's class list: the distinct class keys of the "&" lines, in file order.
std::vector<AnsiString> ClassListEntries(const std::vector<AnsiString>& lines);
// The name proposed for a new control of a class: the class key without a leading "T".
AnsiString DefaultEntryName(std::string_view classKey);

// The editor's two lists as the file gives them; nullopt when the file cannot be read.
struct EditorLists
{
    std::vector<AnsiString> forms;   // FormListEntries
    std::vector<AnsiString> classes; // ClassListEntries
};
std::optional<EditorLists> ReadEditorLists(const std::string& fileName);

// What the editor shows after either list changed: the name field and the class list only for a control
// entry (not while kPhraseEntry is chosen), and the name proposed for the chosen class (nullopt when no
// class is chosen: the typed name stays).
struct EditorListState
{
    bool controlFieldsShown = false;
    std::optional<AnsiString> proposedName;
};
EditorListState EditorListChange(std::string_view form, std::string_view classKey);

// The consistency check's report of a language object, or kLangFileOk when its languages agree.
inline constexpr std::string_view kLangFileOk = "comps.txt OK";
AnsiString CheckReport(const TLangObject& lang);

enum class EditorNoticeKind
{
    Information,
    Warning,
    Error,
};

struct EditorNotice
{
    EditorNoticeKind kind = EditorNoticeKind::Information;
    WideString text;

    bool operator==(const EditorNotice&) const = default;
};

// "Add": the entry goes into every language of the language object's file, which is replaced as a whole
// (a failed write leaves the old file as it was); then the object loads the file again and checks it. The
// notices to show, in order:
// - none when the file cannot be read (nothing happens);
// - a warning with the reason when the entry is refused (the file is not touched);
// - an error naming the file when it cannot be written (the object is not reloaded);
// - in phrase mode "PhraseIndex: N";
// - the check's report (CheckReport) after a successful reload, else an error with the load message.
std::vector<EditorNotice> AddEntryAndReload(TLangObject& lang, const InsertRequest& request);

} // namespace qrl
