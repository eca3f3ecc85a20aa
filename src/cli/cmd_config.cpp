// qrl-tool write, config show, config diff, config apply and bench write: templates as configurations,
// written to a module with the write of all settings, shown as JSON, compared setting by setting and changed
// by name. Also the template side of `read -o FILE.mpf`.

#include "cli/changes_file.h"
#include "cli/module_session.h"
#include "cli/offline_model.h"
#include "cli/progress_line.h"
#include "cli/subcommand.h"
#include "cli/tool_config.h"
#include "lang/lang_file.h"
#include "link/sim_bus.h"
#include "link/virtual_clock.h"
#include "settings/module_config.h"
#include "settings/session_ops.h"
#include "settings/settings_edit.h"
#include "settings/settings_listing.h"
#include "settings/template_file.h"
#include "settings/write_all.h"
#include "settings/write_changes.h"
#include "settings/write_check.h"
#include "settings/write_progress.h"
#include "util/codecs.h"
#include "util/codepage.h"
#include "util/ini.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace qrl::cli {

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// Upper bound for each wait on a command runner to finish sending; RunUntil gives up after it, and
// the runner's Completed() then tells the caller whether the list really went out.
constexpr auto kWriteLimit = std::chrono::minutes(10);
// Upper bound for each wait on a bulk read of all settings or an item read-back; a read still
// running when it passes counts as not completed.
constexpr auto kReadLimit = std::chrono::minutes(10);

// ---- Loading ----

int Fail(const std::string& command, const std::string& message, std::ostream& err)
{
    // Failures of the module or the write end with kExitFailure, while bad input goes through
    // UsageError or kExitUsage instead.
    err << "qrl-tool " << command << ": " << message << '\n';
    return kExitFailure;
}

// A template that could not be loaded is bad input: one line, and nothing is done.
int ReportLoadFailure(const std::string& fileName, const TemplateLoadResult& result, std::ostream& err)
{
    // TemplateProblem turns the load result into that one line, e.g. "a.mpf: not a template file
    // (the name must end in .mpf)".
    err << TemplateProblem(fileName, result) << '\n';
    return kExitUsage;
}

// The refusal's own text comes first, converted from the program's wide text to UTF-8, then a
// second line naming the step whose settings blocked the write.
int ReportRefusal(const std::string& command, const WriteAllRefusal& refusal, std::ostream& err)
{
    err << WideToUtf8(refusal.message) << '\n';
    return Fail(command, "nothing was written; see the \"" + refusal.step + "\" settings", err);
}

// A lone "-" is not an option here, so it passes as a file name: "-o" gives true, "-" gives false.
bool IsOption(const std::string& arg)
{
    return arg.size() > 1 && arg[0] == '-';
}

// ---- Commands ----

int RunConfigShow(const Args& args, std::ostream& out, std::ostream& err)
{
    if (args.size() != 1 || IsOption(args[0]))
        return UsageError("config show", "give one template file", err);
    int status = kExitOk;
    // On failure LoadOffline has already reported the problem and put the exit code in status,
    // which is returned unchanged.
    const auto model = LoadOffline(args[0], err, status);
    if (!model)
        return status;
    out << Render(ModelJson(*model->config)) << '\n';
    return kExitOk;
}

int RunConfigDiff(const Args& args, std::ostream& out, std::ostream& err)
{
    if (args.size() != 2 || IsOption(args[0]) || IsOption(args[1]))
        return UsageError("config diff", "give two template files", err);
    int status = kExitOk;
    // The first template that fails to load ends the command, so B is never loaded when A is bad.
    const auto a = LoadOffline(args[0], err, status);
    if (!a)
        return status;
    const auto b = LoadOffline(args[1], err, status);
    if (!b)
        return status;
    const auto differences = DiffListings(ModelJson(*a->config), ModelJson(*b->config));
    for (const SettingDifference& d : differences)
        out << DiffLine(d) << '\n';
    // Identical templates still exit with 0; only the printed sentence differs from a run with
    // differences.
    if (differences.empty())
        out << "The templates hold the same settings.\n";
    return kExitOk;
}

