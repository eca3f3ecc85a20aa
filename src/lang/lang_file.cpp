/*
 * Parses a language file into a list of languages, each holding forms with their control entries
 * plus a numbered list of phrases. The first character of a line selects its kind, and the line
 * attaches to the last language or form read. TLangObject owns that list and a current index. Load
 * reads the file, and LoadFromText parses line by line, stopping at the first bad line with its
 * 1-based number. The lookups map a language index through Resolve and a charset through a fixed
 * code-page table, and Check reports languages whose counts of forms, controls or phrases differ.
 */
#include "lang/lang_file.h"

#include "util/codecs.h"
#include "util/codepage.h"
#include "util/file_io.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <optional>
#include <utility>

namespace qrl {
namespace {

// Names and class keys are cut to 30 bytes and form captions to 100; control texts and hints are
// kept whole.
constexpr std::size_t kNameLength = 30;
constexpr std::size_t kCaptionLength = 100;

struct CharsetCodePage
{
    int charset;
    int codePage;
};

// Maps a language's charset number to the Windows code page used to widen its texts.
constexpr std::array<CharsetCodePage, 5> kCharsetCodePages{{
    {161, 1253}, // Greek
    {162, 1254}, // Turkish
    {163, 1258}, // Vietnamese
    {186, 1257}, // Baltic
    {204, 1251}, // Cyrillic
}};
constexpr int kOtherCharsetCodePage = 1250; // Central European

// Class keys (in lower case) whose text is the whole rest of the line: the combo box items.
constexpr std::array<std::string_view, 3> kComboKeys{"tcombobox", "ttntcombobox", "tflatcombobox"};
// Class keys (in lower case) whose hint is the whole rest of the line: the radio group items.
constexpr std::array<std::string_view, 2> kRadioGroupKeys{"tradiogroup", "ttntradiogroup"};

// A plain linear search; the key lists hold at most three entries.
template <std::size_t N>
bool IsOneOf(std::string_view value, const std::array<std::string_view, N>& list)
{
    for (std::string_view entry : list) {
        if (entry == value)
            return true;
    }
    return false;
}

// Takes the text before the next TAB off rest, together with the TAB; without a TAB the whole rest.
std::string_view NextField(std::string_view& rest)
{
    const std::size_t tab = rest.find('\t');
    std::string_view field = rest.substr(0, tab);
    rest.remove_prefix(tab == std::string_view::npos ? rest.size() : tab + 1);
    return field;
}

// substr clamps the length, so a shorter text is kept whole.
AnsiString Cut(std::string_view text, std::size_t length)
{
    return AnsiString(text.substr(0, length));
}

// Reads the lines of a language file into a list of languages. Each line handler returns false for a
// bad line.
class LangFileReader
{
public:
    // The reader appends straight into the list it is given and keeps no state of its own.
    explicit LangFileReader(TKalbos& languages) : languages_(languages) {}

    // The kind character is removed before dispatch. Empty lines and lines with an unknown first
    // character are accepted and change nothing.
    bool ReadLine(std::string_view line)
    {
        if (line.empty())
            return true;
        const char kind = line.front();
        line.remove_prefix(1);
        switch (kind) {
        case '%':
            return ReadLanguage(line);
        case '=':
            return ReadForm(line);
        case '&':
            return ReadControl(line);
        case '$':
            return ReadPhrase(line);
        default:
            return true; // comments and anything else
        }
    }

private:
    // Fields are name, charset and number. A missing field reads as empty and fails
    // ParseLangInteger. A bad number clears every language read so far, not just this one.
    bool ReadLanguage(std::string_view rest)
    {
        Language language;
        language.name = Cut(NextField(rest), kNameLength);
        const std::optional<int> charset = ParseLangInteger(NextField(rest));
        const std::optional<int> number = ParseLangInteger(NextField(rest));
        if (!charset || !number) {
            languages_.clear();
            return false;
        }
        language.charset = *charset;
        language.number = *number;
        languages_.push_back(std::move(language));
        return true;
    }

    // A form, control or phrase before the first language has no place to go: a bad line.
    bool ReadForm(std::string_view rest)
    {
        // An empty form name is a bad line as well.
        if (languages_.empty())
            return false;
        FormEntry form;
        form.name = Cut(NextField(rest), kNameLength);
        form.caption = Cut(NextField(rest), kCaptionLength);
        if (form.name.empty())
            return false;
        languages_.back().forms.push_back(std::move(form));
        return true;
    }

