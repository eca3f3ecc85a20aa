// qrl-tool read --raw, read -o FILE.mpf and qrl-tool bench read: a full bulk read of all settings from a
// module or the simulator, printed raw, saved as a template, or timed against the protocol's pace.
#include "cli/module_session.h"
#include "cli/progress_line.h"
#include "cli/subcommand.h"
#include "cli/tool_config.h"
#include "settings/module_config.h"
#include "settings/template_file.h"
#include "sim/simulator_options.h"
#include "util/codecs.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

namespace qrl::cli {

namespace {

using Clock = std::chrono::steady_clock;

struct ReadResult
{
    bool completed = false;
    std::size_t pairs = 0;
    double elapsedMs = 0;
};

// A bulk read can take several minutes on a slow module; the link's own time-out flag ends it earlier.
constexpr auto kReadLimit = std::chrono::minutes(10);

// Runs the event loop until the bulk read ends or times out.
void WaitForRead(ModuleSession& session, ProgressLine* progress)
{
    TQRL2& link = session.Link();
    session.RunUntil(
        [&] {
            if (progress)
                ShowBulkRead(*progress, "reading", link);
            return !link.ReadingAll() || link.ReadTimedOut();
        },
        kReadLimit);
    if (progress)
        progress->Finish();
}

// Runs one bulk read; every response goes to onResponse (code and the event's data). The items read so far
// go to the progress line, if any.
ReadResult RunBulkRead(ModuleSession& session, const TQRL2::AnyResponseHandler& onResponse,
                       ProgressLine* progress = nullptr)
{
    TQRL2& link = session.Link();
    ReadResult result;
    link.HandleEveryResponse([&](std::uint8_t code, const tduomenys& data) {
        if (link.ReadingAll()) {
            ++result.pairs;
            if (onResponse)
                onResponse(code, data);
        }
    });
    const auto start = Clock::now();
    link.StartReadAll();
    WaitForRead(session, progress);
    result.elapsedMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    result.completed = !link.ReadingAll() && !link.ReadTimedOut();
    // Let the closing StartMonitor go out before the session ends.
    session.RunUntil([&link] { return link.IsSendIdle(); }, std::chrono::seconds(1));
    return result;
}

int ReportFailure(const TQRL2& link, std::ostream& err)
{
    if (!link.Connected())
        err << "The module was disconnected during the read.\n";
    else
        err << "The module stopped answering: the read timed out.\n";
    return kExitFailure;
}

// The read brought into the configuration model, saved as a template.
int ReadToTemplate(const ModuleChoice& choice, const std::string& fileName, std::ostream& out, std::ostream& err)
{
    const auto config = MakeToolConfig(err);
    ModuleSession session(choice);
    TQRL2& link = session.Link();
    session.AttachConfig(*config);
    if (!session.WaitForModule(err))
        return kExitFailure;

    ReadResult result;
    config->ResponseProcessed = [&](std::uint8_t) {
        if (link.ReadingAll())
            ++result.pairs;
    };
    const auto start = Clock::now();
    link.StartReadAll();
    ProgressLine progress(err);
    WaitForRead(session, &progress);
    result.elapsedMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (link.ReadingAll() || link.ReadTimedOut() || !link.Connected())
        return ReportFailure(link, err);
    config->ApplyReadResults(false);
    session.RunUntil([&link] { return link.IsSendIdle(); }, std::chrono::seconds(1));

    if (const int status = SaveReadTemplate(*config, link, fileName, err); status != kExitOk)
        return status;
    out << link.ProductName() << ": " << result.pairs << " request/response pairs in "
        << static_cast<long long>(result.elapsedMs + 0.5) << " ms, saved as " << fileName << '\n';
    return kExitOk;
}

int RunRead(const Args& argsIn, std::ostream& out, std::ostream& err)
{
    Args args = argsIn;
    ModuleChoice choice;
    if (auto error = TakeModuleOptions(args, choice); !error.empty())
        return UsageError("read", error, err);
    bool raw = false;
    std::string templateFile;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--raw") {
            raw = true;
        } else if (a == "-o") {
            if (i + 1 >= args.size() || args[i + 1].empty())
                return UsageError("read", "-o needs a template file name", err);
            templateFile = args[++i];
        } else {
            return UsageError("read", "unknown argument '" + a + "'", err);
        }
    }
    if (raw && !templateFile.empty())
        return UsageError("read", "choose one of --raw and -o", err);
    // A template that does not end in .mpf could not be loaded again.
    if (!templateFile.empty() && !IsTemplateFileName(templateFile))
        return UsageError("read", "a template file name ends in .mpf", err);
    if (!templateFile.empty())
        return ReadToTemplate(choice, templateFile, out, err);
    if (!raw)
        return UsageError("read",
                          "say what to do with the settings: --raw prints every response, -o FILE.mpf saves them", err);

