// Arbitrary file bytes through the log-file cipher and the block cipher: no crash, and what is decoded
// survives a round trip.

#include "util/cipher.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto lines = qrl::DecodeEncryptedLines(bytes, qrl::LogFilePassPhrase);
    if (!lines)
        std::abort(); // the cipher never fails on well-formed calls
    for (const qrl::AnsiString& line : *lines) {
        if (line.find_first_of("\r\n") != std::string::npos)
            std::abort();
    }
    const auto again = qrl::EncodeEncryptedLines(*lines, qrl::LogFilePassPhrase);
    if (!again || qrl::DecodeEncryptedLines(*again, qrl::LogFilePassPhrase) != lines)
        std::abort();

    // The block routines on inputs of any length, and the encrypted log report rule.
    qrl::tduomenys block(data, data + size);
    const qrl::tduomenys cipher = qrl::EncryptBytes(block, qrl::TemplateKey);
    if (cipher.size() != (size + 15) / 16 * 16)
        std::abort();
    block.resize(cipher.size(), 0);
    if (qrl::DecryptBytes(cipher, qrl::TemplateKey) != block)
        std::abort();
    qrl::tduomenys report(data, data + size);
    qrl::DecryptLogRecord(report);
    return 0;
}
