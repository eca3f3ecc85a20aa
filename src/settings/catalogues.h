#pragma once

// The catalogue files delivered beside the program and their loaders:
//   CID_Descriptions.txt  the Contact ID events an input can send (Inputs page);
//   CustomCIDSMS.txt      the events a user can order a custom SMS for (notification tree, log decoding);
//   voice phrases/*.txt   the module's recorded voice phrases, one file per language and firmware;
//   APN.txt               common APNs offered as completions on the GSM page.
// Every loader also takes the file's text, so tests and fuzzing need no files. The files are 8-bit text in
// the system code page (voice phrase files: in their language's code page); a file that starts with a
// UTF-8 or UTF-16 byte-order mark is read as Unicode instead. CR LF, LF and a lone CR all end a line.

#include "util/bytes.h"
#include "util/phrase_source.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qrl {

// File and folder names in the program folder.
inline constexpr const char* kCidDescriptionsFileName = "CID_Descriptions.txt";
inline constexpr const char* kCustomCidSmsFileName = "CustomCIDSMS.txt";
inline constexpr const char* kApnFileName = "APN.txt";
inline constexpr const char* kVoicePhrasesFolder = "voice phrases";
inline constexpr const char* kDefaultVoicePhraseFile = "english.txt";

// Phrases of the language file used here.
inline constexpr int kPhraseBadCidCode = 33;                       // a line of CID_Descriptions.txt has a bad code
inline constexpr int kPhraseCidFileUnreadable = 34;                // CID_Descriptions.txt is missing or unreadable
inline constexpr int kPhraseNoVoicePhrase = 152;                   // the "none" entry of the voice phrase list
inline constexpr std::array<int, 3> kSmsTokenPhrases{1, 177, 174}; // words sent as tokens 0x01, 0x02, 0x03

// Most characters of a text the module keeps for one custom SMS.
inline constexpr int kCustomSmsTextLength = 25;

// ---- CID_Descriptions.txt ----
// One event per line, fields separated by TAB: description; code (4 digits, the first 1 or 3); group
// element word; zone element word; restore flag; 24-hour flag; phrase number. Lines with nothing but
// blanks and control characters and lines that begin with "/" are skipped.

struct TCIDDescription
{
    WideString Description;      // shown in the input event lists; follows the language, at most 50 characters
    WideString FileDescription;  // the description as the file gives it, at most 50 characters
    WideString HelpText;         // the hint of the input's "?" label, from the phrase (lines separated by LF)
    AnsiString Code;             // the four digits, e.g. "1130"
    int Qualifier = 0;           // 6 for a code that begins with 1, 7 for 3
    std::array<int, 3> Digits{}; // the other three digits of the code
    AnsiString GroupWord;        // what the input's "Group:" number names: null, partition, user, zone, module
    AnsiString ZoneWord;         // the same for "Zone:" (both lower-cased)
    bool Restore = false;        // the input offers "Restore"
    bool Hours24 = false;        // the input's "24H" option
    int Phrase = -1;             // language phrase with the translated name and help; -1 for none
};

struct CidDescriptionsLoad
{
    bool ok = false;
    int phrase = 0;                       // kPhraseBadCidCode or kPhraseCidFileUnreadable when loading failed
    WideString message;                   // that phrase's text: shown in an error box, after which the program ends
    int line = 0;                         // 1-based line of a bad code
    std::vector<TCIDDescription> entries; // empty unless ok
};

// Reads the catalogue. A line whose code is not four digits beginning with 1 or 3 fails the whole load
// with phrase 33; unreadable flags are false, an unreadable phrase number is -1.
CidDescriptionsLoad LoadCidDescriptions(std::string_view text, const PhraseLookup& phrases);
// The same from a file; a missing or unreadable file fails with phrase 34.
CidDescriptionsLoad LoadCidDescriptionsFile(const std::filesystem::path& file, const PhraseLookup& phrases);

// After a language change: every description starts again from the file's text and, when its phrase
// number is 0 or more, takes the part of that phrase before its first "\" if that part is not empty. The
// parts after it, one per line, become the help text.
void TranslateCidDescriptions(std::vector<TCIDDescription>& entries, const PhraseLookup& phrases);

// The entry whose shown description is exactly text; nullptr when the catalogue has none.
const TCIDDescription* FindCidDescription(const std::vector<TCIDDescription>& entries, std::u16string_view text);

// ---- CustomCIDSMS.txt ----
// One entry per line, fields separated by TAB: event flag (1 or unreadable: event; another number:
// restore); Contact ID event code; element word 1; element word 2; phrase number; two texts kept for later
// use; default description. Lines with nothing but blanks and control characters and lines that begin with
// "/" are skipped.

struct TCustomCIDSMS
{
    bool Event = true; // false for a restore
    int Code = -1;     // Contact ID event code, e.g. 130; -1 when unreadable
    AnsiString Word1;  // elements named before and after the text (lower-cased)
    AnsiString Word2;
    int Phrase = -1;   // language phrase with the SMS text; -1 for none
    AnsiString Extra1; // read and kept, not used
    AnsiString Extra2;
    WideString DefaultDescription; // the text when the phrase is empty
};

