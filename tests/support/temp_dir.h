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

// Reads a whole file as bytes into a string; empty when it cannot be read.
std::string ReadFileText(const std::string& fileName);
void WriteFileText(const std::string& fileName, const std::string& bytes);

} // namespace qrl::test
