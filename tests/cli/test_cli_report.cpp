// qrl-tool config report: the demo module's template as a report in HTML and PDF, and the refusals: a template
// that does not load, a report name or argument that is not taken, a file that cannot be written.

#include "cli/subcommand.h"
#include "cli_runner.h"
#include "report/config_report.h"
#include "settings/session_ops.h"
#include "settings/template_file.h"
#include "sim/demo_module.h"
#include "support/demo_read.h"
#include "support/temp_dir.h"
#include "util/ini.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace qrl::cli {
namespace {

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// The demo module keeps the access PIN of the factory.
constexpr const char* kFactoryAccessPin = "2604";

std::string Row(const std::string& setting, const std::string& value)
{
    return "<tr><td>" + setting + "</td><td>" + value + "</td></tr>";
}

class CliReport : public ::testing::Test
{
protected:
    // The delivered language file and catalogues, as beside the installed program.
    CliReport() { SetProgramFolderForTesting(QRL_DATA_DIR); }
    ~CliReport() override { SetProgramFolderForTesting(""); }

    // The template `read --demo -o` saves, made on a virtual clock.
    std::string DemoTemplate()
    {
        const std::string file = dir.File("demo.mpf");
        test::DemoRead demo;
        const TemplateSave save = SaveTemplate(demo.config, demo.link, file);
        EXPECT_TRUE(save.ok()) << save.error;
        return file;
    }

    test::TempDir dir;
};

TEST_F(CliReport, TheDemoTemplateAsHtmlAndPdf)
{
    const std::string demo = DemoTemplate();
    const std::string html = dir.File("report.html");
    ToolResult r = RunCli({"config", "report", demo, "-o", html});
    ASSERT_EQ(r.status, kExitOk) << r.err;
    EXPECT_EQ(r.out, "report written to " + html + "\n");
    const std::string text = test::ReadFileText(html);
    // The template names its model; neither the module's serial number nor its firmware (every recorded
    // header names the same placeholder version).
    for (const std::string& expected :
         {Row("APN", sim::kDemoApn), Row("Channels #1 / Address", "alarm.receiver.example"),
          Row("Channels #1 / Port", "7600"), std::string("<td>QRL1G</td>"),
          Row("Access PIN", std::string(kMaskedSecret))})
        EXPECT_TRUE(Contains(text, expected)) << expected;
    EXPECT_FALSE(Contains(text, kFactoryAccessPin));
    EXPECT_FALSE(Contains(text, "v9.99"));

    r = RunCli({"config", "report", "--show-secrets", demo, "-o", html});
    ASSERT_EQ(r.status, kExitOk) << r.err;
    EXPECT_TRUE(Contains(test::ReadFileText(html), Row("Access PIN", kFactoryAccessPin)));

    const std::string pdf = dir.File("report.pdf");
    r = RunCli({"config", "report", demo, "-o", pdf});
    ASSERT_EQ(r.status, kExitOk) << r.err;
    EXPECT_EQ(r.out, "report written to " + pdf + "\n");
    const std::string bytes = test::ReadFileText(pdf);
    EXPECT_TRUE(bytes.starts_with("%PDF-"));
    EXPECT_GT(bytes.size(), 20000u);
}

TEST_F(CliReport, RefusalsNameTheProblemOnOneLineAndWriteNothing)
{
    const std::string demo = DemoTemplate();
    std::string bytes = test::ReadFileText(demo);
    bytes[kTemplateFileHeaderSize + 3] = static_cast<char>(bytes[kTemplateFileHeaderSize + 3] ^ 0x01);
    const std::string damaged = dir.File("damaged.mpf");
    test::WriteFileText(damaged, bytes);
    const std::string missing = dir.File("missing.mpf");
    const std::string locked = dir.File("locked");
    std::filesystem::create_directory(locked);
    const std::string out = dir.File("out.html");
    const std::string notAFolder = dir.File("file");
    test::WriteFileText(notAFolder, "");

    struct Case
    {
        Args args;
        int status;
        std::string err; // the one line of standard error
        std::string file;
    };
    const std::vector<Case> cases{
        {{"config", "report", missing, "-o", out},
         kExitUsage,
         missing + ": cannot be read (No such file or directory)",
         out},
        {{"config", "report", damaged, "-o", out},
         kExitUsage,
         damaged + ": not a template file (File is corrupted)",
         out},
        {{"config", "report", demo, "-o", dir.File("out.txt")},
         kExitUsage,
         "qrl-tool config report: " + dir.File("out.txt") + ": a report file name ends in .pdf or .html",
         dir.File("out.txt")},
        {{"config", "report", demo},
         kExitUsage,
         "qrl-tool config report: give a template and -o REPORT.pdf or REPORT.html",
         out},
        {{"config", "report", demo, "-o", out, "--secrets"},
         kExitUsage,
         "qrl-tool config report: unknown argument '--secrets'",
         out},
        {{"config", "report", demo, "-o", locked + "/out.html"},
         kExitFailure,
         "qrl-tool config report: " + locked + "/out.html: cannot be written (Permission denied)",
         locked + "/out.html"},
        // A PDF is laid out before it is written; a file stands where its folder would be made.
        {{"config", "report", demo, "-o", notAFolder + "/out.pdf"},
         kExitFailure,
         "qrl-tool config report: " + notAFolder + "/out.pdf: cannot be written (Not a directory)",
         notAFolder + "/out.pdf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.err);
        // Only while the HTML is written: Qt refuses to start a QGuiApplication under another user's rights.
        std::optional<test::ReadOnlyFolder> readOnly;
        if (c.file.starts_with(locked))
            readOnly.emplace(locked);
        const ToolResult r = RunCli(c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(Lines(r.err), std::vector<std::string>{c.err});
        EXPECT_FALSE(std::filesystem::exists(c.file));
    }
}

} // namespace
} // namespace qrl::cli