// Every change that was not taken, each on a line naming the changes file and the path.
int RefuseChanges(const std::string& changesFile, const std::vector<std::string>& refused, std::ostream& err)
{
    for (const std::string& message : refused)
        err << "qrl-tool config apply: " << changesFile << ": " << message << '\n';
    // The summary counts the refused changes, e.g. "2 of the changes not taken", and exits with
    // the usage status, since the changes file is the bad input.
    return UsageError("config apply", std::to_string(refused.size()) + " of the changes not taken; nothing was written",
                      err);
}

// Settings changed by name through the pages' setters, then the template recorded as the program records one
// and loaded again: the file is written only when every change was taken and the new template holds it.
int RunConfigApply(const Args& argsIn, std::ostream& out, std::ostream& err)
{
    constexpr const char* kName = "config apply";
    Args args;
    std::string output;
    // Sorts the arguments: "-o" takes the next one as the output name, and the rest keep their
    // order, so "a.mpf -o out.mpf ch.json" gives args [a.mpf, ch.json]. A second -o replaces the
    // first.
    for (std::size_t i = 0; i < argsIn.size(); ++i) {
        if (argsIn[i] == "-o") {
            if (i + 1 >= argsIn.size() || argsIn[i + 1].empty())
                return UsageError(kName, "-o needs a template file name", err);
            output = argsIn[++i];
        } else if (IsOption(argsIn[i])) {
            return UsageError(kName, "unknown argument '" + argsIn[i] + "'", err);
        } else {
            args.push_back(argsIn[i]);
        }
    }
    if (args.size() != 2 || output.empty())
        return UsageError(kName, "give a template, a changes file and -o OUT.mpf", err);
    if (!IsTemplateFileName(output))
        return UsageError(kName, "a template file name ends in .mpf", err);
    const std::string& changesFile = args[1];
    // The whole changes file is read and checked before the template is even loaded, so a
    // malformed file costs no template work.
    const ChangesRead changes = ReadChangesFile(changesFile);
    if (!changes.ok())
        return UsageError(kName, changesFile + ": " + changes.error, err);

    int status = kExitOk;
    const auto model = LoadOffline(args[0], err, status);
    if (!model)
        return status;
    // Snapshot of the template as loaded, taken before any edit, so the closing diff shows
    // original against saved.
    const Json before = ModelJson(*model->config);
    // Any edit the pages' setters refuse stops the command before recording, and the refused
    // messages are listed together.
    if (const auto refused = ApplySettings(*model->config, changes.edits); !refused.empty())
        return RefuseChanges(changesFile, refused, err);
    // No module names the model here: the template keeps the one it was made for.
    const TemplateRecording recording = RecordTemplate(*model->config, model->link, model->modelWord);
    if (recording.refusal)
        return ReportRefusal(kName, *recording.refusal, err);

    // The new template loaded as any template is loaded: what the write of all settings does not carry shows.
    std::ostream quiet(nullptr); // the notes of the first load were given already
    // A fresh model, apart from the edited one, so the check sees only what the recorded records
    // carry and nothing left over in memory.
    const auto check = MakeOfflineModel(quiet);
    // The records are built into template bytes and parsed in memory; no file exists yet at this
    // point.
    const TemplateLoadResult reloaded = ParseTemplateFile(BuildTemplateFile(recording.records));
    if (!reloaded.ok())
        return Fail(kName, "the new template could not be read back; nothing was written", err);
    ApplyTemplate(*check->config, check->link, reloaded);
    const Json after = ModelJson(*check->config);
    // An edit the setters accepted but the recording dropped or changed shows up here as not held
    // in the reloaded model, and that also stops the save.
    if (const auto notKept = EditsNotHeld(after, changes.edits); !notKept.empty())
        return RefuseChanges(changesFile, notKept, err);

    std::string error;
    // Saves the same records that were just reloaded and checked, and only after both checks have
    // passed.
    if (!SaveTemplateFile(output, recording.records, &error))
        return Fail(kName, error, err);
    // The diff runs from the original template to the reloaded one, so it lists what the saved
    // file really changes.
    const auto differences = DiffListings(before, after);
    for (const SettingDifference& d : differences)
        out << DiffLine(d) << '\n';
    out << differences.size() << " settings changed, saved as " << output << '\n';
    return kExitOk;
}

