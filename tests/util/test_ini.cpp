/*
 * Exercises the settings-file helpers from util/ini.h against real files in a temporary folder.
 * The tests cover reading a value with a default, rewriting one key while keeping every other
 * byte, refusing text that would break the line format, and choosing where settings, data, user
 * files and logs live. The SettingsIni fixture points the program folder at its temporary folder
 * for each test and clears the override afterwards, so SettingsIniPath lands inside that folder
 * unless a test changes it. ScopedEnv swaps an environment variable for a block and restores the
 * earlier value or absence, so HOME and XDG lookups do not leak between blocks.
 */
#include "support/temp_dir.h"
#include "util/ini.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace qrl {
namespace {

namespace fs = std::filesystem;

// Sets (or, with nullopt, removes) an environment variable for one scope.
class ScopedEnv
{
public:
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name)
    {
        // The old value is copied into saved_ before Set runs, because setenv may invalidate the
        // pointer that getenv returned.
        if (const char* old = std::getenv(name))
            saved_ = old;
        Set(value);
    }
    // Restores the value seen at construction, or unsets the variable if it was absent then.
    ~ScopedEnv() { Set(saved_); }

private:
    void Set(const std::optional<std::string>& value)
    {
        // The overwrite flag 1 replaces an existing value; nullopt removes the variable instead.
        if (value)
            setenv(name_, value->c_str(), 1);
        else
            unsetenv(name_);
    }
    // Only the pointer is kept, so the name must outlive the object; every use here passes a
    // string literal.
    const char* name_;
    std::optional<std::string> saved_;
};

class SettingsIni : public ::testing::Test
{
protected:
    SettingsIni() { SetProgramFolderForTesting(dir.Path().string()); }
    // The empty string clears the override; the Folders test shows that ProgramFolder then reports
    // the real folder of the test executable.
    ~SettingsIni() override { SetProgramFolderForTesting(""); }

    std::string IniFile() const { return dir.File("Settings.ini"); }

    test::TempDir dir;
};

TEST_F(SettingsIni, MissingFileSectionOrKeyGivesTheDefault)
{
    // With a writable program folder, the settings file is expected directly inside it.
    EXPECT_EQ(SettingsIniPath(), IniFile());
    // This read happens before the file exists.
    EXPECT_EQ(ReadIniValue("Settings", "Language", "English"), "English");
    // Language exists only under [Other], so a lookup that ignored sections would return Polski
    // instead of the default.
    test::WriteFileText(IniFile(), "[Other]\nLanguage=Polski\n[Settings]\nCode=38507\nEmpty=\n");
    EXPECT_EQ(ReadIniValue("Settings", "Language", "English"), "English");
    EXPECT_EQ(ReadIniValue("Missing", "Code", "0"), "0");
    // A key written as "Empty=" yields "", not the default "1".
    EXPECT_EQ(ReadIniValue("Settings", "Empty", "1"), ""); // present but empty is not absent
}

TEST_F(SettingsIni, LookupIgnoresCaseAndBlanks)
{
    // Mixes CRLF, a bare CR, LF, a prefix of three bytes before the first header, a comment line,
    // and blanks around keys, values and section names; [settings] also appears twice, in
    // different case.
    test::WriteFileText(IniFile(), "\xEF\xBB\xBF[settings]\r\n"
                                   "; Code=1 is a comment\r\n"
                                   "  logfull  =  1  \r\n"
                                   "Code=38507\r"
                                   "[ Other ]\n"
                                   "Code=2\n"
                                   "[SETTINGS]\n"
                                   "MANUALSERIAL = A B\n");
    // "-" is the default passed to every lookup, so an expected "-" means the key must be treated
    // as absent.
    const struct
    {
        const char* section;
        const char* key;
        const char* expected;
    } cases[] = {
        {"Settings", "LOGFULL", "1"},        {"SETTINGS", "code", "38507"}, {"other", "CODE", "2"},
        {"Settings", "ManualSerial", "A B"}, {"Settings", "; Code", "-"},
    };
    // ManualSerial is found in the second block of the same section, and the inner blank in "A B"
    // survives trimming.
    for (const auto& c : cases)
        EXPECT_EQ(ReadIniValue(c.section, c.key, "-"), c.expected) << c.section << " " << c.key;
}

