// Arbitrary Settings.ini text: lookups and a write never crash, and a written key reads back while the
// other keys keep their values.

#include "util/ini.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto language = qrl::FindIniValue(text, "Settings", "Language");
    qrl::FindIniValue(text, "", "Code");

    const auto updated = qrl::SetIniValue(text, "Settings", "Code", "38507");
    if (!updated || qrl::FindIniValue(*updated, "SETTINGS", "code") != "38507")
        std::abort();
    if (qrl::FindIniValue(*updated, "Settings", "Language") != language)
        std::abort();
    return 0;
}
