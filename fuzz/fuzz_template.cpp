// Arbitrary bytes as a template file. The first byte chooses how the rest is used: even, the bytes are the
// file itself (checksum, length and pad checks); odd, they are the plain record sequence, enciphered and
// framed with a valid checksum first, so the record walk and the header text see every kind of input.

#include "settings/template_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const bool records = (data[0] & 1) != 0;
    const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::string file = records ? qrl::BuildTemplateFile(qrl::tduomenys(rest.begin(), rest.end())) : rest;
    const qrl::TemplateLoadResult result = qrl::ParseTemplateFile(file);

    // A refused file hands back nothing; an accepted one holds only whole records, the header first.
    if (!result.ok() && (!result.records.empty() || result.model))
        std::abort();
    if (result.ok()) {
        if (!result.records.empty() && !result.model)
            std::abort();
        for (const qrl::TemplateRecord& record : result.records) {
            if (record.body.empty() || record.body.size() > 256 ||
                (record.code == qrl::kTemplateHeaderCode) != record.model.has_value())
                std::abort();
        }
    }
    (void)qrl::TemplateLoadMessages(result, [](int n) { return qrl::WideString(1, static_cast<char16_t>(n)); });
    qrl::ApplyTemplateHeaderText(rest);
    return 0;
}
