// qrl-tool crc32: the CRC-32 of a file, as template files carry it.

#include "cli/subcommand.h"
#include "util/crc32.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qrl::cli {
namespace {

// The reason a file cannot be read, or an empty text when it can.
std::string Unreadable(const std::string& fileName)
{
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::strerror(errno);
    struct stat info
    {
    };
    const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    ::close(fd);
    return regular ? std::string() : std::string("not a regular file");
}

int RunCrc32(const Args& args, std::ostream& out, std::ostream& err)
{
    if (args.size() != 1 || (args[0].size() > 1 && args[0][0] == '-'))
        return UsageError("crc32",
                          args.size() == 1 ? "unknown option '" + args[0] + "'"
                                           : "wrong number of arguments; usage: qrl-tool crc32 FILE",
                          err);
    // TCrc32 counts a missing file as checksum 0; here it is an input error.
    if (const std::string reason = Unreadable(args[0]); !reason.empty())
        return UsageError("crc32", "cannot read '" + args[0] + "': " + reason, err);
    TCrc32 crc;
    crc.Crc32FileName = args[0];
    crc.WindowOnError = false;
    char text[16];
    std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(crc.FileChecksum()));
    out << text << '\n';
    return kExitOk;
}

} // namespace

QRL_SUBCOMMAND("crc32", "FILE", "Print the CRC-32 of a file as 8 upper-case hex digits.", &RunCrc32);

} // namespace qrl::cli
