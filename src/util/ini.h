#pragma once

#include "util/bytes.h"

#include <optional>
#include <string>
#include <string_view>

namespace qrl {

// Folders of the program on Linux.
// The folder of the running executable (from /proc/self/exe), unless a test has set another one.
std::string ProgramFolder();
// Makes ProgramFolder() return folder; an empty text restores the real folder.
void SetProgramFolderForTesting(const std::string& folder);

// Where the program's files are, for the folder its executable runs from.
// - Installed (the executable in a folder named bin with share/qrl-loader beside it, wherever the tree was
//   unpacked): the delivered files are read from share/qrl-loader; Settings.ini, templates and compressed logs
//   go to the user's folders, even when the program folder happens to be writable (root, a home prefix).
// - Anything else (a build tree, a copied folder): everything beside the executable, as before, except that
//   Settings.ini and the start folder of the file dialogs move to the user's folders when that folder is not
//   writable.
// User folders: $XDG_CONFIG_HOME/qrl-loader/ (default ~/.config) for Settings.ini and
// $XDG_DATA_HOME/QRL0 QRL1 Loader/ (default ~/.local/share) for logs (Logs/), templates (Templates/) and the
// module library (Library/).
struct ProgramPaths
{
    std::string program;     // the executable's folder
    std::string data;        // delivered read-only files: comps.txt, catalogues, pictures/, Manuals/ ...
    std::string settingsIni; // the file Settings.ini
    std::string userFiles;   // where the template and compressed-log file dialogs start
    std::string logs;        // the log folder, with the final slash
    std::string library;     // the module library: its index and the configurations it keeps
    bool installed = false;
};
ProgramPaths ResolveProgramPaths(const std::string& programFolder);

// The parts of ResolveProgramPaths(ProgramFolder()).
std::string DataFolder();
std::string SettingsIniPath();
std::string LogFolder();
std::string LibraryFolder();
// Created when missing, so that a file dialog can start in it.
std::string UserFilesFolder();

// Settings.ini access. Every read opens the file, reads one key and closes it; a missing file, section or
// key gives the default. Every write rewrites the file with one key set, keeping all other sections, keys,
// comments and the line order, and replaces the file atomically. Section and key names are compared
// without regard to case, as in Windows INI files; values are trimmed of blanks.
AnsiString ReadIniValue(std::string_view section, std::string_view key, std::string_view defaultValue);
// False when the file cannot be written, or when the names or the value cannot be stored in an INI line
// (an empty key, a line break, '=' in a key, ']' in a section); the file is then unchanged.
bool WriteIniValue(std::string_view section, std::string_view key, std::string_view value);

// The same for a given file.
AnsiString ReadIniValueFrom(const std::string& fileName, std::string_view section, std::string_view key,
                            std::string_view defaultValue);
bool WriteIniValueTo(const std::string& fileName, std::string_view section, std::string_view key,
                     std::string_view value);

// The same on the text of a file: the value of a key (nullopt when absent), and the text with one key set
// (nullopt when the names or the value cannot be stored).
std::optional<AnsiString> FindIniValue(std::string_view text, std::string_view section, std::string_view key);
std::optional<std::string> SetIniValue(std::string_view text, std::string_view section, std::string_view key,
                                       std::string_view value);

} // namespace qrl