// What SendTimed measured for bench write: how many commands, the spacing the link's schedule
// mandates for them, and the wall time the send took.
struct TimedWrite
{
    std::size_t commands = 0;
    long long spacingMs = 0;
    double elapsedMs = 0;
};

// Sends the commands and waits until the last one and its pause have gone out.
bool SendTimed(ModuleSession& session, CommandListRunner& runner, const CommandList& commands, bool readBack,
               TimedWrite& timed)
{
    // The clock starts before Start, so the measured time includes starting the runner.
    const auto start = Clock::now();
    if (!runner.Start(commands, readBack))
        return false;
    // Returns when the runner stops or kWriteLimit passes; Completed() below tells which of the
    // two happened.
    session.RunUntil([&runner] { return !runner.Running(); }, kWriteLimit);
    timed.elapsedMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    timed.commands = commands.size();
    // The mandated time comes from the command list and the link's per-command send interval, with
    // no reference to what was actually sent.
    timed.spacingMs = MandatedSpacingMs(commands, session.Link().SendInterval());
    return runner.Completed();
}

// Runs the event loop until the running bulk read ends, its items on the progress line (if any) as `what`.
void WaitForBulkRead(ModuleSession& session, ProgressLine* progress, std::string_view what)
{
    TQRL2& link = session.Link();
    session.RunUntil(
        [&] {
            if (progress)
                ShowBulkRead(*progress, what, link);
            // The read also ends when the link reports a timeout, so a module that stops answering
            // does not hold the loop until kReadLimit.
            return !link.ReadingAll() || link.ReadTimedOut();
        },
        kReadLimit);
    if (progress)
        progress->Finish();
}

// Runs the event loop until the runner has sent its list, the commands written so far on the progress line (if
// any): the link's schedule says how many can have gone out.
void WaitForRunner(ModuleSession& session, const CommandListRunner& runner, const CommandList& commands,
                   ProgressLine* progress)
{
    const auto start = Clock::now();
    // The progress count is an estimate from the link's schedule (send interval and time since the
    // wait began), not a count the runner reports.
    const int interval = session.Link().SendInterval();
    session.RunUntil(
        [&] {
            if (progress) {
                const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
                progress->Show("writing", CommandsSentBy(commands, interval, elapsed.count()), commands.size());
            }
            return !runner.Running();
        },
        kWriteLimit);
    if (!progress)
        return;
    // Only a completed list is shown as all sent, since the estimate can lag behind; after a
    // failure the last estimate stays on the line.
    if (runner.Completed())
        progress->Show("writing", commands.size(), commands.size());
    progress->Finish();
}

// Reads every setting of the module into the model; false when the read did not complete.
bool ReadModule(ModuleSession& session, ModuleConfig& config, ProgressLine* progress = nullptr)
{
    TQRL2& link = session.Link();
    link.StartReadAll();
    WaitForBulkRead(session, progress, "reading");
    // Still reading means the read timed out or hit kReadLimit; either way, or with the link gone,
    // the model is left unchanged.
    if (link.ReadingAll() || !link.Connected())
        return false;
    config.ApplyReadResults(false);
    // Gives anything the read left queued on the link up to a second to go out before the caller
    // sends more.
    session.RunUntil([&link] { return link.IsSendIdle(); }, std::chrono::seconds(1));
    return true;
}

// Sends the commands, then StartMonitor; with readBack the runner reads all settings after them.
bool SendList(ModuleSession& session, CommandListRunner& runner, const CommandList& commands, bool readBack,
              ProgressLine* progress = nullptr)
{
    if (!runner.Start(commands, readBack))
        return false;
    WaitForRunner(session, runner, commands, progress);
    return runner.Completed();
}