    ModuleSession session(choice);
    if (!session.WaitForModule(err))
        return kExitFailure;
    // Responses printed on the same terminal would break into the line: it shows while they go elsewhere.
    ProgressLine progress(err, ProgressLine::OnTerminal(err) && !ProgressLine::OnTerminal(out));
    const ReadResult result = RunBulkRead(
        session,
        [&out](std::uint8_t code, const tduomenys& data) {
            char hex[3];
            std::snprintf(hex, sizeof hex, "%02X", code);
            out << hex << ' ' << BytesToHex(data, 0, static_cast<int>(data.size())) << '\n';
        },
        &progress);
    if (!result.completed)
        return ReportFailure(session.Link(), err);
    out << result.pairs << " request/response pairs in " << static_cast<long long>(result.elapsedMs + 0.5) << " ms\n";
    return kExitOk;
}

int RunBenchRead(const Args& argsIn, std::ostream& out, std::ostream& err)
{
    Args args = argsIn;
    ModuleChoice choice;
    if (auto error = TakeModuleOptions(args, choice); !error.empty())
        return UsageError("bench read", error, err);
    int rttMs = 2;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--rtt" && i + 1 < args.size()) {
            try {
                rttMs = std::stoi(args[++i]);
            } catch (const std::exception&) {
                rttMs = -1;
            }
            if (rttMs < 0 || rttMs > 10000)
                return UsageError("bench read", "--rtt takes milliseconds from 0 to 10000", err);
        } else {
            return UsageError("bench read", "unknown argument '" + args[i] + "'", err);
        }
    }
    if (!choice.demo)
        return UsageError("bench read", "the benchmark runs against the simulator: add --demo", err);

    sim::SimulatorOptions options;
    options.answerLatencyMs = rttMs;
    ModuleSession session(choice, options);
    if (!session.WaitForModule(err))
        return kExitFailure;
    const ReadResult result = RunBulkRead(session, {});
    if (!result.completed)
        return ReportFailure(session.Link(), err);
    // The protocol's floor: one request per 30 ms send interval, or per answer when the module is slower.
    const double floorMs = static_cast<double>(result.pairs) * std::max(session.Link().SendInterval(), rttMs);
    char line[200];
    std::snprintf(line, sizeof line, "%zu pairs, answer time %d ms: %.0f ms elapsed, floor %.0f ms, ratio %.3f\n",
                  result.pairs, rttMs, result.elapsedMs, floorMs, result.elapsedMs / floorMs);
    out << line;
    return kExitOk;
}

QRL_SUBCOMMAND("read", "[--demo[=PRODUCT] | --serial S] (--raw | -o FILE.mpf)",
               "Read all settings; --raw prints every response (code, payload in hex) and a summary line, -o saves "
               "them as a template.",
               &RunRead);
QRL_SUBCOMMAND("bench read", "--demo[=PRODUCT] [--rtt MS]",
               "Time a full read against a simulator that answers after MS ms, as a ratio to the floor "
               "pairs x max(30 ms, MS).",
               &RunBenchRead);

} // namespace
} // namespace qrl::cli
