// "Print report" in the wizard: the report of the model on screen with the connected module's facts, the steps
// headed as the step buttons show them in the current language; a file that cannot be written is named in an error box.

#include "gui_rig.h"
#include "report/config_report.h"
#include "support/temp_dir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QPushButton>
#include <string>

namespace qrl::gui {
namespace {

using test_rig::Rig;

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

TEST(PrintReport, WritesTheReportOfTheConnectedModuleOrNamesTheFileItCannotWrite)
{
    Rig rig;
    ASSERT_TRUE(rig.PlugAndRead());
    MessageService& dialogs = MessageService::Instance();
    rig.window->Config().Gsm().apn = "print.apn";
    QPushButton* print = rig.Find<QPushButton>("PrintReportButton");
    ASSERT_NE(print, nullptr);
    rig.window->SelectLanguage(1);
    EXPECT_EQ(print->text(), QString::fromUtf8("Spausdinti ataskait\u0105"));

    const std::string file = rig.folder.File("site.html");
    dialogs.SetNextFileName(QString::fromStdString(file));
    print->click();
    const std::string html = test::ReadFileText(file);
    const TQRL2& link = rig.window->Link();
    for (const std::string& expected :
         {"<td>" + link.ProductName() + "</td>", "<td>" + link.SerialNumber() + "</td>",
          "<td>" + FirmwareText(link.ProductName()) + "</td>", std::string("<h2>GSM modemas</h2>"),
          std::string("<h2>Vartotojai</h2>"), std::string("<tr><td>APN</td><td>print.apn</td></tr>")})
        EXPECT_TRUE(Contains(html, expected)) << expected;
    ASSERT_EQ(dialogs.OpenedDocuments().size(), 1u) << "opened for printing";
    EXPECT_EQ(dialogs.OpenedDocuments()[0].toStdString(), file);
    EXPECT_TRUE(dialogs.Messages().empty());

    const std::string wrong = rig.folder.File("site.txt");
    dialogs.SetNextFileName(QString::fromStdString(wrong));
    print->click();
    ASSERT_EQ(dialogs.Messages().size(), 1u);
    EXPECT_EQ(dialogs.Messages()[0].kind, MessageKind::Error);
    EXPECT_TRUE(dialogs.Messages()[0].text.startsWith(QString::fromStdString(wrong + ": "))) << "names the file";
    EXPECT_FALSE(std::filesystem::exists(wrong));
    EXPECT_EQ(dialogs.OpenedDocuments().size(), 1u);
}

} // namespace
} // namespace qrl::gui
