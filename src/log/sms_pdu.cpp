/*
 * Extracts header fields and user-data text from SMS PDUs given as byte spans. Every byte is read
 * through a bounds-checked helper that yields 0 past the end, so a truncated PDU decodes to zeros
 * or shorter text rather than failing. ParseSmsDeliver and ParseSmsSubmit find the sender or
 * recipient digits, data coding byte and user-data length at offsets computed from the length
 * bytes before them. DecodeUserData and DecodeUserDataAfterHeader turn user data into text as
 * 7-bit packed septets, 8-bit bytes or 16-bit big-endian characters, as chosen by the coding byte.
 */
#include "log/sms_pdu.h"

#include <algorithm>
#include <string>

namespace qrl {
namespace {

std::uint8_t At(std::span<const std::uint8_t> bytes, std::size_t i)
{
    return i < bytes.size() ? bytes[i] : 0;
}

enum class Alphabet
{
    None,
    Gsm7,
    EightBit,
    Ucs2,
};

Alphabet AlphabetOf(std::uint8_t coding)
{
    // With bit 7 set, no text is decoded; otherwise bits 2 and 3 choose the alphabet, and the
    // pattern 0x0C also decodes nothing.
    if (coding & 0x80)
        return Alphabet::None;
    switch (coding & 0x0C) {
    case 0x00:
        return Alphabet::Gsm7;
    case 0x04:
        return Alphabet::EightBit;
    case 0x08:
        return Alphabet::Ucs2;
    default:
        return Alphabet::None;
    }
}

// Septets [first, last) of packed 7-bit data, least significant bits first.
WideString UnpackSeptets(std::span<const std::uint8_t> bytes, std::size_t first, std::size_t last)
{
    WideString text;
    if (first >= last)
        return text;
    text.reserve(last - first);
    for (std::size_t i = first; i < last; ++i) {
        // Septet i starts at bit 7i; septet 1, for example, uses bit 7 of byte 0 and bits 0–5 of
        // byte 1.
        const std::size_t bit = 7 * i;
        const std::size_t byte = bit / 8;
        const unsigned shift = bit % 8;
        // Two adjacent bytes are joined because a septet can straddle a byte boundary.
        const unsigned pair = At(bytes, byte) | static_cast<unsigned>(At(bytes, byte + 1)) << 8;
        text += static_cast<char16_t>((pair >> shift) & 0x7F);
    }
    return text;
}

// The text of user data whose characters begin at byte `start` (8-bit and UCS-2) or septet `startSeptet`
// (7-bit).
WideString DecodeFrom(std::uint8_t coding, std::span<const std::uint8_t> bytes, std::size_t length, std::size_t start,
                      std::size_t startSeptet)
{
    // Limits the count to the bytes actually present.
    const std::size_t n = std::min(length, bytes.size());
    const std::span<const std::uint8_t> used = bytes.first(n);
    WideString text;
    switch (AlphabetOf(coding)) {
    case Alphabet::Gsm7:
        // For 7-bit text, length counts septets, capped by what the bytes hold: a length of 10
        // with 7 bytes gives 8 septets.
        return UnpackSeptets(used, startSeptet, std::min(length, n * 8 / 7));
    case Alphabet::EightBit:
        for (std::size_t i = start; i < n; ++i)
            text += static_cast<char16_t>(used[i]);
        return text;
    case Alphabet::Ucs2:
        // Big-endian pairs; an odd trailing byte is dropped.
        for (std::size_t i = start; i + 1 < n; i += 2)
            text += static_cast<char16_t>(used[i] << 8 | used[i + 1]);
        return text;
    case Alphabet::None:
        break;
    }
    return text;
}

} // namespace

AnsiString SemiOctetDigits(std::span<const std::uint8_t> pdu, std::size_t start, std::size_t count)
{
    AnsiString digits;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t b = At(pdu, start + i / 2);
        // The low nibble comes first, so byte 0x21 gives the digits "12".
        digits += std::to_string(i % 2 == 0 ? b & 0x0F : b >> 4);
    }
    return digits;
}

SmsHeaderFields ParseSmsDeliver(std::span<const std::uint8_t> pdu)
{
    SmsHeaderFields fields;
    const std::size_t scaLength = At(pdu, 0);
    // Byte 0 gives the service-centre length; the first octet follows that many bytes.
    fields.FirstOctet = At(pdu, scaLength + 1);
    const std::size_t digits = At(pdu, scaLength + 2);
    fields.Number = SemiOctetDigits(pdu, scaLength + 4, digits);
    // The digits take half a byte each, rounded up; the +4 skips the service-centre length, first
    // octet, digit count and address type.
    const std::size_t pid = scaLength + 4 + (digits + 1) / 2;
    fields.Coding = At(pdu, pid + 1);
    // Protocol byte, coding byte and the 7-byte stamp put the length at pid + 9.
    fields.Length = At(pdu, pid + 9); // after the 7-byte time stamp
    return fields;
}

SmsHeaderFields ParseSmsSubmit(std::span<const std::uint8_t> pdu)
{
    SmsHeaderFields fields;
    // Fixed offsets: first octet at byte 1, digit count at byte 3, digits from byte 5.
    fields.FirstOctet = At(pdu, 1);
    const std::size_t digits = At(pdu, 3);
    fields.Number = SemiOctetDigits(pdu, 5, digits);
    const std::size_t pid = 5 + (digits + 1) / 2;
    fields.Coding = At(pdu, pid + 1);
    fields.Length = At(pdu, pid + 3); // after the one-byte validity period
    return fields;
}

WideString DecodeUserData(std::uint8_t coding, std::span<const std::uint8_t> bytes, std::size_t length)
{
    return DecodeFrom(coding, bytes, length, 0, 0);
}

WideString DecodeUserDataAfterHeader(std::uint8_t coding, std::span<const std::uint8_t> bytes, std::size_t length)
{
    // The header takes its length byte and that many bytes; 7-bit text resumes at the next septet.
    const std::size_t headerBytes = static_cast<std::size_t>(At(bytes, 0)) + 1;
    // A header length byte of 5 takes 6 bytes, or 48 bits, and so covers 7 septets after rounding
    // up.
    const std::size_t headerSeptets = (headerBytes * 8 + 6) / 7;
    return DecodeFrom(coding, bytes, length, headerBytes, headerSeptets);
}

} // namespace qrl
