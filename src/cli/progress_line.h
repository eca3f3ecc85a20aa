#pragma once

// The progress line of a long sub-command: "reading 120/353" rewritten in place on standard error while a
// person watches it on a terminal, and nothing at all when standard error goes to a file or a pipe, so what
// scripts read stays the same.

#include "link/qrl2.h"

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace qrl::cli {

class ProgressLine
{
public:
    // Writes to out only when shown is true.
    ProgressLine(std::ostream& out, bool shown);
    // The line of a sub-command on its err stream: shown while that is the program's standard error and
    // standard error is a terminal (tests hand sub-commands string streams: they never see it).
    explicit ProgressLine(std::ostream& err);

    // Whether a sub-command's stream is the program's standard output or error and goes to a terminal.
    static bool OnTerminal(const std::ostream& stream);
    ~ProgressLine();
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    // "\r<what> <done>/<total>", or "\r<what> <done>" when the total is not known, written only when the text
    // changes; what is left of a longer line before is blanked. done is shown at most as total.
    void Show(std::string_view what, std::size_t done, std::optional<std::size_t> total);
    // Ends a line that was shown with a newline, so that what is printed next starts on a line of its own.
    void Finish();

    bool Shown() const { return shown_; }

private:
    std::ostream& out_;
    bool shown_;
    std::string line_; // what the terminal shows now; empty: nothing since the last Finish
};

// Items of the bulk read read so far, of the items to read; all of them once the read has completed.
void ShowBulkRead(ProgressLine& progress, std::string_view what, const TQRL2& link);

} // namespace qrl::cli
