/*
 * Reads the program's catalogue files into entries: CID event descriptions, custom CID SMS
 * entries, voice phrases and the APN list. Each parser first runs PrepareText, which strips a
 * UTF-8 byte-order mark or turns UTF-16 into UTF-8. It then splits lines with SplitLineViews and
 * fields with SplitFields, and ToWide converts the texts as UTF-8 or through a code page,
 * depending on whether a mark was found. The File variants only read the bytes with ReadFile and
 * pass them on. Phrase numbers are turned into texts by a PhraseLookup callback, which may be
 * empty. Token search in SMS texts folds case with a small table of its own.
 */
#include "settings/catalogues.h"

#include "util/codecs.h"
#include "util/codepage.h"
#include "util/file_io.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <tuple>

namespace qrl {
namespace {

// Longest description an input's event list shows.
constexpr std::size_t kCidDescriptionLength = 50;
// Line break of the phrase length check's message.
constexpr std::u16string_view kCheckLineBreak = u"\n\r";

// ---- Text of a catalogue file ----

// The file's bytes ready for line splitting, and how its texts are to be converted to Unicode.
struct CatalogueText
{
    std::string bytes;
    bool utf8 = false; // the file carried a byte-order mark: texts are UTF-8, not the code page
};

CatalogueText PrepareText(std::string_view raw)
{
    // A UTF-8 mark is dropped and the rest of the bytes are kept as they are.
    if (raw.starts_with("\xEF\xBB\xBF"))
        return {std::string(raw.substr(3)), true};
    const bool littleEndian = raw.starts_with("\xFF\xFE");
    if (littleEndian || raw.starts_with("\xFE\xFF")) {
        // UTF-16 turned into UTF-8, so that TAB, "=" and the digits are single bytes again.
        WideString wide;
        // Units start after the 2-byte mark; a last odd byte is dropped.
        for (std::size_t i = 2; i + 1 < raw.size(); i += 2) {
            const auto first = static_cast<unsigned char>(raw[i]);
            const auto second = static_cast<unsigned char>(raw[i + 1]);
            // Little-endian bytes 0x41 0x00 give u'A'; big-endian needs 0x00 0x41.
            wide.push_back(static_cast<char16_t>(littleEndian ? (second << 8 | first) : (first << 8 | second)));
        }
        return {WideToUtf8(wide), true};
    }
    // Without a mark the bytes stay as they are, and ToWide later converts them through the code
    // page.
    return {std::string(raw), false};
}

WideString ToWide(std::string_view text, const CatalogueText& file, int codePage = kSystemCodePage)
{
    // codePage matters only for files that had no mark.
    return file.utf8 ? Utf8ToWide(text) : AnsiToWide(text, codePage);
}

std::vector<std::string_view> SplitFields(std::string_view line, char separator)
{
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = line.find(separator, start);
        // Empty fields are kept: "a\t\tb" gives "a", "" and "b". A line without the separator,
        // even an empty one, gives one field.
        fields.push_back(line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            return fields;
        start = end + 1;
    }
}

// Comment lines, and lines with nothing but blanks, control characters and 0xFF bytes: such a line cannot
// hold an entry, and reading it as one would either end the program (a bad code) or add an entry that
// nothing can show.
bool SkippedLine(std::string_view line)
{
    const bool visible = std::any_of(line.begin(), line.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u > 0x20 && u != 0xFF;
    });
    // Only a "/" in the very first column makes a comment: " //x" is not skipped.
    return !visible || line.starts_with('/');
}

std::string_view TrimBlanks(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// A decimal integer with an optional sign, blanks around it allowed; nullopt for anything else.
std::optional<int> ParseInteger(std::string_view text)
{
    text = TrimBlanks(text);
    // from_chars does not accept a leading "+", so it is removed here; "+-5" keeps it and fails.
    if (text.starts_with('+') && !text.substr(1).starts_with('-'))
        text.remove_prefix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // "" and a lone "+" fail through the empty check, and "12a" fails because parsing stops before
    // the "a".
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// A flag: a number (not 0 is true) or "true" / "false" in any case; false when unreadable.
bool ParseFlag(std::string_view text)
{
    if (const std::optional<int> number = ParseInteger(text))
        return *number != 0;
    // "1" and "TRUE" give true, while "0", "yes" and "" give false.
    return AsciiLower(TrimBlanks(text)) == "true";
}

std::string_view FieldAt(const std::vector<std::string_view>& fields, std::size_t index)
{
    // Fields missing at the end of a short line read as empty, so their entries take the parsers'
    // defaults.
    return index < fields.size() ? fields[index] : std::string_view();
}

// The first n characters, without splitting a surrogate pair.
WideString CutWide(std::u16string_view text, std::size_t n)
{
    if (text.size() <= n)
        return WideString(text);
    // If the last kept unit would be a high surrogate, it is left out: with n = 50 and a high
    // surrogate at index 49, 49 units are kept.
    if (n > 0 && text[n - 1] >= 0xD800 && text[n - 1] <= 0xDBFF)
        --n;
    return WideString(text.substr(0, n));
}

WideString DecimalWide(long long value)
{
    const std::string digits = std::to_string(value);
    return WideString(digits.begin(), digits.end());
}

// The number formed by the decimal digits of text, other characters skipped; saturates instead of
// wrapping, so a long run of digits never turns into a small number. nullopt when there are no digits.
std::optional<long long> DigitsNumber(std::string_view text)
{
    std::optional<long long> value;
    for (char c : text) {
        if (c < '0' || c > '9')
            continue;
        const long long v = value.value_or(0);
        // The threshold keeps v * 10 + 9 inside long long. Once the value is LLONG_MAX it stays
        // there. "a1b2" gives 12.
        value = v > (LLONG_MAX - 9) / 10 ? LLONG_MAX : v * 10 + (c - '0');
    }
    return value;
}

std::optional<std::string> ReadFile(const std::filesystem::path& file)
{
    return ReadFileBytes(file.string());
}

// ---- CID descriptions ----

bool ValidCidCode(std::string_view code)
{
    // "1130" and "3401" pass; "2130", "113" and "11a0" fail.
    return code.size() == 4 && (code[0] == '1' || code[0] == '3') &&
           std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; });
}

CidDescriptionsLoad Failure(int phrase, const PhraseLookup& phrases, int line = 0)
{
    CidDescriptionsLoad result;
    result.phrase = phrase;
    // Without a lookup the message stays empty, and the phrase number is still returned.
    result.message = phrases ? phrases(phrase) : WideString();
    result.line = line;
    return result;
}

// ---- Case-insensitive search in Unicode text ----

// Upper-case letters of the scripts the language file uses, and how far their lower-case forms lie.
// Alternating ranges pair each upper-case letter with the next code point.
struct CaseRange
{
    char16_t first;
    char16_t last;
    int delta;
    bool alternating;
};
// Each range maps an upper-case letter to its lower-case one. For example, Cyrillic 0x0400–0x040F
// go up 80 to 0x0450–0x045F, and Latin Extended-A pairs such as 0x0100/0x0101 alternate.
constexpr std::array<CaseRange, 17> kCaseRanges{{
    {u'A', u'Z', 32, false},
    {0x00C0, 0x00D6, 32, false},
    {0x00D8, 0x00DE, 32, false},
    {0x0100, 0x0137, 1, true},
    {0x0139, 0x0148, 1, true},
    {0x014A, 0x0177, 1, true},
    {0x0178, 0x0178, 0x00FF - 0x0178, false},
    {0x0179, 0x017E, 1, true},
    {0x0386, 0x0386, 38, false},
    {0x0388, 0x038A, 37, false},
    {0x038C, 0x038C, 64, false},
    {0x038E, 0x038F, 63, false},
    {0x0391, 0x03A1, 32, false},
    {0x03A3, 0x03AB, 32, false},
    {0x03C2, 0x03C2, 1, false}, // final sigma matches sigma
    {0x0400, 0x040F, 80, false},
    {0x0410, 0x042F, 32, false},
}};

char16_t FoldCase(char16_t c)
{
    for (const CaseRange& range : kCaseRanges) {
        if (c < range.first || c > range.last)
            continue;
        // An odd offset from the start of the range is the lower-case member: 0x0101 stays, and
        // 0x0100 becomes 0x0101.
        if (range.alternating && (c - range.first) % 2 != 0)
            return c; // already the lower-case member of its pair
        // Only upper-case letters move, so both sides of a comparison end up lower-case.
        return static_cast<char16_t>(c + range.delta);
    }
    return c;
}

std::size_t FindIgnoringCase(std::u16string_view text, std::u16string_view word)
{
    // An empty word is never found (npos, not 0).
    if (word.empty() || word.size() > text.size())
        return std::u16string_view::npos;
    for (std::size_t i = 0; i + word.size() <= text.size(); ++i) {
        std::size_t k = 0;
        while (k < word.size() && FoldCase(text[i + k]) == FoldCase(word[k]))
            ++k;
        if (k == word.size())
            return i;
    }
    return std::u16string_view::npos;
}

// ---- Voice phrases ----

// Version number and variant letter of a file name with "_"; nullopt for a name without one.
struct VoiceFileVersion
{
    long long number = 0;
    std::string variant; // the letter, or empty when the version has none
    // Versions compare by number first, then by variant; "" sorts before any letter, so 5 < 5a <
    // 5b < 6.
    auto Key() const { return std::tie(number, variant); }
};

std::optional<VoiceFileVersion> VersionOfFileName(std::string_view name)
{
    const std::size_t underscore = name.find('_');
    if (underscore == std::string_view::npos)
        return std::nullopt;
    const std::size_t dot = name.find('.', underscore + 1);
    // The text runs from the first "_" to the next "." after it. "english_12b.txt" gives "12b",
    // which is number 12 and variant "b". A name without digits there gets number 0.
    const std::string_view text =
        name.substr(underscore + 1, dot == std::string_view::npos ? std::string_view::npos : dot - underscore - 1);
    VoiceFileVersion version;
    version.number = DigitsNumber(text).value_or(0);
    if (const char letter = FirstLetter(text))
        version.variant.assign(1, letter);
    return version;
}

bool HasCategory9(std::string_view categories)
{
    // The categories are split at "."; a part whose digits alone form 9 counts, so "3.9" and "x9"
    // match but "19" does not.
    for (std::string_view category : SplitFields(categories, '.')) {
        if (DigitsNumber(category) == 9)
            return true;
    }
    return false;
}

} // namespace

