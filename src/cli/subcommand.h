#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace qrl::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1; // the work itself failed: no module, a time-out, a refused write
inline constexpr int kExitUsage = 2;   // a bad argument or an unreadable input; nothing was written

using Args = std::vector<std::string>;
using RunFunction = int (*)(const Args& args, std::ostream& out, std::ostream& err);

// One sub-command of qrl-tool. Its name may have several words ("gsl decrypt"); the arguments
// handed to Run are those after the name.
struct SubCommand
{
    std::string name;
    std::string usage;   // the arguments after the name, as --help shows them
    std::string summary; // one line
    RunFunction run;
};

// Each sub-command source registers itself with one static QRL_SUBCOMMAND(...).
bool RegisterSubCommand(SubCommand command);
const std::vector<SubCommand>& SubCommands();

// Runs qrl-tool with the given arguments (without the program name); returns the exit status.
int RunTool(const Args& args, std::ostream& out, std::ostream& err);

// Prints "qrl-tool NAME: MESSAGE" on err and returns kExitUsage.
int UsageError(const std::string& name, const std::string& message, std::ostream& err);

} // namespace qrl::cli

#define QRL_SUBCOMMAND_CAT2(a, b) a##b
#define QRL_SUBCOMMAND_CAT(a, b) QRL_SUBCOMMAND_CAT2(a, b)
#define QRL_SUBCOMMAND(...)                                                                                            \
    static const bool QRL_SUBCOMMAND_CAT(qrlSubCommand_, __LINE__) = ::qrl::cli::RegisterSubCommand({__VA_ARGS__})
