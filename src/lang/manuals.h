#pragma once

// The manuals offered on the main screen: PDF and spreadsheet files below the "Manuals" folder, found by
// file-name masks that carry the product word and the current language's name.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace qrl {

enum class ManualKind
{
    Wiring,
    User,
    Programming,
    SmsCommands,
};

// The product word the manuals' file names carry.
inline constexpr std::string_view kManualProduct = "QRL0";
// The folder below the program's folder that holds the manuals.
inline constexpr std::string_view kManualsFolder = "Manuals";

// The masks tried in order for a kind of manual and a language name (the English manual last).
std::vector<std::string> ManualMasks(ManualKind kind, std::string_view language);

// The first of files (paths, in search order) whose file name matches the first mask that matches any,
// trying the masks in order; empty when none matches.
std::string FindManual(const std::vector<std::string>& files, ManualKind kind, std::string_view language);
// The same search on a folder and all its sub-folders (the folder's own files first, then the sub-folders
// in name order).
std::string FindManualInFolder(const std::filesystem::path& folder, ManualKind kind, std::string_view language);

// The manuals found for one language; an empty path means none.
struct ManualSet
{
    std::string wiring;
    std::string user;
    std::string programming;
    std::string smsCommands;

    // The "Manual" label goes with the wiring, user and SMS-commands manuals.
    bool ShowsManualLabel() const { return !wiring.empty() || !user.empty() || !smsCommands.empty(); }
};

ManualSet FindManuals(const std::filesystem::path& folder, std::string_view language);

} // namespace qrl
