// The log window's text search and the files its rows are exported to.

#include "log/log_export.h"
#include "log/log_store.h"
#include "log/text_search.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace qrl {
namespace {

// Only time, data, short text and code are set; everything else keeps LogRow's defaults.
LogRow MakeRow(std::uint16_t code, const WideString& shortText, const WideString& data, const std::string& time = "t")
{
    LogRow row;
    row.Time = time;
    row.Data = data;
    row.Short = shortText;
    row.Code = code;
    return row;
}

TEST(TextSearch, CaseFoldingOfTheLanguagesTheRowsUse)
{
    struct Case
    {
        char16_t upper, lower;
    };
    const Case cases[] = {
        {u'A', u'a'},           {u'Z', u'z'},           {u'\u00C9', u'\u00E9'}, // É
        {u'\u0104', u'\u0105'}, {u'\u010C', u'\u010D'}, {u'\u0116', u'\u0117'}, // Ą Č Ė
        {u'\u012E', u'\u012F'}, {u'\u0160', u'\u0161'}, {u'\u016A', u'\u016B'}, // Į Š Ū
        {u'\u0172', u'\u0173'}, {u'\u017D', u'\u017E'}, {u'\u0141', u'\u0142'}, // Ų Ž Ł
        {u'\u0178', u'\u00FF'}, {u'\u0410', u'\u0430'}, {u'\u042F', u'\u044F'}, // Ÿ А Я
        {u'\u0401', u'\u0451'}, {u'\u0416', u'\u0436'}, {u'\u03A9', u'\u03C9'}, // Ё Ж Ω
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.upper));
        // Each upper-case character folds to exactly one lower-case character, and folding a
        // lower-case character leaves it as it is.
        EXPECT_EQ(FoldCase(c.upper), c.lower);
        EXPECT_EQ(FoldCase(c.lower), c.lower);
    }
    // Characters without a case pair stay.
    for (const char16_t c : {u'0', u'@', u'[', u'\u00D7', u'\u00DF', u'\u0138', u'\u0149', u'\u20AC', u'\0'})
        EXPECT_EQ(FoldCase(c), c);
}

TEST(TextSearch, NeedleInWideAndOneByteTexts)
{
    // FoundIn compares against wide text. FoundInLatin1 treats each byte as the character with
    // that code, from 0 to 255, and both searches ignore case.
    const FoldedNeedle pstn(u"pstn i");
    EXPECT_TRUE(pstn.FoundIn(u"PSTN IN"));
    EXPECT_TRUE(pstn.FoundInLatin1("x PsTn In"));
    EXPECT_FALSE(pstn.FoundIn(u"PSTN"));
    EXPECT_FALSE(pstn.FoundInLatin1("PSTNIN"));

    const FoldedNeedle accented(u"CAF\u00C9");
    EXPECT_TRUE(accented.FoundInLatin1("le caf\xE9"));
    // A character beyond Latin-1 is never in a one-byte text, but its folded form may be.
    EXPECT_FALSE(FoldedNeedle(u"\u0160").FoundInLatin1("S"));
    EXPECT_TRUE(FoldedNeedle(u"\u0178").FoundInLatin1("\xFF"));
    EXPECT_TRUE(FoldedNeedle(u"\u0416\u0443\u0440").FoundIn(u"\u0436\u0443\u0440\u043D\u0430\u043B"));

    // An empty needle is found in any text, even an empty one.
    const FoldedNeedle empty(u"");
    EXPECT_TRUE(empty.Empty());
    EXPECT_TRUE(empty.FoundIn(u""));
    EXPECT_TRUE(empty.FoundInLatin1(""));
}

