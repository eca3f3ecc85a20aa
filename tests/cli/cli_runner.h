#pragma once

// Runs qrl-tool in the test's process, as the shell would: the arguments after the program name, standard
// input from a text, and what it printed on each stream.

#include "cli/subcommand.h"

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace qrl::cli {

struct ToolResult
{
    int status = 0;
    std::string out;
    std::string err;
};

inline ToolResult RunCli(const Args& args, const std::string& input = {})
{
    std::istringstream in(input);
    std::streambuf* const saved = std::cin.rdbuf(in.rdbuf());
    std::ostringstream out, err;
    const int status = RunTool(args, out, err);
    std::cin.rdbuf(saved);
    return {status, out.str(), err.str()};
}

// The lines of a text without their line ends.
inline std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

} // namespace qrl::cli
