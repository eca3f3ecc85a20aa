/*
 * Runs one connected session: it ties the module configuration, the link and the timers together
 * so that reads, writes of all settings, writes of changes, resets and unlocking each start,
 * report progress and end in one place. The constructor hands every flow a callback into this
 * object, and their ends update the model, the baseline that changes are planned against, and the
 * write check shown to the user. Connect starts a read, or only the monitor, plus the first
 * password check; disconnect stops every timer and flow and reports what it cut short. Public
 * operations are refused while Busy(), and BusyChanged fires only when the result of Running()
 * changes.
 */
#include "settings/session_controller.h"

#include "link/commands.h"
#include "settings/write_progress.h"

#include <ctime>
#include <utility>

namespace qrl {

// The members are references held for the controller's lifetime; the destructor removes every
// callback installed here, so the referenced objects must outlive it.
SessionController::SessionController(ModuleConfig& config, TQRL2& link, TimerService& timers, OperatingMode mode)
    : config_(config), link_(link), timers_(timers), mode_(mode), readFlow_(link, timers), writeRunner_(link, timers),
      resetRunner_(config, link, timers), itemReadBack_(link, timers)
{
    // Progress of an operator refresh goes to the same Events as the other operations, and each
    // step re-evaluates the busy state, since a refresh counts as a long operation in Running().
    OperatorRefresh::Progress refreshProgress;
    refreshProgress.show = [this](int phrase) {
        if (Events.ProgressMessage)
            Events.ProgressMessage(phrase);
        UpdateBusy();
    };
    refreshProgress.close = [this] {
        CloseProgress();
        UpdateBusy();
    };
    // Attach comes first so that AfterConnect and AfterDisconnect, set next, belong to the
    // attached configuration.
    config_.Attach(link_, timers_, std::move(refreshProgress));
    config_.AfterConnect = [this] { Connected(); };
    config_.AfterDisconnect = [this] { Disconnected(); };
    // Each state block from the link updates status_; StatusChanged fires only when Apply reports
    // that something changed.
    link_.OnState = [this](const tduomenys& block) {
        if (status_.Apply(block) && Events.StatusChanged)
            Events.StatusChanged();
    };

    // The read sequence is allowed only while readSettingsOption_ is set.
    readFlow_.ReadEnabled = [this] { return readSettingsOption_; };
    readFlow_.AskPassword = [this]() -> std::optional<std::string> {
        return Events.AskPassword ? Events.AskPassword() : std::nullopt;
    };
    readFlow_.PasswordCancelled = [this] {
        if (Events.PasswordCancelled)
            Events.PasswordCancelled();
    };
    readFlow_.ReadStarting = [this] {
        config_.State().loadedFromTemplate = false;
        config_.BeginRead();
    };
    // Read progress uses the same Progress event as writes, titled Reading.
    readFlow_.Progress = [this](ReadProgress p) { Progress(ProgressTitle::Reading, p.done, p.total); };
    // Every end of the sequence closes the progress; a completed read is then applied, so whether the session
    // is still busy is looked at once that has started.
    readFlow_.CloseProgress = [this] {
        // Clearing reading_ here does not end the busy state yet: Running() still reports Read
        // while applyReadTimer_ is active, so the zero-delay check sees the read as busy until
        // ReadDone.
        reading_ = false;
        CloseProgress();
        busyCheckTimer_->Start(0);
    };
    readFlow_.Completed = [this] {
        config_.EndRead(true);
        // The results are applied later, in ReadDone, once kApplyReadMs has passed.
        applyReadTimer_->Start(kApplyReadMs);
    };
    readFlow_.TimedOut = [this] {
        // After a failed read no baseline is set (StartRead and FollowRead cleared it), so
        // ChangesOffered stays false until a read completes.
        config_.EndRead(false);
        // A write whose read-back did not complete is not verified, and the user is told so.
        if (std::exchange(checkAfterRead_, false) && Events.WriteChecked)
            Events.WriteChecked(CheckWrite(config_, link_.SettingsLocked(), writing_, false));
        if (Events.ReadTimedOut)
            Events.ReadTimedOut();
        if (Events.ReadEnded)
            Events.ReadEnded(false);
    };

    // Each runner's end is routed to its own handler; the item read-back ends in ChangesReadBack,
    // which rebuilds the baseline.
    writeRunner_.OnFinished = [this] { WriteFinished(); };
    resetRunner_.OnFinished = [this] { ResetFinished(); };
    itemReadBack_.OnFinished = [this] { ChangesReadBack(); };

    // Timers are created once and restarted by the methods below; writeProgressTimer_ and
    // unlockTimer_ restart themselves from their own callbacks to repeat.
    clockMonitorTimer_ = timers_.CreateTimer([this] { ClockAndMonitor(); });
    monitorStartTimer_ = timers_.CreateTimer([this] { link_.Send(cmd::StartMonitor(true)); });
    applyReadTimer_ = timers_.CreateTimer([this] { ReadDone(); });
    afterReadTimer_ = timers_.CreateTimer([this] {
        // exchange empties afterRead_ before sending, so the same commands are never sent twice.
        for (const PlannedCommand& c : std::exchange(afterRead_, {}))
            link_.Send(c.report, c.pauseAfterMs);
    });
    passwordCheckTimer_ = timers_.CreateTimer([this] {
        // The later checks, after "Unlock", belong to the reporting page; here the first one after connect ends.
        config_.State().pendingInteraction &= ~kFirstPasswordCheckDue;
        if (Events.LockStateKnown)
            Events.LockStateKnown();
    });
    writeProgressTimer_ = timers_.CreateTimer([this] { WriteProgressTick(); });
    busyCheckTimer_ = timers_.CreateTimer([this] { UpdateBusy(); });
    unlockTimer_ = timers_.CreateTimer([this] { UnlockTick(); });
}

SessionController::~SessionController()
{
    // The read flow is stopped before the callbacks are cleared, so nothing calls back into a
    // controller that is being destroyed.
    readFlow_.Stop();
    link_.OnState = nullptr;
    config_.AfterConnect = nullptr;
    config_.AfterDisconnect = nullptr;
    config_.Detach();
}

// ---- State ----

LongOperation SessionController::Running() const
{
    // The order sets priority: a running write is reported as WriteAll even if another flow is
    // also active.
    if (writeRunner_.Running())
        return LongOperation::WriteAll;
    if (itemReadBack_.Running())
        return LongOperation::Read;
    if (resetRunner_.Running())
        return LongOperation::Reset;
    // A read counts as running until its results are applied, not only while answers arrive.
    if (reading_ || applyReadTimer_->IsActive())
        return LongOperation::Read;
    if (const OperatorRefresh* refresh = config_.Refresh(); refresh && refresh->Running())
        return LongOperation::OperatorRefresh;
    if (compressedLogRead_)
        return LongOperation::CompressedLogRead;
    return LongOperation::None;
}

void SessionController::UpdateBusy()
{
    const LongOperation now = Running();
    // Repeated calls with no change raise no event, so callers may call this freely after any
    // step.
    if (now == lastRunning_)
        return;
    lastRunning_ = now;
    if (Events.BusyChanged)
        Events.BusyChanged();
}

void SessionController::Progress(ProgressTitle title, std::size_t done, std::size_t total)
{
    if (Events.Progress)
        Events.Progress(title, done, total);
}

void SessionController::CloseProgress()
{
    if (Events.CloseProgress)
        Events.CloseProgress();
}

// ---- Connect and disconnect ----

void SessionController::Connected()
{
    // In Normal mode every connect reads; otherwise readOnConnect_ keeps whatever value it already
    // had.
    if (mode_ == OperatingMode::Normal)
        readOnConnect_ = true;
    if (Events.Connected)
        Events.Connected();
    clockMonitorTimer_->Start(kClockMonitorMs);
    if (readOnConnect_)
        StartRead();
    else
        monitorStartTimer_->Start(kMonitorStartMs);
    // The flag stays set until passwordCheckTimer_ fires and raises LockStateKnown.
    config_.State().pendingInteraction |= kFirstPasswordCheckDue;
    passwordCheckTimer_->Start(kPasswordCheckMs);
    UpdateBusy();
}

void SessionController::Disconnected()
{
    LongOperation interrupted = Running();
    // A read that verifies a write, or the item read-back of changes, is reported to the user as
    // an interrupted write.
    if (interrupted == LongOperation::Read && (checkAfterRead_ || itemReadBack_.Running()))
        interrupted = LongOperation::WriteAll; // the read-back of a write
    // A reset restarts the module: its unplug is part of the reset.
    if (interrupted != LongOperation::None && interrupted != LongOperation::Reset && Events.Interrupted)
        Events.Interrupted(interrupted);
    // Operators are marked changed only when Abandon reports that a refresh was actually in
    // progress.
    if (OperatorRefresh* refresh = config_.Refresh(); refresh && refresh->Abandon())
        config_.NotifyChanged(SettingsGroup::Operators);
    readFlow_.Stop();
    reading_ = false;
    checkAfterRead_ = false;
    applyReadTimer_->Stop();
    afterReadTimer_->Stop();
    afterRead_.clear();
    monitorStartTimer_->Stop();
    clockMonitorTimer_->Stop();
    passwordCheckTimer_->Stop();
    unlockTimer_->Stop();
    compressedLogRead_ = false;
    // The status display is reset to its defaults so the next connection starts clean.
    status_ = StatusDisplay{};
    CloseProgress();
    if (Events.Disconnected)
        Events.Disconnected();
    UpdateBusy();
}

void SessionController::ClockAndMonitor()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r is the POSIX thread-safe form; the module clock is set to the computer's local
    // time.
    localtime_r(&now, &local);
    link_.Send(cmd::SetDateTime(ClockBytesOf(local)));
    link_.Send(cmd::StartMonitor(true));
}

