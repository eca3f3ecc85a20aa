// qrl-loader: the configuration program's main window, for a USB module or the built-in demo module.

#include "gui/dialogs.h"
#include "gui/main_window.h"
#include "gui/progress_window.h"
#include "gui/wizard_steps.h"
#include "link/hidapi_bus.h"
#include "link/qt_timer_service.h"
#include "link/sim_bus.h"
#include "sim/compressed_log_data.h"
#include "sim/module_simulator.h"
#include "util/ini.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <QTimer>
#include <sstream>
#include <unistd.h>

namespace {

using namespace qrl;

// Milliseconds since the kernel started this process (10 ms steps on most systems).
long long MsSinceProcessStart()
{
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const auto close = text.rfind(')');
    if (close == std::string::npos)
        return -1;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    unsigned long long startTicks = 0;
    for (int i = 3; i <= 22 && fields >> field; ++i)
        if (i == 22)
            startTicks = std::stoull(field);
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const long long nowMs = now.tv_sec * 1000LL + now.tv_nsec / 1000000;
    return nowMs - static_cast<long long>(startTicks * 1000 / sysconf(_SC_CLK_TCK));
}

// The windows that later parts of the program fill, created hidden in their place of the start-up order.
QWidget* HiddenWindow(const char* name, const char* caption)
{
    auto* w = new QWidget;
    w->setObjectName(name);
    w->setWindowTitle(caption);
    return w;
}

// A demo module that looks used: its own APN and receiver, a stored history and a live log.
std::unique_ptr<sim::ModuleSimulator> MakeDemoModule(TimerService& timers, const QString& product)
{
    sim::SimulatorOptions options;
    if (!product.isEmpty())
        options.product = product.toStdString();
    auto module = std::make_unique<sim::ModuleSimulator>(timers, options);
    const auto text = [](std::string_view s) { return std::vector<std::uint8_t>(s.begin(), s.end()); };
    module->Settings().Set({0x81, 0, 0}, text("internet.demo-telecom.example"));
    module->Settings().Set({0x80, 0, 0}, text("alarm-receiver.example:7600"));
    module->SetCompressedLog(sim::DemoCompressedLog());
    return module;
}

struct Screenshots
{
    QString folder;
    bool progressTaken = false;
};

void Grab(QWidget* w, const QString& file)
{
    w->grab().save(file);
    std::cout << file.toStdString() << "\n";
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("QRL0 / QRL1 Loader");
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Configuration and diagnostics of QRL0 / QRL1 GSM/GPRS communicator modules.\n"
        "Without options the program works with modules on USB (vendor 6B72, product 4730).");
    parser.addHelpOption();
    QCommandLineOption demo("demo",
                            "Attach the built-in module simulator instead of a USB module "
                            "(optionally with its product string, for example \"QRL1G v1.05.a\").",
                            "PRODUCT");
    QCommandLineOption quitAfterShow("quit-after-show",
                                     "Print the milliseconds from process start to the shown main window, then quit.");
    QCommandLineOption screenshot("screenshot",
                                  "Save pictures of the main screen, the wizard and the progress window "
                                  "into DIR (use with --demo), then quit.",
                                  "DIR");
    parser.addOption(demo);
    parser.addOption(quitAfterShow);
    parser.addOption(screenshot);
    // --demo may come without a value: give it an empty one so that the parser accepts it.
    QStringList arguments = QApplication::arguments();
    for (QString& a : arguments)
        if (a == "--demo")
            a = "--demo=";
    parser.process(arguments);

    // One instance at a time: two programs would share one module's session.
    QString lockFolder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (lockFolder.isEmpty() || !QDir(lockFolder).exists())
        lockFolder = QDir::tempPath();
    QLockFile lock(lockFolder + "/qrl-loader.lock");
    lock.setStaleLockTime(0);
    if (!lock.tryLock(0)) {
        gui::WideMessagedlg(QString("QRL0 / QRL1 Loader is already running."), gui::MessageKind::Information,
                            gui::kButtonOk);
        return 1;
    }

    const std::string dataFolder = DataFolder();
    const std::string langFile = (std::filesystem::path(dataFolder) / std::string(kLangFileName)).string();
    if (!std::filesystem::exists(langFile)) {
        gui::WideMessagedlg(QString::fromStdString("File do not exist: " + langFile), gui::MessageKind::Error,
                            gui::kButtonOk);
        return 1;
    }

    QtTimerService timers;
    std::unique_ptr<DeviceBus> bus;
    std::unique_ptr<sim::ModuleSimulator> module;
    if (parser.isSet(demo)) {
        bus = std::make_unique<SimBus>(timers);
        module = MakeDemoModule(timers, parser.value(demo));
    } else {
        bus = std::make_unique<HidapiBus>();
    }

    gui::MainWindowOptions options;
    options.settings = ReadStartupSettings(
        [](std::string_view key, std::string_view def) { return ReadIniValue("Settings", key, def); });
    options.langFile = langFile;
    options.dataFolder = dataFolder;
    const AnsiString interval = ReadIniValue("Settings", "SendInterval", "");
    if (!interval.empty() && std::all_of(interval.begin(), interval.end(), ::isdigit) && interval.size() < 4)
        options.sendIntervalMs = std::stoi(interval);

    // The windows in their order; all but the main window stay hidden until asked for.
    gui::MainWindow window(*bus, timers, options);
    std::unique_ptr<QWidget> phraseEditor(HiddenWindow("CompsEditorForm", "Phrase editor"));
    std::unique_ptr<QWidget> compressedLog(HiddenWindow("LDForm", "Compressed log"));
    std::unique_ptr<QWidget> popup(HiddenWindow("PopupForm", "QRL0 / QRL1 Loader"));
    std::unique_ptr<QWidget> liveLog(HiddenWindow("LogF", "Log"));
    std::unique_ptr<QWidget> updateNotice(HiddenWindow("UpdateForm", "Update"));

    if (module)
        static_cast<SimBus&>(*bus).Plug(*module);

    window.show();
    if (parser.isSet(quitAfterShow)) {
        QTimer::singleShot(0, &app, [] {
            std::cout << MsSinceProcessStart() << std::endl;
            QCoreApplication::quit();
        });
    }

    Screenshots shots{parser.value(screenshot)};
    QTimer progressWatch;
    if (!shots.folder.isEmpty()) {
        QDir().mkpath(shots.folder);
        gui::MessageService::Instance().SetUnattended(true);
        QObject::connect(&progressWatch, &QTimer::timeout, [&] {
            gui::ProgressWindow* p = window.Progress();
            if (!shots.progressTaken && p->isVisible() && p->ProgressValue() * 3 > p->ProgressMaximum()) {
                shots.progressTaken = true;
                Grab(p, shots.folder + "/progress.png");
            }
        });
        progressWatch.start(20);
        QObject::connect(&window, &gui::MainWindow::ModelRefreshed, [&] {
            QTimer::singleShot(300, [&] {
                Grab(&window, shots.folder + "/main_screen.png");
                window.EnterWizard();
                QTimer::singleShot(100, [&] {
                    Grab(&window, shots.folder + "/wizard.png");
                    QCoreApplication::quit();
                });
            });
        });
        QTimer::singleShot(60000, [] { QCoreApplication::exit(2); });
    }
    const int result = QApplication::exec();
    window.close();
    return result;
}
