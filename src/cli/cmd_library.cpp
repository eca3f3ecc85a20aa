// qrl-tool library list, show, diff and export: the module library the program keeps (every completed read
// and verified write of a module), read from the command line.

#include "cli/offline_model.h"
#include "cli/subcommand.h"
#include "cli/tool_config.h"
#include "library/library_ops.h"
#include "library/module_library.h"
#include "settings/template_file.h"
#include "util/file_io.h"
#include "util/ini.h"

#include <fstream>
#include <memory>
#include <optional>
#include <QDateTime>
#include <string>

namespace qrl::cli {
namespace {

using library::Entry;
using library::ModuleLibrary;

// The arguments of a library command: --library DIR and -o FILE taken out, the rest in order.
struct LibraryArgs
{
    std::string folder;
    std::string output;
    Args rest;
};

// Returns nullopt only after UsageError has already printed the reason, so callers must not print
// a second message. When takesOutput is false, "-o" is not recognised as an option and is refused
// as an unknown argument.
std::optional<LibraryArgs> ParseLibraryArgs(const std::string& name, const Args& args, bool takesOutput,
                                            std::ostream& err)
{
    // The folder defaults to LibraryFolder(); each "--library DIR" overwrites it, so the last one
    // given wins.
    LibraryArgs parsed;
    parsed.folder = LibraryFolder();
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--library" || (takesOutput && a == "-o")) {
            // An option given as the last word, or followed by an empty word, has no value and is
            // refused.
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                UsageError(name, a + " needs a " + (a == "-o" ? "file name" : "folder"), err);
                return std::nullopt;
            }
            (a == "-o" ? parsed.output : parsed.folder) = args[++i];
        } else if (a.size() > 1 && a[0] == '-') {
            UsageError(name, "unknown argument '" + a + "'", err);
            return std::nullopt;
        } else {
            parsed.rest.push_back(a);
        }
    }
    return parsed;
}

std::string TimeText(std::int64_t timeMs)
{
    // The pattern always gives 19 characters, which is why the time columns are padded to 19.
    return QDateTime::fromMSecsSinceEpoch(timeMs).toString("yyyy-MM-dd HH:mm:ss").toStdString();
}

// Pads a column of a listing.
std::string Column(const std::string& text, std::size_t width)
{
    // There are always at least two spaces after the text, so text longer than the width still
    // stays apart from the next column. For example, Column("SN", 4) gives "SN" followed by four
    // spaces, and Column("ABCDEFG", 4) gives "ABCDEFG" followed by two spaces.
    return text.size() >= width ? text + "  " : text + std::string(width - text.size() + 2, ' ');
}

// What every library command starts with: its arguments checked, the library opened (a rebuilt index is
// said), and for a command about one module, the module's history and the entries its numbers name
// (counted from 1, as `library show` numbers them). status says how the command ends when it cannot go on.
struct LibraryStart
{
    LibraryArgs args;
    std::unique_ptr<ModuleLibrary> library;
    std::vector<Entry> history;
    // These pointers point into history. They survive the return by value because moving a vector
    // keeps its element buffer. A copy of a LibraryStart would still point at the source's
    // elements.
    std::vector<const Entry*> entries; // by the numbers after the serial
    // Any value other than kExitOk is returned unchanged by the calling command.
    int status = kExitOk;
};

struct LibraryUsage
{
    // The exact size rest must have: 0 for list, 1 for show, 2 for export and 3 for diff.
    std::size_t arguments = 0; // the words besides the options: a serial and entry numbers
    const char* message;       // said when their number is wrong
    // When this is set, -o is also compulsory: an empty output fails the check below.
    bool takesOutput = false;
};

LibraryStart StartLibraryCommand(const std::string& name, const Args& args, const LibraryUsage& usage,
                                 std::ostream& err)
{
    LibraryStart start;
    auto parsed = ParseLibraryArgs(name, args, usage.takesOutput, err);
    // A nullopt from ParseLibraryArgs has already been reported, so the usage message is printed
    // only for a wrong word count or a missing -o.
    if (!parsed || parsed->rest.size() != usage.arguments || (usage.takesOutput && parsed->output.empty())) {
        if (parsed)
            UsageError(name, usage.message, err);
        start.status = kExitUsage;
        return start;
    }
    start.args = std::move(*parsed);
    start.library = std::make_unique<ModuleLibrary>(start.args.folder);
    // A notice goes to err but does not end the command; only Available() decides that.
    if (!start.library->Notice().empty())
        err << "qrl-tool " << name << ": " << start.library->Notice() << '\n';
    if (!start.library->Available()) {
        start.status = kExitFailure;
        return start;
    }
    // For library list the work ends here, since there is no serial to look up.
    if (usage.arguments == 0)
        return start;
    const std::string& serial = start.args.rest[0];
    start.history = start.library->History(serial);
    if (start.history.empty()) {
        // An unknown serial is a usage error, not a failure, and status keeps the code UsageError
        // returns.
        start.status = UsageError(name, "no module " + serial + " in the library " + start.library->Folder(), err);
        return start;
    }
    for (std::size_t i = 1; i < start.args.rest.size(); ++i) {
        const std::string& number = start.args.rest[i];
        // Allowing at most eight plain digits keeps stoul from throwing and rejects "", "+2", "-1"
        // and " 3". For example, "0" becomes n = 0 and fails the range test below, while "2" with
        // five entries selects history[1]. "007" is accepted as 7.
        const bool digits =
            !number.empty() && number.size() < 9 && number.find_first_not_of("0123456789") == std::string::npos;
        const std::size_t n = digits ? std::stoul(number) : 0;
        if (n < 1 || n > start.history.size()) {
            start.status = UsageError(
                name, "no entry '" + number + "': the module has entries 1 to " + std::to_string(start.history.size()),
                err);
            return start;
        }
        // Numbers count from 1, as library show prints them. A number may repeat, so "diff S 2 2"
        // compares an entry with itself.
        start.entries.push_back(&start.history[n - 1]);
    }
    return start;
}