// ---- Read ----

bool SessionController::ReadSettings()
{
    if (Busy() || !link_.Connected())
        return false;
    StartRead();
    return true;
}

void SessionController::StartRead()
{
    // A read that starts replaces the model item by item: until it completes there is no baseline.
    config_.SetBaseline(std::nullopt);
    // A read the user starts never verifies an earlier write.
    checkAfterRead_ = false;
    reading_ = true;
    readFlow_.Start();
    UpdateBusy();
}

void SessionController::FollowRead()
{
    // Follows a read the module has already started (after a write of all settings or a factory
    // reset), so BeginRead is called here instead of through ReadStarting; callers update the busy
    // state.
    config_.SetBaseline(std::nullopt);
    config_.BeginRead();
    reading_ = true;
    readFlow_.Follow();
}

void SessionController::ReadDone()
{
    // Applying the results can yield commands to send afterwards; they go out after
    // kAfterReadCommandsMs.
    afterRead_ = config_.ApplyReadResults(false);
    // The baseline is taken from the model after the results are applied, so later changes are
    // compared against what the module holds.
    config_.SetBaseline(ComposeBaseline(config_, link_.SettingsLocked()));
    const bool check = std::exchange(checkAfterRead_, false);
    if (!afterRead_.empty())
        afterReadTimer_->Start(kAfterReadCommandsMs);
    ++readsCompleted_;
    UpdateBusy();
    if (Events.ModelApplied)
        Events.ModelApplied();
    if (Events.ReadEnded)
        Events.ReadEnded(true);
    // A plain read settles at once; a write's read-back settles only when the check verifies the
    // write.
    if (!check) {
        Settle(Settlement::Read);
        return;
    }
    const WriteCheck written = CheckWrite(config_, link_.SettingsLocked(), writing_, true);
    if (Events.WriteChecked)
        Events.WriteChecked(written);
    if (written.Verified())
        Settle(Settlement::FullWrite);
}

