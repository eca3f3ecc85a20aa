/*
 * Turns a found description into the update window's sections and tracks when checks start. Ask
 * and ReadCompleted both go through Start, which refuses while a check runs; Finish clears the
 * running flag.
 */
#include "update/update_offer.h"

namespace qrl::update {

UpdateOffer DecideUpdateOffer(const UpdateDescription& description, const std::vector<std::string>& changelog,
                              std::string_view ownVersion, std::optional<int> moduleFirmware)
{
    UpdateOffer offer;
    // Example: " v1.45" is 145 and LOADERVERSION "1.50" is 150, so with a link the program section
    // is offered. An equal number offers nothing.
    if (CompareVersionNumbers(ownVersion, description.loaderVersion) < 0 && !description.loaderLink.empty()) {
        offer.loaderVersion = description.loaderVersion;
        offer.loaderLink = description.loaderLink;
    }
    if (moduleFirmware && CompareVersionNumbers(std::to_string(*moduleFirmware), description.firmwareVersion) < 0) {
        offer.withVoice = !description.firmwareWithVoiceLink.empty();
        offer.firmwareLink = offer.withVoice ? description.firmwareWithVoiceLink : description.firmwareLink;
    }
    if (offer.ModuleUpdate()) {
        offer.firmwareVersion = description.firmwareVersion;
        offer.upgradeToolLink = description.upgradeToolLink;
        offer.changelog = changelog;
    }
    return offer;
}

bool UpdateCheckState::Start()
{
    started_ = true;
    if (running_)
        return false;
    running_ = true;
    resultValid_ = false;
    return true;
}

bool UpdateCheckState::Ask()
{
    // asked_ is set even when Start refuses, so a click during a running check makes Finish report
    // that check as asked for.
    asked_ = true;
    return Start();
}

bool UpdateCheckState::ReadCompleted()
{
    if (!autoUpdate_ || started_)
        return false;
    return Start();
}

bool UpdateCheckState::Finish(bool found)
{
    running_ = false;
    resultValid_ = found;
    // The flag is cleared so that the next check starts as not asked for.
    const bool asked = asked_;
    asked_ = false;
    return asked;
}

} // namespace qrl::update
