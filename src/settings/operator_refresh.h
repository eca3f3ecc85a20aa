#pragma once

// "Refresh GSM Network list": the module scans for operators, then the program reads the result page by
// page and finally asks which operator is chosen. The module needs a while for the scan, so page 0 is
// asked about once a second until it names an operator; pages 1..7 follow back to back, then the selected
// network, and the monitor is started again. A guard ends any stage after 300 s.
//
// The steps run on the link's timers: each request goes out from a timer, and the response arms the next
// timer, so at most one request of the refresh is outstanding. The responses must reach OnNetworkNames and
// OnSelectedNetwork of this object (which also run the page's processors); responses that arrive while no
// refresh runs (the bulk read asks all 8 pages) fill the list the same way without driving anything.

#include "link/timer_service.h"
#include "settings/gsm_modem.h"
#include "util/bytes.h"
#include "util/phrase_source.h"

#include <functional>
#include <memory>

namespace qrl {

// Why a click on the refresh button started nothing.
enum class RefreshRefusal : std::uint8_t
{
    None,          // the refresh runs
    NoModule,      // no module open: nothing happens
    ModemNotSetUp, // the "Setted Up" lamp is off: phrase 160
    NotRegistered, // the "GSM Attached" lamp is off: phrase 161
    Busy,          // another long operation of the session runs: nothing happens
};

// The error box text of a refusal: the phrase, then " (", the page's title and ")". Empty for None,
// NoModule and Busy, which show nothing.
WideString RefreshRefusalText(RefreshRefusal refusal, std::u16string_view pageTitle, const PhraseLookup& phrases);

class OperatorRefresh
{
public:
    // Queues one command with the pause that must follow it (TQRL2::Send).
    using SendFn = std::function<void(const tduomenys& report, int pauseAfterMs)>;

    // The progress window: shown with a phrase in black while the refresh runs, closed at its end.
    struct Progress
    {
        std::function<void(int phrase)> show;
        std::function<void()> close;
    };

    // Intervals of the three timers.
    static constexpr int kNextStepMs = 1;
    static constexpr int kRetryPageMs = 1000;
    static constexpr int kGuardMs = 300000;
    // Pause after each command of the refresh.
    static constexpr int kCommandPauseMs = 5;

    OperatorRefresh(GsmModemGroup& group, TimerService& timers, SendFn send, Progress progress = {},
                    PhraseLookup phrases = {});
    ~OperatorRefresh();
    OperatorRefresh(const OperatorRefresh&) = delete;
    OperatorRefresh& operator=(const OperatorRefresh&) = delete;

    // A click on "Refresh GSM Network list". A second click while a refresh runs starts it again from
    // page 0.
    RefreshRefusal Start(bool moduleOpen, bool modemConfigured, bool registered);
    bool Running() const { return group_.refresh.ScanActive; }
    // The module went away during a refresh: the refresh ends without a word to the module, and the list
    // shows the operators it showed before the refresh (never part of an old and part of a new list).
    // Returns whether a refresh was running.
    bool Abandon();

    // The module's answers (TQRL2::OnNetworkNames and OnSelectedNetwork go here).
    void OnNetworkNames(const tduomenys& payload);
    void OnSelectedNetwork(const tduomenys& payload);

private:
    void NextStep();     // RefreshGSMNetworksTimer
    void RetryPage();    // GetNetworkAfterTimeOutTimer
    void GuardElapsed(); // GSMRefreshTimeOutTimer
    void Send(const tduomenys& report, int pauseAfterMs);
    void CloseProgress();

    GsmModemGroup& group_;
    SendFn send_;
    Progress progress_;
    PhraseLookup phrases_;
    std::unique_ptr<Timer> nextStepTimer_;
    std::unique_ptr<Timer> retryPageTimer_;
    std::unique_ptr<Timer> guardTimer_;
    std::vector<NetworkEntry> listBefore_; // the list when the refresh started
};

} // namespace qrl
