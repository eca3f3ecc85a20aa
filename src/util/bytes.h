#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace qrl {

// A growable array of bytes: the payload of every outbound command and of every byte-array event.
using tduomenys = std::vector<std::uint8_t>;

// 8-bit text in a Windows code page (the module's ANSI fields, the language file).
using AnsiString = std::string;
// 16-bit text (UTF-16 code units), the program's Unicode strings.
using WideString = std::u16string;

// Raised by the few conversions that can fail (bad hex digits, non-numeric text, file I/O).
class ConvertError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Raised when a file cannot be read or written; the message names the file.
class FileError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

} // namespace qrl
