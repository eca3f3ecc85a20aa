// Arbitrary bytes as CID_Descriptions.txt, as CustomCIDSMS.txt and as APN.txt: both loaders, the translation of the
// descriptions, the custom SMS texts and the phrase length check must neither crash nor read out of bounds.

#include "settings/catalogues.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

// Phrases taken from the input itself, so that "\" splitting and token search see arbitrary texts.
qrl::PhraseLookup PhrasesFrom(std::string_view content)
{
    return [content](int number) {
        if (number < 0 || content.empty())
            return qrl::WideString();
        const std::size_t start = static_cast<std::size_t>(number) % content.size();
        const std::string_view text = content.substr(start, 40);
        return qrl::WideString(text.begin(), text.end());
    };
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view content(reinterpret_cast<const char*>(data), size);
    const qrl::PhraseLookup phrases = PhrasesFrom(content);

    qrl::CidDescriptionsLoad cid = qrl::LoadCidDescriptions(content, phrases);
    qrl::TranslateCidDescriptions(cid.entries, phrases);
    for (const qrl::TCIDDescription& entry : cid.entries)
        (void)qrl::FindCidDescription(cid.entries, entry.Description);

    const std::vector<qrl::TCustomCIDSMS> sms = qrl::LoadCustomCidSms(content);
    for (const qrl::TCustomCIDSMS& entry : sms) {
        (void)qrl::CustomSmsDescription(entry, phrases);
        (void)qrl::CustomSmsElementKind(entry.Word1);
        (void)qrl::CustomSmsElementKind(entry.Word2);
        (void)qrl::CustomEventRangeIndex(entry.Code);
    }
    const std::vector<qrl::PhraseLanguage> languages{
        {u"First", static_cast<int>(size), phrases},
        {u"Second", static_cast<int>(size / 2), phrases},
    };
    (void)qrl::CheckCustomSmsPhraseLengths(sms, languages);

    // The APN list shares the delivered-file line rules: every entry is non-empty, without blanks around it.
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    for (const qrl::AnsiString& apn : qrl::ParseApnList(content))
        if (apn.empty() || blank(apn.front()) || blank(apn.back()))
            __builtin_trap();
    return 0;
}
