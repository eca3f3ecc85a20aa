// Arbitrary bytes as a ".glc" file: read the elements, decode them, and save what was read.

#include "mlc/log_decompressor.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    qrl::tLogDecompressor log;
    log.SetDateTimeFormatter(qrl::FixedDateTimeFormatter("%d.%m.%Y", "%H:%M:%S"));
    const bool complete = log.LoadFromBytes({data, size});
    log.DecodeAll();
    // A complete file is written back unchanged; a damaged one as the events that were read.
    const qrl::tduomenys saved = log.SaveToBytes();
    if (complete && (saved.size() != size || !std::equal(saved.begin(), saved.end(), data)))
        std::abort();
    if (saved.size() != static_cast<std::size_t>(log.ByteCount() + log.EventCount()))
        std::abort();
    return 0;
}
