// Arbitrary bytes as a voice phrase file, and its lines as the names of voice phrase files: parsing, the
// list and the file choice must neither crash nor read out of bounds.

#include "settings/catalogues.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view content(reinterpret_cast<const char*>(data), size);
    // Read-only: the code pages the file may be read in.
    static constexpr int kCodePages[] = {1250, 1251, 1252, 1253, 1254, 1257, 1258};
    const int codePage = kCodePages[size % std::size(kCodePages)];
    (void)qrl::BuildVoicePhraseList(content, codePage, [](int) { return qrl::WideString(u"none"); });

    std::vector<std::string> names;
    std::size_t start = 0;
    while (start <= content.size()) {
        const std::size_t end = std::min(content.find('\n', start), content.size());
        names.emplace_back(content.substr(start, end - start));
        start = end + 1;
    }
    const int version = size > 0 ? data[0] * 3 : 0;
    const std::string variant = size > 1 ? std::string(1, static_cast<char>(data[1])) : std::string();
    (void)qrl::ChooseVoicePhraseFileName(names, version, variant);
    (void)qrl::ChooseVoicePhraseFileName(names, version, "");
    return 0;
}
