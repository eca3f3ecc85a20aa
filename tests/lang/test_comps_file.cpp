// The delivered language file: every language loads, agrees with the others and holds a proper text at every
// phrase number the program asks for, in its own code page.

#include "lang/lang_file.h"
#include "util/phrase_ids.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace qrl {
namespace {

// The text that keeps the numbering aligned at numbers the program does not ask for.
constexpr std::string_view kPlaceholder = "-";

WideString Number(int value)
{
    const std::string digits = std::to_string(value);
    return WideString(digits.begin(), digits.end());
}

class CompsFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        lang_ = TLangObject(QRL_DATA_DIR "/comps.txt");
        const LoadResult result = lang_.Load();
        ASSERT_TRUE(result.ok) << result.message;
        ASSERT_GE(lang_.LanguageCount(), 3);
    }

    TLangObject lang_;
};

TEST_F(CompsFile, EnglishComesFirstAndAllLanguagesAgree)
{
    struct Expected
    {
        const char* name;
        int charset;
        std::u16string displayName;
    };
    const Expected expected[] = {
        {"English", 0, u"English"},
        {"Lithuanian", 186, u"Lietuvių"},
        {"Russian", 204, u"Русский"},
    };
    for (int i = 0; i < static_cast<int>(std::size(expected)); ++i) {
        SCOPED_TRACE(expected[i].name);
        const Language& language = lang_.Languages()[static_cast<std::size_t>(i)];
        EXPECT_EQ(language.name, expected[i].name);
        EXPECT_EQ(language.charset, expected[i].charset);
        EXPECT_EQ(language.displayName, expected[i].displayName);
    }
    // The main window is addressed by its object name in every language.
    for (const Language& language : lang_.Languages()) {
        SCOPED_TRACE(language.name);
        ASSERT_FALSE(language.forms.empty());
        EXPECT_EQ(language.forms[0].name, "Form1");
        EXPECT_FALSE(language.forms[0].caption.empty());
    }
    EXPECT_EQ(lang_.Check(), "");
}

TEST_F(CompsFile, EveryUsedPhraseHasItsOwnTextInEveryLanguage)
{
    const auto& used = phrase::kUsedPhrases;
    ASSERT_TRUE(std::adjacent_find(std::begin(used), std::end(used), std::greater_equal<>()) == std::end(used))
        << "the list of used phrases must be ascending without repeats";
    for (int language = 0; language < lang_.LanguageCount(); ++language) {
        SCOPED_TRACE(lang_.Languages()[static_cast<std::size_t>(language)].name);
        EXPECT_GE(lang_.PhraseCount(language), used[std::size(used) - 1]);
        for (int number : used) {
            const AnsiString text = lang_.Phrase(number, language);
            EXPECT_FALSE(text.empty() || text == kPlaceholder) << "phrase " << number << " has no text";
        }
    }
}

TEST_F(CompsFile, ElementWordsGiveDefaultNamesAndIndexPrefixes)
{
    // Default names are the word followed by the shown number; the index column shows its first letter.
    struct Element
    {
        int phrase;
        int firstNumber;
        int lastNumber;
        std::u16string firstName; // in English
        std::u16string firstIndex;
    };
    const Element elements[] = {
        {phrase::ZoneWord, 1, 64, u"Zone1", u"Z1"},     {phrase::UserWord, 0, 63, u"User0", u"U0"},
        {phrase::ModuleWord, 0, 15, u"Module0", u"M0"}, {phrase::PartitionWord, 1, 8, u"Partition1", u"P1"},
        {phrase::PgmWord, 1, 16, u"PGM1", u"P1"},
    };
    constexpr std::size_t kNameLength = 16; // what a module stores of a name
    for (const Element& element : elements) {
        SCOPED_TRACE(element.phrase);
        const WideString english = lang_.PhraseWide(element.phrase, 0);
        ASSERT_FALSE(english.empty());
        EXPECT_EQ(english + Number(element.firstNumber), element.firstName);
        EXPECT_EQ(english.front() + Number(element.firstNumber), element.firstIndex);
        for (int language = 0; language < lang_.LanguageCount(); ++language) {
            const WideString word = lang_.PhraseWide(element.phrase, language);
            ASSERT_FALSE(word.empty());
            EXPECT_NE(word.front(), u' ') << "language " << language;
            EXPECT_LE((word + Number(element.lastNumber)).size(), kNameLength) << "language " << language;
        }
    }
}

