// The configuration report: every setting the write sends, step by step in words, with the module's facts;
// secrets masked unless asked for; texts from the configuration escaped; written as HTML or PDF, or not at all.

#include "report/config_report.h"
#include "settings/names.h"
#include "settings/settings_listing.h"
#include "sim/demo_module.h"
#include "support/demo_read.h"
#include "support/temp_dir.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace qrl {
namespace {

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// Counts non-overlapping matches, since each search resumes after the end of the previous match.
std::size_t Count(const std::string& text, const std::string& part)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++n;
    return n;
}

// The exact table row the report is expected to write for a setting and its value.
std::string Row(const std::string& setting, const std::string& value)
{
    return "<tr><td>" + setting + "</td><td>" + value + "</td></tr>";
}

// Facts of a fixed module; FirmwareText takes the firmware from the product text, which the first
// test expects to be v1.05.a.
ReportFacts DemoFacts()
{
    ReportFacts facts;
    facts.product = "QRL0E4 v1.05.a";
    facts.serial = "SN-0042";
    facts.firmware = FirmwareText(facts.product);
    facts.date = "2024-05-17";
    return facts;
}

TEST(ConfigReport, DemoModuleSettingsStepByStepInWords)
{
    test::DemoRead demo;
    ReportFacts facts = DemoFacts();
    // Maps an English step name to the heading shown; steps not in the map keep their English
    // name.
    facts.stepHeadings = {{"GSM Modem", "GSM modemas"}};
    const std::string html = BuildConfigReport(demo.config, facts);

    for (const std::string& expected : {
             std::string("<td>QRL0E4 v1.05.a</td>"),
             std::string("<td>SN-0042</td>"),
             std::string("<td>v1.05.a</td>"),
             std::string("<td>2024-05-17</td>"),
             // Headings in the language given, else the English step name.
             std::string("<h2>GSM modemas</h2>"),
             std::string("<h2>Users</h2>"),
             std::string("<h2>GPRS</h2>"),
             // Texts without quotes, ticks as yes or no.
             Row("APN", sim::kDemoApn),
             Row("Channels #1 / Address", "alarm.receiver.example"),
             Row("Channels #1 / Port", "7600"),
             Row("Channels #1 / Account", sim::kDemoAccount),
             Row("Owner name", sim::kDemoOwnerName),
             Row("Users #1 / Number", sim::kDemoUserNumber),
             Row("Address", "remote.service.example"),
             Row("Stay connected", "yes"),
             Row("Use encryption", "no"),
         })
        EXPECT_TRUE(Contains(html, expected)) << expected;
    // The replaced English heading must not appear as well.
    EXPECT_FALSE(Contains(html, "<h2>GSM Modem</h2>"));

    // One row for every leaf of the written view, and the module state it leaves out is not shown.
    const Json listing = ModelJson(demo.config, ModelView::Written);
    // DiffListings against an empty Json yields one entry per leaf, and each must have exactly one
    // row.
    EXPECT_EQ(Count(html, "<tr><td>"), DiffListings(Json(), listing).size());
    EXPECT_FALSE(Contains(html, "Loaded from template"));
}

// One secret of each kind, set to a value no other setting holds.
struct Secret
{
    const char* setting; // the row the report shows it in
    std::string value;
    // Writes the given value into the one setting this secret stands for.
    std::function<void(ModuleConfig&, const std::string&)> set;
};

// Eight secrets, two channel keys among them, so masking is checked per channel as well as per
// kind.
std::vector<Secret> Secrets()
{
    return {
        {"USB password", "usb-Secret7", [](ModuleConfig& c, const std::string& v) { c.Reporting().usbPassword = v; }},
        {"Channels #1 / Key", "0123456789ABCDEF0123456789ABCDEF",
         [](ModuleConfig& c, const std::string& v) { c.Reporting().channels[0].key = v; }},
        {"Channels #2 / Key", "FEDCBA9876543210FEDCBA9876543210",
         [](ModuleConfig& c, const std::string& v) { c.Reporting().channels[1].key = v; }},
        {"Key", "00112233445566778899AABBCCDDEEFF", [](ModuleConfig& c, const std::string& v) { c.Remote().key = v; }},
        {"PC password", "735197", [](ModuleConfig& c, const std::string& v) { c.PanelLink().pcPassword = v; }},
        {"SIM PIN", "86420", [](ModuleConfig& c, const std::string& v) { c.Gsm().simPin = v; }},
        {"Password", "apn-Secret3", [](ModuleConfig& c, const std::string& v) { c.Gsm().password = v; }},
        {"Access PIN", "97531864", [](ModuleConfig& c, const std::string& v) { c.Users().AccessPIN = v; }},
    };
}

