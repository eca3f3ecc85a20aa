#pragma once

// The session with a module as the main window runs it, in plain code on the session's timer service: what
// happens at connect and disconnect, the read of all settings (with the wait for the module's first report
// and its USB password), what follows a completed read, the write of all settings with its read-back, the
// resets, the module type and template actions, and the status report of the module.
//
// One long operation runs at a time. While the module is read, written, reset or scanned for operators,
// every action that would start another (a write, a reset, a template load or save, a module type change,
// an operator refresh, another read) is refused here; the window also disables its buttons (BusyChanged).
// Without this a write clicked during the read would queue behind it and send settings built from a half
// read model.
//
// The window assigns the events and shows what they say; it holds no sequencing of its own.

#include "link/qrl2.h"
#include "link/timer_service.h"
#include "settings/command_list.h"
#include "settings/module_config.h"
#include "settings/module_state.h"
#include "settings/operator_refresh.h"
#include "settings/session_flow.h"
#include "settings/session_ops.h"
#include "settings/template_file.h"
#include "settings/write_check.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace qrl {

enum class LongOperation : std::uint8_t
{
    None,
    Read,              // the read of all settings, from the wait for the first report to its end
    WriteAll,          // the write of all settings (its read-back counts as Read)
    Reset,             // "Set default" or the factory default, during the module's reset time
    OperatorRefresh,   // "Refresh GSM Network list"
    CompressedLogRead, // the compressed log window reads the module's stored log
};

// What a long operation's progress window shows.
enum class ProgressTitle : std::uint8_t
{
    Reading,
    Writing,
};

// What "Try to connect" did.
enum class PanelConnectStart : std::uint8_t
{
    Sent,
    Refused,     // another long operation runs, or no module is open
    BadPassword, // the PC password is not made of digits (CheckPanelLinkConversions says which)
};

// What made the model hold what the module holds.
enum class Settlement : std::uint8_t
{
    Read,           // a read of all settings completed (not the read-back of a write)
    FullWrite,      // the write of all settings, verified by its read-back
    ChangesWritten, // "Send changes", verified by its read-back
};

// Timers of the session, milliseconds.
inline constexpr int kClockMonitorMs = 1;        // the clock and the monitor after connect
inline constexpr int kMonitorStartMs = 500;      // the monitor when the module is not read at connect
inline constexpr int kApplyReadMs = 1;           // a completed read is applied to the pages
inline constexpr int kAfterReadCommandsMs = 100; // the commands that follow a read ("Magellan")
inline constexpr int kPasswordCheckMs = 500;     // the first look at the settings lock after connect
inline constexpr int kWriteProgressMs = 50;      // how often the write's progress moves
inline constexpr int kUnlockPollMs = 500;        // how often "Unlock" looks at the module's lock

// What the window shows of a session; unassigned events are not raised.
struct SessionEvents
{
    // A module connected: the model is set up for it. The window shows the pages.
    std::function<void()> Connected;
    // The module went away; the model has forgotten it.
    std::function<void()> Disconnected;
    // The module went away while a long operation ran (raised before Disconnected): what was not finished.
    // A write counts as unfinished until its read-back is in; a read leaves the model as it was before it.
    std::function<void(LongOperation operation)> Interrupted;
    // A long operation runs: its window with a title, done of total (total 0: no bar yet).
    std::function<void(ProgressTitle title, std::size_t done, std::size_t total)> Progress;
    // The operator refresh runs: its window with a phrase as the message.
    std::function<void(int phrase)> ProgressMessage;
    std::function<void()> CloseProgress;
    // A read or a template load was applied to the model (the model has announced every group).
    std::function<void()> ModelApplied;
    // The read of all settings ended, completed or not (the update check may follow).
    std::function<void(bool completed)> ReadEnded;
    std::function<void()> ReadTimedOut;
    // The module wants its USB password: the typed text, or nullopt when the user cancelled.
    std::function<std::optional<std::string>()> AskPassword;
    // The user cancelled the USB password: the program ends.
    std::function<void()> PasswordCancelled;
    // The settings lock is known: after the first look after connect and after an accepted "Unlock". The
    // pages apply the lock.
    std::function<void()> LockStateKnown;
    // Running() changed.
    std::function<void()> BusyChanged;
    // A status report of the module was taken into Status().
    std::function<void()> StatusChanged;
    // A write was read back and compared with what was sent ("Send data to Module" when its read-back
    // completed or timed out, "Send changes" always).
    std::function<void(const WriteCheck& check)> WriteChecked;
    // The model holds what the module holds (raised after ModelApplied, ReadEnded and WriteChecked): a read
    // completed, or a write was verified. A write that was not verified leaves it unsaid.
    std::function<void(Settlement how)> Settled;
};

class SessionController
{
public:
    // Attaches the model to the link (the controller owns the attachment) and takes the link's connect,
    // disconnect and status events.
    SessionController(ModuleConfig& config, TQRL2& link, TimerService& timers, OperatingMode mode);
    ~SessionController();
    SessionController(const SessionController&) = delete;
    SessionController& operator=(const SessionController&) = delete;

    SessionEvents Events;

    // ---- Options