// ---- CID_Descriptions.txt ----

CidDescriptionsLoad LoadCidDescriptions(std::string_view text, const PhraseLookup& phrases)
{
    const CatalogueText file = PrepareText(text);
    CidDescriptionsLoad result;
    int lineNumber = 0;
    // Every line is counted, skipped ones too, so a failure reports the file's own line number.
    for (std::string_view line : SplitLineViews(file.bytes)) {
        ++lineNumber;
        if (SkippedLine(line))
            continue;
        const std::vector<std::string_view> fields = SplitFields(line, '\t');
        TCIDDescription entry;
        entry.FileDescription = CutWide(ToWide(FieldAt(fields, 0), file), kCidDescriptionLength);
        entry.Description = entry.FileDescription;
        // Only the first 4 characters are taken, so "11305" is read as "1130" and passes.
        entry.Code = AnsiString(FieldAt(fields, 1).substr(0, 4));
        if (!ValidCidCode(entry.Code))
            return Failure(kPhraseBadCidCode, phrases, lineNumber);
        // A code starting with '1' gets qualifier 6, one starting with '3' gets 7. Each Digits
        // slot takes the code digit after it: "1130" gives 1, 3, 0.
        entry.Qualifier = entry.Code[0] == '1' ? 6 : 7;
        for (std::size_t i = 0; i < entry.Digits.size(); ++i)
            entry.Digits[i] = entry.Code[i + 1] - '0';
        entry.GroupWord = AsciiLower(FieldAt(fields, 2));
        entry.ZoneWord = AsciiLower(FieldAt(fields, 3));
        entry.Restore = ParseFlag(FieldAt(fields, 4));
        entry.Hours24 = ParseFlag(FieldAt(fields, 5));
        // A missing or unreadable number becomes -1, which TranslateCidDescriptions treats as "no
        // phrase".
        entry.Phrase = ParseInteger(FieldAt(fields, 6)).value_or(-1);
        result.entries.push_back(std::move(entry));
    }
    result.ok = true;
    return result;
}