    // A control entry needs a form in the current language. For combo box keys the text is the
    // whole rest of the line, TABs included, holding the items. For radio group keys the text is
    // one field and the hint is the rest. For other keys the text and hint are one field each, and
    // any further fields are dropped.
    bool ReadControl(std::string_view rest)
    {
        if (languages_.empty() || languages_.back().forms.empty())
            return false;
        Language& language = languages_.back();
        ControlEntry control;
        control.name = Cut(NextField(rest), kNameLength);
        control.classKey = Cut(NextField(rest), kNameLength);
        if (control.name.empty() || control.classKey.empty())
            return false;
        // Lower-casing here makes the combo and radio group key checks ignore case.
        const AnsiString lowerKey = AsciiLower(control.classKey);
        if (IsOneOf(lowerKey, kComboKeys)) {
            control.text = AnsiString(rest);
        } else if (IsOneOf(lowerKey, kRadioGroupKeys)) {
            control.text = AnsiString(NextField(rest));
            control.hint = AnsiString(rest);
        } else {
            control.text = AnsiString(NextField(rest));
            control.hint = AnsiString(NextField(rest));
        }
        // The control name is compared upper-cased. The language line has already set the charset,
        // so the display name is widened with that language's own code page.
        if (AsciiUpper(control.name) == kLanguageNameControl)
            language.displayName = AnsiToWide(control.text, CodePageOfCharset(language.charset));
        language.forms.back().controls.push_back(std::move(control));
        return true;
    }

    // Phrases are numbered from 1 in the order of their lines. Only the first field is kept, and
    // an empty phrase is a bad line.
    bool ReadPhrase(std::string_view rest)
    {
        if (languages_.empty())
            return false;
        const std::string_view text = NextField(rest);
        if (text.empty())
            return false;
        languages_.back().phrases.emplace_back(text);
        return true;
    }

    TKalbos& languages_;
};

// Gives only the file-name part for messages, or kLangFileName when no file name is set.
std::string BaseName(const std::string& fileName)
{
    if (fileName.empty())
        return std::string(kLangFileName);
    return std::filesystem::path(fileName).filename().string();
}

} // namespace

// Accepts leading spaces, one optional sign, then digits only; trailing spaces or an empty digit
// part give nullopt. For example, " -12" gives -12, while "12 " and "+" give nullopt.
std::optional<int> ParseLangInteger(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return std::nullopt;
    std::int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
        // Checking after each digit keeps the value from overflowing int64. The bound of
        // 2147483648 lets -2147483648 through, while the check below rejects +2147483648.
        if (value > 2147483648LL)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value > 2147483647LL)
        return std::nullopt;
    return static_cast<int>(value);
}

// Any charset not in the table, including one outside it by mistake, gets the Central European
// code page.
int CodePageOfCharset(int charset)
{
    for (const CharsetCodePage& entry : kCharsetCodePages) {
        if (entry.charset == charset)
            return entry.codePage;
    }
    return kOtherCharsetCodePage;
}

// The error_code overload keeps the check from throwing a filesystem exception, so the only throw
// is FileError.
TLangObject::TLangObject(std::string fileName) : fileName_(std::move(fileName))
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(fileName_, error))
        throw FileError("File do not exist: " + fileName_);
}

LoadResult TLangObject::Load()
{
    const std::optional<std::string> content = ReadFileBytes(fileName_);
    if (!content)
        return {false, "Not found " + BaseName(fileName_)};
    return LoadFromText(*content);
}

// Earlier languages are cleared first. On a bad line, whatever was read before it stays, except
// that a bad language line empties the list. Every exception is turned into a failed result.
LoadResult TLangObject::LoadFromText(std::string_view content)
{
    LoadResult result{true, {}};
    languages_.clear();
    try {
        LangFileReader reader(languages_);
        const std::vector<AnsiString> lines = SplitTextLines(content);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (!reader.ReadLine(lines[i])) {
                result = {false, std::to_string(i + 1) + " bloga eilute " + std::string(kLangFileName)};
                break;
            }
        }
    } catch (const std::exception&) {
        result = {false, "Exception while loading " + BaseName(fileName_)};
    }
    // An out-of-range current index becomes 0, including when no language was read; LanguageAt
    // then returns null.
    if (current_ < 0 || current_ >= LanguageCount())
        current_ = 0;
    return result;
}

AnsiString TLangObject::CurrentName() const
{
    const Language* language = LanguageAt(current_);
    return language ? language->name : AnsiString();
}

// Names are compared exactly. When no name matches, the first language becomes current and the
// result is false.
bool TLangObject::SelectByName(std::string_view name)
{
    for (std::size_t i = 0; i < languages_.size(); ++i) {
        if (languages_[i].name == name) {
            current_ = static_cast<int>(i);
            return true;
        }
    }
    current_ = 0;
    return false;
}

