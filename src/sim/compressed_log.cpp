#include "sim/compressed_log.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace qrl::sim {
namespace {

tduomenys Element(std::uint8_t code, tduomenys data)
{
    tduomenys element;
    element.reserve(data.size() + 2);
    element.push_back(std::uint8_t(data.size() + 1));
    element.push_back(code);
    element.insert(element.end(), data.begin(), data.end());
    return element;
}

// The module keeps its identity texts as UTF-16 little-endian without the last zero byte; the decoder
// keeps every other character.
tduomenys Utf16LeText(std::string_view text)
{
    tduomenys bytes;
    for (const char c : text) {
        bytes.push_back(static_cast<std::uint8_t>(c));
        bytes.push_back(0);
    }
    if (!bytes.empty())
        bytes.pop_back();
    return bytes;
}

tduomenys Ascii(std::string_view text)
{
    return tduomenys(text.begin(), text.end());
}

} // namespace

std::vector<tduomenys> BuiltInCompressedLog()
{
    return {
        Element(32, {1}),                                             // compressor version 1
        Element(33, Ascii("DM100")),                                  // modem
        Element(34, Utf16LeText("QRL1G")),                            // module
        Element(35, Utf16LeText("1235300017")),                       // serial number
        Element(1, {0x98, 0x43, 0x6F, 0x2D}),                         // 15 March 2024 13:36:25
        Element(2, {0xFF, 0x1F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}), // modem set-up, all OK
        Element(3, {0x41, 0x00, 0x00, 0x00}),                         // CREG and CSQ polled
        Element(4, {0x07, 0x00, 0x04}),                               // present, attached, configured; level 4
        Element(8, {0x01, 0x00}),                                     // TCP connect OK, channel 0
        Element(10, {0x01, 0x04, 0x00, 0x40, 0x00}),                  // TCP send OK, E2, 64 bytes
        Element(38, {0x03, 0x61, 0x30, 0x01, 0x01}),                  // custom event: Contact ID E130 01 01
        Element(12, {0x01}),                                          // SMS sent
        Element(41, {0x87}),                                          // short modem status, level 4
        Element(5, {}),                                               // modem soft restart
        Element(1, {0x98, 0x53, 0x6F, 0x2D}),                         // 15 March 2024 13:37:25
    };
}

CompressedLogStore::CompressedLogStore() : elements_(BuiltInCompressedLog()) {}

void CompressedLogStore::SetEvents(std::vector<tduomenys> elements)
{
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const tduomenys& e = elements[i];
        const std::size_t length = e.empty() ? 0 : e[0];
        if (length == 0 || length >= kMaxCompressedElement || e.size() != length + 1)
            throw std::invalid_argument("compressed log element " + std::to_string(i) + ": length byte " +
                                        std::to_string(length) + " with " + std::to_string(e.size()) +
                                        " bytes; an element is L (1..61) followed by L bytes");
    }
    elements_ = std::move(elements);
    next_ = 0;
}

tduomenys CompressedLogStore::NextAnswer()
{
    tduomenys payload(kMaxCompressedElement, 0);
    if (next_ < elements_.size()) {
        const tduomenys& e = elements_[next_++];
        std::copy(e.begin(), e.end(), payload.begin());
    }
    return payload;
}

} // namespace qrl::sim
