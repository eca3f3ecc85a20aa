/*
 * Tests for adding a phrase or a control entry to a language text file. InsertLangEntry works on
 * the file's lines and returns the new lines, the phrase index and a message. InsertIntoLangFile
 * applies the same insertion to a file on disk. AddEntryAndReload rewrites the file for a loaded
 * TLangObject, loads it again and turns each outcome into editor notices. The editor helpers build
 * the window and class lists from the same lines and react to a change of selection. Most tests
 * share kFile, which has three language runs that differ in layout.
 */
#include "lang/lang_file.h"
#include "lang/phrase_insert.h"
#include "support/temp_dir.h"
#include "util/codecs.h"
#include "util/codepage.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace qrl {
namespace {

// Russian's Form1 has no controls; an empty line separates English from Lithuanian.
const std::vector<AnsiString> kFile = SplitTextLines("%English\t0\t1\n"
                                                     "=Form1\tLoader\n"
                                                     "&Label1\tTLabel\tHello\t\n"
                                                     "$One\n"
                                                     "$Two\n"
                                                     "\n"
                                                     "%Lithuanian\t186\t2\n"
                                                     "=Form1\tLoader\n"
                                                     "&Label1\tTLabel\tLabas\t\n"
                                                     "$Vienas\n"
                                                     "$Du\n"
                                                     "%Russian\t204\t3\n"
                                                     "=Form1\tLoader\n"
                                                     "=Form2\tOther\n"
                                                     "&Button1\tTButton\tOK\t\n"
                                                     "$Odin\n"
                                                     "$Dva\n");

// The request fields are window key, control name, class, text and Lithuanian text. A phrase goes
// after the last "$" line of each run, and the trailing line break of the text is dropped. English
// and Russian take the fourth field, while Lithuanian takes the fifth. The empty line after
// English disappears from the output.
TEST(PhraseInsert, AppendsAPhraseToEveryLanguagesRun)
{
    // "ž" exists in Central European and Baltic but not in Cyrillic; each language gets its own bytes.
    const InsertResult result = InsertLangEntry(kFile, {"MESSAGE", "", "", u"Ok ž\r\n", u"Žodis"});
    ASSERT_TRUE(result.ok);
    const std::vector<AnsiString> expected = {
        "%English\t0\t1",
        "=Form1\tLoader",
        "&Label1\tTLabel\tHello\t",
        "$One",
        "$Two",
        "$Ok \x9E",
        "%Lithuanian\t186\t2",
        "=Form1\tLoader",
        "&Label1\tTLabel\tLabas\t",
        "$Vienas",
        "$Du",
        "$\xDEodis",
        "%Russian\t204\t3",
        "=Form1\tLoader",
        "=Form2\tOther",
        "&Button1\tTButton\tOK\t",
        "$Odin",
        "$Dva",
        "$Ok ?",
    };
    EXPECT_EQ(result.lines, expected);
    // Every run had two phrases before, so the new one is number 3; PhraseWide(3, …) below reads
    // it back under that number.
    EXPECT_EQ(result.phraseIndex, 3);
    EXPECT_EQ(result.message, "PhraseIndex: 3");

    TLangObject lang;
    // Reloading proves the result still parses and that each language's bytes decode back to the
    // same wide text.
    ASSERT_TRUE(lang.LoadFromText(JoinTextLines(result.lines)).ok);
    for (int language = 0; language < 3; ++language)
        EXPECT_EQ(lang.PhraseCount(language), 3);
    EXPECT_EQ(lang.PhraseWide(3, 0), u"Ok ž");
    EXPECT_EQ(lang.PhraseWide(3, 1), u"Žodis");
}

// The extra "=Form3" line ends the file with a window line, so the run that ends the file holds no
// phrases and the reported index is 1. The new phrase is still placed after the last "$" line of
// that run, which puts it before "=Form3".
TEST(PhraseInsert, PhraseIndexCountsOnlyTheRunThatEndsTheFile)
{
    std::vector<AnsiString> file = kFile;
    file.push_back("=Form3\tTrailing window");
    const InsertResult result = InsertLangEntry(file, {"MESSAGE", "", "", u"New", u""});
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.message, "PhraseIndex: 1");
    // Without a Lithuanian text the Lithuanian language gets the text of the others.
    EXPECT_EQ(result.lines.at(11), "$New"); // after "$Du", the empty line gone
    EXPECT_EQ(result.lines.at(10), "$Du");
    EXPECT_EQ(result.lines.back(), "=Form3\tTrailing window");
    EXPECT_EQ(result.lines.at(result.lines.size() - 2), "$New");
}

