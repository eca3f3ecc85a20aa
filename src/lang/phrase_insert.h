#pragma once

// Adding one phrase, or one control entry, to every language of the language file at once: the logic of
// the phrase editor window, over the file's lines.

#include "util/bytes.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qrl {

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

} // namespace qrl
