#pragma once

// The language file comps.txt: every caption and message of the program in several languages. Per language
// it holds the texts of the windows' controls (found by window and control name) and a numbered list of
// phrases the code asks for by number. All texts are 8-bit text in the code page of the language's charset.

#include "util/bytes.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qrl {

// The pseudo control of a form whose text is the language's name in the language list.
inline constexpr std::string_view kLanguageNameControl = "KALBA999";

// The fixed name of the language file in the program's folder, also named by the bad-line message.
inline constexpr std::string_view kLangFileName = "comps.txt";
// The file "Generate LangFile" writes.
inline constexpr std::string_view kGeneratedLangFileName = "comps2.txt";
// Language index that stands for the current language in phrase lookups.
inline constexpr int kCurrentLanguage = 0xFFFF;
// Charset reported for a language index outside the list.
inline constexpr int kNoCharset = 255;

// One control's texts in one window ("&" line).
struct ControlEntry
{
    AnsiString name;     // control name, up to 30 characters
    AnsiString classKey; // the kind of control the texts are meant for, up to 30 characters
    AnsiString text;     // caption, or the TAB-separated items of a combo box
    AnsiString hint;     // tool tip, or the TAB-separated items of a radio group
};

// One window's caption and controls ("=" line and the "&" lines after it).
struct FormEntry
{
    AnsiString name;    // window name, up to 30 characters
    AnsiString caption; // up to 100 characters
    std::vector<ControlEntry> controls;
};

// One language ("%" line and everything up to the next one).
struct Language
{
    AnsiString name;        // up to 30 characters; the key remembered in Settings.ini
    WideString displayName; // shown in the language list; from the pseudo control kLanguageNameControl
    int charset = 0;        // character set of the texts; picks the code page
    int number = 0;         // kept only to be written back into a generated file
    std::vector<FormEntry> forms;
    std::vector<AnsiString> phrases; // phrase N is phrases[N - 1]
};

// The names the rest of the program (and the file format's own vocabulary) uses for these records.
using tkomponentas = ControlEntry;
using tforma = FormEntry;
using tsoobshenije = AnsiString;
using tkalba = Language;
using TKalbos = std::vector<Language>;

// The Windows code page of a language charset: 161 Greek, 162 Turkish, 163 Vietnamese, 186 Baltic,
// 204 Cyrillic, every other charset Central European (1250).
int CodePageOfCharset(int charset);

// A decimal integer of the "%" line: optional leading blanks, an optional sign, digits only, 32-bit range.
std::optional<int> ParseLangInteger(std::string_view text);

// Outcome of loading the language file; message is empty on success.
struct LoadResult
{
    bool ok = false;
    std::string message;
};

// The translation engine: all languages of the language file in memory, the current one, phrase lookup,
// and the consistency check between languages.
class TLangObject
{
public:
    // An engine without a file; fill it with LoadFromText.
    TLangObject() = default;
    // An engine for this file. Raises FileError("File do not exist: " + fileName) when there is no such
    // file. Nothing is loaded yet.
    explicit TLangObject(std::string fileName);

    // Reads the file again (see LoadFromText). "Not found comps.txt" when it cannot be read.
    LoadResult Load();
    // Replaces all languages with those of the file content. Loading stops at the first bad line with
    // "<line number> bloga eilute comps.txt"; what was read before it stays, except that a bad "%" line
    // empties the whole list. Never fails otherwise; the current index is kept when it is still valid,
    // else the first language becomes current.
    LoadResult LoadFromText(std::string_view content);

    const std::string& FileName() const { return fileName_; }
    const TKalbos& Languages() const { return languages_; }
    int LanguageCount() const { return static_cast<int>(languages_.size()); }
    int CurrentIndex() const { return current_; }
    // Name of the current language; empty when there are no languages.
    AnsiString CurrentName() const;

    // Makes the language with exactly this (case-sensitive) name current. When there is none, the first
    // language becomes current and the result is false.
    bool SelectByName(std::string_view name);
    // Makes language [index] current; false (and no change) for an index outside the list. Translating
    // the open windows is the GUI's part.
    bool Select(int index);

    // Phrase [number] (counted from 1) of a language, as 8-bit text in that language's code page.
    // kCurrentLanguage means the current language. Empty for a number or language outside the lists.
    AnsiString Phrase(int number, int language = kCurrentLanguage) const;
    // The same phrase as Unicode, converted with the language's code page.
    WideString PhraseWide(int number, int language = kCurrentLanguage) const;
    // Number of phrases of a language (kCurrentLanguage allowed); 0 outside the list.
    int PhraseCount(int language = kCurrentLanguage) const;
    // The charset of language [index]; kNoCharset outside the list.
    int Charset(int language) const;
    // The code page of a language's texts (kCurrentLanguage allowed); that of kNoCharset outside the list.
    int CodePage(int language = kCurrentLanguage) const;
    // 8-bit text of a language converted to Unicode with its code page.
    WideString ToWide(std::string_view text, int language = kCurrentLanguage) const;
    // The display names of all languages, in file order.
    std::vector<WideString> DisplayNames() const;
    // The language record itself (kCurrentLanguage allowed); nullptr outside the list.
    const Language* LanguageAt(int language) const;

    // The differences between languages in numbers of forms, controls per form and phrases, one line
    // (ending in CR LF) per difference; empty when all languages agree.
    AnsiString Check() const;

private:
    int Resolve(int language) const { return language == kCurrentLanguage ? current_ : language; }

    std::string fileName_;
    TKalbos languages_;
    int current_ = 0;
};

} // namespace qrl