// Prints the check of a write; the exit status is 0 only when every setting was verified.
int ReportCheck(const std::string& command, const WriteCheck& check, std::ostream& out, std::ostream& err)
{
    // Each setting the check found not taken is printed before the verdict; a missing read-back
    // fails first, then any setting not taken.
    for (const SettingChange& c : check.notTaken)
        out << "not verified: " << PlaceText(c.place) << ": sent " << c.before << ", read back " << c.after << '\n';
    if (!check.readBack)
        return Fail(command, "the module could not be read back", err);
    if (!check.notTaken.empty())
        return Fail(command, std::to_string(check.notTaken.size()) + " settings were not taken by the module", err);
    out << "All settings verified\n";
    return kExitOk;
}

int RunWrite(const Args& argsIn, std::ostream& out, std::ostream& err)
{
    // The copy is needed because TakeModuleOptions removes the module options from the arguments
    // it is given.
    Args args = argsIn;
    ModuleChoice choice;
    if (auto error = TakeModuleOptions(args, choice); !error.empty())
        return UsageError("write", error, err);
    // Only the first "--changes" is removed; a second one stays and makes the argument count
    // wrong, which is a usage error.
    const auto changesFlag = std::find(args.begin(), args.end(), "--changes");
    const bool changesOnly = changesFlag != args.end();
    if (changesOnly)
        args.erase(changesFlag);
    if (args.size() != 1 || IsOption(args[0]))
        return UsageError("write", "give one template file", err);
    const std::string& fileName = args[0];

    // The template is checked before any module is looked for.
    const TemplateLoadResult checked = LoadTemplateFile(fileName);
    auto config = MakeToolConfig(err);
    if (!checked.ok())
        return ReportLoadFailure(fileName, checked, err);

    ModuleSession session(choice);
    TQRL2& link = session.Link();
    session.AttachConfig(*config);
    if (!session.WaitForModule(err))
        return kExitFailure;
    // Let the module's first status report say whether its settings are locked.
    session.RunUntil([&link] { return !link.AwaitingFirstReport(); }, std::chrono::seconds(1));
    ProgressLine progress(err);

    // Send changes: what the module holds now is what the template is compared with.
    std::optional<CommandList> baseline;
    // The module is read and its baseline composed before the template is applied, since
    // ApplyTemplate overwrites the same model.
    if (changesOnly) {
        if (!ReadModule(session, *config, &progress))
            return Fail("write", "the module could not be read", err);
        baseline = ComposeBaseline(*config, link.SettingsLocked());
        if (!baseline)
            return Fail("write", "the module holds settings that cannot be written back; use a full write", err);
    }

    for (const std::string& message : checked.messages)
        err << message << '\n';
    ApplyTemplate(*config, link, checked);
    // Anything ApplyTemplate queued on the link gets up to a second to go out before the runner
    // starts sending.
    session.RunUntil([&link] { return link.IsSendIdle(); }, std::chrono::seconds(1));

    CommandListRunner runner(link, session.Timers());
    const auto start = Clock::now();
    // Rounds to the nearest millisecond: 1234.6 ms prints as 1235.
    const auto elapsedMs = [&start] {
        return static_cast<long long>(std::chrono::duration<double, std::milli>(Clock::now() - start).count() + 0.5);
    };
    if (!changesOnly) {
        const WriteAllStart begun = StartWriteAll(*config, link, runner);
        if (begun.refusal)
            return ReportRefusal("write", *begun.refusal, err);
        if (!begun.Started())
            return Fail("write", "the module went away before the write", err);
        // Writes all settings; the runner then starts the bulk read that WaitForBulkRead below
        // waits on as "verifying".
        WaitForRunner(session, runner, begun.commands, &progress);
        if (!runner.Completed())
            return Fail("write", "the module went away during the write", err);
        out << begun.commands.size() << " commands written in " << elapsedMs() << " ms\n";
        WaitForBulkRead(session, &progress, "verifying");
        // The read-back counts only when the bulk read ended and the link is still connected;
        // otherwise ReportCheck fails with "could not be read back".
        const bool readBack = !link.ReadingAll() && link.Connected();
        if (readBack)
            config->ApplyReadResults(false);
        return ReportCheck("write", CheckWrite(*config, link.SettingsLocked(), begun.commands, readBack), out, err);
    }

    if (const auto refusal = CheckWriteAll(*config, WriteAllMode::Module))
        return ReportRefusal("write", *refusal, err);
    const CommandList current = ComposeWriteAll(*config, link.SettingsLocked(), WriteAllMode::Module);
    // Only commands that differ from the module's own baseline are sent, so a template equal to
    // the module sends none.
    const CommandList changes = ChangedCommands(*baseline, current);
    for (const SettingChange& c : DescribeWriteDifference(*config, *baseline, current))
        out << "change: " << PlaceText(c.place) << ": " << c.before << " -> " << c.after << '\n';
    // Nothing to send is success with exit 0; no read-back is done either.
    if (changes.empty()) {
        out << "The module already holds these settings; nothing was written.\n";
        return kExitOk;
    }
    if (!SendList(session, runner, changes, /*readBack=*/false, &progress))
        return Fail("write", "the module went away during the write", err);
    out << changes.size() << " commands written in " << elapsedMs() << " ms\n";
    // Instead of a bulk read, only the items the sent commands touch are read back.
    ItemReadBack readBack(link, session.Timers());
    if (readBack.Start(ReadBackItems(changes))) {
        session.RunUntil(
            [&] {
                progress.Show("verifying", readBack.Answered(), readBack.Total());
                return !readBack.Running();
            },
            kReadLimit);
        progress.Finish();
    }
    if (readBack.Completed())
        config->ApplyReadResults(false);
    return ReportCheck("write", CheckWrite(*config, link.SettingsLocked(), changes, readBack.Completed()), out, err);
}

