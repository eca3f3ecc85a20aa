/*
 * Checks TLangObject::Check, which compares the languages of a loaded file and writes one
 * CRLF-ended line for each differing form count, control count on a form, and phrase count.
 * Reports come in that order: forms, then controls, then phrases. Each file is built in memory
 * from Block calls and loaded with LoadFromText. In a control line, the first number is the first
 * language's count and the second is the named language's count.
 */
#include "lang/lang_file.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace qrl {
namespace {

// A language block with the given numbers of controls per form and of phrases.
std::string Block(const std::string& name, const std::vector<int>& controlsPerForm, int phrases)
{
    // The header line is "%name TAB charset TAB number". Charset 0 and number 1 are the same in
    // every block, so only the form, control and phrase counts vary between blocks.
    std::string block = "%" + name + "\t0\t1\n";
    for (std::size_t form = 0; form < controlsPerForm.size(); ++form) {
        // Forms are named Form1, Form2 and so on by position, so a report names a form by its
        // place in the block.
        block += "=Form" + std::to_string(form + 1) + "\tCaption\n";
        for (int i = 0; i < controlsPerForm[form]; ++i)
            block += "&Label" + std::to_string(i) + "\tTLabel\tText\n";
    }
    // All phrases share one text, because Check looks only at how many there are.
    for (int i = 0; i < phrases; ++i)
        block += "$Phrase\n";
    return block;
}

TEST(LangFileCheck, NamesEveryLanguageThatDiffers)
{
    struct Case
    {
        const char* what;
        std::string file;
        std::string report;
    };
    // 300 − 256 = 44, so a check that compared counts cut to one byte would see 300 and 44 as
    // equal. The second row shows that the full count is used. When a form is missing, only the
    // form count is reported and the missing form's controls are not compared.
    const Case cases[] = {
        {"all agree, 300 controls on a form",
         Block("English", {300, 2}, 5) + Block("Russian", {300, 2}, 5) + Block("Lithuanian", {300, 2}, 5), ""},
        {"counts compared in full, not in a byte", Block("English", {300}, 1) + Block("Russian", {44}, 1),
         "Form1 turi skirtinga kieki komponentu Russian (yra:300 turi buti:44\r\n"},
        {"a form missing", Block("English", {1, 1}, 1) + Block("Russian", {1}, 1),
         "Russian turi skirtinga kieki formu\r\n"},
        {"controls differ on the second form", Block("English", {1, 2}, 1) + Block("Russian", {1, 1}, 1),
         "Form2 turi skirtinga kieki komponentu Russian (yra:2 turi buti:1\r\n"},
        {"phrases differ", Block("English", {}, 3) + Block("Russian", {}, 2) + Block("Lithuanian", {}, 4),
         "Russian turi skirtinga kieki zinuciu\r\nLithuanian turi skirtinga kieki zinuciu\r\n"},
        {"a first language without phrases is named too", Block("Empty", {}, 0) + Block("English", {}, 2),
         "Empty turi skirtinga kieki zinuciu\r\n"},
        {"a later empty form differs", Block("English", {2}, 0) + Block("Russian", {0}, 0),
         "Form1 turi skirtinga kieki komponentu Russian (yra:2 turi buti:0\r\n"},
        {"all three kinds in order", Block("English", {2, 1}, 2) + Block("Russian", {1}, 1),
         "Russian turi skirtinga kieki formu\r\n"
         "Form1 turi skirtinga kieki komponentu Russian (yra:2 turi buti:1\r\n"
         "Russian turi skirtinga kieki zinuciu\r\n"},
        {"no languages", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TLangObject lang;
        // Every case must load, since Check only runs over what was loaded.
        ASSERT_TRUE(lang.LoadFromText(c.file).ok);
        // An empty report means no difference was found. A file with no languages reports nothing.
        EXPECT_EQ(lang.Check(), c.report);
    }
}

} // namespace
} // namespace qrl
