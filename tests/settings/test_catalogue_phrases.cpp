// The delivered event catalogues against the delivered language file: every phrase a catalogue names holds
// that event's own text in every language, and the texts fit where the program and the module put them.

#include "lang/lang_file.h"
#include "settings/catalogues.h"
#include "util/codepage.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <vector>

namespace qrl {
namespace {

// The text that keeps the numbering aligned at numbers nothing asks for.
constexpr std::string_view kPlaceholder = "-";
// What the Inputs page shows of a description.
constexpr std::size_t kCidDescriptionLength = 50;

std::string DataFile(const char* name)
{
    return std::string(QRL_DATA_DIR) + "/" + name;
}

class CataloguePhrases : public ::testing::Test
{
protected:
    void SetUp() override
    {
        lang_ = TLangObject(DataFile("comps.txt"));
        const LoadResult result = lang_.Load();
        ASSERT_TRUE(result.ok) << result.message;
        ASSERT_EQ(lang_.LanguageCount(), 3);

        const CidDescriptionsLoad cid = LoadCidDescriptionsFile(DataFile(kCidDescriptionsFileName), Lookup(0));
        ASSERT_TRUE(cid.ok) << "line " << cid.line;
        cid_ = cid.entries;
        sms_ = LoadCustomCidSmsFile(DataFile(kCustomCidSmsFileName));
        ASSERT_FALSE(cid_.empty());
        ASSERT_FALSE(sms_.empty());
    }

    PhraseLookup Lookup(int language) const
    {
        return [this, language](int number) { return lang_.PhraseWide(number, language); };
    }
    std::string LanguageName(int language) const { return lang_.Languages()[static_cast<std::size_t>(language)].name; }

    TLangObject lang_;
    std::vector<TCIDDescription> cid_;
    std::vector<TCustomCIDSMS> sms_;
};

TEST_F(CataloguePhrases, EveryNamedPhraseHasATextInEveryLanguage)
{
    std::vector<int> numbers;
    for (const TCIDDescription& entry : cid_)
        numbers.push_back(entry.Phrase);
    for (const TCustomCIDSMS& entry : sms_)
        numbers.push_back(entry.Phrase);
    for (int language = 0; language < lang_.LanguageCount(); ++language) {
        SCOPED_TRACE(LanguageName(language));
        for (int number : numbers) {
            ASSERT_GT(number, 0) << "every catalogue entry names a phrase";
            const AnsiString text = lang_.Phrase(number, language);
            EXPECT_FALSE(text.empty() || text == kPlaceholder) << "phrase " << number << " has no text";
        }
    }
}

TEST_F(CataloguePhrases, CidDescriptionsTranslateToTheirOwnDistinctNames)
{
    const auto helpLines = [](const WideString& help) {
        return help.empty() ? 0 : std::count(help.begin(), help.end(), u'\n') + 1;
    };
    std::vector<TCIDDescription> english = cid_;
    TranslateCidDescriptions(english, Lookup(0));
    for (int language = 0; language < lang_.LanguageCount(); ++language) {
        SCOPED_TRACE(LanguageName(language));
        std::vector<TCIDDescription> entries = cid_;
        TranslateCidDescriptions(entries, Lookup(language));
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const TCIDDescription& entry = entries[i];
            SCOPED_TRACE("code " + entry.Code + ", phrase " + std::to_string(entry.Phrase));
            // A phrase number off by one shows the neighbouring event's name in English.
            if (language == 0) {
                EXPECT_EQ(WideToUtf8(entry.Description), WideToUtf8(entry.FileDescription));
            }
            // The name is cut to what the page shows; a translation that lost its "\" would be cut here.
            const WideString name = lang_.PhraseWide(entry.Phrase, language);
            EXPECT_LE(name.substr(0, name.find(u'\\')).size(), kCidDescriptionLength);
            // Every language gives the same events help, with as many lines.
            EXPECT_EQ(helpLines(entry.HelpText), helpLines(english[i].HelpText));
            // The Inputs page finds the chosen event by its shown text: two events with one name would
            // send the first one's code.
            EXPECT_EQ(FindCidDescription(entries, entry.Description), &entry) << WideToUtf8(entry.Description);
        }
    }
}

TEST_F(CataloguePhrases, CustomSmsTextsAreTheirOwnAndFitTheModule)
{
    std::vector<PhraseLanguage> languages;
    for (int language = 0; language < lang_.LanguageCount(); ++language)
        languages.push_back({Utf8ToWide(LanguageName(language)), lang_.PhraseCount(language), Lookup(language)});
    EXPECT_EQ(WideToUtf8(CheckCustomSmsPhraseLengths(sms_, languages)), "");

    // A phrase number off by one gives the neighbouring event's text in English.
    for (const TCustomCIDSMS& entry : sms_)
        EXPECT_EQ(WideToUtf8(CustomSmsDescription(entry, Lookup(0))), WideToUtf8(entry.DefaultDescription))
            << "phrase " << entry.Phrase;
}

} // namespace
} // namespace qrl
