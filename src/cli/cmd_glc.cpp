// qrl-tool glc read: the compressed log of a module (or of the simulator) into a ".glc" file.
// qrl-tool glc show: the decoded items and statistics of a ".glc" file.

#include "cli/module_session.h"
#include "cli/progress_line.h"
#include "cli/subcommand.h"
#include "mlc/compressed_log_transfer.h"
#include "mlc/log_decompressor.h"
#include "mlc/mlc_texts.h"
#include "sim/compressed_log_data.h"
#include "sim/module_simulator.h"
#include "util/codepage.h"

#include <chrono>
#include <string>

namespace qrl::cli {
namespace {

// NUL characters (what is left of the module's 16-bit texts) are dropped, as the window's copy does.
std::string Utf8(const WideString& text)
{
    WideString clean;
    clean.reserve(text.size());
    for (char16_t c : text) {
        if (c != 0)
            clean += c;
    }
    return WideToUtf8(clean);
}

void PrintLog(const tLogDecompressor& log, std::ostream& out)
{
    for (const TMLCItemData& item : log.Items()) {
        out << Utf8(item.Text1) << '\t' << Utf8(item.Text2) << '\t' << Utf8(item.Text3) << '\t'
            << MlcColorText(item.Color) << '\t' << item.Code << '\n';
    }
    out << Utf8(MlcDoneText(log.EventCount(), log.ByteCount())) << '\n';
    for (const WideString& line : MlcStatisticsLines(log.Events()))
        out << Utf8(line) << '\n';
}

int RunGlcShow(const Args& args, std::ostream& out, std::ostream& err)
{
    constexpr const char* kName = "glc show";
    if (args.size() == 1 && args[0].size() > 1 && args[0][0] == '-')
        return UsageError(kName, "unknown option '" + args[0] + "'", err);
    if (args.size() != 1)
        return UsageError(kName, "wrong number of arguments; usage: qrl-tool glc show FILE.glc", err);

    tLogDecompressor log;
    log.OnMessage = [&err](const std::string& text) { err << "qrl-tool " << kName << ": " << text << '\n'; };
    log.OnError = log.OnMessage;
    const bool loaded = log.LoadFromFile(args[0]);
    // A damaged file still shows the events before the damage; the exit status tells it was damaged.
    if (loaded || log.EventCount() > 0) {
        log.DecodeAll();
        PrintLog(log, out);
    }
    return loaded ? kExitOk : kExitUsage;
}

// The module answers each request at once; this long without an event means it stopped.
constexpr auto kAnswerTimeout = std::chrono::milliseconds(TQRL2::kReadTimeoutMs);

// Takes "-o FILE", "-o=FILE" or "--output FILE" out of args.
std::string TakeOutput(Args& args, std::string& output)
{
    Args rest;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "-o" || a == "--output") {
            if (i + 1 >= args.size())
                return a + " needs a file name";
            output = args[++i];
        } else if (a.rfind("-o=", 0) == 0 || a.rfind("--output=", 0) == 0) {
            output = a.substr(a.find('=') + 1);
        } else {
            rest.push_back(a);
        }
    }
    args = std::move(rest);
    return {};
}

// Runs the transfer to its end marker; false (and the reason on err) when the module went away or stopped
// answering. The module does not say how many events it holds: the progress line counts the events read.
bool Transfer(ModuleSession& session, tCompressedLogTransfer& transfer, ProgressLine& progress, std::ostream& err)
{
    TQRL2& link = session.Link();
    transfer.Start();
    while (!transfer.Complete()) {
        const int before = transfer.Answers();
        progress.Show("reading events", static_cast<std::size_t>(before), std::nullopt);
        const bool progressed = session.RunUntil(
            [&] { return transfer.Complete() || transfer.Answers() != before || !link.Connected(); }, kAnswerTimeout);
        if (!progressed || !link.Connected())
            progress.Finish();
        if (!link.Connected()) {
            err << "The module was disconnected during the read, after " << transfer.Answers() << " events.\n";
            return false;
        }
        if (!progressed) {
            err << "The module stopped answering: no event for " << kAnswerTimeout.count() / 1000 << " s after "
                << transfer.Answers() << " events.\n";
            return false;
        }
    }
    progress.Show("reading events", static_cast<std::size_t>(transfer.Answers()), std::nullopt);
    progress.Finish();
    // Let the restart of the live log go out before the session ends.
    session.RunUntil([&link] { return link.IsSendIdle(); }, std::chrono::seconds(1));
    return true;
}

int RunGlcRead(const Args& argsIn, std::ostream& out, std::ostream& err)
{
    constexpr const char* kName = "glc read";
    Args args = argsIn;
    ModuleChoice choice;
    std::string output;
    if (auto error = TakeModuleOptions(args, choice); !error.empty())
        return UsageError(kName, error, err);
    if (auto error = TakeOutput(args, output); !error.empty())
        return UsageError(kName, error, err);
    if (!args.empty())
        return UsageError(kName, "unknown argument '" + args[0] + "'", err);
    if (output.empty())
        return UsageError(kName, "say where the log goes: -o FILE.glc", err);

    ModuleSession session(choice);
    if (!session.WaitForModule(err))
        return kExitFailure;

    ProgressLine progress(err);
    tLogDecompressor log;
    log.OnError = [&err, &progress](const std::string& text) {
        progress.Finish();
        err << "qrl-tool " << kName << ": " << text << '\n';
    };
    tCompressedLogTransfer transfer(session.Link(), log);
    if (!Transfer(session, transfer, progress, err))
        return kExitFailure;
    if (!log.SaveToFile(output, true, true))
        return kExitFailure;
    out << Utf8(MlcDoneText(log.EventCount(), log.ByteCount())) << '\n';
    return kExitOk;
}

} // namespace

QRL_SUBCOMMAND("glc read", "[--demo[=PRODUCT] | --serial S] -o FILE.glc",
               "Read the module's compressed log and save its events to FILE.glc.", &RunGlcRead);
QRL_SUBCOMMAND("glc show", "FILE.glc",
               "Print the decoded items, event count and statistics of a compressed-log file (*.glc).", &RunGlcShow);

} // namespace qrl::cli