// Gives `count` element names a new text, kind after kind; false when the module has fewer names.
bool RenameElements(NamesGroup& names, int count)
{
    // Names run "Bench 1", "Bench 2" and so on across the kinds in kElementKinds order: with count
    // 3 and a first kind of 2 elements, that kind gets "Bench 1" and "Bench 2" and the next kind's
    // first element gets "Bench 3".
    int done = 0;
    for (const ElementKindInfo& info : kElementKinds) {
        for (int i = 0; i < info.count && done < count; ++i, ++done) {
            const std::string text = "Bench " + std::to_string(done + 1);
            // The ASCII text is widened one byte per character into UTF-16.
            SetName(names, info.kind, i, std::u16string(text.begin(), text.end()));
        }
    }
    // Falls short only when all kinds together hold fewer than count elements.
    return done == count;
}

// bench write --changes N: "Send changes" with its check against the write of all settings with its
// read-back, both after N settings were changed.
int BenchChanges(ModuleSession& session, ModuleConfig& config, int count, std::ostream& out, std::ostream& err)
{
    TQRL2& link = session.Link();
    // The baseline is taken before renaming, so exactly the renamed names differ from it.
    const auto baseline = ComposeBaseline(config, link.SettingsLocked());
    if (!baseline)
        return Fail("bench write", "the module's settings cannot be written back", err);
    if (!RenameElements(config.Names(), count))
        return UsageError("bench write", "the module has fewer than " + std::to_string(count) + " names", err);
    CommandListRunner runner(link, session.Timers());

    // The "send changes" time covers composing the difference, sending it, reading back its items
    // and checking them.
    auto start = Clock::now();
    const CommandList changes =
        ChangedCommands(*baseline, ComposeWriteAll(config, link.SettingsLocked(), WriteAllMode::Module));
    if (!SendList(session, runner, changes, /*readBack=*/false))
        return Fail("bench write", "the module went away during the write", err);
    ItemReadBack readBack(link, session.Timers());
    if (readBack.Start(ReadBackItems(changes)))
        session.RunUntil([&readBack] { return !readBack.Running(); }, kReadLimit);
    config.ApplyReadResults(false);
    const bool changesVerified = CheckWrite(config, link.SettingsLocked(), changes, readBack.Completed()).Verified();
    const double changesMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();

    start = Clock::now();
    const CommandList all = ComposeWriteAll(config, link.SettingsLocked(), WriteAllMode::Module);
    // Here the runner itself reads all settings after the list, and the loop below waits for that
    // read.
    if (!SendList(session, runner, all, /*readBack=*/true))
        return Fail("bench write", "the module went away during the write", err);
    session.RunUntil([&link] { return !link.ReadingAll() || link.ReadTimedOut(); }, kReadLimit);
    const bool fullRead = !link.ReadingAll() && link.Connected();
    if (fullRead)
        config.ApplyReadResults(false);
    const bool fullVerified = CheckWrite(config, link.SettingsLocked(), all, fullRead).Verified();
    const double fullMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    // Timings are printed only when both writes verified; otherwise the command fails with no
    // numbers.
    if (!changesVerified || !fullVerified)
        return Fail("bench write", "a write was not verified", err);

    char line[240];
    std::snprintf(line, sizeof line,
                  "%d settings changed: send changes + verify %.0f ms (%zu commands), full write + read-back %.0f ms "
                  "(%zu commands), ratio %.1f\n",
                  count, changesMs, changes.size(), fullMs, all.size(), fullMs / changesMs);
    out << line;
    return kExitOk;
}

