#pragma once

// The simulated module's stored compressed log: a list of event elements (L, event code, L - 1 data bytes)
// handed out one per request, with an element of L = 0 after the last one.

#include "util/bytes.h"

#include <cstddef>
#include <stdexcept>
#include <vector>

namespace qrl::sim {

// The largest element an answer can carry: L, code and data within the 62 payload bytes.
inline constexpr std::size_t kMaxCompressedElement = 62;

// A small log of valid events: compressor version, module identity, a time stamp, modem set-up and
// status, a GPRS connection with a send, a custom Contact ID event.
std::vector<tduomenys> BuiltInCompressedLog();

class CompressedLogStore
{
public:
    CompressedLogStore();

    // Replaces the log. Each element must be complete (its length byte L from 1 to 61 and exactly L bytes
    // after it); otherwise std::invalid_argument names the first bad element and the log stays as it was.
    void SetEvents(std::vector<tduomenys> elements);
    const std::vector<tduomenys>& Events() const { return elements_; }

    // Back to the first event (the PC starts a read).
    void Rewind() { next_ = 0; }
    // The payload of the next answer: the next element, or the end marker (L = 0) once all were sent.
    tduomenys NextAnswer();

private:
    std::vector<tduomenys> elements_;
    std::size_t next_ = 0;
};

} // namespace qrl::sim
