// qrl-tool update check: the program's update check from the command line, with what the server offers.

#include "cli/subcommand.h"
#include "update/update_fetcher.h"
#include "update/update_offer.h"
#include "util/ini.h"

#include <memory>
#include <optional>
#include <QCoreApplication>
#include <QEventLoop>

namespace qrl::cli {
namespace {

using namespace qrl::update;

constexpr const char* kName = "update check";

// The event loop the fetch runs on: the program's when it has one, else one made here.
UpdateCheckResult RunCheck(const UpdateAddresses& addresses)
{
    // QCoreApplication keeps references to argc and argv, so they are static. An application made
    // here is destroyed when RunCheck returns; one the program already had is left alone.
    static int argc = 1;
    static char name[] = "qrl-tool";
    static char* argv[] = {name, nullptr};
    std::unique_ptr<QCoreApplication> app;
    if (!QCoreApplication::instance())
        app = std::make_unique<QCoreApplication>(argc, argv);
    std::optional<UpdateCheckResult> result;
    UpdateFetcher fetcher;
    // The callback stores the result. The loop below sleeps until the next event and ends only
    // once that callback has run, so the fetcher and the captured result stay alive for it.
    fetcher.Start(addresses, [&result](UpdateCheckResult r) { result = std::move(r); });
    while (!result)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return *result;
}

// A link as the window would treat it: only http and https links are ever opened.
std::string LinkText(const std::string& link)
{
    // A link that is not http or https is still printed with the note after it, so what the server
    // offered stays visible.
    return IsWebLink(link) ? link : link + "  (not an http or https link: it would not be opened)";
}

void PrintValue(std::ostream& out, const char* label, const std::string& value)
{
    // Empty values are left out, so fields the server did not give print nothing.
    if (!value.empty())
        out << label << ": " << value << '\n';
}

void PrintLink(std::ostream& out, const char* label, const std::string& link)
{
    if (!link.empty())
        out << label << ": " << LinkText(link) << '\n';
}

void PrintFindings(const UpdateCheckResult& result, std::ostream& out)
{
    const UpdateDescription& d = result.description;
    // Without a module only the program's section can be offered.
    const UpdateOffer offer = DecideUpdateOffer(d, result.changelog, kOwnVersion, std::nullopt);
    // Without a program update, the newest version is still named when the description has one;
    // when it has none, nothing is printed.
    if (offer.ProgramUpdate())
        out << "Program update: version " << offer.loaderVersion << " (this is" << kOwnVersion
            << "), download: " << LinkText(offer.loaderLink) << '\n';
    else if (!d.loaderVersion.empty())
        out << "Program: newest version " << d.loaderVersion << ", this is" << kOwnVersion
            << ": no program update offered\n";
    PrintValue(out, "Firmware version", d.firmwareVersion);
    PrintLink(out, "Firmware", d.firmwareLink);
    PrintLink(out, "Firmware with English voice messages", d.firmwareWithVoiceLink);
    PrintLink(out, "Firmware for LT", d.firmwareLtLink);
    PrintLink(out, "Firmware for RU", d.firmwareRuLink);
    PrintLink(out, "Firmware upgrade tool", d.upgradeToolLink);
    // Changelog lines are indented by two spaces. An empty changelog prints none, with the reason
    // in parentheses when there is one.
    if (!result.changelog.empty()) {
        out << "Changelog:\n";
        for (const std::string& line : result.changelog)
            out << "  " << line << '\n';
    } else {
        out << "Changelog: none" << (result.changelogProblem.empty() ? "" : " (" + result.changelogProblem + ")")
            << '\n';
    }
}

int RunUpdateCheck(const Args& args, std::ostream& out, std::ostream& err)
{
    std::optional<std::string> server;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const bool separate = args[i] == "--server";
        if (!separate && args[i].rfind("--server=", 0) != 0)
            return UsageError(kName, "unexpected argument '" + args[i] + "'", err);
        if (server)
            return UsageError(kName, "--server is given twice", err);
        if (separate && i + 1 == args.size())
            return UsageError(kName, "--server needs an address such as http://127.0.0.1:8080", err);
        server = separate ? args[++i] : args[i].substr(9);
    }
    // Without --server the address comes from the UpdateServer key of the Settings section, and an
    // unusable address is reported under whichever source supplied it.
    const std::string address = server ? *server : ReadIniValue("Settings", kUpdateServerKey, kDefaultUpdateServer);
    std::string why;
    const std::optional<UpdateAddresses> addresses = AddressesOnServer(address, &why);
    if (!addresses)
        return UsageError(kName, (server ? "--server: " : "Settings.ini UpdateServer: ") + why, err);

    out << "Update server: " << address << '\n';
    const UpdateCheckResult result = RunCheck(*addresses);
    // Notes are printed before the description is checked, so they appear even when the check
    // fails with exit 1.
    for (const std::string& note : result.notes)
        out << "  " << note << '\n';
    if (!result.description.found) {
        err << "qrl-tool " << kName << ": no update information: " << result.descriptionProblem << '\n';
        return kExitFailure;
    }
    PrintFindings(result, out);
    return kExitOk;
}

} // namespace

QRL_SUBCOMMAND(kName, "[--server URL]",
               "Ask the update server (Settings.ini UpdateServer, or URL such as http://127.0.0.1:8080) for newer "
               "versions of this program, the firmware and the upgrade tool; exit 1 when it gives no valid "
               "description.",
               &RunUpdateCheck);

} // namespace qrl::cli