void SessionController::Settle(Settlement how)
{
    if (Events.Settled)
        Events.Settled(how);
}

// ---- Write of all settings ----

WriteAllStart SessionController::SendData()
{
    if (Busy()) {
        WriteAllStart refused;
        refused.busy = true;
        return refused;
    }
    // StartWriteAll composes and starts the commands; a start it refuses is returned unchanged and
    // touches nothing here.
    WriteAllStart start = StartWriteAll(config_, link_, writeRunner_);
    if (!start.Started())
        return start;
    // The commands are kept for the progress estimate and for CheckWrite once the write has been
    // read back.
    writing_ = start.commands;
    changesWrite_ = false;
    writeStartMs_ = timers_.NowMs();
    Progress(ProgressTitle::Writing, 0, writing_.size());
    writeProgressTimer_->Start(kWriteProgressMs);
    UpdateBusy();
    return start;
}

void SessionController::WriteProgressTick()
{
    // Progress is estimated from the elapsed time and the link's send interval, not from
    // acknowledgements; the tick repeats until WriteFinished stops it.
    const std::size_t sent = CommandsSentBy(writing_, link_.SendInterval(), timers_.NowMs() - writeStartMs_);
    Progress(ProgressTitle::Writing, sent, writing_.size());
    writeProgressTimer_->Start(kWriteProgressMs);
}