int RunLibraryList(const Args& args, std::ostream& out, std::ostream& err)
{
    const LibraryStart start =
        StartLibraryCommand("library list", args, {0, "takes no arguments but --library DIR"}, err);
    if (start.status != kExitOk)
        return start.status;
    const auto modules = start.library->Modules();
    if (modules.empty()) {
        out << "The library " << start.library->Folder() << " keeps no module yet.\n";
        return kExitOk;
    }
    // The header widths are the same as the row widths, so the columns line up.
    out << Column("SERIAL", 12) << Column("PRODUCT", 18) << Column("OWNER", 16) << Column("LAST SEEN", 19)
        << "ENTRIES\n";
    for (const library::KnownModule& m : modules)
        out << Column(m.serial, 12) << Column(m.product, 18) << Column(m.owner, 16)
            << Column(TimeText(m.lastSeenMs), 19) << m.entries << '\n';
    return kExitOk;
}

int RunLibraryShow(const Args& args, std::ostream& out, std::ostream& err)
{
    const LibraryStart start = StartLibraryCommand("library show", args, {1, "give one serial number"}, err);
    if (start.status != kExitOk)
        return start.status;
    out << Column("N", 4) << Column("TIME", 19) << Column("WHAT", 15) << Column("PRODUCT", 18) << Column("OWNER", 16)
        << "FILE\n";
    // The number printed is i + 1, the same numbering that diff and export accept.
    for (std::size_t i = 0; i < start.history.size(); ++i) {
        const Entry& e = start.history[i];
        out << Column(std::to_string(i + 1), 4) << Column(TimeText(e.timeMs), 19)
            << Column(std::string(library::KindText(e.kind)), 15) << Column(e.module.product, 18)
            << Column(e.module.owner, 16) << e.file << '\n';
    }
    return kExitOk;
}

int RunLibraryDiff(const Args& args, std::ostream& out, std::ostream& err)
{
    constexpr const char* kName = "library diff";
    const LibraryStart start = StartLibraryCommand(kName, args, {3, "give a serial number and two entry numbers"}, err);
    if (start.status != kExitOk)
        return start.status;
    // The two kept files are compared through a configuration model built without a connected
    // module.
    const auto like = MakeOfflineModel(err);
    std::string error;
    const auto changes =
        library::DescribeDifference(*like->config, start.entries[0]->file, start.entries[1]->file, &error);
    if (!changes) {
        err << "qrl-tool " << kName << ": " << error << '\n';
        return kExitFailure;
    }
    for (const SettingChange& c : *changes)
        out << PlaceText(c.place) << ": " << c.before << " -> " << c.after << '\n';
    // An empty difference is still a success and gets a sentence instead of silence.
    if (changes->empty())
        out << "The entries hold the same settings.\n";
    return kExitOk;
}

int RunLibraryExport(const Args& args, std::ostream& out, std::ostream& err)
{
    constexpr const char* kName = "library export";
    const LibraryStart start = StartLibraryCommand(
        kName, args, {2, "give a serial number, an entry number and -o FILE.mpf", /*takesOutput=*/true}, err);
    if (start.status != kExitOk)
        return start.status;
    const std::string& output = start.args.output;
    // The name is checked only after the serial and entry number are resolved, so a bad number is
    // reported first.
    if (!IsTemplateFileName(output))
        return UsageError(kName, "a template file name ends in .mpf", err);
    const Entry& entry = *start.entries[0];
    // The kept file is copied only when it still is a whole template.
    std::ifstream in(entry.file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that fails to open leaves failbit set without eofbit, so it is reported here. A file
    // read to its end leaves the stream good, because the iterators read the buffer and do not set
    // the stream's state.
    if (!in.good() && !in.eof()) {
        err << "qrl-tool " << kName << ": " << entry.file << ": cannot be read\n";
        return kExitFailure;
    }
    // The bytes must parse as a template, but the original bytes are what gets written, so the
    // exported file is identical to the kept one.
    const TemplateLoadResult loaded = ParseTemplateFile(bytes);
    if (!loaded.ok()) {
        err << "qrl-tool " << kName << ": " << TemplateProblem(entry.file, loaded) << '\n';
        return kExitFailure;
    }
    std::error_code ec;
    if (!WriteFileAtomically(output, bytes, &ec)) {
        err << "qrl-tool " << kName << ": " << output << ": cannot be written (" << ec.message() << ")\n";
        return kExitFailure;
    }
    // The serial and entry number are echoed as typed, so "007" appears as given.
    out << "Entry " << start.args.rest[1] << " of " << start.args.rest[0] << " saved as " << output << '\n';
    return kExitOk;
}

} // namespace

QRL_SUBCOMMAND("library list", "[--library DIR]", "the modules the program's library keeps", RunLibraryList);
QRL_SUBCOMMAND("library show", "SERIAL [--library DIR]", "the kept configurations of one module, numbered",
               RunLibraryShow);
QRL_SUBCOMMAND("library diff", "SERIAL N M [--library DIR]", "the settings that differ between two kept configurations",
               RunLibraryDiff);
QRL_SUBCOMMAND("library export", "SERIAL N -o FILE.mpf [--library DIR]", "a kept configuration as a template file",
               RunLibraryExport);

} // namespace qrl::cli
