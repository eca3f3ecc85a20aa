/*
 * Passes the arguments after the program name to RunTool; its result is the exit status.
 */
#include "cli/subcommand.h"

#include <iostream>

int main(int argc, char** argv)
{
    qrl::cli::Args args(argv + 1, argv + argc);
    return qrl::cli::RunTool(args, std::cout, std::cerr);
}
