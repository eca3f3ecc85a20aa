/*
 * Turns a trigger into a fetch and the fetch's result into window events: Ask and
 * ModuleReadCompleted arm a one-shot timer when the state says a check is due, the timer hands the
 * addresses to the fetcher, and the fetcher's result comes back through Finished, which updates
 * the state before raising the events.
 */
#include "update/update_check.h"

#include <utility>

namespace qrl::update {

UpdateCheck::UpdateCheck(UpdateCheckOptions options, std::unique_ptr<UpdateFetcher> fetcher)
    : options_(std::move(options)), fetcher_(std::move(fetcher)), state_(options_.autoUpdate)
{
    startTimer_.setSingleShot(true);
    // The receiver is context_, so this lambda and its captured this are disconnected when the
    // check is destroyed.
    QObject::connect(&startTimer_, &QTimer::timeout, &context_, [this] {
        fetcher_->Start(options_.addresses, [this](UpdateCheckResult result) { Finished(std::move(result)); });
    });
}

UpdateCheck::~UpdateCheck() = default;

void UpdateCheck::Ask()
{
    if (state_.Ask())
        StartSoon();
}

void UpdateCheck::ModuleReadCompleted()
{
    if (state_.ReadCompleted())
        StartSoon();
}

void UpdateCheck::StartSoon()
{
    startTimer_.start(kCheckStartMs);
}

void UpdateCheck::Finished(UpdateCheckResult result)
{
    // The state's answer tells whether this check was one the user asked for; only such a check
    // raises NothingFound when there is nothing to offer.
    const bool asked = state_.Finish(result.description.found);
    if (Ended)
        Ended(result);
    // Without a valid description the check ends silently, also when the user asked for it.
    if (!result.description.found)
        return;
    last_ = std::move(result);
    const std::optional<int> firmware = ModuleFirmware ? ModuleFirmware() : std::nullopt;
    const UpdateOffer offer = DecideUpdateOffer(last_->description, last_->changelog, options_.ownVersion, firmware);
    if (offer.Any()) {
        if (OfferUpdate)
            OfferUpdate(offer);
    } else if (asked && NothingFound) {
        NothingFound();
    }
}

} // namespace qrl::update