// A control line has the form "&Name\tClass\tText\t" and goes after the last "&" line of the
// matching window in every language. Russian's Form1 has no controls, so it lands directly after
// "=Form1". A control insert reports no phrase index and leaves the message empty.
TEST(PhraseInsert, AddsAControlAfterTheLastControlOfTheWindow)
{
    const InsertResult result = InsertLangEntry(kFile, {"=Form1", "Label2", "TLabel", u"New", u"Naujas"});
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.message, "");
    const std::vector<AnsiString> expected = {
        "%English\t0\t1",
        "=Form1\tLoader",
        "&Label1\tTLabel\tHello\t",
        "&Label2\tTLabel\tNew\t",
        "$One",
        "$Two",
        "%Lithuanian\t186\t2",
        "=Form1\tLoader",
        "&Label1\tTLabel\tLabas\t",
        "&Label2\tTLabel\tNaujas\t",
        "$Vienas",
        "$Du",
        "%Russian\t204\t3",
        "=Form1\tLoader",
        "&Label2\tTLabel\tNew\t",
        "=Form2\tOther",
        "&Button1\tTButton\tOK\t",
        "$Odin",
        "$Dva",
    };
    EXPECT_EQ(result.lines, expected);

    // A window that ends the file gets its entry at the very end; a window name must match in full.
    const InsertResult atEnd = InsertLangEntry({"%English\t0\t1", "=Form2\tOther", "&A\tTLabel\tx\t", "=Form22\tX"},
                                               {"=Form22", "B", "TButton", u"Go", u""});
    EXPECT_EQ(atEnd.lines, (std::vector<AnsiString>{"%English\t0\t1", "=Form2\tOther", "&A\tTLabel\tx\t", "=Form22\tX",
                                                    "&B\tTButton\tGo\t"}));
}

