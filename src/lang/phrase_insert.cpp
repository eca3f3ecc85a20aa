/*
 * Adds one entry to every language of the language file at once. The entry is either a phrase
 * after each language's run of "$" lines, or a control line after a named window's "&" lines. Each
 * language's text is converted with the charset on its "%" line, and a separate text is used for
 * the Lithuanian language when one is given. InsertIntoLangFile reads, edits and atomically
 * rewrites the file, and AddEntryAndReload then reloads the engine and reports its check. The
 * other functions fill and update the editor's window and class lists.
 */
#include "lang/phrase_insert.h"

#include "lang/lang_file.h"
#include "util/codecs.h"
#include "util/codepage.h"
#include "util/file_io.h"

#include <algorithm>
#include <system_error>

namespace qrl {
namespace {

std::string_view FirstField(std::string_view line)
{
    // With no TAB, find gives npos and substr takes the whole line.
    return line.substr(0, line.find('\t'));
}

std::string_view SecondField(std::string_view line)
{
    const std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos)
        return {};
    line.remove_prefix(tab + 1);
    return FirstField(line);
}

// A memo's text on one line: trailing line breaks dropped, every other run of them a blank.
template <typename Char>
std::basic_string<Char> OneLine(std::basic_string_view<Char> text)
{
    auto isBreak = [](Char c) { return c == Char('\r') || c == Char('\n'); };
    // Example: "a\r\n\r\nb\r\n" first loses its trailing "\r\n", then the inner run "\r\n\r\n"
    // becomes one blank, giving "a b".
    while (!text.empty() && isBreak(text.back()))
        text.remove_suffix(1);
    std::basic_string<Char> line;
    bool inBreak = false;
    for (Char c : text) {
        if (!isBreak(c))
            line += c;
        else if (!inBreak)
            line += Char(' ');
        inBreak = isBreak(c);
    }
    return line;
}

AnsiString OneLine(const AnsiString& text)
{
    return OneLine(std::string_view(text));
}

WideString OneLine(const WideString& text)
{
    return OneLine(std::u16string_view(text));
}

// The text a language gets, chosen and converted when its "%" line is met.
class LanguageText
{
public:
    explicit LanguageText(const InsertRequest& request)
        : text_(OneLine(request.text)), lithuanian_(OneLine(request.lithuanianText))
    {
    }

    void EnterLanguage(std::string_view header)
    {
        // The Lithuanian text is used only when the name field equals kLithuanianHeader and that
        // text is not empty after OneLine.
        const bool lithuanian = FirstField(header) == kLithuanianHeader && !lithuanian_.empty();
        const std::optional<int> charset = ParseLangInteger(SecondField(header));
        // A missing or unreadable charset field counts as 0, which falls to the Central European
        // code page.
        current_ = WideToAnsi(lithuanian ? lithuanian_ : text_, CodePageOfCharset(charset.value_or(0)));
    }

    const AnsiString& Current() const { return current_; }

private:
    WideString text_;
    WideString lithuanian_;
    AnsiString current_;
};

void InsertPhrase(const std::vector<AnsiString>& lines, LanguageText& text, InsertResult& result)
{
    // pending means the last line was a "$" line, so the new phrase goes after the last line of a
    // run, just before the next other line or at the end of the file. A language with no "$" lines
    // gets no phrase.
    bool pending = false;
    int runLength = 0;
    for (const AnsiString& line : lines) {
        if (line.starts_with('$')) {
            result.lines.push_back(line);
            pending = true;
            ++runLength;
            continue;
        }
        if (pending) {
            result.lines.push_back("$" + text.Current());
            pending = false;
        }
        runLength = 0;
        if (line.starts_with('%'))
            text.EnterLanguage(line);
        result.lines.push_back(line);
    }
    if (pending)
        result.lines.push_back("$" + text.Current());
    // runLength is reset by every other line, so only a run still open at the end counts: a file
    // ending in three "$" lines gives 4, and one ending otherwise gives 1.
    result.phraseIndex = runLength + 1;
    result.message = "PhraseIndex: " + std::to_string(result.phraseIndex);
}

void InsertControl(const std::vector<AnsiString>& lines, const InsertRequest& request, LanguageText& text,
                   InsertResult& result)
{
    const AnsiString name = OneLine(request.name);
    const AnsiString classKey = OneLine(request.classKey);
    bool insideForm = false;
    for (const AnsiString& line : lines) {
        // After the matching "=" line its "&" lines are copied, and the new control goes in at the
        // first other line, so it ends that window's list.
        if (insideForm) {
            if (line.starts_with('&')) {
                result.lines.push_back(line);
                continue;
            }
            // The trailing TAB leaves the hint field empty.
            result.lines.push_back("&" + name + "\t" + classKey + "\t" + text.Current() + "\t");
            insideForm = false;
        }
        // FirstField keeps the leading "=", as do the entries of FormListEntries. Every window
        // with this name in every language gets the entry, and a name found nowhere changes
        // nothing but still succeeds.
        if (line.starts_with('=') && FirstField(line) == request.form)
            insideForm = true;
        // The pending control is written before this check, so it still gets the previous
        // language's text.
        if (line.starts_with('%'))
            text.EnterLanguage(line);
        result.lines.push_back(line);
    }
    // A window that ends the file gets its control here.
    if (insideForm)
        result.lines.push_back("&" + name + "\t" + classKey + "\t" + text.Current() + "\t");
}

} // namespace