TEST_F(CompsFile, TextsKeepTheirLengthLimits)
{
    // SMS phrases of the module hold 25 characters; element words leave room for a two-digit number in a name.
    struct Limit
    {
        int phrase;
        std::size_t characters;
    };
    const Limit limits[] = {
        {1, 25},   {2, 25},   {3, 25},   {4, 25},   {5, 25},   {6, 25},   {7, 25},   {8, 25},   {9, 25},   {10, 25},
        {11, 25},  {12, 25},  {13, 25},  {14, 25},  {15, 25},  {19, 14},  {20, 14},  {21, 14},  {22, 14},  {143, 25},
        {144, 25}, {145, 25}, {146, 25}, {155, 14}, {158, 25}, {174, 25}, {175, 25}, {176, 25}, {177, 25}, {313, 25},
        {314, 25}, {468, 25}, {469, 25}, {544, 25}, {545, 25}, {546, 25}, {553, 25},
    };
    for (int language = 0; language < lang_.LanguageCount(); ++language) {
        SCOPED_TRACE(lang_.Languages()[static_cast<std::size_t>(language)].name);
        for (const Limit& limit : limits)
            EXPECT_LE(lang_.PhraseWide(limit.phrase, language).size(), limit.characters) << "phrase " << limit.phrase;
    }
}

bool IsPrintableAscii(char16_t c)
{
    return c >= 0x20 && c < 0x7F;
}

bool IsLithuanianLetter(char16_t c)
{
    return std::u16string_view(u"ąčęėįšųūžĄČĘĖĮŠŲŪŽ").find(c) != std::u16string_view::npos;
}

bool IsRussianLetter(char16_t c)
{
    // The numero sign heads number columns in Russian texts; it is in the language's code page too.
    return (c >= u'А' && c <= u'я') || c == u'Ё' || c == u'ё' || c == u'№';
}

TEST_F(CompsFile, TextsAreWrittenInTheCodePageOfTheirLanguage)
{
    // Text saved in another encoding (UTF-8, or a wrong charset on the "%" line) decodes to letters outside
    // the language's alphabet: accented Latin capitals, box-drawing or C1 characters.
    struct Alphabet
    {
        const char* language;
        bool (*isOwnLetter)(char16_t);
    };
    const Alphabet alphabets[] = {
        {"English", nullptr},
        {"Lithuanian", IsLithuanianLetter},
        {"Russian", IsRussianLetter},
    };
    for (int i = 0; i < static_cast<int>(std::size(alphabets)); ++i) {
        const Alphabet& alphabet = alphabets[i];
        SCOPED_TRACE(alphabet.language);
        const Language& language = lang_.Languages()[static_cast<std::size_t>(i)];
        ASSERT_EQ(language.name, alphabet.language);
        std::vector<AnsiString> texts = language.phrases;
        for (const FormEntry& form : language.forms) {
            texts.push_back(form.caption);
            for (const ControlEntry& control : form.controls) {
                // Combo box and radio group entries hold their items separated by TABs.
                AnsiString items = control.text;
                for (std::size_t tab; (tab = items.find('\t')) != AnsiString::npos; items.erase(0, tab + 1))
                    texts.push_back(items.substr(0, tab));
                texts.push_back(items);
                texts.push_back(control.hint);
            }
        }
        int ownLetters = 0;
        for (const AnsiString& text : texts) {
            const WideString wide = lang_.ToWide(text, i);
            for (char16_t c : wide) {
                const bool own = alphabet.isOwnLetter && alphabet.isOwnLetter(c);
                ownLetters += own ? 1 : 0;
                EXPECT_TRUE(own || IsPrintableAscii(c))
                    << "character U+" << std::hex << static_cast<int>(c) << " in \"" << text << "\"";
            }
        }
        if (alphabet.isOwnLetter) {
            EXPECT_GT(ownLetters, 0);
        }
    }
}

} // namespace
} // namespace qrl