bool SessionController::ChangesOffered() const
{
    // Changes are planned against the baseline, which exists only after a completed read or item
    // read-back.
    return link_.Connected() && !Busy() && config_.Baseline().has_value();
}

ChangesPlan SessionController::PlanChanges() const
{
    return qrl::PlanChanges(config_, link_.SettingsLocked());
}

bool SessionController::SendChanges(const CommandList& commands)
{
    // The runner does no read-back itself; WriteFinished starts an item read-back of exactly the
    // written items.
    if (!ChangesOffered() || commands.empty() || !writeRunner_.Start(commands, /*readBack=*/false))
        return false;
    writing_ = commands;
    changesWrite_ = true;
    writeStartMs_ = timers_.NowMs();
    Progress(ProgressTitle::Writing, 0, writing_.size());
    writeProgressTimer_->Start(kWriteProgressMs);
    UpdateBusy();
    return true;
}

void SessionController::ChangesReadBack()
{
    // The answers are in the model: the pages show what the module holds, and it is the new baseline.
    config_.ApplyReadResults(false);
    const bool readBack = itemReadBack_.Completed();
    // If the read-back did not complete, the baseline is dropped and CheckWrite is told the write
    // was not read back.
    config_.SetBaseline(readBack ? ComposeBaseline(config_, link_.SettingsLocked()) : std::nullopt);
    CloseProgress();
    UpdateBusy();
    if (Events.ModelApplied)
        Events.ModelApplied();
    const WriteCheck written = CheckWrite(config_, link_.SettingsLocked(), writing_, readBack);
    if (Events.WriteChecked)
        Events.WriteChecked(written);
    if (written.Verified())
        Settle(Settlement::ChangesWritten);
}

void SessionController::WriteFinished()
{
    writeProgressTimer_->Stop();
    if (changesWrite_) {
        // Items are read back only if every command went out and the read-back starts; otherwise
        // progress just closes.
        if (writeRunner_.Completed() && itemReadBack_.Start(ReadBackItems(writing_)))
            Progress(ProgressTitle::Reading, 0, 0);
        else
            CloseProgress();
        UpdateBusy();
        return;
    }
    if (writeRunner_.Completed()) {
        Progress(ProgressTitle::Writing, writing_.size(), writing_.size());
        // The runner has started the read-back; without the read option it is not watched, and the module
        // simply finishes it on its own.
        if (readSettingsOption_) {
            // ReadDone checks the write once the followed read completes.
            checkAfterRead_ = true;
            FollowRead();
        } else
            CloseProgress();
    } else {
        CloseProgress();
    }
    UpdateBusy();
}

// ---- Resets ----

bool SessionController::StartReset(ResetKind kind)
{
    if (Busy())
        return false;
    // The kind is stored before Start, so ResetFinished reads the kind of the last attempt.
    resetKind_ = kind;
    if (!resetRunner_.Start(kind))
        return false;
    // A reset changes the module's settings, so the old baseline no longer applies.
    config_.SetBaseline(std::nullopt);
    Progress(ProgressTitle::Writing, 0, 0);
    UpdateBusy();
    return true;
}

void SessionController::ResetFinished()
{
    // After a factory default the module reads all settings by itself; the session follows that
    // read.
    if (resetKind_ == ResetKind::FactoryDefault && link_.ReadingAll())
        FollowRead();
    else
        CloseProgress();
    UpdateBusy();
}

// ---- Templates, module type, operators ----

std::optional<TemplateLoadResult> SessionController::LoadTemplate(const std::string& file)
{
    if (Busy())
        return std::nullopt;
    TemplateLoadResult loaded = qrl::LoadTemplate(config_, link_, file);
    // Pages are refreshed only for a template that loaded without error.
    if (loaded.ok() && Events.ModelApplied)
        Events.ModelApplied();
    return loaded;
}