// Each refusal returns ok false, a non-empty reason and no lines, so a caller has nothing to
// write. A Lithuanian text does not stand in for an empty main text.
TEST(PhraseInsert, RefusesEntriesThatWouldBreakTheFile)
{
    struct Case
    {
        const char* what;
        InsertRequest request;
    };
    const Case cases[] = {
        {"empty phrase", {"MESSAGE", "", "", u"", u"Tekstas"}},
        {"phrase of line breaks only", {"MESSAGE", "", "", u"\r\n", u""}},
        {"control without a name", {"=Form1", "", "TLabel", u"Text", u""}},
        {"control without a class", {"=Form1", "Label9", "", u"Text", u""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const InsertResult result = InsertLangEntry(kFile, c.request);
        EXPECT_FALSE(result.ok);
        EXPECT_FALSE(result.message.empty());
        EXPECT_TRUE(result.lines.empty());
    }
}

TEST(PhraseInsert, RewritesTheFileWithoutEmptyLines)
{
    test::TempDir dir;
    const std::string path = dir.File("comps.txt");
    // A missing file yields no result at all, as opposed to a failed one.
    EXPECT_FALSE(InsertIntoLangFile(path, {"MESSAGE", "", "", u"New", u""}).has_value());

    // The input mixes "\n", "\r\n" and empty lines. The output uses "\r\n" throughout with no
    // empty lines, and the line break inside the phrase becomes a space. Each run held one phrase,
    // so the index is 2.
    test::WriteFileText(path, "%English\t0\t1\n\n$One\n\r\n%Lithuanian\t186\t2\n$Vienas\n\n");
    const auto result = InsertIntoLangFile(path, {"MESSAGE", "", "", u"Two\nlines", u"Du"});
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(result->ok);
    EXPECT_EQ(result->message, "PhraseIndex: 2");
    EXPECT_EQ(test::ReadFileText(path),
              "%English\t0\t1\r\n$One\r\n$Two lines\r\n%Lithuanian\t186\t2\r\n$Vienas\r\n$Du\r\n");
}

TEST(PhraseInsert, EditorListsComeFromTheFile)
{
    // Window keys come in first-seen order without duplicates, with "MESSAGE" always added last,
    // even for no lines. Classes are listed the same way.
    EXPECT_EQ(FormListEntries(kFile), (std::vector<AnsiString>{"=Form1", "=Form2", "MESSAGE"}));
    EXPECT_EQ(ClassListEntries(kFile), (std::vector<AnsiString>{"TLabel", "TButton"}));
    EXPECT_EQ(FormListEntries({}), (std::vector<AnsiString>{"MESSAGE"}));
    // Only an upper-case leading 'T' is removed, so a bare "T" leaves an empty name.
    EXPECT_EQ(DefaultEntryName("TLabel"), "Label");
    EXPECT_EQ(DefaultEntryName("tflatbutton"), "tflatbutton");
    EXPECT_EQ(DefaultEntryName("T"), "");
}

// Control fields are shown unless the window key is exactly "MESSAGE", so "=MESSAGE" counts as a
// window. A name is proposed from the class even while the fields are hidden, and no class means
// no proposal.
TEST(PhraseInsert, ListChangeShowsTheControlFieldsAndProposesAName)
{
    struct Case
    {
        const char* form;
        const char* classKey;
        bool shown;
        std::optional<AnsiString> name;
    };
    const Case cases[] = {
        {"MESSAGE", "TLabel", false, "Label"},
        {"=Form1", "TButton", true, "Button"},
        {"=Form1", "", true, std::nullopt}, // no class chosen: the typed name stays
        {"=MESSAGE", "tflatbutton", true, "tflatbutton"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.form) + " " + c.classKey);
        const EditorListState state = EditorListChange(c.form, c.classKey);
        EXPECT_EQ(state.controlFieldsShown, c.shown);
        EXPECT_EQ(state.proposedName, c.name);
    }

    test::TempDir dir;
    // A missing file gives no lists; otherwise the lists equal those built from the file's lines.
    EXPECT_FALSE(ReadEditorLists(dir.File("comps.txt")).has_value());
    test::WriteFileText(dir.File("comps.txt"), JoinTextLines(kFile));
    const std::optional<EditorLists> lists = ReadEditorLists(dir.File("comps.txt"));
    ASSERT_TRUE(lists.has_value());
    EXPECT_EQ(lists->forms, FormListEntries(kFile));
    EXPECT_EQ(lists->classes, ClassListEntries(kFile));
}

// The editor's "Add": the file is rewritten, loaded again and checked; what the user is told, in order.
TEST(PhraseInsert, AddReloadsTheFileAndReportsTheCheck)
{
    using Kind = EditorNoticeKind;
    // Three languages that agree: two controls on Form1 (Lithuanian's second one is missing in the faulty
    // variant) and two phrases each.
    const std::string agreeing = "%English\t0\t1\n=Form1\tL\n&A\tTLabel\ta\t\n&B\tTLabel\tb\t\n$One\n$Two\n"
                                 "%Lithuanian\t186\t2\n=Form1\tL\n&A\tTLabel\ta\t\n&B\tTLabel\tb\t\n$Vienas\n$Du\n"
                                 "%Russian\t204\t3\n=Form1\tL\n&A\tTLabel\ta\t\n&B\tTLabel\tb\t\n$Odin\n$Dva\n";
    std::string faulty = agreeing;
    // Removes Lithuanian's second control, so its Form1 holds one control against the two of the
    // other languages.
    faulty.erase(faulty.find("&B\tTLabel\tb\t\n$Vienas"), std::string("&B\tTLabel\tb\t\n").size());
    const WideString faultReport = u"Form1 turi skirtinga kieki komponentu Lithuanian (yra:2 turi buti:1\r\n";
    // After control C is added to every language, the counts become 3 and 2, so the mismatch stays
    // and is reported with the new numbers.
    const WideString faultAfterControl = u"Form1 turi skirtinga kieki komponentu Lithuanian (yra:3 turi buti:2\r\n";
    struct Case
    {
        const char* what;
        std::string file;
        InsertRequest request;
        std::vector<EditorNotice> notices;
        int phrases; // in every language after the reload
    };
    const Case cases[] = {
        {"phrase",
         agreeing,
         {"MESSAGE", "", "", u"Three", u"Trys"},
         {{Kind::Information, u"PhraseIndex: 3"}, {Kind::Information, u"comps.txt OK"}},
         3},
        {"control", agreeing, {"=Form1", "C", "TButton", u"Go", u""}, {{Kind::Information, u"comps.txt OK"}}, 2},
        {"phrase into a faulty file: saved, and the fault reported",
         faulty,
         {"MESSAGE", "", "", u"Three", u""},
         {{Kind::Information, u"PhraseIndex: 3"}, {Kind::Information, faultReport}},
         3},
        {"a control does not mend the fault",
         faulty,
         {"=Form1", "C", "TButton", u"Go", u""},
         {{Kind::Information, faultAfterControl}},
         2},
        {"a file that no longer loads",
         agreeing + "%Broken\t18a\t4\n",
         {"MESSAGE", "", "", u"Three", u""},
         {{Kind::Information, u"PhraseIndex: 1"}, {Kind::Error, u"22 bloga eilute comps.txt"}},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        const std::string path = dir.File("comps.txt");
        test::WriteFileText(path, c.file);
        TLangObject lang(path);
        lang.Load();
        // AddEntryAndReload takes the path from the already loaded object and reloads that same
        // object, so the counts below reflect the rewritten file.
        EXPECT_EQ(AddEntryAndReload(lang, c.request), c.notices);
        for (int language = 0; language < lang.LanguageCount(); ++language)
            EXPECT_EQ(lang.PhraseCount(language), c.phrases);
    }
}

TEST(PhraseInsert, AddThatCannotWriteKeepsTheFileAndNamesIt)
{
    test::TempDir dir;
    const std::filesystem::path folder = dir.Path() / "lang";
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "comps.txt").string();
    const std::string content = JoinTextLines(kFile);
    test::WriteFileText(path, content);
    TLangObject lang(path);
    ASSERT_TRUE(lang.Load().ok);

    // Refused: nothing is written and the user is told why.
    std::vector<EditorNotice> notices = AddEntryAndReload(lang, {"MESSAGE", "", "", u"", u""});
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].kind, EditorNoticeKind::Warning);
    {
        // The folder is read-only only inside this scope, so the write fails here and the folder
        // can be cleaned up afterwards.
        test::ReadOnlyFolder readOnly(folder);
        notices = AddEntryAndReload(lang, {"MESSAGE", "", "", u"New", u""});
    }
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].kind, EditorNoticeKind::Error);
    // The error text must name the file the user tried to change.
    EXPECT_NE(WideToUtf8(notices[0].text).find(path), std::string::npos) << WideToUtf8(notices[0].text);
    EXPECT_EQ(test::ReadFileText(path), content);
    // The folder must hold only the original file, so a failed write may leave no temporary file
    // beside it.
    EXPECT_EQ(std::vector<std::filesystem::path>(std::filesystem::directory_iterator(folder), {}),
              std::vector<std::filesystem::path>{path})
        << "no temporary file left behind";

    // A file that has gone: nothing happens.
    std::filesystem::remove(path);
    // A file that has vanished yields no notices at all, not even an error.
    EXPECT_EQ(AddEntryAndReload(lang, {"MESSAGE", "", "", u"New", u""}), std::vector<EditorNotice>{});
}

} // namespace
} // namespace qrl