// An out-of-range index leaves the current language unchanged.
bool TLangObject::Select(int index)
{
    if (index < 0 || index >= LanguageCount())
        return false;
    current_ = index;
    return true;
}

// The argument goes through Resolve before the range check; out of range gives null.
const Language* TLangObject::LanguageAt(int language) const
{
    language = Resolve(language);
    if (language < 0 || language >= LanguageCount())
        return nullptr;
    return &languages_[static_cast<std::size_t>(language)];
}

// Phrase numbers start at 1, so 0, negative numbers and numbers past the last phrase give an empty
// text.
AnsiString TLangObject::Phrase(int number, int language) const
{
    const Language* entry = LanguageAt(language);
    if (!entry || number < 1 || static_cast<std::size_t>(number) > entry->phrases.size())
        return {};
    return entry->phrases[static_cast<std::size_t>(number) - 1];
}

WideString TLangObject::PhraseWide(int number, int language) const
{
    return ToWide(Phrase(number, language), language);
}

int TLangObject::PhraseCount(int language) const
{
    const Language* entry = LanguageAt(language);
    return entry ? static_cast<int>(entry->phrases.size()) : 0;
}

// Unlike the other lookups, this does not call Resolve; CodePage resolves first and then calls it.
int TLangObject::Charset(int language) const
{
    if (language < 0 || language >= LanguageCount())
        return kNoCharset;
    return languages_[static_cast<std::size_t>(language)].charset;
}

int TLangObject::CodePage(int language) const
{
    return CodePageOfCharset(Charset(Resolve(language)));
}

WideString TLangObject::ToWide(std::string_view text, int language) const
{
    return AnsiToWide(text, CodePage(language));
}

// The names follow the language order. A language without a language-name control contributes an
// empty name.
std::vector<WideString> TLangObject::DisplayNames() const
{
    std::vector<WideString> names;
    names.reserve(languages_.size());
    for (const Language& language : languages_)
        names.push_back(language.displayName);
    return names;
}

AnsiString TLangObject::Check() const
{
    // Each count is compared with the first non-zero count of the same kind. Every language whose count
    // differs is named, also one before that reference: a first language without phrases is as wrong as
    // a later one.
    AnsiString report;
    // The first count that is present and non-zero becomes the reference. For example, form counts
    // 0, 5, 5, 4 give 5, so the first and fourth languages are reported. When all counts are zero,
    // nothing is reported.
    auto reference = [](const auto& counts) {
        for (const std::optional<std::size_t>& count : counts) {
            if (count && *count != 0)
                return *count;
        }
        return std::size_t{0};
    };
    const std::size_t languageCount = languages_.size();

    std::vector<std::optional<std::size_t>> counts(languageCount);
    for (std::size_t i = 0; i < languageCount; ++i)
        counts[i] = languages_[i].forms.size();
    std::size_t expected = reference(counts);
    std::size_t maxForms = 0;
    for (std::size_t i = 0; i < languageCount; ++i) {
        maxForms = std::max(maxForms, *counts[i]);
        if (expected != 0 && *counts[i] != expected)
            report += languages_[i].name + " turi skirtinga kieki formu\r\n";
    }

    // Each form position is checked across the languages. A language without a form at that
    // position is skipped (nullopt), and a reported one is named by its own form's name.
    for (std::size_t j = 0; j < maxForms; ++j) {
        for (std::size_t i = 0; i < languageCount; ++i) {
            const auto& forms = languages_[i].forms;
            counts[i] = j < forms.size() ? std::optional<std::size_t>(forms[j].controls.size()) : std::nullopt;
        }
        expected = reference(counts);
        for (std::size_t i = 0; i < languageCount; ++i) {
            if (expected == 0 || !counts[i] || *counts[i] == expected)
                continue;
            report += languages_[i].forms[j].name + " turi skirtinga kieki komponentu " + languages_[i].name +
                      " (yra:" + std::to_string(expected) + " turi buti:" + std::to_string(*counts[i]) + "\r\n";
        }
    }

    // Phrase counts are compared in the same way as form counts.
    for (std::size_t i = 0; i < languageCount; ++i)
        counts[i] = languages_[i].phrases.size();
    expected = reference(counts);
    for (std::size_t i = 0; i < languageCount; ++i) {
        if (expected != 0 && *counts[i] != expected)
            report += languages_[i].name + " turi skirtinga kieki zinuciu\r\n";
    }
    return report;
}

} // namespace qrl