TEST_F(SettingsIni, WriteCreatesTheFileAndReadsBack)
{
    ASSERT_TRUE(WriteIniValue("Settings", "Language", "Lietuviu"));
    // A file created from scratch uses LF endings and a new section header.
    EXPECT_EQ(test::ReadFileText(IniFile()), "[Settings]\nLanguage=Lietuviu\n");
    // The surrounding blanks in " 0 " are trimmed, so "0" is stored.
    ASSERT_TRUE(WriteIniValue("Settings", "AutoUpdate", " 0 "));
    // The match ignores case, and the existing line keeps the file's spelling "Settings" and
    // "Language".
    ASSERT_TRUE(WriteIniValue("settings", "LANGUAGE", "English"));
    EXPECT_EQ(test::ReadFileText(IniFile()), "[Settings]\nLanguage=English\nAutoUpdate=0\n");
    EXPECT_EQ(ReadIniValue("Settings", "Language", ""), "English");
    EXPECT_EQ(ReadIniValue("Settings", "AutoUpdate", "1"), "0");
}

TEST_F(SettingsIni, WriteKeepsEverythingElse)
{
    // The last line has no line terminator.
    const std::string original = "; written by hand\r\n"
                                 "[Settings]\r\n"
                                 "Language = Polski\r\n"
                                 "Code=38507\r\n"
                                 "\r\n"
                                 "; the next section\r\n"
                                 "[Other]\r\n"
                                 "Language=Deutsch";
    test::WriteFileText(IniFile(), original);
    // The line "Language = Polski" is rewritten as "Language=English", and its CRLF ending is
    // kept.
    ASSERT_TRUE(WriteIniValue("SETTINGS", "language", "English"));
    // A new key goes after the section's last key, before the blank line and the comment that
    // follow it.
    ASSERT_TRUE(WriteIniValue("Settings", "PhoneNumber1", "37060000000"));
    // A missing section is appended at the end in the file's CRLF style, and the unterminated last
    // line gains a terminator first.
    ASSERT_TRUE(WriteIniValue("Update", "AutoUpdate", "0"));
    EXPECT_EQ(test::ReadFileText(IniFile()), "; written by hand\r\n"
                                             "[Settings]\r\n"
                                             "Language=English\r\n"
                                             "Code=38507\r\n"
                                             "PhoneNumber1=37060000000\r\n"
                                             "\r\n"
                                             "; the next section\r\n"
                                             "[Other]\r\n"
                                             "Language=Deutsch\r\n"
                                             "[Update]\r\n"
                                             "AutoUpdate=0\r\n");
    EXPECT_EQ(ReadIniValue("Other", "Language", ""), "Deutsch");
}

TEST_F(SettingsIni, AWriteThatFailsKeepsTheOldFile)
{
    const std::string file = dir.File("Settings.ini");
    test::WriteFileText(file, "[Settings]\r\nLanguage=English\r\n");
    {
        test::ReadOnlyFolder readOnly(dir.Path());
        // Inside this block the folder cannot be written, so the write must report failure.
        EXPECT_FALSE(WriteIniValueTo(file, "Settings", "Language", "Russian"));
    }
    EXPECT_EQ(test::ReadFileText(file), "[Settings]\r\nLanguage=English\r\n");
    EXPECT_EQ(ReadIniValueFrom(file, "Settings", "Language", ""), "English");
}

TEST_F(SettingsIni, RefusesWhatCannotBeALine)
{
    const std::string original = "[Settings]\nCode=1\n";
    test::WriteFileText(IniFile(), original);
    // Each call must fail: a newline in a value would start a new section, and a key containing
    // '=', an empty key and a CR in a section name are also refused, leaving the file byte for
    // byte unchanged.
    EXPECT_FALSE(WriteIniValue("Settings", "Code", "1\n[Evil]"));
    EXPECT_FALSE(WriteIniValue("Settings", "A=B", "1"));
    EXPECT_FALSE(WriteIniValue("Settings", "", "1"));
    EXPECT_FALSE(WriteIniValue("Sett\rings", "Code", "1"));
    EXPECT_EQ(test::ReadFileText(IniFile()), original);
}

TEST_F(SettingsIni, Folders)
{
    const fs::path home = dir.Path() / "home";
    ScopedEnv homeEnv("HOME", home.string());
    {
        ScopedEnv config("XDG_CONFIG_HOME", std::nullopt);
        ScopedEnv data("XDG_DATA_HOME", "relative/is/ignored");
        // A program folder that does not exist cannot hold settings, so the user folders are used.
        SetProgramFolderForTesting((dir.Path() / "no such folder").string());
        // With XDG_CONFIG_HOME unset and XDG_DATA_HOME relative, both paths fall back to HOME; the
        // log folder ends with a slash.
        EXPECT_EQ(SettingsIniPath(), (home / ".config/qrl-loader/Settings.ini").string());
        EXPECT_EQ(LogFolder(), (home / ".local/share/QRL0 QRL1 Loader/Logs/").string());
    }
    {
        ScopedEnv config("XDG_CONFIG_HOME", (dir.Path() / "cfg").string());
        ScopedEnv data("XDG_DATA_HOME", (dir.Path() / "data").string());
        EXPECT_EQ(SettingsIniPath(), (dir.Path() / "cfg/qrl-loader/Settings.ini").string());
        EXPECT_EQ(LogFolder(), (dir.Path() / "data/QRL0 QRL1 Loader/Logs/").string());
        // The settings follow the path: the first write creates the folder.
        ASSERT_TRUE(WriteIniValue("Settings", "Language", "English"));
        EXPECT_EQ(ReadIniValue("Settings", "Language", ""), "English");
        // The first write created cfg/qrl-loader, which did not exist before.
        EXPECT_TRUE(fs::exists(dir.Path() / "cfg/qrl-loader/Settings.ini"));
    }

    SetProgramFolderForTesting("");
    // qrl_util_tests is expected to be the test executable's own name.
    EXPECT_TRUE(fs::exists(fs::path(ProgramFolder()) / "qrl_util_tests"));
}

