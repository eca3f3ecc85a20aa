/*
 * Builds an ordered list of file-name masks for each manual kind and language name, then returns
 * the first file that matches the earliest mask. The search runs either over a given list of paths
 * or through a folder tree. Both searches use ManualMasks and walk its masks in order, so an
 * earlier mask wins over a file found sooner. FindManuals runs the folder search once for each
 * kind.
 */
#include "lang/manuals.h"

#include "util/codecs.h"

#include <array>

namespace qrl {
namespace {

struct ManualMaskRule
{
    ManualKind kind;
    std::string_view prefix; // before the product word
    std::string_view middle; // between the product word and the language
    std::string_view suffix; // after the language: the file type
};

// Tried in order: prefix + product + middle + language + suffix; for the manuals (not the SMS list) also
// prefix + language + suffix; last the English one of the same shape.
constexpr std::array<ManualMaskRule, 4> kManualMasks{{
    {ManualKind::Wiring, "*_WM_*", "*", "*pdf"},
    {ManualKind::User, "*_SUM_*", "*", "*pdf"},
    {ManualKind::Programming, "*_PRG_*", "*", "*pdf"},
    {ManualKind::SmsCommands, "*", "*SMS*", "*xls"},
}};

} // namespace

std::vector<std::string> ManualMasks(ManualKind kind, std::string_view language)
{
    // Only the first rule of the requested kind is used; a kind with no rule gets no masks, so
    // both searches return empty.
    for (const ManualMaskRule& rule : kManualMasks) {
        if (rule.kind != kind)
            continue;
        const std::string product(kManualProduct);
        const std::string withProduct = std::string(rule.prefix) + product + std::string(rule.middle);
        // Example: language "russian" gives "*QRL0*SMS*russian*xls" then "*QRL0*SMS*english*xls";
        // the SMS list has no mask without the product word.
        if (kind == ManualKind::SmsCommands) {
            return {withProduct + std::string(language) + std::string(rule.suffix),
                    withProduct + "english" + std::string(rule.suffix)};
        }
        // Example: User with "russian" gives "*_SUM_*QRL0*russian*pdf", "*_SUM_*russian*pdf",
        // "*_SUM_*english*pdf".
        return {withProduct + std::string(language) + std::string(rule.suffix),
                std::string(rule.prefix) + std::string(language) + std::string(rule.suffix),
                std::string(rule.prefix) + "english" + std::string(rule.suffix)};
    }
    return {};
}

std::string FindManual(const std::vector<std::string>& files, ManualKind kind, std::string_view language)
{
    // Masks are the outer loop, and only the file-name part of each path is matched.
    for (const std::string& mask : ManualMasks(kind, language)) {
        for (const std::string& file : files) {
            if (MatchesFileMask(std::filesystem::path(file).filename().string(), mask))
                return file;
        }
    }
    return {};
}

std::string FindManualInFolder(const std::filesystem::path& folder, ManualKind kind, std::string_view language)
{
    for (const std::string& mask : ManualMasks(kind, language)) {
        std::string found = FindFileInTree(folder, mask);
        if (!found.empty())
            return found;
    }
    return {};
}

ManualSet FindManuals(const std::filesystem::path& folder, std::string_view language)
{
    return {FindManualInFolder(folder, ManualKind::Wiring, language),
            FindManualInFolder(folder, ManualKind::User, language),
            FindManualInFolder(folder, ManualKind::Programming, language),
            FindManualInFolder(folder, ManualKind::SmsCommands, language)};
}

} // namespace qrl
