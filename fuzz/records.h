#pragma once

// The input of the settings fuzz targets: records [selector][length][length bytes], read from byte `at` on;
// a length past the end of the input takes what is left.

#include "util/bytes.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace qrl::fuzz {

// Calls handle(selector, payload) for each record. The payload is an exact-size copy, so the sanitizer sees
// any read past it.
template <class Handle>
void ForEachRecord(const std::uint8_t* data, std::size_t size, std::size_t at, const Handle& handle)
{
    while (at + 2 <= size) {
        const std::uint8_t selector = data[at];
        const std::size_t length = std::min<std::size_t>(data[at + 1], size - at - 2);
        const tduomenys payload(data + at + 2, data + at + 2 + length);
        at += 2 + length;
        handle(selector, payload);
    }
}

} // namespace qrl::fuzz