    // The service page's "Read on connect": normal mode ticks it at every connect; unticked (service mode)
    // a connect only starts the monitor.
    bool ReadOnConnect() const { return readOnConnect_; }
    void SetReadOnConnect(bool on) { readOnConnect_ = on; }
    // The wizard's "Read QRL5 settings on connect" (ticked at start): unticked, no read starts, whether
    // at connect, on request or after a write.
    bool ReadSettingsOption() const { return readSettingsOption_; }
    void SetReadSettingsOption(bool on) { readSettingsOption_ = on; }

    // ---- State

    LongOperation Running() const;
    // A module is open (connected).
    bool ModuleOpen() const { return link_.Connected(); }
    bool Busy() const { return Running() != LongOperation::None; }
    // Reads applied since start.
    int ReadsCompleted() const { return readsCompleted_; }
    const StatusDisplay& Status() const { return status_; }
    OperatingMode Mode() const { return mode_; }

    // ---- Actions. Each is refused while another long operation runs (see Busy).

    // "Read QRL5 Settings": the read sequence; false when refused or no module is open.
    bool ReadSettings();
    // "Send data to Module" and "Send Settings": the write of all settings, then the read-back.
    WriteAllStart SendData();
    // "Send changes" is offered: a module is open, nothing else runs and the model has its baseline.
    bool ChangesOffered() const;
    // The commands "Send changes" would send and what they change (PlanChanges for the module's lock).
    ChangesPlan PlanChanges() const;
    // Sends the commands of a plan with the write's pacing and pauses, then StartMonitor, then asks the
    // module for every item they touched and raises WriteChecked. False when not offered or nothing to send.
    bool SendChanges(const CommandList& commands);
    // "Set default" (without a module too) and the factory default (only with a module, after the window
    // asked). False when refused.
    bool StartReset(ResetKind kind);
    // Template actions; nullopt when refused.
    std::optional<TemplateLoadResult> LoadTemplate(const std::string& file);
    std::optional<TemplateSave> SaveTemplate(const std::string& file);
    // A module type radio button; false when refused or not taken (see ModuleConfig::ChooseModuleType).
    bool ChooseModuleType(ModuleType type, const std::function<bool()>& confirm);
    // A page's command that goes to the module at once ("Clear selected number"): the commands, then
    // `StartMonitor`. False (nothing sent) while another long operation runs or no module is open.
    bool SendNow(const CommandList& commands);
    // "Refresh GSM Network list" with the modem's two lamps; a click during a refresh starts it again.
    RefreshRefusal RefreshOperators(bool modemConfigured, bool registered);
    // "Unlock" of the locked reporting settings: sends the password (0x42) and looks at the module's lock
    // every 500 ms until it clears (LockStateKnown, and the stored password is asked for so that its field
    // fills), the module refuses the password (ModuleState::unlockRefused) or goes away. A new click starts again.
    // False (nothing sent) while no module is open.
    bool Unlock(const std::string& password);
    bool UnlockPending() const;
    // "Try to connect" of the panel's serial link: the control word, the serial settings, the PC password,
    // then the monitor, with the panel-link status line cleared and the attempt flag set so that the
    // panel's answers in the live log reach the line. Sent, or why not.
    PanelConnectStart TryPanelConnect();
    // The compressed log window reads the module's stored log: nothing else starts meanwhile. Begin is refused
    // (false) while another long operation runs or no module is open; End (also at disconnect) lets the rest
    // start again.
    bool BeginCompressedLogRead();
    void EndCompressedLogRead();

private:
    void Connected();
    void Disconnected();
    void StartRead();
    void FollowRead();
    void ClockAndMonitor();
    void ReadDone();
    void Settle(Settlement how);
    void WriteFinished();
    void ChangesReadBack();
    void WriteProgressTick();
    void ResetFinished();
    void UpdateBusy();
    void UnlockTick();
    void SetUnlockRefused(bool refused);
    void Progress(ProgressTitle title, std::size_t done, std::size_t total);
    void CloseProgress();

    ModuleConfig& config_;
    TQRL2& link_;
    TimerService& timers_;
    OperatingMode mode_;
    bool readOnConnect_ = true;
    bool readSettingsOption_ = true;
    bool reading_ = false; // the read sequence runs (until it closes its progress)
    bool compressedLogRead_ = false;
    int readsCompleted_ = 0;
    LongOperation lastRunning_ = LongOperation::None;
    StatusDisplay status_;

    qrl::ReadOnConnect readFlow_;
    CommandListRunner writeRunner_;
    ResetRunner resetRunner_;
    CommandList writing_;
    bool changesWrite_ = false;   // writing_ is a "Send changes" list
    bool checkAfterRead_ = false; // the read that follows is the read-back of the write of all settings
    ItemReadBack itemReadBack_;
    std::int64_t writeStartMs_ = 0;
    ResetKind resetKind_ = ResetKind::SetDefault;
    CommandList afterRead_;

    std::unique_ptr<Timer> clockMonitorTimer_;  // the clock, then the monitor, after connect
    std::unique_ptr<Timer> monitorStartTimer_;  // the monitor when the module is not read
    std::unique_ptr<Timer> applyReadTimer_;     // a completed read is applied
    std::unique_ptr<Timer> afterReadTimer_;     // the commands after a read
    std::unique_ptr<Timer> passwordCheckTimer_; // the first look at the lock
    std::unique_ptr<Timer> writeProgressTimer_;
    std::unique_ptr<Timer> busyCheckTimer_;
    std::unique_ptr<Timer> unlockTimer_; // the poll after "Unlock"
};

} // namespace qrl