std::optional<TemplateSave> SessionController::SaveTemplate(const std::string& file)
{
    if (Busy())
        return std::nullopt;
    return qrl::SaveTemplate(config_, link_, file);
}

bool SessionController::ChooseModuleType(ModuleType type, const std::function<bool()>& confirm)
{
    if (Busy())
        return false;
    // The link's reading-all state is passed on so the configuration can decide how to switch the
    // module type.
    return config_.ChooseModuleType(type, link_.ReadingAll(), confirm);
}

bool SessionController::SendNow(const CommandList& commands)
{
    if (Busy() || !link_.Connected() || commands.empty())
        return false;
    for (const PlannedCommand& c : commands)
        link_.Send(c.report, c.pauseAfterMs);
    // The monitor is restarted after the direct commands.
    link_.Send(cmd::StartMonitor(true));
    return true;
}

bool SessionController::Unlock(const std::string& password)
{
    if (!link_.Connected())
        return false;
    link_.Send(cmd::SendUSBLogin(password));
    // An earlier refusal is cleared before polling for the answer to this password.
    SetUnlockRefused(false);
    unlockTimer_->Start(kUnlockPollMs);
    return true;
}

bool SessionController::UnlockPending() const
{
    return unlockTimer_->IsActive();
}

void SessionController::UnlockTick()
{
    // Each tick asks UnlockPollTick what to do; only KeepWaiting restarts the timer, so every
    // other outcome ends the poll.
    switch (UnlockPollTick(link_.Connected(), link_.PasswordRejected(), link_.SettingsLocked())) {
    case UnlockPoll::Stop:
        break;
    case UnlockPoll::WrongPassword:
        SetUnlockRefused(true);
        break;
    case UnlockPoll::KeepWaiting:
        unlockTimer_->Start(kUnlockPollMs);
        break;
    case UnlockPoll::Unlocked:
        if (Events.LockStateKnown)
            Events.LockStateKnown();
        // Once unlocked, the stored USB password is requested so the page can show it.
        link_.Send(cmd::RequestUSBPassword());
        break;
    }
}

void SessionController::SetUnlockRefused(bool refused)
{
    // ModuleState is notified only on an actual change of the refusal flag.
    if (config_.State().unlockRefused == refused)
        return;
    config_.State().unlockRefused = refused;
    config_.NotifyChanged(SettingsGroup::ModuleState);
}

bool SessionController::BeginCompressedLogRead()
{
    if (Busy() || !link_.Connected())
        return false;
    compressedLogRead_ = true;
    UpdateBusy();
    return true;
}

void SessionController::EndCompressedLogRead()
{
    compressedLogRead_ = false;
    UpdateBusy();
}

PanelConnectStart SessionController::TryPanelConnect()
{
    if (Busy() || !link_.Connected())
        return PanelConnectStart::Refused;
    PanelLinkGroup& panel = config_.PanelLink();
    // The conversions are checked before the panel settings are modified, so a bad password leaves
    // them unchanged.
    if (!CheckPanelLinkConversions(panel).empty())
        return PanelConnectStart::BadPassword;
    PrepareSerialSettingsForWrite(panel, config_.ControlWord().moduleType);
    CommandList commands;
    ComposeTryToConnect(panel, config_.ControlWord(), Prefer2G(config_.Gsm()), commands);
    // The attempt is marked in the panel group and the page notified before the commands are sent.
    BeginConnectionAttempt(panel);
    config_.NotifyChanged(SettingsGroup::PanelLink);
    for (const PlannedCommand& c : commands)
        link_.Send(c.report, c.pauseAfterMs);
    return PanelConnectStart::Sent;
}

RefreshRefusal SessionController::RefreshOperators(bool modemConfigured, bool registered)
{
    OperatorRefresh* refresh = config_.Refresh();
    const LongOperation running = Running();
    // A refresh may be started while nothing runs or while another refresh runs; Start decides the
    // remaining refusals.
    if (!refresh || (running != LongOperation::None && running != LongOperation::OperatorRefresh))
        return RefreshRefusal::Busy;
    const RefreshRefusal refusal = refresh->Start(link_.Connected(), modemConfigured, registered);
    UpdateBusy();
    return refusal;
}

} // namespace qrl
