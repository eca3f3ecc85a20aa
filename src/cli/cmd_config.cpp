// qrl-tool write, config show, config diff and bench write: templates as configurations, written to a
// module with the write of all settings, shown as JSON and compared setting by setting. Also the template
// side of `read -o FILE.mpf`.

#include "cli/module_session.h"
#include "cli/subcommand.h"
#include "cli/tool_config.h"
#include "lang/lang_file.h"
#include "link/sim_bus.h"
#include "link/virtual_clock.h"
#include "settings/module_config.h"
#include "settings/session_ops.h"
#include "settings/settings_listing.h"
#include "settings/template_file.h"
#include "settings/write_all.h"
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

constexpr auto kWriteLimit = std::chrono::minutes(10);
constexpr auto kReadLimit = std::chrono::minutes(10);

// ---- Loading ----

int Fail(const std::string& command, const std::string& message, std::ostream& err)
{
    err << "qrl-tool " << command << ": " << message << '\n';
    return kExitFailure;
}

// The messages of a template that could not be loaded, as the program shows them.
int ReportLoadFailure(const std::string& command, const std::string& fileName, const TemplateLoadResult& result,
                      const ModuleConfig& config, std::ostream& err)
{
    if (result.error == TemplateError::NotTemplateName)
        err << fileName << ": a template file name ends in .mpf\n";
    else if (result.error == TemplateError::Unreadable)
        err << result.detail << '\n';
    for (const WideString& text : TemplateLoadMessages(result, config.Phrases()))
        err << WideToUtf8(text) << '\n';
    return Fail(command, fileName + ": the template was not loaded", err);
}

int ReportRefusal(const std::string& command, const WriteAllRefusal& refusal, std::ostream& err)
{
    err << WideToUtf8(refusal.message) << '\n';
    return Fail(command, "nothing was written; see the \"" + refusal.step + "\" settings", err);
}

// A model with a link that never sees a module: templates are loaded into it as into the program with no
// module connected.
struct OfflineModel
{
    VirtualClock clock;
    SimBus bus{clock};
    TQRL2 link{bus, clock, ""};
    std::unique_ptr<ModuleConfig> config;

    ~OfflineModel()
    {
        if (config)
            config->Detach();
    }
};

std::unique_ptr<OfflineModel> LoadOffline(const std::string& command, const std::string& fileName, std::ostream& err,
                                          int& status)
{
    auto model = std::make_unique<OfflineModel>();
    model->config = MakeToolConfig(err);
    model->config->Attach(model->link, model->clock);
    const TemplateLoadResult result = LoadTemplate(*model->config, model->link, fileName);
    for (const std::string& message : result.ok() ? result.messages : std::vector<std::string>{})
        err << message << '\n';
    if (!result.ok()) {
        status = ReportLoadFailure(command, fileName, result, *model->config, err);
        return nullptr;
    }
    return model;
}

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
    const auto model = LoadOffline("config show", args[0], err, status);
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
    const auto a = LoadOffline("config diff", args[0], err, status);
    if (!a)
        return status;
    const auto b = LoadOffline("config diff", args[1], err, status);
    if (!b)
        return status;
    const auto differences = DiffListings(ModelJson(*a->config), ModelJson(*b->config));
    for (const SettingDifference& d : differences)
        out << DiffLine(d) << '\n';
    if (differences.empty())
        out << "The templates hold the same settings.\n";
    return kExitOk;
}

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
    const auto start = Clock::now();
    if (!runner.Start(commands, readBack))
        return false;
    session.RunUntil([&runner] { return !runner.Running(); }, kWriteLimit);
    timed.elapsedMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    timed.commands = commands.size();
    timed.spacingMs = MandatedSpacingMs(commands, session.Link().SendInterval());
    return runner.Completed();
}

