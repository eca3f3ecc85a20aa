#include "gui/log_file_manager.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace qrl::gui {
namespace {

constexpr int kReplyTimeoutMs = 5000;

void OpenFolder(const QString& path)
{
    const QFileInfo info(path);
    QDesktopServices::openUrl(QUrl::fromLocalFile(info.isDir() ? info.absoluteFilePath() : info.absolutePath()));
}

} // namespace

void ShowInFileManager(const QString& path)
{
    const QString dbusSend = QStandardPaths::findExecutable("dbus-send");
    if (QFileInfo(path).isDir() || dbusSend.isEmpty()) {
        OpenFolder(path);
        return;
    }
    // The file's address goes into a dbus-send array, whose items are separated by commas: commas are
    // written percent-encoded like every other special character of the path.
    const QString uri = QString::fromLatin1(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toEncoded())
                            .replace(QLatin1Char(','), QLatin1String("%2C"));
    auto* process = new QProcess(QCoreApplication::instance());
    QObject::connect(process, &QProcess::finished, process, [process, path](int code, QProcess::ExitStatus status) {
        // No file manager answered (none running, none that offers the interface): open the folder instead.
        if (status != QProcess::NormalExit || code != 0)
            OpenFolder(path);
        process->deleteLater();
    });
    QObject::connect(process, &QProcess::errorOccurred, process, [process, path](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        OpenFolder(path);
        process->deleteLater();
    });
    process->start(dbusSend, {"--session", "--print-reply", QString("--reply-timeout=%1").arg(kReplyTimeoutMs),
                              "--dest=org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                              "org.freedesktop.FileManager1.ShowItems", "array:string:" + uri, "string:"});
}

} // namespace qrl::gui
