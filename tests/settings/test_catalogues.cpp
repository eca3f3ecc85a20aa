/*
 * Unit tests for the catalogue readers: the Contact ID descriptions file, the custom CID SMS file,
 * the voice phrase files and the APN list. Each is fed from in-memory text, from files under a
 * temporary folder, or from the files delivered in QRL_DATA_DIR. Phrase texts come from a
 * PhraseLookup built from a small map, so each case controls exactly which numbers have text. The
 * in-memory cases pin down parsing edge cases. The delivered-file cases check that the shipped
 * catalogues are unique, numbered consecutively and fit their length limits.
 */
#include "settings/catalogues.h"
#include "support/temp_dir.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>

namespace qrl {
namespace {

namespace fs = std::filesystem;

// Builds a PhraseLookup from fixed texts; the map is moved into the lambda, so the lookup stays
// valid after the caller's map is gone, and any number not in the map yields an empty string
// rather than failing.
PhraseLookup Phrases(std::map<int, WideString> texts)
{
    return [texts = std::move(texts)](int number) {
        const auto it = texts.find(number);
        return it == texts.end() ? WideString() : it->second;
    };
}

// Supplies only phrases 33 and 34, so the failure tests can check that load errors carry the
// looked-up message text and not just the number.
const PhraseLookup kMessages = Phrases({{33, u"Bad Contact ID code"}, {34, u"No CID description file"}});

std::string DataFile(const std::string& name)
{
    return std::string(QRL_DATA_DIR) + "/" + name;
}

// ---- CID_Descriptions.txt ----

TEST(CidDescriptions, ReadsEveryFieldAndSkipsCommentsAndEmptyLines)
{
    // Sixty characters, ten more than the 50 the reader keeps, so the last entry shows the cut.
    const std::string longDescription(60, 'D');
    // The first three lines (comment, empty, whitespace only) give no entries. A bare "\r" ends
    // the "Caf\xE9" line, so the long line is a separate fourth entry, and its trailing extra
    // field is ignored.
    const std::string text = "// comment\r\n"
                             "\r\n"
                             "   \t \r\n"
                             "Burglary alarm\t1130\tPartition\tZONE\t1\t0\t1001\r\n"
                             "Armed by user\t3401\tpartition\tuser\ttrue\tFALSE\tnone\n"
                             "Caf\xE9\t1100\r" +
                             longDescription + "\t11305\tnull\tmodule\t7\t-1\t 1003 \t extra field";
    const CidDescriptionsLoad load = LoadCidDescriptions(text, kMessages);
    ASSERT_TRUE(load.ok) << load.line;
    ASSERT_EQ(load.entries.size(), 4u);

    const TCIDDescription& burglary = load.entries[0];
    EXPECT_EQ(burglary.Description, u"Burglary alarm");
    EXPECT_EQ(burglary.FileDescription, u"Burglary alarm");
    EXPECT_EQ(burglary.Code, "1130");
    // Code "1130" gives qualifier 6 and digits {1,3,0}, while "3401" below gives qualifier 7 and
    // digits {4,0,1}: the first digit picks the qualifier and the other three become Digits.
    EXPECT_EQ(burglary.Qualifier, 6);
    EXPECT_EQ(burglary.Digits, (std::array<int, 3>{1, 3, 0}));
    // Element words are stored lower-cased: "Partition" and "ZONE" in the file come back as
    // "partition" and "zone".
    EXPECT_EQ(burglary.GroupWord, "partition");
    EXPECT_EQ(burglary.ZoneWord, "zone");
    // "1"/"0" and "true"/"FALSE" both read as flags; in the last entry "7" and "-1" also read as
    // true, so any non-zero number counts as set.
    EXPECT_TRUE(burglary.Restore);
    EXPECT_FALSE(burglary.Hours24);
    EXPECT_EQ(burglary.Phrase, 1001);

    const TCIDDescription& armed = load.entries[1];
    EXPECT_EQ(armed.Qualifier, 7);
    EXPECT_EQ(armed.Digits, (std::array<int, 3>{4, 0, 1}));
    EXPECT_TRUE(armed.Restore);
    EXPECT_FALSE(armed.Hours24);
    // A phrase field of "none" is not a number and becomes -1, the same value as an absent phrase.
    EXPECT_EQ(armed.Phrase, -1);

    // Missing fields: no element words, flags false, no phrase.
    const TCIDDescription& short_ = load.entries[2];
    EXPECT_EQ(short_.Description, u"Café");
    EXPECT_EQ(short_.GroupWord, "");
    EXPECT_FALSE(short_.Restore);
    EXPECT_FALSE(short_.Hours24);
    EXPECT_EQ(short_.Phrase, -1);

    // The description is cut to 50 characters, the code to 4.
    const TCIDDescription& cut = load.entries[3];
    EXPECT_EQ(cut.Description, WideString(50, u'D'));
    EXPECT_EQ(cut.FileDescription, WideString(50, u'D'));
    // "11305" is cut to its first four characters, and " 1003 " later on the same line is trimmed
    // to 1003.
    EXPECT_EQ(cut.Code, "1130");
    EXPECT_TRUE(cut.Restore);
    EXPECT_TRUE(cut.Hours24);
    EXPECT_EQ(cut.Phrase, 1003);
}

TEST(CidDescriptions, BadCodeFailsWithPhrase33)
{
    // Each code breaks a different rule: wrong first digit, too short, a non-digit, a leading
    // space, empty, or non-ASCII bytes. All must fail the same way.
    const char* const kBadCodes[] = {"2130", "0130", "113", "11a0", " 1130", "", "\xB9\xB9\xB9\xB9"};
    for (const char* code : kBadCodes) {
        SCOPED_TRACE(code);
        const std::string text = "Fire alarm\t1110\tpartition\tzone\t1\t1\t1002\n"
                                 "Bad event\t" +
                                 std::string(code) + "\tpartition\tzone\t1\t1\t1003\n";
        const CidDescriptionsLoad load = LoadCidDescriptions(text, kMessages);
        // One bad line fails the whole load: the entries from the good first line are dropped, and
        // line is counted from 1.
        EXPECT_FALSE(load.ok);
        EXPECT_EQ(load.phrase, 33);
        EXPECT_EQ(load.message, u"Bad Contact ID code");
        EXPECT_EQ(load.line, 2);
        EXPECT_TRUE(load.entries.empty());
    }
    // A line without a TAB has no code at all.
    EXPECT_EQ(LoadCidDescriptions("Just a sentence\n", kMessages).phrase, 33);
}

// Both a missing file and a path that names a directory give phrase 34. Writing the file
// afterwards then shows that the same path loads once it exists.
TEST(CidDescriptions, MissingOrUnreadableFileFailsWithPhrase34)
{
    test::TempDir dir;
    for (const std::string& file : {dir.File("CID_Descriptions.txt"), dir.Path().string()}) {
        SCOPED_TRACE(file);
        const CidDescriptionsLoad load = LoadCidDescriptionsFile(file, kMessages);
        EXPECT_FALSE(load.ok);
        EXPECT_EQ(load.phrase, 34);
        EXPECT_EQ(load.message, u"No CID description file");
    }
    test::WriteFileText(dir.File("CID_Descriptions.txt"), "Medical alarm\t1100\tpartition\tzone\t1\t1\t1001\r\n");
    const CidDescriptionsLoad load = LoadCidDescriptionsFile(dir.File("CID_Descriptions.txt"), kMessages);
    ASSERT_TRUE(load.ok);
    ASSERT_EQ(load.entries.size(), 1u);
    EXPECT_EQ(load.entries[0].Description, u"Medical alarm");
}

TEST(CidDescriptions, DescriptionsFollowTheLanguage)
{
    // The fourth line has no phrase field, so its Phrase is -1 and translation must leave it
    // alone.
    const std::string text = "Burglary alarm\t1130\tpartition\tzone\t1\t0\t1001\n"
                             "Fire alarm\t1110\tpartition\tzone\t1\t1\t1002\n"
                             "Panic alarm\t1120\tpartition\tzone\t1\t1\t1003\n"
                             "Medical alarm\t1100\tpartition\tzone\t1\t1\n";
    std::vector<TCIDDescription> entries = LoadCidDescriptions(text, kMessages).entries;
    ASSERT_EQ(entries.size(), 4u);

    // A phrase text is split at backslashes: the part before the first one replaces the
    // description and the rest become help lines joined by newlines. An empty leading part (1002)
    // or an empty text (1003) keeps the file's description, and the -1 entry shows phrase -1 is
    // never looked up.
    TranslateCidDescriptions(entries, Phrases({{1001, u"Įsilaužimas\\Pirma eilutė\\Antra eilutė"},
                                               {1002, u"\\Only a help text"},
                                               {1003, u""},
                                               {-1, u"never asked for"}}));
    EXPECT_EQ(entries[0].Description, u"Įsilaužimas");
    EXPECT_EQ(entries[0].HelpText, u"Pirma eilutė\nAntra eilutė");
    EXPECT_EQ(entries[1].Description, u"Fire alarm");
    EXPECT_EQ(entries[1].HelpText, u"Only a help text");
    EXPECT_EQ(entries[2].Description, u"Panic alarm");
    EXPECT_EQ(entries[3].Description, u"Medical alarm");
    EXPECT_EQ(FindCidDescription(entries, u"Įsilaužimas"), &entries[0]);
    // FindCidDescription compares against the current, translated Description, so the file's
    // English text no longer finds the entry and nullptr comes back.
    EXPECT_EQ(FindCidDescription(entries, u"Burglary alarm"), nullptr);

    // The next language starts again from the file's texts.
    TranslateCidDescriptions(entries, Phrases({{1002, u"Gaisras"}}));
    EXPECT_EQ(entries[0].Description, u"Burglary alarm");
    EXPECT_EQ(entries[0].HelpText, u"");
    EXPECT_EQ(entries[1].Description, u"Gaisras");
    EXPECT_EQ(entries[1].HelpText, u"");
}

// ---- CustomCIDSMS.txt ----

TEST(CustomCidSms, ReadsEntriesAndSkipsCommentsAndEmptyLines)
{
    // Fields per line: event flag, code, two element words, phrase, two extra texts, default
    // description. The first three lines give no entries: a "/" comment and two lines with no
    // usable content. The rest cover empty, non-numeric and other flags, a non-numeric code, a
    // padded code, a bare "\r" ending a line, and a final line with only five fields.
    const std::string text = "/ 1\t999\tzone\tzone\t1\t\t\tcomment line\r\n"
                             "\t \x01\r\n"
                             "\xFF \xFF\r\n"
                             "1\t130\tPartition\tZone\t1301\ta\tb\tburglary alarm\r\n"
                             "0\t301\tnull\tnull\t\t\t\tAC power restored\n"
                             "\t137\tpartition\tzone\tx\t\t\tTamper\r"
                             "abc\tcode\tuser\tnull\t1304\t\t\t\xE9v\xE9nement\t\r\n"
                             "2\t 401 \tpartition\tuser\t1305\t\t\tarmed by\n"
                             "1\t110\tpartition\tzone\t1306";
    const std::vector<TCustomCIDSMS> entries = LoadCustomCidSms(text);
    ASSERT_EQ(entries.size(), 6u);

    const TCustomCIDSMS& burglary = entries[0];
    EXPECT_TRUE(burglary.Event);
    EXPECT_EQ(burglary.Code, 130);
    EXPECT_EQ(burglary.Word1, "partition");
    EXPECT_EQ(burglary.Word2, "zone");
    EXPECT_EQ(burglary.Phrase, 1301);
    EXPECT_EQ(burglary.Extra1, "a");
    EXPECT_EQ(burglary.Extra2, "b");
    EXPECT_EQ(burglary.DefaultDescription, u"burglary alarm");

    EXPECT_FALSE(entries[1].Event);
    EXPECT_EQ(entries[1].Phrase, -1);
    // An empty or unreadable event flag means an event; a number other than 1 a restore.
    EXPECT_TRUE(entries[2].Event);
    EXPECT_EQ(entries[2].Phrase, -1);
    EXPECT_TRUE(entries[3].Event);
    // A code that is not a number ("code") becomes -1, and " 401 " is trimmed to 401.
    EXPECT_EQ(entries[3].Code, -1);
    EXPECT_EQ(entries[3].DefaultDescription, u"événement");
    EXPECT_FALSE(entries[4].Event);
    EXPECT_EQ(entries[4].Code, 401);
    // A line that ends early still gives its entry; the missing texts are empty.
    EXPECT_EQ(entries[5].Code, 110);
    EXPECT_EQ(entries[5].Phrase, 1306);
    EXPECT_EQ(entries[5].DefaultDescription, u"");
}

// Unlike the CID reader, a missing or directory path is not an error here, only an empty list, so
// callers cannot tell an absent file from an empty one.
TEST(CustomCidSms, MissingOrUnreadableFileGivesAnEmptyCatalogue)
{
    test::TempDir dir;
    for (const std::string& file : {dir.File("CustomCIDSMS.txt"), dir.Path().string()}) {
        SCOPED_TRACE(file);
        EXPECT_TRUE(LoadCustomCidSmsFile(file).empty());
    }
}

TEST(CustomCidSms, DescriptionIsThePhraseOrTheDefault)
{
    // Phrase 1302 exists but is empty, and -1 is not in the map; both fall back to
    // DefaultDescription, so only non-empty phrase text replaces it.
    const PhraseLookup phrases = Phrases({{1301, u"įsilaužimas"}, {1302, u""}});
    TCustomCIDSMS entry;
    entry.DefaultDescription = u"burglary alarm";
    for (const auto& [phrase, expected] : std::vector<std::pair<int, WideString>>{
             {1301, u"įsilaužimas"}, {1302, u"burglary alarm"}, {-1, u"burglary alarm"}}) {
        SCOPED_TRACE(phrase);
        entry.Phrase = phrase;
        EXPECT_EQ(CustomSmsDescription(entry, phrases), expected);
    }
}

TEST(CustomCidSms, ElementKindsAndEventRanges)
{
    // Matching ignores case and accepts "PART" for partition. A word naming two kinds gets the
    // higher-valued one: "zone of user" gives 4 and "partition zone" gives 5, never the zone's 1.
    const std::pair<const char*, int> kWords[] = {
        {"partition", 5}, {"PART", 5}, {"user", 4}, {"module", 3},       {"pgm", 2},
        {"zone", 1},      {"null", 0}, {"", 0},     {"zone of user", 4}, {"partition zone", 5},
    };
    for (const auto& [word, kind] : kWords) {
        SCOPED_TRACE(word);
        EXPECT_EQ(CustomSmsElementKind(word), kind);
    }

    // Codes below 100 or from 20000 on have no range (-1). 100 to 109 share index 0, and 110
    // starts index 1, so ranges are at least partly ten codes wide; 999 through 19999 all fall in
    // the last index, 27.
    const std::pair<int, int> kCodes[] = {{-1, -1},  {99, -1},  {100, 0},  {109, 0},    {110, 1},
                                          {410, 13}, {411, 14}, {999, 27}, {19999, 27}, {20000, -1}};
    for (const auto& [code, index] : kCodes) {
        SCOPED_TRACE(code);
        EXPECT_EQ(CustomEventRangeIndex(code), index);
    }
}

TEST(SmsTokens, ReplacesTheFirstOccurrenceOfEachWordIgnoringCase)
{
    struct Case
    {
        WideString text;
        std::array<WideString, 3> words;
        WideString expected;
        std::uint8_t flags;
    };
    // Words are replaced in order and later ones are searched in the already-replaced text. In
    // "User armed", "er" is no longer present after "user" becomes \x01, so it sets no flag. Flag
    // bits 0x04, 0x08 and 0x10 mark words one to three, and empty words are skipped.
    const Case kCases[] = {
        {u"Alarm in zone, ALARM again", {u"alarm", u"", u""}, u"\x01 in zone, ALARM again", 0x04},
        {u"User armed", {u"user", u"ARMED", u"er"}, u"\x01 \x02", 0x0C},
        {u"ТРЕВОГА: зона", {u"тревога", u"Зона", u"x"}, u"\x01: \x02", 0x0C},
        {u"ĮSILAUŽIMAS, vartotojas", {u"įsilaužimas", u"", u"VARTOTOJAS"}, u"\x01, \x03", 0x14},
        {u"Συναγερμός", {u"ΣΥΝΑΓΕΡΜΌΣ", u"", u""}, u"\x01", 0x04},
        {u"Nothing here", {u"alarm", u"zone", u"user"}, u"Nothing here", 0},
    };
    for (const Case& c : kCases) {
        // The expected text is narrowed code unit by code unit only to label the trace; non-ASCII
        // cases will show garbled labels but still compare correctly.
        SCOPED_TRACE(std::string(c.expected.begin(), c.expected.end()));
        const SmsTokenText result = ReplaceSmsTokens(c.text, c.words);
        EXPECT_EQ(result.text, c.expected);
        EXPECT_EQ(result.flags, c.flags);
    }
}

TEST(PhraseLengthCheck, ReportsMissingAndTooLongPhrasesPerLanguage)
{
    // Each language has a name, a phrase count and a lookup. English can return 1400, but its
    // count is 1303, so 1400 must still be reported as missing. Phrases 1, 177 and 174 supply the
    // words that the expected results show replaced by \x01, \x02 and \x03.
    const std::vector<PhraseLanguage> languages{
        {u"English", 1303,
         Phrases({{1, u"Alarm"},
                  {177, u"zone"},
                  {174, u"user"},
                  {1301, u"Alarm in zone, told by user"},
                  {1302, u"Communication trouble again"},
                  {1303, u"Short"},
                  {1400, u"Beyond the phrase count"}})},
        {u"Lithuanian", 1303,
         Phrases({{1, u"Aliarmas"},
                  {177, u"zonoje"},
                  {174, u"vartotojas"},
                  {1301, u"ALIARMAS zonoje, praneša vartotojas"},
                  {1303, u"Aliarmas: labai ilgas pranešimas."}})},
    };
    const auto entryWith = [](int phrase) {
        TCustomCIDSMS entry;
        entry.Phrase = phrase;
        return entry;
    };

    // The token words make both 1301 phrases fit although their plain texts are longer than 25.
    EXPECT_EQ(CheckCustomSmsPhraseLengths({entryWith(1301)}, languages), u"");

    // Problems are reported per entry, then per language in list order. Each long phrase shows its
    // tokenised text, its raw text and the first language's raw text. Lithuanian 1303 becomes
    // "\x01: labai ilgas pranešimas.", 26 symbols. Numbers 0 and -1 are reported as missing rather
    // than skipped, and each line ends in "\n\r".
    const WideString message = CheckCustomSmsPhraseLengths(
        {entryWith(1301), entryWith(1302), entryWith(1303), entryWith(1400), entryWith(0), entryWith(-1)}, languages);
    EXPECT_EQ(message, u"Phrase: Communication trouble again (ORIG:Communication trouble again) "
                       u"(EN:Communication trouble again) is longer than 25 (27) symbols. Language: English\n\r"
                       u"Phraseidx: 1302 not found in Lithuanian\n\r"
                       u"Phrase: \x01: labai ilgas pranešimas. (ORIG:Aliarmas: labai ilgas pranešimas.) (EN:Short) "
                       u"is longer than 25 (26) symbols. Language: Lithuanian\n\r"
                       u"Phraseidx: 1400 not found in English\n\r"
                       u"Phraseidx: 1400 not found in Lithuanian\n\r"
                       u"Phraseidx: 0 not found in English\n\r"
                       u"Phraseidx: 0 not found in Lithuanian\n\r"
                       u"Phraseidx: -1 not found in English\n\r"
                       u"Phraseidx: -1 not found in Lithuanian\n\r");
    // With no languages there is nothing to check and the result is empty, even for an entry that
    // would otherwise be reported.
    EXPECT_EQ(CheckCustomSmsPhraseLengths({entryWith(1302)}, {}), u"");
}

// ---- Voice phrase files ----

TEST(VoicePhraseFile, ChoosesTheNewestFileTheFirmwareCovers)
{
    const std::vector<std::string> kExample{"english.txt", "english_300.txt", "english_305b.txt"};
    struct Case
    {
        std::vector<std::string> names;
        int version;
        const char* variant;
        std::string expected;
    };
    // A file is eligible if its version is below the firmware's, or equal with a variant letter
    // not after the module's. Among eligible files the highest version wins. So 305a gets
    // english_300.txt, while 305c and 400 get english_305b.txt. A name with no version is used
    // only when no versioned file fits, as for 299.
    const Case kCases[] = {
        {kExample, 305, "b", "english_305b.txt"},
        {kExample, 305, "a", "english_300.txt"},
        {kExample, 305, "c", "english_305b.txt"},
        {kExample, 400, "", "english_305b.txt"},
        {kExample, 299, "z", "english.txt"},
        // A file without a variant letter serves its version whatever the module's variant.
        {kExample, 300, "", "english_300.txt"},
        // A name without a version never replaces a versioned one, and later names win ties.
        {{"english_305b.txt", "english.txt"}, 305, "b", "english_305b.txt"},
        {{"english_300.txt", "english_0300.txt"}, 301, "", "english_0300.txt"},
        {{"english_99999999999999999999.txt", "english_141f.txt"}, 141, "h", "english_141f.txt"},
        {{"english_305b.txt"}, 100, "", ""},
        {{}, 305, "b", ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::to_string(c.version) + c.variant + " " + c.expected);
        EXPECT_EQ(ChooseVoicePhraseFileName(c.names, c.version, c.variant), c.expected);
    }
}

TEST(VoicePhraseFile, FindsTheLanguagesFileOrFallsBackToEnglish)
{
    test::TempDir dir;
    const fs::path folder = dir.Path() / "voice phrases";
    fs::create_directories(folder);
    for (const char* name : {"english.txt", "english_300.txt", "english_305b.txt", "Lithuanian_141.txt"})
        test::WriteFileText((folder / name).string(), std::string("1.701_9=") + name + "\r\n");

    // The file is looked up in the "voice phrases" subfolder and the language name matches
    // regardless of case. For another language, or one whose only file is too new (Lithuanian at
    // 140), the result is the plain english.txt, not the newest English file.
    EXPECT_EQ(FindVoicePhraseFile(dir.Path(), "English", 305, "a"), folder / "english_300.txt");
    EXPECT_EQ(FindVoicePhraseFile(dir.Path(), "Lithuanian", 141, "f"), folder / "Lithuanian_141.txt");
    EXPECT_EQ(FindVoicePhraseFile(dir.Path(), "Lithuanian", 140, "f"), folder / "english.txt");
    EXPECT_EQ(FindVoicePhraseFile(dir.Path(), "Russian", 305, "b"), folder / "english.txt");

    // Entry 0 of the list takes its text from phrase 152. Each file's single line holds its own
    // name, so entry 1 shows which file was read.
    const auto list = LoadVoicePhraseList(dir.Path(), "English", 305, "b", 1252, Phrases({{152, u"(none)"}}));
    ASSERT_TRUE(list.has_value());
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ((*list)[0].Number, 0);
    EXPECT_EQ((*list)[0].Text, u"(none)");
    EXPECT_EQ((*list)[1].Text, u"english_305b.txt");

    // With english.txt gone there is no fallback, even though english_300.txt and english_305b.txt
    // remain, and both the finder and the loader return nullopt.
    fs::remove(folder / "english.txt");
    EXPECT_EQ(FindVoicePhraseFile(dir.Path(), "Russian", 305, "b"), std::nullopt);
    EXPECT_EQ(LoadVoicePhraseList(dir.Path(), "Russian", 305, "b", 1252, {}), std::nullopt);
}

TEST(VoicePhrases, KeepsCategory9PhrasesFrom700On)
{
    const std::string longText(100000, 'x');
    // Kept: "701_1.9", whose category list includes 9; "700_9", which has no leading index;
    // "x707_9", whose text starts after the first '='; "708_9", decoded with code page 1257; and
    // the 100000-character 709. Dropped: numbers below 700, categories without 9 (including 19),
    // missing '_' or '=', and a number too large to read.
    const std::string text = "; a comment without an equals sign\r\n"
                             "1.650_9=Below 700\r\n"
                             "2.701_1.9=Kitchen\r\n"
                             "3.702_1.2=Not a zone name\n"
                             "4.703_19=Category 19\r"
                             "5.704=No underscore\r\n"
                             "6.705_9 no equals sign\r\n"
                             "700_9=No dot\r\n"
                             "8.x707_9=Text=with equals\r\n"
                             "9.99999999999999999999_9=Too big\r\n"
                             "10.708_9=\xE0\xE8\xEB\r\n"
                             "11.709_9=" +
                             longText;
    const std::vector<VoicePhrase> list = BuildVoicePhraseList(text, 1257, Phrases({{152, u"none"}}));
    ASSERT_EQ(list.size(), 6u);
    const std::vector<std::pair<int, WideString>> expected{
        {0, u"none"}, {701, u"Kitchen"}, {700, u"No dot"}, {707, u"Text=with equals"}, {708, u"ąčė"},
    };
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(list[i].Number, expected[i].first);
        EXPECT_EQ(list[i].Text, expected[i].second);
    }
    EXPECT_EQ(list[5].Number, 709);
    EXPECT_EQ(list[5].Text.size(), longText.size());
}

// ---- Encodings and APN list ----

TEST(CatalogueText, FilesWithByteOrderMarksAreReadAsUnicode)
{
    // The UTF-8 byte order mark is stripped and the rest decoded as UTF-8, so "\xC3\xBC" becomes a
    // single ü.
    const CidDescriptionsLoad cid =
        LoadCidDescriptions("\xEF\xBB\xBF// comment\r\nMedizinischer Notfall \xC3\xBC\t1100\n", kMessages);
    ASSERT_TRUE(cid.ok);
    ASSERT_EQ(cid.entries.size(), 1u);
    EXPECT_EQ(cid.entries[0].Description, u"Medizinischer Notfall ü");

    // Little-endian UTF-16 is built by hand, low byte then high byte after the FF FE mark, so the
    // reader must detect the mark and decode the whole line, Cyrillic included.
    std::string utf16{"\xFF\xFE", 2};
    for (char16_t c : std::u16string(u"1\t130\tzone\tnull\t1\t\t\tТревога\r\n")) {
        utf16 += static_cast<char>(c & 0xFF);
        utf16 += static_cast<char>(c >> 8);
    }
    const std::vector<TCustomCIDSMS> sms = LoadCustomCidSms(utf16);
    ASSERT_EQ(sms.size(), 1u);
    EXPECT_EQ(sms[0].DefaultDescription, u"Тревога");

    // Code page 1252 is passed, but the byte order mark makes the text read as UTF-8, so the two
    // bytes give the single letter ą.
    const std::vector<VoicePhrase> voice = ParseVoicePhrases("\xEF\xBB\xBF"
                                                             "1.701_9=\xC4\x85\r\n",
                                                             1252);
    ASSERT_EQ(voice.size(), 1u);
    EXPECT_EQ(voice[0].Text, u"ą");
}

TEST(ApnList, OneTrimmedApnPerLine)
{
    // Lines are split on either line ending, trimmed of spaces and tabs, and blank lines dropped;
    // the last line needs no line end.
    EXPECT_EQ(ParseApnList("internet\r\n\r\n  web.example.com \t\nomnitel"),
              (std::vector<AnsiString>{"internet", "web.example.com", "omnitel"}));
    test::TempDir dir;
    // A missing APN file gives an empty list, not an error.
    EXPECT_TRUE(LoadApnList(dir.File("APN.txt")).empty());
}

// ---- The files delivered beside the program ----

TEST(DeliveredCatalogues, CidDescriptionsLoadAndAreConsistent)
{
    const CidDescriptionsLoad load = LoadCidDescriptionsFile(DataFile(kCidDescriptionsFileName), kMessages);
    ASSERT_TRUE(load.ok) << "line " << load.line;
    // The delivered file must load without error and keep distinct descriptions and codes, because
    // FindCidDescription would return only the first of two entries sharing a description.
    ASSERT_GE(load.entries.size(), 150u);
    const std::set<AnsiString> kWords{"null", "partition", "user", "zone", "module"};
    std::set<WideString> descriptions;
    std::set<AnsiString> codes;
    int phrase = 1001;
    for (const TCIDDescription& entry : load.entries) {
        SCOPED_TRACE(entry.Code);
        EXPECT_TRUE(descriptions.insert(entry.Description).second) << "description used twice";
        EXPECT_TRUE(codes.insert(entry.Code).second) << "code used twice";
        // Strictly below 50, although the reader allows 50, so no delivered description reaches
        // the cut limit.
        EXPECT_LT(entry.FileDescription.size(), 50u);
        EXPECT_TRUE(kWords.count(entry.GroupWord));
        EXPECT_TRUE(kWords.count(entry.ZoneWord));
        // Phrases must run 1001, 1002, ... in file order; one missing or repeated number would
        // shift every later entry onto its neighbour's text.
        EXPECT_EQ(entry.Phrase, phrase++) << "phrases are numbered in file order";
    }
}

TEST(DeliveredCatalogues, CustomCidSmsSpreadsOverTheRanges)
{
    const std::vector<TCustomCIDSMS> entries = LoadCustomCidSmsFile(DataFile(kCustomCidSmsFileName));
    ASSERT_GE(entries.size(), 60u);
    std::set<std::pair<bool, int>> events;
    std::set<int> ranges;
    int phrase = 1301;
    for (const TCustomCIDSMS& entry : entries) {
        SCOPED_TRACE(entry.Code);
        // The event flag and code together must be unique, so an event and its restore may share a
        // code.
        EXPECT_TRUE(events.insert({entry.Event, entry.Code}).second) << "entry listed twice";
        const int range = CustomEventRangeIndex(entry.Code);
        EXPECT_GE(range, 0);
        ranges.insert(range);
        EXPECT_LE(entry.DefaultDescription.size(), static_cast<std::size_t>(kCustomSmsTextLength));
        EXPECT_FALSE(entry.DefaultDescription.empty());
        for (const AnsiString& word : {entry.Word1, entry.Word2})
            EXPECT_TRUE(word == "null" || CustomSmsElementKind(word) > 0) << word;
        // Numbering starts at 1301 and runs without gaps in file order, as with the CID file's
        // 1001.
        EXPECT_EQ(entry.Phrase, phrase++) << "phrases are numbered in file order";
    }
    EXPECT_GE(ranges.size(), 20u);
}

TEST(DeliveredCatalogues, VoicePhraseFilesAndApnListLoad)
{
    const fs::path folder = fs::path(QRL_DATA_DIR);
    struct Language
    {
        const char* name;
        int codePage;
        const char* file;
        WideString sample;
    };
    // Each language is read with its own code page. The sample word must appear in the list, which
    // shows the text was decoded with that code page.
    const Language kLanguages[] = {{"English", 1252, "english.txt", u"kitchen"},
                                   {"Lithuanian", 1257, "lithuanian.txt", u"virtuvė"}};
    for (const Language& language : kLanguages) {
        SCOPED_TRACE(language.name);
        const auto file = FindVoicePhraseFile(folder, language.name, 141, "f");
        ASSERT_TRUE(file.has_value());
        EXPECT_EQ(file->filename().string(), language.file);
        const auto list =
            LoadVoicePhraseList(folder, language.name, 141, "f", language.codePage, Phrases({{152, u"-"}}));
        ASSERT_TRUE(list.has_value());
        ASSERT_GE(list->size(), 50u);
        std::set<int> numbers;
        // Index 0 is the entry added from phrase 152, so the range and uniqueness checks start at
        // 1.
        for (std::size_t i = 1; i < list->size(); ++i) {
            const VoicePhrase& phrase = (*list)[i];
            // Slot codes 1..254 stand for phrases 701..954.
            EXPECT_GE(phrase.Number, 701);
            EXPECT_LE(phrase.Number, 954);
            EXPECT_TRUE(numbers.insert(phrase.Number).second);
        }
        EXPECT_TRUE(
            std::any_of(list->begin(), list->end(), [&](const VoicePhrase& p) { return p.Text == language.sample; }));
    }

    const std::vector<AnsiString> apns = LoadApnList(DataFile(kApnFileName));
    ASSERT_GE(apns.size(), 10u);
    for (const AnsiString& apn : apns) {
        // Each APN must be at most 50 characters and contain no space, which the trimming in
        // ParseApnList cannot remove from inside a line.
        EXPECT_LE(apn.size(), 50u) << apn;
        EXPECT_EQ(apn.find(' '), AnsiString::npos) << apn;
    }
}

} // namespace
} // namespace qrl
