// qrl-tool update check against a local HTTP server.

#include "cli/subcommand.h"
#include "cli_runner.h"
#include "support/local_http_server.h"
#include "update/update_description.h"

#include <gtest/gtest.h>
#include <memory>
#include <QCoreApplication>
#include <sstream>

namespace qrl::cli {
namespace {

// The local server runs on the event loop that the command also uses.
struct UpdateCli
{
    ToolResult Run(const Args& args) { return RunCli(args); }
    // Points the check at the local server through --server.
    ToolResult Check() { return Run({"update", "check", "--server", server.Url()}); }

    // QCoreApplication keeps references to argc and argv, so they are static to outlive it.
    static inline int argc = 1;
    static inline char name[] = "qrl_cli_tests";
    static inline char* argv[] = {name, nullptr};
    // Made before the server, whose socket needs the application's event loop.
    std::unique_ptr<QCoreApplication> app =
        QCoreApplication::instance() ? nullptr : std::make_unique<QCoreApplication>(argc, argv);
    test::LocalHttpServer server;
};

// The lines of out after the server's notes (echo and fetches, which depend on this machine's ICMP rights).
std::string Findings(const std::string& out)
{
    // Keeps every line except those starting with one of the server-note prefixes; rfind at
    // position 0 is a starts-with check.
    std::istringstream in(out);
    std::string findings;
    for (std::string line; std::getline(in, line);)
        if (line.rfind("Update server: ", 0) != 0 && line.rfind("  echo", 0) != 0 && line.rfind("  fetched", 0) != 0)
            findings += line + '\n';
    return findings;
}

TEST(CliUpdate, PrintsWhatTheServerOffers)
{
    UpdateCli cli;
    // Keys are matched without regard to case: the lowercase qrl0loaderversion is still read as
    // the program version.
    cli.server.Serve(update::kDescriptionPath, "qrl0loaderversion=1.46\r\n"
                                               "QRL0LOADERLINK=http://example.org/loader.zip\r\n"
                                               "QRL0FIRMWAREVERSION=1.06\r\n"
                                               "QRL0FIRMWARELINK=http://example.org/fw.zip\r\n"
                                               "QRL0FIRMWAREWITHVOICELINK=file:///etc/passwd\r\n"
                                               "FUTLINK=https://example.org/fut.exe\r\n");
    cli.server.Serve(update::kChangelogPath, "v1.06\r\n- faster reconnect\r\n");
    const ToolResult r = cli.Check();
    ASSERT_EQ(r.status, kExitOk) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out.rfind("Update server: " + cli.server.Url() + "\n", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("  fetched " + cli.server.Url() + "/files/QRL0/qrl0updates.txt ("), std::string::npos)
        << r.out;
    // A link that is not http or https is still shown, with a note; changelog lines are indented
    // by two spaces.
    EXPECT_EQ(Findings(r.out),
              "Program update: version 1.46 (this is v1.45), download: http://example.org/loader.zip\n"
              "Firmware version: 1.06\n"
              "Firmware: http://example.org/fw.zip\n"
              "Firmware with English voice messages: file:///etc/passwd  (not an http or https link: it would not "
              "be opened)\n"
              "Firmware upgrade tool: https://example.org/fut.exe\n"
              "Changelog:\n"
              "  v1.06\n"
              "  - faster reconnect\n");
}

TEST(CliUpdate, UpToDateIsSuccessWithoutDescriptionIsFailure)
{
    UpdateCli cli;
    // With no description served, the server answers 404 Not Found and the check fails, giving
    // that reason.
    ToolResult r = cli.Check();
    EXPECT_EQ(r.status, kExitFailure);
    EXPECT_NE(r.err.find("qrl-tool update check: no update information: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Not Found"), std::string::npos) << r.err;

    cli.server.Serve(update::kDescriptionPath, "QRL0LOADERVERSION=1.45\n");
    // An equal version is success, and a missing changelog is reported in the output, not as a
    // failure.
    r = cli.Check();
    EXPECT_EQ(r.status, kExitOk) << r.err;
    EXPECT_EQ(Findings(r.out), "Program: newest version 1.45, this is v1.45: no program update offered\n"
                               "Changelog: none (" +
                                   cli.server.Url() +
                                   "/files/QRL0/qrl0changelog.txt: the server answered 404 Not Found)\n");

    cli.server.Serve(update::kDescriptionPath,
                     "QRL0LOADERVERSION=1.46\nQRL0LOADERLINK=http://x/" + std::string(2000, 'a') + "\n");
    r = cli.Check();
    EXPECT_EQ(r.status, kExitFailure);
    EXPECT_NE(r.err.find("the update description was refused: line 2 has 2024 bytes; lines of at most 1024 bytes "
                         "are taken"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(Findings(r.out), "");
}

TEST(CliUpdate, BadArguments)
{
    UpdateCli cli;
    // Each case fails as a usage error before any request is sent, which the empty request list at
    // the end confirms.
    const Args cases[] = {
        {"update", "check", "--server"},
        {"update", "check", "--server", "ftp://example.org"},
        {"update", "check", "--server=http://example.org/files"},
        {"update", "check", "--server", "127.0.0.1:8080"},
        {"update", "check", "--server", "http://a", "--server", "http://b"},
        {"update", "check", "now"},
        {"update"},
    };
    for (const Args& args : cases) {
        SCOPED_TRACE(args.back());
        const ToolResult r = cli.Run(args);
        EXPECT_EQ(r.status, kExitUsage);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err, "");
    }
    EXPECT_TRUE(cli.server.Requests().empty());
}

} // namespace
} // namespace qrl::cli
