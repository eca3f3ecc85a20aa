/*
 * Drives a refresh of the mobile networks a modem can see. Start checks the preconditions, sends
 * the scan and monitor commands and arms the timers; from then on the responses and the next-step
 * timer walk a chain that requests each network-name page, then the selected network, and finally
 * restarts the monitor. The progress is kept in group_.refresh, where PageCounter, ListingPending
 * and SelectedReadPending record how far the chain has got, and ScanActive gates the page-name and
 * selected-network handlers. A guard timer ends a stalled chain, while Abandon ends one on demand
 * and restores the network list saved by Start.
 */
#include "settings/operator_refresh.h"

#include "link/commands.h"
#include "util/phrase_ids.h"

namespace qrl {

WideString RefreshRefusalText(RefreshRefusal refusal, std::u16string_view pageTitle, const PhraseLookup& phrases)
{
    int number = 0;
    // Only the two modem refusals produce text: the phrase, then the page title in parentheses.
    // The other refusals return empty, so there is nothing to show.
    switch (refusal) {
    case RefreshRefusal::ModemNotSetUp:
        number = phrase::ModemNotSetUp;
        break;
    case RefreshRefusal::NotRegistered:
        number = phrase::ModemNotRegistered;
        break;
    case RefreshRefusal::None:
    case RefreshRefusal::NoModule:
    case RefreshRefusal::Busy:
        return {};
    }
    // With no lookup set, the result is just the title in parentheses.
    const WideString text = phrases ? phrases(number) : WideString();
    return text + u" (" + WideString(pageTitle) + u")";
}

// Each timer's callback captures this and calls back into the object.
OperatorRefresh::OperatorRefresh(GsmModemGroup& group, TimerService& timers, SendFn send, Progress progress,
                                 PhraseLookup phrases)
    : group_(group), send_(std::move(send)), progress_(std::move(progress)), phrases_(std::move(phrases)),
      nextStepTimer_(timers.CreateTimer([this] { NextStep(); })),
      retryPageTimer_(timers.CreateTimer([this] { RetryPage(); })),
      guardTimer_(timers.CreateTimer([this] { GuardElapsed(); }))
{
}

OperatorRefresh::~OperatorRefresh() = default;

RefreshRefusal OperatorRefresh::Start(bool moduleOpen, bool modemConfigured, bool registered)
{
    if (!moduleOpen)
        return RefreshRefusal::NoModule;
    if (!modemConfigured)
        return RefreshRefusal::ModemNotSetUp;
    if (!registered)
        return RefreshRefusal::NotRegistered;

    Send(cmd::StartNetworkScan(), kCommandPauseMs);
    Send(cmd::StartMonitor(true), kCommandPauseMs);

    NetworkRefreshState& state = group_.refresh;
    // The list is saved only when no scan is running. A restart during a scan keeps the list from
    // before the first scan, which is what Abandon restores.
    if (!state.ScanActive)
        listBefore_ = group_.networks;
    state.PageCounter = 0;
    state.ListingPending = true;
    state.SelectedReadPending = true;
    state.ScanActive = true;
    state.NamesReady = false;

    // A page retry of an earlier refresh must not ask a second time alongside the new chain.
    retryPageTimer_->Stop();
    guardTimer_->Start(kGuardMs);
    nextStepTimer_->Start(kNextStepMs);
    if (progress_.show)
        progress_.show(phrase::SearchingNetworks);
    return RefreshRefusal::None;
}

void OperatorRefresh::OnNetworkNames(const tduomenys& payload)
{
    // A payload that ProcessNetworkNames refuses moves nothing on.
    if (!ProcessNetworkNames(group_, payload))
        return;
    NetworkRefreshState& state = group_.refresh;
    if (!state.ScanActive)
        return;
    if (state.NamesReady) {
        // Only the answer for the page asked for moves the refresh on: a repeated or stray page must not
        // make it skip the next one.
        if (payload[0] == state.PageCounter && state.PageCounter < kNetworkPageCount) {
            ++state.PageCounter;
            nextStepTimer_->Start(kNextStepMs);
        }
    } else {
        // Names not ready yet: RetryPage asks for the same page again after kRetryPageMs, since
        // PageCounter was not advanced.
        retryPageTimer_->Start(kRetryPageMs);
    }
}

void OperatorRefresh::OnSelectedNetwork(const tduomenys& payload)
{
    ProcessSelectedNetwork(group_, payload, phrases_);
    // The next step is taken only while a scan runs; an unrequested answer just updates the group.
    if (group_.refresh.ScanActive)
        nextStepTimer_->Start(kNextStepMs);
}

void OperatorRefresh::NextStep()
{
    // Stopped first so that each firing runs exactly one step, until a response starts it again.
    nextStepTimer_->Stop();
    NetworkRefreshState& state = group_.refresh;
    if (state.ListingPending) {
        // Pages 0..kNetworkPageCount - 1 are requested one per step. Each accepted answer advances
        // PageCounter in OnNetworkNames.
        if (state.PageCounter < kNetworkPageCount) {
            Send(cmd::RequestNetworkNames(static_cast<std::uint8_t>(state.PageCounter)), kCommandPauseMs);
            return;
        }
        state.ListingPending = false;
    }
    if (state.SelectedReadPending) {
        state.SelectedReadPending = false;
        Send(cmd::RequestSelectedNetwork(), kCommandPauseMs);
        return;
    }
    // The refresh is over. The guard goes too, or it would close whatever the progress window shows next
    // and restart the monitor 300 s after every completed refresh.
    state.ScanActive = false;
    guardTimer_->Stop();
    CloseProgress();
    Send(cmd::StartMonitor(true), 0);
}

void OperatorRefresh::RetryPage()
{
    retryPageTimer_->Stop();
    nextStepTimer_->Start(kNextStepMs);
}

void OperatorRefresh::GuardElapsed()
{
    guardTimer_->Stop();
    // Nothing of the abandoned chain may fire after the guard has ended it.
    nextStepTimer_->Stop();
    retryPageTimer_->Stop();
    CloseProgress();
    // The reset clears ScanActive, so late responses are ignored. Unlike Abandon, the network list
    // is left as the scan filled it.
    group_.refresh = NetworkRefreshState{};
    Send(cmd::StartMonitor(true), 0);
}

bool OperatorRefresh::Abandon()
{
    // Returns false and does nothing when no refresh is running.
    if (!group_.refresh.ScanActive)
        return false;
    guardTimer_->Stop();
    nextStepTimer_->Stop();
    retryPageTimer_->Stop();
    group_.refresh = NetworkRefreshState{};
    // Puts back the list saved at Start and empties the saved copy.
    group_.networks = std::move(listBefore_);
    listBefore_.clear();
    CloseProgress();
    return true;
}

void OperatorRefresh::Send(const tduomenys& report, int pauseAfterMs)
{
    // With no send function set, commands are dropped without error.
    if (send_)
        send_(report, pauseAfterMs);
}

void OperatorRefresh::CloseProgress()
{
    if (progress_.close)
        progress_.close();
}

} // namespace qrl
