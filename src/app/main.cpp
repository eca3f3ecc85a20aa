// qrl-loader: the configuration program's main window, for a USB module or the built-in demo module.

#include "gui/changes_dialog.h"
#include "gui/compressed_log_window.h"
#include "gui/dialogs.h"
#include "gui/library_window.h"
#include "gui/log_window.h"
#include "gui/main_window.h"
#include "gui/phrase_editor_window.h"
#include "gui/placeholder_window.h"
#include "gui/progress_window.h"
#include "gui/update_window.h"
#include "gui/wizard_steps.h"
#include "link/hidapi_bus.h"
#include "link/qt_timer_service.h"
#include "link/sim_bus.h"
#include "sim/demo_module.h"
#include "sim/fault_spec.h"
#include "sim/module_simulator.h"
#include "update/update_offer.h"
#include "util/ini.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <QAbstractButton>
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QLockFile>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <sstream>
#include <unistd.h>
#include <vector>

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

struct Screenshots
{
    QString folder;
    bool progressTaken = false;
    bool started = false;
};

void Grab(QWidget* w, const QString& file)
{
    w->grab().save(file);
    std::cout << file.toStdString() << "\n";
}

// The compressed-log window with the module's stored log read, then its two chart pages; done() follows.
void ShootCompressedLog(gui::CompressedLogWindow& log, const QString& folder, std::function<void()> done)
{
    log.Open();
    log.ReadFromModule();
    auto* poll = new QTimer(&log);
    QObject::connect(poll, &QTimer::timeout, [&log, poll, folder, done] {
        if (log.Reading())
            return;
        poll->deleteLater();
        QTimer::singleShot(200, [&log, folder, done] {
            Grab(&log, folder + "/compressed_log.png");
            log.ShowPage(gui::kCompressedLogChart);
            QTimer::singleShot(300, [&log, folder, done] {
                Grab(&log, folder + "/compressed_log_chart.png");
                log.ShowPage(gui::kCompressedLogCounts);
                QTimer::singleShot(300, [&log, folder, done] {
                    Grab(&log, folder + "/compressed_log_counts.png");
                    log.ShowPage(gui::kCompressedLogEvents);
                    done();
                });
            });
        });
    });
    poll->start(100);
}

// The update server of Settings.ini (ours when the key is missing); an address that is not one turns the check
// into one that finds nothing.
update::UpdateCheckOptions UpdateCheckSettings(bool autoUpdate)
{
    update::UpdateCheckOptions check;
    check.autoUpdate = autoUpdate;
    const std::string server = ReadIniValue("Settings", update::kUpdateServerKey, update::kDefaultUpdateServer);
    std::string why;
    if (const std::optional<update::UpdateAddresses> addresses = update::AddressesOnServer(server, &why))
        check.addresses = *addresses;
    else
        std::cerr << "Settings.ini UpdateServer: " << why << "; no update check\n";
    return check;
}