int RunWrite(const Args& argsIn, std::ostream& out, std::ostream& err)
{
    Args args = argsIn;
    ModuleChoice choice;
    if (auto error = TakeModuleOptions(args, choice); !error.empty())
        return UsageError("write", error, err);
    if (args.size() != 1 || IsOption(args[0]))
        return UsageError("write", "give one template file", err);
    const std::string& fileName = args[0];

    // The template is checked before any module is looked for.
    const TemplateLoadResult checked = LoadTemplateFile(fileName);
    auto config = MakeToolConfig(err);
    if (!checked.ok())
        return ReportLoadFailure("write", fileName, checked, *config, err);

    ModuleSession session(choice);
    TQRL2& link = session.Link();
    session.AttachConfig(*config);
    if (!session.WaitForModule(err))
        return kExitFailure;
    // Let the module's first status report say whether its settings are locked.
    session.RunUntil([&link] { return !link.AwaitingFirstReport(); }, std::chrono::seconds(1));

    for (const std::string& message : checked.messages)
        err << message << '\n';
    ApplyTemplate(*config, link, checked);

    CommandListRunner runner(link, session.Timers());
    const auto start = Clock::now();
    const WriteAllStart begun = StartWriteAll(*config, link, runner);
    if (begun.refusal)
        return ReportRefusal("write", *begun.refusal, err);
    if (!begun.Started())
        return Fail("write", "the module went away before the write", err);
    const Json written = ModelJson(*config, ModelView::Written);
    session.RunUntil([&runner] { return !runner.Running(); }, kWriteLimit);
    const double elapsedMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (!runner.Completed())
        return Fail("write", "the module went away during the write", err);
    out << begun.commands.size() << " commands written in " << static_cast<long long>(elapsedMs + 0.5) << " ms\n";

    session.RunUntil([&link] { return !link.ReadingAll() || link.ReadTimedOut(); }, kReadLimit);
    if (link.ReadingAll() || !link.Connected())
        return Fail("write", "the module could not be read back", err);
    config->ApplyReadResults(false);

    const auto differences = DiffListings(written, ModelJson(*config, ModelView::Written));
    for (const SettingDifference& d : differences)
        out << "read back differs: " << DiffLine(d) << '\n';
    if (!differences.empty())
        return Fail("write", std::to_string(differences.size()) + " settings read back differ from the template", err);
    out << "read back: every setting as written\n";
    return kExitOk;
}

int RunBenchWrite(const Args& argsIn, std::ostream& out, std::ostream& err)
{
    Args args = argsIn;
    ModuleChoice choice;
    if (auto error = TakeModuleOptions(args, choice); !error.empty())
        return UsageError("bench write", error, err);
    if (!args.empty())
        return UsageError("bench write", "unknown argument '" + args[0] + "'", err);
    if (!choice.demo)
        return UsageError("bench write", "the benchmark runs against the simulator: add --demo", err);

    auto config = MakeToolConfig(err);
    ModuleSession session(choice);
    TQRL2& link = session.Link();
    session.AttachConfig(*config);
    if (!session.WaitForModule(err))
        return kExitFailure;
    // The module's own settings are what gets written.
    link.StartReadAll();
    session.RunUntil([&link] { return !link.ReadingAll() || link.ReadTimedOut(); }, kReadLimit);
    if (link.ReadingAll())
        return Fail("bench write", "the module could not be read", err);
    config->ApplyReadResults(false);
    session.RunUntil([&link] { return link.IsSendIdle(); }, std::chrono::seconds(1));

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

QRL_SUBCOMMAND("write", "FILE.mpf [--demo[=PRODUCT] | --serial S]",
               "Write the settings of a template to a module, reads them back and reports any that differ", &RunWrite);
QRL_SUBCOMMAND("config show", "FILE.mpf", "Print the settings of a template as JSON, one object per group",
               &RunConfigShow);
QRL_SUBCOMMAND("config diff", "A.mpf B.mpf", "Print the settings that differ between two templates", &RunConfigDiff);
QRL_SUBCOMMAND("bench write", "--demo[=PRODUCT]",
               "Time the write of all settings to the simulator against the mandated spacing of its commands",
               &RunBenchWrite);

} // namespace

std::unique_ptr<ModuleConfig> MakeToolConfig(std::ostream& err)
{
    const fs::path data = DataFolder();
    const std::string langFile = (data / std::string(kLangFileName)).string();
    std::shared_ptr<TLangObject> lang;
    bool haveLanguage = false;
    try {
        lang = std::make_shared<TLangObject>(langFile);
        haveLanguage = lang->Load().ok && lang->Select(0);
    } catch (const FileError&) {
    }
    PhraseLookup phrases;
    if (haveLanguage)
        phrases = [lang](int number) { return lang->PhraseWide(number); };
    else
        err << "note: no language file " << langFile << "; texts from it stay empty\n";

    ConfigCatalogues catalogues;
    const CidDescriptionsLoad cid = LoadCidDescriptionsFile(data / kCidDescriptionsFileName, phrases);
    if (cid.ok)
        catalogues.cidDescriptions = cid.entries;
    else
        err << "note: " << (data / kCidDescriptionsFileName).string() << " could not be read\n";
    catalogues.customSms = LoadCustomCidSmsFile(data / kCustomCidSmsFileName);
    return std::make_unique<ModuleConfig>(std::move(catalogues), std::move(phrases));
}

int SaveReadTemplate(ModuleConfig& config, TQRL2& link, const std::string& fileName, std::ostream& err)
{
    const TemplateSave save = SaveTemplate(config, link, fileName);
    if (save.refusal)
        return ReportRefusal("read", *save.refusal, err);
    if (!save.error.empty())
        return Fail("read", save.error, err);
    return kExitOk;
}

} // namespace qrl::cli
