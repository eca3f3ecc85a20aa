#include "util/ini.h"

#include "util/file_io.h"
#include "util/gcc_false_positives.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace qrl {
namespace {

namespace fs = std::filesystem;

std::string& ProgramFolderOverride()
{
    static std::string folder;
    return folder;
}

std::string HomeFolder()
{
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir)
        return entry->pw_dir;
    return "/";
}

// An XDG base folder: the variable when it holds an absolute path (relative ones are to be ignored),
// else the default below the home folder.
std::string XdgFolder(const char* variable, const char* defaultBelowHome)
{
    if (const char* value = std::getenv(variable); value && value[0] == '/')
        return value;
    return (fs::path(HomeFolder()) / defaultBelowHome).string();
}

// --- The INI text -------------------------------------------------------------------------------------------

constexpr std::string_view kBlanks = " \t";

std::string_view Trim(std::string_view text)
{
    const auto first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

bool SameName(std::string_view a, std::string_view b)
{
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

struct IniLine
{
    enum Kind
    {
        kOther,
        kSection,
        kKey
    };

    std::string_view text;   // without the line ending
    std::string_view ending; // CR LF, CR, LF or nothing for a last line without one
    Kind kind = kOther;
    std::string_view name;  // section or key name, trimmed
    std::string_view value; // key value, trimmed
};

void Classify(IniLine& line, bool firstLine)
{
    std::string_view t = line.text;
    if (firstLine && t.starts_with("\xEF\xBB\xBF")) // a UTF-8 byte-order mark left by an editor
        t.remove_prefix(3);
    t = Trim(t);
    if (t.empty() || t[0] == ';')
        return;
    if (t[0] == '[') {
        const auto close = t.rfind(']');
        if (close == std::string_view::npos)
            return;
        line.kind = IniLine::kSection;
        line.name = Trim(t.substr(1, close - 1));
        return;
    }
    const auto equals = t.find('=');
    if (equals == std::string_view::npos)
        return;
    line.name = Trim(t.substr(0, equals));
    if (line.name.empty())
        return;
    line.kind = IniLine::kKey;
    line.value = Trim(t.substr(equals + 1));
}

std::vector<IniLine> ParseIni(std::string_view text)
{
    std::vector<IniLine> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t end = std::min(text.find_first_of("\r\n", pos), text.size());
        std::size_t next = end;
        if (next < text.size() && text[next] == '\r')
            ++next;
        if (next < text.size() && text[next] == '\n')
            ++next;
        IniLine line;
        line.text = text.substr(pos, end - pos);
        line.ending = text.substr(end, next - end);
        Classify(line, lines.empty());
        lines.push_back(line);
        pos = next;
    }
    return lines;
}

bool HasLineBreak(std::string_view text)
{
    return text.find_first_of("\r\n") != std::string_view::npos;
}

} // namespace

std::string ProgramFolder()
{
    if (!ProgramFolderOverride().empty())
        return ProgramFolderOverride();
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec)
        return fs::current_path(ec).string();
    return exe.parent_path().string();
}

void SetProgramFolderForTesting(const std::string& folder)
{
    ProgramFolderOverride() = folder;
}

ProgramPaths ResolveProgramPaths(const std::string& programFolder)
{
    ProgramPaths paths;
    fs::path program(programFolder);
    if (!program.has_filename()) // a folder given with its final slash
        program = program.parent_path();
    paths.program = program.string();
    const fs::path appData = fs::path(XdgFolder("XDG_DATA_HOME", ".local/share")) / "QRL0 QRL1 Loader";
    paths.logs = (appData / "Logs").string() + "/";
    paths.library = (appData / "Library").string();

    std::error_code ec;
    const fs::path share = program.parent_path() / "share" / "qrl-loader";
    paths.installed = program.filename() == "bin" && fs::is_directory(share, ec);
    const bool keepBeside = !paths.installed && ::access(program.c_str(), W_OK) == 0;
    paths.data = (paths.installed ? share : program).string();
    paths.settingsIni =
        keepBeside ? (program / "Settings.ini").string()
                   : (fs::path(XdgFolder("XDG_CONFIG_HOME", ".config")) / "qrl-loader" / "Settings.ini").string();
    paths.userFiles = keepBeside ? program.string() : (appData / "Templates").string();
    return paths;
}

std::string DataFolder()
{
    return ResolveProgramPaths(ProgramFolder()).data;
}

std::string SettingsIniPath()
{
    return ResolveProgramPaths(ProgramFolder()).settingsIni;
}

std::string LogFolder()
{
    return ResolveProgramPaths(ProgramFolder()).logs;
}

std::string LibraryFolder()
{
    return ResolveProgramPaths(ProgramFolder()).library;
}

