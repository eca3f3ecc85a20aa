#pragma once

#include "util/bytes.h"

#include <initializer_list>
#include <string_view>

namespace qrl::test {

// The bytes of an 8-bit text, as a module field holds them.
inline tduomenys AsciiBytes(std::string_view text)
{
    return tduomenys(text.begin(), text.end());
}

// UTF-16 big-endian, the module's byte order for Unicode fields.
inline tduomenys WideBytes(std::u16string_view text)
{
    tduomenys bytes;
    for (char16_t c : text) {
        bytes.push_back(static_cast<std::uint8_t>(c >> 8));
        bytes.push_back(static_cast<std::uint8_t>(c));
    }
    return bytes;
}

// The parts one after the other.
inline tduomenys Cat(std::initializer_list<tduomenys> parts)
{
    tduomenys all;
    for (const tduomenys& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

} // namespace qrl::test