// The search narrows what the check boxes show; it never shows a row that they hide.
TEST(LogStoreSearch, SearchNarrowsTheRowsTheCategoriesShow)
{
    LogStore store;
    store.AddLogRow(MakeRow(3, u"PSTN IN", u"E130 01 005"));                // 0
    store.AddLogRow(MakeRow(12, u"SMS IN NR", u"37060000002"));             // 1
    store.AddLogRow(MakeRow(37, u"SMS IN TEXT", u"**** STATUS"));           // 2
    store.AddLogRow(MakeRow(17, u"SMS OUT TEXT", u"Signalizacija \u0160")); // 3, stored wide
    store.AddLogRow(MakeRow(34, u"TECH INFO", u"sms centre ok"));           // 4

    store.SetSearchText(u"sms");
    store.RefilterRows();
    EXPECT_EQ(store.VisibleRows(), (std::vector<std::uint32_t>{1, 2, 3, 4})) << "label or data, any case";

    // With Sms unchecked, rows 1 and 3 are hidden. So codes 12 and 17 belong to that category
    // here, while 34 and 37 do not.
    store.SetChecked(LogCategory::Sms, false);
    store.RefilterRows();
    EXPECT_EQ(store.VisibleRows(), (std::vector<std::uint32_t>{2, 4}));

    // The lower-case š also finds the upper-case Š stored in row 3.
    store.SetSearchText(u"\u0161");
    store.SetChecked(LogCategory::Sms, true);
    store.RefilterRows();
    EXPECT_EQ(store.VisibleRows(), (std::vector<std::uint32_t>{3}));

    // New rows are held to the search too.
    EXPECT_FALSE(store.AddLogRow(MakeRow(3, u"PSTN IN", u"E130")));
    EXPECT_TRUE(store.AddLogRow(MakeRow(3, u"PSTN IN", u"\u0160IANDIEN")));
    EXPECT_TRUE(store.AddLogRow(MakeRow(3, u"\u0160", u"x")));
    EXPECT_EQ(store.VisibleRows(), (std::vector<std::uint32_t>{3, 6, 7}));

    store.SetSearchText(u"");
    store.RefilterRows();
    // An empty search shows every row again.
    EXPECT_EQ(store.VisibleRows().size(), store.RowCount());
    EXPECT_EQ(store.SearchText(), u"");
}

TEST(LogExport, VisibleRowsAsCsv)
{
    LogStore store;
    store.AddLogRow(MakeRow(3, u"PSTN IN", u"E130 01 005", "05.03.2024 10:15:00"));
    store.AddLogRow(MakeRow(37, u"SMS IN TEXT", u"say \"hi\", then\r\nbye", "t\xE9"));
    store.AddLogRow(MakeRow(34, u"TECH INFO", u"=HYPERLINK(\"x\") \u0436"));
    store.AddLogRow(MakeRow(34, u" padded ", std::u16string(u"-1\0", 3)));
    const std::uint32_t rows[] = {0, 1, 2, 3, 99};
    // Rows end in CR LF. A field containing a quote, a comma, a line break or a leading or
    // trailing blank is quoted, with its quotes doubled. A field starting with '=' or '-' gets a
    // leading apostrophe. The Latin-1 é in the time and the wide ж are written as UTF-8, the NUL
    // at the end of the data does not appear, and index 99 names no row and is skipped.
    EXPECT_EQ(RowsAsCsv(store, rows), "DATETIME,SHORT,DATA\r\n"
                                      "05.03.2024 10:15:00,PSTN IN,E130 01 005\r\n"
                                      "t\xC3\xA9,SMS IN TEXT,\"say \"\"hi\"\", then\r\nbye\"\r\n"
                                      "t,TECH INFO,\"'=HYPERLINK(\"\"x\"\") \xD0\xB6\"\r\n"
                                      "t,\" padded \",'-1\r\n");
    // With no rows to export, only the header line is written.
    EXPECT_EQ(RowsAsCsv(store, {}), "DATETIME,SHORT,DATA\r\n");
}

TEST(LogExport, DefaultExtensionOnlyWhenTheNameHasNone)
{
    struct Case
    {
        const char* name;
        const char* result;
    };
    // Only the last path component decides: a dot in a directory name does not count. A name
    // starting with a dot still gets ".txt", a trailing dot counts as an extension, and an
    // existing extension is kept whatever its case.
    const Case cases[] = {
        {"/home/u/keybus", "/home/u/keybus.txt"},     {"/home/u/keybus.log", "/home/u/keybus.log"},
        {"/home/u.v/keybus", "/home/u.v/keybus.txt"}, {"keybus.", "keybus."},
        {"/home/u/.keybus", "/home/u/.keybus.txt"},   {"k.TXT", "k.TXT"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WithDefaultExtension(c.name, ".txt"), c.result) << c.name;
}

} // namespace
} // namespace qrl