TEST(ConfigReport, SecretsAreMaskedUnlessShownAndAnEmptyOneStaysEmpty)
{
    test::DemoRead demo;
    for (const Secret& s : Secrets())
        s.set(demo.config, s.value);
    ReportFacts facts = DemoFacts();
    const std::string masked = BuildConfigReport(demo.config, facts);
    facts.showSecrets = true;
    const std::string shown = BuildConfigReport(demo.config, facts);
    for (const Secret& s : Secrets()) {
        SCOPED_TRACE(s.setting);
        // The real value must appear nowhere in the masked report, not just outside its own row.
        EXPECT_FALSE(Contains(masked, s.value));
        EXPECT_TRUE(Contains(masked, Row(s.setting, std::string(kMaskedSecret))));
        EXPECT_TRUE(Contains(shown, Row(s.setting, s.value)));
    }
    // Only the secrets are masked: the rows around them keep their values.
    EXPECT_EQ(Count(masked, std::string(kMaskedSecret) + "</td>"), Secrets().size());
    EXPECT_EQ(Count(shown, std::string(kMaskedSecret)), 0u);

    // An empty secret shows that it is not set.
    for (const Secret& s : Secrets())
        s.set(demo.config, "");
    // With showSecrets off, an empty secret gives an empty cell rather than the mask.
    facts.showSecrets = false;
    const std::string unset = BuildConfigReport(demo.config, facts);
    for (const Secret& s : Secrets())
        EXPECT_TRUE(Contains(unset, Row(s.setting, ""))) << s.setting;
}

// &, <, > and double quotes become entities in names, facts and step headings alike.
TEST(ConfigReport, TextsFromTheConfigurationAreEscaped)
{
    test::DemoRead demo;
    ASSERT_TRUE(SetName(demo.config.Names(), ElementKind::Zone, 0, u"R&D <lab>"));
    SetOwnerName(demo.config.Names(), u"\"Tom\" & <b>");
    ReportFacts facts = DemoFacts();
    facts.product = "QRL0 <&>";
    facts.stepHeadings = {{"Users", "Users & <i>"}};
    const std::string html = BuildConfigReport(demo.config, facts);
    for (const char* expected : {"<td>R&amp;D &lt;lab&gt;</td>", "<td>&quot;Tom&quot; &amp; &lt;b&gt;</td>",
                                 "<td>QRL0 &lt;&amp;&gt;</td>", "<h2>Users &amp; &lt;i&gt;</h2>"})
        EXPECT_TRUE(Contains(html, expected)) << expected;
    // None of the raw forms may remain anywhere in the page.
    for (const char* raw : {"<lab>", "<b>", "<i>", "R&D", "<&>"})
        EXPECT_FALSE(Contains(html, raw)) << raw;
}

// Builds the HTML from a fresh demo read and gives each test its own temporary folder.
class ReportFile : public ::testing::Test
{
protected:
    std::string Html()
    {
        test::DemoRead demo;
        return BuildConfigReport(demo.config, DemoFacts());
    }
    test::TempDir dir;
};

// The extension picks the format, ignoring case. .html writes the text unchanged, and .PDF lays it
// out with page objects, more than 20000 bytes and %%EOF within the last 16 bytes.
TEST_F(ReportFile, HtmlIsTheTextAndPdfIsLaidOutOnPages)
{
    const std::string html = Html();
    std::string error;
    ASSERT_TRUE(WriteConfigReport(dir.File("report.html"), html, &error)) << error;
    EXPECT_EQ(test::ReadFileText(dir.File("report.html")), html);

    ASSERT_TRUE(WriteConfigReport(dir.File("report.PDF"), html, &error)) << error;
    const std::string pdf = test::ReadFileText(dir.File("report.PDF"));
    EXPECT_TRUE(pdf.starts_with("%PDF-"));
    EXPECT_GT(pdf.size(), 20000u) << "every step on A4 pages";
    EXPECT_TRUE(Contains(pdf, "/Type /Page")) << "pages";
    EXPECT_NE(pdf.find("%%EOF", pdf.size() - 16), std::string::npos) << "complete";
}

// Each failure gives a single-line error that starts with the path, and leaves no file at that
// path. Names not ending in .pdf or .html are refused, including a name with no extension.
TEST_F(ReportFile, AFileThatCannotBeWrittenIsNamedAndNothingIsLeft)
{
    const std::string html = Html();
    const std::string locked = dir.File("locked");
    std::filesystem::create_directory(locked);
    struct Case
    {
        std::string file;
        std::string error;
    };
    const std::vector<Case> cases{
        {dir.File("report.txt"), dir.File("report.txt") + ": a report file name ends in .pdf or .html"},
        {dir.File("report"), dir.File("report") + ": a report file name ends in .pdf or .html"},
        {locked + "/report.html", locked + "/report.html: cannot be written ("},
        {locked + "/report.pdf", locked + "/report.pdf: cannot be written ("},
    };
    // readOnly is built after the folder exists and lasts to the end of the test, so the final
    // emptiness check still runs on the locked folder.
    const test::ReadOnlyFolder readOnly(locked);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::string error;
        EXPECT_FALSE(WriteConfigReport(c.file, html, &error));
        EXPECT_TRUE(error.starts_with(c.error)) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos);
        EXPECT_FALSE(std::filesystem::exists(c.file));
    }
    // A failed write must not leave a partial or temporary file in the folder.
    EXPECT_TRUE(std::filesystem::is_empty(locked)) << "no temporary file left behind";
}

} // namespace
} // namespace qrl
