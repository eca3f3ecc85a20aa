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
// The delivered data files: share/qrl-loader beside bin/ when the program is installed and that folder
// exists, else the program folder.
std::string DataFolder();
// Settings.ini in the program folder when that folder is writable, else
// $XDG_CONFIG_HOME/qrl-loader/Settings.ini (default ~/.config).
std::string SettingsIniPath();
// $XDG_DATA_HOME/QRL0 QRL1 Loader/Logs/ (default ~/.local/share), with the final slash.
std::string LogFolder();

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
