/*
 * Reads whole files and replaces files atomically through POSIX descriptors. WriteFileAtomically
 * resolves a symbolic link. It then creates a TempFile in the target's folder, fills it with
 * WriteAll, flushes and closes it with Finish, renames it over the target and only then Releases
 * it. On any earlier return, the destructor closes and deletes the temporary file.
 */
#include "util/file_io.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace qrl {
namespace {

namespace fs = std::filesystem;

bool Fail(std::error_code* error, std::error_code code)
{
    if (error)
        *error = code;
    return false;
}

std::error_code LastError()
{
    return {errno, std::generic_category()};
}

// Closes a descriptor and removes the temporary file unless it was handed over by a successful rename.
class TempFile
{
public:
    ~TempFile()
    {
        if (fd_ >= 0)
            ::close(fd_);
        if (!path_.empty())
            ::unlink(path_.c_str());
    }

    // Creates a new file with a unique name in folder; the umask applies as for any new file.
    std::error_code Create(const fs::path& folder)
    {
        thread_local std::mt19937_64 random{std::random_device{}()};
        for (int attempt = 0; attempt < 100; ++attempt) {
            char name[32];
            // Uses twelve hex digits of 48 random bits. O_EXCL turns a clash with an existing name
            // into EEXIST, and another name is tried, up to 100 times.
            std::snprintf(name, sizeof name, ".qrl-tmp-%012llx",
                          static_cast<unsigned long long>(random() & 0xFFFFFFFFFFFFull));
            const std::string candidate = (folder / name).string();
            fd_ = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd_ >= 0) {
                path_ = candidate;
                return {};
            }
            if (errno != EEXIST)
                return LastError();
        }
        return std::make_error_code(std::errc::file_exists);
    }

    std::error_code WriteAll(std::string_view bytes)
    {
        while (!bytes.empty()) {
            // A write may take only part of the bytes, so the rest goes in the next pass; an
            // interrupted call is repeated.
            const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
            if (written < 0) {
                if (errno == EINTR)
                    continue;
                return LastError();
            }
            bytes.remove_prefix(static_cast<std::size_t>(written));
        }
        return {};
    }

    // Flushes and closes the file; a late write error (full disk on a network file system) shows here.
    std::error_code Finish()
    {
        const int syncResult = ::fsync(fd_);
        const std::error_code syncError = syncResult != 0 ? LastError() : std::error_code{};
        const int closeResult = ::close(fd_);
        // The descriptor is cleared even when close fails, so the destructor does not close it
        // again. A sync error is reported before a close error.
        fd_ = -1;
        if (syncError)
            return syncError;
        return closeResult != 0 ? LastError() : std::error_code{};
    }

    int Descriptor() const { return fd_; }
    const std::string& Path() const { return path_; }
    // Called once the rename has moved the file, so the destructor no longer unlinks it.
    void Release() { path_.clear(); }

private:
    int fd_ = -1;
    std::string path_;
};

} // namespace

std::optional<std::string> ReadFileBytes(const std::string& fileName, std::error_code* error)
{
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        Fail(error, LastError());
        return std::nullopt;
    }
    std::string bytes;
    struct stat info
    {
    };
    std::error_code code;
    if (::fstat(fd, &info) != 0)
        code = LastError();
    else if (!S_ISREG(info.st_mode))
        code = std::make_error_code(S_ISDIR(info.st_mode) ? std::errc::is_a_directory : std::errc::invalid_argument);
    else {
        // The size only reserves space. Reading goes on until read returns 0, so a file that
        // changes size meanwhile is still read to its end.
        bytes.reserve(static_cast<std::size_t>(info.st_size));
        char block[65536];
        for (;;) {
            const ssize_t got = ::read(fd, block, sizeof block);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0) {
                code = LastError();
                break;
            }
            if (got == 0)
                break;
            bytes.append(block, static_cast<std::size_t>(got));
        }
    }
    ::close(fd);
    if (code) {
        Fail(error, code);
        return std::nullopt;
    }
    return bytes;
}

bool WriteFileAtomically(const std::string& fileName, std::string_view bytes, std::error_code* error)
{
    std::error_code code;
    fs::path target(fileName);
    struct stat link
    {
    };
    // The link is resolved so that the rename replaces the file it points to, not the link, and
    // the temporary file lands in that file's folder.
    if (::lstat(target.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        target = fs::weakly_canonical(target, code);
        if (code)
            return Fail(error, code);
    }
    if (target.filename().empty())
        return Fail(error, std::make_error_code(std::errc::is_a_directory));
    // A bare name such as Settings.ini has no parent, so the current folder is used.
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    fs::create_directories(folder, code);
    if (code)
        return Fail(error, code);

    TempFile temp;
    if ((code = temp.Create(folder)))
        return Fail(error, code);
    struct stat existing
    {
    };
    // Copies the permission bits of an existing regular file; a new target keeps the mode the
    // umask left.
    if (::stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode))
        ::fchmod(temp.Descriptor(), existing.st_mode & 07777);
    // Finish runs only after the whole write succeeded. On either failure, the TempFile destructor
    // removes the temporary file.
    if ((code = temp.WriteAll(bytes)) || (code = temp.Finish()))
        return Fail(error, code);
    // Both paths are in one folder, so rename swaps the target in one step, and readers see the
    // old or the new content.
    if (::rename(temp.Path().c_str(), target.c_str()) != 0)
        return Fail(error, LastError());
    temp.Release();
    return true;
}

} // namespace qrl
