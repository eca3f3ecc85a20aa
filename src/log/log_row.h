#pragma once

#include "util/bytes.h"

#include <cstdint>

namespace qrl {

// Colours are stored as 0x00BBGGRR, as the row painter expects them.
constexpr std::uint32_t Rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    return static_cast<std::uint32_t>(r) | (static_cast<std::uint32_t>(g) << 8) | (static_cast<std::uint32_t>(b) << 16);
}
// The same colour from #RRGGBB written as 0xRRGGBB.
constexpr std::uint32_t FromHtml(std::uint32_t rrggbb)
{
    return Rgb(static_cast<std::uint8_t>(rrggbb >> 16), static_cast<std::uint8_t>(rrggbb >> 8),
               static_cast<std::uint8_t>(rrggbb));
}
// "#RRGGBB" of a stored 0x00BBGGRR colour.
AnsiString ColorToHtml(std::uint32_t color);

inline constexpr std::uint32_t ErrorColor = Rgb(255, 0, 0);    // errors and failures
inline constexpr std::uint32_t TechColor = FromHtml(0xFF88C4); // technical information
inline constexpr std::uint32_t RawColor = FromHtml(0xC0C0C0);  // raw data rows and serial configuration

// One row of the log window.
struct LogRow
{
    AnsiString Time;         // DATETIME column text
    WideString Data;         // DATA column text
    WideString Short;        // SHORT column text (the row's label)
    std::uint32_t Color = 0; // row background, 0x00BBGGRR
    std::uint16_t Code = 0;  // category code that the window's filters test
    AnsiString FilterName;   // the frame filter that matched (keypad-bus frames only)
};

} // namespace qrl
