/*
 * Tests how manual files are found for a language. ManualMasks gives wildcard masks for each
 * manual kind, to be tried in order: product QRL0 with the language, then, for PDF kinds, the
 * language alone, then English. FindManual returns a listed file that the earliest fitting mask
 * matches. FindManuals searches a folder tree and gathers one path per kind into a ManualSet.
 */
#include "lang/manuals.h"
#include "support/temp_dir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace qrl {
namespace {

TEST(Manuals, MasksCarryProductAndLanguageThenFallBackToEnglish)
{
    // The PDF kinds differ only in their _WM_, _SUM_ or _PRG_ tag. The SMS command sheet is an
    // .xls file and has no mask for the language without the product.
    EXPECT_EQ(ManualMasks(ManualKind::Wiring, "Russian"),
              (std::vector<std::string>{"*_WM_*QRL0*Russian*pdf", "*_WM_*Russian*pdf", "*_WM_*english*pdf"}));
    EXPECT_EQ(ManualMasks(ManualKind::User, "Russian"),
              (std::vector<std::string>{"*_SUM_*QRL0*Russian*pdf", "*_SUM_*Russian*pdf", "*_SUM_*english*pdf"}));
    EXPECT_EQ(ManualMasks(ManualKind::Programming, "Russian"),
              (std::vector<std::string>{"*_PRG_*QRL0*Russian*pdf", "*_PRG_*Russian*pdf", "*_PRG_*english*pdf"}));
    EXPECT_EQ(ManualMasks(ManualKind::SmsCommands, "Russian"),
              (std::vector<std::string>{"*QRL0*SMS*Russian*xls", "*QRL0*SMS*english*xls"}));
}

TEST(Manuals, TheFirstMaskThatFindsAFileWins)
{
    // Mask order decides, not list order: for Wiring in Russian, B is found by the product mask
    // although A comes first in the list.
    const std::vector<std::string> files = {
        "Manuals/A_WM_generic_English.pdf", "Manuals/B_WM_QRL0_russian.pdf", "Manuals/old/C_SUM_english.pdf",
        "Manuals/D_PRG_QRL1_Russian.pdf",   "Manuals/QRL0_SMS_English.xls",
    };
    struct Case
    {
        ManualKind kind;
        std::string language;
        std::string found;
    };
    // Matching ignores case, and * also covers folder separators, so the file under old/ is found.
    // When no mask fits, the result is an empty string.
    const Case cases[] = {
        {ManualKind::Wiring, "Russian", "Manuals/B_WM_QRL0_russian.pdf"}, // product mask first, any case
        {ManualKind::Wiring, "Lithuanian", "Manuals/A_WM_generic_English.pdf"},
        {ManualKind::User, "Russian", "Manuals/old/C_SUM_english.pdf"},
        {ManualKind::Programming, "Russian", "Manuals/D_PRG_QRL1_Russian.pdf"}, // language without product
        {ManualKind::SmsCommands, "Russian", "Manuals/QRL0_SMS_English.xls"},
        {ManualKind::Programming, "Lithuanian", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language + " " + std::to_string(static_cast<int>(c.kind)));
        EXPECT_EQ(FindManual(files, c.kind, c.language), c.found);
    }
}

TEST(Manuals, FolderSearchLooksIntoSubFolders)
{
    test::TempDir dir;
    // One file sits in Manuals and one in its ru subfolder, so the search must look below the top
    // folder.
    std::filesystem::create_directories(dir.Path() / "Manuals" / "ru");
    test::WriteFileText((dir.Path() / "Manuals" / "ru" / "X_SUM_QRL0_Russian.pdf").string(), "%PDF");
    test::WriteFileText((dir.Path() / "Manuals" / "X_PRG_english.pdf").string(), "%PDF");

    const ManualSet russian = FindManuals(dir.Path() / "Manuals", "Russian");
    // Kinds with no match stay empty strings, and found kinds hold full paths.
    EXPECT_EQ(russian.wiring, "");
    EXPECT_EQ(russian.user, (dir.Path() / "Manuals" / "ru" / "X_SUM_QRL0_Russian.pdf").string());
    EXPECT_EQ(russian.programming, (dir.Path() / "Manuals" / "X_PRG_english.pdf").string());
    EXPECT_EQ(russian.smsCommands, "");
    EXPECT_TRUE(russian.ShowsManualLabel());

    // A programming manual alone does not show the "Manual" label.
    const ManualSet english = FindManuals(dir.Path() / "Manuals", "English");
    EXPECT_EQ(english.user, "");
    EXPECT_FALSE(english.programming.empty());
    EXPECT_FALSE(english.ShowsManualLabel());
    // A folder that does not exist gives a set that shows no label.
    EXPECT_FALSE(FindManuals(dir.Path() / "missing", "English").ShowsManualLabel());
}

} // namespace
} // namespace qrl
