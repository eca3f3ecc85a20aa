#include "cli/subcommand.h"
#include "cli_runner.h"

#include <gtest/gtest.h>
#include <regex>
#include <sstream>

namespace qrl::cli {
namespace {

int RunCli(const Args& args, std::string& out, std::string& err)
{
    ToolResult r = cli::RunCli(args);
    out = std::move(r.out);
    err = std::move(r.err);
    return r.status;
}

TEST(CliRead, RawReadOfTheDemoModulePrintsEveryResponseAndASummary)
{
    std::string out, err;
    ASSERT_EQ(RunCli({"read", "--demo=QRL0E4 v1.05.a", "--raw"}, out, err), kExitOk) << err;
    std::istringstream lines(out);
    std::string line;
    int responses = 0;
    std::string last;
    const std::regex response("[0-9A-F]{2} [0-9A-F]*");
    while (std::getline(lines, line)) {
        if (std::regex_match(line, response))
            ++responses;
        last = line;
    }
    // The E4 model reads 5 input settings and 5 input texts where the full table has 6 of each.
    EXPECT_EQ(responses, 351);
    EXPECT_TRUE(std::regex_match(last, std::regex("351 request/response pairs in [0-9]+ ms"))) << last;
    EXPECT_EQ(out.substr(0, 3), "80 ");
}

TEST(CliRead, BadArgumentsAreUsageErrors)
{
    const Args cases[] = {
        {"read", "--demo"},                 // nothing asked for
        {"read", "--demo", "--raw", "--x"}, // unknown option
        {"read", "--demo=", "--raw"},       // empty product
        {"read", "--serial"},               // missing value
        {"bench", "read", "--rtt", "5"},    // the benchmark needs the simulator
        {"bench", "read", "--demo", "--rtt", "-3"},
    };
    for (const Args& args : cases) {
        std::string out, err;
        EXPECT_EQ(RunCli(args, out, err), kExitUsage) << args.back();
        EXPECT_TRUE(out.empty());
        EXPECT_FALSE(err.empty());
    }
}

} // namespace
} // namespace qrl::cli