// Reads the catalogue. Fields missing at the end of a line read as empty (so an entry without a default
// description still counts). Nothing is ever reported to the user.
std::vector<TCustomCIDSMS> LoadCustomCidSms(std::string_view text);
// The same from a file; a missing or unreadable file gives an empty catalogue.
std::vector<TCustomCIDSMS> LoadCustomCidSmsFile(const std::filesystem::path& file);

// The entry's text: its phrase in the current language, or the default description when that is empty.
WideString CustomSmsDescription(const TCustomCIDSMS& entry, const PhraseLookup& phrases);

// The element kind an element word names in a custom SMS slot, by case-insensitive substring, tried in this
// order: "part" 5, "user" 4, "modul" 3, "pgm" 2, "zone" 1; anything else (such as "null") 0.
int CustomSmsElementKind(std::string_view word);

// The groups of the custom events in the notification tree: codes from `from` up to below `to`, named by
// a language phrase.
struct CustomEventRange
{
    int from;
    int to;
    int phrase;
};
inline constexpr std::array<CustomEventRange, 28> kCustomEventRanges{{
    {100, 110, 318}, {110, 120, 319}, {120, 130, 320}, {130, 140, 321},   {140, 150, 322}, {150, 200, 323},
    {200, 300, 324}, {300, 320, 325}, {320, 330, 326}, {330, 350, 327},   {350, 370, 328}, {370, 380, 329},
    {380, 400, 330}, {400, 411, 331}, {411, 421, 332}, {421, 501, 333},   {501, 520, 334}, {520, 531, 335},
    {531, 551, 336}, {551, 570, 337}, {570, 601, 338}, {601, 621, 339},   {621, 630, 340}, {630, 641, 341},
    {641, 651, 342}, {651, 900, 343}, {900, 999, 344}, {999, 20000, 345},
}};
// Index into kCustomEventRanges of the group that holds code; -1 when none does (codes below 100).
int CustomEventRangeIndex(int code);

// A custom SMS text with the module's tokens: the first case-insensitive occurrence of the first word is
// replaced by the character 0x01, then the second word's by 0x02 and the third's by 0x03. Each replaced
// token sets its flag (0x04, 0x08, 0x10). Empty words replace nothing.
struct SmsTokenText
{
    WideString text;
    std::uint8_t flags = 0;
};
SmsTokenText ReplaceSmsTokens(std::u16string_view text, const std::array<WideString, 3>& words);

// One language of the language file as the phrase length check sees it.
struct PhraseLanguage
{
    WideString name;
    int phraseCount = 0;
    PhraseLookup phrase; // phrase [number] of this language
};

// The start-up check of the special modes: every custom SMS phrase in every language must exist and, with
// the language's token words replaced, fit into kCustomSmsTextLength characters. Returns one line per
// problem, each ending in LF CR; empty when everything fits. languages[0] is the reference language.
WideString CheckCustomSmsPhraseLengths(const std::vector<TCustomCIDSMS>& entries,
                                       const std::vector<PhraseLanguage>& languages);

// ---- Voice phrase files ----
// "voice phrases/<language><version>.txt", e.g. english.txt, english_300.txt, english_305b.txt. A line
// "<anything>.<number>_<category>.<category>...=<text>" lists a voice phrase; zone names have category 9.

struct VoicePhrase
{
    int Number = 0; // 0 is "none"; phrases from 700 on name zones
    WideString Text;
};

// The voice phrases of category 9 with numbers from 700 on, in file order, texts converted with the code
// page of the file's language.
std::vector<VoicePhrase> ParseVoicePhrases(std::string_view text, int codePage);
// The pop-up list: the "none" entry (number 0, phrase 152) followed by the file's phrases.
std::vector<VoicePhrase> BuildVoicePhraseList(std::string_view text, int codePage, const PhraseLookup& phrases);

// Picks among file names (in listing order) the one that fits a module with firmware version `version`
// and variant `variant`: the highest (version, variant letter) not above the module's, later names winning
// ties; a name without a version only when no versioned name fits. Empty when nothing fits.
std::string ChooseVoicePhraseFileName(const std::vector<std::string>& names, int version, std::string_view variant);
// The file for a language (its name, any case) in programFolder/"voice phrases", falling back to
// english.txt; nullopt when neither exists.
std::optional<std::filesystem::path> FindVoicePhraseFile(const std::filesystem::path& programFolder,
                                                         std::string_view languageName, int version,
                                                         std::string_view variant);
// The pop-up list from the chosen file; nullopt when no file can be read (the old list then stays).
std::optional<std::vector<VoicePhrase>> LoadVoicePhraseList(const std::filesystem::path& programFolder,
                                                            std::string_view languageName, int version,
                                                            std::string_view variant, int codePage,
                                                            const PhraseLookup& phrases);

// ---- APN.txt ----

// One APN per line, trimmed of blanks; empty lines are skipped.
std::vector<AnsiString> ParseApnList(std::string_view text);
// The same from a file; a missing or unreadable file gives an empty list.
std::vector<AnsiString> LoadApnList(const std::filesystem::path& file);

} // namespace qrl
