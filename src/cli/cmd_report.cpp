// qrl-tool config report: the configuration report of a template, as the installer leaves it with the customer.

#include "cli/offline_model.h"
#include "cli/subcommand.h"
#include "report/config_report.h"

#include <memory>
#include <QDate>
#include <QFileInfo>
#include <QGuiApplication>
#include <string>

namespace qrl::cli {
namespace {

constexpr const char* kName = "config report";

// A PDF is laid out with fonts, which need a QGuiApplication: one on the offscreen platform when the program
// has none, so that no display is needed.
struct PdfLoop
{
    PdfLoop()
    {
        if (QCoreApplication::instance())
            return;
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    }
    static inline int argc = 1;
    static inline char name[] = "qrl-tool";
    static inline char* argv[] = {name, nullptr};
    std::unique_ptr<QGuiApplication> app;
};

int RunConfigReport(const Args& args, std::ostream& out, std::ostream& err)
{
    std::string templateFile;
    std::string output;
    bool showSecrets = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "-o") {
            if (i + 1 >= args.size() || args[i + 1].empty())
                return UsageError(kName, "-o needs a report file name (.pdf or .html)", err);
            output = args[++i];
        } else if (args[i] == "--show-secrets") {
            showSecrets = true;
        } else if (args[i].size() > 1 && args[i][0] == '-') {
            return UsageError(kName, "unknown argument '" + args[i] + "'", err);
        } else if (templateFile.empty()) {
            templateFile = args[i];
        } else {
            return UsageError(kName, "give one template file", err);
        }
    }
    if (templateFile.empty() || output.empty())
        return UsageError(kName, "give a template and -o REPORT.pdf or REPORT.html", err);
    const QString suffix = QFileInfo(QString::fromStdString(output)).suffix().toLower();
    const bool pdf = suffix == "pdf";
    if (!pdf && suffix != "html")
        return UsageError(kName, output + ": a report file name ends in .pdf or .html", err);

    int status = kExitOk;
    const auto model = LoadOffline(templateFile, err, status);
    if (!model)
        return status;
    ReportFacts facts;
    // A template knows the model its header names, never a serial number; the version the program writes
    // into every header it records is no module's firmware.
    facts.product = model->modelWord;
    if (const std::string firmware = FirmwareText(model->headerText); firmware != TQRL2::kTemplateVersion)
        facts.firmware = firmware;
    facts.date = QDate::currentDate().toString(Qt::ISODate).toStdString();
    facts.showSecrets = showSecrets;
    const std::string html = BuildConfigReport(*model->config, facts);

    std::unique_ptr<PdfLoop> loop;
    if (pdf)
        loop = std::make_unique<PdfLoop>();
    std::string error;
    if (!WriteConfigReport(output, html, &error)) {
        err << "qrl-tool " << kName << ": " << error << '\n';
        return kExitFailure;
    }
    out << "report written to " << output << '\n';
    return kExitOk;
}

QRL_SUBCOMMAND("config report", "FILE.mpf -o REPORT.pdf|REPORT.html [--show-secrets]",
               "Write the settings of a template as a printable report, step by step in words; passwords, PINs and "
               "keys are masked unless --show-secrets",
               &RunConfigReport);

} // namespace
} // namespace qrl::cli