// The update notice with every section, from a description as the server sends it (no network).
void ShowSampleUpdate(gui::UpdateNotice& notice, gui::MainWindow& window)
{
    const std::vector<std::string> description{
        "QRL0LOADERVERSION=1.46",
        "QRL0LOADERLINK=https://updates.qrl-loader.example/files/QRL0/qrl-loader-1.46.tar.gz",
        "QRL0FIRMWAREVERSION=9.99",
        "QRL0FIRMWAREWITHVOICELINK=https://updates.qrl-loader.example/files/QRL0/firmware-9.99-voice.bin",
        "FUTLINK=https://updates.qrl-loader.example/files/QRL0/firmware-upgrade-tool.zip",
    };
    const std::vector<std::string> changelog{"v9.99", "- Faster GPRS reconnect after a network loss",
                                             "- Zone names of up to 16 characters in SMS texts", "v1.06",
                                             "- Fixed the clock after a power loss"};
    notice.Window().ShowOffer(update::DecideUpdateOffer(update::ParseUpdateDescription(description), changelog,
                                                        update::kOwnVersion, window.Link().FirmwareVersion()),
                              true, &window);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("QRL0 / QRL1 Loader");
    // The desktop entry and icon of an installed program (share/applications, share/icons), so that the desktop
    // puts the window under the menu's entry; a build tree has no icon in the theme and keeps Qt's default.
    QGuiApplication::setDesktopFileName("qrl-loader");
    QApplication::setWindowIcon(QIcon::fromTheme("qrl-loader"));
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Configuration and diagnostics of QRL0 / QRL1 GSM/GPRS communicator modules.\n"
        "Without options the program works with modules on USB (vendor 6B72, product 4730).");
    parser.addHelpOption();
    QCommandLineOption demo("demo",
                            "Attach the built-in module simulator instead of a USB module "
                            "(optionally with its product string, for example \"QRL1G v1.05.a\").",
                            "PRODUCT");
    QCommandLineOption demoFaults("demo-faults",
                                  "With --demo: the simulated module misbehaves as SPEC says, "
                                  "drop=P,repeat=P,garbage=P,latency=MS,unplug=N,seed=S (P a probability per report "
                                  "from 0 to 1, MS the answer latency, N the reports after which it pulls its plug).",
                                  "SPEC");
    QCommandLineOption quitAfterShow("quit-after-show",
                                     "Print the milliseconds from process start to the shown main window, then quit.");
    QCommandLineOption screenshot(
        "screenshot",
        "Save pictures of the main screen, the wizard, the progress window, the phrase editor, the log, update and "
        "compressed log windows into DIR (use with --demo), then quit.",
        "DIR");
    parser.addOption(demo);
    parser.addOption(demoFaults);
    parser.addOption(quitAfterShow);
    parser.addOption(screenshot);
    // --demo may come without a value: give it an empty one so that the parser accepts it.
    QStringList arguments = QApplication::arguments();
    for (QString& a : arguments)
        if (a == "--demo")
            a = "--demo=";
    parser.process(arguments);

    // One instance at a time: two programs would share one module's session. Each demo has a module of its
    // own, so demos (and the pictures taken of them) run beside any other instance.
    QString lockFolder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (lockFolder.isEmpty() || !QDir(lockFolder).exists())
        lockFolder = QDir::tempPath();
    QLockFile lock(lockFolder + "/qrl-loader.lock");
    lock.setStaleLockTime(0);
    if (parser.isSet(demoFaults) && !parser.isSet(demo)) {
        std::fprintf(stderr, "qrl-loader: --demo-faults needs --demo\n");
        return 2;
    }
    if (!parser.isSet(demo) && !lock.tryLock(0)) {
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
        sim::SimulatorOptions demoOptions;
        if (!parser.value(demo).isEmpty())
            demoOptions.product = parser.value(demo).toStdString();
        if (const auto error = sim::ApplyFaultSpec(parser.value(demoFaults).toStdString(), demoOptions)) {
            std::fprintf(stderr, "qrl-loader: --demo-faults %s\n", error->c_str());
            return 2;
        }
        module = sim::MakeDemoModule(timers, demoOptions);
    } else {
        bus = std::make_unique<HidapiBus>();
    }

    gui::MainWindowOptions options;
    options.settings = ReadStartupSettings(
        [](std::string_view key, std::string_view def) { return ReadIniValue("Settings", key, def); });
    options.langFile = langFile;
    options.dataFolder = dataFolder;
    // Pictures of the windows keep their library in a folder of their own, so that the user's stays as it is.
    QTemporaryDir pictureLibrary(QDir::tempPath() + "/qrl-loader-pictures-XXXXXX");
    if (parser.isSet(screenshot))
        options.libraryFolder = pictureLibrary.filePath("Library").toStdString();
    else if (options.settings.moduleLibrary)
        options.libraryFolder = LibraryFolder();
    const AnsiString interval = ReadIniValue("Settings", "SendInterval", "");
    if (!interval.empty() && std::all_of(interval.begin(), interval.end(), ::isdigit) && interval.size() < 4)
        options.sendIntervalMs = std::stoi(interval);

    // The windows in their order; all but the main window stay hidden until asked for.
    gui::MainWindow window(*bus, timers, options);
    // The windows that later versions fill, in their place of the start-up order.
    using gui::PlaceholderWindow;
    gui::PhraseEditorWindow phraseEditor(window.Lang());
    window.OpenPhraseEditor = [&phraseEditor] { phraseEditor.Open(); };
    // Its read is a long operation of the session: nothing else starts meanwhile, and it waits for the others.
    gui::CompressedLogWindow compressedLog(window.Link(), [&window] {
        return window.Busy() && window.Session().Running() != LongOperation::CompressedLogRead;
    });
    compressedLog.ReadingChanged = [&window](bool reading) {
        if (reading)
            window.Session().BeginCompressedLogRead();
        else
            window.Session().EndCompressedLogRead();
    };
    PlaceholderWindow popup("PopupForm", "QRL0 / QRL1 Loader", {320, 200});
    gui::LogWindow liveLog(
        window.LiveLogs(),
        {options.settings.logFull, (std::filesystem::path(dataFolder) / std::string(kKeybusParserFileName)).string()});
    gui::UpdateNotice updateNotice(window, UpdateCheckSettings(options.settings.autoUpdate));
    window.AttachLogWindow(&liveLog);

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
        // After the read: the sheets at the size of a large screen, each visible step, then the wizard on a
        // small screen.
        struct Shot
        {
            QString file;
            std::function<void()> prepare;
            std::function<QWidget*()> target = {}; // the main window when none
        };
        static std::vector<Shot> sequence;
        static std::function<void(std::size_t)> next;
        next = [&](std::size_t i) {
            if (i == sequence.size()) {
                ShootCompressedLog(compressedLog, shots.folder, [] { QCoreApplication::quit(); });
                return;
            }
            sequence[i].prepare();
            QTimer::singleShot(200, [&, i] {
                Grab(sequence[i].target ? sequence[i].target() : &window, shots.folder + "/" + sequence[i].file);
                next(i + 1);
            });
        };
        QObject::connect(&window, &gui::MainWindow::ModelRefreshed, [&] {
            if (shots.started)
                return;
            shots.started = true;
            sequence = {
                {"main_screen.png",
                 [&] {
                     window.ApplySizing(gui::SizingForScreen({1920, 1080}));
                 }},
                {"wizard.png", [&] { window.EnterWizard(); }},
            };
            // The steps a user sees, and the pages whose steps are always hidden (they still hold settings).
            for (int position = 0; position < gui::kStepCount; ++position) {
                const QAbstractButton* step = window.Wizard()->Step(position);
                if (step->isHidden() && position != gui::kStepAdvanced && position != gui::kStepZoneVoice)
                    continue;
                const QString name = QString(gui::StepDesignName(position)).toLower().replace(' ', '-');
                sequence.push_back({"step-" + name + ".png", [&window, position] { window.OpenStep(position); }});
            }
            // "Send changes" after the APN and the owner name were edited: the preview. (The module type changes
            // below forget the read, so it comes first.)
            auto* changes = window.findChild<gui::ChangesDialog*>("SendChangesForm");
            sequence.push_back({"send_changes.png",
                                [&window] {
                                    SetApn(window.Config().Gsm(), "web.example");
                                    SetOwnerName(window.Config().Names(), u"Berg family");
                                    window.Config().NotifyChanged(SettingsGroup::GsmModem);
                                    window.SendChangesClicked();
                                },
                                [changes] { return changes; }});
            // The module library with the read of the demo module, compared with the edited pages.
            sequence.push_back({"modules.png",
                                [&window, changes] {
                                    changes->reject();
                                    window.OpenLibrary();
                                    window.LibraryView()->ChooseEntries({0});
                                    window.LibraryView()->CompareButton()->click();
                                },
                                [&window]() -> QWidget* { return window.LibraryView(); }});
            // The control-panel link group of the GSM Modem step as the two panel module types show it.
            const std::pair<const char*, ModuleType> panelSteps[] = {
                {"step-gsm-modem-keybus.png", ModuleType::AdvancedCommunicator},
                {"step-gsm-modem-serial.png", ModuleType::Magellan},
            };
            for (const auto& step : panelSteps)
                sequence.push_back({step.first, [&window, changes, type = step.second] {
                                        changes->reject();
                                        window.Session().ChooseModuleType(type, [] { return true; });
                                        window.OpenStep(gui::kStepGsmModem);
                                    }});
            sequence.push_back({"service_page.png", [&] { window.ShowSheet(gui::kMainPageLog); }});
            sequence.push_back({"phrase_editor.png", [&] { phraseEditor.Open(); }, [&] { return &phraseEditor; }});
            sequence.push_back({"wizard_small_screen.png", [&] {
                                    window.ApplySizing(gui::SizingForScreen({1024, 600}));
                                    window.EnterWizard();
                                }});
            // The live log window with the rows the demo module has streamed since the read.
            sequence.push_back({"log.png", [&] { liveLog.Open(&window); }, [&] { return &liveLog; }});
            sequence.push_back({"update.png", [&] { ShowSampleUpdate(updateNotice, window); },
                                [&]() -> QWidget* { return &updateNotice.Window(); }});
            QTimer::singleShot(300, [] { next(0); });
        });
        QTimer::singleShot(60000, [] { QCoreApplication::exit(2); });
    }
    const int result = QApplication::exec();
    window.close();
    return result;
}
