// qrl-tool library list, show, diff and export: the module library the program keeps (every completed read
// and verified write of a module), read from the command line.

#include "cli/subcommand.h"
#include "cli/tool_config.h"
#include "library/library_ops.h"
#include "library/module_library.h"
#include "link/sim_bus.h"
#include "link/virtual_clock.h"
#include "settings/template_file.h"
#include "util/file_io.h"
#include "util/ini.h"

#include <cstdio>
#include <fstream>
#include <iomanip>
#include <memory>
#include <optional>
#include <QDateTime>
#include <sstream>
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

std::optional<LibraryArgs> ParseLibraryArgs(const std::string& name, const Args& args, bool takesOutput,
                                            std::ostream& err)
{
    LibraryArgs parsed;
    parsed.folder = LibraryFolder();
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--library" || (takesOutput && a == "-o")) {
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

// The library, or nullptr after one line saying why it cannot be used. A rebuilt index is said too.
std::unique_ptr<ModuleLibrary> OpenLibrary(const std::string& name, const std::string& folder, std::ostream& err)
{
    auto library = std::make_unique<ModuleLibrary>(folder);
    if (!library->Notice().empty())
        err << "qrl-tool " << name << ": " << library->Notice() << '\n';
    if (!library->Available())
        return nullptr;
    return library;
}

std::string TimeText(std::int64_t timeMs)
{
    return QDateTime::fromMSecsSinceEpoch(timeMs).toString("yyyy-MM-dd HH:mm:ss").toStdString();
}

// Pads a column of a listing.
std::string Column(const std::string& text, std::size_t width)
{
    return text.size() >= width ? text + "  " : text + std::string(width - text.size() + 2, ' ');
}

// The history of a module, or a usage error naming the serial.
std::optional<std::vector<Entry>> HistoryOf(const std::string& name, const ModuleLibrary& library,
                                            const std::string& serial, std::ostream& err)
{
    std::vector<Entry> history = library.History(serial);
    if (history.empty()) {
        UsageError(name, "no module " + serial + " in the library " + library.Folder(), err);
        return std::nullopt;
    }
    return history;
}

// Entry N of a history (counted from 1 as `library show` numbers them).
const Entry* EntryNumber(const std::string& name, const std::vector<Entry>& history, const std::string& number,
                         std::ostream& err)
{
    std::size_t n = 0;
    const bool digits =
        !number.empty() && number.size() < 9 && number.find_first_not_of("0123456789") == std::string::npos;
    if (digits)
        n = std::stoul(number);
    if (n < 1 || n > history.size()) {
        UsageError(name, "no entry '" + number + "': the module has entries 1 to " + std::to_string(history.size()),
                   err);
        return nullptr;
    }
    return &history[n - 1];
}

int RunLibraryList(const Args& args, std::ostream& out, std::ostream& err)
{
    constexpr const char* kName = "library list";
    const auto parsed = ParseLibraryArgs(kName, args, false, err);
    if (!parsed)
        return kExitUsage;
    if (!parsed->rest.empty())
        return UsageError(kName, "takes no arguments but --library DIR", err);
    const auto library = OpenLibrary(kName, parsed->folder, err);
    if (!library)
        return kExitFailure;
    const auto modules = library->Modules();
    if (modules.empty()) {
        out << "The library " << library->Folder() << " keeps no module yet.\n";
        return kExitOk;
    }
    out << Column("SERIAL", 12) << Column("PRODUCT", 18) << Column("OWNER", 16) << Column("LAST SEEN", 19)
        << "ENTRIES\n";
    for (const library::KnownModule& m : modules)
        out << Column(m.serial, 12) << Column(m.product, 18) << Column(m.owner, 16)
            << Column(TimeText(m.lastSeenMs), 19) << m.entries << '\n';
    return kExitOk;
}

int RunLibraryShow(const Args& args, std::ostream& out, std::ostream& err)
{
    constexpr const char* kName = "library show";
    const auto parsed = ParseLibraryArgs(kName, args, false, err);
    if (!parsed)
        return kExitUsage;
    if (parsed->rest.size() != 1)
        return UsageError(kName, "give one serial number", err);
    const auto library = OpenLibrary(kName, parsed->folder, err);
    if (!library)
        return kExitFailure;
    const auto history = HistoryOf(kName, *library, parsed->rest[0], err);
    if (!history)
        return kExitUsage;
    out << Column("N", 4) << Column("TIME", 19) << Column("WHAT", 15) << Column("PRODUCT", 18) << Column("OWNER", 16)
        << "FILE\n";
    for (std::size_t i = 0; i < history->size(); ++i) {
        const Entry& e = (*history)[i];
        out << Column(std::to_string(i + 1), 4) << Column(TimeText(e.timeMs), 19)
            << Column(std::string(library::KindText(e.kind)), 15) << Column(e.module.product, 18)
            << Column(e.module.owner, 16) << e.file << '\n';
    }
    return kExitOk;
}

int RunLibraryDiff(const Args& args, std::ostream& out, std::ostream& err)
{
    constexpr const char* kName = "library diff";
    const auto parsed = ParseLibraryArgs(kName, args, false, err);
    if (!parsed)
        return kExitUsage;
    if (parsed->rest.size() != 3)
        return UsageError(kName, "give a serial number and two entry numbers", err);
    const auto library = OpenLibrary(kName, parsed->folder, err);
    if (!library)
        return kExitFailure;
    const auto history = HistoryOf(kName, *library, parsed->rest[0], err);
    if (!history)
        return kExitUsage;
    const Entry* before = EntryNumber(kName, *history, parsed->rest[1], err);
    const Entry* after = before ? EntryNumber(kName, *history, parsed->rest[2], err) : nullptr;
    if (!after)
        return kExitUsage;

    VirtualClock clock;
    SimBus bus{clock};
    TQRL2 link{bus, clock, ""};
    const std::unique_ptr<ModuleConfig> like = MakeToolConfig(err);
    like->Attach(link, clock);
    std::string error;
    const auto changes = library::DescribeDifference(*like, before->file, after->file, &error);
    like->Detach();
    if (!changes) {
        err << "qrl-tool " << kName << ": " << error << '\n';
        return kExitFailure;
    }
    for (const SettingChange& c : *changes)
        out << PlaceText(c.place) << ": " << c.before << " -> " << c.after << '\n';
    if (changes->empty())
        out << "The entries hold the same settings.\n";
    return kExitOk;
}

int RunLibraryExport(const Args& args, std::ostream& out, std::ostream& err)
{
    constexpr const char* kName = "library export";
    const auto parsed = ParseLibraryArgs(kName, args, true, err);
    if (!parsed)
        return kExitUsage;
    if (parsed->rest.size() != 2 || parsed->output.empty())
        return UsageError(kName, "give a serial number, an entry number and -o FILE.mpf", err);
    if (!IsTemplateFileName(parsed->output))
        return UsageError(kName, "a template file name ends in .mpf", err);
    const auto library = OpenLibrary(kName, parsed->folder, err);
    if (!library)
        return kExitFailure;
    const auto history = HistoryOf(kName, *library, parsed->rest[0], err);
    if (!history)
        return kExitUsage;
    const Entry* entry = EntryNumber(kName, *history, parsed->rest[1], err);
    if (!entry)
        return kExitUsage;
    // The kept file is copied only when it still is a whole template.
    std::ifstream in(entry->file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) {
        err << "qrl-tool " << kName << ": " << entry->file << ": cannot be read\n";
        return kExitFailure;
    }
    const TemplateLoadResult loaded = ParseTemplateFile(bytes);
    if (!loaded.ok()) {
        err << "qrl-tool " << kName << ": " << TemplateProblem(entry->file, loaded) << '\n';
        return kExitFailure;
    }
    std::error_code ec;
    if (!WriteFileAtomically(parsed->output, bytes, &ec)) {
        err << "qrl-tool " << kName << ": " << parsed->output << ": cannot be written (" << ec.message() << ")\n";
        return kExitFailure;
    }
    out << "Entry " << parsed->rest[1] << " of " << parsed->rest[0] << " saved as " << parsed->output << '\n';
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