InsertResult InsertLangEntry(const std::vector<AnsiString>& lines, const InsertRequest& request)
{
    InsertResult result;
    const bool phraseMode = request.form == kPhraseEntry;
    if (phraseMode && OneLine(request.text).empty()) {
        result.message = "Nothing added: the phrase text is empty";
        return result;
    }
    if (!phraseMode && (OneLine(request.name).empty() || OneLine(request.classKey).empty())) {
        result.message = "Nothing added: the control needs a name and a class";
        return result;
    }
    std::vector<AnsiString> kept;
    kept.reserve(lines.size());
    // Empty lines are dropped before editing, so they are gone from the rewritten file.
    std::copy_if(lines.begin(), lines.end(), std::back_inserter(kept), [](const AnsiString& l) { return !l.empty(); });
    result.lines.reserve(kept.size() + 16);
    LanguageText text(request);
    if (phraseMode)
        InsertPhrase(kept, text, result);
    else
        InsertControl(kept, request, text, result);
    result.ok = true;
    return result;
}

std::optional<InsertResult> InsertIntoLangFile(const std::string& fileName, const InsertRequest& request)
{
    const std::optional<std::string> content = ReadFileBytes(fileName);
    // nullopt means the file could not be read, and AddEntryAndReload then shows no notice at all.
    if (!content)
        return std::nullopt;
    InsertResult result = InsertLangEntry(SplitTextLines(*content), request);
    if (!result.ok)
        return result;
    std::error_code error;
    // On a failed write the edited lines stay in the result, but ok turns false and writeFailed
    // marks an error rather than a refusal.
    if (!WriteFileAtomically(fileName, JoinTextLines(result.lines), &error)) {
        result.ok = false;
        result.writeFailed = true;
        result.message = "Cannot write " + fileName + ": " + error.message();
    }
    return result;
}

std::vector<AnsiString> FormListEntries(const std::vector<AnsiString>& lines)
{
    std::vector<AnsiString> entries;
    for (const AnsiString& line : lines) {
        if (!line.starts_with('='))
            continue;
        AnsiString entry(FirstField(line));
        if (std::find(entries.begin(), entries.end(), entry) == entries.end())
            entries.push_back(std::move(entry));
    }
    // The phrase pseudo entry always ends the list, after the window names in first-seen order
    // without repeats.
    entries.emplace_back(kPhraseEntry);
    return entries;
}

std::vector<AnsiString> ClassListEntries(const std::vector<AnsiString>& lines)
{
    std::vector<AnsiString> entries;
    for (const AnsiString& line : lines) {
        if (!line.starts_with('&'))
            continue;
        AnsiString entry(SecondField(line));
        if (!entry.empty() && std::find(entries.begin(), entries.end(), entry) == entries.end())
            entries.push_back(std::move(entry));
    }
    return entries;
}

AnsiString DefaultEntryName(std::string_view classKey)
{
    // Example: "TButton" proposes "Button"; a key that does not start with T is proposed
    // unchanged.
    if (classKey.starts_with('T'))
        classKey.remove_prefix(1);
    return AnsiString(classKey);
}

std::optional<EditorLists> ReadEditorLists(const std::string& fileName)
{
    const std::optional<std::string> content = ReadFileBytes(fileName);
    if (!content)
        return std::nullopt;
    const std::vector<AnsiString> lines = SplitTextLines(*content);
    return EditorLists{FormListEntries(lines), ClassListEntries(lines)};
}

EditorListState EditorListChange(std::string_view form, std::string_view classKey)
{
    EditorListState state;
    state.controlFieldsShown = form != kPhraseEntry;
    if (!classKey.empty())
        state.proposedName = DefaultEntryName(classKey);
    return state;
}

AnsiString CheckReport(const TLangObject& lang)
{
    AnsiString report = lang.Check();
    return report.empty() ? AnsiString(kLangFileOk) : report;
}

std::vector<EditorNotice> AddEntryAndReload(TLangObject& lang, const InsertRequest& request)
{
    std::vector<EditorNotice> notices;
    const std::optional<InsertResult> inserted = InsertIntoLangFile(lang.FileName(), request);
    if (!inserted)
        return notices;
    if (!inserted->ok) {
        // Refused before anything was written, or the write failed and the old file stays.
        notices.push_back({inserted->writeFailed ? EditorNoticeKind::Error : EditorNoticeKind::Warning,
                           Utf8ToWide(inserted->message)});
        return notices;
    }
    // Only a phrase insert carries a message (its index); it is shown before the reload.
    if (!inserted->message.empty())
        notices.push_back({EditorNoticeKind::Information, Utf8ToWide(inserted->message)});
    // Reloading applies the edit to the running engine, and a load failure is shown as an error in
    // place of the check report.
    const LoadResult loaded = lang.Load();
    if (loaded.ok)
        notices.push_back({EditorNoticeKind::Information, AnsiToWide(CheckReport(lang))});
    else
        notices.push_back({EditorNoticeKind::Error, Utf8ToWide(loaded.message)});
    return notices;
}

} // namespace qrl
