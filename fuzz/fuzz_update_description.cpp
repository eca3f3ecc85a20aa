// Arbitrary update descriptions and changelogs from the network: reading never crashes, a taken text holds no
// control character and no line over the limit, a refused one yields nothing, and the offer built from any
// description shows the module's extra sections only with the module's section.

#include "update/update_description.h"
#include "update/update_offer.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

using namespace qrl::update;

void CheckTaken(const ServerText& text, TextLimits limits)
{
    if (!text.Taken()) {
        if (!text.lines.empty())
            std::abort();
        return;
    }
    for (const std::string& line : text.lines) {
        if (line.size() > limits.maxLineBytes)
            std::abort();
        for (const char c : line)
            if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7F)
                std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    const ServerText text = ReadServerText(body, kDescriptionLimits);
    CheckTaken(text, kDescriptionLimits);
    const ServerText changelog = ReadChangelogText(body);
    CheckTaken(changelog, kChangelogLimits);

    const DescriptionRead read = ReadUpdateDescription(body);
    if (read.refusal.empty() != text.Taken() || (!read.refusal.empty() && read.description.found))
        std::abort();
    for (const std::optional<int> firmware : {std::optional<int>(), std::optional<int>(0), std::optional<int>(105)}) {
        const UpdateOffer offer = DecideUpdateOffer(read.description, changelog.lines, kOwnVersion, firmware);
        if (!offer.ModuleUpdate() && (!offer.upgradeToolLink.empty() || !offer.changelog.empty()))
            std::abort();
        if (!firmware && offer.ModuleUpdate())
            std::abort();
    }
    // Links are only ever opened through this test; it must hold for every text.
    IsWebLink(read.description.loaderLink);
    IsWebLink(read.description.upgradeToolLink);
    CompareVersionNumbers(read.description.loaderVersion, read.description.firmwareVersion);
    return 0;
}
