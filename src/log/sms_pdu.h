#pragma once

// The parts of GSM SMS PDUs (3GPP TS 23.040) that the log shows: the sender or destination number, the
// data coding scheme and the user-data length of a message header, and the text of its user data.
// Every byte read past the end of the PDU reads 0; nothing here fails.

#include "util/bytes.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace qrl {

// The fields of an SMS-DELIVER or SMS-SUBMIT header that the text records after it need.
struct SmsHeaderFields
{
    AnsiString Number;           // address digits, each semi-octet in decimal ("15" for F)
    std::uint8_t FirstOctet = 0; // bit 0x40: the user data begin with a header
    std::uint8_t Coding = 0;     // data coding scheme
    std::uint8_t Length = 0;     // user-data length (septets for 7-bit text, else bytes)

    bool HasUserDataHeader() const { return (FirstOctet & 0x40) != 0; }
};

// SMS-DELIVER as the modem hands it over: service-centre length and address, first octet, sender
// address, protocol identifier, coding, 7-byte time stamp, user-data length.
SmsHeaderFields ParseSmsDeliver(std::span<const std::uint8_t> pdu);
// SMS-SUBMIT with an empty service-centre address (its length byte 0) and a one-byte (relative) validity
// period: length 0, first octet, message reference, destination, protocol identifier, coding, validity
// period, user-data length.
SmsHeaderFields ParseSmsSubmit(std::span<const std::uint8_t> pdu);

// `count` semi-octets from pdu[start] on, low 4 bits first, each as the decimal value of its 4 bits.
AnsiString SemiOctetDigits(std::span<const std::uint8_t> pdu, std::size_t start, std::size_t count);

// The text of user data under a data coding scheme. Only the first min(length, bytes) bytes are used.
// Coding with bit 7 set gives no text; by coding AND 0x0C: 0x00 GSM 7-bit packed septets, each septet's
// value taken as the character code (no alphabet translation), at most min(length, bytes*8/7) of them;
// 0x04 one character per byte; 0x08 UCS-2 big-endian pairs; 0x0C no text.
WideString DecodeUserData(std::uint8_t coding, std::span<const std::uint8_t> bytes, std::size_t length);

// The same for user data that begin with a user-data header (first byte: header length): the text starts
// after the header, and for 7-bit text after the fill bits that align it to a septet boundary.
WideString DecodeUserDataAfterHeader(std::uint8_t coding, std::span<const std::uint8_t> bytes, std::size_t length);

} // namespace qrl