CidDescriptionsLoad LoadCidDescriptionsFile(const std::filesystem::path& file, const PhraseLookup& phrases)
{
    const std::optional<std::string> bytes = ReadFile(file);
    if (!bytes)
        return Failure(kPhraseCidFileUnreadable, phrases);
    // An unreadable file fails without a line number (0).
    return LoadCidDescriptions(*bytes, phrases);
}

void TranslateCidDescriptions(std::vector<TCIDDescription>& entries, const PhraseLookup& phrases)
{
    for (TCIDDescription& entry : entries) {
        // Both texts are reset first, so a new translation, or one without a lookup, starts again
        // from the file's texts.
        entry.Description = entry.FileDescription;
        entry.HelpText.clear();
        if (entry.Phrase < 0 || !phrases)
            continue;
        WideString rest = phrases(entry.Phrase);
        // Whether a "\" exists is noted before SplitAtWide works on rest; help text is set only
        // when there was one.
        const bool hasHelp = rest.find(u'\\') != WideString::npos;
        const WideString name = SplitAtWide(rest, u'\\');
        // An empty name part keeps the file's description.
        if (!name.empty())
            entry.Description = CutWide(name, kCidDescriptionLength);
        if (!hasHelp)
            continue;
        // The phrase separates the help's lines with "\" because a phrase is one line of the language file.
        std::replace(rest.begin(), rest.end(), u'\\', u'\n');
        entry.HelpText = rest;
    }
}