int RunBenchWrite(const Args& argsIn, std::ostream& out, std::ostream& err)
{
    Args args = argsIn;
    ModuleChoice choice;
    if (auto error = TakeModuleOptions(args, choice); !error.empty())
        return UsageError("bench write", error, err);
    std::optional<int> changes;
    // "--changes N" is accepted only as the two remaining arguments. std::stoi reads a leading
    // number, so "3x" gives 3 and "x" throws, leaving changes empty; values below 1 are refused
    // too.
    if (args.size() == 2 && args[0] == "--changes") {
        try {
            changes = std::stoi(args[1]);
        } catch (const std::exception&) {
        }
        if (!changes || *changes < 1)
            return UsageError("bench write", "--changes takes a number of settings of at least 1", err);
        args.clear();
    }
    if (!args.empty())
        return UsageError("bench write", "unknown argument '" + args[0] + "'", err);
    // Checked after argument parsing, so an unknown argument is reported before the missing
    // --demo.
    if (!choice.demo)
        return UsageError("bench write", "the benchmark runs against the simulator: add --demo", err);

    auto config = MakeToolConfig(err);
    ModuleSession session(choice);
    TQRL2& link = session.Link();
    session.AttachConfig(*config);
    if (!session.WaitForModule(err))
        return kExitFailure;
    // The module's own settings are what gets written.
    if (!ReadModule(session, *config))
        return Fail("bench write", "the module could not be read", err);
    if (changes)
        return BenchChanges(session, *config, *changes, out, err);

    // The plan holds either the commands of the write of all settings or the refusal that blocks
    // it.
    const WriteAllPlan plan = PlanWriteAll(*config, link.SettingsLocked(), WriteAllMode::Module);
    if (plan.refusal)
        return ReportRefusal("bench write", *plan.refusal, err);
    CommandListRunner runner(link, session.Timers());
    TimedWrite timed;
    if (!SendTimed(session, runner, plan.commands, /*readBack=*/false, timed))
        return Fail("bench write", "the module went away during the write", err);
    char line[200];
    std::snprintf(line, sizeof line,
                  "%zu commands: %.0f ms elapsed, mandated spacing %lld ms (%d ms per command plus pauses), "
                  "ratio %.3f\n",
                  timed.commands, timed.elapsedMs, timed.spacingMs, link.SendInterval(),
                  timed.elapsedMs / static_cast<double>(timed.spacingMs));
    out << line;
    return kExitOk;
}

// Each QRL_SUBCOMMAND registers a command under its name with its usage, its description and the
// function that runs it.
QRL_SUBCOMMAND("write", "FILE.mpf [--changes] [--demo[=PRODUCT] | --serial S]",
               "Write the settings of a template to a module (with --changes only those that differ from what the "
               "module holds), read them back and report any the module did not take",
               &RunWrite);
QRL_SUBCOMMAND("config show", "FILE.mpf", "Print the settings of a template as JSON, one object per group",
               &RunConfigShow);
