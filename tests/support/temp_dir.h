#pragma once

#include <filesystem>
#include <string>

namespace qrl::test {

// A fresh folder under the system's temporary folder, removed with everything in it at destruction.
class TempDir
{
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::string File(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// While it lives, nothing can be created, renamed or removed in the folder, whose files stay readable: the
// way to make a write fail. A test run as root works as an unprivileged user meanwhile, since root would
// write anyway.
class ReadOnlyFolder
{
public:
    explicit ReadOnlyFolder(std::filesystem::path folder);
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

private:
    std::filesystem::path folder_;
    std::filesystem::perms before_;
    bool wasRoot_ = false;
};

// Reads a whole file as bytes into a string; empty when it cannot be read.
std::string ReadFileText(const std::string& fileName);
void WriteFileText(const std::string& fileName, const std::string& bytes);

} // namespace qrl::test
