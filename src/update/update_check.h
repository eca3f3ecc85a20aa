#pragma once

// The program's update check: when it starts (UpdateCheckState), the fetch on the event loop (UpdateFetcher) and
// what the end offers (DecideUpdateOffer). The window side only assigns the events.

#include "update/update_fetcher.h"
#include "update/update_offer.h"

#include <functional>
#include <memory>
#include <optional>
#include <QObject>
#include <QTimer>
#include <string>

namespace qrl::update {

struct UpdateCheckOptions
{
    UpdateAddresses addresses; // empty: every check ends without a result
    std::string ownVersion = kOwnVersion;
    bool autoUpdate = true; // Settings.ini AutoUpdate
};

inline constexpr int kCheckStartMs = 1; // a click returns before the check starts

class UpdateCheck
{
public:
    explicit UpdateCheck(UpdateCheckOptions options,
                         std::unique_ptr<UpdateFetcher> fetcher = std::make_unique<UpdateFetcher>());
    ~UpdateCheck();
    UpdateCheck(const UpdateCheck&) = delete;
    UpdateCheck& operator=(const UpdateCheck&) = delete;

    // ---- Events; unassigned ones are not raised.
    // The connected module's firmware version number at the end of a check; nullopt (or unassigned): none.
    std::function<std::optional<int>()> ModuleFirmware;
    // The check found something to offer (section 1 or 2 applies).
    std::function<void(const UpdateOffer&)> OfferUpdate;
    // A check the user asked for found a valid description but nothing to offer.
    std::function<void()> NothingFound;
    // Every check's end, with what the network gave (the problems stay silent in the window).
    std::function<void(const UpdateCheckResult&)> Ended;

    // "Check for updates".
    void Ask();
    // A read of all settings completed: the automatic check starts when it is due.
    void ModuleReadCompleted();

    const UpdateCheckState& State() const { return state_; }
    // The automatic-check setting (the window's check box); the caller stores it in Settings.ini.
    void SetAutoUpdate(bool on) { state_.SetAutoUpdate(on); }
    // The result of the last check that found a valid description.
    const std::optional<UpdateCheckResult>& LastResult() const { return last_; }

private:
    void StartSoon();
    void Finished(UpdateCheckResult result);

    UpdateCheckOptions options_;
    std::unique_ptr<UpdateFetcher> fetcher_;
    UpdateCheckState state_;
    std::optional<UpdateCheckResult> last_;
    QObject context_;
    QTimer startTimer_;
};

} // namespace qrl::update
