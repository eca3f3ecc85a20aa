// "krbusparser.txt" is edited by hand beside the program: any text must load without a crash, every
// reported line must carry the fixed message, and matching must stay inside the frame it is given.
#include "log/keybus_parser.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    qrl::KeybusParserDefinitions parser;
    parser.LoadParserDefinitions(text, [](const qrl::AnsiString& message) {
        Check(std::string_view(message).starts_with(qrl::kKeybusParserBadLine));
    });

    // Frames of several lengths, including the input's own bytes, so the patterns can match.
    const qrl::tduomenys frames[] = {
        {},
        {0x10},
        {0x00, 0x1F, 0x00, 0x01, 0x80, 0, 0, 0, 0, 0},
        qrl::tduomenys(61, 0xFF),
        qrl::tduomenys(data, data + (size < 64 ? size : 64)),
    };
    for (const qrl::tduomenys& frame : frames) {
        const qrl::KeybusMatch match = parser.MatchFrame(frame);
        Check(match.Matched || (match.Text.empty() && match.FilterName.empty()));
    }
    for (const qrl::tKrbusFilter& filter : parser.Filters())
        Check(parser.FilterEnabled(filter.Name) == filter.Checked);
    return 0;
}
