// The report on paper: the HTML laid out by Qt's text engine on A4 pages, each numbered at its foot.

#include "report/config_report.h"
#include "util/file_io.h"

#include <optional>
#include <QBuffer>
#include <QByteArray>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>
#include <system_error>
#include <utility>

namespace qrl {
namespace {

constexpr int kPdfResolution = 300; // dots per inch
// QTextDocument::print keeps 2 cm inside the printable area and sets the page number in the bottom one.
constexpr double kPdfMarginMm = 5;

bool Fail(std::string* error, std::string message)
{
    if (error)
        *error = std::move(message);
    return false;
}

// The PDF's bytes; none when there is no QGuiApplication to give the fonts.
std::optional<QByteArray> RenderPdf(const std::string& html)
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return std::nullopt;
    QTextDocument document;
    document.setHtml(QString::fromUtf8(html.data(), static_cast<qsizetype>(html.size())));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(kPdfResolution);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(kPdfMarginMm, kPdfMarginMm, kPdfMarginMm, kPdfMarginMm),
                                         QPageLayout::Millimeter));
        writer.setTitle(document.metaInformation(QTextDocument::DocumentTitle));
        writer.setCreator("QRL0 / QRL1 Loader");
        document.print(&writer);
    } // the writer finishes the file when it goes
    return bytes;
}

} // namespace

bool WriteConfigReport(const std::string& fileName, const std::string& html, std::string* error)
{
    const QString suffix = QFileInfo(QString::fromStdString(fileName)).suffix().toLower();
    std::string bytes;
    if (suffix == "html") {
        bytes = html;
    } else if (suffix == "pdf") {
        const std::optional<QByteArray> pdf = RenderPdf(html);
        if (!pdf)
            return Fail(error, fileName + ": a PDF cannot be made without the program's display");
        bytes = pdf->toStdString();
    } else {
        return Fail(error, fileName + ": a report file name ends in .pdf or .html");
    }
    std::error_code why;
    if (!WriteFileAtomically(fileName, bytes, &why))
        return Fail(error, fileName + ": cannot be written (" + why.message() + ")");
    return true;
}

} // namespace qrl
