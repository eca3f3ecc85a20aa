// The progress line: rewritten in place while a terminal shows it, silent otherwise.

#include "cli/progress_line.h"

#include <gtest/gtest.h>
#include <sstream>

namespace qrl::cli {
namespace {

TEST(CliProgressLine, RewritesOneLineInPlaceAndEndsIt)
{
    std::ostringstream out;
    {
        ProgressLine progress(out, /*shown=*/true);
        progress.Show("reading", 0, 353);
        progress.Show("reading", 0, 353); // nothing new: nothing written
        progress.Show("reading", 12, 353);
        progress.Finish();
        progress.Finish();                           // a line is ended once
        progress.Show("writing", 500, 449);          // never more than the total
        progress.Show("verifying", 3, std::nullopt); // no total known: the count alone, the rest blanked
        progress.Show("verifying", 4, std::nullopt);
    } // the line still shown is ended when the progress goes
    EXPECT_EQ(out.str(), "\rreading 0/353"
                         "\rreading 12/353"
                         "\n"
                         "\rwriting 449/449"
                         "\rverifying 3    "
                         "\rverifying 4"
                         "\n");
}

TEST(CliProgressLine, NothingWithoutATerminal)
{
    std::ostringstream hidden;
    {
        ProgressLine progress(hidden, /*shown=*/false);
        progress.Show("reading", 1, 2);
        progress.Finish();
    }
    EXPECT_EQ(hidden.str(), "");
    // A sub-command's own stream that is not the program's standard error never shows it.
    std::ostringstream err;
    {
        ProgressLine progress(err);
        EXPECT_FALSE(progress.Shown());
        progress.Show("reading", 1, 2);
    }
    EXPECT_EQ(err.str(), "");
    EXPECT_FALSE(ProgressLine::OnTerminal(err));
}

} // namespace
} // namespace qrl::cli
