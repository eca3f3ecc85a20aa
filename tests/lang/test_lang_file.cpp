/*
 * Tests how TLangObject reads the language file. Each line starts with a marker: % opens a
 * language (name, charset, number), = a form (name, caption), & a control (name, class key, text,
 * hint), $ a phrase, and ; a comment. Fields are TAB-separated. Loading stops at the first bad
 * line with a message that names its line number, and it keeps what was read before that line.
 * Phrase lookups count from one and give empty text outside the list, and wide text uses the code
 * page of the language's charset. Construction, reloading, selection and line splitting are
 * covered too.
 */
#include "lang/lang_file.h"
#include "support/temp_dir.h"
#include "util/bytes.h"
#include "util/codecs.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace qrl {
namespace {

// Three languages: English (charset 0, code page 1250), Russian (204) lacking the third phrase, and
// Lithuanian (186). Line ends mix CR LF, LF and a lone CR.
const std::string kThreeLanguages = "; a comment line is ignored\r\n"
                                    "%English\t0\t1\textra\r\n"
                                    "=Form1\tLoader\tignored\r\n"
                                    "&KALBA999\tTLabel\tEnglish\r\n"
                                    "&Label1\tTLabel\tHello\tLabel hint\tignored\n"
                                    "&ComboBox1\tTComboBox\tA\tB\t\t\r\n"
                                    "&RadioGroup1\tttntradiogroup\tMode\tOne\tTwo\t\r"
                                    "$No Module\r\n"
                                    "$Zone\tafter a TAB\r\n"
                                    "$Third\r\n"
                                    "\r\n"
                                    "%Russian\t204\t2\r\n"
                                    "=Form1\tLoader\r\n"
                                    "&kalba999\tTLabel\t\xD0\xF3\xF1\xF1\xEA\xE8\xE9\r\n"
                                    "$\xCF\xF0\xE8\xE2\xE5\xF2\r\n"
                                    "$Zone\r\n"
                                    "%Lithuanian\t186\t3\r\n"
                                    "=Form1\tLoader\r\n"
                                    "&KALBA999\tTLabel\tLietuvi\xF8\r\n"
                                    "$\xC0\xFEuolas\r\n"
                                    "$Zona\r\n"
                                    "$Tre\xE8ias";

// Records a test failure with the loader's message if the text did not load. It still returns the
// object so the caller can go on checking.
TLangObject Loaded(const std::string& content)
{
    TLangObject lang;
    const LoadResult result = lang.LoadFromText(content);
    EXPECT_TRUE(result.ok) << result.message;
    return lang;
}

TEST(LangFileLoad, ReadsLanguagesFormsControlsAndPhrases)
{
    // kThreeLanguages holds English with four controls and three phrases, Russian with two
    // phrases, and Lithuanian with three.
    const TLangObject lang = Loaded(kThreeLanguages);
    ASSERT_EQ(lang.LanguageCount(), 3);
    const Language& english = lang.Languages()[0];
    EXPECT_EQ(english.name, "English");
    EXPECT_EQ(english.charset, 0);
    EXPECT_EQ(english.number, 1);
    ASSERT_EQ(english.forms.size(), 1u);
    EXPECT_EQ(english.forms[0].name, "Form1");
    EXPECT_EQ(english.forms[0].caption, "Loader");
    // The KALBA999 label is stored as an ordinary control, so Label1 sits at index 1. Fields after
    // the hint are dropped.
    ASSERT_EQ(english.forms[0].controls.size(), 4u);
    const auto& label = english.forms[0].controls[1];
    EXPECT_EQ(label.name, "Label1");
    EXPECT_EQ(label.classKey, "TLabel");
    EXPECT_EQ(label.text, "Hello");
    EXPECT_EQ(label.hint, "Label hint");
    // A combo box's text is the whole rest of the line, items and all.
    EXPECT_EQ(english.forms[0].controls[2].text, "A\tB\t\t");
    // The combo box has no separate hint, because its items took the rest of the line.
    EXPECT_EQ(english.forms[0].controls[2].hint, "");
    // A radio group's hint is the whole rest of the line; its key is compared in any case.
    EXPECT_EQ(english.forms[0].controls[3].text, "Mode");
    // The trailing TAB stays in the hint. The lone CR still ends this line, since the next line
    // loads as a phrase.
    EXPECT_EQ(english.forms[0].controls[3].hint, "One\tTwo\t");
    // The second phrase is just "Zone", because text after the first TAB of a phrase line is
    // dropped.
    EXPECT_EQ(english.phrases, (std::vector<AnsiString>{"No Module", "Zone", "Third"}));

    EXPECT_EQ(lang.Languages()[1].number, 2);
    EXPECT_EQ(lang.Charset(1), 204);
    EXPECT_EQ(lang.Charset(2), 186);
    // Asking for the charset of an index outside 0..2 returns kNoCharset rather than a value of
    // another language.
    EXPECT_EQ(lang.Charset(3), kNoCharset);
    EXPECT_EQ(lang.Charset(-1), kNoCharset);
    // Display names are the KALBA999 control texts, converted with each language's code page.
    // Russian writes the key as kalba999 and still gives a display name, so that key is matched in
    // any case.
    EXPECT_EQ(lang.DisplayNames(), (std::vector<WideString>{u"English", u"Русский", u"Lietuvių"}));
}

TEST(LangFileLoad, CutsNamesAndCaptionsToTheirLengths)
{
    // Language, form and control names and class keys are cut to 30 characters, and form captions
    // to 100.
    const std::string longName(40, 'N');
    const std::string longCaption(120, 'C');
    const TLangObject lang = Loaded("%" + longName + "\t1\t1\n=" + longName + "\t" + longCaption + "\n&" + longName +
                                    "\t" + longName + "\t" + longCaption + "\n");
    const Language& language = lang.Languages().at(0);
    EXPECT_EQ(language.name, longName.substr(0, 30));
    EXPECT_EQ(language.forms.at(0).name, longName.substr(0, 30));
    EXPECT_EQ(language.forms.at(0).caption, longCaption.substr(0, 100));
    EXPECT_EQ(language.forms.at(0).controls.at(0).name, longName.substr(0, 30));
    EXPECT_EQ(language.forms.at(0).controls.at(0).classKey, longName.substr(0, 30));
    EXPECT_EQ(language.forms.at(0).controls.at(0).text, longCaption); // texts are not cut
}

TEST(LangFileLoad, StopsAtTheFirstBadLine)
{
    struct Case
    {
        const char* what;
        std::string content;
        std::string message;
        int languages;
        int phrasesOfLast; // phrases of the last language that stays
    };
    const std::string good = "%English\t0\t1\n=Form1\tCaption\n$One\n";
    // A bad % line empties the whole language list. A bad form, control or phrase line keeps
    // everything read before it. In the empty-phrase row, One and Two stay and Three is never
    // read. "18a" is not a number, and 4294967296 is 2^32, one more than the largest 32-bit
    // unsigned value, so both are rejected.
    const Case cases[] = {
        {"charset not a number empties the list", good + "%Russian\t18a\t2\n$Two\n", "4 bloga eilute comps.txt", 0, 0},
        {"number missing", good + "%Russian\t204\n", "4 bloga eilute comps.txt", 0, 0},
        {"number beyond 32 bits", good + "%Russian\t204\t4294967296\n", "4 bloga eilute comps.txt", 0, 0},
        {"empty phrase", good + "$Two\n$\n$Three\n", "5 bloga eilute comps.txt", 1, 2},
        {"phrase empty before its TAB", good + "$\tTwo\n", "4 bloga eilute comps.txt", 1, 1},
        {"form without a name", good + "=\tCaption\n$Two\n", "4 bloga eilute comps.txt", 1, 1},
        {"control without a class key", good + "&Label1\t\tText\n", "4 bloga eilute comps.txt", 1, 1},
        {"control without a name", good + "&\tTLabel\tText\n", "4 bloga eilute comps.txt", 1, 1},
        {"control before any form", "%English\t0\t1\n&Label1\tTLabel\tText\n", "2 bloga eilute comps.txt", 1, 0},
        {"phrase before any language", "$One\n%English\t0\t1\n", "1 bloga eilute comps.txt", 0, 0},
        {"form before any language", "\n=Form1\tCaption\n", "2 bloga eilute comps.txt", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TLangObject lang;
        const LoadResult result = lang.LoadFromText(c.content);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.message, c.message);
        EXPECT_EQ(lang.LanguageCount(), c.languages);
        // When no language stays, c.languages - 1 is -1, and PhraseCount must return 0 for that
        // index.
        EXPECT_EQ(lang.PhraseCount(c.languages - 1), c.phrasesOfLast);
    }
}

TEST(LangFileLoad, AcceptsIntegersAsTheFileWritesThem)
{
    // A leading space, a plus sign and a negative number are all accepted, so the number field is
    // not limited to positive values.
    const TLangObject lang = Loaded("%A\t 186\t-3\n%B\t+204\t0\n");
    EXPECT_EQ(lang.Charset(0), 186);
    EXPECT_EQ(lang.Languages()[0].number, -3);
    EXPECT_EQ(lang.Charset(1), 204);
}

TEST(LangFileLoad, SurvivesContentOfAnotherKind)
{
    // Text in other encodings, zero bytes, a very long line and lines without separators either load or
    // stop with a bad-line message.
    using namespace std::string_literals;
    struct Case
    {
        const char* what;
        std::string content;
        std::string message; // empty: loads
        int languages;
        std::size_t firstPhraseSize;
    };
    const Case cases[] = {
        {"UTF-16",
         "%\0E\0n\0\t\0"
         "1\0\t\0"
         "1\0\r\0\n\0$\0X\0"s,
         "1 bloga eilute comps.txt", 0, 0},
        {"UTF-8 byte order mark hides the language", "\xEF\xBB\xBF%English\t0\t1\n$One\n", "2 bloga eilute comps.txt",
         0, 0},
        {"zero bytes are text", "%A\t0\t1\n$\0\0\n=\0\n"s, "", 1, 2},
        {"very long line", "%A\t0\t1\n$" + std::string(1 << 20, 'x') + "\n", "", 1, 1 << 20},
        {"markers alone", "%\n=\n&\n$\n", "1 bloga eilute comps.txt", 0, 0},
        {"control before any language", "&&&&\t\t\t\t", "1 bloga eilute comps.txt", 0, 0},
        {"only TABs", std::string(5000, '\t'), "", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TLangObject lang;
        const LoadResult result = lang.LoadFromText(c.content);
        EXPECT_EQ(result.ok, c.message.empty());
        EXPECT_EQ(result.message, c.message);
        EXPECT_EQ(lang.LanguageCount(), c.languages);
        // This is the byte length of the current language's first phrase. With no language it is
        // empty, so the length is 0.
        EXPECT_EQ(lang.Phrase(1).size(), c.firstPhraseSize);
    }
}

TEST(LangFileLookup, PhrasesAreCountedFromOneAndEmptyOutsideTheList)
{
    TLangObject lang = Loaded(kThreeLanguages);
    EXPECT_EQ(lang.Phrase(1), "No Module");
    EXPECT_EQ(lang.Phrase(2), "Zone"); // the text ends at the first TAB
    EXPECT_EQ(lang.Phrase(3, 0), "Third");
    // Phrase numbers count from one, so 0, negative numbers and numbers past the count give empty
    // text.
    EXPECT_EQ(lang.Phrase(0), "");
    EXPECT_EQ(lang.Phrase(-1), "");
    EXPECT_EQ(lang.Phrase(4), "");
    // Russian lacks its third phrase.
    EXPECT_EQ(lang.PhraseCount(1), 2);
    EXPECT_EQ(lang.Phrase(2, 1), "Zone");
    EXPECT_EQ(lang.Phrase(3, 1), "");
    // A language index outside the list also gives empty text; it does not fall back to the
    // current language.
    EXPECT_EQ(lang.Phrase(1, 3), "");
    EXPECT_EQ(lang.Phrase(1, -2), "");
    EXPECT_EQ(lang.PhraseCount(7), 0);

    // After Select(1), calls without an index or with kCurrentLanguage read Russian. Russian's
    // missing third phrase stays empty and is not taken from English.
    ASSERT_TRUE(lang.Select(1));
    EXPECT_EQ(lang.Phrase(3), "");
    EXPECT_EQ(lang.Phrase(3, kCurrentLanguage), "");
    EXPECT_EQ(lang.PhraseCount(), 2);
    // An explicit index still reaches another language, and Phrase returns the stored bytes
    // without converting them.
    EXPECT_EQ(lang.Phrase(3, 2), "Tre\xE8ias");
}

TEST(LangFileLookup, ConvertsWithTheCodePageOfTheLanguagesCharset)
{
    struct Case
    {
        int charset;
        std::string bytes;
        std::u16string text;
    };
    // Each row loads a one-language file with that charset. The same byte gives the same letter
    // under charsets 0 and 238, so they share a code page.
    const Case cases[] = {
        {204, "\xCF\xF0\xE8\xE2\xE5\xF2", u"Привет"},
        {186, "\xC0\xFEuolas \xEBjo \xE1 \xF0il\xE0", u"Ąžuolas ėjo į šilą"},
        {161, "\xC5\xEB\xEB\xE7\xED\xE9\xEA\xDC", u"Ελληνικά"},
        {162, "\xD0\xFE\xDD", u"Ğşİ"},
        {0, "\xE8", u"č"},   // any other charset: Central European
        {238, "\xE8", u"č"}, // Eastern Europe charset, also 1250
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.charset);
        const TLangObject lang = Loaded("%L\t" + std::to_string(c.charset) + "\t1\n$" + c.bytes + "\n");
        EXPECT_EQ(lang.PhraseWide(1), c.text);
        // With no index and with index 0 the results must agree, since the only language is
        // current after loading.
        EXPECT_EQ(lang.PhraseWide(1, 0), c.text);
    }
    EXPECT_EQ(CodePageOfCharset(163), 1258);
}

TEST(LangFileSelect, UnknownNameFallsBackToTheFirstLanguage)
{
    TLangObject lang = Loaded(kThreeLanguages);
    // Right after loading, the first language is current.
    EXPECT_EQ(lang.CurrentIndex(), 0);
    EXPECT_TRUE(lang.SelectByName("Lithuanian"));
    EXPECT_EQ(lang.CurrentIndex(), 2);
    EXPECT_EQ(lang.CurrentName(), "Lithuanian");
    EXPECT_EQ(lang.PhraseWide(1), u"Ąžuolas");

    // A failed SelectByName drops the previous choice: Lithuanian was current, and afterwards the
    // first language is.
    EXPECT_FALSE(lang.SelectByName("russian")); // names are compared with their case
    EXPECT_EQ(lang.CurrentIndex(), 0);
    EXPECT_EQ(lang.CurrentName(), "English");

    EXPECT_TRUE(lang.Select(1));
    // A failed Select by index leaves the current language as it was, unlike a failed
    // SelectByName.
    EXPECT_FALSE(lang.Select(3));
    EXPECT_FALSE(lang.Select(-1));
    EXPECT_EQ(lang.CurrentIndex(), 1);

    // Loading again keeps a current language that still exists, else the first one is current.
    EXPECT_TRUE(lang.LoadFromText(kThreeLanguages).ok);
    // Reloading the same three languages keeps index 1 current.
    EXPECT_EQ(lang.CurrentIndex(), 1);
    EXPECT_TRUE(lang.LoadFromText("%Only\t0\t1\n").ok);
    EXPECT_EQ(lang.CurrentIndex(), 0);
    // With no languages, the current name is empty and every phrase lookup gives empty text.
    EXPECT_TRUE(lang.LoadFromText("").ok);
    EXPECT_EQ(lang.CurrentName(), "");
    EXPECT_EQ(lang.Phrase(1), "");
}

TEST(LangFileCreate, NeedsAnExistingFileAndReportsOneThatVanished)
{
    test::TempDir dir;
    const std::string path = dir.File("comps.txt");
    // The constructor throws FileError for a path that does not exist. Reaching FAIL means it did
    // not throw.
    try {
        TLangObject missing(path);
        FAIL() << "created without a file";
    } catch (const FileError& e) {
        EXPECT_EQ(std::string(e.what()), "File do not exist: " + path);
    }

    test::WriteFileText(path, kThreeLanguages);
    TLangObject lang(path);
    EXPECT_EQ(lang.LanguageCount(), 0); // nothing is read before Load
    // Load reads the path given to the constructor and, on success, returns an empty message.
    const LoadResult loaded = lang.Load();
    EXPECT_TRUE(loaded.ok);
    EXPECT_EQ(loaded.message, "");
    EXPECT_EQ(lang.LanguageCount(), 3);

    std::filesystem::remove(path);
    // The failure message names only the file name, not the folder part of the path.
    const LoadResult vanished = lang.Load();
    EXPECT_FALSE(vanished.ok);
    EXPECT_EQ(vanished.message, "Not found comps.txt");
    EXPECT_EQ(lang.LanguageCount(), 3); // the languages read before stay usable
}

TEST(LangFileLines, SplitsAtEveryKindOfLineBreak)
{
    // CR LF, a lone LF and a lone CR each end a line. A break at the very end adds no empty last
    // line. In "\r\r\n", the first CR ends one empty line and the CR LF ends a second.
    EXPECT_EQ(SplitTextLines("a\r\nb\nc\rd"), (std::vector<AnsiString>{"a", "b", "c", "d"}));
    EXPECT_EQ(SplitTextLines("a\n\nb\r\n"), (std::vector<AnsiString>{"a", "", "b"}));
    EXPECT_EQ(SplitTextLines("\r\r\n"), (std::vector<AnsiString>{"", ""}));
    EXPECT_TRUE(SplitTextLines("").empty());
    // JoinTextLines ends every line with CR LF, the last line included.
    EXPECT_EQ(JoinTextLines({"a", "", "b"}), "a\r\n\r\nb\r\n");
}

} // namespace
} // namespace qrl
