#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace qrl {

// Standard CRC-32 (ISO-HDLC / zlib / PKZIP). Continues a running checksum; with no bytes it returns 0,
// so a whole buffer's checksum is Crc32Update(0, data, size).
std::uint32_t Crc32Update(std::uint32_t crc, const void* data, std::size_t count);

// Checksum of a file in 16384-byte blocks, with optional progress reports. Template files carry the
// checksum of their enciphered payload computed through this component.
class TCrc32
{
public:
    static constexpr std::size_t kBlockSize = 16384;

    std::string Crc32FileName;
    bool WindowOnError = true;
    int ProgressStep = 0; // report progress every this many percent; 0 = no reports
    std::function<void(TCrc32&)> OnProgress;
    // Shows the error box when the file is missing and WindowOnError is set.
    std::function<void(const std::string& message)> OnError;

    // The last reported percentage (0 at the start of a run).
    int Percent() const { return percent_; }

    // CRC-32 of the file named by Crc32FileName; 0 when it does not exist. A read error of an open
    // file raises FileError.
    std::uint32_t FileChecksum();

private:
    void ReportProgress(int percent);
    int percent_ = 0;
};

} // namespace qrl
