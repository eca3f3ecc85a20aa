#pragma once

// The long operations of a session on the whole configuration: the write of all settings with its
// read-back, "Set default" and "Set settings to factory default", and saving and loading templates.
//
// Nothing here waits. The write queues its commands on the link, which spaces them by its send interval
// plus each command's pause, and goes on when the link reports its queue empty; the reset waits for the
// module on a timer of the session's timer service. A template is recorded and replayed at once: recording
// sends nothing, and a replay only hands stored answers to the link's report parser.

#include "link/qrl2.h"
#include "link/timer_service.h"
#include "settings/command_list.h"
#include "settings/module_config.h"
#include "settings/template_file.h"
#include "settings/write_all.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace qrl {

// The module needs this long after `ResetToFactoryDefaults` before it is read or used again.
inline constexpr int kFactoryResetWaitMs = 2000;

// Sends a command list through the link. When the last command and its pause have gone out it sends
// `StartMonitor` and, if asked, starts the bulk read that reads the module back.
class CommandListRunner
{
public:
    CommandListRunner(TQRL2& link, TimerService& timers);
    ~CommandListRunner();
    CommandListRunner(const CommandListRunner&) = delete;
    CommandListRunner& operator=(const CommandListRunner&) = delete;

    // False, with nothing queued, when no module is open or a run is still going.
    bool Start(const CommandList& commands, bool readBack);
    bool Running() const { return running_; }

    // Raised once the list is out (after StartMonitor was queued and the read-back started). A run cut short
    // by a disconnect raises it too; Completed() then says false.
    std::function<void()> OnFinished;
    bool Completed() const { return completed_; }

private:
    void QueueEmpty();
    void Finish(bool completed);

    TQRL2& link_;
    TimerService& timers_;
    TQRL2::NotifyEvent previousQueueEmpty_;
    bool running_ = false;
    bool readBack_ = false;
    bool completed_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// ---- Write of all settings ----

struct WriteAllStart
{
    std::optional<WriteAllRefusal> refusal; // set: nothing was sent
    bool noModule = false;                  // no module open: nothing was sent
    bool busy = false;                      // another long operation runs: nothing was sent
    CommandList commands;                   // what was queued

    bool Started() const { return !refusal && !noModule && !busy; }
};
// Stores the focused user's tree, checks and composes the write, puts the panel link's lists to what is
// written, queues the commands on the runner (read-back on) and closes the cloud record's write.
WriteAllStart StartWriteAll(ModuleConfig& config, TQRL2& link, CommandListRunner& runner);

// ---- Reset ----

enum class ResetKind
{
    SetDefault,     // "Set default": the pages and the module, no read-back
    FactoryDefault, // "Set settings to factory default": also default names and phrases, then read back
};

// Every group's default values, leaving what SettingsLocked protects (channel connections, keys, heartbeat,
// USB password, APN) alone: not loaded from a template, module type "Auto". Names and additional phrases
// are left to the factory default; the used masks are set here.
void SetAllDefaults(ModuleConfig& config, bool settingsLocked);

// Runs a reset: the defaults, `ResetToFactoryDefaults`, the wait, then (factory default) the default names
// and phrases and the read-back.
class ResetRunner
{
public:
    ResetRunner(ModuleConfig& config, TQRL2& link, TimerService& timers);
    ~ResetRunner();
    ResetRunner(const ResetRunner&) = delete;
    ResetRunner& operator=(const ResetRunner&) = delete;

    // False (nothing changes) for a factory default with no module open, or while a reset runs.
    bool Start(ResetKind kind);
    bool Running() const { return running_; }
    // Raised after the wait; for a factory default the read-back has started by then.
    std::function<void()> OnFinished;

private:
    void WaitOver();

    ModuleConfig& config_;
    TQRL2& link_;
    std::unique_ptr<Timer> wait_;
    ResetKind kind_ = ResetKind::SetDefault;
    bool running_ = false;
};

// ---- Templates ----

struct TemplateRecording
{
    std::optional<WriteAllRefusal> refusal; // a value that does not convert: nothing recorded
    tduomenys records;                      // header record first, as GetTemplateData gives them
    std::size_t commandCount = 0;           // commands of the write that was recorded
};
// Records the write of all settings as template records under the session's model word ("QRL0" when no
// module names one), or under modelWord when one is given (a template changed without a module keeps the
// model it was made for). Nothing is sent to a module; the link records only for the length of this call.
TemplateRecording RecordTemplate(ModuleConfig& config, TQRL2& link, std::string_view modelWord = {});
// The recording alone, without what a save does to the pages (the focused user's tree stored, the serial
// panel settings prepared, the cloud record's write closed): nothing of the model changes. What the module
// library keeps and compares.
TemplateRecording RecordConfiguration(const ModuleConfig& config, TQRL2& link, std::string_view modelWord = {});

struct TemplateSave
{
    std::optional<WriteAllRefusal> refusal;
    std::string error; // the file could not be written
    std::size_t commandCount = 0;

    bool ok() const { return !refusal && error.empty(); }
};
// RecordTemplate, then the file, replaced atomically.
TemplateSave SaveTemplate(ModuleConfig& config, TQRL2& link, const std::string& fileName);

// Replays a checked template: each header sets the model up as a connecting module would (with the
// template's version for the firmware checks), each setting record goes through the link's report parser
// exactly like a module's answer, then every page is refreshed as after a read. Returns the commands the
// refresh asks for (already handed to the link, which sends them only to an open module).
CommandList ApplyTemplate(ModuleConfig& config, TQRL2& link, const TemplateLoadResult& loaded);

// LoadTemplateFile, then ApplyTemplate when the whole file checked out; a refused file changes nothing.
TemplateLoadResult LoadTemplate(ModuleConfig& config, TQRL2& link, const std::string& fileName);

} // namespace qrl
