/*
 * Runs the long operations on the whole configuration without blocking. CommandListRunner queues a
 * command list on the link and, while it runs, replaces the link's OnSendQueueEmpty handler with
 * its own. Once the queue is idle it queues StartMonitor, optionally starts the bulk read-back,
 * and puts the earlier handler back. ResetRunner sets the defaults and sends the factory-default
 * command, then finishes from a timer callback. StartWriteAll passes the result of PlanWriteAll to
 * a runner; the template functions either capture the same plan in the link's template mode or
 * feed stored records to the link's report parser.
 */
#include "settings/session_ops.h"

#include "link/command_table.h"
#include "link/commands.h"

#include <climits>

namespace qrl {

// ---- CommandListRunner ----

CommandListRunner::CommandListRunner(TQRL2& link, TimerService& timers) : link_(link), timers_(timers) {}

// The alive flag is shared with any zero-delay callback posted by Start, so a callback that fires
// after destruction sees false and does nothing. A run still going gets the link's earlier
// queue-empty handler back, because the installed handler captures this.
CommandListRunner::~CommandListRunner()
{
    *alive_ = false;
    if (running_)
        link_.OnSendQueueEmpty = previousQueueEmpty_;
}

bool CommandListRunner::Start(const CommandList& commands, bool readBack)
{
    // All checks come before anything touches the link, so a refused start leaves the handler and
    // the send queue exactly as they were.
    if (running_ || !link_.Connected() || link_.SendAborted())
        return false;
    running_ = true;
    completed_ = false;
    readBack_ = readBack;
    // Saved so Finish and the destructor can restore it. The running_ check above ensures only one
    // run holds the replaced handler at a time.
    previousQueueEmpty_ = link_.OnSendQueueEmpty;
    link_.OnSendQueueEmpty = [this] { QueueEmpty(); };
    for (const PlannedCommand& command : commands)
        link_.Send(command.report, command.pauseAfterMs);
    // An empty list leaves the line as idle as it was: nothing will report the queue empty.
    if (link_.IsSendIdle()) {
        // The callback captures the shared flag by value, so it can still be checked after the
        // runner is gone. Checking running_ as well keeps a run that already finished from being
        // finished a second time.
        timers_.Post(0, [this, alive = alive_] {
            if (*alive && running_)
                QueueEmpty();
        });
    }
    return true;
}

void CommandListRunner::QueueEmpty()
{
    // The link may raise the event while commands are still waiting; only a fully idle sender
    // marks the end of the list.
    if (!running_ || !link_.IsSendIdle())
        return;
    // A disconnect or aborted send during the run ends it as not completed, and neither
    // StartMonitor nor the read-back is queued.
    if (!link_.Connected() || link_.SendAborted()) {
        Finish(false);
        return;
    }
    // Queued behind the whole list, so StartMonitor and the read-back go out only after every
    // planned command and its pause.
    link_.Send(cmd::StartMonitor(true));
    if (readBack_)
        link_.StartReadAll();
    Finish(true);
}

void CommandListRunner::Finish(bool completed)
{
    // State is cleared and the handler restored before OnFinished runs, so a handler that starts
    // another run finds the runner idle and the link's own handler in place.
    running_ = false;
    completed_ = completed;
    link_.OnSendQueueEmpty = previousQueueEmpty_;
    previousQueueEmpty_ = nullptr;
    if (OnFinished)
        OnFinished();
}

// ---- Write of all settings ----

WriteAllStart StartWriteAll(ModuleConfig& config, TQRL2& link, CommandListRunner& runner)
{
    // Each early return leaves commands empty and Started() false. A runner that is still running
    // is reported through noModule, the same as a closed link.
    WriteAllStart start;
    if (!link.Connected() || runner.Running()) {
        start.noModule = true;
        return start;
    }
    // The focused user's edits are held in the tree; storing them first means the plan below
    // includes them.
    config.StoreFocusedUser();
    WriteAllPlan plan = PlanWriteAll(config, link.SettingsLocked(), WriteAllMode::Module);
    if (plan.refusal) {
        start.refusal = std::move(plan.refusal);
        return start;
    }
    // Runs only once the plan is accepted, so a refused plan leaves the panel link settings
    // untouched.
    PrepareSerialSettingsForWrite(config.PanelLink(), config.ControlWord().moduleType);
    if (!runner.Start(plan.commands, /*readBack=*/true)) {
        start.noModule = true;
        return start;
    }
    // Closed only after the runner has accepted the list, so the cloud write is tied to commands
    // that were actually queued.
    FinishCloudWrite(config.Cloud());
    start.commands = std::move(plan.commands);
    return start;
}

// ---- Reset ----

void SetAllDefaults(ModuleConfig& config, bool settingsLocked)
{
    // The state group is reset first, because the cloud defaults below read one of its flags.
    SetModuleStateDefaults(config.State(), config.ControlWord());
    SetUsersDefaults(config.Users());
    // Users are reset before the focused user is reloaded, so the tree shows the defaults. A
    // negative focus means no user is open, and the tree is left alone.
    if (const int focused = config.Tree().FocusedUser(); focused >= 0)
        config.Tree().LoadUserIntoTree(config.Users(), focused);
    SetReportingDefaults(config.Reporting(), settingsLocked);
    SetPanelLinkDefaults(config.PanelLink());
    SetGsmModemDefaults(config.Gsm(), settingsLocked);
    SetDefaultUsedMasks(config.Names());
    SetDefaultZoneVoiceIndexes(config.ZoneVoice());
    SetCloudDefaults(config.Cloud(), config.State().flags.QRL1);
    SetRemoteDefaults(config.Remote());
    SetInputDefaults(config.Inputs(), config.InputsContextNow());
    SetOutputDefaults(config.Outputs());
    // A single notification after every group is set, so listeners never see a partly reset
    // configuration.
    config.NotifyAllChanged();
}

// The timer is created once and restarted by each Start. Its callback captures this, and the
// runner owns the timer through wait_.
ResetRunner::ResetRunner(ModuleConfig& config, TQRL2& link, TimerService& timers)
    : config_(config), link_(link), wait_(timers.CreateTimer([this] { WaitOver(); }))
{
}

ResetRunner::~ResetRunner() = default;

bool ResetRunner::Start(ResetKind kind)
{
    // Only a factory default needs an open module, since it ends in a read-back; Set default goes
    // ahead without one.
    if (running_ || (kind == ResetKind::FactoryDefault && !link_.Connected()))
        return false;
    kind_ = kind;
    running_ = true;
    // A reset must never leave the session stuck half way: what fails here is dropped and the wait goes on.
    try {
        // If the defaults throw, the reset command is skipped, but the timer below still starts,
        // so OnFinished is still raised.
        SetAllDefaults(config_, link_.SettingsLocked());
        link_.Send(cmd::ResetToFactoryDefaults());
    } catch (...) {
    }
    wait_->Start(kFactoryResetWaitMs);
    return true;
}

void ResetRunner::WaitOver()
{
    try {
        // Phrases are set to their defaults before names, and both calls receive the phrases
        // group.
        if (kind_ == ResetKind::FactoryDefault) {
            SetDefaultPhrases(config_.Names(), config_.Phrases());
            SetDefaultNames(config_.Names(), config_.Phrases());
            config_.NotifyChanged(SettingsGroup::Names);
            // If the module went away during the wait, the read-back is skipped and the run still
            // finishes.
            if (link_.Connected())
                link_.StartReadAll();
        }
    } catch (...) {
    }
    // Cleared even after an exception, so a later Start is accepted.
    running_ = false;
    if (OnFinished)
        OnFinished();
}

// ---- Templates ----

TemplateRecording RecordConfiguration(const ModuleConfig& config, TQRL2& link, std::string_view modelWord)
{
    TemplateRecording recording;
    // In template mode the lock counts only while a module is connected, so with no module the
    // lock cannot narrow the plan.
    WriteAllPlan plan = PlanWriteAll(config, link.SettingsLocked() && link.Connected(), WriteAllMode::Template);
    if (plan.refusal) {
        recording.refusal = std::move(plan.refusal);
        return recording;
    }
    // The sends below are captured as records while the link is in template mode. The records must
    // be read before EndTemplate ends that mode.
    link.BeginTemplate(modelWord.empty() ? config.State().modelName : std::string(modelWord));
    for (const PlannedCommand& command : plan.commands)
        link.Send(command.report, command.pauseAfterMs);
    recording.records = link.GetTemplateData();
    link.EndTemplate();
    // This counts planned commands, not records: records also include the header record.
    recording.commandCount = plan.commands.size();
    return recording;
}

TemplateRecording RecordTemplate(ModuleConfig& config, TQRL2& link, std::string_view modelWord)
{
    // Stored before recording so that the focused user's unsaved edits are included in the
    // template.
    config.StoreFocusedUser();
    TemplateRecording recording = RecordConfiguration(config, link, modelWord);
    if (recording.refusal)
        return recording;
    // What a save does to the pages besides recording them (the recorded commands were composed before).
    PrepareSerialSettingsForWrite(config.PanelLink(), config.ControlWord().moduleType);
    FinishCloudWrite(config.Cloud());
    return recording;
}

TemplateSave SaveTemplate(ModuleConfig& config, TQRL2& link, const std::string& fileName)
{
    TemplateSave save;
    // With no model word given, RecordConfiguration falls back to the session's model name.
    TemplateRecording recording = RecordTemplate(config, link);
    if (recording.refusal) {
        save.refusal = std::move(recording.refusal);
        return save;
    }
    save.commandCount = recording.commandCount;
    // commandCount is filled in first, so it is reported even when writing the file fails and the
    // message lands in save.error.
    SaveTemplateFile(fileName, recording.records, &save.error);
    return save;
}

namespace {

// The model a template header names, set up as a connecting module with that firmware version would be.
void SetUpTemplateModel(ModuleConfig& config, const TemplateModel& model, bool moduleConnected)
{
    // Without a module the template's model is the session's: a template saved again names it, instead of
    // "QRL0", and loads back as the same model.
    if (!moduleConnected)
        config.State().modelName = model.modelWord;
    // Copied into the lambda so every firmware gate is checked against the template's version, not
    // against a connected module's.
    const int version = model.firmwareVersion;
    config.SetUpModel(
        model.modelWord, /*fromTemplate=*/true,
        [version](int minVersion, const std::string& variant) {
            return PassesFirmwareGate(minVersion, variant, version, std::string());
        },
        FirmwareId{version, {}});
}

} // namespace

CommandList ApplyTemplate(ModuleConfig& config, TQRL2& link, const TemplateLoadResult& loaded)
{
    // A file that did not check out applies nothing, and an empty command list is returned.
    if (!loaded.ok())
        return {};
    if (loaded.model)
        SetUpTemplateModel(config, *loaded.model, link.Connected());
    for (const TemplateRecord& record : loaded.records) {
        // A model record switches the model for the records after it, so records must be parsed in
        // file order.
        if (record.model) {
            SetUpTemplateModel(config, *record.model, link.Connected());
            continue;
        }
        // Each record is rebuilt as a report for the parser: a zero byte, the record's code, then
        // its body. For example, code 0x41 with body {1,2} becomes {0x00,0x41,1,2}.
        tduomenys report{0x00, record.code};
        report.insert(report.end(), record.body.begin(), record.body.end());
        link.ParseReport(report);
    }
    // Pages are refreshed once, after every record has been parsed.
    CommandList after = config.ApplyReadResults(/*fromTemplate=*/true);
    for (const PlannedCommand& command : after)
        link.Send(command.report, command.pauseAfterMs);
    return after;
}

TemplateLoadResult LoadTemplate(ModuleConfig& config, TQRL2& link, const std::string& fileName)
{
    TemplateLoadResult loaded = LoadTemplateFile(fileName);
    // ApplyTemplate's own ok() check makes a refused file change nothing. The refresh commands are
    // dropped here, and the load result is returned for the caller to report.
    ApplyTemplate(config, link, loaded);
    return loaded;
}

} // namespace qrl
