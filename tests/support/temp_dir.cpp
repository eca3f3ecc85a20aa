/*
 * Gives tests a uniquely named scratch folder under the system temporary directory, which is
 * deleted with its contents when the TempDir goes away. ReadOnlyFolder removes write permission
 * from a folder for its lifetime, and when running as root it also switches the effective user,
 * because root ignores permission bits. Its destructor undoes both steps in the reverse order.
 * ReadFileText and WriteFileText move whole files as raw bytes.
 */
#include "support/temp_dir.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <unistd.h>
#include <utility>

namespace qrl::test {

TempDir::TempDir()
{
    std::random_device rd;
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate = std::filesystem::temp_directory_path() / ("qrl-test-" + std::to_string(rd()));
        // create_directory returns false when the name is already taken, so a clash just leads to
        // another random name, up to 100 tries before the constructor throws.
        if (std::filesystem::create_directory(candidate)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir()
{
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ec);
}

namespace {
constexpr uid_t kNobody = 65534;
}

ReadOnlyFolder::ReadOnlyFolder(std::filesystem::path folder)
    : folder_(std::move(folder)), before_(std::filesystem::status(folder_).permissions())
{
    namespace fs = std::filesystem;
    fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                 fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    // wasRoot_ is recorded so that the destructor switches back to root only if the constructor
    // switched away from it.
    wasRoot_ = ::geteuid() == 0;
    if (wasRoot_ && ::seteuid(kNobody) != 0)
        throw std::runtime_error("cannot leave the root user");
}

ReadOnlyFolder::~ReadOnlyFolder()
{
    // The effective user is switched back before the permissions are restored, the reverse of the
    // constructor's order.
    if (wasRoot_ && ::seteuid(0) != 0)
        std::abort(); // the rest of the run would not be the same user
    std::error_code ec;
    std::filesystem::permissions(folder_, before_, ec);
}

std::string ReadFileText(const std::string& fileName)
{
    std::ifstream in(fileName, std::ios::binary);
    // A file that cannot be opened reads as an empty string.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFileText(const std::string& fileName, const std::string& bytes)
{
    std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

} // namespace qrl::test