const TCIDDescription* FindCidDescription(const std::vector<TCIDDescription>& entries, std::u16string_view text)
{
    // The match is exact on the shown, possibly translated, Description, and the first match wins.
    const auto it = std::find_if(entries.begin(), entries.end(),
                                 [text](const TCIDDescription& entry) { return entry.Description == text; });
    return it == entries.end() ? nullptr : &*it;
}

// ---- CustomCIDSMS.txt ----

std::vector<TCustomCIDSMS> LoadCustomCidSms(std::string_view text)
{
    const CatalogueText file = PrepareText(text);
    std::vector<TCustomCIDSMS> entries;
    for (std::string_view line : SplitLineViews(file.bytes)) {
        if (SkippedLine(line))
            continue;
        const std::vector<std::string_view> fields = SplitFields(line, '\t');
        TCustomCIDSMS entry;
        // Field 0 gives true when it is 1 or unreadable; any other number gives false.
        entry.Event = ParseInteger(FieldAt(fields, 0)).value_or(1) == 1;
        entry.Code = ParseInteger(FieldAt(fields, 1)).value_or(-1);
        entry.Word1 = AsciiLower(FieldAt(fields, 2));
        entry.Word2 = AsciiLower(FieldAt(fields, 3));
        entry.Phrase = ParseInteger(FieldAt(fields, 4)).value_or(-1);
        entry.Extra1 = AnsiString(FieldAt(fields, 5));
        entry.Extra2 = AnsiString(FieldAt(fields, 6));
        entry.DefaultDescription = ToWide(FieldAt(fields, 7), file);
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::vector<TCustomCIDSMS> LoadCustomCidSmsFile(const std::filesystem::path& file)
{
    const std::optional<std::string> bytes = ReadFile(file);
    // An unreadable file gives an empty list, the same as a file without entries.
    return bytes ? LoadCustomCidSms(*bytes) : std::vector<TCustomCIDSMS>{};
}

WideString CustomSmsDescription(const TCustomCIDSMS& entry, const PhraseLookup& phrases)
{
    // The phrase text is preferred; without a lookup, a phrase number or a non-empty phrase, the
    // file's default text is used.
    WideString text = entry.Phrase >= 0 && phrases ? phrases(entry.Phrase) : WideString();
    return text.empty() ? entry.DefaultDescription : text;
}

int CustomSmsElementKind(std::string_view word)
{
    struct KindWord
    {
        std::string_view part;
        int kind;
    };
    static constexpr std::array<KindWord, 5> kKindWords{
        {{"part", 5}, {"user", 4}, {"modul", 3}, {"pgm", 2}, {"zone", 1}}};
    const AnsiString lower = AsciiLower(word);
    for (const KindWord& entry : kKindWords) {
        if (lower.find(entry.part) != AnsiString::npos)
            return entry.kind;
    }
    return 0;
}

int CustomEventRangeIndex(int code)
{
    for (std::size_t i = 0; i < kCustomEventRanges.size(); ++i) {
        // Ranges are half-open (from included, to excluded), and the first one that holds the code
        // wins; -1 is outside all of them.
        if (code >= kCustomEventRanges[i].from && code < kCustomEventRanges[i].to)
            return static_cast<int>(i);
    }
    return -1;
}

SmsTokenText ReplaceSmsTokens(std::u16string_view text, const std::array<WideString, 3>& words)
{
    static constexpr std::array<std::uint8_t, 3> kTokenFlags{0x04, 0x08, 0x10};
    SmsTokenText result{WideString(text), 0};
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::size_t at = FindIgnoringCase(result.text, words[i]);
        if (at == std::u16string_view::npos)
            continue;
        // Only the first match of each word is replaced, by the single character 1, 2 or 3, and
        // its flag records it. For "Zone alarm" with words[0] "zone" the result is "\x01 alarm"
        // with flags 0x04. Later searches run on the already replaced text.
        result.text.replace(at, words[i].size(), 1, static_cast<char16_t>(i + 1));
        result.flags |= kTokenFlags[i];
    }
    return result;
}

WideString CheckCustomSmsPhraseLengths(const std::vector<TCustomCIDSMS>& entries,
                                       const std::vector<PhraseLanguage>& languages)
{
    if (languages.empty())
        return {};
    const auto phraseOf = [](const PhraseLanguage& language, int number) {
        // Numbers outside 1..phraseCount, or a language without a phrase callback, give an empty
        // text that is reported as not found.
        return number > 0 && number <= language.phraseCount && language.phrase ? language.phrase(number) : WideString();
    };
    WideString message;
    for (const TCustomCIDSMS& entry : entries) {
        for (const PhraseLanguage& language : languages) {
            const WideString phrase = phraseOf(language, entry.Phrase);
            if (phrase.empty()) {
                message += u"Phraseidx: " + DecimalWide(entry.Phrase) + u" not found in " + language.name;
                message += kCheckLineBreak;
                continue;
            }
            // The module replaces the words with the tokens in the language the SMS is written in.
            std::array<WideString, 3> words;
            for (std::size_t i = 0; i < words.size(); ++i)
                words[i] = phraseOf(language, kSmsTokenPhrases[i]);
            const WideString result = ReplaceSmsTokens(phrase, words).text;
            // The length is counted in UTF-16 units after replacement, and each token counts as
            // one.
            if (result.size() <= static_cast<std::size_t>(kCustomSmsTextLength))
                continue;
            // The first language's phrase is shown as the EN text.
            message += u"Phrase: " + result + u" (ORIG:" + phrase + u") (EN:" + phraseOf(languages[0], entry.Phrase) +
                       u") is longer than 25 (" + DecimalWide(static_cast<long long>(result.size())) +
                       u") symbols. Language: " + language.name;
            message += kCheckLineBreak;
        }
    }
    return message;
}

// ---- Voice phrase files ----

std::vector<VoicePhrase> ParseVoicePhrases(std::string_view text, int codePage)
{
    // Key numbers below 700 or above INT_MAX are skipped.
    constexpr long long kFirstZonePhrase = 700;
    const CatalogueText file = PrepareText(text);
    std::vector<VoicePhrase> phrases;
    for (std::string_view line : SplitLineViews(file.bytes)) {
        // "<anything>.<key>=<text>": what comes before the first "." is not part of the entry.
        if (const std::size_t dot = line.find('.'); dot != std::string_view::npos)
            line.remove_prefix(dot + 1);
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            continue;
        const std::string_view key = line.substr(0, equals);
        const std::size_t underscore = key.find('_');
        if (underscore == std::string_view::npos)
            continue;
        const std::optional<long long> number = DigitsNumber(key.substr(0, underscore));
        if (!number || *number < kFirstZonePhrase || *number > INT_MAX)
            continue;
        if (!HasCategory9(key.substr(underscore + 1)))
            continue;
        // Everything after the first "=" is the text, including any further "=".
        phrases.push_back({static_cast<int>(*number), ToWide(line.substr(equals + 1), file, codePage)});
    }
    return phrases;
}

std::vector<VoicePhrase> BuildVoicePhraseList(std::string_view text, int codePage, const PhraseLookup& phrases)
{
    // Entry 0 always comes first: the "no voice phrase" text, which is empty when there is no
    // lookup.
    std::vector<VoicePhrase> list{{0, phrases ? phrases(kPhraseNoVoicePhrase) : WideString()}};
    std::vector<VoicePhrase> fromFile = ParseVoicePhrases(text, codePage);
    list.insert(list.end(), std::make_move_iterator(fromFile.begin()), std::make_move_iterator(fromFile.end()));
    return list;
}

std::string ChooseVoicePhraseFileName(const std::vector<std::string>& names, int version, std::string_view variant)
{
    std::string taken;
    std::optional<VoiceFileVersion> best;
    for (const std::string& name : names) {
        const std::optional<VoiceFileVersion> file = VersionOfFileName(name);
        if (!file) {
            // The first name without "_" is kept as a fallback, and any eligible versioned name
            // replaces it.
            if (taken.empty())
                taken = name;
            continue;
        }
        // A file without a variant letter serves every variant of its version.
        const bool eligible = version > file->number || (version == file->number && variant >= file->variant);
        if (eligible && (!best || file->Key() >= best->Key())) {
            taken = name;
            best = file;
        }
    }
    // Empty only when no name qualifies and every name has a "_".
    return taken;
}

std::optional<std::filesystem::path> FindVoicePhraseFile(const std::filesystem::path& programFolder,
                                                         std::string_view languageName, int version,
                                                         std::string_view variant)
{
    namespace fs = std::filesystem;
    const fs::path folder = programFolder / kVoicePhrasesFolder;
    std::vector<std::string> names;
    ListFiles(folder / (AsciiLower(languageName) + "*.txt"), FileKinds::Files, names);
    std::error_code error;
    const std::string chosen = ChooseVoicePhraseFileName(names, version, variant);
    // The chosen name must also be a regular file; otherwise the default file is tried. The
    // error_code overloads keep filesystem errors from throwing.
    if (!chosen.empty() && fs::is_regular_file(folder / chosen, error))
        return folder / chosen;
    if (fs::is_regular_file(folder / kDefaultVoicePhraseFile, error))
        return folder / kDefaultVoicePhraseFile;
    return std::nullopt;
}

std::optional<std::vector<VoicePhrase>> LoadVoicePhraseList(const std::filesystem::path& programFolder,
                                                            std::string_view languageName, int version,
                                                            std::string_view variant, int codePage,
                                                            const PhraseLookup& phrases)
{
    const std::optional<std::filesystem::path> file =
        FindVoicePhraseFile(programFolder, languageName, version, variant);
    if (!file)
        return std::nullopt;
    const std::optional<std::string> bytes = ReadFile(*file);
    if (!bytes)
        return std::nullopt;
    // nullopt when no file is found or it cannot be read; a file that is read always gives at
    // least entry 0.
    return BuildVoicePhraseList(*bytes, codePage, phrases);
}

// ---- APN.txt ----

std::vector<AnsiString> ParseApnList(std::string_view text)
{
    const CatalogueText file = PrepareText(text);
    std::vector<AnsiString> list;
    for (std::string_view line : SplitLineViews(file.bytes)) {
        // No lines are treated as comments here: every non-blank line, trimmed, is an APN.
        line = TrimBlanks(line);
        if (!line.empty())
            list.emplace_back(line);
    }
    return list;
}

std::vector<AnsiString> LoadApnList(const std::filesystem::path& file)
{
    const std::optional<std::string> bytes = ReadFile(file);
    // An unreadable file gives an empty list, the same as an empty file.
    return bytes ? ParseApnList(*bytes) : std::vector<AnsiString>{};
}

} // namespace qrl