QRL_SUBCOMMAND("config diff", "A.mpf B.mpf", "Print the settings that differ between two templates", &RunConfigDiff);
QRL_SUBCOMMAND("config apply", "FILE.mpf CHANGES.json -o OUT.mpf",
               "Change settings of a template by their config show paths ({\"gsmModem.apn\": \"web.example\", ...}) "
               "with the rules of the settings pages and save it as OUT.mpf; a change not taken writes nothing",
               &RunConfigApply);
QRL_SUBCOMMAND("bench write", "--demo[=PRODUCT] [--changes N]",
               "Time the write of all settings to the simulator against the mandated spacing of its commands; with "
               "--changes N, send changes + verify against full write + read-back after N settings changed",
               &RunBenchWrite);

} // namespace

// Defined outside the anonymous namespace, so it has external linkage and other files can link to
// it.
std::unique_ptr<ModuleConfig> MakeToolConfig(std::ostream& err)
{
    const fs::path data = DataFolder();
    const std::string langFile = (data / std::string(kLangFileName)).string();
    std::shared_ptr<TLangObject> lang;
    bool haveLanguage = false;
    try {
        lang = std::make_shared<TLangObject>(langFile);
        // The language counts only when it loads and its first language can be selected; a
        // FileError from the constructor or Load is swallowed and leaves it missing.
        haveLanguage = lang->Load().ok && lang->Select(0);
    } catch (const FileError&) {
    }
    PhraseLookup phrases;
    if (haveLanguage)
        phrases = [lang](int number) { return lang->PhraseWide(number); };
    else
        err << "note: no language file " << langFile << "; texts from it stay empty\n";

    ConfigCatalogues catalogues;
    // The CID descriptions are looked up through the phrases; if they cannot be read, the
    // catalogue stays empty with only a note.
    const CidDescriptionsLoad cid = LoadCidDescriptionsFile(data / kCidDescriptionsFileName, phrases);
    if (cid.ok)
        catalogues.cidDescriptions = cid.entries;
    else
        err << "note: " << (data / kCidDescriptionsFileName).string() << " could not be read\n";
    catalogues.customSms = LoadCustomCidSmsFile(data / kCustomCidSmsFileName);
    return std::make_unique<ModuleConfig>(std::move(catalogues), std::move(phrases));
}

std::string TemplateProblem(const std::string& fileName, const TemplateLoadResult& result)
{
    const auto notTemplate = [&fileName](const std::string& why) {
        return fileName + ": not a template file (" + why + ")";
    };
    switch (result.error) {
    case TemplateError::None:
        return {};
    case TemplateError::NotTemplateName:
        return notTemplate("the name must end in .mpf");
    case TemplateError::Unreadable: {
        // The detail is "FILE: reason".
        const std::size_t colon = result.detail.rfind(": ");
        return fileName + ": cannot be read (" +
               (colon == std::string::npos ? result.detail : result.detail.substr(colon + 2)) + ")";
    }
    // Three damaged-file cases share one text.
    case TemplateError::TooShort:
    case TemplateError::Corrupted:
    case TemplateError::BadLength:
        return notTemplate(std::string(kFileCorrupted));
    case TemplateError::RecordBeforeHeader:
        return notTemplate("a setting record comes before the template header");
    case TemplateError::BadHeader:
        // The last load message explains the bad header; with none, a fixed text says no model is
        // named.
        return notTemplate(result.messages.empty() ? std::string("the header names no model") : result.messages.back());
    }
    // Reached only for an error value outside the listed cases.
    return notTemplate(std::string(kFileCorrupted));
}

int SaveReadTemplate(ModuleConfig& config, TQRL2& link, const std::string& fileName, std::ostream& err)
{
    // A refusal stops the save before anything is written; an empty error with no refusal means
    // the file was saved.
    const TemplateSave save = SaveTemplate(config, link, fileName);
    if (save.refusal)
        return ReportRefusal("read", *save.refusal, err);
    if (!save.error.empty())
        return Fail("read", save.error, err);
    return kExitOk;
}

} // namespace qrl::cli
