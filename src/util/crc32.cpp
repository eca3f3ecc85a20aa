/*
 * Computes CRC-32 with zlib: Crc32Update continues a running value over a buffer, and
 * TCrc32::FileChecksum streams the file named by Crc32FileName through it in kBlockSize blocks. As
 * the share read grows by ProgressStep percent, it calls OnProgress through ReportProgress.
 */
#include "util/crc32.h"

#include "util/bytes.h"

#include <filesystem>
#include <fstream>
#include <vector>
#include <zlib.h>

namespace qrl {

std::uint32_t Crc32Update(std::uint32_t crc, const void* data, std::size_t count)
{
    if (count == 0)
        return 0;
    // zlib's crc32() takes the running value in its uncomplemented form, exactly like the classic
    // table routine (complement, update, complement); feed it in chunks that fit its uInt length.
    const auto* p = static_cast<const Bytef*>(data);
    uLong value = crc;
    while (count > 0) {
        // A 3 GiB buffer goes in as three calls of 1 GiB each.
        const auto chunk = static_cast<uInt>(std::min<std::size_t>(count, 1u << 30));
        value = crc32(value, p, chunk);
        p += chunk;
        count -= chunk;
    }
    return static_cast<std::uint32_t>(value);
}

// The percentage is stored before OnProgress runs, so the handler reads the new value through
// Percent().
void TCrc32::ReportProgress(int percent)
{
    percent_ = percent;
    if (OnProgress)
        OnProgress(*this);
}

std::uint32_t TCrc32::FileChecksum()
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(Crc32FileName, ec)) {
        if (WindowOnError && OnError)
            OnError("File " + Crc32FileName + " does not exist.");
        return 0;
    }
    std::ifstream in(Crc32FileName, std::ios::binary);
    if (!in)
        throw FileError("Cannot open file " + Crc32FileName);
    const auto size = std::filesystem::file_size(Crc32FileName, ec);
    percent_ = 0;
    if (ProgressStep != 0)
        ReportProgress(0);

    std::vector<char> block(kBlockSize);
    std::uint32_t crc = 0;
    std::uintmax_t done = 0;
    for (;;) {
        in.read(block.data(), static_cast<std::streamsize>(block.size()));
        const auto got = static_cast<std::size_t>(in.gcount());
        if (got == 0) {
            if (in.bad())
                throw FileError("Cannot read file " + Crc32FileName);
            break;
        }
        crc = Crc32Update(crc, block.data(), got);
        done += got;
        // An empty file reports only the 0 at the start, which also keeps the division away from
        // zero. With ProgressStep 10 and a 100000-byte file, the reports are 16, 32, 49, 65, 81
        // and 98, then 100 at the end.
        if (ProgressStep != 0 && size > 0) {
            const double percent = static_cast<double>(done) / static_cast<double>(size) * 100.0;
            if (percent >= percent_ + ProgressStep || done >= size)
                ReportProgress(static_cast<int>(percent));
        }
        // A short last block sets eof, but its bytes were already added above before the loop
        // stops.
        if (in.eof())
            break;
    }
    if (in.bad())
        throw FileError("Cannot read file " + Crc32FileName);
    return crc;
}

} // namespace qrl
