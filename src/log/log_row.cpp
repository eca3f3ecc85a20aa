/*
 * Formats a stored 0x00BBGGRR colour as "#RRGGBB", reading red from the low byte.
 */
#include "log/log_row.h"

#include <cstdio>

namespace qrl {

AnsiString ColorToHtml(std::uint32_t color)
{
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
    return text;
}

} // namespace qrl
