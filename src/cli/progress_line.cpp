#include "cli/progress_line.h"

#include "settings/session_flow.h"

#include <algorithm>
#include <iostream>
#include <unistd.h>

namespace qrl::cli {

ProgressLine::ProgressLine(std::ostream& out, bool shown) : out_(out), shown_(shown) {}

ProgressLine::ProgressLine(std::ostream& err) : ProgressLine(err, OnTerminal(err)) {}

bool ProgressLine::OnTerminal(const std::ostream& stream)
{
    if (&stream == &std::cerr)
        return ::isatty(STDERR_FILENO) == 1;
    if (&stream == &std::cout)
        return ::isatty(STDOUT_FILENO) == 1;
    return false;
}

ProgressLine::~ProgressLine()
{
    Finish();
}

void ProgressLine::Show(std::string_view what, std::size_t done, std::optional<std::size_t> total)
{
    if (!shown_)
        return;
    std::string text(what);
    text += ' ';
    if (total)
        text += std::to_string(std::min(done, *total)) + "/" + std::to_string(*total);
    else
        text += std::to_string(done);
    if (text == line_)
        return;
    // A carriage return goes back to the start of the line; blanks cover the rest of a longer text before.
    const std::size_t blanks = line_.size() > text.size() ? line_.size() - text.size() : 0;
    out_ << '\r' << text << std::string(blanks, ' ');
    out_.flush();
    line_ = std::move(text);
}

void ProgressLine::Finish()
{
    if (line_.empty())
        return;
    out_ << '\n';
    out_.flush();
    line_.clear();
}

void ShowBulkRead(ProgressLine& progress, std::string_view what, const TQRL2& link)
{
    if (!progress.Shown())
        return;
    if (link.ReadingAll()) {
        const ReadProgress read =
            BulkReadProgress(link.CommandTable(), link.LastRequest(), link.FirmwareVersion(), link.FirmwareVariant());
        progress.Show(what, read.done, read.total);
        return;
    }
    // The table forgets its rows once the read is over: a completed read shows every item read.
    if (link.Connected() && !link.ReadTimedOut()) {
        const std::size_t total = link.CommandTable().PairsToRead(link.FirmwareVersion(), link.FirmwareVariant());
        progress.Show(what, total, total);
    }
}

} // namespace qrl::cli