// Where each file goes for the layouts a program runs from: a build tree, a folder it may not write, and an
// installed tree (as unpacked by dpkg, so writable here), also relocated and also when the folder that holds the
// executable is named bin without share/qrl-loader beside it.
TEST_F(SettingsIni, ProgramPathsFollowTheLayout)
{
    // Both XDG variables point into the temporary folder, so every expected user path is known.
    ScopedEnv config("XDG_CONFIG_HOME", (dir.Path() / "cfg").string());
    ScopedEnv data("XDG_DATA_HOME", (dir.Path() / "data").string());
    const fs::path userIni = dir.Path() / "cfg/qrl-loader/Settings.ini";
    const fs::path appData = dir.Path() / "data/QRL0 QRL1 Loader";
    // build/bin has no share/qrl-loader beside it, so it counts as a build tree; the usr and opt
    // trees have one.
    fs::create_directories(dir.Path() / "build/bin");
    fs::create_directories(dir.Path() / "usr/bin");
    fs::create_directories(dir.Path() / "usr/share/qrl-loader");
    fs::create_directories(dir.Path() / "opt/qrl/bin");
    fs::create_directories(dir.Path() / "opt/qrl/share/qrl-loader");

    struct Case
    {
        const char* program; // below the temporary folder
        bool installed;
        const char* data; // below the temporary folder
    };
    // "usr/bin/" checks that a trailing slash resolves like "usr/bin"; logs always go under the
    // user data folder.
    const Case cases[] = {
        {"build/bin", false, "build/bin"},
        {"usr/bin", true, "usr/share/qrl-loader"},
        {"usr/bin/", true, "usr/share/qrl-loader"},
        {"opt/qrl/bin", true, "opt/qrl/share/qrl-loader"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        const fs::path program = dir.Path() / c.program;
        const ProgramPaths paths = ResolveProgramPaths(program.string());
        EXPECT_EQ(paths.installed, c.installed);
        EXPECT_EQ(paths.data, (dir.Path() / c.data).string());
        EXPECT_EQ(paths.settingsIni, c.installed ? userIni.string() : (program / "Settings.ini").string());
        EXPECT_EQ(paths.userFiles, c.installed ? (appData / "Templates").string() : program.string());
        EXPECT_EQ(paths.logs, (appData / "Logs").string() + "/");
    }

    // A folder the user cannot write (here: one that does not exist) keeps the data but not the settings.
    const fs::path locked = dir.Path() / "no such folder/bin";
    // A folder that cannot be written keeps its own data, but the settings and user files move to
    // the user folders.
    const ProgramPaths paths = ResolveProgramPaths(locked.string());
    EXPECT_FALSE(paths.installed);
    EXPECT_EQ(paths.data, locked.string());
    EXPECT_EQ(paths.settingsIni, userIni.string());
    EXPECT_EQ(paths.userFiles, (appData / "Templates").string());

    // The program's own accessors follow the program folder; the dialogs' folder is made when missing.
    SetProgramFolderForTesting((dir.Path() / "usr/bin").string());
    EXPECT_EQ(SettingsIniPath(), userIni.string());
    EXPECT_EQ(DataFolder(), (dir.Path() / "usr/share/qrl-loader").string());
    EXPECT_EQ(UserFilesFolder(), (appData / "Templates").string());
    // Asking for UserFilesFolder creates the Templates folder.
    EXPECT_TRUE(fs::is_directory(appData / "Templates"));
    ASSERT_TRUE(WriteIniValue("Settings", "Language", "Russian"));
    EXPECT_TRUE(fs::exists(userIni));
    // In an installed layout, a write goes to the user's settings file and never next to the
    // executable.
    EXPECT_FALSE(fs::exists(dir.Path() / "usr/bin/Settings.ini"));
}

} // namespace
} // namespace qrl
