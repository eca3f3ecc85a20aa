/*
 * Keeps the table of sub-commands and dispatches a command line to one of them. Each
 * QRL_SUBCOMMAND calls RegisterSubCommand during static initialization. The table is a
 * function-local static, so it exists before the first registration whatever order translation
 * units are initialized in. RunTool handles help, picks the command whose words match the most
 * leading arguments, and turns a thrown std::exception into exit 1.
 */
#include "cli/subcommand.h"

#include <algorithm>
#include <sstream>

namespace qrl::cli {
namespace {

std::vector<SubCommand>& Registry()
{
    static std::vector<SubCommand> registry;
    return registry;
}

std::vector<std::string> Words(const std::string& name)
{
    std::istringstream in(name);
    std::vector<std::string> words;
    // Splitting on any whitespace means repeated blanks in a name never make empty words.
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

void PrintHelp(std::ostream& out)
{
    out << "Usage: qrl-tool COMMAND [ARGUMENTS]\n\n"
           "Configuration and diagnostics of QRL0 / QRL1 modules from the command line.\n"
           "Options --demo[=PRODUCT] attach the built-in module simulator instead of a USB module; with --demo,\n"
           "--demo-faults drop=P,repeat=P,garbage=P,latency=MS,unplug=N,seed=S makes it misbehave (P a\n"
           "probability per report from 0 to 1, MS its answer latency, N the reports after which it is unplugged).\n\n"
           "Commands:\n";
    std::vector<SubCommand> sorted = Registry();
    // A sorted copy is used, so help lists commands by name whatever their registration order.
    std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    for (const SubCommand& c : sorted) {
        out << "  " << c.name;
        if (!c.usage.empty())
            out << ' ' << c.usage;
        out << "\n      " << c.summary << '\n';
    }
    out << "\nExit status: 0 success, 1 the work failed, 2 bad arguments or unreadable input.\n";
}

} // namespace

bool RegisterSubCommand(SubCommand command)
{
    Registry().push_back(std::move(command));
    return true;
}

const std::vector<SubCommand>& SubCommands()
{
    return Registry();
}

int UsageError(const std::string& name, const std::string& message, std::ostream& err)
{
    err << "qrl-tool " << name << ": " << message << '\n';
    return kExitUsage;
}

int RunTool(const Args& args, std::ostream& out, std::ostream& err)
{
    if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        // Without arguments the help is a usage error on err with exit 2; when asked for, it goes
        // to out with exit 0.
        PrintHelp(args.empty() ? err : out);
        return args.empty() ? kExitUsage : kExitOk;
    }
    // The longest registered name that matches the leading arguments wins ("bench read" over "read").
    const SubCommand* best = nullptr;
    std::size_t bestWords = 0;
    for (const SubCommand& c : Registry()) {
        const auto words = Words(c.name);
        // A name with no more words than the best so far is skipped, so of duplicate names the
        // first registered wins.
        if (words.size() > args.size() || words.size() <= bestWords)
            continue;
        if (std::equal(words.begin(), words.end(), args.begin())) {
            best = &c;
            bestWords = words.size();
        }
    }
    if (!best) {
        err << "qrl-tool: unknown command '" << args[0] << "'; try qrl-tool --help\n";
        return kExitUsage;
    }
    const Args rest(args.begin() + static_cast<std::ptrdiff_t>(bestWords), args.end());
    // Only the first argument after the name is taken as a request for help.
    if (!rest.empty() && (rest[0] == "--help" || rest[0] == "-h")) {
        out << "Usage: qrl-tool " << best->name << ' ' << best->usage << "\n" << best->summary << '\n';
        return kExitOk;
    }
    try {
        return best->run(rest, out, err);
    } catch (const std::exception& e) {
        err << "qrl-tool " << best->name << ": " << e.what() << '\n';
        return kExitFailure;
    }
}

} // namespace qrl::cli