std::string UserFilesFolder()
{
    const std::string folder = ResolveProgramPaths(ProgramFolder()).userFiles;
    std::error_code ec;
    fs::create_directories(folder, ec);
    return folder;
}

std::optional<AnsiString> FindIniValue(std::string_view text, std::string_view section, std::string_view key)
{
    section = Trim(section);
    key = Trim(key);
    bool inSection = false;
    for (const IniLine& line : ParseIni(text)) {
        if (line.kind == IniLine::kSection)
            inSection = SameName(line.name, section);
        else if (line.kind == IniLine::kKey && inSection && SameName(line.name, key))
            return AnsiString(line.value);
    }
    return std::nullopt;
}

std::optional<std::string> SetIniValue(std::string_view text, std::string_view section, std::string_view key,
                                       std::string_view value)
{
    section = Trim(section);
    key = Trim(key);
    value = Trim(value);
    // Anything that would read back as another line, another key or a section is refused instead of
    // being written.
    if (key.empty() || key[0] == '[' || key[0] == ';' || key.find('=') != std::string_view::npos || HasLineBreak(key) ||
        HasLineBreak(section) || HasLineBreak(value))
        return std::nullopt;

    std::vector<IniLine> lines = ParseIni(text);
    const auto withEnding =
        std::find_if(lines.begin(), lines.end(), [](const IniLine& l) { return !l.ending.empty(); });
    const std::string_view newline = withEnding != lines.end() ? withEnding->ending : std::string_view("\n");

    // Where the key is, or else the last key (or the header) of the first section of that name.
    std::optional<std::size_t> keyLine;
    std::optional<std::size_t> sectionEnd;
    bool inSection = false;
    bool inFirstSection = false;
    for (std::size_t i = 0; i < lines.size() && !keyLine; ++i) {
        const IniLine& line = lines[i];
        if (line.kind == IniLine::kSection) {
            inSection = SameName(line.name, section);
            inFirstSection = inSection && !sectionEnd;
        } else if (line.kind == IniLine::kKey && inSection && SameName(line.name, key)) {
            keyLine = i;
        }
        if (inFirstSection && line.kind != IniLine::kOther)
            sectionEnd = i;
    }

    const std::string keyText = std::string(keyLine ? lines[*keyLine].name : key) + "=" + std::string(value);
    // The bracket goes in front of a fresh string, which cannot overlap it.
    QRL_GCC12_FALSE_POSITIVE_BEGIN("-Wrestrict")
    const std::string header = "[" + std::string(section) + "]";
    QRL_GCC12_FALSE_POSITIVE_END
    // A new key goes after the section's last key, above the blank lines and comments that lead to the next
    // section; a new section goes after the last line. Added lines take the ending of the line before them,
    // so that with mixed line endings an added CR cannot join a following LF into one line break.
    std::optional<std::size_t> insertAfter;
    if (!keyLine && (sectionEnd || !lines.empty()))
        insertAfter = sectionEnd ? *sectionEnd : lines.size() - 1;

    std::string result;
    result.reserve(text.size() + keyText.size() + header.size() + 8);
    if (lines.empty())
        result += header + "\n" + keyText + "\n";
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const IniLine& line = lines[i];
        result += keyLine == i ? std::string_view(keyText) : line.text;
        result += line.ending;
        if (insertAfter != i)
            continue;
        const std::string_view ending = line.ending.empty() ? newline : line.ending;
        if (line.ending.empty())
            result += ending;
        if (!sectionEnd) {
            result += header;
            result += ending;
        }
        result += keyText;
        result += ending;
    }
    return result;
}

AnsiString ReadIniValueFrom(const std::string& fileName, std::string_view section, std::string_view key,
                            std::string_view defaultValue)
{
    const auto text = ReadFileBytes(fileName);
    if (!text)
        return AnsiString(defaultValue);
    return FindIniValue(*text, section, key).value_or(AnsiString(defaultValue));
}

bool WriteIniValueTo(const std::string& fileName, std::string_view section, std::string_view key,
                     std::string_view value)
{
    std::error_code error;
    auto text = ReadFileBytes(fileName, &error);
    // Only a missing file starts empty: a file that exists but cannot be read must not be replaced by a
    // file holding one key.
    if (!text && error != std::errc::no_such_file_or_directory)
        return false;
    const auto updated = SetIniValue(text.value_or(std::string()), section, key, value);
    return updated && WriteFileAtomically(fileName, *updated);
}

AnsiString ReadIniValue(std::string_view section, std::string_view key, std::string_view defaultValue)
{
    return ReadIniValueFrom(SettingsIniPath(), section, key, defaultValue);
}

bool WriteIniValue(std::string_view section, std::string_view key, std::string_view value)
{
    return WriteIniValueTo(SettingsIniPath(), section, key, value);
}

} // namespace qrl
